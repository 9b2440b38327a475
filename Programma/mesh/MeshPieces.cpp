// The pieces of the mesh booleans: every near working triangle is cut by the planes of the other
// operand's triangles that cross it (by the edge planes of those lying in its plane), so that no
// piece crosses the other surface; each piece is then kept or dropped by where it lies, and the
// kept pieces are welded into one closed surface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "mesh/BoxGrid.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshStitch.h"
#include "mesh/Predicates.h"
#include "mesh/SolidLocator.h"

namespace {
using CPolygon = mesh::CStitchPolygon;

// Points within this distance of a plane lie on it, and corners closer than it are one vertex.
constexpr double kPointTolerance = 4e-7;
// Coordinates of B this close to a coordinate of A on the same axis are moved onto it.
constexpr double kSnapTolerance = 5e-7;

struct CCutPlane {
  CPoint3D n;  // unit normal
  double d = 0.0;
  double Distance(const CPoint3D& p) const { return Dot3D(n, p) + d; }
};

CCutPlane PlaneThrough(const CPoint3D& p, CPoint3D n) {
  Normalize3D(n);
  return {n, -Dot3D(n, p)};
}

CPoint3D NormalOf(const CTriangle3D& t) {
  CPoint3D n;
  Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
  return n;
}

// Side of an original corner: the exact orientation, folded onto the plane within the tolerance.
int CornerSide(const CTriangle3D& u, const CCutPlane& plane, const CPoint3D& p) {
  const int s = mesh::Orient3D(u.vertex[0], u.vertex[1], u.vertex[2], p);
  if (s == 0 || std::fabs(plane.Distance(p)) <= kPointTolerance) return 0;
  return s;
}

int PointSide(const CCutPlane& plane, const CPoint3D& p) {
  const double d = plane.Distance(p);
  return d > kPointTolerance ? 1 : (d < -kPointTolerance ? -1 : 0);
}

bool LexLess(const CPoint3D& a, const CPoint3D& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// Where edge a-b crosses the plane, the same point whichever way the edge is given.
CPoint3D Crossing(const CCutPlane& plane, CPoint3D a, CPoint3D b) {
  if (LexLess(b, a)) std::swap(a, b);
  const double da = plane.Distance(a), db = plane.Distance(b);
  const double t = da / (da - db);
  return a + Scale3D(b - a, t);
}

bool Reaches(const CPolygon& polygon, const CBox3D& box) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const CPoint3D& p : polygon) {
    lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y), lo[2] = std::min(lo[2], p.z);
    hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y), hi[2] = std::max(hi[2], p.z);
  }
  const double t = kPointTolerance;
  return lo[0] <= box.xMax + t && hi[0] >= box.xMin - t && lo[1] <= box.yMax + t && hi[1] >= box.yMin - t &&
         lo[2] <= box.zMax + t && hi[2] >= box.zMin - t;
}

// Cuts the polygons of the list that reach the box (that of the triangle whose plane this is:
// only those can cross the triangle) by the plane; corners on the plane go to both sides.
void CutPolygons(std::vector<CPolygon>& polygons, const CCutPlane& plane, const CBox3D& reach) {
  std::vector<CPolygon> next;
  next.reserve(polygons.size() + 2);
  for (CPolygon& polygon : polygons) {
    if (polygons.size() > 1 && !Reaches(polygon, reach)) {
      next.push_back(std::move(polygon));
      continue;
    }
    std::vector<int> sides(polygon.size());
    bool front = false, back = false;
    for (size_t k = 0; k < polygon.size(); ++k) {
      sides[k] = PointSide(plane, polygon[k]);
      front = front || sides[k] > 0;
      back = back || sides[k] < 0;
    }
    if (!front || !back) {
      next.push_back(std::move(polygon));
      continue;
    }
    CPolygon f, b;
    for (size_t k = 0; k < polygon.size(); ++k) {
      const size_t j = (k + 1) % polygon.size();
      if (sides[k] >= 0) f.push_back(polygon[k]);
      if (sides[k] <= 0) b.push_back(polygon[k]);
      if (sides[k] * sides[j] < 0) {
        const CPoint3D x = Crossing(plane, polygon[k], polygon[j]);
        f.push_back(x);
        b.push_back(x);
      }
    }
    if (f.size() >= 3) next.push_back(std::move(f));
    if (b.size() >= 3) next.push_back(std::move(b));
  }
  polygons.swap(next);
}

