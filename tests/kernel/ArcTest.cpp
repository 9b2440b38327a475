// Arc records, their constructions and offsets, arc edges and corners.
#include <cmath>
#include <optional>

#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkCorner.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"

namespace {

// Checks circular arcs at two levels: bare records, which hold two end points and a bulge of
// tan(sweep / 4), and edges, which add a parameter range to such a record. A record covers
// parameters 0 to 1; an edge can run on to 2, where 1 to 2 is the rest of the same circle.
// Expected values come from circle formulas or from a second route through the kernel calls.
// Several tests preload an output before a call that should refuse, so that a write, or the lack
// of one, shows.
class Arcs : public KernelTest {};

GkArcRec Rec(double x0, double y0, double b, double x1, double y1) { return GkArcRec{x0, y0, b, x1, y1, 0}; }

TEST_F(Arcs, HalfCircleRecordGeometry) {
  const GkArcRec r = Rec(1, 0, 1, -1, 0);
  GkPoint c, p, d;
  GkArcRecCentre(&r, &c);
  EXPECT_PT_NEAR(c, 0, 0, 1e-15);
  EXPECT_DOUBLE_EQ(GkArcRecRadius(&r), 1);
  EXPECT_DOUBLE_EQ(GkArcRecLength(&r), M_PI);
  EXPECT_DOUBLE_EQ(GkArcRecCurvature(&r), 1);
  GkArcRecEval(&r, 0.5, &p, &d);
  EXPECT_PT_NEAR(p, 0, 1, 1e-15);
  // The start derivative has length 2, where a half circle run at constant speed would have pi.
  // The parameter is therefore not a fraction of the angle, although 0.5 is still the middle by
  // symmetry.
  GkArcRecEval(&r, 0, &p, &d);
  EXPECT_PT_NEAR(d, 0, 2, 1e-15);
  GkWeightedPoint cp[5];
  EXPECT_EQ(GkArcRecSegControlPoints(&r, cp), 5);
  // Parameters above 1 carry on along the other half, so 0.5 to 1.5 runs from the top through (-1,
  // 0) to the bottom, half a turn.
  EXPECT_NEAR(GkArcRecSweepBetween(&r, 0.5, 1.5), M_PI, 1e-14);

  // Higher derivatives agree with the first derivative and the circle's second derivative.
  GkPoint der[3];
  ASSERT_TRUE(GkArcRecEvalDerivs(&r, 0.3, 2, der));
  GkArcRecEval(&r, 0.3, &p, &d);
  EXPECT_PT_NEAR(der[0], p.x, p.y, 1e-14);
  EXPECT_PT_NEAR(der[1], d.x, d.y, 1e-13);
  const double h = 1e-5;
  GkPoint dp, dm;
  GkArcRecEval(&r, 0.3 + h, nullptr, &dp);
  GkArcRecEval(&r, 0.3 - h, nullptr, &dm);
  EXPECT_PT_NEAR(der[2], (dp.x - dm.x) / (2 * h), (dp.y - dm.y) / (2 * h), 1e-6);
}

// The lookup goes by direction from the centre, so (0, 2) is off the circle and still maps to 0.5.
// The point (0, -1) is on the circle but on the half the record leaves out, and the centre has no
// direction, so both are refused.
TEST_F(Arcs, ParameterOfPointsOnAndOffTheRecord) {
  const GkArcRec r = Rec(1, 0, 1, -1, 0);
  struct Case {
    GkPoint p;
    bool found;
    double t;
  } cases[] = {{{1, 0}, true, 0},   {{-1, 0}, true, 1},  {{0, 1}, true, 0.5},
               {{0, 2}, true, 0.5}, {{0, -1}, false, 0}, {{0, 0}, false, 0.5}};
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(GkArcRecParamOfPoint(&r, &c.p, &t, nullptr), c.found) << c.p.x << "," << c.p.y;
    if (c.found) {
      EXPECT_NEAR(t, c.t, 1e-12);
    }
  }
}

