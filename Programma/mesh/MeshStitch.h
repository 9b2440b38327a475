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

// Every edge, its corners compared exactly, is run once each way by the triangles (closed and
// consistently oriented), no triangle has coincident corners, and the enclosed volume is
// positive. touching admits an edge run by several pairs, as where two shells of one solid meet
// along an edge; otherwise each edge has exactly two triangles (2-manifold).
bool IsClosedSurface(const CTriangleArray& triangles, bool touching);

}  // namespace mesh
