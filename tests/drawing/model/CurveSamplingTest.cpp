#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/PointList.h"

namespace {

CPointList ListOf(std::initializer_list<std::pair<double, double>> xy) {
  CPointList list;
  for (auto [x, y] : xy) list.AddXY(x, y, 1);
  return list;
}

}  // namespace

TEST(CurveSampling, TwoPointsGiveTheUnconvergedTangentsAndExtrapolate) {
  CPointList list = ListOf({{0, 0}, {10, 10}});
  EXPECT_NEAR(list.GetCurveY(5, true), 5, 1e-9);
  const CPointList* s = list.GetSampled();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetSize(), 502);  // 1 + 501 steps
  EXPECT_EQ(s->GetAt(0)->x, 0);
  EXPECT_DOUBLE_EQ(s->GetLast()->x, 10);
  // Ten Jacobi sweeps leave both tangents at 10.0048828125: the first step of the Hermite span
  // with t = 1/501 shows it.
  const double t = 1.0 / 501;
  const double expected =
      (3 - 2 * t) * t * t * 10 + 10.0048828125 * (t * (t - 1) * (t - 1) + t * t * (t - 1));
  EXPECT_DOUBLE_EQ(s->GetAt(1)->x, expected);
  EXPECT_NEAR(list.GetCurveY(12, true), 12, 1e-9);
}

TEST(CurveSampling, LookupRulesOnTheSamples) {
  // Samples within 0.001 of the query answer with their own y; left of every point the
  // leftmost sample answers; an empty or one-point list answers 0.
  CPointList curve = ListOf({{0, 1}, {1, 3}, {2, 2}, {4, 5}});
  const double y = curve.GetCurveY(1.0005, true);
  EXPECT_EQ(y, 3.0);
  EXPECT_EQ(curve.GetCurveY(-3, true), 1.0);
  const double mid = curve.GetCurveY(3, true);
  EXPECT_GT(mid, 2.0);
  EXPECT_LT(mid, 5.0);

  CPointList one = ListOf({{1, 7}});
  EXPECT_EQ(one.GetCurveY(1, true), 0.0);
  CPointList none;
  EXPECT_EQ(none.GetCurveY(1, true), 0.0);
}

TEST(CurveSampling, LongListsAreCopiedAndInterpolatedLinearly) {
  CPointList list;
  for (int i = 0; i < 1000; ++i) list.AddXY(i, i % 2 == 0 ? 0.0 : 10.0, 1);
  EXPECT_DOUBLE_EQ(list.GetCurveY(0.25, true), 2.5);
  EXPECT_EQ(list.GetSampled()->GetSize(), 1000);
}

TEST(CurveSampling, RepeatedPointsAreRemovedFromTheListItself) {
  CPointList list = ListOf({{0, 0}, {5e-7, 5e-7}, {1, 1}, {1, 1}, {2, 0}});
  list.GetCurveY(0.5, true);
  EXPECT_EQ(list.GetSize(), 3);
  // 3 points: 1000 / 3 + 1 = 334 steps per span.
  EXPECT_EQ(list.GetSampled()->GetSize(), 1 + 2 * 334);
}

TEST(CurveSampling, AddingDropsTheCacheWholeListEditsKeepIt) {
  CPointList list = ListOf({{0, 0}, {10, 10}});
  list.GetCurveY(1, true);
  const CPointList* cached = list.GetSampled();
  ASSERT_NE(cached, nullptr);
  list.Offset(1, 1);
  EXPECT_EQ(list.GetSampled(), cached);
  EXPECT_NEAR(list.GetCurveY(5, false), 5, 1e-9);  // the old samples still answer
  list.Add(CPoint2D(20, 0));
  EXPECT_EQ(list.GetSampled(), nullptr);
}