// Bulge 0 means there is no circle. The centre call then gives the end point and the radius call
// -1, so a caller has to rule out this case before using either.
TEST_F(Arcs, StraightRecord) {
  const GkArcRec r = Rec(0, 0, 0, 3, 4);
  GkPoint c, end = {0, 0};
  GkArcRecCentre(&r, &c);
  EXPECT_PT_NEAR(c, 3, 4, 0);
  EXPECT_EQ(GkArcRecRadius(&r), -1);
  EXPECT_EQ(GkArcRecLength(&r), 5);
  EXPECT_EQ(GkArcRecCurvature(&r), 0);
  EXPECT_EQ(GkArcRecSense(&r), -1);
  double radius = 7;
  // A false return does not mean untouched outputs: the point is still set to (3, 4), while radius
  // keeps the 7 stored before the call.
  EXPECT_FALSE(GkArcRecData(&r, nullptr, &end, &radius, nullptr, nullptr, nullptr));
  EXPECT_PT_NEAR(end, 3, 4, 0);
  EXPECT_EQ(radius, 7);
  GkArcRec comp;
  EXPECT_EQ(GkArcRecComplement(&r, &comp), nullptr);
}

TEST_F(Arcs, ComplementOfComplementAndSubArcs) {
  const GkArcRec r = Rec(2, 0, 0.4, 0, 2);
  GkArcRec c1, c2, sub;
  ASSERT_NE(GkArcRecComplement(&r, &c1), nullptr);
  ASSERT_NE(GkArcRecComplement(&c1, &c2), nullptr);
  EXPECT_DOUBLE_EQ(c2.bulge, r.bulge);
  EXPECT_EQ(c2.x0, r.x0);
  GkArcRecSub(&r, 0.25, 0.75, &sub);
  GkPoint p, q;
  GkArcRecEval(&sub, 0.5, &p, nullptr);
  GkArcRecEval(&r, 0.5, &q, nullptr);
  EXPECT_PT_NEAR(p, q.x, q.y, 1e-14);
  // Sweep of the pieces adds up.
  GkArcRec a, b;
  GkArcRecSub(&r, 0, 0.3, &a);
  GkArcRecSub(&r, 0.3, 1, &b);
  // Bulges do not add up, but angles do, so each is first turned into its sweep: 0.4 becomes 4 *
  // atan(0.4), about 1.522 radians.
  EXPECT_NEAR(4 * std::atan(a.bulge) + 4 * std::atan(b.bulge), 4 * std::atan(r.bulge), 1e-14);
}

