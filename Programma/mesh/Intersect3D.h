// Where segments, planes and triangles meet, each test with its own fixed tolerances.
#pragma once

#include "mesh/Point3D.h"

class CPoint3DArray;
class CTriangle3D;

// p on the closed segment a-b: |(p - a) x (b - a)| <= tol (not divided by the length) and
// within tol of the ends along it.
bool IsPointOnSegment(CPoint3D p, CPoint3D a, CPoint3D b, double tol = 1e-9);
// The foot of p on line a-b lies within the segment; dist = |(p - a) x (b - a)|, always written.
bool ProjectsOntoSegment(CPoint3D p, CPoint3D a, CPoint3D b, double& dist);
// b lies on the segment a-c and the three points are at least 0.1 apart (Manhattan).
bool IsMiddleCollinear(CPoint3D a, CPoint3D b, CPoint3D c);
// Angle from direction a0-a1 to direction b0-b1 about n, 0 to 2 pi (pi: straight on).
double TurnAngle(CPoint3D a0, CPoint3D a1, CPoint3D b0, CPoint3D b1, CPoint3D n);
// Coordinate range test for a point already on line a-b (x, or y when a.x == b.x).
bool IsBetween(CPoint3D p, CPoint3D a, CPoint3D b);
// 2D cross product in the coordinate plane that drops axis (0 x, 1 y, 2 z); 0 for other axes.
double Perp2D(CPoint3D u, CPoint3D w, int axis);
// Coplanar segments a0-a1 and b0-b1: 0 apart, 1 or 2 when they meet (p0, and p1 for an overlap).
int SegSegIntersect(CPoint3D a0, CPoint3D a1, CPoint3D b0, CPoint3D b1, CPoint3D& p0, CPoint3D& p1);
// Appends the crossing of segment a-b with the plane through q with normal n, if any.
void SegPlaneIntersect(CPoint3D a, CPoint3D b, CPoint3D q, CPoint3D n, CPoint3DArray& out);
// The segment where the plane cuts the triangle.
bool TrianglePlaneIntersect(const CTriangle3D& t, CPoint3D q, CPoint3D n, CPoint3D& p0, CPoint3D& p1);
// The segment shared by two intersecting triangles.
bool TriTriIntersect(const CTriangle3D& t1, const CTriangle3D& t2, CPoint3D& p0, CPoint3D& p1);
// Deletes every later point equal (Manhattan < 1e-7) to an earlier one, in one pass.
void RemoveDuplicatePoints(CPoint3DArray& points);
// Deletes duplicates one at a time, restarting after each; nothing below three points.
void RemoveDuplicatePointsRepeat(CPoint3DArray& points);
