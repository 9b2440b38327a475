// Stitching of convex planar polygons into one welded triangle surface: corners closer than the
// tolerance become one vertex, corners lying on another polygon's edge are inserted into it, and
// every polygon is fanned into triangles; and the exact check of closed surfaces.
#pragma once

#include <vector>

#include "mesh/Point3D.h"

class CTriangleArray;

namespace mesh {

// A polygon's corners in order, counter-clockwise seen from the side it faces.
using CStitchPolygon = std::vector<CPoint3D>;

// Appends the triangles of the welded polygons to out, in polygon order; polygons that collapse
// below the tolerance give no triangle.
void StitchPolygons(const std::vector<CStitchPolygon>& polygons, double tolerance, CTriangleArray& out);

// Every edge, its corners compared exactly, is run as often one way as the other (closed and
// consistently oriented) and no triangle has corners closer than the point tolerance. touching
// admits an edge of more than two triangles, where a solid touches itself or another shell along
// it; otherwise each edge has exactly two (2-manifold).
bool IsClosedSurface(const CTriangleArray& triangles, bool touching);

}  // namespace mesh