TEST_F(Arcs, ThreePointAndCentreConstructions) {
  struct Case {
    GkPoint a, m, b;
    double bulge;
  } cases[] = {
      {{-1, 0}, {0, -1}, {1, 0}, 1},  // counter-clockwise half circle
      {{-1, 0}, {0, 1}, {1, 0}, -1},  // clockwise
      {{1, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, {0, 1}, std::tan(M_PI / 8)},  // quarter
      {{1, 0}, {-1, 0.0001}, {0, -1}, std::tan(3 * M_PI / 8)},                 // three quarters
      {{0, 0}, {1, 0}, {2, 0}, 0},                                             // collinear: straight
  };
  for (const Case& c : cases) {
    GkArcRec r;
    ASSERT_NE(GkArcRecThrough3P(&c.a, &c.m, &c.b, &r), nullptr);
    EXPECT_NEAR(r.bulge, c.bulge, 1e-4) << c.m.x << "," << c.m.y;
  }
  const GkPoint a = {0, 0}, m = {1, 1};
  GkArcRec r;
  EXPECT_EQ(GkArcRecThrough3P(&a, &m, &a, &r), nullptr);

  const GkPoint centre = {0, 0}, s = {1, 0}, e = {0, 1}, opposite = {-1, 0};
  // The same ends and centre allow two arcs, and the sense chooses: 1 gives the quarter with bulge
  // 0.414, -1 the other three quarters, run clockwise, with bulge -2.414.
  ASSERT_NE(GkArcRecFromCentre(&s, &e, &centre, 1, &r), nullptr);
  EXPECT_NEAR(r.bulge, std::tan(M_PI / 8), 1e-12);
  ASSERT_NE(GkArcRecFromCentre(&s, &e, &centre, -1, &r), nullptr);
  EXPECT_NEAR(r.bulge, -std::tan(3 * M_PI / 8), 1e-12);
  ASSERT_NE(GkArcRecFromCentre(&s, &opposite, &centre, 1, &r), nullptr);
  EXPECT_NEAR(r.bulge, 1, 1e-12);

  const GkPoint up = {0, 1}, back = {1, 0}, end = {-1, 0}, none = {0, 0};
  // The sweep is twice the angle between the start direction and the chord. Up and the chord
  // toward (-1, 0) are 90 degrees apart, so the sweep is 180 degrees and the bulge 1.
  ASSERT_NE(GkArcRecFromStartDir(&s, &up, &end, &r), nullptr);
  EXPECT_NEAR(r.bulge, 1, 1e-15);
  // Directions along the chord backward or null, and a zero chord, have no arc: no division by zero.
  EXPECT_EQ(GkArcRecFromStartDir(&s, &back, &end, &r), nullptr);
  // The refused call has still cleared the bulge, which was 1 after the call before it.
  EXPECT_EQ(r.bulge, 0);
  EXPECT_EQ(GkArcRecFromStartDir(&s, &none, &end, &r), nullptr);
  EXPECT_EQ(GkArcRecFromStartDir(&s, &up, &s, &r), nullptr);
}

TEST_F(Arcs, CornerJoints) {
  const GkPoint corner = {0, 0}, in = {1, 0};
  struct Case {
    double turn, bulge;
  } cases[] = {{-3 * M_PI / 4, std::tan(-3 * M_PI / 16)},
               {3 * M_PI / 4, std::tan(3 * M_PI / 16)},
               {M_PI / 2, std::tan(M_PI / 8)},
               {0, 0},
               {M_PI, 1}};
  for (const Case& c : cases) {
    const GkPoint out = {std::cos(c.turn), std::sin(c.turn)};
    GkArcRec r;
    ASSERT_NE(GkArcRecCornerJoint(&corner, 2, &in, &out, &r), nullptr);
    EXPECT_NEAR(r.bulge, c.bulge, 1e-12) << c.turn;
    // The joint starts at distance 2 to the right of the incoming direction, so the start is (0,
    // -2) whatever the turn.
    EXPECT_PT_NEAR((GkPoint{r.x0, r.y0}), 0, -2, 1e-15);
  }
  EXPECT_NEAR(std::tan(-3 * M_PI / 16), -0.668, 1e-3);

  // A corner edge arriving along +x and leaving along +y.
  const GkPoint p = {1, 1}, ox = {1, 0}, oy = {0, 1};
  const GkEdgeOwner e(GkCornerNew(&p, &ox, &oy));
  ASSERT_NE(e, nullptr);
  const GkCornerRec* rec = static_cast<const GkCornerRec*>(e->geometry);
  GkPoint d[3];
  ASSERT_TRUE(GkCornerEval(rec, 0, 2, d));
  EXPECT_PT_NEAR(d[0], 1, 1, 0);
  EXPECT_PT_NEAR(d[1], 1, 0, 0);
  EXPECT_PT_NEAR(d[2], 0, 0, 0);
  ASSERT_TRUE(GkCornerEval(rec, 1, 1, d));
  EXPECT_PT_NEAR(d[1], 0, 1, 0);
  // Between its two ends the corner has no direction, so the call returns false, yet it still
  // writes the point. The 9s show that (1, 1) is not left over from the calls above.
  d[0] = GkPoint{9, 9};
  EXPECT_FALSE(GkCornerEval(rec, 0.5, 1, d));
  EXPECT_PT_NEAR(d[0], 1, 1, 0);
  EXPECT_EQ(GkEdgeToSpline(e.get()), nullptr);
  GkArcRec joint = Rec(7, 7, 7, 7, 7);
  EXPECT_FALSE(GkCornerOffset(rec, 0, &joint));
  EXPECT_EQ(joint.x0, 7);
  ASSERT_TRUE(GkCornerOffset(rec, 0.5, &joint));
  GkPoint c;
  GkArcRecCentre(&joint, &c);
  EXPECT_PT_NEAR(c, 1, 1, 1e-15);
  EXPECT_NEAR(GkArcRecRadius(&joint), 0.5, 1e-15);
  EXPECT_NEAR(4 * std::atan(joint.bulge), M_PI / 2, 1e-15);
  const GkEdgeOwner copy(GkEdgeCopy(e.get()));
  ASSERT_NE(copy, nullptr);
}

TEST_F(Arcs, RecordOffsetsGrowOrAreRefused) {
  const GkPoint centre = {0, 0};
  GkArcRec r, o;
  GkArcRecFromAngles(&centre, 10, 0, M_PI / 2, 1, &r);
  ASSERT_TRUE(GkArcRecOffset(&r, 10, &o));
  EXPECT_NEAR(GkArcRecRadius(&o), 20, 1e-12);
  // Radius 10 - 10 = 0 is refused for a record offset, whereas GkArcOffset accepts the same
  // collapse and returns a degenerate arc.
  EXPECT_FALSE(GkArcRecOffset(&r, -10, &o));
  ASSERT_TRUE(GkArcRecOffset(&r, -4, &o));
  EXPECT_NEAR(GkArcRecRadius(&o), 6, 1e-12);
  const GkArcRec line = Rec(0, 0, 0, 10, 0);
  ASSERT_TRUE(GkArcRecOffset(&line, 100, &o));
  EXPECT_PT_NEAR((GkPoint{o.x0, o.y0}), 0, -100, 1e-12);
  EXPECT_PT_NEAR((GkPoint{o.x1, o.y1}), 10, -100, 1e-12);
  const GkArcRec dot = Rec(1, 1, 0.5, 1, 1);
  EXPECT_FALSE(GkArcRecOffset(&dot, 1, &o));
}

TEST_F(Arcs, CircleOverZeroToTwo) {
  const GkPoint centre = {0, 0};
  const GkEdgeOwner e(GkCircleNew(&centre, 2));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->end.param, 2.0);
  EXPECT_EQ(e->end.span, 1);
  const GkArcRec* r = static_cast<const GkArcRec*>(e->geometry);
  struct Case {
    double t, x, y;
  } cases[] = {{0.5, 0, 2}, {1.5, 0, -2}, {2.7, 2, 0}, {-1, 2, 0}, {1, -2, 0}};
  // Parameters outside 0 to 2 are clamped, not wrapped: 2.7 stops at 2 and -1 at 0, which are the
  // same point (2, 0).
  for (const Case& c : cases) {
    GkPoint p;
    GkArcEvalDir(r, c.t, &p, nullptr);
    SCOPED_TRACE(c.t);
    EXPECT_PT_NEAR(p, c.x, c.y, 1e-14);
  }
  EXPECT_NEAR(GkArcLength(r, 0, 2), 4 * M_PI, 1e-13);
  EXPECT_NEAR(GkArcLength(r, 0.5, 1.5), 2 * M_PI, 1e-13);
  GkBox box;
  // This range is the left half. Its xmin is reached at parameter 1, inside the range, so a box of
  // the two end points alone would miss it.
  GkArcBox(r, 0.5, 1.5, &box);
  EXPECT_EQ(box.xmin, -2);
  EXPECT_EQ(box.ymax, 2);
  double t;
  GkPoint foot;
  // The whole circle is equally near to its centre, so the call settles on the middle of the
  // range: (0.4 + 1.8) / 2 = 1.1.
  ASSERT_TRUE(GkArcParamOfPoint(r, 0.4, 1.8, &centre, &t, &foot));
  EXPECT_DOUBLE_EQ(t, 1.1);
  const GkPoint below = {0, -3};
  ASSERT_TRUE(GkArcParamOfPoint(r, 0, 2, &below, &t, &foot));
  EXPECT_NEAR(t, 1.5, 1e-12);
  EXPECT_PT_NEAR(foot, 0, -2, 1e-12);

  e->user = 42;
  const GkEdgeOwner spline(GkEdgeToSpline(e.get()));
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->kind, GK_EDGE_RSPLINE);
  EXPECT_EQ(spline->start.param, 0.0);
  EXPECT_EQ(spline->end.param, 2.0);
  // This fits the nine-point circle knots 0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2: the last
  // span that is not empty runs from 1.5 to 2 and starts at index 8.
  EXPECT_EQ(spline->end.span, 8);
  const GkEdgeOwner copy(GkEdgeCopy(e.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->end.param, 2.0);
  EXPECT_EQ(copy->user, 42u);
}