CPoint3D Centre(const CPolygon& polygon) {
  CPoint3D c;
  for (const CPoint3D& p : polygon) c = c + p;
  return Scale3D(c, 1.0 / static_cast<double>(polygon.size()));
}

// The inward edge planes of u.
void EdgePlanes(const CTriangle3D& u, CCutPlane planes[3]) {
  const CPoint3D n = NormalOf(u);
  for (int k = 0; k < 3; ++k) {
    CPoint3D m;
    Cross3D(m, n, u.vertex[(k + 1) % 3] - u.vertex[k]);
    planes[k] = PlaneThrough(u.vertex[k], m);
  }
}

// Moves every corner of b closer to a corner of a than a float's rounding at that size could
// move it onto that corner, then every coordinate of b within the snap tolerance of a coordinate
// of a on the same axis onto that coordinate: faces and corners a float round trip moved apart
// meet again.
void SnapOnto(const CTriangleArray& a, CTriangleArray& b) {
  const CBox3D box = a.GetBox();
  const double extent = std::max({std::fabs(box.xMin), std::fabs(box.xMax), std::fabs(box.yMin),
                                  std::fabs(box.yMax), std::fabs(box.zMin), std::fabs(box.zMax)});
  const double radius = std::max(kSnapTolerance, 2e-7 * extent);
  std::unordered_map<uint64_t, std::vector<CPoint3D>> cells;
  auto cellKey = [&](int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
           (static_cast<uint64_t>(z) * 83492791u);
  };
  auto cellOf = [&](double v) { return static_cast<int64_t>(std::floor(v / radius)); };
  std::vector<double> values[3];
  for (int i = 0; i < a.GetSize(); ++i)
    for (const CPointXYZ& p : a[i].vertex) {
      values[0].push_back(p.x), values[1].push_back(p.y), values[2].push_back(p.z);
      cells[cellKey(cellOf(p.x), cellOf(p.y), cellOf(p.z))].push_back(p);
    }
  for (auto& v : values) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  auto snapCorner = [&](CPointXYZ& p) {
    const int64_t cx = cellOf(p.x), cy = cellOf(p.y), cz = cellOf(p.z);
    double best = radius;
    CPoint3D to = p;
    for (int64_t dz = -1; dz <= 1; ++dz)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
          auto it = cells.find(cellKey(cx + dx, cy + dy, cz + dz));
          if (it == cells.end()) continue;
          for (const CPoint3D& q : it->second) {
            const double d = q.Distance(p);
            // Cells and corners are visited in a fixed order, so ties always go the same way.
            if (d < best) best = d, to = q;
          }
        }
    p = to;
  };
  auto snap = [&](double& c, const std::vector<double>& v) {
    auto it = std::lower_bound(v.begin(), v.end(), c);
    double best = c, gap = kSnapTolerance;
    if (it != v.end() && *it - c < gap) best = *it, gap = *it - c;
    if (it != v.begin() && c - *(it - 1) < gap) best = *(it - 1);
    c = best;
  };
  for (int i = 0; i < b.GetSize(); ++i) {
    CTriangle3D& t = b[i];
    for (CPointXYZ& p : t.vertex) {
      snapCorner(p);
      snap(p.x, values[0]), snap(p.y, values[1]), snap(p.z, values[2]);
    }
    t.ResetCache();
  }
}
}  // namespace

void CMeshBoolean::SnapOperands() {
  if (operandA.IsEmpty() || operandB.IsEmpty()) return;
  SnapOnto(operandA, operandB);
  operandB.ResetCaches();
}

