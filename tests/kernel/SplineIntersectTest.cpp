// Intersections involving splines: Bezier pieces, spline ranges and self-intersections, splines against
// lines, rays and circles, and the entry points for pairs with a spline.
#include <cmath>
#include <memory>
#include <vector>

#include "EdgeHolders.h"
#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkXing.h"

namespace {

class SplineIntersect : public KernelTest {};

// A clamped B-spline edge of order k through the control points (a Bezier piece when n == k).
GkEdgeOwner Spline(std::vector<GkPoint> pts, int k) {
  const int n = static_cast<int>(pts.size());
  GkEdgeOwner e(GkBSplineNew(n, k, 2));
  GkSplineSetPoints2D(pts.data(), static_cast<GkSplineRec*>(e->geometry));
  GkSplineUpdateRange(e.get());
  return e;
}

const GkSplineRec* Rec(const GkEdge* e) { return static_cast<const GkSplineRec*>(e->geometry); }

void ExpectOnBoth(const GkEdge* a, const GkEdge* b, const Xings& x, double tol) {
  for (int i = 0; i < x.size(); ++i) {
    GkEdgeRef ra = x[i].first, rb = x[i].second;
    GkPoint pa, pb;
    ASSERT_TRUE(GkEdgePointAt(a, &ra, &pa));
    ASSERT_TRUE(GkEdgePointAt(b, &rb, &pb));
    EXPECT_NEAR(pa.x, x[i].point.x, tol) << "record " << i;
    EXPECT_NEAR(pa.y, x[i].point.y, tol) << "record " << i;
    EXPECT_NEAR(pb.x, x[i].point.x, tol) << "record " << i;
    EXPECT_NEAR(pb.y, x[i].point.y, tol) << "record " << i;
  }
}

TEST_F(SplineIntersect, IdenticalAndReversedPiecesGiveTheEndsOfTheStretch) {
  const GkPoint pts[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  GkWeightedPoint h[4], r[4];
  GkPointsToWeighted(pts, 4, h);
  for (int i = 0; i < 4; ++i) r[i] = h[3 - i];
  EXPECT_EQ(GkBezierCoincide(h, 4, 0, h, 4, 0), 1);
  EXPECT_EQ(GkBezierCoincide(h, 4, 0, r, 4, 0), -1);
  EXPECT_EQ(GkBezierCoincide(h, 4, 0, h, 4, 0.5), 0);
  EXPECT_EQ(GkBezierCoincide(h, 4, 0, h, 3, 0), 0);
  struct Case {
    const GkWeightedPoint* other;
    double u2First, u2Last;
  } cases[] = {{h, 0, 1}, {r, 1, 0}};
  for (const Case& c : cases) {
    Xings x;
    ASSERT_EQ(GkBezierIntersect(h, 4, 0, 0, 1, 3, c.other, 4, 0, 0, 1, 3, x.get()), 2);
    ASSERT_EQ(x.size(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(x[i].kind, -2);
    EXPECT_EQ(x[0].first.param, 0.0);
    EXPECT_EQ(x[0].second.param, c.u2First);
    EXPECT_EQ(x[1].first.param, 1.0);
    EXPECT_EQ(x[1].second.param, c.u2Last);
    EXPECT_PT_NEAR(x[1].point, 4, 0, 0);
  }
}

TEST_F(SplineIntersect, AddOrMergeKeepsTheBetterAndCancelsMeetingStretchEnds) {
  Xings x;
  const GkPoint p = {1, 1}, q = {2, 2};
  EXPECT_EQ(GkXingAddOrMerge(x.get(), 0.5, 0, 2, 3, 0.5, 0, 1, 2, &p, 1e-9, 1), 1);
  EXPECT_DOUBLE_EQ(x[0].first.param, 1.0);
  EXPECT_EQ(x[0].first.span, 3);
  // An equal residual leaves the earlier record; a smaller one replaces it.
  EXPECT_EQ(GkXingAddOrMerge(x.get(), 0.5, 0, 2, 3, 0.5, 0, 1, 2, &q, 1e-9, 1), 0);
  EXPECT_PT_NEAR(x[0].point, 1, 1, 0);
  EXPECT_EQ(GkXingAddOrMerge(x.get(), 0.5, 0, 2, 3, 0.5, 0, 1, 2, &q, 1e-10, 1), 0);
  EXPECT_PT_NEAR(x[0].point, 2, 2, 0);
  // Two ends of coincident stretches at one place cancel.
  EXPECT_EQ(GkXingAddOrMerge(x.get(), 1, 0, 1, 3, 1, 0, 1, 3, &p, 0.0, -2), 1);
  EXPECT_EQ(GkXingAddOrMerge(x.get(), 0, 1, 2, 4, 0, 1, 2, 4, &p, 0.0, -2), -1);
  EXPECT_EQ(x.size(), 1);
}

TEST_F(SplineIntersect, ConsecutivePiecesOfOneCurveDoNotTouchAtTheirJoint) {
  const GkPoint pts[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  GkWeightedPoint h[4], halves[7];
  GkPointsToWeighted(pts, 4, h);
  GkBezierSplitHalf(reinterpret_cast<const double*>(h), 4, 3, reinterpret_cast<double*>(halves));
  Xings x;
  GkBezierIntersect(halves, 4, 0, 0, 0.5, 3, halves + 3, 4, 0, 0.5, 1, 3, x.get());
  for (int i = 0; i < x.size(); ++i) EXPECT_LT(x[i].kind, 2) << "a touch at the joint";
}

TEST_F(SplineIntersect, CoincidentSplinesKeepOnlyTheOuterEnds) {
  // Adjacent pieces meet at the inner knots, where their stretch ends cancel in pairs.
  GkEdgeOwner a = Spline({{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, -1}, {8, 1}}, 4);
  GkEdgeOwner b = Spline({{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, -1}, {8, 1}}, 4);
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(a.get(), b.get(), x.get()), 2);
  EXPECT_EQ(x[0].kind, -2);
  EXPECT_EQ(x[1].kind, -2);
  EXPECT_EQ(x[0].first.param, 0.0);
  EXPECT_EQ(x[1].first.param, 3.0);
}

TEST_F(SplineIntersect, ShortArcsCrossingAtRightAnglesOnTheQuickPath) {
  // Two rational quadratic arcs of 30 degrees each, crossing near their middles.
  const double half = M_PI / 12, w = std::cos(half);
  auto arc = [&](double cx, double cy, double mid, GkWeightedPoint* h) {
    const double a0 = mid - half, a1 = mid + half, R = 5;
    h[0] = {cx + R * std::cos(a0), cy + R * std::sin(a0), 1};
    const double rm = R / w;
    h[1] = {w * (cx + rm * std::cos(mid)), w * (cy + rm * std::sin(mid)), w};
    h[2] = {cx + R * std::cos(a1), cy + R * std::sin(a1), 1};
  };
  GkWeightedPoint h1[3], h2[3];
  arc(0, 0, 0, h1);            // through (5, 0), heading up
  arc(5.1, -5, M_PI / 2, h2);  // through (5.1, 0), heading left
  Xings x;
  ASSERT_EQ(GkBezierIntersect(h1, 3, 0, 0, 1, 2, h2, 3, 0, 0, 1, 2, x.get()), 1);
  EXPECT_EQ(x[0].kind, 1);
  EXPECT_LE(x[0].residual, g_dGkTolerance);
  EXPECT_NEAR(std::hypot(x[0].point.x, x[0].point.y), 5.0, 1e-9);
  EXPECT_NEAR(std::hypot(x[0].point.x - 5.1, x[0].point.y + 5), 5.0, 1e-9);
}

TEST_F(SplineIntersect, TouchingCirclesAsRationalQuadratics) {
  const GkPoint c1 = {0, 0}, c2 = {2, 0};
  // Turned so that the touching point lies inside spans, away from the seams of the two edges.
  GkEdgeOwner a(GkEllipseNew(&c1, 1, 1, 0.3));
  GkEdgeOwner b(GkEllipseNew(&c2, 1, 1, 0.3));
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(a.get(), b.get(), x.get()), 1);
  EXPECT_EQ(x[0].kind, 2);
  EXPECT_NEAR(x[0].point.x, 1.0, 1e-6);
  EXPECT_NEAR(x[0].point.y, 0.0, 1e-6);
  // The same touch against an arc edge goes through the circle's quarters.
  const GkPoint c3 = {0, 2};
  GkEdgeOwner circle(GkCircleNew(&c3, 1));
  Xings y;
  ASSERT_EQ(GkEdgeIntersect(a.get(), circle.get(), y.get()), 1);
  EXPECT_EQ(y[0].kind, 2);
  EXPECT_NEAR(y[0].point.x, 0.0, 1e-6);
  EXPECT_NEAR(y[0].point.y, 1.0, 1e-6);
  EXPECT_GE(y[0].second.param, 0.0);
  EXPECT_LE(y[0].second.param, 2.0);
}

TEST_F(SplineIntersect, SplineCrossesACircleThroughItsQuarterBoundaries) {
  // A straight cubic through the centre crosses where the quarters meet (parameters 0 and 1).
  GkEdgeOwner s = Spline({{-2, 0}, {-1, 0}, {1, 0}, {2, 0}}, 4);
  const GkPoint o = {0, 0};
  GkEdgeOwner circle(GkCircleNew(&o, 1));
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(s.get(), circle.get(), x.get()), 2);
  ExpectOnBoth(s.get(), circle.get(), x, 1e-9);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(x[i].kind, 1);
}

TEST_F(SplineIntersect, SplineAgainstALine) {
  // An arch crossing the x axis twice, on either side of x = 2.
  GkEdgeOwner s = Spline({{0, -1}, {1.5, 2}, {2.5, 2}, {4, -1}}, 4);
  const GkPoint p0 = {-1, 0}, p1 = {9, 0};
  GkEdgeOwner line(GkLineNew(&p0, &p1));
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(s.get(), line.get(), x.get()), 2);
  ExpectOnBoth(s.get(), line.get(), x, 1e-9);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(x[i].kind, 1);
    EXPECT_EQ(x[i].second.span, 1);
    EXPECT_NEAR(x[i].second.param, (x[i].point.x + 1) / 10, 1e-12);  // the fraction of the line's length
  }
  Xings y;
  ASSERT_EQ(GkEdgeIntersect(line.get(), s.get(), y.get()), 2);
  ExpectOnBoth(line.get(), s.get(), y, 1e-9);
  // The infinite line is searched; the range clean-up drops what lies beyond a short line.
  const GkPoint q0 = {-1, 0}, q1 = {2, 0};
  GkEdgeOwner shortLine(GkLineNew(&q0, &q1));
  Xings all, clipped;
  EXPECT_EQ(GkEdgeIntersectAll(s.get(), shortLine.get(), all.get()), 2);
  EXPECT_EQ(GkEdgeIntersect(s.get(), shortLine.get(), clipped.get()), 1);
}

