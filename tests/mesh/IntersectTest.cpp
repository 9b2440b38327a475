// Segment, plane and triangle intersections.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/Intersect3D.h"
#include "mesh/Point3DArray.h"
#include "mesh/Triangle3D.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The measure compared with the limit is height over the line times segment length, not height
// alone, so the same offset can pass on a short segment and fail on a long one.
TEST(Intersect3D, PointOnSegmentMeasureGrowsWithLength) {
  const CPoint3D a(0, 0, 0), b(1000, 0, 0);
  EXPECT_TRUE(IsPointOnSegment(a, a, b));
  EXPECT_TRUE(IsPointOnSegment(b, a, b));
  // A point may overshoot either end slightly: 5e-10 past a unit segment still counts as on it,
  // while 0.001 past the long one below does not.
  EXPECT_TRUE(IsPointOnSegment(CPoint3D(1 + 5e-10, 0, 0), a, CPoint3D(1, 0, 0)));
  EXPECT_TRUE(IsPointOnSegment(CPoint3D(-5e-10, 0, 0), a, CPoint3D(1, 0, 0)));
  EXPECT_FALSE(IsPointOnSegment(CPoint3D(1000.001, 0, 0), a, b));
  // Height 1e-8 times length 1000 gives 1e-5, over the default limit; the next case gives 1e-10
  // times 1 and passes. With the limit raised to 1e-4, the same 1e-5 is accepted.
  EXPECT_FALSE(IsPointOnSegment(CPoint3D(500, 1e-8, 0), a, b));
  EXPECT_TRUE(IsPointOnSegment(CPoint3D(0.5, 1e-10, 0), a, CPoint3D(1, 0, 0)));
  EXPECT_TRUE(IsPointOnSegment(CPoint3D(500, 1e-8, 0), a, b, 1e-4));
  double dist = 0;
  // The foot at x = -1 falls before the segment, hence false, yet dist is still written: height 3
  // times length 2 is 6.
  EXPECT_FALSE(ProjectsOntoSegment(CPoint3D(-1, 3, 0), a, CPoint3D(2, 0, 0), dist));
  EXPECT_DOUBLE_EQ(dist, 6.0);
}

TEST(Intersect3D, MiddleCollinearNeedsPointsApart) {
  // Exactly collinear and between the ends, but refused because the middle point is too close to
  // the first one.
  EXPECT_FALSE(IsMiddleCollinear(CPoint3D(0, 0, 0), CPoint3D(0.05, 0, 0), CPoint3D(1, 0, 0)));
  EXPECT_TRUE(IsMiddleCollinear(CPoint3D(0, 0, 0), CPoint3D(0.5, 0, 0), CPoint3D(1, 0, 0)));
  EXPECT_FALSE(IsMiddleCollinear(CPoint3D(0, 0, 0), CPoint3D(0.5, 0.01, 0), CPoint3D(1, 0, 0)));
  EXPECT_FALSE(IsMiddleCollinear(CPoint3D(0, 0, 0), CPoint3D(1.5, 0, 0), CPoint3D(1, 0, 0)));
}

TEST(Intersect3D, TurnAngleAndHelpers) {
  const CPoint3D n(0, 0, 1), o(0, 0, 0), x(1, 0, 0);
  // Going straight on measures pi; a left turn about n gives less and a right turn more, so the
  // angle is the one on the left of the path.
  EXPECT_DOUBLE_EQ(TurnAngle(o, x, x, CPoint3D(2, 0, 0), n), kPi);
  EXPECT_DOUBLE_EQ(TurnAngle(o, x, x, CPoint3D(1, 1, 0), n), kPi / 2);       // left turn
  EXPECT_DOUBLE_EQ(TurnAngle(o, x, x, CPoint3D(1, -1, 0), n), 3 * kPi / 2);  // right turn
  // The coordinates of 9 are ignored: only an axis along which the segment extends is compared, x
  // here and y in the next case.
  EXPECT_TRUE(IsBetween(CPoint3D(0.5, 9, 9), o, x));
  EXPECT_TRUE(IsBetween(CPoint3D(7, 0.5, 9), o, CPoint3D(0, 1, 0)));
  EXPECT_FALSE(IsBetween(CPoint3D(1.5, 0, 0), x, o));
  const CPoint3D u(1, 2, 3), w(4, 5, 6);
  // The last argument is the axis left out. For axes 0 and 1 the sign is opposite to the cross
  // product's component (here 15 - 12 = 3, where the cross product has -3); for axis 2 it agrees.
  // Any caller relying on orientation depends on this.
  EXPECT_EQ(Perp2D(u, w, 0), 3 * 5 - 2 * 6);
  EXPECT_EQ(Perp2D(u, w, 1), 1 * 6 - 3 * 4);
  EXPECT_EQ(Perp2D(u, w, 2), 1 * 5 - 2 * 4);
  EXPECT_EQ(Perp2D(u, w, 3), 0);
}