EMeshStatus CMeshBoolean::SelectPieces() {
  int keepA = 0, keepB = 0;
  switch (operation) {
    case kUnion: keepA = 2, keepB = 2; break;
    case kSubtract: keepA = 2, keepB = 1; break;
    case kIntersect: keepA = 1, keepB = 1; break;
    default: return EMeshStatus::unknownOperation;
  }
  crossingPairs = 0;
  coplanarPairs = 0;
  std::vector<mesh::CStitchPolygon> kept;
  for (int i = 0; i < output.GetSize(); ++i) {
    const CTriangle3D& t = output[i];
    kept.push_back({t.vertex[0], t.vertex[1], t.vertex[2]});
  }
  for (int side = 0; side < 2; ++side) {
    CTessList& x = side == 0 ? workA : workB;
    CTessList& y = side == 0 ? workB : workA;
    const int keep = side == 0 ? keepA : keepB;
    CExactSolidLocator other(side == 0 ? operandB : operandA);
    CBoxGrid grid(y);
    for (int i = 0; i < x.GetSize(); ++i) {
      const CTessItem& t = *x.GetAt(i);
      if (t.IsDegenerate()) continue;
      const CPoint3D nt = NormalOf(t);
      const CCutPlane planeT = PlaneThrough(t.vertex[0], nt);
      const CBox3D box = t.GetBox();
      std::vector<CPolygon> pieces{{t.vertex[0], t.vertex[1], t.vertex[2]}};
      std::vector<int> partners;
      for (int j : grid.Candidates(box)) {
        const CTessItem& u = *y.GetAt(j);
        if (!box.Overlaps(u.GetBox()) || u.IsDegenerate()) continue;
        const CCutPlane planeU = PlaneThrough(u.vertex[0], NormalOf(u));
        int s[3];
        for (int k = 0; k < 3; ++k) s[k] = CornerSide(u, planeU, t.vertex[k]);
        if (s[0] == 0 && s[1] == 0 && s[2] == 0) {
          partners.push_back(j);
          CCutPlane edges[3];
          EdgePlanes(u, edges);
          for (const CCutPlane& e : edges) CutPolygons(pieces, e, u.GetBox());
          ++coplanarPairs;
          ++crossingPairs;
          continue;
        }
        const bool above = s[0] > 0 || s[1] > 0 || s[2] > 0, below = s[0] < 0 || s[1] < 0 || s[2] < 0;
        if (!above || !below) continue;
        int r[3];
        for (int k = 0; k < 3; ++k) r[k] = CornerSide(t, planeT, u.vertex[k]);
        if ((r[0] > 0 && r[1] > 0 && r[2] > 0) || (r[0] < 0 && r[1] < 0 && r[2] < 0)) continue;
        CutPolygons(pieces, planeU, u.GetBox());
        ++crossingPairs;
      }
      for (CPolygon& piece : pieces) {
        const CPoint3D c = Centre(piece);
        int cls = 0;
        for (int j : partners) {
          const CTessItem& u = *y.GetAt(j);
          CCutPlane edges[3];
          EdgePlanes(u, edges);
          if (edges[0].Distance(c) <= 0 || edges[1].Distance(c) <= 0 || edges[2].Distance(c) <= 0) continue;
          // A face shared with the other operand stays once, from A, where both face the same way
          // (B's faces already turned for a subtraction); faces pressed together both go.
          const bool same = Dot3D(nt, NormalOf(u)) > 0.0;
          cls = side == 0 && same ? keep : (keep == 1 ? 2 : 1);
          break;
        }
        if (cls == 0) cls = other.Locate(c) == CExactSolidLocator::inside ? 1 : 2;
        if (cls == keep) kept.push_back(std::move(piece));
      }
    }
  }
  for (CTessList* list : {&workA, &workB}) {
    list->DetachAll();
    list->box.Reset();
  }
  output.RemoveAll();
  mesh::StitchPolygons(kept, kPointTolerance, output);
  return EMeshStatus::ok;
}
