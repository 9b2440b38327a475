// The segment index of nearest-point queries.
#include "cam/toolpaths/SegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cad/model/EntityEdge.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"

std::vector<GkPoint> FlattenedVertices(const GkEdge* path, double chord) {
  std::vector<GkPoint> out;
  const GkEdgeOwner flat(path ? CurveToPolyline(path, chord) : nullptr);
  const GkPolyRec* rec =
      flat && flat->kind == GK_EDGE_POLY ? static_cast<const GkPolyRec*>(flat->geometry) : nullptr;
  if (!rec) return out;
  const int n = GkPolyVertexCount(rec);
  for (int i = 0; i + 1 < n; ++i) {
    GkPoint a, b;
    double bulge = 0.0;
    if (!GkPolySegment(rec, i, &a, &b, &bulge)) continue;
    if (out.empty()) out.push_back(a);
    out.push_back(b);
  }
  return out;
}

CSegmentIndex::CSegmentIndex(double radius) : m_dRadius(radius > 0.0 ? radius : 1.0) {}

void CSegmentIndex::AddChain(const std::vector<GkPoint>& points) {
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    m_starts.push_back(points[i]);
    m_ends.push_back(points[i + 1]);
  }
  m_bBuilt = false;
}

double CSegmentIndex::Search(const GkPoint& p, double limit, GkPoint* foot) const {
  if (!m_bBuilt) {
    std::vector<GkBox> boxes(m_starts.size());
    for (size_t s = 0; s < boxes.size(); ++s) {
      GkBoxFromPoint(&boxes[s], &m_starts[s]);
      GkBoxExtend(&boxes[s], &m_ends[s]);
    }
    GkBoxTreeBuildInOrder(&m_tree, std::move(boxes));
    m_bBuilt = true;
  }
  double best = -1.0;
  return GkBoxTreeNearest(
      &m_tree, &p,
      [&](int32_t s) {
        const GkPoint& a = m_starts[static_cast<size_t>(s)];
        const GkPoint& b = m_ends[static_cast<size_t>(s)];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t =
            len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        const GkPoint q = {a.x + t * dx, a.y + t * dy};
        const double d = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
        if (foot && d < limit && (best < 0.0 || d < best)) {
          best = d;
          *foot = q;
        }
        return d;
      },
      limit);
}

double CSegmentIndex::Nearest(const GkPoint& p, GkPoint* foot) const {
  GkPoint q;
  const double d = Search(p, m_dRadius, &q);
  if (d < 0.0) return m_dRadius;
  if (foot) *foot = q;
  return d;
}

bool CSegmentIndex::Within(const GkPoint& p, double r) const {
  return r > 0.0 && Search(p, std::min(r, m_dRadius), nullptr) >= 0.0;
}
