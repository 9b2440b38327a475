// Welding of polygon corners, insertion of corners that lie on other polygons' edges, the
// triangulation of the welded polygons, the exact check of closed surfaces and sliver removal.
#include "mesh/MeshStitch.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <tuple>

#include "mesh/BoxGrid.h"
#include "mesh/MeshSheets.h"
#include "mesh/Predicates.h"
#include "mesh/SurfaceMaps.h"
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

// Points hashed into cubic cells; queries look at the cells around a point. Each cell is a chain
// through the points' numbers, so that no cell holds a block of its own.
class CPointCells {
 public:
  explicit CPointCells(double cell, size_t expected = 16) : m_cell(cell), m_heads(expected) {}
  CCellKey KeyOf(const CPoint3D& p) const {
    return {static_cast<int64_t>(std::floor(p.x / m_cell)), static_cast<int64_t>(std::floor(p.y / m_cell)),
            static_cast<int64_t>(std::floor(p.z / m_cell))};
  }
  void Add(const CPoint3D& p, int id) {
    bool added = false;
    int& head = m_heads.Insert(KeyOf(p), -1, added);
    if (m_next.size() <= static_cast<size_t>(id)) m_next.resize(static_cast<size_t>(id) + 1, -1);
    m_next[static_cast<size_t>(id)] = head;
    head = id;
  }
  template <class Visit>
  void Around(const CPoint3D& p, Visit visit) const {
    const CCellKey k = KeyOf(p);
    for (int64_t dz = -1; dz <= 1; ++dz)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) VisitCell({k[0] + dx, k[1] + dy, k[2] + dz}, visit);
  }
  // Visits the points of the cells that the box from lo to hi overlaps; answers false, visiting
  // nothing, when those are more than limit cells.
  template <class Visit>
  bool InBox(const CPoint3D& lo, const CPoint3D& hi, size_t limit, Visit visit) const {
    const CCellKey a = KeyOf(lo), b = KeyOf(hi);
    size_t count = 1;
    for (int k = 0; k < 3; ++k)
      count *= static_cast<size_t>(b[static_cast<size_t>(k)] - a[static_cast<size_t>(k)] + 1);
    if (count > limit) return false;
    for (int64_t z = a[2]; z <= b[2]; ++z)
      for (int64_t y = a[1]; y <= b[1]; ++y)
        for (int64_t x = a[0]; x <= b[0]; ++x) VisitCell({x, y, z}, visit);
    return true;
  }
  double Cell() const { return m_cell; }

 private:
  template <class Visit>
  void VisitCell(const CCellKey& key, Visit& visit) const {
    const int* head = m_heads.Find(key);
    for (int id = head ? *head : -1; id >= 0; id = m_next[static_cast<size_t>(id)]) visit(id);
  }

  double m_cell;
  CFlatMap<CCellKey, int, CCellHash> m_heads;
  CSurfaceList<int> m_next;
};

// The vertices of p's corners after welding: the first vertex made within the tolerance, a new
// one where there is none. Cells many tolerances wide: a point near no cell border looks into one.
class CWelder {
 public:
  explicit CWelder(double tolerance) : m_tolerance(tolerance), m_cells(16 * tolerance) {}
  int Weld(const CPoint3D& p) {
    int found = -1;
    const CPoint3D reach(m_tolerance, m_tolerance, m_tolerance);
    m_cells.InBox(p - reach, p + reach, 8, [&](int id) {
      if ((found < 0 || id < found) && points[static_cast<size_t>(id)].ManhattanDistance(p) < m_tolerance)
        found = id;
    });
    if (found >= 0) return found;
    points.push_back(p);
    const int id = static_cast<int>(points.size()) - 1;
    m_cells.Add(p, id);
    return id;
  }
  CSurfaceList<CPoint3D> points;

 private:
  double m_tolerance;
  CPointCells m_cells;
};

// Twice the area of the polygon projected along its normal, and its longest edge.
void AreaAndLength(std::span<const int> ids, const CSurfaceList<CPoint3D>& pts, double& area,
                   double& longest) {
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

// Thinner than the tolerance: the polygon has collapsed onto its neighbours' edges.
bool IsThin(double area, double longest, double tolerance) { return area <= tolerance * longest; }

// The triangle passes through the stitch as it stands, however thin: dropped as collapsed, it
// would leave open the edges of its neighbours that pass as they stand.
bool PassesThrough(const CStitchPolygons& polygons, size_t k) {
  return polygons.passThrough[k] && polygons.starts[k + 1] - polygons.starts[k] == 3;
}

// Distance of b from the line through a and c.
double Bend(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  CPoint3D n;
  Cross3D(n, b - a, c - a);
  const double length = a.Distance(c);
  return length > 0.0 ? Length3D(n) / length : a.Distance(b);
}
}  // namespace

int32_t CStitchPolygons::Number(const CPointXYZ& p) {
  auto hash = [](const CPointXYZ& q) {
    uint64_t h = 0;
    for (double v : {q.x, q.y, q.z}) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
      h ^= h >> 29;
    }
    return static_cast<size_t>(h ^ (h >> 32));
  };
  // At most half full; a full table doubles.
  if (2 * (points.size() + 1) > m_table.size()) {
    size_t size = std::max<size_t>(64, 2 * m_table.size());
    while (size < 2 * (points.size() + 1)) size *= 2;
    m_table.assign(size, -1);
    for (size_t i = 0; i < points.size(); ++i) {
      size_t slot = hash(points[i]) & (size - 1);
      while (m_table[slot] >= 0) slot = (slot + 1) & (size - 1);
      m_table[slot] = static_cast<int32_t>(i);
    }
  }
  const size_t mask = m_table.size() - 1;
  size_t slot = hash(p) & mask;
  for (; m_table[slot] >= 0; slot = (slot + 1) & mask)
    if (std::memcmp(&points[static_cast<size_t>(m_table[slot])], &p, sizeof(CPointXYZ)) == 0)
      return m_table[slot];
  m_table[slot] = static_cast<int32_t>(points.size());
  points.emplace_back(p.x, p.y, p.z);
  return m_table[slot];
}

void StitchPolygons(const CStitchPolygons& polygons, double tolerance, CTriangleArray& out) {
  const size_t count = polygons.Count();
  CSurfaceList<char> through(count);
  for (size_t k = 0; k < count; ++k) through[k] = PassesThrough(polygons, k) ? 1 : 0;
  // The welded rings, all in one list: ring k holds ids[ringStart[k]] up to ids[ringStart[k + 1]].
  // Each distinct corner is welded once: the same point welds to the same vertex whenever asked.
  CSurfaceList<int> ids;
  CSurfaceList<size_t> ringStart(count + 1, 0);
  CSurfaceList<CPoint3D> pts;
  {
    CWelder welder(tolerance);
    CSurfaceList<int> welded(polygons.points.size(), -1);
    ids.reserve(polygons.corners.size());
    for (size_t k = 0; k < count; ++k) {
      ringStart[k] = ids.size();
      if (through[k]) continue;
      const size_t first = ids.size();
      for (size_t c = polygons.starts[k]; c < polygons.starts[k + 1]; ++c) {
        int& id = welded[static_cast<size_t>(polygons.corners[c])];
        if (id < 0) id = welder.Weld(polygons.Corner(c));
        if (ids.size() == first || ids.back() != id) ids.push_back(id);
      }
      while (ids.size() > first + 1 && ids.back() == ids[first]) ids.pop_back();
    }
    ringStart[count] = ids.size();
    pts = std::move(welder.points);
  }
  auto ring = [&](const CSurfaceList<int>& list, const CSurfaceList<size_t>& start, size_t k) {
    return std::span<const int>(list.data() + start[k], start[k + 1] - start[k]);
  };

  // Corners lying on an edge of another polygon are inserted into that edge, in order along it.
  // Cells as large as the mean edge: a few corners each, wherever the surface runs.
  double total = 0.0;
  size_t edges = 0;
  for (size_t r = 0; r < count; ++r) {
    const std::span<const int> ids0 = ring(ids, ringStart, r);
    for (size_t k = 0; k < ids0.size() && ids0.size() >= 3; ++k, ++edges)
      total +=
          pts[static_cast<size_t>(ids0[k])].Distance(pts[static_cast<size_t>(ids0[(k + 1) % ids0.size()])]);
  }
  const double cell = std::max(tolerance * 16, edges ? total / static_cast<double>(edges) : 1.0);
  CSurfaceList<int> grown;
  CSurfaceList<size_t> grownStart(count + 1, 0);
  {
    CPointCells grid(cell, pts.size());
    for (size_t i = 0; i < pts.size(); ++i) grid.Add(pts[i], static_cast<int>(i));
    CSurfaceList<int> stamp(pts.size(), -1);
    int query = 0;
    grown.reserve(ids.size());
    std::vector<std::pair<double, int>> on;
    for (size_t r = 0; r < count; ++r) {
      grownStart[r] = grown.size();
      const std::span<const int> old = ring(ids, ringStart, r);
      if (old.size() < 3) {
        grown.insert(grown.end(), old.begin(), old.end());
        continue;
      }
      for (size_t k = 0; k < old.size(); ++k) {
        const int ia = old[k], ib = old[(k + 1) % old.size()];
        const CPoint3D& a = pts[static_cast<size_t>(ia)];
        const CPoint3D& b = pts[static_cast<size_t>(ib)];
        grown.push_back(ia);
        const CPoint3D d = b - a;
        const double length2 = Dot3D(d, d);
        if (length2 <= 0.0) continue;
        on.clear();
        ++query;
        auto visit = [&](int id) {
          if (id == ia || id == ib || stamp[static_cast<size_t>(id)] == query) return;
          stamp[static_cast<size_t>(id)] = query;
          const CPoint3D& v = pts[static_cast<size_t>(id)];
          const double t = Dot3D(v - a, d) / length2;
          if (t <= 0.0 || t >= 1.0) return;
          if ((a + Scale3D(d, t)).Distance(v) >= tolerance) return;
          if (v.ManhattanDistance(a) < tolerance || v.ManhattanDistance(b) < tolerance) return;
          on.emplace_back(t, id);
        };
        // The cells of the edge's box where they are few, else those along the edge.
        const int steps = static_cast<int>(std::sqrt(length2) / cell) + 1;
        const CPoint3D lo(std::min(a.x, b.x) - tolerance, std::min(a.y, b.y) - tolerance,
                          std::min(a.z, b.z) - tolerance);
        const CPoint3D hi(std::max(a.x, b.x) + tolerance, std::max(a.y, b.y) + tolerance,
                          std::max(a.z, b.z) + tolerance);
        if (!grid.InBox(lo, hi, 27 * static_cast<size_t>(steps + 1), visit))
          for (int s = 0; s <= steps; ++s) grid.Around(a + Scale3D(d, static_cast<double>(s) / steps), visit);
        std::sort(on.begin(), on.end());
        for (const auto& [t, id] : on) grown.push_back(id);
      }
    }
    grownStart[count] = grown.size();
  }
  // The rings before the insertions are done with.
  CSurfaceList<int>().swap(ids);
  CSurfaceList<size_t>().swap(ringStart);

  // Room for a fan of each ring from its first corner.
  size_t triangles = 0;
  for (size_t r = 0; r < count; ++r)
    triangles += through[r] ? 1 : std::max<size_t>(grownStart[r + 1] - grownStart[r], 3) - 2;
  out.Reserve(out.GetSize() + static_cast<int>(triangles));
  for (size_t r = 0; r < count; ++r) {
    if (through[r]) {
      const size_t first = polygons.starts[r];
      out.Add(polygons.Corner(first), polygons.Corner(first + 1), polygons.Corner(first + 2));
      continue;
    }
    const std::span<const int> polygon = ring(grown, grownStart, r);
    if (polygon.size() < 3) continue;
    double area = 0.0, longest = 0.0;
    AreaAndLength(polygon, pts, area, longest);
    if (IsThin(area, longest, tolerance)) continue;
    const auto at = [&](size_t k) -> const CPoint3D& {
      return pts[static_cast<size_t>(polygon[k % polygon.size()])];
    };
    bool bent = true;
    for (size_t k = 0; k < polygon.size() && bent && polygon.size() > 3; ++k)
      bent = Bend(at(k + polygon.size() - 1), at(k), at(k + 1)) >= 16 * tolerance;
    if (bent) {
      // A convex polygon with proper corners: a fan from its first corner.
      for (size_t k = 1; k + 1 < polygon.size(); ++k) out.Add(at(0), at(k), at(k + 1));
      continue;
    }
    // Corners along straight runs (inserted on edges): a fan from the centre keeps every
    // triangle proper.
    CPoint3D centre;
    for (size_t k = 0; k < polygon.size(); ++k) centre = centre + at(k);
    centre = Scale3D(centre, 1.0 / static_cast<double>(polygon.size()));
    for (size_t k = 0; k < polygon.size(); ++k) out.Add(centre, at(k), at(k + 1));
  }
}

