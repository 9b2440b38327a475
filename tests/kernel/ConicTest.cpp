// Conics as rational quadratic splines: circles, ellipses and polylines, and the ellipse data of a piece.
#include <cmath>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkSpline.h"

namespace {

// Checks the conversion of circles, ellipses and polylines to quadratic rational splines by
// evaluating the result at the same parameter as the source curve, so the parametrisation has to
// match and not just the shape. Control point counts, knots and spans are compared exactly, points
// within a tolerance. Spline records made in a test pass through a list in the fixture, which
// frees them at teardown; arc and polyline records are not in that list and need their own
// release.
class Conics : public KernelTest {
 protected:
  void TearDown() override {
    for (GkSplineRec* r : m_recs) GkSplineRecFree(r);
    KernelTest::TearDown();
  }
  GkSplineRec* Keep(GkSplineRec* r) {
    m_recs.push_back(r);
    return r;
  }
  GkPoint At(const GkSplineRec* r, double t) {
    // The span is given as 0 for every t, so the expected points beyond the first span rely on the
    // evaluation finding the span itself.
    GkEdgeRef pos = {t, 0};
    // NAN fails every later comparison if the evaluation leaves the point unset.
    GkPoint p = {NAN, NAN};
    EXPECT_TRUE(GkSplineRecEval(r, &pos, 0, &p)) << t;
    return p;
  }
  std::vector<GkSplineRec*> m_recs;
};

TEST_F(Conics, FullCircleIsNineControlPoints) {
  const GkPoint c = {3, -1};
  GkArcRec* circle = GkCircleRecNew(&c, 2);
  ASSERT_NE(circle, nullptr);
  GkSplineRec* s = Keep(GkArcToSplineRec(circle, true));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->n, 9);
  EXPECT_EQ(s->k, 3);
  const double knots[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s->knots[i], knots[i]) << i;
  for (double t : {0.0, 0.3, 1.0, 1.5, 1.8, 2.0}) {
    GkPoint e[1];
    ASSERT_TRUE(GkArcEval(circle, t, 0, e));
    const GkPoint p = At(s, t);
    EXPECT_PT_NEAR(p, e[0].x, e[0].y, 1e-12);
    EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), 2.0, 1e-12);
  }
  GkArcRecFree(circle);
  // Part arcs: 3 points up to a half circle, 5 beyond.
  GkArcRec quarter = {1, 0, std::tan(M_PI / 8), 0, 1, 0};
  // The third field is the bulge, the tangent of a quarter of the sweep: tan(3π/8) means 270
  // degrees, here from (1, 0) counter-clockwise to (0, -1).
  GkArcRec major = {1, 0, std::tan(3 * M_PI / 8), 0, -1, 0};
  EXPECT_EQ(Keep(GkArcToSplineRec(&quarter, false))->n, 3);
  EXPECT_EQ(Keep(GkArcToSplineRec(&major, false))->n, 5);
}

TEST_F(Conics, EllipseControlPoints) {
  const GkPoint o = {0, 0};
  GkSplineRec* unit = Keep(GkEllipseToSplineRec(&o, 1, 1, 0));
  EXPECT_PT_NEAR(At(unit, 0.0), 1, 0, 1e-15);
  EXPECT_PT_NEAR(At(unit, 0.5), 0, 1, 1e-15);
  EXPECT_PT_NEAR(At(unit, 1.0), -1, 0, 1e-15);
  EXPECT_PT_NEAR(At(unit, 1.5), 0, -1, 1e-15);
  // Points between the quarter ends test the weights: with equal weights the first quarter's
  // middle would be (0.75, 0.75), at distance 1.06 instead of 1.
  for (double t = 0; t <= 2; t += 0.05) {
    const GkPoint p = At(unit, t);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14) << t;
  }
  const GkPoint c = {4, 5};
  GkSplineRec* turned = Keep(GkEllipseToSplineRec(&c, 3, 1, M_PI / 2));
  // The first half axis, 3 long, is turned to point up: (4, 5 + 3). The second then points left:
  // (4 - 1, 5).
  EXPECT_PT_NEAR(At(turned, 0.0), 4, 8, 1e-14);
  EXPECT_PT_NEAR(At(turned, 0.5), 3, 5, 1e-14);
  // The edge constructor: range 0..2, spans 2 and 8, the ellipse data of its first span.
  const GkEdgeOwner e(GkEllipseNew(&c, 3, 1, 0.3));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, GK_EDGE_RSPLINE);
  EXPECT_EQ(e->start.param, 0.0);
  EXPECT_EQ(e->start.span, 2);
  EXPECT_EQ(e->end.param, 2.0);
  EXPECT_EQ(e->end.span, 8);
  GkPoint centre;
  double a, b, angle;
  ASSERT_TRUE(GkNurbsGetControlPoint(e.get(), &centre, &a, &b, &angle));
  EXPECT_PT_NEAR(centre, 4, 5, 1e-12);
  EXPECT_NEAR(a, 3, 1e-12);
  EXPECT_NEAR(b, 1, 1e-12);
  EXPECT_NEAR(angle, 0.3, 1e-12);
}

