// The packed R-tree of CPickIndex: sort-tile-recursive packing of the entity boxes.
#include "cad/view/PickingIndex.h"

#include <algorithm>
#include <cmath>

#include "cad/model/RBKCurves.h"
#include "kernel/GkEdge.h"

namespace {

constexpr int kFanout = 16;

// The box that bounds every point an entity's hit test, grips and snaps can answer for: its
// path box and its extents, a point widened by its drawn size. False when it has none.
bool EntityBox(const CCadEntity& e, double box[4]) {
  bool any = false;
  auto add = [&](double x0, double y0, double x1, double y1) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
    if (!any) {
      box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
      any = true;
      return;
    }
    box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1), box[3] = std::max(box[3], y1);
  };
  if (const GkEdge* path = e.GetPath(0)) add(path->box.xmin, path->box.ymin, path->box.xmax, path->box.ymax);
  if (e.GetType() != KIND_LINE && e.GetType() != KIND_POLYLINE) {
    const CExtents2D ext = e.GetExtents();
    if (!ext.IsZero()) add(ext.left, ext.bottom, ext.right, ext.top);
  }
  if (any && e.GetType() == KIND_POINT) {
    const double r = 2.0 * e.m_dPointCachedSize + 0.001;
    box[0] -= r, box[1] -= r, box[2] += r, box[3] += r;
  }
  return any;
}

}  // namespace

void CPickIndex::Update(const CRBKCurves& drawing) {
  if (m_bValid && m_nSize == drawing.GetSize() && m_nLastId == drawing.GetLastId()) return;
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(drawing.GetSize()));
  m_unboxed.clear();
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    double b[4];
    if (e && EntityBox(*e, b))
      items.push_back(Item{b[0], b[1], b[2], b[3], i});
    else
      m_unboxed.push_back(i);
  }
  Build(std::move(items));
  m_nSize = drawing.GetSize();
  m_nLastId = drawing.GetLastId();
  m_bValid = true;
  ++m_nBuilds;
}

void CPickIndex::Build(std::vector<Item> items) {
  m_levels.clear();
  const size_t n = items.size();
  auto cx = [](const Item& a) { return a.x0 + a.x1; };
  auto cy = [](const Item& a) { return a.y0 + a.y1; };
  // Vertical slices of about sqrt(n / fanout) leaves each, sorted by y within the slice.
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return cx(a) < cx(b); });
  const size_t leaves = (n + kFanout - 1) / kFanout;
  const size_t slices = std::max<size_t>(1, static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(leaves)))));
  const size_t perSlice = slices * kFanout;
  for (size_t s = 0; s < n; s += perSlice)
    std::sort(items.begin() + static_cast<long>(s), items.begin() + static_cast<long>(std::min(n, s + perSlice)),
              [&](const Item& a, const Item& b) { return cy(a) < cy(b); });
  m_items = std::move(items);

  std::vector<Node> level;
  for (size_t i = 0; i < n; i += kFanout) {
    const size_t end = std::min(n, i + kFanout);
    Node node{m_items[i].x0, m_items[i].y0, m_items[i].x1, m_items[i].y1, static_cast<int>(i),
              static_cast<int>(end - i)};
    for (size_t j = i + 1; j < end; ++j) {
      node.x0 = std::min(node.x0, m_items[j].x0), node.y0 = std::min(node.y0, m_items[j].y0);
      node.x1 = std::max(node.x1, m_items[j].x1), node.y1 = std::max(node.y1, m_items[j].y1);
    }
    level.push_back(node);
  }
  m_levels.push_back(std::move(level));
  while (m_levels.back().size() > 1) {
    const std::vector<Node>& below = m_levels.back();
    std::vector<Node> up;
    for (size_t i = 0; i < below.size(); i += kFanout) {
      const size_t end = std::min(below.size(), i + kFanout);
      Node node{below[i].x0, below[i].y0, below[i].x1, below[i].y1, static_cast<int>(i), static_cast<int>(end - i)};
      for (size_t j = i + 1; j < end; ++j) {
        node.x0 = std::min(node.x0, below[j].x0), node.y0 = std::min(node.y0, below[j].y0);
        node.x1 = std::max(node.x1, below[j].x1), node.y1 = std::max(node.y1, below[j].y1);
      }
      up.push_back(node);
    }
    m_levels.push_back(std::move(up));
  }
}

void CPickIndex::Visit(int level, int node, const CExtents2D& box, std::vector<int>& out) const {
  const Node& n = m_levels[static_cast<size_t>(level)][static_cast<size_t>(node)];
  if (n.x1 < box.left || n.x0 > box.right || n.y1 < box.bottom || n.y0 > box.top) return;
  if (level == 0) {
    for (int i = n.first; i < n.first + n.count; ++i) {
      const Item& it = m_items[static_cast<size_t>(i)];
      if (it.x1 < box.left || it.x0 > box.right || it.y1 < box.bottom || it.y0 > box.top) continue;
      out.push_back(it.index);
    }
    return;
  }
  for (int i = n.first; i < n.first + n.count; ++i) Visit(level - 1, i, box, out);
}

void CPickIndex::Query(const CExtents2D& box, std::vector<int>& out) const {
  out = m_unboxed;
  if (!m_levels.empty() && !m_levels.back().empty()) {
    const int top = static_cast<int>(m_levels.size()) - 1;
    for (int i = 0; i < static_cast<int>(m_levels.back().size()); ++i) Visit(top, i, box, out);
  }
  std::sort(out.begin(), out.end());
}
