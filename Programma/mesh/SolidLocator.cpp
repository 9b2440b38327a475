// Ray-binned containment test: per ray, the triangles' shadows on the plane across the ray are
// sorted into a uniform grid, and a ray only tests the triangles of the cell its origin falls in.
#include "mesh/SolidLocator.h"

#include <algorithm>
#include <cmath>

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
    for (const CPoint3D& p : t.vertex) {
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
      if (m_solid[grid.items[static_cast<size_t>(k)]].RayHit(p, kRays[r], hit)) hits.push_back(p.Distance(hit));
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