TEST_F(Arcs, AnglesSweepsAndFullCircles) {
  const GkPoint centre = {1, 1};
  const double res = GkGetResolution();
  struct Case {
    double sweep, endParam;
    int endSpan;
  } cases[] = {{2 * M_PI - res / 2, 2, 1}, {2 * M_PI, 2, 1}, {M_PI, 1, 0}, {2 * M_PI - 0.001, 1, 0}};
  for (const Case& c : cases) {
    const GkEdgeOwner e(GkArcFromAngles(&centre, 3, 0.3, c.sweep, 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->end.param, c.endParam) << c.sweep;
    EXPECT_EQ(e->end.span, c.endSpan);
  }
  const GkEdgeOwner e(GkArcFromAngles(&centre, 3, M_PI / 2, M_PI / 2, -1));
  GkPoint c;
  double radius, start, sweep;
  int32_t sense;
  ASSERT_TRUE(GkArcGetData(e.get(), &c, &radius, &start, &sweep, &sense));
  EXPECT_PT_NEAR(c, 1, 1, 1e-14);
  EXPECT_NEAR(radius, 3, 1e-14);
  EXPECT_NEAR(start, M_PI / 2, 1e-14);
  EXPECT_NEAR(sweep, M_PI / 2, 1e-14);
  EXPECT_EQ(sense, -1);
  // For a partial arc the result is the part of the circle it leaves out, so a quarter gives 2 *
  // pi - pi / 2, three quarters.
  const GkEdgeOwner whole(GkArcEdgeWhole(e.get()));
  ASSERT_NE(whole, nullptr);
  ASSERT_TRUE(GkArcGetSweep(whole.get(), &sweep));
  EXPECT_NEAR(sweep, 3 * M_PI / 2, 1e-14);

  const GkPoint a = {0, 0}, b = {1, 0};
  const GkEdgeOwner line(GkLineNew(&a, &b));
  c = GkPoint{9, 9};
  EXPECT_FALSE(GkArcGetData(line.get(), &c, &radius, nullptr, nullptr, nullptr));
  EXPECT_PT_NEAR(c, 9, 9, 0);
  EXPECT_EQ(GkArcEdgeWhole(line.get()), nullptr);

  const GkPoint s = {3, 1}, almost = {3 + 4e-12, 1 - 4e-12};
  // The end lies 4e-12 below the start on a radius of 2, so the arc misses a full turn by about
  // 2e-12 radians and is closed into a circle, without moving the start.
  const GkEdgeOwner circle(GkArcFromCentre(&centre, &s, &almost, 1));
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->end.param, 2.0);
  GkPoint p;
  GkArcEvalDir(static_cast<const GkArcRec*>(circle->geometry), 0, &p, nullptr);
  EXPECT_PT_NEAR(p, 3, 1, 0);
}

