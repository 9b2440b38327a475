// Ray-binned containment test: per ray, the triangles' shadows on the plane across the ray are
// sorted into a uniform grid, and a ray only tests the triangles of the cell its origin falls in.
#include "mesh/SolidLocator.h"

#include <algorithm>
#include <cmath>

#include "mesh/Predicates.h"
#include "mesh/TriangleArray.h"

namespace {
CPoint3D Unit(double x, double y, double z) {
  CPoint3D v(x, y, z);
  Normalize3D(v);
  return v;
}
}  // namespace

// Each ray leans off one axis by unequal amounts, so that neither the edges and faces of
// axis-aligned meshes nor the diagonals of their faces (points with equal coordinates) line up
// with it.
const CPoint3D CSolidLocator::kRays[3] = {
    Unit(1.0, 0.0557, 0.0413),
    Unit(0.0479, 1.0, 0.0571),
    Unit(0.0527, 0.0431, 1.0),
};

CSolidLocator::CSolidLocator(const CTriangleArray& solid) : m_solid(solid) {
  m_bounds = solid.GetBox();
  for (int r = 0; r < 3; ++r) BuildGrid(m_grids[r], kRays[r]);
}

void CSolidLocator::BuildGrid(CRayGrid& grid, const CPoint3D& ray) {
  // Any two unit vectors across the ray span the plane the triangles are projected on.
  CPoint3D helper(0.0, 0.0, 1.0);
  if (std::fabs(ray.z) > 0.9) helper = CPoint3D(1.0, 0.0, 0.0);
  Cross3D(grid.u, ray, helper);
  Normalize3D(grid.u);
  Cross3D(grid.v, ray, grid.u);
  Normalize3D(grid.v);

  const int n = m_solid.GetSize();
  std::vector<double> box(4 * static_cast<size_t>(n));
  double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
  for (int i = 0; i < n; ++i) {
    const CTriangle3D& t = m_solid[i];
    double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
    for (const CPointXYZ& p : t.vertex) {
      const double a = Dot3D(p, grid.u), b = Dot3D(p, grid.v);
      a0 = std::min(a0, a), a1 = std::max(a1, a), b0 = std::min(b0, b), b1 = std::max(b1, b);
    }
    // The hit test accepts points a hair outside the triangle: widen its shadow to match.
    const double pad = 1e-6 * std::max(a1 - a0, b1 - b0) + 1e-9;
    double* out = &box[4 * static_cast<size_t>(i)];
    out[0] = a0 - pad, out[1] = a1 + pad, out[2] = b0 - pad, out[3] = b1 + pad;
    uMin = std::min(uMin, out[0]), uMax = std::max(uMax, out[1]);
    vMin = std::min(vMin, out[2]), vMax = std::max(vMax, out[3]);
  }
  if (n == 0) {
    grid.start.assign(2, 0);
    return;
  }
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n)) * 0.7), 1, 1024);
  grid.nu = grid.nv = side;
  grid.u0 = uMin;
  grid.v0 = vMin;
  grid.cellU = std::max((uMax - uMin) / side, 1e-12);
  grid.cellV = std::max((vMax - vMin) / side, 1e-12);
  auto cellRange = [&](double lo, double hi, double origin, double cell, int count, int& c0, int& c1) {
    c0 = static_cast<int>(std::clamp(std::floor((lo - origin) / cell), 0.0, count - 1.0));
    c1 = static_cast<int>(std::clamp(std::floor((hi - origin) / cell), 0.0, count - 1.0));
  };
  const size_t cells = static_cast<size_t>(grid.nu) * static_cast<size_t>(grid.nv);
  grid.start.assign(cells + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int32_t> fill;
    if (pass == 1) {
      for (size_t c = 0; c < cells; ++c) grid.start[c + 1] += grid.start[c];
      grid.items.resize(static_cast<size_t>(grid.start[cells]));
      fill.assign(grid.start.begin(), grid.start.end() - 1);
    }
    for (int i = 0; i < n; ++i) {
      const double* b = &box[4 * static_cast<size_t>(i)];
      int iu0, iu1, iv0, iv1;
      cellRange(b[0], b[1], grid.u0, grid.cellU, grid.nu, iu0, iu1);
      cellRange(b[2], b[3], grid.v0, grid.cellV, grid.nv, iv0, iv1);
      for (int iv = iv0; iv <= iv1; ++iv)
        for (int iu = iu0; iu <= iu1; ++iu) {
          const size_t c = static_cast<size_t>(iv) * static_cast<size_t>(grid.nu) + static_cast<size_t>(iu);
          if (pass == 0)
            ++grid.start[c + 1];
          else
            grid.items[static_cast<size_t>(fill[c]++)] = i;
        }
    }
  }
}