TEST_F(SplineIntersect, RaysFromAPoint) {
  GkEdgeOwner s = Spline({{0, -1}, {1.5, 2}, {2.5, 2}, {4, -1}}, 4);
  const GkSplineRec* r = Rec(s.get());
  struct Case {
    GkPoint from;
    int ray;
    int count;
  } cases[] = {
      {{-5, 0}, 0, 2}, {{-5, 0}, 1, 2}, {{-5, 0}, -1, 0}, {{2, 0}, 1, 1},
      {{2, 0}, -1, 1}, {{9, 0}, 1, 0},  {{9, 0}, -1, 2},  {{2, 5}, 0, 0},
  };
  for (const Case& c : cases) {
    Xings x;
    EXPECT_EQ(GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, s->start.param, s->end.param, &c.from,
                                    c.ray, x.get()),
              c.count)
        << c.from.x << " " << c.ray;
    for (int i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(x[i].point.y, c.from.y, 1e-9);
      EXPECT_NEAR(x[i].second.param, x[i].point.x - c.from.x, 1e-9);
    }
  }
}

TEST_F(SplineIntersect, TangentStartsAndStraightSpansOnTheAxis) {
  // Starts on the axis with its first two control points on it: a touch of order 2 at u = 0.
  GkEdgeOwner tangent = Spline({{0, 0}, {1, 0}, {2, 1}, {3, 3}}, 4);
  const GkSplineRec* r = Rec(tangent.get());
  const GkPoint o = {-1, 0};
  Xings x;
  ASSERT_EQ(GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, 0, 1, &o, 0, x.get()), 1);
  EXPECT_EQ(x[0].kind, 2);
  EXPECT_EQ(x[0].first.param, 0.0);
  // A straight piece lying on the axis: the two ends of the stretch, kind -1.
  GkEdgeOwner flat = Spline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4);
  r = Rec(flat.get());
  Xings y;
  ASSERT_EQ(GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, 0, 1, &o, 0, y.get()), 2);
  EXPECT_EQ(y[0].kind, -1);
  EXPECT_EQ(y[1].kind, -1);
  EXPECT_NEAR(y[0].second.param + y[1].second.param, 1 + 4, 1e-12);  // x offsets 1 and 4 from the origin
  // A ray from beyond both ends sees nothing of it.
  const GkPoint beyond = {5, 0};
  Xings z;
  EXPECT_EQ(GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, 0, 1, &beyond, 1, z.get()), 0);
  // A touch in the middle: the parabola y = (x - 2)^2 as a quadratic touches the axis once, order 2.
  GkEdgeOwner bowl = Spline({{0, 4}, {2, -4}, {4, 4}}, 3);
  r = Rec(bowl.get());
  Xings t;
  ASSERT_EQ(GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, 0, 1, &o, 0, t.get()), 1);
  EXPECT_EQ(t[0].kind, 2);
  EXPECT_NEAR(t[0].point.x, 2.0, 1e-6);
}

