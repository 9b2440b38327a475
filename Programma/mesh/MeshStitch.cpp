// Welding of polygon corners, insertion of corners that lie on other polygons' edges, and the
// triangulation of the welded polygons.
#include "mesh/MeshStitch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "mesh/Predicates.h"
#include "mesh/TriangleArray.h"

namespace mesh {

namespace {
using CCellKey = std::array<int64_t, 3>;

struct CCellHash {
  size_t operator()(const CCellKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (int64_t v : k) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

// Points hashed into cubic cells; queries look at the cells around a point.
class CPointCells {
 public:
  explicit CPointCells(double cell) : m_cell(cell) {}
  CCellKey KeyOf(const CPoint3D& p) const {
    return {static_cast<int64_t>(std::floor(p.x / m_cell)), static_cast<int64_t>(std::floor(p.y / m_cell)),
            static_cast<int64_t>(std::floor(p.z / m_cell))};
  }
  void Add(const CPoint3D& p, int id) { m_cells[KeyOf(p)].push_back(id); }
  template <class Visit>
  void Around(const CPoint3D& p, Visit visit) const {
    const CCellKey k = KeyOf(p);
    for (int64_t dz = -1; dz <= 1; ++dz)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
          auto it = m_cells.find({k[0] + dx, k[1] + dy, k[2] + dz});
          if (it == m_cells.end()) continue;
          for (int id : it->second) visit(id);
        }
  }
  double Cell() const { return m_cell; }

 private:
  double m_cell;
  std::unordered_map<CCellKey, std::vector<int>, CCellHash> m_cells;
};

// The vertices of p's corners after welding, first come first kept.
class CWelder {
 public:
  explicit CWelder(double tolerance) : m_tolerance(tolerance), m_cells(tolerance) {}
  int Weld(const CPoint3D& p) {
    int found = -1;
    m_cells.Around(p, [&](int id) {
      if (found < 0 && points[static_cast<size_t>(id)].ManhattanDistance(p) < m_tolerance) found = id;
    });
    if (found >= 0) return found;
    points.push_back(p);
    const int id = static_cast<int>(points.size()) - 1;
    m_cells.Add(p, id);
    return id;
  }
  std::vector<CPoint3D> points;