TEST(LineIntersection, CrossingsOfLines) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    bool found;
    double x, y;
  } cases[] = {
      {0, 0, 10, 0, 5, -5, 5, 5, true, 5, 0},       // horizontal against vertical
      {5, -5, 5, 5, 0, 0, 10, 0, true, 5, 0},       // vertical against horizontal
      {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},     // slopes
      {0, 0, 1, 10, 0, 10, 1, 0, true, 0.5, 5},     // both steep: x as a function of y
      {0, 0, 10, 0, 0, 1, 10, 1, false, 0, 0},      // parallel
      {0, 0, 0, 10, 1, 0, 1, 10, false, 0, 0},      // parallel verticals
      {0, 0, 1e-6, 1e-6, 0, 1, 5, 1, false, 0, 0},  // no direction
  };
  for (const Case& c : cases) {
    double out[2] = {-1, -1};
    EXPECT_EQ(IntersectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, out, true, false), c.found);
    if (c.found) {
      EXPECT_NEAR(out[0], c.x, 1e-9);
      EXPECT_NEAR(out[1], c.y, 1e-9);
    } else {
      EXPECT_EQ(out[0], -1);  // untouched
    }
  }
  // The infinite lines meet beyond the segments; bounded refuses.
  double out[2];
  EXPECT_TRUE(IntersectLines(0, 0, 1, 1, 10, 0, 9, 1, out, true, false));
  EXPECT_NEAR(out[0], 5, 1e-9);
  EXPECT_FALSE(IntersectLines(0, 0, 1, 1, 10, 0, 9, 1, out, true, true));
}

TEST(LineIntersection, CollinearOverlapMeetsInTheMiddle) {
  auto point = [](double x, double y, int id) {
    CPoint2D p(x, y);
    p.id = id;
    return p;
  };
  double out[2];
  CPoint2D a1 = point(0, 0, 1), a2 = point(10, 0, 2), b1 = point(5, 0, 3), b2 = point(15, 0, 4);
  ASSERT_TRUE(IntersectSegments(a1, a2, b1, b2, out, true, true));
  EXPECT_DOUBLE_EQ(out[0], 7.5);
  EXPECT_DOUBLE_EQ(out[1], 0);

  CPoint2D c1 = point(2, 0, 3), c2 = point(3, 0, 4);
  ASSERT_TRUE(IntersectSegments(a1, a2, c1, c2, out, true, false));
  EXPECT_DOUBLE_EQ(out[0], 1.5);

  // Segments from the same source points are not an overlap.
  CPoint2D d1 = point(5, 0, 1), d2 = point(15, 0, 9);
  EXPECT_FALSE(IntersectSegments(a1, a2, d1, d2, out, true, false));
  // Disjoint collinear segments, and overlap not allowed.
  CPoint2D e1 = point(11, 0, 5), e2 = point(15, 0, 6);
  EXPECT_FALSE(IntersectSegments(a1, a2, e1, e2, out, true, false));
  EXPECT_FALSE(IntersectSegments(a1, a2, b1, b2, out, false, false));
  // Points built from bare coordinates carry no identity, so their overlap counts.
  EXPECT_TRUE(IntersectLines(0, 0, 10, 0, 5, 0, 15, 0, out, true, false));
  EXPECT_DOUBLE_EQ(out[0], 7.5);
}

TEST(LineIntersection, TouchingAtAnEndPointDoesNotCountUnlessOverlapIsAllowed) {
  double out[2];
  // An L corner: the segments share the end point (10, 0).
  CPoint2D a1(0, 0), a2(10, 0), b1(10, 0), b2(10, 10);
  EXPECT_FALSE(IntersectSegments(a1, a2, b1, b2, out, false, true));
  EXPECT_NEAR(a2.x, 10 - 1e-5, 1e-12);  // the callers' records keep the moved points
  EXPECT_NEAR(b1.y, 1e-5, 1e-12);

  CPoint2D c1(0, 0), c2(10, 0), d1(10, 0), d2(10, 10);
  ASSERT_TRUE(IntersectSegments(c1, c2, d1, d2, out, true, true));
  EXPECT_DOUBLE_EQ(out[0], 10);

  // A T: the end of one lies inside the other; still a touch, not a crossing.
  CPoint2D t1(0, 0), t2(10, 0), u1(5, 0), u2(5, 10);
  EXPECT_FALSE(IntersectSegments(t1, t2, u1, u2, out, false, true));

  // A real crossing is found without moving anything.
  CPoint2D x1(0, 0), x2(10, 0), y1(5, -5), y2(5, 5);
  ASSERT_TRUE(IntersectSegments(x1, x2, y1, y2, out, false, true));
  EXPECT_EQ(y1.y, -5);

  // Far from the origin a step of 1e-5 no longer changes the coordinates; the touch must still
  // end with an answer.
  CPoint2D f1(1e12, 1e12), f2(2e12, 3e12), g1(1e12, 1e12), g2(0, 2e12);
  EXPECT_FALSE(IntersectSegments(f1, f2, g1, g2, out, false, true));
}
