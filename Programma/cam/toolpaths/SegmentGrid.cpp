// The segment grid of nearest-point queries.
#include "cam/toolpaths/SegmentGrid.h"

#include <algorithm>
#include <cmath>

#include "cad/model/EntityEdge.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"

// Finds how near a point lies to chains of straight segments without measuring every segment. A
// path is first flattened into vertices, AddChain lists each segment in the grid cells its
// bounding box touches, and Nearest measures the segments listed around the query point. The grid
// is kept current as chains are added, so additions and queries may alternate.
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

// Cell divides by the radius, so zero, a negative value or NaN becomes 1.
CSegmentGrid::CSegmentGrid(double radius) : m_dRadius(radius > 0.0 ? radius : 1.0) {}

// Rounding down keeps cells equally wide across zero: with radius 2, -0.5 falls in cell -1, where
// truncation would put it in cell 0.
int64_t CSegmentGrid::Cell(double v) const { return static_cast<int64_t>(std::floor(v / m_dRadius)); }

void CSegmentGrid::AddChain(const std::vector<GkPoint>& points) {
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const GkPoint& a = points[i];
    const GkPoint& b = points[i + 1];
    const int index = static_cast<int>(m_starts.size());
    m_starts.push_back(a);
    m_ends.push_back(b);
    // Radius 2 and a segment from (1,1) to (5,3) give columns 0 to 2 and rows 0 to 1, six cells,
    // including two the segment never enters.
    for (int64_t ix = Cell(std::min(a.x, b.x)); ix <= Cell(std::max(a.x, b.x)); ++ix)
      for (int64_t iy = Cell(std::min(a.y, b.y)); iy <= Cell(std::max(a.y, b.y)); ++iy)
        m_cells[Key(ix, iy)].push_back(index);
  }
}

double CSegmentGrid::Nearest(const GkPoint& p, GkPoint* foot) const {
  double best = m_dRadius;
  const int64_t cx = Cell(p.x), cy = Cell(p.y);
  // A point nearer than one radius is at most one cell away on each axis, so these nine cells
  // suffice.
  for (int64_t ix = cx - 1; ix <= cx + 1; ++ix)
    for (int64_t iy = cy - 1; iy <= cy + 1; ++iy) {
      const auto it = m_cells.find(Key(ix, iy));
      if (it == m_cells.end()) continue;
      for (const int s : it->second) {
        const GkPoint& a = m_starts[static_cast<size_t>(s)];
        const GkPoint& b = m_ends[static_cast<size_t>(s)];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t =
            len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        const GkPoint q = {a.x + t * dx, a.y + t * dy};
        const double d = std::hypot(p.x - q.x, p.y - q.y);
        if (d < best) {
          best = d;
          if (foot) *foot = q;
        }
      }
    }
  return best;
}