 private:
  double m_tolerance;
  CPointCells m_cells;
};

// Twice the area of the polygon projected along its normal, and its longest edge.
void AreaAndLength(const std::vector<int>& ids, const std::vector<CPoint3D>& pts, double& area, double& longest) {
  CPoint3D sum;
  longest = 0.0;
  const CPoint3D& o = pts[static_cast<size_t>(ids[0])];
  for (size_t k = 0; k < ids.size(); ++k) {
    const CPoint3D& a = pts[static_cast<size_t>(ids[k])];
    const CPoint3D& b = pts[static_cast<size_t>(ids[(k + 1) % ids.size()])];
    longest = std::max(longest, a.Distance(b));
    CPoint3D c;
    Cross3D(c, a - o, b - o);
    sum = sum + c;
  }
  area = Length3D(sum);
}

// Distance of b from the line through a and c.
double Bend(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  CPoint3D n;
  Cross3D(n, b - a, c - a);
  const double length = a.Distance(c);
  return length > 0.0 ? Length3D(n) / length : a.Distance(b);
}
}  // namespace

void StitchPolygons(const std::vector<CStitchPolygon>& polygons, double tolerance, CTriangleArray& out) {
  CWelder welder(tolerance);
  std::vector<std::vector<int>> rings;
  rings.reserve(polygons.size());
  for (const CStitchPolygon& polygon : polygons) {
    std::vector<int> ring;
    for (const CPoint3D& p : polygon) {
      const int id = welder.Weld(p);
      if (ring.empty() || ring.back() != id) ring.push_back(id);
    }
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    rings.push_back(std::move(ring));
  }
  const std::vector<CPoint3D>& pts = welder.points;

  // Corners lying on an edge of another polygon are inserted into that edge, in order along it.
  // Cells as large as the mean edge: a few corners each, wherever the surface runs.
  double total = 0.0;
  size_t edges = 0;
  for (const std::vector<int>& ring : rings)
    for (size_t k = 0; k < ring.size() && ring.size() >= 3; ++k, ++edges)
      total += pts[static_cast<size_t>(ring[k])].Distance(pts[static_cast<size_t>(ring[(k + 1) % ring.size()])]);
  const double cell = std::max(tolerance * 16, edges ? total / static_cast<double>(edges) : 1.0);
  CPointCells grid(cell);
  for (size_t i = 0; i < pts.size(); ++i) grid.Add(pts[i], static_cast<int>(i));
  std::vector<int> stamp(pts.size(), -1);
  int query = 0;
  for (std::vector<int>& ring : rings) {
    if (ring.size() < 3) continue;
    std::vector<int> grown;
    for (size_t k = 0; k < ring.size(); ++k) {
      const int ia = ring[k], ib = ring[(k + 1) % ring.size()];
      const CPoint3D& a = pts[static_cast<size_t>(ia)];
      const CPoint3D& b = pts[static_cast<size_t>(ib)];
      grown.push_back(ia);
      const CPoint3D d = b - a;
      const double length2 = Dot3D(d, d);
      if (length2 <= 0.0) continue;
      std::vector<std::pair<double, int>> on;
      ++query;
      const int steps = static_cast<int>(std::sqrt(length2) / cell) + 1;
      for (int s = 0; s <= steps; ++s) {
        const CPoint3D at = a + Scale3D(d, static_cast<double>(s) / steps);
        grid.Around(at, [&](int id) {
          if (id == ia || id == ib || stamp[static_cast<size_t>(id)] == query) return;
          stamp[static_cast<size_t>(id)] = query;
          const CPoint3D& v = pts[static_cast<size_t>(id)];
          const double t = Dot3D(v - a, d) / length2;
          if (t <= 0.0 || t >= 1.0) return;
          if ((a + Scale3D(d, t)).Distance(v) >= tolerance) return;
          if (v.ManhattanDistance(a) < tolerance || v.ManhattanDistance(b) < tolerance) return;
          on.emplace_back(t, id);
        });
      }
      std::sort(on.begin(), on.end());
      for (const auto& [t, id] : on) grown.push_back(id);
    }
    ring.swap(grown);
  }

  for (size_t r = 0; r < rings.size(); ++r) {
    const std::vector<int>& ring = rings[r];
    if (ring.size() < 3) continue;
    double area = 0.0, longest = 0.0;
    AreaAndLength(ring, pts, area, longest);
    // Thinner than the tolerance: the polygon has collapsed onto its neighbours' edges.
    if (area <= tolerance * longest) continue;
    const auto at = [&](size_t k) -> const CPoint3D& { return pts[static_cast<size_t>(ring[k % ring.size()])]; };
    bool bent = true;
    for (size_t k = 0; k < ring.size() && bent && ring.size() > 3; ++k)
      bent = Bend(at(k + ring.size() - 1), at(k), at(k + 1)) >= 16 * tolerance;
    if (bent) {
      // A convex polygon with proper corners: a fan from its first corner.
      for (size_t k = 1; k + 1 < ring.size(); ++k) out.Add(at(0), at(k), at(k + 1));
      continue;
    }
    // Corners along straight runs (inserted on edges): a fan from the centre keeps every
    // triangle proper.
    CPoint3D centre;
    for (size_t k = 0; k < ring.size(); ++k) centre = centre + at(k);
    centre = Scale3D(centre, 1.0 / static_cast<double>(ring.size()));
    for (size_t k = 0; k < ring.size(); ++k) out.Add(centre, at(k), at(k + 1));
  }
}

namespace {
struct CExactKey {
  double x, y, z;
  bool operator==(const CExactKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CExactHash {
  size_t operator()(const CExactKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (double v : {k.x, k.y, k.z}) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    return static_cast<size_t>(h);
  }
};
}  // namespace

bool IsClosedSurface(const CTriangleArray& triangles, bool touching) {
  std::unordered_map<CExactKey, int, CExactHash> ids;
  auto idOf = [&](const CPoint3D& p) {
    const CExactKey key{p.x + 0.0, p.y + 0.0, p.z + 0.0};
    return ids.emplace(key, static_cast<int>(ids.size())).first->second;
  };
  // Per undirected edge: the runs from the lower vertex number and from the higher.
  std::unordered_map<uint64_t, std::pair<int, int>> edges;
  for (int i = 0; i < triangles.GetSize(); ++i) {
    const CTriangle3D& t = triangles[i];
    if (t.HasCoincidentVertices()) return false;
    int v[3];
    for (int k = 0; k < 3; ++k) v[k] = idOf(t.vertex[k]);
    for (int k = 0; k < 3; ++k) {
      const int a = v[k], b = v[(k + 1) % 3];
      const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint32_t>(std::max(a, b));
      auto& runs = edges[key];
      (a < b ? runs.first : runs.second) += 1;
    }
  }
  for (const auto& [key, runs] : edges) {
    if (runs.first != runs.second) return false;
    if (!touching && runs.first != 1) return false;
  }
  return true;
}

}  // namespace mesh
