// Orientation tests whose sign is exact for double input: a floating-point filter answers when
// its error bound allows, and exact expansion arithmetic decides the near ties.
#pragma once

#include "mesh/Point3D.h"

namespace mesh {

// Sign of ((b - a) x (c - a)) . (d - a): +1 when d lies on the side the normal of the triangle
// a, b, c (counter-clockwise) points to, -1 on the other side, 0 exactly in its plane.
int Orient3D(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d);
// Sign of (b - a) x (c - a) in the plane: +1 when a, b, c turn counter-clockwise, 0 collinear.
int Orient2D(double ax, double ay, double bx, double by, double cx, double cy);
// Orient2D of the three points seen along axis (0 x, 1 y, 2 z): the other two coordinates in
// cyclic order (y, z), (z, x) or (x, y).
int Orient2DAlong(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, int axis);

// The value of the determinant Orient3D takes the sign of, to within a few units in the last
// place of the value itself (not of its terms): computed exactly where the float evaluation's
// rounding could reach that, as for a point lying close to the plane.
double Orient3DValue(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d);

// The exact sign by expansion arithmetic alone, for tests of the filter.
int Orient3DExact(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d);
int Orient2DExact(double ax, double ay, double bx, double by, double cx, double cy);

}  // namespace mesh
