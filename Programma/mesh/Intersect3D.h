// Where segments, planes and triangles meet, each test with its own fixed tolerances.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "mesh/ExactPoint.h"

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

// One end of the segment where a triangle of operand A crosses one of operand B, and where it
// lies on each (CTessItem::ELocation).
struct CCrossingEnd {
  CPoint3D point;
  int8_t onA = -1;
  int8_t onB = -1;
};

// A cut on one triangle from the triangle lying in its plane: the part of an edge of the other
// on it (a point where they only touch), with the places of its ends on it.
struct CPlaneCut {
  CPoint3D from, to;
  int8_t fromAt = -1;
  int8_t toAt = -1;
};

// The edge of a triangle on which two locations of it both lie (CTessItem::ELocation), or -1.
int SharedEdge(int8_t at, int8_t bt);

// Where the triangles of two operands cross, decided by exact orientation tests. A point where an
// edge of one operand passes through a triangle or an edge of the other is made once, from those
// features alone, and handed out again whenever they meet: every triangle around that edge and
// on both sides of the cut gets the same bits.
class CCrossingPoints {
 public:
  // exactPlaces: each point is placed at the double nearest its exact place (or beside it, where
  // a point at another place has that double), so that equal bits mean one place.
  explicit CCrossingPoints(bool exactPlaces = false);
  ~CCrossingPoints();
  CCrossingPoints(const CCrossingPoints&) = delete;
  CCrossingPoints& operator=(const CCrossingPoints&) = delete;

  // The ends of the crossing of a (triangle ia of A) with b (triangle ib of B): 2 for a segment,
  // 1 when they only touch in a point, 0 when they do not meet or lie in one plane.
  int Cross(const CTriangle3D& a, int ia, const CTriangle3D& b, int ib, CCrossingEnd ends[2]);
  // Where a (triangle ia of A) and b (triangle ib of B), lying exactly in one plane, meet: onA
  // gets the parts of b's edges on a, onB those of a's edges on b, up to three each; a point
  // where an edge of one crosses an edge of the other is the one Cross makes for those edges.
  // True when they overlap by an area.
  bool OverlapInPlane(const CTriangle3D& a, const CTriangle3D& b, CPlaneCut onA[3], int& countA,
                      CPlaneCut onB[3], int& countB);
  // Points made so far.
  int GetPointCount() const;
  // The exact place of a point Cross or OverlapInPlane handed out (the first made with its bits),
  // or of p itself for any other.
  mesh::CExactPoint ExactPoint(const CPoint3D& p) const;

 private:
  struct CStore;
  // The part of segment p-q, lying in x's plane, on x; false when they do not meet.
  bool ClipInPlane(const CTriangle3D& x, bool xIsA, const CPointXYZ& p, const CPointXYZ& q, CPlaneCut& cut);
  // The first and last of the points along d, compared exactly.
  std::pair<int, int> ExtremeAlong(const CCrossingEnd* found, int count, const CPoint3D& d) const;
  std::unique_ptr<CStore> m_store;
};
