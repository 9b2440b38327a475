// Pieces of one solid that rounding its corners to floats parted, joined again by a small cube.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/SolidLocator.h"
#include "mesh/SurfaceMaps.h"

namespace {
// How many of a part's largest triangles give it a point to locate, and how far behind them.
constexpr int kProbes = 16;
constexpr double kProbeDepths[] = {1e-2, 1e-3, 1e-4};
// The volume a union with the bridge may lose to its repairs, as a share of the two solids'.
constexpr double kBridgeVolumeShare = 1e-9;

CPoint3D AreaVector(const CTriangle3D& t) { return mesh::AreaVector(t.vertex[0], t.vertex[1], t.vertex[2]); }

// Whether points a little inside part behind its largest triangles, each decided exactly, all lie
// where inside (a point) answers true; false too where no such point is found.
template <class Inside>
bool ProbesLieWhere(const CTriangleArray& part, const Inside& inside) {
  std::vector<std::pair<double, int>> largest;
  for (int i = 0; i < part.GetSize(); ++i) largest.emplace_back(-Length3D(AreaVector(part[i])), i);
  const size_t probes = std::min(largest.size(), static_cast<size_t>(kProbes));
  std::partial_sort(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(probes), largest.end());
  const CExactSolidLocator inPart(part);
  int located = 0;
  for (size_t k = 0; k < probes; ++k) {
    const CTriangle3D& t = part[largest[k].second];
    const CPoint3D n = AreaVector(t);
    const double length = Length3D(n);
    if (!(length > 0)) continue;
    for (const double depth : kProbeDepths) {
      const CPoint3D p = t.GetCentroid() - Scale3D(n, depth / length);
      if (inPart.Locate(p) != CExactSolidLocator::inside) continue;
      if (!inside(p)) return false;
      ++located;
      break;
    }
  }
  return located > 0;
}

// A place to bridge: the gap between the corners there, and the point halfway.
struct CSite {
  double gap;
  CPoint3D centre;
};
// How many places are tried, each farther than kSiteSpacing (mm) from the others.
constexpr size_t kSites = 4;
constexpr double kSiteSpacing = 1.0;

// The cube centred at c, side across, its corners rounded to floats, facing outwards.
void AddCube(CTriangleArray& cube, const CPoint3D& c, double side) {
  const double h = 0.5 * side;
  const double x0 = mesh::AsFloat(c.x - h), x1 = mesh::AsFloat(c.x + h), y0 = mesh::AsFloat(c.y - h),
               y1 = mesh::AsFloat(c.y + h), z0 = mesh::AsFloat(c.z - h), z1 = mesh::AsFloat(c.z + h);
  const CPoint3D p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& f : faces) {
    cube.Add(p[f[0]], p[f[1]], p[f[2]]);
    cube.Add(p[f[0]], p[f[2]], p[f[3]]);
  }
}

// The union of a and b with the result closed as floats, where it is one solid.
bool UniteIntoOne(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result) {
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  boolean.closeAsFloat = 1;
  return boolean.Union(a, b, result, false) && result.size() == 1;
}
}  // namespace

bool CMeshBoolean::PartLiesWithin(const CTriangleArray& part, const CTriangleArray& whole) {
  const CExactSolidLocator inWhole(whole);
  return ProbesLieWhere(part,
                        [&](const CPoint3D& p) { return inWhole.Locate(p) == CExactSolidLocator::inside; });
}

bool CMeshBoolean::PartLiesInResult(const CTriangleArray& part, const CTriangleArray& a,
                                    const CTriangleArray& b, int op) {
  const CExactSolidLocator inA(a), inB(b);
  return ProbesLieWhere(part, [&](const CPoint3D& p) {
    const CExactSolidLocator::EPlace placeA = inA.Locate(p), placeB = inB.Locate(p);
    if (placeA == CExactSolidLocator::onSurface || placeB == CExactSolidLocator::onSurface) return false;
    const bool withinA = placeA == CExactSolidLocator::inside, withinB = placeB == CExactSolidLocator::inside;
    return op == kSubtract ? withinA && !withinB
                           : (op == kIntersect ? withinA && withinB : withinA || withinB);
  });
}

bool CMeshBoolean::JoinByBridge(const CTriangleArray& solid, const CTriangleArray& part, double reach,
                                CTriangleArray& joined, double& side) {
  // Per corner of part, the nearest corner of solid within reach, those of solid sorted along x.
  std::vector<CPoint3D> corners;
  corners.reserve(3 * static_cast<size_t>(solid.GetSize()));
  for (int i = 0; i < solid.GetSize(); ++i)
    for (const CPointXYZ& v : solid[i].vertex) corners.emplace_back(v);
  std::sort(corners.begin(), corners.end(), [](const CPoint3D& u, const CPoint3D& v) { return u.x < v.x; });
  std::vector<CSite> near;
  for (int i = 0; i < part.GetSize(); ++i)
    for (const CPointXYZ& v : part[i].vertex) {
      CSite site{reach, CPoint3D()};
      bool found = false;
      auto it = std::lower_bound(corners.begin(), corners.end(), v.x - reach,
                                 [](const CPoint3D& u, double x) { return u.x < x; });
      for (; it != corners.end() && it->x <= v.x + reach; ++it)
        if (const double d = it->Distance(v); d <= site.gap)
          site = {d, CPoint3D(0.5 * (it->x + v.x), 0.5 * (it->y + v.y), 0.5 * (it->z + v.z))}, found = true;
      if (found) near.push_back(site);
    }
  std::sort(near.begin(), near.end(), [](const CSite& u, const CSite& v) { return u.gap < v.gap; });
  // The closest places, each some way from those before it.
  std::vector<CSite> sites;
  for (const CSite& site : near) {
    if (sites.size() == kSites) break;
    if (std::all_of(sites.begin(), sites.end(),
                    [&](const CSite& s) { return s.centre.Distance(site.centre) > kSiteSpacing; }))
      sites.push_back(site);
  }
  const double volume = mesh::EnclosedVolume(solid) + mesh::EnclosedVolume(part);
  // The two as one operand: the union takes only the triangles near the cube, and leaves the two
  // apart elsewhere however closely they lie along each other.
  CTriangleArray two;
  two.Assign(solid);
  two.Reserve(solid.GetSize() + part.GetSize());
  for (int i = 0; i < part.GetSize(); ++i) two.Add(part[i].vertex[0], part[i].vertex[1], part[i].vertex[2]);
  // Wider cubes where a narrow one leaves the union open or apart: its faces then cut the two where
  // they are thicker than floats can tell apart.
  for (const CSite& site : sites)
    for (const double grown : {1.0, 4.0, 16.0, 64.0}) {
      const double across = grown * std::max(kBridgeSide, 4 * site.gap);
      CTriangleArray cube;
      AddCube(cube, site.centre, across);
      CMeshSolidList both;
      if (!UniteIntoOne(two, cube, both)) continue;
      CTriangleArray& result = *both[0];
      const double held = mesh::EnclosedVolume(result);
      if (!(held >= volume - kBridgeVolumeShare * std::fabs(volume) &&
            held <= volume + across * across * across + kBridgeVolumeShare * std::fabs(volume)) ||
          !mesh::IsClosedManifold(result) || !mesh::IsClosedSurface(result, false, true) ||
          mesh::CrossesItself(result))
        continue;
      joined.Swap(result);
      side = across;
      return true;
    }
  return false;
}
