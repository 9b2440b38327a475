// The offset of a closed surface by a small distance along the normals of its corners.
#pragma once

#include <optional>
#include <vector>

class CTriangleArray;

namespace mesh {

// The summed area of the triangles.
double SurfaceArea(const CTriangleArray& triangles);

// Moves every corner of a closed, outward-facing surface by distance (negative: inwards) along the
// angle-weighted normal of the triangles that meet at it, corners compared exactly, lengthened so
// that the plane of each of those triangles moves by at least |distance| at the corner. Answers the
// volume the move may sweep at most (the surface's area times the longest move), or nothing,
// leaving the triangles as they were, where the triangles at a corner face too far apart for one
// move to take them all outwards (a spike, a knife edge) or a moved triangle turns round. With thin,
// triangles no thicker than that (twice their area over their longest edge: the rounding of their
// corners may have turned them any way) move with their corners but decide nothing, and a corner
// of such triangles only, or whose other triangles face too far apart, stays where it is.
std::optional<double> GrowSurface(CTriangleArray& triangles, double distance, double thin = 0);

// Moves every coordinate of b lying within reach of a coordinate of a's corners on the same axis,
// and not on it, onto the nearest such: corners a float round trip set off a's meet them again on
// each axis they kept. Answers the volume the moves may sweep at most, each moved triangle's area
// times its longest corner move.
double SnapCoordinates(const CTriangleArray& a, CTriangleArray& b, double reach);

// The value of sorted (ascending) nearest to c and closer than reach, the larger of two as near;
// c where there is none.
double NearestWithin(double c, const std::vector<double>& sorted, double reach);

}  // namespace mesh