TEST_F(SplineIntersect, OnlyTheEdgesRangeIsSearched) {
  // Two spans; the edge keeps only the second half of the first span and the whole second span.
  GkEdgeOwner s = Spline({{0, -1}, {1, 1}, {2, -1}, {3, 1}, {4, -1}}, 4);
  const GkEdgeRef from = {0.5, 3};
  const GkSplineRec* r = Rec(s.get());
  const GkPoint o = {-1, 0};
  Xings whole, part;
  const int n = GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, s->start.param, s->end.param, &o, 0,
                                      whole.get());
  ASSERT_GE(n, 3);
  GkEdgeSetStartRef(s.get(), &from);
  const int m = GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, s->start.param, s->end.param, &o, 0,
                                      part.get());
  int expected = 0;
  for (int i = 0; i < whole.size(); ++i)
    if (whole[i].first.param >= 0.5) ++expected;
  EXPECT_EQ(m, expected);
  for (int i = 0; i < part.size(); ++i) EXPECT_GE(part[i].first.param, 0.5);
  // An edge whose start lies at the end of its first span still has its later spans searched.
  const GkEdgeRef atKnot = {1.0, 3};
  GkEdgeSetStartRef(s.get(), &atKnot);
  Xings later;
  GkSplineAxisCrossings(r->points, r->n, r->k, r->knots, 0, s->start.param, s->end.param, &o, 0, later.get());
  EXPECT_GT(later.size(), 0);
}

