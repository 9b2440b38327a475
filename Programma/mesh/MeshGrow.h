// The offset of a closed surface by a small distance along the normals of its corners.
#pragma once

#include <optional>

class CTriangleArray;

namespace mesh {

// Moves every corner of a closed, outward-facing surface by distance (negative: inwards) along the
// angle-weighted normal of the triangles that meet at it, corners compared exactly, lengthened so
// that the plane of each of those triangles moves by at least |distance| at the corner. Answers the
// volume the move may sweep at most (the surface's area times the longest move), or nothing,
// leaving the triangles as they were, where the triangles at a corner face too far apart for one
// move to take them all outwards (a spike, a knife edge) or a moved triangle turns round.
std::optional<double> GrowSurface(CTriangleArray& triangles, double distance);

}  // namespace mesh
