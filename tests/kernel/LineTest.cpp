// Line records, boxes and numeric helpers.
#include <cmath>

#include "KernelFixture.h"
#include "kernel/GkBox.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkOwners.h"

namespace {

// Checks line evaluation, projection, offsetting and flattening, then bounding boxes, derivative
// helpers and the range of an edge. Line parameters are fractions of the whole line, 0 at its
// start and 1 at its end, and may fall outside that range. The tests before the last work on stack
// values, while the edge test allocates kernel records and keeps them in an owner.
class Lines : public KernelTest {};

TEST_F(Lines, EvalProjectAndLength) {
  const GkLineRec r = {0, 0, 3, 4};
  GkPoint d[4];
  // Order 3 writes four points, the position and three derivatives, so the array needs one more
  // entry than the order. The first derivative is the full vector (3, 4), not a unit tangent.
  GkLineEval(&r, 0.5, 3, d);
  EXPECT_PT_NEAR(d[0], 1.5, 2, 0);
  EXPECT_PT_NEAR(d[1], 3, 4, 0);
  EXPECT_PT_NEAR(d[2], 0, 0, 0);
  EXPECT_PT_NEAR(d[3], 0, 0, 0);
  EXPECT_DOUBLE_EQ(GkLineLength(&r, 0.25, 0.75), 2.5);

  const GkLineRec x = {0, 0, 10, 0};
  const GkPoint beyond = {12, 3};
  GkPoint foot;
  // The parameter is not clamped: 12 * 10 / 100 = 1.2 lies past the end, and so does the foot.
  EXPECT_DOUBLE_EQ(GkLineProject(&x, &beyond, &foot), 1.2);
  EXPECT_PT_NEAR(foot, 12, 0, 0);
  const GkLineRec dot = {2, 2, 2, 2};
  // A line of zero length has no direction to project on, so the result is parameter 0 and its
  // single point.
  EXPECT_EQ(GkLineProject(&dot, &beyond, &foot), 0.0);
  EXPECT_PT_NEAR(foot, 2, 2, 0);
}

TEST_F(Lines, OffsetIsRightOfTravelForPositiveDistance) {
  const GkLineRec r = {0, 0, 10, 0};
  struct Case {
    double d, y;
  } cases[] = {{1, -1}, {-1, 1}};
  for (const Case& c : cases) {
    GkLineRec o;
    GkLineOffset(&r, c.d, &o);
    EXPECT_PT_NEAR((GkPoint{o.x0, o.y0}), 0, c.y, 1e-15);
    EXPECT_PT_NEAR((GkPoint{o.x1, o.y1}), 10, c.y, 1e-15);
  }
}

TEST_F(Lines, NearPointUsesTheMarginOfTheLongerComponent) {
  const GkLineRec r = {0, 0, 10, 0};
  struct Case {
    GkPoint q;
    bool near;
    double t, dist;
  } cases[] = {
      {{10.05, 0.005}, false, 0, 0},
      {{10.005, 0.005}, true, 1.0005, 0.005},
      {{5, 0.02}, false, 0.5, 0},
      {{-0.005, -0.002}, true, -0.0005, 0.002},
  };
  for (const Case& c : cases) {
    double t = -9, dist = -9;
    // The margin applies both along and across the line. The point (10.005, 0.005) overshoots by
    // less than 0.01 and is accepted with t = 1.0005, and its distance is the offset across the
    // line alone, 0.005.
    EXPECT_EQ(GkLineNearPoint(&r, 0, 1, &c.q, 0.01, &t, &dist), c.near) << c.q.x;
    if (c.near) {
      EXPECT_NEAR(t, c.t, 1e-12);
      EXPECT_NEAR(dist, c.dist, 1e-12);
    }
  }
  const GkLineRec dot = {1, 1, 1, 1};
  const GkPoint q = {1, 1};
  // A line of zero length is rejected even for a point lying on it.
  EXPECT_FALSE(GkLineNearPoint(&dot, 0, 1, &q, 0.01, nullptr, nullptr));
}

TEST_F(Lines, FlattenStepStopsWhenFull) {
  const GkLineRec r = {0, 0, 4, 0};
  GkPoint pts[2];
  GkEdgeRef pos[2];
  int count = 0;
  double stop = -1;
  // There is room for one point, so the start at parameter 0.25, x = 1, is stored and stop reports
  // the parameter that did not fit.
  EXPECT_FALSE(GkLineFlattenStep(&r, 0.25, 1, pts, pos, 1, &count, &stop));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(stop, 1.0);
  EXPECT_PT_NEAR(pts[0], 1, 0, 0);
  // The count carries over between calls, so it must be reset to fill the arrays from the
  // beginning.
  count = 0;
  EXPECT_TRUE(GkLineFlattenStep(&r, 0.25, 1, pts, pos, 2, &count, &stop));
  EXPECT_PT_NEAR(pts[1], 4, 0, 0);
  EXPECT_EQ(pos[1].span, 1);
}

TEST_F(Lines, BoxesOverlapWithinTolerance) {
  // The tolerance is resolution times factor, 0.01, so a gap of 0.005 still overlaps and 0.02 does
  // not.
  SetPrecision(1e-3, 10);
  const GkBox a = {0, 0, 1, 1};
  struct Case {
    double gap;
    bool overlap;
  } cases[] = {{0, true}, {0.005, true}, {0.02, false}};
  for (const Case& c : cases) {
    const GkBox b = {1 + c.gap, 0, 2, 1};
    EXPECT_EQ(GkBoxesOverlap(&a, &b), c.overlap) << c.gap;
  }
  const GkWeightedPoint w[3] = {{0, 0, 1}, {2, 2, 0}, {4, 0, 1}};
  GkBox box;
  // A zero weight has no finite point to divide out, so no box is given.
  EXPECT_EQ(GkBoxOfWeightedPoints(w, 3, &box), nullptr);
  const GkWeightedPoint ok[2] = {{2, 4, 2}, {-3, 1, 1}};
  // Coordinates are divided by the weight first: (2, 4, 2) is the point (1, 2), which makes ymax 2
  // and not 4.
  ASSERT_NE(GkBoxOfWeightedPoints(ok, 2, &box), nullptr);
  EXPECT_EQ(box.xmin, -3);
  EXPECT_EQ(box.ymax, 2);
}

TEST_F(Lines, NumericHelpers) {
  double table[25];
  GkBinomialTable(5, table);
  // The table is 5 by 5, row by row, so its last row starts at 4 * 5 = 20.
  EXPECT_EQ(table[20], 1);
  EXPECT_EQ(table[21], 4);
  EXPECT_EQ(table[22], 6);
  EXPECT_EQ(table[23], 4);
  EXPECT_EQ(table[24], 1);

  // Differences, also in place.
  double v[4] = {1, 4, 9, 16};
  double d[3];
  GkDoublesDiff(v, 4, d);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[2], 7);
  // Working in place needs the lowest index first: v[0] = 4 - 1, then v[1] = 9 - 4, before 4 is
  // lost.
  GkDoublesDiff(v, 4, v);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], 5);
  EXPECT_EQ(v[2], 7);

  const double b = 0.7;
  EXPECT_NEAR(GkArcSubBulge(b, 0, 1), b, 1e-15);
  // The bulge is the tangent of a quarter of the sweep, so turning by 4 * atan(b) reaches the end,
  // parameter 1.
  EXPECT_NEAR(GkArcParamAfterTurn(4 * std::atan(b), b), 1.0, 1e-14);
  EXPECT_NEAR(GkArcChordParam(b, 0.5, 0, 1), 0.5, 1e-15);

  // P(t) = (t, 0): the right normal is (0, -1) and the offset by 2 runs at y = -2.
  const GkPoint p[3] = {{3, 0}, {1, 0}, {0, 0}};
  GkPoint n[3], o[2];
  // A normal derivative of order k needs the curve derivative of order k + 1, hence three inputs
  // for order 1.
  ASSERT_TRUE(GkUnitNormalDerivs(p, 1, n));
  EXPECT_PT_NEAR(n[0], 0, -1, 0);
  EXPECT_PT_NEAR(n[1], 0, 0, 0);
  ASSERT_TRUE(GkOffsetDerivs(p, 2, 1, o));
  EXPECT_PT_NEAR(o[0], 3, -2, 0);

  // A unit circle (cos t, sin t) at t = 0: speed 1, its derivative 0; the normal turns to -(-sin, cos)'.
  const GkPoint c[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  ASSERT_TRUE(GkUnitNormalDerivs(c, 2, n));
  EXPECT_PT_NEAR(n[0], 1, 0, 1e-15);
  EXPECT_PT_NEAR(n[1], 0, 1, 1e-15);

  const GkWeightedPoint h[3] = {{2, 4, 2}, {1, 1, 1}, {0, 0, 0}};
  GkPoint q[3];
  ASSERT_TRUE(GkHomogToCartDerivs(h, 2, q));
  EXPECT_PT_NEAR(q[0], 1, 2, 0);
  // Quotient rule: ((1, 1) - 1 * (1, 2)) / 2 = (0, -0.5).
  EXPECT_PT_NEAR(q[1], 0, -0.5, 1e-15);
}

TEST_F(Lines, EdgeRangeAndSpans) {
  const GkPoint a = {0, 0}, b = {10, 0};
  const GkEdgeOwner e(GkLineNew(&a, &b));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->start.span, 1);
  EXPECT_EQ(e->end.span, 2);
  const GkEdgeRef s = {0.7, 1}, t = {0.3, 1};
  // A start after the end is refused, and the edge keeps its old range.
  EXPECT_EQ(GkEdgeSetRange(e.get(), &s, &t), nullptr);
  EXPECT_EQ(e->start.param, 0.0);
  const GkEdgeRef half = {0.5, 1};
  // Equal ends are allowed; the box shrinks to the single point x = 5, since it follows the range.
  ASSERT_EQ(GkEdgeSetRange(e.get(), &half, &half), e.get());
  EXPECT_EQ(e->box.xmin, 5);
  EXPECT_EQ(e->box.xmax, 5);
  GkEdgeSetEndParam(e.get(), 0.8);
  EXPECT_EQ(e->box.xmax, 8);
  EXPECT_EQ(e->end.span, 1);
  GkEdgeFree(nullptr);
}

}  // namespace