bool CSolidLocator::ContainsPoint(const CPoint3D& p) const {
  if (!m_bounds.ContainsPoint(p.x, p.y, p.z)) return false;
  int inside = 0, votes = 0;
  std::vector<double> hits;
  for (int r = 0; r < 3; ++r) {
    const CRayGrid& grid = m_grids[r];
    if (grid.items.empty()) {
      ++votes;
      continue;
    }
    const double a = Dot3D(p, grid.u), b = Dot3D(p, grid.v);
    // Compared in floating point before the conversion: a flat solid has a tiny cell.
    const double fu = std::floor((a - grid.u0) / grid.cellU);
    const double fv = std::floor((b - grid.v0) / grid.cellV);
    if (!(fu >= 0.0 && fv >= 0.0 && fu < grid.nu && fv < grid.nv)) {
      ++votes;  // the ray misses every triangle: outside
      continue;
    }
    const size_t c = static_cast<size_t>(fv) * static_cast<size_t>(grid.nu) + static_cast<size_t>(fu);
    hits.clear();
    CPoint3D hit;
    for (int32_t k = grid.start[c]; k < grid.start[c + 1]; ++k)
      if (m_solid[grid.items[static_cast<size_t>(k)]].RayHit(p, kRays[r], hit))
        hits.push_back(p.Distance(hit));
    // A ray through an edge or a corner meets two triangles at one place: its parity says nothing.
    std::sort(hits.begin(), hits.end());
    bool ambiguous = false;
    for (size_t k = 1; k < hits.size() && !ambiguous; ++k) ambiguous = hits[k] - hits[k - 1] < 1e-9;
    if (ambiguous) continue;
    ++votes;
    if (hits.size() % 2 == 1) ++inside;
  }
  return votes > 0 && 2 * inside > votes;
}

namespace {
// The two coordinates across axis, in cyclic order.
void Across(const CPoint3D& p, int axis, double& u, double& v) {
  const double c[3] = {p.x, p.y, p.z};
  u = c[(axis + 1) % 3];
  v = c[(axis + 2) % 3];
}
}  // namespace

CExactSolidLocator::CExactSolidLocator(const CTriangleArray& solid) : m_solid(solid) {
  m_bounds = solid.GetBox();
}