TEST_F(Conics, EllipseDataRoundTrip) {
  const GkPoint c = {5, 7};
  struct Case {
    double a, b, angle;
  } cases[] = {{2, 1, 0.3}, {5, 2, 2.0}, {1, 3, 0.0}, {4, 4, 1.0}};
  for (const Case& k : cases) {
    GkWeightedPoint pts[9];
    double knots[12];
    GkEllipseControlPoints(&c, k.a, k.b, k.angle, pts, knots);
    GkPoint centre;
    double a, b, angle;
    ASSERT_TRUE(GkConicEllipseData(pts, &centre, &a, &b, &angle));
    EXPECT_PT_NEAR(centre, 5, 7, 1e-12);
    EXPECT_NEAR(a, k.a, 1e-12);
    EXPECT_NEAR(b, k.b, 1e-12);
    // A circle has no distinguished axis, so its angle is not compared.
    if (k.a != k.b) {
      EXPECT_NEAR(angle, k.angle, 1e-12);
    }
    // The next quarter starts at the end of the second axis.
    ASSERT_TRUE(GkConicEllipseData(pts + 2, &centre, &a, &b, &angle));
    EXPECT_PT_NEAR(centre, 5, 7, 1e-12);
    // Neighbouring quarters share a control point, hence the step of 2. The axes swap: 2, 1, 0.3
    // comes back as 1, 2, 0.3 + π/2.
    EXPECT_NEAR(a, k.b, 1e-12);
    EXPECT_NEAR(b, k.a, 1e-12);
    if (k.a != k.b) {
      EXPECT_NEAR(angle, k.angle + M_PI / 2, 1e-12);
    }
  }
  // A parabola piece (w1^2 = w0 w2) and a piece at infinity are refused.
  const GkWeightedPoint parabola[3] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}};
  // The zero middle weight gives w1^2 = 0 < w0 w2, which the parabola condition alone would not
  // catch.
  const GkWeightedPoint infinite[3] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}};
  GkPoint centre;
  EXPECT_FALSE(GkConicEllipseData(parabola, &centre, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GkConicEllipseData(infinite, &centre, nullptr, nullptr, nullptr));
}

TEST_F(Conics, PolylineAsOneRationalSpline) {
  // Two straight segments, then a half circle (bulge 1) from (2, 0) to (2, 2).
  const GkPoint pts[] = {{0, 0}, {1, 0}, {2, 0}, {2, 2}};
  GkPolyRec* poly = GkPolyRecFromPoints(pts, 4);
  ASSERT_NE(poly, nullptr);
  // Each vertex takes three doubles, x, y and bulge; index 8 is the bulge of vertex 2, which
  // shapes the segment to vertex 3.
  poly->part.vertices[3 * 2 + 2] = 1.0;
  GkSplineRec* s = Keep(GkPolyToSplineRec(poly));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->n, 9);
  EXPECT_EQ(s->k, 3);
  // Each line takes one span and the half circle two, split at 2.5: four spans, so 2 * 4 + 1 = 9
  // points.
  const double knots[] = {0, 0, 0, 1, 1, 2, 2, 2.5, 2.5, 3, 3, 3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s->knots[i], knots[i]) << i;
  // The step 0.125 is exact in binary, so the loop hits every knot and the end 3.0 itself.
  for (double t = 0; t <= 3.0; t += 0.125) {
    GkPoint e[1];
    ASSERT_TRUE(GkPolyEval(poly, t, 0, e));
    EXPECT_PT_NEAR(At(s, t), e[0].x, e[0].y, 1e-12);
  }
  // Counts: two straight segments give 5 points; a half circle and a line 7.
  GkPolyRec* two = GkPolyRecFromPoints(pts, 3);
  EXPECT_EQ(Keep(GkPolyToSplineRec(two))->n, 5);
  const GkPoint hl[] = {{0, 0}, {2, 0}, {3, 0}};
  GkPolyRec* halfLine = GkPolyRecFromPoints(hl, 3);
  halfLine->part.vertices[2] = -1.0;
  EXPECT_EQ(Keep(GkPolyToSplineRec(halfLine))->n, 7);
  // The edge conversion keeps the range and starts at span 2.
  const GkEdgeOwner edge(GkPolyFromPoints(pts, 4));
  GkEdgeFreeGeometry(edge.get());
  // The edge now owns poly, which is why only the other two records are freed below.
  edge->geometry = poly;
  edge->kind = GK_EDGE_POLY;
  const GkEdgeOwner spline(GkEdgeToSpline(edge.get()));
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->kind, GK_EDGE_BSPLINE);
  EXPECT_EQ(spline->start.param, 0.0);
  EXPECT_EQ(spline->start.span, 2);
  EXPECT_EQ(spline->end.param, 3.0);
  // The end lies in the last span that is not empty, from knots[8] = 2.5 to knots[9] = 3.
  EXPECT_EQ(spline->end.span, 8);
  GkPolyRecFree(two);
  GkPolyRecFree(halfLine);
}

}  // namespace