namespace {
using CCornerSet = CFlatMap<CExactKey, char, CExactHash>;
bool EdgesRunBothWays(const CTriangleArray& triangles, bool touching, bool asFloat, bool corners,
                      const CCornerSet* only = nullptr);
}  // namespace

bool RestitchOpenEdges(CTriangleArray& triangles, double tolerance, std::vector<int>& across) {
  across = AcrossEdges(triangles);
  const size_t count = static_cast<size_t>(triangles.GetSize());
  std::vector<char> inRegion(count, 0);
  bool any = false;
  for (size_t h = 0; h < across.size(); ++h)
    if (across[h] < 0) inRegion[h / 3] = 1, any = true;
  if (!any) return false;
  CCornerSet corners(16);
  for (size_t t = 0; t < count; ++t)
    if (inRegion[t])
      for (const CPointXYZ& v : triangles[static_cast<int>(t)].vertex) {
        bool added = false;
        corners.Insert(CExactKey::Of(v), 1, added);
      }
  // The triangles that stay move up in place over those welded again, which follow them; where
  // the region stays open, every triangle goes back to its place.
  std::vector<char> near(count, 0);
  CStitchPolygons region;
  int kept = 0;
  for (size_t t = 0; t < count; ++t) {
    const CTriangle3D& tri = triangles[static_cast<int>(t)];
    near[t] = inRegion[t];
    for (int k = 0; k < 3 && !near[t]; ++k) near[t] = corners.Find(CExactKey::Of(tri.vertex[k])) != nullptr;
    if (near[t]) {
      region.AddTriangle(tri.vertex[0], tri.vertex[1], tri.vertex[2], false);
    } else {
      if (kept != static_cast<int>(t)) {
        CTriangle3D& to = triangles[kept];
        for (int k = 0; k < 3; ++k) to.vertex[k] = tri.vertex[k];
      }
      ++kept;
    }
  }
  std::vector<int> acrossBefore;
  acrossBefore.swap(across);
  triangles.KeepFirst(kept);
  triangles.ResetCaches();
  StitchPolygons(region, tolerance, triangles);
  // Closed when every edge with an end at a corner of the region, before or after the weld, runs
  // as often one way as the other: the other edges and their triangles are as they were paired.
  CCornerSet touched(region.points.size() + 16);
  for (const CPointXYZ& v : region.points) {
    bool added = false;
    touched.Insert(CExactKey::Of(v), 1, added);
  }
  for (int i = kept; i < triangles.GetSize(); ++i)
    for (const CPointXYZ& v : triangles[i].vertex) {
      bool added = false;
      touched.Insert(CExactKey::Of(v), 1, added);
    }
  CTriangleArray seam;
  for (int i = 0; i < triangles.GetSize(); ++i) {
    const CTriangle3D& t = triangles[i];
    bool at = i >= kept;
    for (int k = 0; k < 3 && !at; ++k) at = touched.Find(CExactKey::Of(t.vertex[k])) != nullptr;
    if (at) seam.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
  if (EdgesRunBothWays(seam, true, false, false, &touched)) {
    across = AcrossEdges(triangles);
    return true;
  }
  // From the last place down: a kept triangle never moves down past its own place.
  triangles.KeepFirst(std::min(triangles.GetSize(), static_cast<int>(count)));
  while (triangles.GetSize() < static_cast<int>(count)) triangles.Add(CPoint3D(), CPoint3D(), CPoint3D());
  size_t from = region.Count();
  for (size_t t = count; t-- > 0;) {
    CTriangle3D& to = triangles[static_cast<int>(t)];
    if (near[t]) {
      const size_t first = region.starts[--from];
      for (int k = 0; k < 3; ++k) to.vertex[k] = region.Corner(first + static_cast<size_t>(k));
    } else {
      const CTriangle3D& source = triangles[--kept];
      if (kept != static_cast<int>(t))
        for (int k = 0; k < 3; ++k) to.vertex[k] = source.vertex[k];
    }
  }
  triangles.ResetCaches();
  across.swap(acrossBefore);
  return false;
}

namespace {
// Twice the area vector of the triangle.
CPoint3D AreaVector(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  CPoint3D n;
  Cross3D(n, b - a, c - a);
  return n;
}

// CTriangle3D::IsDegenerate of the triangle a, b, c whose area vector is n, without building the
// triangle: corners within the point tolerance, or a normal that stays zero (one shorter than
// 1e-10 is not normalized, and IsZero then looks at it as it is).
bool IsDegenerateTriangle(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& n) {
  if (a.ManhattanDistance(b) < 1e-7 || b.ManhattanDistance(c) < 1e-7 || c.ManhattanDistance(a) < 1e-7)
    return true;
  if (!(std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z) <= 1e-10)) return false;
  return !(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) >= 1e-10);
}

// The triangle whose area vector is n has a height over its longest edge below the weld tolerance.
bool IsThin(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& n) {
  const double longest = std::max({a.Distance(b), b.Distance(c), c.Distance(a)});
  return Length3D(n) < kWeldTolerance * longest;
}

// The triangle reads back degenerate from a binary STL, or turned over, or is degenerate already
// (coincident corners or no normal, as CTriangle3D::IsDegenerate tells), or with thin, is thinner
// than the weld tolerance. The corners' float images are fa, fb and fc.
bool IsSliver(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& fa, const CPoint3D& fb,
              const CPoint3D& fc, bool thin) {
  const CPoint3D n = AreaVector(a, b, c);
  const CPoint3D m = AreaVector(fa, fb, fc);
  return IsDegenerateTriangle(fa, fb, fc, m) || IsDegenerateTriangle(a, b, c, n) || Dot3D(n, m) <= 0.0 ||
         (thin && IsThin(a, b, c, n));
}
bool IsSliver(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, bool thin) {
  return IsSliver(a, b, c, AsFloat(a), AsFloat(b), AsFloat(c), thin);
}

// What the sliver remover takes for a sliver: besides the degenerate triangles, those floats
// would fold, and those thinner than the weld tolerance too; or the degenerate ones alone.
enum class ESlivers { zeroArea, floats, thin };