// Most points are decided along the first axis: the others are indexed only when asked for.
const CExactSolidLocator::CAxisGrid& CExactSolidLocator::Grid(int axis) const {
  CAxisGrid& g = m_grids[axis];
  if (g.built) return g;
  g.built = true;
  const CTriangleArray& solid = m_solid;
  const int n = solid.GetSize();
  {
    const double lo[3] = {m_bounds.xMin, m_bounds.yMin, m_bounds.zMin};
    const double hi[3] = {m_bounds.xMax, m_bounds.yMax, m_bounds.zMax};
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const double su = std::max(hi[a] - lo[a], 1e-9), sv = std::max(hi[b] - lo[b], 1e-9);
    // A cell for every eight triangles: a triangle then spans about two cells rather than five,
    // which halves the index that is held while the pieces are located, for a few more triangles
    // tested by each ray.
    const double cell = std::sqrt(su * sv / std::max(1.0, n / 8.0));
    g.nu = std::clamp(static_cast<int>(su / cell) + 1, 1, 1024);
    g.nv = std::clamp(static_cast<int>(sv / cell) + 1, 1, 1024);
    g.u0 = lo[a], g.v0 = lo[b];
    g.cellU = su / g.nu, g.cellV = sv / g.nv;
    // Each triangle's cell range (at most 1024 cells a side), counted, then filled; the range is
    // found again for the filling rather than held. The cells are those of Parity's division; the
    // coordinates lie at or above the bounds' lower corner, where truncation is the floor.
    const double maxU = g.nu - 1.0, maxV = g.nv - 1.0;
    auto cells = [&](int i, auto each) {
      double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
      for (const CPointXYZ& p : solid[i].vertex) {
        double u, v;
        Across(p, axis, u, v);
        umin = std::min(umin, u), umax = std::max(umax, u), vmin = std::min(vmin, v),
        vmax = std::max(vmax, v);
      }
      auto cellOf = [](double x, double cellSize, double last) {
        return static_cast<int>(std::clamp(x / cellSize, 0.0, last));
      };
      const int u0 = cellOf(umin - g.u0, g.cellU, maxU), u1 = cellOf(umax - g.u0, g.cellU, maxU);
      const int v0 = cellOf(vmin - g.v0, g.cellV, maxV), v1 = cellOf(vmax - g.v0, g.cellV, maxV);
      for (int iv = v0; iv <= v1; ++iv)
        for (int iu = u0; iu <= u1; ++iu) each(static_cast<size_t>(iv) * g.nu + iu);
    };
    g.start.assign(static_cast<size_t>(g.nu) * g.nv + 1, 0);
    for (int i = 0; i < n; ++i) cells(i, [&](size_t c) { ++g.start[c + 1]; });
    for (size_t k = 1; k < g.start.size(); ++k) g.start[k] += g.start[k - 1];
    g.items.assign(static_cast<size_t>(g.start.back()), 0);
    // Each cell filled from its start, which then stands at the next cell's start.
    for (int i = 0; i < n; ++i) cells(i, [&](size_t c) { g.items[static_cast<size_t>(g.start[c]++)] = i; });
    for (size_t k = g.start.size() - 1; k > 0; --k) g.start[k] = g.start[k - 1];
    g.start[0] = 0;
  }
  return g;
}

