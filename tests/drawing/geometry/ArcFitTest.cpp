/*
 * Checks how runs of short chords in a polyline are replaced by true arcs, and which runs must
 * stay straight. Each test builds a vertex chain, lets FitArcs rewrite that entity in place, then
 * reads the segments of path 1 back to compare their count, kind and geometry. A length or count
 * needed from the unfitted entity must therefore be taken before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/ArcFit.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/Segment2D.h"

namespace {

constexpr double pi = std::numbers::pi;

class ArcFit : public EntityTest {};

// n + 1 points on the circle from angle a0 over the sweep.
std::unique_ptr<CCadEntity> Chain(double cx, double cy, double r, double a0, double sweep, int n) {
  auto e = Poly({{cx + r * std::cos(a0), cy + r * std::sin(a0)}});
  for (int i = 1; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    e->AddPoint(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return e;
}

CSegment2DArray Segments(CCadEntity& e) {
  CSegment2DArray s;
  e.GetSegments(s, true, e.GetPath(1));
  return s;
}

}  // namespace

TEST_F(ArcFit, ClosedCircleChainBecomesTwoHalfArcs) {
  // With 72 chords each spans 5 degrees, so its middle lies 10 * (1 - cos 2.5 deg) = 0.0095 inside
  // the circle, just under the 0.01 passed to FitArcs.
  auto circle = Chain(3, 4, 10, 0.0, 2 * pi, 72);
  // Close exactly: the last point is the first.
  circle->AddPoint(13, 4);
  FitArcs(*circle, 0.01, nullptr, 0);
  const CSegment2DArray s = Segments(*circle);
  ASSERT_EQ(s.GetSize(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(s.GetAt(i)->IsArc());
    EXPECT_NEAR(s.GetAt(i)->radius, 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(s.GetAt(i)->sweep), pi, 1e-9);
  }
  // The first half runs from (13, 4) to the opposite point, x = 3 - 10.
  EXPECT_NEAR(s.GetAt(0)->endX, -7.0, 1e-9);
  EXPECT_TRUE(circle->IsClosed());
}

TEST_F(ArcFit, MixedChainKeepsStraightPieces) {
  auto e = Poly({{-20, -20}, {-10, -10}});
  auto arc = Chain(0, 10, 10, -pi / 2, pi / 2, 24);
  for (const CPoint2D& p : Vertices(*arc)) e->AddPoint(p.x, p.y);
  e->AddPoint(10, 30);
  FitArcs(*e, 0.01, nullptr, 0);
  const CSegment2DArray s = Segments(*e);
  // Two collinear lines up to (0, 0), the arc to (10, 10) and the line to (10, 30). The two lines
  // are not merged.
  ASSERT_EQ(s.GetSize(), 4);
  EXPECT_FALSE(s.GetAt(0)->IsArc());
  EXPECT_FALSE(s.GetAt(1)->IsArc());
  EXPECT_TRUE(s.GetAt(2)->IsArc());
  EXPECT_NEAR(s.GetAt(2)->radius, 10.0, 1e-9);
  EXPECT_NEAR(s.GetAt(2)->endX, 10.0, 1e-12);
  EXPECT_FALSE(s.GetAt(3)->IsArc());
}

TEST_F(ArcFit, LeavesWhatItShouldNotFit) {
  auto four = Chain(0, 0, 10, 0.0, pi / 2, 4);
  FitArcs(*four, 0.01, nullptr, 0);
  EXPECT_EQ(Segments(*four).GetSize(), 4);

  auto straight = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  FitArcs(*straight, 0.01, nullptr, 0);
  EXPECT_EQ(Segments(*straight).GetSize(), 5);
  EXPECT_TRUE(IsAllStraight(*straight));

  // Coarse chords across a small circle: the vertices fit, the chord midpoints do not.
  auto coarse = Chain(0, 0, 1, 0.0, 2 * pi * 5 / 6, 5);
  // Each chord spans 60 degrees, so its middle is 1 - cos 30 deg = 0.13 off the circle.
  FitArcs(*coarse, 0.01, nullptr, 0);
  EXPECT_TRUE(IsAllStraight(*coarse));

  // With an arc segment the polyline stays unless forced.
  auto withArc = Chain(0, 0, 10, 0.0, pi / 2, 24);
  withArc->AddArc(0, 0, 10, pi / 2, pi / 2, false);
  const double length = GetLength(*withArc);
  FitArcs(*withArc, 0.01, nullptr, 0);
  EXPECT_EQ(Segments(*withArc).GetSize(), 25);
  FitArcs(*withArc, 0.01, nullptr, 1);
  const CSegment2DArray s = Segments(*withArc);
  ASSERT_EQ(s.GetSize(), 1);
  EXPECT_NEAR(s.GetAt(0)->radius, 10.0, 1e-9);
  // The 24 chords were about 0.0028 shorter than the quarter circle that replaced them, hence the
  // wide tolerance.
  EXPECT_NEAR(GetLength(*withArc), length, 5e-3);
}