// The surface as vertex numbers, with the triangles around each vertex.
class CSliverRemover {
 public:
  // degenerateShift: how far the removal of degenerate triangles may move a triangle off its plane;
  // keep: what a change must keep besides the shape (see ESliverKeep); crossTests, when given, how
  // many crossing tests of pairs of triangles the changes kept apart may still take.
  CSliverRemover(const CTriangleArray& triangles, ESlivers kind, double degenerateShift, ESliverKeep keep,
                 CCrossTests* crossTests = nullptr)
      : m_thin(kind == ESlivers::thin),
        m_zeroArea(kind == ESlivers::zeroArea),
        m_keepApart(keep != ESliverKeep::shape),
        m_keepVolume(keep == ESliverKeep::volume),
        m_degenerateShift(degenerateShift),
        m_crossTests(crossTests) {
    CCornerNumbers ids(static_cast<size_t>(triangles.GetSize()) / 2 + 1);
    m_corners.reserve(static_cast<size_t>(triangles.GetSize()));
    for (int i = 0; i < triangles.GetSize(); ++i) {
      std::array<int, 3> corners;
      for (int k = 0; k < 3; ++k) {
        bool added = false;
        corners[static_cast<size_t>(k)] = ids.Number(triangles[i].vertex[k], added);
      }
      m_corners.push_back(corners);
    }
    m_points.swap(ids.points);
    m_around.resize(m_points.size());
    {
      std::vector<int> degree(m_points.size(), 0);
      for (const auto& corners : m_corners)
        for (int v : corners) ++degree[static_cast<size_t>(v)];
      for (size_t v = 0; v < m_points.size(); ++v) m_around[v].reserve(static_cast<size_t>(degree[v]));
    }
    for (size_t t = 0; t < m_corners.size(); ++t)
      for (int v : m_corners[t]) m_around[static_cast<size_t>(v)].push_back(static_cast<int>(t));
    m_alive.assign(m_corners.size(), 1);
    if (!m_thin) m_original = m_corners;
    // The corners as a binary STL stores them, numbered by where they land.
    m_floats.reserve(m_points.size());
    m_image.reserve(m_points.size());
    CCornerNumbers images(m_points.size());
    for (const CPoint3D& p : m_points) {
      m_floats.push_back(AsFloat(p));
      bool added = false;
      m_image.push_back(images.Number(m_floats.back(), added));
    }
    m_images = images.points.size();
    m_maybe.resize(m_corners.size());
    for (size_t t = 0; t < m_corners.size(); ++t)
      m_maybe[t] = IsSliverAlong(static_cast<int>(t), LongestEdge(static_cast<int>(t)));
    if (m_keepApart) {
      Regrid();
      m_slid.assign(m_points.size(), 0);
    }
  }

