// CSolidLocator: the three-ray parity test of point containment in a closed triangle solid,
// with the triangles binned per ray so that a query tests only those its ray can meet.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/Box3D.h"
#include "mesh/LargeBlock.h"
#include "mesh/Point3D.h"

class CTriangleArray;

class CSolidLocator {
 public:
  // Indexes the triangles; the array must outlive the locator and keep its corners.
  explicit CSolidLocator(const CTriangleArray& solid);

  // Inside by the majority of the parity votes along three slightly slanted rays; a ray that
  // passes through an edge or corner (two hits at one place) does not vote. False without
  // casting rays when p lies outside the bounds grown by 0.001.
  bool ContainsPoint(const CPoint3D& p) const;

  // The three ray directions of the vote.
  static const CPoint3D kRays[3];

 private:
  struct CRayGrid {
    CPoint3D u, v;
    double u0 = 0.0, v0 = 0.0, cellU = 1.0, cellV = 1.0;
    int nu = 1, nv = 1;
    std::vector<int32_t> start;  // nu * nv + 1 offsets into items
    std::vector<int32_t> items;
  };
  void BuildGrid(CRayGrid& grid, const CPoint3D& ray);

  const CTriangleArray& m_solid;
  CBox3D m_bounds;
  CRayGrid m_grids[3];
};

// Containment by the parity of crossings along axis rays, every crossing decided by exact
// orientation signs. A ray that meets an edge, a corner or a face edge-on is dropped for the next
// of the six axis directions; a point on the surface itself answers onSurface.
class CExactSolidLocator {
 public:
  enum EPlace { outside = 0, inside = 1, onSurface = 2 };
  // Indexes the triangles along an axis when a ray first runs along it; the array must outlive
  // the locator and keep its corners.
  explicit CExactSolidLocator(const CTriangleArray& solid);
  EPlace Locate(const CPoint3D& p) const;

 private:
  struct CAxisGrid {
    double u0 = 0.0, v0 = 0.0, cellU = 1.0, cellV = 1.0;
    int nu = 1, nv = 1;
    bool built = false;
    mesh::CSurfaceList<int32_t> start;
    mesh::CSurfaceList<int32_t> items;
  };
  const CAxisGrid& Grid(int axis) const;
  // 0 no crossing, 1 crossing, -1 the ray meets the triangle in a degenerate way, 2 p lies on it.
  int Cross(int triangle, const CPoint3D& p, const CPoint3D& q) const;
  // The parity along axis in direction sign, or -1 when the ray is degenerate; 2 on the surface.
  int Parity(const CPoint3D& p, int axis, int sign) const;

  const CTriangleArray& m_solid;
  CBox3D m_bounds;
  mutable CAxisGrid m_grids[3];
};