TEST_F(Arcs, DegenerateArcStandsForItsCentre) {
  const GkPoint centre = {4, 5};
  const GkEdgeOwner e(GkArcFromAngles(&centre, 0, 0, 1, 1));
  ASSERT_NE(e, nullptr);
  const GkArcRec* r = static_cast<const GkArcRec*>(e->geometry);
  EXPECT_TRUE(GkArcIsDegenerate(r));
  GkPoint d[3];
  GkArcEval(r, 0.7, 2, d);
  EXPECT_PT_NEAR(d[0], 4, 5, 1e-12);
  EXPECT_PT_NEAR(d[1], 0, 0, 0);
  EXPECT_EQ(GkArcRadius(r), 0);
  double k;
  EXPECT_FALSE(GkArcCurvature(r, &k));
  EXPECT_EQ(e->box.xmin, e->box.xmax);
}

TEST_F(Arcs, EdgeOffsetsCollapseToTheCentre) {
  const GkPoint centre = {0, 0};
  GkArcRec r, o;
  GkArcRecSetAngles(&centre, 1, 0, M_PI / 2, 1, &r);
  struct Case {
    double d;
    bool degenerate;
    double radius;
  } cases[] = {{-1, true, 1}, {-0.5, false, 0.5}, {2, false, 3}, {-1 + 1e-12, true, 1}};
  // Distance -1 takes radius 1 to 0, and -1 + 1e-12 leaves too little to keep, so both collapse.
  // The collapsed record still reports radius 1, so GkArcIsDegenerate has to be asked before
  // GkArcRecRadius is believed.
  for (const Case& c : cases) {
    ASSERT_TRUE(GkArcOffset(&r, c.d, &o));
    EXPECT_EQ(GkArcIsDegenerate(&o), c.degenerate) << c.d;
    EXPECT_NEAR(GkArcRecRadius(&o), c.radius, 1e-12);
  }
  // The collapsed arc evaluates to the old centre.
  GkArcOffset(&r, -1, &o);
  GkPoint p;
  GkArcEvalDir(&o, 0.5, &p, nullptr);
  EXPECT_PT_NEAR(p, 0, 0, 1e-15);
  // Offsetting the collapsed arc again away from its centre gives a proper arc of that radius.
  GkArcRec again;
  ASSERT_TRUE(GkArcOffset(&o, 0.25, &again));
  EXPECT_FALSE(GkArcIsDegenerate(&again));
  EXPECT_NEAR(GkArcRecRadius(&again), 0.25, 1e-12);
  EXPECT_FALSE(GkArcOffset(&o, -0.25, &again));
}

