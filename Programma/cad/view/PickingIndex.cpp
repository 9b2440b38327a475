// The packed R-tree of CPickIndex: the entity boxes packed along the Z-order curve.
#include "cad/view/PickingIndex.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/RBKCurves.h"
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
  // The buffers keep their room between builds: a rebuild after each repaint reuses it.
  std::vector<Item>& items = m_scratchItems;
  items.clear();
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
  Build(items);
  m_nSize = drawing.GetSize();
  m_nLastId = drawing.GetLastId();
  m_bValid = true;
  ++m_nBuilds;
}

namespace {

// The node over boxes [i, end) of the level below.
template <typename Node, typename Box>
Node Bound(const std::vector<Box>& boxes, size_t i, size_t end) {
  Node node{boxes[i].x0, boxes[i].y0,         boxes[i].x1,
            boxes[i].y1, static_cast<int>(i), static_cast<int>(end - i)};
  for (size_t j = i + 1; j < end; ++j) {
    node.x0 = std::min(node.x0, boxes[j].x0), node.y0 = std::min(node.y0, boxes[j].y0);
    node.x1 = std::max(node.x1, boxes[j].x1), node.y1 = std::max(node.y1, boxes[j].y1);
  }
  return node;
}

// Spreads the low 16 bits of v over the even bits.
uint32_t SpreadBits(uint32_t v) {
  v &= 0xFFFF;
  v = (v | (v << 8)) & 0x00FF00FF;
  v = (v | (v << 4)) & 0x0F0F0F0F;
  v = (v | (v << 2)) & 0x33333333;
  return (v | (v << 1)) & 0x55555555;
}

}  // namespace

void CPickIndex::Build(const std::vector<Item>& items) {
  const size_t n = items.size();
  // Leaves of consecutive boxes along the Z-order curve of their centres: one sort of 64-bit
  // keys (code above, position below), then the items in that order.
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double cx = (items[i].x0 + items[i].x1) / 2.0, cy = (items[i].y0 + items[i].y1) / 2.0;
    x0 = i ? std::min(x0, cx) : cx, y0 = i ? std::min(y0, cy) : cy;
    x1 = i ? std::max(x1, cx) : cx, y1 = i ? std::max(y1, cy) : cy;
  }
  const double sx = x1 > x0 ? 65535.0 / (x1 - x0) : 0.0, sy = y1 > y0 ? 65535.0 / (y1 - y0) : 0.0;
  std::vector<uint64_t>& keys = m_scratchKeys;
  keys.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const auto qx = static_cast<uint32_t>(((items[i].x0 + items[i].x1) / 2.0 - x0) * sx);
    const auto qy = static_cast<uint32_t>(((items[i].y0 + items[i].y1) / 2.0 - y0) * sy);
    keys[i] = (static_cast<uint64_t>(SpreadBits(qx) | (SpreadBits(qy) << 1)) << 32) | i;
  }
  std::sort(keys.begin(), keys.end());
  m_items.resize(n);
  for (size_t i = 0; i < n; ++i) m_items[i] = items[keys[i] & 0xFFFFFFFFu];

  m_levels.resize(1);
  std::vector<Node>& level = m_levels[0];
  level.clear();
  for (size_t i = 0; i < n; i += kFanout) level.push_back(Bound<Node>(m_items, i, std::min(n, i + kFanout)));
  while (m_levels.back().size() > 1) {
    const std::vector<Node>& below = m_levels.back();
    std::vector<Node> up;
    for (size_t i = 0; i < below.size(); i += kFanout)
      up.push_back(Bound<Node>(below, i, std::min(below.size(), i + kFanout)));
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