TEST_F(SplineIntersect, LoopedCubicCrossesItselfOnce) {
  // Symmetric about x = 1: the loop closes on that line at parameters u and 1 - u.
  GkEdgeOwner loop = Spline({{0, 0}, {3, 2}, {-1, 2}, {2, 0}}, 4);
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(loop.get(), loop.get(), x.get()), 1);
  EXPECT_LT(x[0].first.param, x[0].second.param);
  EXPECT_NEAR(x[0].first.param + x[0].second.param, 1.0, 1e-9);
  EXPECT_NEAR(x[0].point.x, 1.0, 1e-9);
  // Spread over several spans the loop is found the same way, and the joints of the ranges are no crossings.
  GkEdgeOwner spans = Spline({{-2, 0}, {0, 0}, {3, 2}, {-1, 2}, {2, 0}, {4, 0}}, 4);
  Xings y;
  ASSERT_EQ(GkEdgeSelfIntersect(spans.get(), y.get()), 1);
  EXPECT_LT(y[0].first.param, y[0].second.param);
  GkEdgeRef a = y[0].first, b = y[0].second;
  GkPoint pa, pb;
  GkEdgePointAt(spans.get(), &a, &pa);
  GkEdgePointAt(spans.get(), &b, &pb);
  EXPECT_NEAR(GkDist(&pa, &pb), 0.0, 1e-9);
  // A convex arc-like spline turns by less than half a turn: nothing, at once.
  const GkPoint c = {0, 0};
  GkEdgeOwner arcLike = Spline({{1, 0}, {1, 1}, {0, 1.5}, {-1, 1}, {-1, 0}}, 3);
  Xings z;
  EXPECT_EQ(GkEdgeSelfIntersect(arcLike.get(), z.get()), 0);
  // A rational spline (kind 3) is not searched for self-intersections.
  GkEdgeOwner ellipse(GkEllipseNew(&c, 2, 1, 0));
  EXPECT_EQ(GkEdgeSelfIntersect(ellipse.get(), z.get()), 0);
}

TEST_F(SplineIntersect, SplineAgainstSplinePolylineAndOffsetSpline) {
  GkEdgeOwner a = Spline({{0, 0}, {2, 4}, {4, -4}, {6, 0}}, 4);
  GkEdgeOwner b = Spline({{0, 0.6}, {3, -0.3}, {6, -0.6}}, 3);
  Xings x;
  const int n = GkEdgeIntersect(a.get(), b.get(), x.get());
  EXPECT_EQ(n, 3);
  ExpectOnBoth(a.get(), b.get(), x, 1e-9);
  for (int i = 0; i < x.size(); ++i) EXPECT_EQ(x[i].kind, 1);
  // A polyline meets a spline through its spline form; positions on it keep the polyline's spans.
  const GkPoint pts[] = {{0, 0.5}, {3, 0.5}, {6, 0.5}};
  GkEdgeOwner poly(GkPolyFromPoints(pts, 3));
  for (bool polyFirst : {true, false}) {
    Xings y;
    const GkEdge* p = polyFirst ? poly.get() : a.get();
    const GkEdge* q = polyFirst ? a.get() : poly.get();
    ASSERT_EQ(GkEdgeIntersect(p, q, y.get()), 2) << polyFirst;
    ExpectOnBoth(p, q, y, 1e-9);
    for (int i = 0; i < 2; ++i) {
      const GkEdgeRef& onPoly = polyFirst ? y[i].first : y[i].second;
      EXPECT_EQ(onPoly.span, static_cast<int>(onPoly.param));
    }
  }
  // An offset spline meets another curve on its offset.
  GkEdgeOwner offset(GkEdgeOffsetCopy(b.get(), 0.25));
  ASSERT_TRUE(offset);
  Xings z;
  EXPECT_GE(GkEdgeIntersect(a.get(), offset.get(), z.get()), 1);
  ExpectOnBoth(a.get(), offset.get(), z, 1e-9);
}

