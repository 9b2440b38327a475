// Stitching of planar polygons into one welded triangle surface: corners closer than the point
// tolerance become one vertex, corners lying on another polygon's edge are inserted into it, and
// every polygon is cut into triangles by ears decided with exact orientation signs.
#pragma once

#include <vector>

#include "mesh/Point3D.h"

class CTriangleArray;

namespace mesh {

struct CStitchPolygon {
  // Corners counter-clockwise seen from the side normal points to.
  std::vector<CPoint3D> corners;
  CPoint3D normal;
};

// Appends the triangles of the welded polygons to out, in polygon order; polygons that collapse
// below the tolerance give no triangle.
void StitchPolygons(const std::vector<CStitchPolygon>& polygons, double tolerance, CTriangleArray& out);

}  // namespace mesh


namespace mesh {

// Every edge, its corners compared exactly, is run as often one way as the other (closed and
// consistently oriented) and no triangle has corners closer than the point tolerance. touching
// admits an edge of more than two triangles, where a solid touches itself or another shell along
// it; otherwise each edge has exactly two (2-manifold).
bool IsClosedSurface(const CTriangleArray& triangles, bool touching);

}  // namespace mesh