TEST(Intersect3D, SegmentSegmentResults) {
  // The result is a code, not a count of points: a touch at b1 returns 2 with a single point
  // expected. The roles of the segments matter too, since a degenerate a lying on b gives 1, but a
  // degenerate b lying on a gives 2.
  const struct {
    CPoint3D a0, a1, b0, b1;
    int result;
    CPoint3D p0, p1;
  } cases[] = {
      {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 1, {1, 0, 0}, {}},        // crossing
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 2, {1, 0, 0}, {2, 0, 0}},  // overlap
      {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, 2, {1, 0, 0}, {}},         // touches at b1
      {{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, 0, {}, {}},               // misses
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, {}, {}},                // parallel apart
      {{0, 0, 5}, {1, 0, 5}, {0, 0, 7}, {1, 0, 7}, 0, {}, {}},         // parallel along the dropped axis
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}, 1, {2, 0, 0}, {}},  // end to end
      {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}, {0, 0, 3}, 2, {0, 0, 1}, {0, 0, 2}},  // collinear along z
      {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1, {1, 0, 0}, {}},         // a is a point on b
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, 2, {1, 0, 0}, {}},         // b is a point on a
  };
  for (const auto& c : cases) {
    // Starting values that match no expected point, so an output left unwritten on a hit fails the
    // distance check.
    CPoint3D p0(-9, -9, -9), p1(-9, -9, -9);
    const int result = SegSegIntersect(c.a0, c.a1, c.b0, c.b1, p0, p1);
    EXPECT_EQ(result, c.result) << c.b0.x << "," << c.b0.y << "," << c.b0.z;
    if (result) {
      EXPECT_LT(p0.ManhattanDistance(c.p0), 1e-12);
    }
    // An expected p1 whose coordinates sum to zero means "not checked", so a new case cannot
    // expect the origin as its second point.
    if (result == 2 && c.p1.x + c.p1.y + c.p1.z != 0) {
      EXPECT_LT(p1.ManhattanDistance(c.p1), 1e-12);
    }
  }
}

TEST(Intersect3D, SegmentAndTriangleWithPlanes) {
  CPoint3DArray out;
  const CPoint3D q(0, 0, 1), n(0, 0, 1);
  // Calls append to the same array, so the count of 2 below shows that the last three added
  // nothing.
  SegPlaneIntersect(CPoint3D(0, 0, 0), CPoint3D(0, 0, 1), q, n, out);  // ends on the plane
  SegPlaneIntersect(CPoint3D(0, 0, 0), CPoint3D(0, 0, 4), q, n, out);
  SegPlaneIntersect(CPoint3D(0, 0, 0), CPoint3D(0, 0, 0.5), q, n, out);  // short of it
  SegPlaneIntersect(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), q, n, out);    // parallel, off
  SegPlaneIntersect(CPoint3D(0, 0, 1), CPoint3D(1, 0, 1), q, n, out);    // in the plane, den 0
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out[0].z, 1);
  EXPECT_EQ(out[1].z, 1);

  // The plane z = 1 halves both edges leaving the origin, at (1, 0, 1) and (0, 1, 1). The sums
  // checked below hold whichever end comes first.
  CTriangle3D t(CPoint3D(0, 0, 0), CPoint3D(2, 0, 2), CPoint3D(0, 2, 2));
  CPoint3D p0, p1;
  ASSERT_TRUE(TrianglePlaneIntersect(t, q, n, p0, p1));
  EXPECT_DOUBLE_EQ(p0.x + p1.x, 1.0);
  EXPECT_DOUBLE_EQ(p0.y + p1.y, 1.0);
  EXPECT_FALSE(TrianglePlaneIntersect(t, CPoint3D(0, 0, 3), n, p0, p1));
}

TEST(Intersect3D, TriangleTriangle) {
  // Two triangles crossing in an X: on the line y = 0, z = 0 the first is cut in [1, 2], the
  // second in [1.5, 2.75]; the common part is [1.5, 2].
  CTriangle3D t1(CPoint3D(0, 0, -1), CPoint3D(2, 0, -1), CPoint3D(2, 0, 1));
  CTriangle3D t2(CPoint3D(1.5, -1, 0), CPoint3D(4, -1, 0), CPoint3D(1.5, 1, 0));
  CPoint3D p0, p1;
  ASSERT_TRUE(TriTriIntersect(t1, t2, p0, p1));
  EXPECT_NEAR(p0.x, 1.5, 1e-12);
  EXPECT_NEAR(p1.x, 2, 1e-12);
  EXPECT_NEAR(p0.y + p0.z + p1.y + p1.z, 0, 1e-12);

  CTriangle3D low(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  CTriangle3D high(CPoint3D(0, 0, 1), CPoint3D(1, 0, 1), CPoint3D(0, 1, 1));
  EXPECT_FALSE(TriTriIntersect(low, high, p0, p1));
  // This one does cross the plane of low, but from x = 10 to 10.5, far from low's own stretch of 0
  // to 1: crossing planes alone are not enough.
  CTriangle3D farAway(CPoint3D(10, 0, -1), CPoint3D(11, 0, -1), CPoint3D(10, 0, 1));
  EXPECT_FALSE(TriTriIntersect(low, farAway, p0, p1));
}

TEST(Intersect3D, DuplicateRemoval) {
  CPoint3DArray once;
  // The repeats are not all adjacent, and 5e-8 counts as equal to 0, leaving 0, 1 and 2.
  for (double x : {0.0, 0.0, 1.0, 5e-8, 1.0, 2.0}) once.Add(x, 0, 0);
  RemoveDuplicatePoints(once);
  ASSERT_EQ(once.GetSize(), 3);
  EXPECT_EQ(once[2].x, 2);

  CPoint3DArray two;
  two.Add(0, 0, 0);
  two.Add(0, 0, 0);
  RemoveDuplicatePointsRepeat(two);
  EXPECT_EQ(two.GetSize(), 2);  // fewer than three points are left alone
  CPoint3DArray three;
  // The run of three equal points shrinks to one, so the result may end up with fewer than three
  // points.
  for (double x : {1.0, 1.0, 1.0, 3.0}) three.Add(x, 0, 0);
  RemoveDuplicatePointsRepeat(three);
  EXPECT_EQ(three.GetSize(), 2);
}

}  // namespace