  // One sweep over the edges whose corners meet as floats (or, with thin, lie within the weld
  // tolerance), shortest first, then over the slivers; answers how many changes were made. An edge of a
  // corner moved away in this sweep has no triangle left: the next sweep finds it under its new corner.
  int Sweep() {
    // Corners that run together as floats without an edge between them: the edges within a few
    // float roundings around them go too, so that they end up as one corner.
    std::vector<int> sharing(m_images, 0);
    for (size_t v = 0; v < m_points.size(); ++v)
      if (!m_around[v].empty()) ++sharing[static_cast<size_t>(m_image[v])];
    std::vector<char> crowded(m_points.size(), 0);
    for (size_t v = 0; v < m_points.size(); ++v)
      if (!m_around[v].empty()) crowded[v] = sharing[static_cast<size_t>(m_image[v])] > 1;
    // Per edge: its length, its corners, and whether only its length puts it here.
    std::vector<std::tuple<double, int, int, bool>> edges;
    for (size_t t = 0; t < m_corners.size(); ++t) {
      if (!m_alive[t]) continue;
      for (int k = 0; k < 3; ++k) {
        const int a = m_corners[t][static_cast<size_t>(k)],
                  b = m_corners[t][static_cast<size_t>((k + 1) % 3)];
        const bool near = (crowded[static_cast<size_t>(a)] || crowded[static_cast<size_t>(b)]) &&
                          At(a).ManhattanDistance(At(b)) < RoundingReach(At(a));
        const double length = At(a).Distance(At(b));
        const bool meet = m_zeroArea ? At(a).ManhattanDistance(At(b)) < 1e-7
                                     : near || Float(a).ManhattanDistance(Float(b)) < 1e-7;
        if (meet || (m_thin && length < kWeldTolerance))
          edges.emplace_back(length, std::min(a, b), std::max(a, b), !meet || m_zeroArea);
      }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    int changes = 0;
    for (const auto& [length, a, b, needle] : edges)
      if (needle ? CollapseEither(a, b) : CollapseApart(a, b, false)) ++changes;
    // Corners that still meet as floats without an edge between them, opposite each other across
    // an edge: the two triangles would read back folded onto each other.
    std::vector<std::pair<int, int>> images;
    for (size_t v = 0; v < m_points.size() && !m_zeroArea; ++v)
      if (crowded[v] && !m_around[v].empty()) images.emplace_back(m_image[v], static_cast<int>(v));
    std::sort(images.begin(), images.end());
    for (size_t i = 0; i < images.size(); ++i)
      for (size_t j = i + 1; j < images.size() && images[j].first == images[i].first; ++j)
        if (Apart(FansOf({images[i].second, images[j].second}),
                  [&] { return JoinAcross(images[i].second, images[j].second); }))
          ++changes;
    // Only a triangle found a sliver, or changed since it was last looked at, can be one.
    for (size_t t = 0; t < m_corners.size(); ++t)
      if (m_alive[t] && m_maybe[t] && Flip(static_cast<int>(t))) ++changes;
    return changes;
  }

  // Kept apart: the triangles that cross others lose an edge, the shortest that can go first,
  // where that leaves them crossing fewer triangles; answers how many changes were made.
  int Untangle() {
    if (!m_keepApart) return 0;
    Regrid();
    const std::vector<int> crossing = CrossingTriangles();
    int changes = 0;
    for (int t : crossing) {
      if (!m_alive[static_cast<size_t>(t)] || CrossingsOf({t}) == 0) continue;
      m_fewer = true;
      bool done = CollapseShortest(t);
      if (!done) {
        m_clean = true;
        done = FlipAcross(t);
        m_clean = false;
      }
      m_fewer = false;
      changes += done;
    }
    return changes;
  }

  // Where no edge of t can go: an edge of t flipped, where its two triangles lie in one plane to
  // within the shape tolerance and face as before.
  bool FlipAcross(int t) {
    for (int k = 0; k < 3; ++k) {
      const int a = Corner(t, k), b = Corner(t, k + 1), v = Corner(t, k + 2);
      int w = -1;
      const int across = Across(t, k, w);
      if (across < 0) continue;
      const CPoint3D area = AreaOf(t);
      const double length = Length3D(area);
      if (!(length > 0.0) || std::fabs(Dot3D(At(w) - At(a), area)) / length > ShapeTolerance() ||
          IsSliverAt(v, a, w) || IsSliverAt(w, b, v) || !FacesAsBefore(area + AreaOf(across), v, a, b, w))
        continue;
      if (FlipEdge(t, k, across, w)) return true;
    }
    return false;
  }
  // The live triangles that cross others, in order; the grid must have been made anew. A scan
  // after the first looks only at those that crossed at the last one or were touched since, and
  // at those they cross: no other pair has moved.
  std::vector<int> CrossingTriangles() {
    const size_t n = m_corners.size();
    std::vector<char> crossing(n, 0), looked(n, 0);
    std::vector<int> scan;
    if (m_scanned) {
      for (const std::vector<int>* list : {&m_lastCrossing, &m_touchedSinceScan})
        for (int t : *list)
          if (m_alive[static_cast<size_t>(t)] && !looked[static_cast<size_t>(t)])
            looked[static_cast<size_t>(t)] = 1, scan.push_back(t);
      std::sort(scan.begin(), scan.end());
    } else {
      for (size_t t = 0; t < n; ++t)
        if (m_alive[t]) looked[t] = 1, scan.push_back(static_cast<int>(t));
    }
    for (int s : scan) {
      if (Exhausted()) break;
      const CBox3D box = BoxOf(s);
      const CTriangle3D triangle = TriangleOf(s);
      // A pair of two looked at is tested once, from its lower triangle.
      m_grid->VisitCandidates(box, [&](int u) {
        const size_t i = static_cast<size_t>(u);
        if (u == s || !m_alive[i] || (looked[i] && u < s) || !box.Overlaps(BoxOf(u))) return;
        if (Crosses(triangle, u)) crossing[static_cast<size_t>(s)] = crossing[i] = 1;
      });
    }
    m_lastCrossing.clear();
    for (size_t t = 0; t < n; ++t)
      if (crossing[t]) m_lastCrossing.push_back(static_cast<int>(t));
    m_touchedSinceScan.clear();
    m_scanned = true;
    return m_lastCrossing;
  }
  // Kept apart: six times the volume the changes moved (before, less it now), given back by corners
  // within a few edges of the changed triangles, those whose triangles move the volume most
  // first. Each goes along the way that moves the volume most, by no more than the shape
  // tolerance and a tenth of its triangles' heights, where its triangles then cross none.
  void GiveBack(double before) {
    if (!m_keepApart || !m_zeroArea) return;
    double rest = before - Volume();
    if (std::fabs(rest) <= kGiveBackFrom * std::fabs(before)) return;
    // Corners of the changed triangles, then their neighbours, three rings deep.
    std::vector<char> seen(m_points.size(), 0);
    std::vector<int> ring;
    for (size_t t = 0; t < m_original.size(); ++t) {
      if (!m_alive[t] || (m_original[t] == m_corners[t] && !Slid(m_corners[t]))) continue;
      for (int v : m_corners[t])
        if (!seen[static_cast<size_t>(v)]) seen[static_cast<size_t>(v)] = 1, ring.push_back(v);
    }
    std::vector<int> near = ring;
    for (int depth = 0; depth < kGiveBackRings && !ring.empty(); ++depth) {
      std::vector<int> next;
      for (int v : ring)
        for (int w : Neighbours(v))
          if (!seen[static_cast<size_t>(w)]) seen[static_cast<size_t>(w)] = 1, next.push_back(w);
      near.insert(near.end(), next.begin(), next.end());
      ring.swap(next);
    }
    // Per corner: how six times the volume grows as it moves, and how far it may go.
    std::vector<std::tuple<double, int, CPoint3D, double>> corners;
    for (int v : near) {
      if (Around(v).empty()) continue;
      CPoint3D rate(0.0, 0.0, 0.0);
      double reach = ShapeTolerance();
      for (int t : Around(v)) {
        int k = 0;
        while (Corner(t, k) != v) ++k;
        const CPoint3D b = At(Corner(t, k + 1)) - At(v), c = At(Corner(t, k + 2)) - At(v);
        CPoint3D n;
        Cross3D(n, b, c);
        const double longest = std::max({Length3D(b), Length3D(c), Length3D(c - b)});
        reach = std::min(reach, 0.1 * Length3D(n) / std::max(longest, 1e-300));
        rate = rate + n;
      }
      const double most = Length3D(rate);
      if (most > 0.0 && reach > 0.0) corners.emplace_back(most, v, Scale3D(rate, 1.0 / most), reach);
    }
    std::sort(corners.begin(), corners.end(),
              [](const auto& x, const auto& y) { return std::get<0>(x) > std::get<0>(y); });
    m_clean = true;
    for (const auto& [most, v, way, reach] : corners) {
      if (std::fabs(rest) <= kGiveBackLeft * std::fabs(before)) break;
      const double s = std::clamp(rest / most, -reach, reach);
      const CPoint3D to = At(v) + Scale3D(way, s);
      const size_t at = static_cast<size_t>(v);
      if (Apart(FansOf({v}), [&] {
            m_points[at] = to;
            m_floats[at] = AsFloat(to);
            m_slid[at] = 1;
            return true;
          }))
        rest -= s * most;
    }
    m_clean = false;
  }

  // Six times the volume enclosed by the live triangles.
  double Volume() const {
    double volume = 0.0;
    for (size_t t = 0; t < m_corners.size(); ++t) {
      if (!m_alive[t]) continue;
      const auto& c = m_corners[t];
      CPoint3D n;
      Cross3D(n, At(c[1]), At(c[2]));
      volume += Dot3D(At(c[0]), n);
    }
    return volume;
  }

  // The area of the triangles the sweeps have changed or removed, the larger of before and after:
  // with their shape kept within a tolerance, the volume moves by at most that tolerance times
  // it. With byFloats, each triangle's area is weighted by how far rounding its corners to floats
  // may move it, which bounds what storing those triangles in a binary STL moves the volume by.
  // Not counted for thin slivers.
  double ChangedArea(bool byFloats = false) const {
    double area = 0.0;
    for (size_t t = 0; t < m_original.size(); ++t) {
      const auto& before = m_original[t];
      if (m_alive[t] && before == m_corners[t] && !Slid(before)) continue;
      double a = Length3D(AreaVector(At(before[0]), At(before[1]), At(before[2])));
      double reach = 0.0;
      for (int v : before) reach = std::max(reach, FloatRounding(At(v)));
      if (m_alive[t]) {
        const auto& c = m_corners[t];
        a = std::max(a, Length3D(AreaVector(At(c[0]), At(c[1]), At(c[2]))));
        for (int v : c) reach = std::max(reach, FloatRounding(At(v)));
      }
      area += 0.5 * a * (byFloats ? reach : 1.0);
    }
    return area;
  }

  // Over the triangles the remover was made from, in place: the live ones are no more, and a new
  // array would fault in as much fresh memory again.
  void Write(CTriangleArray& triangles) const {
    int kept = 0;
    for (size_t t = 0; t < m_corners.size(); ++t) {
      if (!m_alive[t]) continue;
      const auto& c = m_corners[t];
      CTriangle3D& out = triangles[kept++];
      for (int k = 0; k < 3; ++k) out.vertex[k] = At(c[static_cast<size_t>(k)]);
    }
    triangles.KeepFirst(kept);
    triangles.ResetCaches();
  }

 private:
  const CPoint3D& At(int v) const { return m_points[static_cast<size_t>(v)]; }
  const CPoint3D& Float(int v) const { return m_floats[static_cast<size_t>(v)]; }
  bool IsSliverAt(int a, int b, int c) const {
    if (m_zeroArea) return IsDegenerateTriangle(At(a), At(b), At(c), AreaVector(At(a), At(b), At(c)));
    return IsSliver(At(a), At(b), At(c), Float(a), Float(b), Float(c), m_thin);
  }
  CPoint3D AreaOf(int t) { return AreaVector(At(Corner(t, 0)), At(Corner(t, 1)), At(Corner(t, 2))); }
  bool IsDegenerate(int t) {
    return IsDegenerateTriangle(At(Corner(t, 0)), At(Corner(t, 1)), At(Corner(t, 2)), AreaOf(t));
  }
  // Kept apart, a degenerate triangle has no plane for a collapse to keep, nor a facing to lose.
  bool Planeless(int t) { return m_keepApart && IsDegenerate(t); }
  // A degenerate triangle whose height over its longest edge stands well above the rounding of its
  // corners still faces one way: a move must not turn it over.
  bool Faces(int t) {
    double longest = 0.0, reach = 1.0;
    for (int j = 0; j < 3; ++j) {
      const CPoint3D& p = At(Corner(t, j));
      longest = std::max(longest, p.Distance(At(Corner(t, j + 1))));
      reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    return Length3D(AreaOf(t)) > kFacingRoundings * std::numeric_limits<double>::epsilon() * reach * longest;
  }
  // The first corner of t's longest edge.
  int LongestEdge(int t) {
    int k = 0;
    double longest = -1.0;
    for (int j = 0; j < 3; ++j) {
      const double d = At(Corner(t, j)).Distance(At(Corner(t, j + 1)));
      if (d > longest) longest = d, k = j;
    }
    return k;
  }
  // t is a sliver, its corners taken from the first of edge k on.
  bool IsSliverAlong(int t, int k) { return IsSliverAt(Corner(t, k), Corner(t, k + 1), Corner(t, k + 2)); }
  int& Corner(int t, int k) { return m_corners[static_cast<size_t>(t)][static_cast<size_t>(k % 3)]; }
  bool Has(int t, int v) const {
    const auto& c = m_corners[static_cast<size_t>(t)];
    return c[0] == v || c[1] == v || c[2] == v;
  }
  std::vector<int>& Around(int v) { return m_around[static_cast<size_t>(v)]; }
  void Drop(int v, int t) {
    auto& list = Around(v);
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
  }
  // The vertices sharing a triangle with v, sorted.
  std::vector<int> Neighbours(int v) const {
    std::vector<int> out;
    for (int t : m_around[static_cast<size_t>(v)])
      for (int w : m_corners[static_cast<size_t>(t)])
        if (w != v) out.push_back(w);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // Moves b onto a when the surface stays a 2-manifold: the edge has two triangles, and the
  // corners' only common neighbours are those triangles' third corners. Where they have more in
  // common, the move folds pairs of triangles onto each other; the folded pairs go, and the move
  // stands only when every corner it touched is left with one closed fan. A move that turns a
  // triangle around b over is not made; with keepShape, neither is one that makes a sliver of one
  // or moves one of b's triangles off its plane by more than the weld tolerance.
  bool Collapse(int a, int b, bool keepShape = false) {
    std::vector<int> on, thirds;
    for (int t : Around(a))
      if (Has(t, b)) on.push_back(t);
    if (on.size() != 2) return false;
    for (int t : on)
      for (int w : m_corners[static_cast<size_t>(t)])
        if (w != a && w != b) thirds.push_back(w);
    std::sort(thirds.begin(), thirds.end());
    if (thirds.size() != 2 || thirds[0] == thirds[1]) return false;
    const std::vector<int> na = Neighbours(a), nb = Neighbours(b);
    std::vector<int> common;
    std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
    if (keepShape && Shift(a, b) > ShapeTolerance()) return false;
    std::vector<std::pair<int, CPoint3D>> moved;
    // Per moved triangle: degenerate already, with only its facing to keep, or with none to lose.
    std::vector<char> planeless, facingless;
    for (int t : Around(b)) {
      if (Has(t, a)) continue;
      moved.emplace_back(t, AreaOf(t));
      planeless.push_back(keepShape && Planeless(t));
      facingless.push_back(planeless.back() && !Faces(t));
    }
    const auto turned = [&] {
      for (size_t i = 0; i < moved.size(); ++i) {
        const auto& [t, n] = moved[i];
        if (keepShape && !facingless[i] && m_alive[static_cast<size_t>(t)] &&
            (Dot3D(n, AreaOf(t)) <= 0.0 || (!planeless[i] && IsSliverAlong(t, 0))))
          return true;
      }
      return false;
    };
    if (common == thirds) {
      Merge(a, b, on);
      if (!turned()) return true;
      // Back: the two triangles live again, and b takes its own triangles.
      for (const auto& [t, n] : moved) {
        for (int& w : m_corners[static_cast<size_t>(t)])
          if (w == a) w = b;
        Drop(a, t);
        Around(b).push_back(t);
      }
      for (int t : on) Revive(t);
      return false;
    }
    // The triangles and corners the move can change, kept to put them back.
    std::vector<int> triangles = Around(a);
    triangles.insert(triangles.end(), Around(b).begin(), Around(b).end());
    std::vector<int> corners;
    for (int t : triangles)
      for (int w : m_corners[static_cast<size_t>(t)]) corners.push_back(w);
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    std::vector<std::array<int, 3>> keptCorners;
    std::vector<std::vector<int>> keptAround;
    for (int t : triangles) keptCorners.push_back(m_corners[static_cast<size_t>(t)]);
    for (int w : corners) keptAround.push_back(Around(w));

    Merge(a, b, on);
    const std::vector<int> fan = Around(a);
    for (size_t i = 0; i < fan.size(); ++i)
      for (size_t j = i + 1; j < fan.size(); ++j)
        if (m_alive[static_cast<size_t>(fan[i])] && m_alive[static_cast<size_t>(fan[j])] &&
            AreFolded(fan[i], fan[j])) {
          Kill(fan[i]);
          Kill(fan[j]);
        }
    bool disks = !turned();
    for (int w : corners)
      if (disks && !Around(w).empty() && !IsDisk(w)) disks = false;
    if (disks) return true;
    for (size_t i = 0; i < triangles.size(); ++i) {
      const size_t t = static_cast<size_t>(triangles[i]);
      m_corners[t] = keptCorners[i];
      m_alive[t] = 1;
    }
    for (size_t i = 0; i < corners.size(); ++i) Around(corners[i]) = keptAround[i];
    return false;
  }

  // Where a and b are the far corners of two triangles across an edge x-y, the edge is flipped
  // to a-b and collapsed; when the collapse cannot be made, the flip is undone.
  bool JoinAcross(int a, int b) {
    if (Around(a).empty() || Around(b).empty()) return false;
    for (int t : Around(a))
      if (Has(t, b)) return false;
    for (int t : Around(a)) {
      int k = 0;
      while (Corner(t, k) != a) ++k;
      const int x = Corner(t, k + 1), y = Corner(t, k + 2);
      int across = -1, count = 0;
      for (int u : Around(x))
        if (u != t && Has(u, y)) across = u, ++count;
      if (count != 1 || !Has(across, b)) continue;
      int j = 0;
      while (Corner(across, j) != b) ++j;
      if (Corner(across, j + 1) != y || Corner(across, j + 2) != x) continue;
      const std::array<int, 3> keptT = m_corners[static_cast<size_t>(t)],
                               keptU = m_corners[static_cast<size_t>(across)];
      m_corners[static_cast<size_t>(t)] = {a, x, b};
      m_corners[static_cast<size_t>(across)] = {b, y, a};
      Drop(y, t);
      Drop(x, across);
      Around(b).push_back(t);
      Around(a).push_back(across);
      if (Collapse(a, b)) return true;
      m_corners[static_cast<size_t>(t)] = keptT;
      m_corners[static_cast<size_t>(across)] = keptU;
      Drop(b, t);
      Drop(a, across);
      Around(y).push_back(t);
      Around(x).push_back(across);
      return false;
    }
    return false;
  }

  // Drops the edge's two triangles and renames b as a.
  void Merge(int a, int b, const std::vector<int>& on) {
    for (int t : on) Kill(t);
    for (int t : Around(b)) {
      for (int& w : m_corners[static_cast<size_t>(t)])
        if (w == b) w = a;
      m_maybe[static_cast<size_t>(t)] = 1;
      Around(a).push_back(t);
    }
    Around(b).clear();
  }

  void Kill(int t) {
    m_alive[static_cast<size_t>(t)] = 0;
    for (int w : m_corners[static_cast<size_t>(t)]) Drop(w, t);
  }
  void Revive(int t) {
    m_alive[static_cast<size_t>(t)] = 1;
    for (int w : m_corners[static_cast<size_t>(t)]) Around(w).push_back(t);
  }

  // The two triangles have the same corners, run the opposite ways.
  bool AreFolded(int t, int u) {
    for (int k = 0; k < 3; ++k)
      if (Corner(u, k) == Corner(t, 0))
        return Corner(u, k + 1) == Corner(t, 2) && Corner(u, k + 2) == Corner(t, 1);
    return false;
  }

  // The triangles around v form one fan, closed around it: each neighbour follows one triangle's
  // corner v and precedes another's, and the neighbours make one cycle.
  bool IsDisk(int v) {
    std::vector<std::pair<int, int>> spokes;
    for (int t : Around(v))
      for (int k = 0; k < 3; ++k)
        if (Corner(t, k) == v) spokes.emplace_back(Corner(t, k + 1), Corner(t, k + 2));
    if (spokes.size() < 3) return false;
    std::sort(spokes.begin(), spokes.end());
    for (size_t i = 1; i < spokes.size(); ++i)
      if (spokes[i].first == spokes[i - 1].first) return false;
    size_t steps = 0;
    int at = spokes.front().first;
    do {
      const auto next = std::lower_bound(spokes.begin(), spokes.end(), std::pair(at, INT_MIN));
      if (next == spokes.end() || next->first != at) return false;
      at = next->second;
    } while (++steps <= spokes.size() && at != spokes.front().first);
    return steps == spokes.size() && at == spokes.front().first;
  }

  // Flips the longest edge a-b of the sliver t (a, b, v): with the triangle (b, a, w) across it,
  // the two become (v, a, w) and (w, b, v), when neither is a sliver nor faces away from the two
  // they replace, and edge v-w is new.
  bool Flip(int t) {
    const int k = LongestEdge(t);
    const int a = Corner(t, k), b = Corner(t, k + 1), v = Corner(t, k + 2);
    if (!IsSliverAlong(t, k)) {
      m_maybe[static_cast<size_t>(t)] = 0;
      return false;
    }
    int w = -1;
    const int across = Across(t, k, w);
    if (across < 0) return KeepsShape() && CollapseShortest(t);
    if (IsSliverAt(v, a, w) || IsSliverAt(w, b, v) ||
        (KeepsShape() && !FacesAsBefore(AreaOf(t) + AreaOf(across), v, a, b, w)))
      return KeepsShape() && CollapseShortest(t);
    return FlipEdge(t, k, across, w) || (KeepsShape() && CollapseShortest(t));
  }
  // The triangle across edge k of t, w its corner off the edge; -1 where no other triangle or
  // more than one runs the edge, or where the flipped edge would join corners already joined.
  int Across(int t, int k, int& w) {
    const int a = Corner(t, k), b = Corner(t, k + 1), v = Corner(t, k + 2);
    int across = -1, count = 0;
    for (int u : Around(a))
      if (u != t && Has(u, b)) across = u, ++count;
    if (count != 1) return -1;
    w = -1;
    for (int j = 0; j < 3; ++j)
      if (Corner(across, j) == b && Corner(across, j + 1) == a) w = Corner(across, j + 2);
    if (w < 0 || w == v) return -1;
    for (int u : Around(v))
      if (Has(u, w)) return -1;
    return across;
  }
  // Both triangles the flip of edge a-b (corners v and w off it) makes face the way the two before
  // did together (before: their summed area vectors).
  bool FacesAsBefore(const CPoint3D& before, int v, int a, int b, int w) const {
    return !(Dot3D(before, AreaVector(At(v), At(a), At(w))) <= 0.0 ||
             Dot3D(before, AreaVector(At(w), At(b), At(v))) <= 0.0);
  }
  // Edge k of t replaced by the edge between the corners off it, kept apart as Apart keeps changes.
  bool FlipEdge(int t, int k, int across, int w) {
    const int a = Corner(t, k), b = Corner(t, k + 1), v = Corner(t, k + 2);
    return Apart({t, across}, [&] {
      m_corners[static_cast<size_t>(t)] = {v, a, w};
      m_corners[static_cast<size_t>(across)] = {w, b, v};
      m_maybe[static_cast<size_t>(t)] = m_maybe[static_cast<size_t>(across)] = 1;
      Drop(b, t);
      Drop(a, across);
      Around(w).push_back(t);
      Around(v).push_back(across);
      return true;
    });
  }

  // The slivers go without changing the surface's shape beyond the weld tolerance: flips keep the
  // triangles' facing, and a sliver that cannot be flipped has its shortest edge collapsed.
  bool KeepsShape() const { return m_thin || m_zeroArea; }
  // How far a collapse may move a triangle off its plane. A degenerate triangle's corner slides
  // along the line where its triangles' planes meet: it leaves them only by rounding.
  double ShapeTolerance() const { return m_zeroArea ? m_degenerateShift : kWeldTolerance; }

  bool m_thin;
  bool m_zeroArea;
  bool m_keepApart;
  bool m_keepVolume;
  // Kept apart, a change stands only where its triangles then cross none.
  bool m_clean = false;
  // Kept apart, a change stands only where its triangles then cross fewer than before.
  bool m_fewer = false;
  double m_degenerateShift;
  // How far moving b onto a moves b's other triangles off their planes, at most.
  double Shift(int a, int b) {
    double shift = 0.0;
    for (int t : Around(b)) {
      if (Has(t, a) || Planeless(t)) continue;
      const CPoint3D n = AreaOf(t);
      const double length = Length3D(n);
      if (length > 0.0) shift = std::max(shift, std::fabs(Dot3D(At(a) - At(b), n)) / length);
    }
    return shift;
  }
  // The edge p-q collapsed keeping the shape, the corner that moves its triangles least moved first.
  // Kept apart, a degenerate triangle's edge goes first onto the place that moves the volume least,
  // and keeping the volume, only onto one that moves it by no more than a millionth of what the
  // shape tolerance could; otherwise onto either corner or a point along the edge.
  bool CollapseEither(int p, int q) {
    if (Shift(q, p) < Shift(p, q)) std::swap(p, q);
    if (!m_keepApart || !m_zeroArea) return CollapseApart(p, q, true) || CollapseApart(q, p, true);
    // Kept apart: a change after which its triangles cross none first, then one after which they
    // cross no more than before. The places are the same on both passes: a change that does not
    // stand is undone whole.
    const CCollapsePlace place = PlaceOf(p, q);
    const std::vector<std::pair<double, CPoint3D>> places = PlacesFor(q, place);
    const double allowed = kLevelShare * Length3D(place.slope) * ShapeTolerance();
    for (bool clean : {true, false}) {
      m_clean = clean;
      bool done = false;
      for (size_t k = 0; k < places.size() && !done; ++k) {
        const CPoint3D to = place.origin + places[k].second;
        done = (!m_keepVolume || places[k].first <= allowed) &&
               Apart(FansOf({p, q}), [&] { return SlideAndCollapse(p, q, to); });
      }
      if (!m_keepVolume) {
        done = done || CollapseApart(p, q, true) || CollapseApart(q, p, true);
        for (double share : {0.5, 0.25, 0.75})
          done = done || Apart(FansOf({p, q}),
                               [&] { return SlideAndCollapse(p, q, At(p) + Scale3D(At(q) - At(p), share)); });
      }
      m_clean = false;
      if (done) return true;
    }
    return false;
  }
  // Where the corner that p and q both go onto when the edge p-q collapses may lie, measured from
  // p: the planes of the triangles around them but the edge's own and the degenerate ones, each
  // through its corner (unit normal and offset); six times the fans' volume before, and the slope
  // of it after, which is linear in that place. The fans before and after differ alike from any
  // origin.
  struct CCollapsePlace {
    CPoint3D origin;
    std::vector<std::pair<CPoint3D, double>> planes;
    double before = 0.0;
    CPoint3D slope = CPoint3D(0.0, 0.0, 0.0);
    // Six times the volume the collapse onto x moves.
    double Moved(const CPoint3D& x) const { return Dot3D(slope, x) - before; }
  };
  CCollapsePlace PlaceOf(int p, int q) {
    CCollapsePlace place;
    place.origin = At(p);
    std::vector<int> fans = FansOf({p, q});
    std::sort(fans.begin(), fans.end());
    fans.erase(std::unique(fans.begin(), fans.end()), fans.end());
    for (int t : fans) {
      if (!m_alive[static_cast<size_t>(t)]) continue;
      std::array<CPoint3D, 3> c;
      int k = -1;
      for (int j = 0; j < 3; ++j) {
        c[static_cast<size_t>(j)] = At(Corner(t, j)) - place.origin;
        if (Corner(t, j) == p || Corner(t, j) == q) k = k < 0 ? j : 3;
      }
      CPoint3D n;
      Cross3D(n, c[1], c[2]);
      place.before += Dot3D(c[0], n);
      if (k == 3 || k < 0) continue;
      Cross3D(n, c[static_cast<size_t>((k + 1) % 3)], c[static_cast<size_t>((k + 2) % 3)]);
      place.slope = place.slope + n;
      if (Planeless(t)) continue;
      const CPoint3D area = AreaVector(c[0], c[1], c[2]);
      const double length = Length3D(area);
      if (!(length > 0.0)) continue;
      const CPoint3D unit = Scale3D(area, 1.0 / length);
      place.planes.emplace_back(unit, Dot3D(unit, c[static_cast<size_t>(k)]));
    }
    return place;
  }
  // The place that leaves the volume as it is and, of those, lies nearest the planes in the
  // least-squares sense, drawn slightly toward the edge's middle along directions the planes
  // leave free. False where there is none within an edge's length of the middle.
  static bool KeptVolume(const CCollapsePlace& place, const CPoint3D& middle, CPoint3D& x) {
    // The normal equations: rows of the sum of the planes' n n^T, and the sum of their n (n.p).
    std::array<CPoint3D, 3> rows = {CPoint3D(0.0, 0.0, 0.0), CPoint3D(0.0, 0.0, 0.0),
                                    CPoint3D(0.0, 0.0, 0.0)};
    CPoint3D pull(0.0, 0.0, 0.0);
    for (const auto& [unit, at] : place.planes) {
      rows[0] = rows[0] + Scale3D(unit, unit.x);
      rows[1] = rows[1] + Scale3D(unit, unit.y);
      rows[2] = rows[2] + Scale3D(unit, unit.z);
      pull = pull + Scale3D(unit, at);
    }
    const double weight = 1e-6 * std::max(1.0, rows[0].x + rows[1].y + rows[2].z);
    rows[0].x += weight, rows[1].y += weight, rows[2].z += weight;
    pull = pull + Scale3D(middle, weight);
    CPoint3D nearest, along;
    if (!SolveRows(rows, pull, nearest) || !SolveRows(rows, place.slope, along)) return false;
    const double rate = Dot3D(place.slope, along);
    x = rate != 0.0 ? nearest - Scale3D(along, place.Moved(nearest) / rate) : nearest;
    return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z) &&
           Length3D(x - middle) <= 2.0 * Length3D(middle);
  }
  // The x with rows[i].x equal to right's i-th coordinate, by Cramer's rule; false where the rows
  // leave none that floats hold.
  static bool SolveRows(const std::array<CPoint3D, 3>& rows, const CPoint3D& right, CPoint3D& x) {
    CPoint3D a, b, c;
    Cross3D(a, rows[1], rows[2]);
    Cross3D(b, rows[2], rows[0]);
    Cross3D(c, rows[0], rows[1]);
    const double det = Dot3D(rows[0], a);
    if (det == 0.0) return false;
    x = Scale3D(Scale3D(a, right.x) + Scale3D(b, right.y) + Scale3D(c, right.z), 1.0 / det);
    return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z);
  }
  // Of the places x + s d with s from lo to hi that leave no plane by more than the shape
  // tolerance, the one that moves the volume least; false where there is none.
  bool LeastMoving(const CCollapsePlace& place, const CPoint3D& x, const CPoint3D& d, double lo, double hi,
                   CPoint3D& out) const {
    // A little within the tolerance, which the collapse measures again after the move.
    const double tolerance = 0.999 * ShapeTolerance();
    for (const auto& [unit, at] : place.planes) {
      const double off = Dot3D(unit, x) - at, rate = Dot3D(unit, d);
      if (rate == 0.0) {
        if (std::fabs(off) > tolerance) return false;
        continue;
      }
      const double s1 = (-tolerance - off) / rate, s2 = (tolerance - off) / rate;
      lo = std::max(lo, std::min(s1, s2));
      hi = std::min(hi, std::max(s1, s2));
    }
    if (!(lo <= hi)) return false;
    const double rate = Dot3D(place.slope, d);
    const double s = rate != 0.0 ? -place.Moved(x) / rate : lo;
    out = x + Scale3D(d, std::isfinite(s) ? std::clamp(s, lo, hi) : lo);
    return true;
  }
  // The middle of the places that keep the volume and leave no plane by more than the shape
  // tolerance, within reach of the middle of the edge on each axis: the mean of the corners of
  // that polygon. False where there is none.
  bool LevelCentre(const CCollapsePlace& place, const CPoint3D& middle, double reach, CPoint3D& out) const {
    const double rise = Length3D(place.slope);
    if (!(rise > 0.0)) return false;
    const CPoint3D level = Scale3D(place.slope, 1.0 / rise);
    const double height = place.before / rise;
    // Half-spaces n.x <= c.
    const double tolerance = 0.999 * ShapeTolerance();
    std::vector<std::pair<CPoint3D, double>> within;
    for (const auto& [unit, at] : place.planes) {
      within.emplace_back(unit, at + tolerance);
      within.emplace_back(Scale3D(unit, -1.0), tolerance - at);
    }
    const CPoint3D axes[] = {CPoint3D(1.0, 0.0, 0.0), CPoint3D(0.0, 1.0, 0.0), CPoint3D(0.0, 0.0, 1.0)};
    for (const CPoint3D& axis : axes) {
      within.emplace_back(axis, Dot3D(axis, middle) + reach);
      within.emplace_back(Scale3D(axis, -1.0), reach - Dot3D(axis, middle));
    }
    CPoint3D sum(0.0, 0.0, 0.0);
    int corners = 0;
    for (size_t i = 0; i < within.size(); ++i)
      for (size_t j = i + 1; j < within.size(); ++j) {
        CPoint3D x;
        if (!SolveRows({level, within[i].first, within[j].first},
                       CPoint3D(height, within[i].second, within[j].second), x))
          continue;
        bool inside = true;
        for (size_t k = 0; k < within.size() && inside; ++k)
          inside = Dot3D(within[k].first, x) <= within[k].second + 1e-3 * tolerance;
        if (inside) sum = sum + x, ++corners;
      }
    if (corners == 0) return false;
    out = Scale3D(sum, 1.0 / corners);
    return true;
  }
  // The places the edge of a degenerate triangle may go onto, kept apart, with six times the
  // volume each moves, least first: the middle of those within the shape tolerance that keep the
  // volume, those on the way from the nearest of those to the planes toward either corner, and the
  // one along the edge that moves the volume least.
  std::vector<std::pair<double, CPoint3D>> PlacesFor(int q, const CCollapsePlace& place) const {
    const CPoint3D edge = At(q) - place.origin, middle = Scale3D(edge, 0.5), zero(0.0, 0.0, 0.0);
    std::vector<std::pair<double, CPoint3D>> tries;
    CPoint3D level, x;
    if (LeastMoving(place, zero, edge, 0.0, 1.0, x)) tries.emplace_back(std::fabs(place.Moved(x)), x);
    if (LevelCentre(place, middle, Length3D(edge), x)) tries.emplace_back(std::fabs(place.Moved(x)), x);
    if (KeptVolume(place, middle, level))
      for (const CPoint3D& corner : {zero, edge})
        if (LeastMoving(place, level, corner - level, 0.0, 1.0, x))
          tries.emplace_back(std::fabs(place.Moved(x)), x);
    std::stable_sort(tries.begin(), tries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return tries;
  }
  // p moved to the place to where its triangles (but those with corner q, and the degenerate
  // ones) leave their planes by no more than a collapse may move a triangle, and then neither turn
  // over nor become slivers (a degenerate one that faces one way only must not turn over, unless
  // it is the one the slide spreads); false with p where it was. (The numbering of the float
  // images, which the degenerate triangles' removal does not look at, stays as it was.)
  bool Slide(int p, const CPoint3D& to, int q, int spread = -1) {
    const CPoint3D from = At(p);
    std::vector<std::pair<int, CPoint3D>> own, facing;
    for (int t : Around(p)) {
      if (Has(t, q) || t == spread) continue;
      if (Planeless(t)) {
        if (Faces(t)) facing.emplace_back(t, AreaOf(t));
        continue;
      }
      const CPoint3D n = AreaOf(t);
      const double length = Length3D(n);
      if (!(length > 0.0) || std::fabs(Dot3D(to - from, n)) / length > ShapeTolerance()) return false;
      own.emplace_back(t, n);
    }
    m_points[static_cast<size_t>(p)] = to;
    bool kept = true;
    for (const auto& [t, n] : own) kept = kept && Dot3D(n, AreaOf(t)) > 0.0 && !IsSliverAlong(t, 0);
    for (const auto& [t, n] : facing) kept = kept && Dot3D(n, AreaOf(t)) > 0.0;
    if (!kept) m_points[static_cast<size_t>(p)] = from;
    return kept;
  }
  void MarkSlid(int p) {
    m_floats[static_cast<size_t>(p)] = AsFloat(At(p));
    m_slid[static_cast<size_t>(p)] = 1;
  }
  // p slid to the place to, then q collapsed onto it keeping the shape. False with p back where it
  // was.
  bool SlideAndCollapse(int p, int q, const CPoint3D& to) {
    const CPoint3D from = At(p);
    if (!Slide(p, to, q)) return false;
    if (Collapse(p, q, true)) {
      MarkSlid(p);
      return true;
    }
    m_points[static_cast<size_t>(p)] = from;
    return false;
  }
  // Kept apart, where no edge of the degenerate triangle t can go: a corner slides away from the
  // line through the other two until t has an area beyond what a degenerate triangle may have, by
  // Slide's rules and by no more than a few shape tolerances; the corner across the longest edge
  // first, first where nothing then crosses.
  bool Spread(int t) {
    if (!m_keepApart || !m_zeroArea || m_keepVolume || !IsDegenerate(t)) return false;
    // Per corner: the length of the edge across it, and the corner.
    std::array<std::pair<double, int>, 3> corners;
    for (int k = 0; k < 3; ++k)
      corners[static_cast<size_t>(k)] = {At(Corner(t, k + 1)).Distance(At(Corner(t, k + 2))), k};
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (bool clean : {true, false}) {
      m_clean = clean;
      for (const auto& corner : corners)
        for (double area : kSpreadAreas)
          if (SpreadCorner(t, corner.second, area)) {
            m_clean = false;
            return true;
          }
    }
    m_clean = false;
    return false;
  }
  // Corner k of the degenerate triangle t slid until twice t's area, facing as the corner's
  // triangles do on average, is area: straight away from the edge across it in the plane of
  // those triangles, or along or against one of the corner's edges (where the sheets of a thin
  // result meet), the shortest slide first.
  bool SpreadCorner(int t, int k, double area) {
    const int v = Corner(t, k);
    const CPoint3D was = At(v), base = At(Corner(t, k + 2)) - At(Corner(t, k + 1));
    CPoint3D normal(0.0, 0.0, 0.0), away;
    for (int u : Around(v))
      if (!Planeless(u)) normal = normal + AreaOf(u);
    const double size = Length3D(normal);
    if (!(size > 0.0)) return false;
    normal = Scale3D(normal, 1.0 / size);
    Cross3D(away, normal, base);
    std::vector<CPoint3D> ways = {away};
    for (int w : Neighbours(v)) ways.push_back(At(w) - was), ways.push_back(was - At(w));
    // Twice t's area vector grows by base x d per unit of slide along d.
    const double now = Dot3D(AreaOf(t), normal);
    std::vector<std::pair<double, CPoint3D>> slides;
    for (const CPoint3D& way : ways) {
      const double length = Length3D(way);
      if (!(length > 0.0)) continue;
      const CPoint3D d = Scale3D(way, 1.0 / length);
      CPoint3D grow;
      Cross3D(grow, base, d);
      const double rate = Dot3D(grow, normal), slide = (area - now) / rate;
      if (rate > 0.0 && slide > 0.0 && slide <= kSpreadReach * ShapeTolerance())
        slides.emplace_back(slide, Scale3D(d, slide));
    }
    std::stable_sort(slides.begin(), slides.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [slide, move] : slides) {
      const CPoint3D to = was + move;
      if (Apart(FansOf({v}), [&] {
            if (!Slide(v, to, -1, t)) return false;
            if (!IsDegenerate(t)) return true;
            m_points[static_cast<size_t>(v)] = was;
            return false;
          })) {
        MarkSlid(v);
        for (int u : Around(v)) m_maybe[static_cast<size_t>(u)] = 1;
        return true;
      }
    }
    return false;
  }

  // The triangles around the corners.
  std::vector<int> FansOf(std::initializer_list<int> corners) {
    std::vector<int> out;
    for (int v : corners) out.insert(out.end(), Around(v).begin(), Around(v).end());
    return out;
  }
  CBox3D BoxOf(int t) const {
    const auto& c = m_corners[static_cast<size_t>(t)];
    const CPoint3D &p = At(c[0]), &q = At(c[1]), &r = At(c[2]);
    return CBox3D(std::min({p.x, q.x, r.x}), std::max({p.x, q.x, r.x}), std::min({p.y, q.y, r.y}),
                  std::max({p.y, q.y, r.y}), std::min({p.z, q.z, r.z}), std::max({p.z, q.z, r.z}));
  }
  CTriangle3D TriangleOf(int t) const {
    const auto& c = m_corners[static_cast<size_t>(t)];
    return CTriangle3D(At(c[0]), At(c[1]), At(c[2]));
  }
  // The grid over the triangles' boxes as they are now; none changed since.
  void Regrid() {
    CBox3D all = m_corners.empty() ? CBox3D() : BoxOf(0);
    for (size_t t = 1; t < m_corners.size(); ++t) all.Include(BoxOf(static_cast<int>(t)));
    m_grid = std::make_unique<CBoxGrid>(
        static_cast<int>(m_corners.size()), [&](int t) { return BoxOf(t); }, all);
    m_changed.assign(m_corners.size(), 0);
    m_changedList.clear();
  }
  bool Slid(const std::array<int, 3>& corners) const {
    if (m_slid.empty()) return false;
    for (int v : corners)
      if (m_slid[static_cast<size_t>(v)]) return true;
    return false;
  }
  // Whether triangle crosses triangle u, one crossing test taken from the bound.
  bool Crosses(const CTriangle3D& triangle, int u) {
    if (m_crossTests) --m_crossTests->left;
    return TrianglesCross(triangle, TriangleOf(u));
  }
  // How many crossings with live triangles the live ones of touched take part in.
  int CrossingsOf(const std::vector<int>& touched) {
    // The grid holds the boxes of the triangles as they were: changed ones are looked at apart,
    // those near any of touched found once for all of them.
    std::optional<CBox3D> near;
    for (int s : touched)
      if (!m_alive[static_cast<size_t>(s)])
        continue;
      else if (near)
        near->Include(BoxOf(s));
      else
        near.emplace(BoxOf(s));
    if (!near) return 0;
    m_nearChanged.clear();
    for (int u : m_changedList)
      if (m_alive[static_cast<size_t>(u)])
        if (const CBox3D box = BoxOf(u); near->Overlaps(box)) m_nearChanged.emplace_back(u, box);
    int count = 0;
    for (int s : touched) {
      if (!m_alive[static_cast<size_t>(s)]) continue;
      const CBox3D box = BoxOf(s);
      const CTriangle3D triangle = TriangleOf(s);
      m_grid->VisitCandidates(box, [&](int u) {
        if (u != s && !m_changed[static_cast<size_t>(u)] && m_alive[static_cast<size_t>(u)] &&
            box.Overlaps(BoxOf(u)))
          count += Crosses(triangle, u);
      });
      for (const auto& [u, changedBox] : m_nearChanged)
        if (u != s && box.Overlaps(changedBox)) count += Crosses(triangle, u);
    }
    return count;
  }
  // Makes the change, which touches no triangle but those of touched and no fans but those of
  // their corners; kept apart, it stands only where the touched triangles then take part in no
  // more crossings than before, and is undone otherwise. The crossings before are counted only
  // where there are some after: then the change is undone and, where it stands, made again.
  template <class Change>
  bool Apart(std::vector<int> touched, Change change) {
    if (!m_keepApart) return change();
    if (Exhausted()) return false;
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // The changed triangles are looked at on every test: past a few thousand, a new grid. The
    // touched ones are looked at so from here, whatever their boxes become.
    if (m_changedList.size() > kChangedBeyondGrid) Regrid();
    for (int t : touched)
      if (!m_changed[static_cast<size_t>(t)])
        m_changed[static_cast<size_t>(t)] = 1, m_changedList.push_back(t);
    if (m_scanned) m_touchedSinceScan.insert(m_touchedSinceScan.end(), touched.begin(), touched.end());
    CChangeUndo undo;
    for (int t : touched) {
      const size_t i = static_cast<size_t>(t);
      undo.corners.push_back(m_corners[i]), undo.alive.push_back(m_alive[i]),
          undo.maybe.push_back(m_maybe[i]);
      undo.fans.insert(undo.fans.end(), m_corners[i].begin(), m_corners[i].end());
    }
    std::sort(undo.fans.begin(), undo.fans.end());
    undo.fans.erase(std::unique(undo.fans.begin(), undo.fans.end()), undo.fans.end());
    for (int v : undo.fans)
      undo.around.push_back(Around(v)), undo.points.push_back(At(v)),
          undo.slid.push_back(m_slid[static_cast<size_t>(v)]);
    if (!change()) return false;
    const int after = CrossingsOf(touched);
    if (after == 0 && !Exhausted()) return true;
    Undo(touched, undo);
    if (m_clean || Exhausted()) return false;
    const int before = CrossingsOf(touched);
    return !Exhausted() && (m_fewer ? after < before : after <= before) && change();
  }
  // What a change can alter: the touched triangles' corners and states, their corners' fans,
  // places and whether they slid.
  struct CChangeUndo {
    std::vector<std::array<int, 3>> corners;
    std::vector<char> alive, maybe;
    std::vector<int> fans;
    std::vector<std::vector<int>> around;
    std::vector<CPoint3D> points;
    std::vector<char> slid;
  };
  void Undo(const std::vector<int>& touched, const CChangeUndo& undo) {
    for (size_t k = 0; k < touched.size(); ++k) {
      const size_t i = static_cast<size_t>(touched[k]);
      m_corners[i] = undo.corners[k], m_alive[i] = undo.alive[k], m_maybe[i] = undo.maybe[k];
    }
    for (size_t k = 0; k < undo.fans.size(); ++k) {
      Around(undo.fans[k]) = undo.around[k];
      m_points[static_cast<size_t>(undo.fans[k])] = undo.points[k];
      m_floats[static_cast<size_t>(undo.fans[k])] = AsFloat(undo.points[k]);
      m_slid[static_cast<size_t>(undo.fans[k])] = undo.slid[k];
    }
  }
  bool CollapseApart(int a, int b, bool keepShape) {
    return Apart(FansOf({a, b}), [&] { return Collapse(a, b, keepShape); });
  }
  // Where the sliver t cannot be flipped: its shortest edge collapsed. A degenerate triangle whose
  // corners are all apart (a tiny one in a corner of a thin feature) may have to give up another
  // edge, one along which its corner slides without leaving its triangles' planes: its edges are
  // tried from the shortest up.
  bool CollapseShortest(int t) {
    std::array<std::pair<double, int>, 3> edges;
    for (int j = 0; j < 3; ++j)
      edges[static_cast<size_t>(j)] = {At(Corner(t, j)).Distance(At(Corner(t, j + 1))), j};
    std::sort(edges.begin(), edges.end());
    for (size_t e = 0; e < (m_zeroArea ? edges.size() : 1); ++e) {
      const int k = edges[e].second;
      if (CollapseEither(Corner(t, k), Corner(t, k + 1))) return true;
    }
    return Spread(t);
  }

  CSurfaceList<CPoint3D> m_points;
  std::vector<std::array<int, 3>> m_corners;
  std::vector<std::vector<int>> m_around;
  std::vector<CPoint3D> m_floats;
  // The number of each corner's float image, and how many images there are.
  std::vector<int> m_image;
  size_t m_images = 0;
  std::vector<char> m_alive;
  // The corners of every triangle as the remover was made, for all but the thin slivers.
  std::vector<std::array<int, 3>> m_original;
  // Per triangle: a sliver when last looked at, or changed since.
  std::vector<char> m_maybe;
  static constexpr size_t kChangedBeyondGrid = 4096;
  // The height over its longest edge from which a degenerate triangle faces one way, in roundings
  // of its farthest coordinate.
  static constexpr double kFacingRoundings = 1e3;
  // The share of the volume moving a collapse's triangles by the shape tolerance would move, within
  // which a collapse keeps the volume.
  static constexpr double kLevelShare = 1e-6;
  // Twice the area a degenerate triangle's corner slides to give it, tried in turn: well beyond
  // what one may have, then just beyond it.
  static constexpr double kSpreadAreas[] = {2e-10, 1.2e-10};
  // How far a degenerate triangle's corner may slide so, in shape tolerances.
  static constexpr double kSpreadReach = 4.0;
  // How many rings of edges around the changed triangles may give back the volume they moved; the
  // share of it moved from which they do, and left when they stop.
  static constexpr int kGiveBackRings = 3;
  static constexpr double kGiveBackFrom = 1e-9;
  static constexpr double kGiveBackLeft = 1e-13;
  // The crossing tests the changes may still take, when bounded; past them none is made.
  bool Exhausted() const { return m_crossTests && m_crossTests->left < 0; }
  CCrossTests* m_crossTests;
  // Kept apart: the triangles' boxes as the grid was made, the triangles changed since (in order
  // of their first change), and the corners slid off their places.
  std::unique_ptr<CBoxGrid> m_grid;
  std::vector<char> m_changed;
  std::vector<int> m_changedList;
  // The triangles the last scan for crossings found, and those touched since (kept apart).
  bool m_scanned = false;
  std::vector<int> m_lastCrossing, m_touchedSinceScan;
  // CrossingsOf's changed triangles near those it looks at, with their boxes.
  std::vector<std::pair<int, CBox3D>> m_nearChanged;
  std::vector<char> m_slid;
};
}  // namespace

namespace {
// IsClosedSurface; with corners unset, triangles whose corners lie within the point tolerance pass;
// with only, just the edges with an end in that set are looked at.
bool EdgesRunBothWays(const CTriangleArray& triangles, bool touching, bool asFloat, bool corners,
                      const CCornerSet* only) {
  // A closed surface has about half as many vertices as triangles.
  const size_t count = static_cast<size_t>(triangles.GetSize());
  CSurfaceList<int> corner(3 * count);
  // Whether each corner lies in only.
  CSurfaceList<char> in(only ? 3 * count : 0);
  size_t numbered = 0;
  {
    CCornerNumbers ids(count / 2 + 1);
    for (size_t i = 0; i < count; ++i) {
      const CTriangle3D& t = triangles[static_cast<int>(i)];
      if (corners && t.HasCoincidentVertices()) return false;
      if (corners && asFloat &&
          CTriangle3D(AsFloat(t.vertex[0]), AsFloat(t.vertex[1]), AsFloat(t.vertex[2]))
              .HasCoincidentVertices())
        return false;
      for (size_t k = 0; k < 3; ++k) {
        bool added = false;
        corner[3 * i + k] = ids.Number(asFloat ? AsFloat(t.vertex[k]) : CPoint3D(t.vertex[k]), added);
        if (only) in[3 * i + k] = only->Find(CExactKey::Of(t.vertex[k])) != nullptr;
      }
    }
    numbered = ids.points.size();
  }
  auto keep = [&](size_t h) { return !only || in[h] || in[NextHalfEdge(h)]; };
  // Each edge runs from its lower corner as often as back.
  return VisitEdges(corner, numbered, keep, [&](std::span<const int> runs) {
    size_t up = 0;
    for (int h : runs) up += corner[static_cast<size_t>(h)] < corner[NextHalfEdge(static_cast<size_t>(h))];
    return 2 * up == runs.size() && (touching || runs.size() == 2);
  });
}
}  // namespace

bool IsClosedSurface(const CTriangleArray& triangles, bool touching, bool asFloat) {
  return EdgesRunBothWays(triangles, touching, asFloat, true);
}

namespace {
// The remover's surface written over triangles, where its changes moved the volume (six times it
// was before) by no more than volumeShare of it; for degenerate triangles, by no more than their
// shift over the area they changed; withinFloats, by no more than rounding the changed triangles
// to floats could, as a binary STL stores them anyway.
bool WriteWithinAllowance(const CSliverRemover& remover, double before, double volumeShare,
                          double degenerateShift, ESlivers kind, bool withinFloats,
                          CTriangleArray& triangles) {
  // Volume() is six times the volume.
  const double change = std::fabs(remover.Volume() - before);
  const bool within = change <= volumeShare * std::fabs(before) ||
                      (kind == ESlivers::zeroArea && change <= 6 * degenerateShift * remover.ChangedArea()) ||
                      (withinFloats && change <= 6 * remover.ChangedArea(true));
  if (!within) return false;
  remover.Write(triangles);
  return true;
}

// Sweeps of one kind of sliver, written where they stay within the allowance.
bool RemoveKind(CTriangleArray& triangles, ESlivers kind, double volumeShare, double degenerateShift,
                ESliverKeep keep, bool withinFloats, CCrossTests* crossTests) {
  CSliverRemover remover(triangles, kind, degenerateShift, keep, crossTests);
  const double before = remover.Volume();
  for (int sweep = 0; sweep < 8 && remover.Sweep() > 0; ++sweep) {
  }
  remover.GiveBack(before);
  return WriteWithinAllowance(remover, before, volumeShare, degenerateShift, kind, withinFloats, triangles);
}

bool HasZeroArea(const CTriangleArray& triangles) {
  for (int i = 0; i < triangles.GetSize(); ++i) {
    const CTriangle3D& t = triangles[i];
    if (IsDegenerateTriangle(t.vertex[0], t.vertex[1], t.vertex[2],
                             AreaVector(t.vertex[0], t.vertex[1], t.vertex[2])))
      return true;
  }
  return false;
}
}  // namespace

bool UntangleCrossings(CTriangleArray& triangles, double volumeShare, double degenerateShift,
                       ESliverKeep keep, CCrossTests* crossTests) {
  CSliverRemover remover(triangles, ESlivers::zeroArea, degenerateShift, keep, crossTests);
  const double before = remover.Volume();
  int changes = 0;
  for (int sweep = 0; sweep < 8; ++sweep) {
    const int made = remover.Untangle();
    changes += made;
    if (made == 0) break;
  }
  remover.GiveBack(before);
  return changes > 0 && WriteWithinAllowance(remover, before, volumeShare, degenerateShift,
                                             ESlivers::zeroArea, false, triangles);
}

bool RemoveSlivers(CTriangleArray& triangles, double volumeShare, double degenerateShift, ESliverKeep keep,
                   bool withinFloats, CCrossTests* crossTests) {
  bool any = false;
  for (int i = 0; i < triangles.GetSize() && !any; ++i) {
    const CTriangle3D& t = triangles[i];
    any = IsSliver(t.vertex[0], t.vertex[1], t.vertex[2], true);
  }
  // Corners without an edge between them that meet as floats show as edges run more than twice.
  if (!any && IsClosedSurface(triangles, false, true)) return true;
  // The thin slivers go from a closed 2-manifold only, and only where that keeps the volume;
  // otherwise just those floats would fold.
  const bool closed = IsClosedSurface(triangles, false);
  auto remove = [&](ESlivers kind) {
    return RemoveKind(triangles, kind, volumeShare, degenerateShift, keep,
                      withinFloats && kind == ESlivers::floats, crossTests);
  };
  const bool removed = (closed && remove(ESlivers::thin)) || remove(ESlivers::floats);
  // Degenerate triangles those sweeps leave (tiny ones in the corners of thin features, which
  // neither a flip nor their shortest edge can take away), or all of them where the sweeps moved
  // the volume too far: they bound nothing, and flipping or collapsing them keeps the shape, so
  // their removal may move the volume as far as their shift over the triangles it changes (a
  // thin result's own volume would allow less than the rounding of its corners).
  if (HasZeroArea(triangles)) remove(ESlivers::zeroArea);
  return removed;
}

}  // namespace mesh