TEST_F(SplineIntersect, BoxesApartFormNoPiece) {
  const double tol = g_dGkTolerance;
  GkEdgeOwner a = Spline({{0, 0}, {1, 1}, {2, 0}}, 3);
  GkEdgeOwner b = Spline({{2 + 3 * tol, 0}, {3, 1}, {4, 0}}, 3);
  Xings x;
  EXPECT_EQ(
      GkSplineRecIntersectSpline(Rec(a.get()), &a->start, &a->end, Rec(b.get()), &b->start, &b->end, x.get()),
      0);
  // A repeated interior knot leaves a span of zero length, which contributes nothing.
  GkEdgeOwner k = Spline({{0, 0}, {1, 1}, {2, -1}, {3, 1}, {4, 0}}, 3);
  GkSplineRec* rec = const_cast<GkSplineRec*>(Rec(k.get()));
  const double knots[] = {0, 0, 0, 1, 1, 2, 2, 2};
  GkSplineSetKnots(knots, rec);
  GkSplineUpdateRange(k.get());
  const GkPoint p0 = {-1, 0.2}, p1 = {5, 0.2};
  GkEdgeOwner line(GkLineNew(&p0, &p1));
  Xings y;
  EXPECT_GT(GkEdgeIntersect(k.get(), line.get(), y.get()), 0);
  ExpectOnBoth(k.get(), line.get(), y, 1e-9);
}

}  // namespace

namespace {

TEST_F(SplineIntersect, CirclesFindEveryCrossingOfARawOffsetWithCusps) {
  // A cubic bending tightly in the middle, offset to its inner side by more than its smallest radius of
  // curvature: the offset turns back at two cusps and crosses circles about the bend many times. Each
  // circle's crossings are counted apart on 20000 points of the offset curve.
  GkEdgeOwner e = Spline({{0, 0}, {8, 6}, {2, 6}, {10, 0}}, 4);
  const_cast<GkSplineRec*>(Rec(e.get()))->offset = 1.5;
  GkEdgeUpdateBox(e.get());
  const int samples = 20000;
  std::vector<GkPoint> curve;
  for (int i = 0; i <= samples; ++i) {
    GkEdgeRef t = {e->start.param + (e->end.param - e->start.param) * i / samples, e->start.span};
    GkPoint p;
    ASSERT_TRUE(GkEdgePointAt(e.get(), &t, &p)) << i;
    curve.push_back(p);
  }
  int compared = 0;
  for (double cx = 2.0; cx <= 8.0; cx += 0.25)
    for (double cy = 0.0; cy <= 6.0; cy += 0.25)
      for (const double r : {0.6, 1.1, 1.7, 2.3}) {
        // Sign changes of the distance to the circle; circles grazing the curve (a turn of the distance
        // within 1e-3 of zero) are left out.
        std::vector<double> g;
        for (const GkPoint& p : curve) g.push_back(std::hypot(p.x - cx, p.y - cy) - r);
        int want = 0;
        bool grazing = false;
        for (int i = 1; i <= samples; ++i) {
          if ((g[i] < 0) != (g[i - 1] < 0)) ++want;
          if (i < samples && (g[i] - g[i - 1]) * (g[i + 1] - g[i]) <= 0 && std::fabs(g[i]) < 1e-3)
            grazing = true;
        }
        if (grazing || want < 4) continue;
        const GkPoint c = {cx, cy};
        GkEdgeOwner circle(GkCircleNew(&c, r));
        Xings x;
        GkEdgeIntersect(e.get(), circle.get(), x.get());
        EXPECT_EQ(x.size(), want) << "centre " << cx << ", " << cy << " radius " << r;
        ++compared;
      }
  EXPECT_GT(compared, 20);
}

}  // namespace
