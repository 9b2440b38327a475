/*
 * Checks the geometry of a path piece, straight or arc, and the array that holds such pieces. The
 * two builders fill in a piece by hand, and the tests then ask for its length, the point at a
 * distance from its start and its midpoint. ComputeMidpoint has to run before midX and midY are
 * read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/Segment2D.h"

constexpr double pi = std::numbers::pi;

namespace {

CSegment2D Straight(double x1, double y1, double x2, double y2) {
  CSegment2D s;
  s.startX = x1, s.startY = y1, s.endX = x2, s.endY = y2;
  return s;
}

// The start and end points are not filled in here, so the arc tests rest on centre, radius and
// angles. aux carries the sign of the sweep.
CSegment2D Arc(double cx, double cy, double r, double start, double sweep) {
  CSegment2D s;
  s.kind = 1;
  s.centerX = cx, s.centerY = cy, s.radius = r, s.startAngle = start, s.sweep = sweep;
  s.aux = sweep > 0 ? 1 : -1;
  return s;
}

}  // namespace

TEST(Segment2D, StraightPieceLengthAndPointsAlongIt) {
  CSegment2D s = Straight(0, 0, 3, 4);
  EXPECT_EQ(s.GetLength(), 5);
  double x = -1, y = -1;
  ASSERT_TRUE(s.PointAtDistance(2.5, &x, &y));
  EXPECT_NEAR(x, 1.5, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  ASSERT_TRUE(s.PointAtDistance(5, &x, &y));
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, 4, 1e-12);
  x = y = -1;
  // A distance just past the length is refused, and x keeps its -1.
  EXPECT_FALSE(s.PointAtDistance(5.000001, &x, &y));
  EXPECT_EQ(x, -1);
  s.ComputeMidpoint();
  EXPECT_EQ(s.midX, 1.5);
  EXPECT_EQ(s.midY, 2);

  // At a length of 5e-8 even distance 0 is refused.
  CSegment2D tiny = Straight(1, 1, 1 + 5e-8, 1);
  EXPECT_FALSE(tiny.PointAtDistance(0, &x, &y));
}

TEST(Segment2D, ArcsRunInTheDirectionOfTheirSweep) {
  for (double sweep : {pi / 2, -pi / 2}) {
    CSegment2D a = Arc(0, 0, 2, 0, sweep);
    EXPECT_NEAR(a.GetLength(), pi, 1e-12);
    double x, y;
    // Radius 2 times pi/2 gives length pi, so pi/2 is halfway, at 45 degrees above or below the x
    // axis.
    ASSERT_TRUE(a.PointAtDistance(pi / 2, &x, &y));
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(y, sweep > 0 ? std::sqrt(2.0) : -std::sqrt(2.0), 1e-12);
    a.ComputeMidpoint();
    EXPECT_NEAR(a.midX, x, 1e-12);
    EXPECT_NEAR(a.midY, y, 1e-12);
  }
  double x, y;
  EXPECT_FALSE(Arc(0, 0, 1e-9, 0, pi).PointAtDistance(0, &x, &y));
}

TEST(Segment2D, ArrayOwnsCopies) {
  CSegment2DArray list;
  CSegment2D s = Straight(0, 0, 1, 0);
  EXPECT_EQ(list.Add(s), 0);
  EXPECT_EQ(list.Add(Arc(0, 0, 1, 0, 1)), 1);
  list.InsertAt(0, Straight(5, 5, 6, 6));
  list.InsertAt(7, s);  // ignored
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetAt(0)->startX, 5);
  EXPECT_EQ(list.GetAt(3), nullptr);
  // After the insert at 0 the copy of s sits at index 1, and changing s must not reach it.
  s.startX = 99;
  EXPECT_EQ(list.GetAt(1)->startX, 0);

  CSegment2DArray copy(list);
  copy.RemoveAt(0);
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_TRUE(copy.GetAt(1)->IsArc());
  copy.RemoveAll();
  EXPECT_TRUE(copy.IsEmpty());
}