TEST_F(Arcs, FlatteningHalfCircle) {
  const GkArcRec r = Rec(10, 0, 1, -10, 0);
  GkPoint pts[40];
  GkEdgeRef pos[40];
  int count = 0;
  double last;
  // A step of acos(1 - 0.1 / 10) = 0.1415 radians goes into pi 22.2 times, which rounds up to the
  // 23 chords expected below.
  ASSERT_TRUE(GkArcRecFlatten(&r, 0, 1, 0, 0.1, true, pts, pos, 40, &count, &last));
  EXPECT_EQ(count, 24);  // 23 chords
  for (int i = 0; i < count; ++i) {
    EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 10, 1e-12);
    GkPoint q;
    GkArcRecEval(&r, pos[i].param, &q, nullptr);
    EXPECT_PT_NEAR(q, pts[i].x, pts[i].y, 1e-9);
  }
  // Capacity 1 writes the first point and resumes there.
  count = 0;
  EXPECT_FALSE(GkArcRecFlatten(&r, 0, 1, 0, 0.1, true, pts, pos, 1, &count, &last));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(last, 0);
  // Backward over a part: points run from the upper parameter down, with their parameters.
  count = 0;
  ASSERT_TRUE(GkArcRecFlatten(&r, 0.25, 0.75, 0, 0.1, false, pts, pos, 40, &count, &last));
  EXPECT_NEAR(pos[0].param, 0.75, 1e-12);
  EXPECT_NEAR(pos[count - 1].param, 0.25, 1e-12);
  for (int i = 0; i < count; ++i) {
    GkPoint q;
    GkArcRecEval(&r, pos[i].param, &q, nullptr);
    EXPECT_PT_NEAR(q, pts[i].x, pts[i].y, 1e-9);
  }
  const GkArcRec straight = Rec(0, 0, 0, 5, 0);
  count = 0;
  ASSERT_TRUE(GkArcRecFlatten(&straight, 0, 1, 0, 0.1, true, pts, pos, 40, &count, &last));
  EXPECT_EQ(count, 2);
}

}  // namespace

// Arcs a hair short of a full turn, whose bulge tan(sweep / 4) runs toward infinity: their length,
// their box and the point at their top, beside the same arc in closed form.
TEST_F(Arcs, NearlyFullTurnsKeepTheirLengthAndBox) {
  const GkPoint centre = {2, -1};
  const double r = 5;
  // At the built-in precision and at the two the program sets.
  for (int precision : {-1, 0, 1}) {
    // Precision -1 leaves this empty and keeps the setting in force. The other two build a scope
    // that is destroyed at the end of its pass, before the next one starts.
    std::optional<testsupport::PrecisionScope> scope;
    if (precision >= 0)
      scope.emplace(precision == 0 ? testsupport::ProgramPrecision::Startup
                                   : testsupport::ProgramPrecision::Document);
    // tan(pi / 2 - gap / 4) is about 4 / gap, so the bulge grows from 4e4 at the first gap to 4e10
    // at the last.
    for (double gap : {1e-4, 1e-5, 2e-5, 1.745e-6, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10}) {
      for (int sense : {1, -1}) {
        SCOPED_TRACE(testing::Message() << gap << " " << sense << " precision " << precision);
        const double sweep = 2 * M_PI - gap;
        const GkEdgeOwner e(GkArcFromAngles(&centre, r, 0.0, sweep, sense));
        ASSERT_NE(e, nullptr);
        // The tolerance is 5e-5 in length. A gap of 1e-4 shortens the arc by 5e-4, so at that gap
        // the length of a full circle would fail.
        EXPECT_NEAR(GkEdgeLength(e.get()), r * sweep, 1e-5 * r);
        // The arc leaves out only a sliver beside its start: its box is the circle's.
        EXPECT_NEAR(e->box.xmin, centre.x - r, 1e-5);
        EXPECT_NEAR(e->box.xmax, centre.x + r, 1e-5);
        EXPECT_NEAR(e->box.ymin, centre.y - r, 1e-5);
        EXPECT_NEAR(e->box.ymax, centre.y + r, 1e-5);
        const GkPoint top = {centre.x, centre.y + r + 0.01};
        GkEdgeRef ref;
        double dist = -1;
        ASSERT_TRUE(GkEdgeNearestPoint(e.get(), &top, 1.0, &ref, &dist));
        EXPECT_NEAR(dist, 0.01, 1e-5);
      }
    }
  }
}