int CExactSolidLocator::Cross(int triangle, const CPoint3D& p, const CPoint3D& q) const {
  const CTriangle3D& t = m_solid[triangle];
  const CPoint3D &a = t.vertex[0], &b = t.vertex[1], &c = t.vertex[2];
  const int sp = mesh::Orient3D(a, b, c, p);
  const int sq = mesh::Orient3D(a, b, c, q);
  if (sp == 0) {
    // p in the triangle's plane: on the surface when it lies within the triangle, otherwise the
    // ray only grazes the plane there unless it runs along it.
    CPoint3D n;
    Cross3D(n, b - a, c - a);
    const double m[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    const int axis = m[0] >= m[1] && m[0] >= m[2] ? 0 : (m[1] >= m[2] ? 1 : 2);
    const int o1 = mesh::Orient2DAlong(a, b, p, axis), o2 = mesh::Orient2DAlong(b, c, p, axis);
    const int o3 = mesh::Orient2DAlong(c, a, p, axis);
    const bool within = (o1 >= 0 && o2 >= 0 && o3 >= 0) || (o1 <= 0 && o2 <= 0 && o3 <= 0);
    if (within && !(m[0] == 0 && m[1] == 0 && m[2] == 0)) return 2;
    return sq == 0 ? -1 : 0;
  }
  if (sq == 0 || sp == sq) return 0;
  const int o1 = mesh::Orient3D(p, q, a, b), o2 = mesh::Orient3D(p, q, b, c), o3 = mesh::Orient3D(p, q, c, a);
  if ((o1 > 0 && o2 > 0 && o3 > 0) || (o1 < 0 && o2 < 0 && o3 < 0)) return 1;
  if ((o1 >= 0 && o2 >= 0 && o3 >= 0) || (o1 <= 0 && o2 <= 0 && o3 <= 0)) return -1;
  return 0;
}

int CExactSolidLocator::Parity(const CPoint3D& p, int axis, int sign) const {
  const CAxisGrid& g = Grid(axis);
  double u, v;
  Across(p, axis, u, v);
  // Clamped: a point on the far border lies in the last cell, and the exact tests decide anyway.
  const int iu = static_cast<int>(std::clamp(std::floor((u - g.u0) / g.cellU), 0.0, g.nu - 1.0));
  const int iv = static_cast<int>(std::clamp(std::floor((v - g.v0) / g.cellV), 0.0, g.nv - 1.0));
  CPoint3D q = p;
  double& qa = axis == 0 ? q.x : (axis == 1 ? q.y : q.z);
  const double lo[3] = {m_bounds.xMin, m_bounds.yMin, m_bounds.zMin};
  const double hi[3] = {m_bounds.xMax, m_bounds.yMax, m_bounds.zMax};
  // Beyond the bounds by their own size too: far from the origin a unit step is lost in rounding,
  // and an end on the bounds' face would not count the crossing there.
  qa = sign > 0 ? std::max(qa, hi[axis]) + std::max(1.0, std::fabs(hi[axis]))
                : std::min(qa, lo[axis]) - std::max(1.0, std::fabs(lo[axis]));
  const size_t cell = static_cast<size_t>(iv) * g.nu + iu;
  int parity = 0;
  for (int32_t k = g.start[cell]; k < g.start[cell + 1]; ++k) {
    const int r = Cross(g.items[static_cast<size_t>(k)], p, q);
    if (r == 2) return 2;
    if (r < 0) return -1;
    parity ^= r;
  }
  return parity;
}

CExactSolidLocator::EPlace CExactSolidLocator::Locate(const CPoint3D& p) const {
  if (m_solid.IsEmpty() || !m_bounds.ContainsPoint(p.x, p.y, p.z)) return outside;
  // The solid's thinnest direction first: a ray along it passes the fewest triangles (along a
  // long body, one along its length would meet every section in its column).
  const double extent[3] = {m_bounds.SizeX(), m_bounds.SizeY(), m_bounds.SizeZ()};
  int axes[3] = {0, 1, 2};
  std::stable_sort(axes, axes + 3, [&](int x, int y) { return extent[x] < extent[y]; });
  for (int axis : axes)
    for (int sign : {1, -1}) {
      const int r = Parity(p, axis, sign);
      if (r == 2) return onSurface;
      if (r >= 0) return r ? inside : outside;
    }
  // Every axis ray is degenerate: a slanted ray over all triangles, re-aimed while it is.
  const CPoint3D leans[3] = {{1.0, 0.3137, 0.1729}, {0.2213, 1.0, 0.4427}, {0.3761, 0.1117, 1.0}};
  const double reach = 2.0 * (m_bounds.SizeX() + m_bounds.SizeY() + m_bounds.SizeZ()) + 1.0;
  for (const CPoint3D& lean : leans) {
    const CPoint3D q = p + Scale3D(lean, reach);
    int parity = 0;
    bool degenerate = false;
    for (int i = 0; i < m_solid.GetSize() && !degenerate; ++i) {
      const int r = Cross(i, p, q);
      if (r == 2) return onSurface;
      degenerate = r < 0;
      if (r > 0) parity ^= 1;
    }
    if (!degenerate) return parity ? inside : outside;
  }
  return outside;
}
