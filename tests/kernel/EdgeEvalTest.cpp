// Edge entry points: evaluation, closedness, point location, lengths, flattening and transformations
// through the kind dispatch.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EdgeHolders.h"
#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkCheck.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkPoly.h"
#include "kernel/GkSpline.h"
#include "kernel/GkXing.h"

namespace {

// A point check that carries a message.
#define EXPECT_PT_AT(p, ex, ey, tol, msg)   \
  do {                                      \
    EXPECT_NEAR((p).x, (ex), (tol)) << msg; \
    EXPECT_NEAR((p).y, (ey), (tol)) << msg; \
  } while (0)

class EdgeEntry : public KernelTest {};

// The tests below rely on a line running from parameter 0 at the first point to 1 at the second,
// in a span numbered 1.
GkEdgeOwner Line(double x0, double y0, double x1, double y1) {
  const GkPoint a = {x0, y0}, b = {x1, y1};
  return GkEdgeOwner(GkLineNew(&a, &b));
}

// A full circle takes parameters 0 to 2, one unit for a half turn, so the lowest point lies at
// 1.5. The half turn from 1 on is span 1.
GkEdgeOwner Circle(double cx, double cy, double r) {
  const GkPoint c = {cx, cy};
  return GkEdgeOwner(GkCircleNew(&c, r));
}

// Taking the vector by value lets callers pass a braced list of points. Segments use one unit of
// parameter apiece, so three points give the range 0 to 2.
GkEdgeOwner Poly(std::vector<GkPoint> pts) {
  return GkEdgeOwner(GkPolyFromPoints(pts.data(), static_cast<int>(pts.size())));
}

// One edge of every kind that carries geometry of its own, named for the messages.
struct Sample {
  const char* name;
  GkEdgeOwner edge;
};

// Builds fresh edges on each call, so a test may change its samples in place without touching
// those of another test or another round of a loop.
std::vector<Sample> EveryKind() {
  std::vector<Sample> v;
  v.push_back({"line", Line(1, 2, 5, -1)});
  const GkPoint c = {1, 1};
  v.push_back({"arc", GkEdgeOwner(GkArcFromAngles(&c, 2, 0.3, 2.0, 1))});
  v.push_back({"circle", Circle(-1, 2, 1.5)});
  // The polyline mixes both segment types: a line from (1, 1) to (4, 1), a half circle of radius 1
  // about (4, 2) bulging to (5, 2), and a line back to (1, 4). Its parameters run from 0 to 3.
  GkEdgeOwner p(GkPolyBegin(&c));
  const GkPoint p1 = {4, 1}, mid = {5, 2}, p2 = {4, 3}, p3 = {1, 4};
  GkPolyAddPoint(p.get(), &p1);
  GkPolyAddArc3P(p.get(), &mid, &p2);
  GkPolyAddPoint(p.get(), &p3);
  v.push_back({"polyline", std::move(p)});
  const GkPoint pts[] = {{0, 0}, {2, 3}, {5, 2}, {7, 4}};
  v.push_back({"bspline", GkEdgeOwner(GkSplineInterp(pts, 4))});
  v.push_back({"ellipse", GkEdgeOwner(GkEllipseNew(&c, 3, 1, 0.4))});
  return v;
}

// Parameters spread over the edge's range, ends included.
std::vector<GkEdgeRef> Spread(const GkEdge* e) {
  std::vector<GkEdgeRef> refs;
  for (int i = 0; i <= 6; ++i) {
    // The start span is put into each reference even where the parameter lies in a later one, so
    // the entry points must find the span themselves. On the polyline of EveryKind the step is
    // 0.5, which hits the inner vertices at 1 and 2 exactly.
    GkEdgeRef r = {e->start.param + (e->end.param - e->start.param) * i / 6.0, e->start.span};
    refs.push_back(r);
  }
  return refs;
}

// Compares the separate ways to evaluate an edge with one another and then with difference
// quotients, so an error common to the entry points would still show.
TEST_F(EdgeEntry, EvaluationAgreesAcrossTheEntryPoints) {
  for (Sample& s : EveryKind()) {
    ASSERT_TRUE(s.edge) << s.name;
    for (GkEdgeRef t : Spread(s.edge.get())) {
      GkPoint d[3], p, dir;
      // Evaluation may rewrite the span in the reference it is given. The copies are taken before
      // the first call so that each call starts from the same input.
      GkEdgeRef t2 = t, t3 = t;
      // Order 2 needs room for three vectors: d[0] is the point and d[1] the first derivative, the
      // two compared below.
      ASSERT_TRUE(GkEdgeEval(s.edge.get(), &t, 2, d)) << s.name << " " << t.param;
      ASSERT_TRUE(GkEdgeEvalDir(s.edge.get(), &t2, &p, &dir)) << s.name;
      EXPECT_PT_AT(p, d[0].x, d[0].y, 1e-9, s.name);
      // Spline directions are the derivative times W^2: parallel to it, the same way.
      EXPECT_NEAR(GkVecCross(&dir, &d[1]), 0.0, 1e-9 * (1 + GkVecLength(&d[1]) * GkVecLength(&dir)))
          << s.name;
      // A zero cross product would also accept the opposite direction; the positive dot product
      // rules that out.
      EXPECT_GT(GkVecDot(&dir, &d[1]), 0.0) << s.name;
      if (s.edge->kind != GK_EDGE_RSPLINE) EXPECT_PT_AT(dir, d[1].x, d[1].y, 1e-9, s.name);
      // The derivative is the one-sided difference quotient of the points (at a polyline vertex, that of the
      // segment ending there).
      const double h = t3.param - 1e-6 >= s.edge->start.param ? -1e-6 : 1e-6;
      // The step goes backwards except where that would leave the range at the start. At polyline
      // parameter 1 it therefore reads the segment from 0 to 1, matching the derivative given at
      // that vertex.
      GkEdgeRef a = t3, b = {t3.param + h, t3.span};
      GkPoint pa, pb;
      ASSERT_TRUE(GkEdgePointAt(s.edge.get(), &a, &pa));
      ASSERT_TRUE(GkEdgePointAt(s.edge.get(), &b, &pb));
      // Dividing by the signed step gives the same derivative for a backward and a forward step.
      // The tolerance grows with the derivative because a one-sided quotient carries an error of
      // the order of the step.
      EXPECT_NEAR((pb.x - pa.x) / h, d[1].x, 1e-4 * (1 + std::fabs(d[1].x))) << s.name << " " << t.param;
      EXPECT_NEAR((pb.y - pa.y) / h, d[1].y, 1e-4 * (1 + std::fabs(d[1].y))) << s.name << " " << t.param;
    }
    GkPoint sp, sd, ep, ed, q;
    ASSERT_TRUE(GkEdgeStartPointDir(s.edge.get(), &sp, &sd));
    ASSERT_TRUE(GkEdgeEndPointDir(s.edge.get(), &ep, &ed));
    // The calls that return just a point or just a direction must agree with the combined ones.
    ASSERT_TRUE(GkEdgeStartPoint(s.edge.get(), &q));
    EXPECT_PT_NEAR(q, sp.x, sp.y, 1e-12);
    ASSERT_TRUE(GkEdgeEndDir(s.edge.get(), &q));
    EXPECT_PT_NEAR(q, ed.x, ed.y, 1e-12);
  }
}

TEST_F(EdgeEntry, SplineEvaluationOutsideTheKnotsFails) {
  const GkPoint pts[] = {{0, 0}, {2, 3}, {5, 2}};
  GkEdgeOwner s(GkSplineInterp(pts, 3));
  // One unit past the last knot, where the curve has no value; the call must report this instead
  // of extrapolating.
  GkEdgeRef t = {s->end.param + 1.0, s->start.span};
  GkPoint p;
  EXPECT_FALSE(GkEdgePointAt(s.get(), &t, &p));
  // The end parameter itself still belongs to the range, and it is passed with the span of the
  // start on purpose.
  t = GkEdgeRef{s->end.param, s->start.span};
  EXPECT_TRUE(GkEdgePointAt(s.get(), &t, &p));
  EXPECT_EQ(t.span, s->end.span);  // the span is found from the parameter, in place
}

// A corner has no extent: parameter 0 stands for the incoming direction and 1 for the outgoing
// one. Between them no tangent is defined, so the call fails at 0.5.
TEST_F(EdgeEntry, CornerEvaluatesOnlyAtItsEnds) {
  const GkPoint at = {1, 1}, in = {1, 0}, out = {0, 1};
  GkEdgeOwner c(GkCornerNew(&at, &in, &out));
  GkPoint d[3];
  GkEdgeRef t = {0, 0};
  ASSERT_TRUE(GkEdgeEval(c.get(), &t, 2, d));
  EXPECT_PT_NEAR(d[1], 1, 0, 0);
  t.param = 1;
  GkPoint dir;
  ASSERT_TRUE(GkEdgeTangentAt(c.get(), &t, &dir));
  EXPECT_PT_NEAR(dir, 0, 1, 0);
  t.param = 0.5;
  EXPECT_FALSE(GkEdgeTangentAt(c.get(), &t, &dir));
  GkEdgeRef r;
  // Without a given limit the last argument picks the end of the edge: 0 gives the far end, 1 the
  // start. A limit passed in is used instead of either, as the span 7 below shows.
  GkEdgeEndRef(c.get(), nullptr, &r, 0);
  EXPECT_EQ(r.param, 1.0);
  const GkEdgeRef given = {0.25, 7};
  GkEdgeEndRef(c.get(), &given, &r, 1);
  EXPECT_EQ(r.span, 7);
}

TEST_F(EdgeEntry, Closedness) {
  const double tol = g_dGkTolerance;
  GkEdgeOwner circle = Circle(0, 0, 1);
  EXPECT_TRUE(GkEdgeIsClosed(circle.get()));
  GkEdgeOwner trimmed = Circle(0, 0, 1);
  // Parameter 1.5 leaves three quarters of the circle, so its ends no longer meet.
  GkEdgeSetEndParam(trimmed.get(), 1.5);
  EXPECT_FALSE(GkEdgeIsClosed(trimmed.get()));
  // The last point misses the first by half the tolerance and counts as meeting it; the next
  // polyline misses by three tolerances and stays open.
  GkEdgeOwner almost = Poly({{0, 0}, {4, 0}, {4, 3}, {0.5 * tol, 0}});
  EXPECT_TRUE(GkEdgeIsClosed(almost.get()));
  GkEdgeOwner open = Poly({{0, 0}, {4, 0}, {4, 3}, {3 * tol, 0}});
  EXPECT_FALSE(GkEdgeIsClosed(open.get()));
  GkEdgeOwner line = Line(0, 0, 0, 0);
  // Coinciding end points do not close a line whose parameters still run from 0 to 1. It counts as
  // closed once the parameter range itself is empty.
  EXPECT_FALSE(GkEdgeIsClosed(line.get()));
  GkEdgeSetEndParam(line.get(), 0.0);
  EXPECT_TRUE(GkEdgeIsClosed(line.get()));
  const GkPoint c = {0, 0};
  GkEdgeOwner ellipse(GkEllipseNew(&c, 3, 1, 0));
  EXPECT_TRUE(GkEdgeIsClosed(ellipse.get()));
}

// The result says whether the foot of the perpendicular falls within the edge's range, not whether
// the point lies on the edge: (5, 3) succeeds although it is 3 away.
TEST_F(EdgeEntry, ParamOfPointOnALine) {
  const double res = g_dGkResolution;
  GkEdgeOwner line = Line(0, 0, 10, 0);
  GkEdgeRef r;
  GkPoint foot;
  GkPoint q = {5, 3};
  ASSERT_TRUE(GkEdgeParamOfPoint(line.get(), &q, &r, &foot));
  EXPECT_DOUBLE_EQ(r.param, 0.5);
  EXPECT_EQ(r.span, 1);
  EXPECT_PT_NEAR(foot, 5, 0, 1e-12);
  q = {11, 0};
  EXPECT_FALSE(GkEdgeParamOfPoint(line.get(), &q, &r, &foot));
  // The reference is filled in on failure too. The foot at x = 11 on a line of length 10 gives
  // 1.1, past the end.
  EXPECT_DOUBLE_EQ(r.param, 1.1);
  // The line now starts at x = 2. A foot five resolutions before that is still accepted, while one
  // at 1.9 is refused.
  const GkEdgeRef from = {0.2, 1};
  GkEdgeSetStartRef(line.get(), &from);
  q = {2 - 5 * res, 0};
  EXPECT_TRUE(GkEdgeParamOfPoint(line.get(), &q, &r, nullptr));
  q = {1.9, 0};
  // Both outputs are optional; a caller who only wants the yes or no may pass null for them.
  EXPECT_FALSE(GkEdgeParamOfPoint(line.get(), &q, nullptr, nullptr));
}

// For each kind, a distance limit just above or below the true distance decides whether the
// nearest point is reported, while the parameter search has no such limit.
TEST_F(EdgeEntry, ParamOfPointAndNearestPointByKind) {
  GkEdgeOwner circle = Circle(0, 0, 2);
  GkPoint q = {0, -3}, foot;
  GkEdgeRef r;
  ASSERT_TRUE(GkEdgeParamOfPoint(circle.get(), &q, &r, &foot));
  // The foot lies straight below the centre, three quarters of the way round, hence 1.5 of 2. Its
  // distance is 3 - 2 = 1, which passes the limit 1.5 and fails 0.5.
  EXPECT_NEAR(r.param, 1.5, 1e-12);
  EXPECT_EQ(r.span, 1);
  EXPECT_PT_NEAR(foot, 0, -2, 1e-12);
  double dist = 0;
  EXPECT_TRUE(GkEdgeNearestPoint(circle.get(), &q, 1.5, &r, &dist));
  EXPECT_NEAR(dist, 1.0, 1e-12);
  EXPECT_FALSE(GkEdgeNearestPoint(circle.get(), &q, 0.5, &r, &dist));

  GkEdgeOwner poly = Poly({{0, 0}, {4, 0}, {4, 3}});
  q = {5, 1.5};
  ASSERT_TRUE(GkEdgeParamOfPoint(poly.get(), &q, &r, &foot));
  // The foot (4, 1.5) is halfway up the second segment, which has length 3: 1 + 1.5 / 3 = 1.5.
  // Polyline spans count from 0, so this is span 1.
  EXPECT_NEAR(r.param, 1.5, 1e-12);
  EXPECT_EQ(r.span, 1);
  EXPECT_TRUE(GkEdgeNearestPoint(poly.get(), &q, 1.01, &r, &dist));
  EXPECT_NEAR(dist, 1.0, 1e-12);
  EXPECT_FALSE(GkEdgeNearestPoint(poly.get(), &q, 0.99, &r, &dist));

  const GkPoint c = {0, 0};
  GkEdgeOwner ellipse(GkEllipseNew(&c, 3, 1, 0));
  q = {0, 1.5};
  ASSERT_TRUE(GkEdgeParamOfPoint(ellipse.get(), &q, &r, &foot));
  EXPECT_PT_NEAR(foot, 0, 1, 1e-9);
  EXPECT_TRUE(GkEdgeNearestPoint(ellipse.get(), &q, 0.6, &r, &dist));
  EXPECT_NEAR(dist, 0.5, 1e-9);
  GkPoint at;
  // The ellipse's parameter is checked through the point it evaluates to, since its value is not a
  // plain fraction of an angle or length.
  ASSERT_TRUE(GkEdgePointAt(ellipse.get(), &r, &at));
  EXPECT_PT_NEAR(at, 0, 1, 1e-9);
  EXPECT_FALSE(GkEdgeNearestPoint(ellipse.get(), &q, 0.4, &r, &dist));

  GkEdgeOwner line = Line(0, 0, 10, 0);
  q = {3, 0.5};
  EXPECT_FALSE(GkEdgeNearestPoint(line.get(), &q, 0.4, &r, &dist));
  ASSERT_TRUE(GkEdgeNearestPoint(line.get(), &q, 0.6, &r, &dist));
  EXPECT_NEAR(r.param, 0.3, 1e-12);
  EXPECT_EQ(r.span, 1);
}

TEST_F(EdgeEntry, Lengths) {
  GkEdgeOwner line = Line(0, 0, 3, 4);
  EXPECT_DOUBLE_EQ(GkEdgeLength(line.get()), 5.0);
  const GkEdgeRef a = {0.8, 1}, b = {0.2, 1};
  EXPECT_DOUBLE_EQ(GkEdgeLengthBetween(line.get(), &a, &b), GkEdgeLengthBetween(line.get(), &b, &a));
  // The order of the two references does not matter: |0.8 - 0.2| of length 5 is 3. With null as
  // the second one the length runs to the end of the edge, 0.2 of 5 = 1.
  EXPECT_DOUBLE_EQ(GkEdgeLengthBetween(line.get(), &b, &a), 3.0);
  EXPECT_DOUBLE_EQ(GkEdgeLengthBetween(line.get(), &a, nullptr), 1.0);
  GkEdgeOwner circle = Circle(0, 0, 2);
  EXPECT_NEAR(GkEdgeLength(circle.get()), 4 * M_PI, 1e-12);
  const GkEdgeRef c0 = {1.5, 1}, c1 = {0.5, 0};
  // From 1.5 back to 0.5 is one unit, half of the circumference 4 pi.
  EXPECT_NEAR(GkEdgeLengthBetween(circle.get(), &c0, &c1), 2 * M_PI, 1e-12);
  GkEdgeOwner poly = Poly({{0, 0}, {4, 0}, {4, 3}, {0, 0}});
  EXPECT_NEAR(GkEdgeLength(poly.get()), 12.0, 1e-12);
  const GkPoint c = {1, 1};
  GkEdgeOwner ellipse(GkEllipseNew(&c, 2, 2, 0.3));
  // With equal semi-axes the ellipse is a circle of radius 2, which gives a known length. Splines
  // are held to 1e-3 here, far looser than the 1e-12 for arcs.
  EXPECT_NEAR(GkEdgeLength(ellipse.get()), 4 * M_PI, 1e-3);
  // Points on one line but unevenly spaced: the length is 6 only if the curve passes through them
  // without running back on itself.
  const GkPoint pts[] = {{0, 0}, {1, 0}, {2, 0}, {6, 0}};
  GkEdgeOwner straight(GkSplineInterp(pts, 4));
  EXPECT_NEAR(GkEdgeLength(straight.get()), 6.0, 1e-3);
  const GkPoint at = {1, 1}, in = {1, 0}, out = {0, 1};
  GkEdgeOwner corner(GkCornerNew(&at, &in, &out));
  EXPECT_EQ(GkEdgeLength(corner.get()), 0.0);
}

TEST_F(EdgeEntry, FlattenALineAndACorner) {
  GkEdgeOwner line = Line(0, 0, 10, 0);
  GkPoint pts[10];
  GkEdgeRef refs[10];
  int count = -1;
  GkEdgeRef pos;
  // The position is both input and output. It has to be set to the end where the walk begins, the
  // start for a forward walk, and each step then moves it on.
  GkEdgeEndRef(line.get(), nullptr, &pos, 1);
  EXPECT_TRUE(GkEdgeFlattenStep(line.get(), nullptr, &pos, 0.01, 1, pts, refs, 10, &count));
  ASSERT_EQ(count, 2);
  EXPECT_PT_NEAR(pts[0], 0, 0, 0);
  EXPECT_PT_NEAR(pts[1], 10, 0, 0);
  EXPECT_EQ(pos.param, 1.0);
  EXPECT_EQ(refs[1].span, 1);
  // A backward walk begins at the far end and takes 0 as its direction flag; the reference array
  // may be left out.
  GkEdgeEndRef(line.get(), nullptr, &pos, 0);
  EXPECT_TRUE(GkEdgeFlattenStep(line.get(), nullptr, &pos, 0.01, 0, pts, nullptr, 10, &count));
  ASSERT_EQ(count, 2);
  EXPECT_PT_NEAR(pts[1], 0, 0, 0);
  // Room for the first point only: the position moves to the limit, the range counts as done.
  GkEdgeEndRef(line.get(), nullptr, &pos, 1);
  EXPECT_TRUE(GkEdgeFlattenStep(line.get(), nullptr, &pos, 0.01, 1, pts, nullptr, 1, &count));
  EXPECT_EQ(count, 1);
  const GkPoint at = {1, 1}, in = {1, 0}, out = {0, 1};
  GkEdgeOwner corner(GkCornerNew(&at, &in, &out));
  // A value other than 0 beforehand shows that the call sets the count itself. A corner has
  // nothing to flatten, so it reports done with no points.
  count = 5;
  EXPECT_TRUE(GkEdgeFlattenStep(corner.get(), nullptr, &pos, 0.01, 1, pts, nullptr, 10, &count));
  EXPECT_EQ(count, 0);
}

// The whole edge by batches of 10: the caller's protocol. Every point lies on the edge, the walk ends at the
// far end and the chords stay within the tolerance of the curve.
TEST_F(EdgeEntry, FlattenEveryKindInBatches) {
  const double chordTol = 0.01;
  for (Sample& s : EveryKind()) {
    for (unsigned char forward : {1, 0}) {
      GkEdgeRef pos;
      GkEdgeEndRef(s.edge.get(), nullptr, &pos, forward);
      std::vector<GkPoint> all;
      std::vector<GkEdgeRef> at;
      bool done = false;
      // The cap on batches turns a walk that makes no progress into a failed test instead of an
      // endless loop.
      for (int batch = 0; !done && batch < 1000; ++batch) {
        GkPoint pts[10];
        GkEdgeRef refs[10];
        int count = 0;
        done = GkEdgeFlattenStep(s.edge.get(), nullptr, &pos, chordTol, forward, pts, refs, 10, &count);
        // A batch after the first begins with the point that ended the one before, so that point
        // is skipped to keep it from appearing twice.
        for (int i = batch > 0 ? 1 : 0; i < count; ++i) {
          all.push_back(pts[i]);
          at.push_back(refs[i]);
        }
      }
      ASSERT_TRUE(done) << s.name;
      ASSERT_GE(all.size(), 2u) << s.name;
      GkPoint first, last;
      // On a backward walk the edge's start is where the points must end, so the two expected
      // points change places.
      GkEdgeStartPoint(s.edge.get(), forward ? &first : &last);
      GkEdgeEndPoint(s.edge.get(), forward ? &last : &first);
      EXPECT_PT_AT(all.front(), first.x, first.y, 1e-9, s.name << int(forward));
      EXPECT_PT_AT(all.back(), last.x, last.y, 1e-9, s.name << int(forward));
      for (size_t i = 0; i < all.size(); ++i) {
        GkPoint p;
        GkEdgeRef r = at[i];
        ASSERT_TRUE(GkEdgePointAt(s.edge.get(), &r, &p));
        EXPECT_PT_AT(p, all[i].x, all[i].y, 1e-9, s.name << " " << i);
        if (i == 0) continue;
        // The span of the later point goes with the mean parameter, and both points lie in one
        // segment when a polyline is walked.
        GkEdgeRef m = {(at[i - 1].param + at[i].param) / 2, at[i].span};
        GkPoint mid;
        ASSERT_TRUE(GkEdgePointAt(s.edge.get(), &m, &mid));
        const GkPoint chordMid = {(all[i - 1].x + all[i].x) / 2, (all[i - 1].y + all[i].y) / 2};
        // The point at the mean parameter need not lie opposite the middle of the chord, so this
        // distance can exceed the true gap between curve and chord. Twice the tolerance leaves
        // room for that.
        EXPECT_LT(GkDist(&mid, &chordMid), 2 * chordTol) << s.name << " " << i;
      }
    }
  }
}

// Transformations move every point of the edge as they move a single point.
TEST_F(EdgeEntry, TransformsMoveThePointsOfEveryKind) {
  const GkPoint centre = {0.5, -1}, v = {3, -2};
  const double angle = 0.7, f = 1.5;
  const GkPoint mirrorLine[2] = {{0, 1}, {2, 4}};
  // The normal of the mirror line: its direction (2, 3) turned by a quarter gives (3, -2), which
  // is then brought to length 1 for GkPointMirror.
  GkPoint n = {mirrorLine[1].y - mirrorLine[0].y, mirrorLine[0].x - mirrorLine[1].x};
  GkVecNormalize(&n, &n);
  // The six numbers are two rows of three: x' = 0.6x - 0.8y + 2 and y' = 0.8x + 0.6y - 1. Since
  // 0.36 + 0.64 = 1 the scale is the same in both directions, which lets arcs stay arcs and the
  // kind check below hold.
  GkMatrix m = {{0.6, -0.8, 2, 0.8, 0.6, -1}};  // rotation and shift: a similarity
  // Pairs the edge operation under test with the same mapping of a single point. These are plain
  // function pointers, so the lambdas capture nothing and get their inputs through the untyped
  // pointer to Args.
  struct Op {
    const char* name;
    GkEdge* (*apply)(GkEdge*, const void*);
    void (*point)(const GkPoint*, GkPoint*, const void*);
  };
  struct Args {
    GkPoint centre, v, n;
    double angle, f;
    const GkPoint* line;
    const GkMatrix* m;
  } args = {centre, v, n, angle, f, mirrorLine, &m};
  const Op ops[] = {
      {"translate",
       [](GkEdge* e, const void* a) { return GkEdgeTranslate(e, &static_cast<const Args*>(a)->v); },
       [](const GkPoint* p, GkPoint* o, const void* a) {
         *o = {p->x + static_cast<const Args*>(a)->v.x, p->y + static_cast<const Args*>(a)->v.y};
       }},
      {"rotate",
       [](GkEdge* e, const void* a) {
         const Args* x = static_cast<const Args*>(a);
         return GkEdgeRotate(e, &x->centre, x->angle);
       },
       [](const GkPoint* p, GkPoint* o, const void* a) {
         const Args* x = static_cast<const Args*>(a);
         GkPointRotate(p, &x->centre, x->angle, o);
       }},
      {"scale",
       [](GkEdge* e, const void* a) {
         const Args* x = static_cast<const Args*>(a);
         return GkEdgeScale(e, &x->centre, x->f);
       },
       [](const GkPoint* p, GkPoint* o, const void* a) {
         const Args* x = static_cast<const Args*>(a);
         *o = {x->centre.x + x->f * (p->x - x->centre.x), x->centre.y + x->f * (p->y - x->centre.y)};
       }},
      {"mirror2p",
       [](GkEdge* e, const void* a) { return GkEdgeMirror2P(e, static_cast<const Args*>(a)->line); },
       [](const GkPoint* p, GkPoint* o, const void* a) {
         const Args* x = static_cast<const Args*>(a);
         GkPointMirror(p, &x->line[0], &x->n, o);
       }},
      {"matrix", [](GkEdge* e, const void* a) { return GkEdgeTransform(e, static_cast<const Args*>(a)->m); },
       [](const GkPoint* p, GkPoint* o, const void* a) {
         GkMatrixApply(p, static_cast<const Args*>(a)->m, o);
       }},
  };
  for (const Op& op : ops) {
    for (Sample& s : EveryKind()) {
      std::vector<GkPoint> before;
      for (GkEdgeRef t : Spread(s.edge.get())) {
        GkPoint p;
        ASSERT_TRUE(GkEdgePointAt(s.edge.get(), &t, &p));
        before.push_back(p);
      }
      const uint32_t kind = s.edge->kind;
      // The operation changes the edge in place and returns the pointer it was given, so the
      // holder keeps owning the right object.
      ASSERT_EQ(op.apply(s.edge.get(), &args), s.edge.get()) << op.name << " " << s.name;
      EXPECT_EQ(s.edge->kind, kind);
      // The parameters are taken afresh from the changed edge. Matching them by index with the
      // points from before works only if the operation keeps the way parameters spread along the
      // edge.
      std::vector<GkEdgeRef> ts = Spread(s.edge.get());
      for (size_t i = 0; i < ts.size(); ++i) {
        GkPoint p, ex;
        ASSERT_TRUE(GkEdgePointAt(s.edge.get(), &ts[i], &p));
        op.point(&before[i], &ex, &args);
        EXPECT_PT_AT(p, ex.x, ex.y, 1e-9, op.name << " " << s.name << " " << i);
        // The box may be larger than the curve but must contain the sampled points; one left over
        // from before the move would miss them.
        EXPECT_TRUE(p.x >= s.edge->box.xmin - 1e-9 && p.x <= s.edge->box.xmax + 1e-9 &&
                    p.y >= s.edge->box.ymin - 1e-9 && p.y <= s.edge->box.ymax + 1e-9)
            << op.name << " " << s.name << ": box not recomputed";
      }
    }
  }
}

TEST_F(EdgeEntry, CopiesAreTransformedTheSourceIsNot) {
  GkEdgeOwner line = Line(0, 0, 1, 0);
  const GkPoint v = {2, 3}, c = {0, 0};
  GkEdgeOwner moved(GkEdgeCopyTranslated(line.get(), &v));
  // The last two arguments are the cosine and sine of the angle: 0 and 1 make a quarter turn,
  // taking (1, 0) to (0, 1).
  GkEdgeOwner turned(GkEdgeCopyRotated(line.get(), &c, 0, 1));
  GkPoint p;
  GkEdgeEndPoint(moved.get(), &p);
  EXPECT_PT_NEAR(p, 3, 3, 1e-15);
  GkEdgeEndPoint(turned.get(), &p);
  EXPECT_PT_NEAR(p, 0, 1, 1e-15);
  GkEdgeEndPoint(line.get(), &p);
  EXPECT_PT_NEAR(p, 1, 0, 0);
}

TEST_F(EdgeEntry, CircleUnderAnAffineMatrixBecomesAnEllipse) {
  GkEdgeOwner circle = Circle(1, 1, 2);
  GkMatrix m;
  const GkPoint o = {0, 0};
  GkMatrixScaling(&o, 2, 1, &m);
  // The edge object stays the same while its kind and geometry change, so pointers to the edge
  // stay valid but a record fetched earlier must not be relied on. The parameter range 0 to 2 is
  // kept.
  ASSERT_EQ(GkEdgeTransform(circle.get(), &m), circle.get());
  EXPECT_EQ(circle->kind, GK_EDGE_RSPLINE);
  EXPECT_EQ(circle->start.param, 0.0);
  EXPECT_EQ(circle->end.param, 2.0);
  EXPECT_EQ(circle->start.span, 2);
  EXPECT_EQ(circle->end.span, 8);
  for (int i = 0; i <= 16; ++i) {
    GkEdgeRef t = {i / 8.0, 2};
    GkPoint p;
    ASSERT_TRUE(GkEdgePointAt(circle.get(), &t, &p));
    // Stretching x by 2 about the origin moves the centre from (1, 1) to (2, 1) and makes the
    // semi-axes 4 and 2. The box therefore spans 2 - 4 = -2 to 2 + 4 = 6 in x.
    const double ex = (p.x - 2) / 4, ey = (p.y - 1) / 2;
    EXPECT_NEAR(ex * ex + ey * ey, 1.0, 1e-12) << i;
  }
  EXPECT_NEAR(circle->box.xmin, -2, 1e-9);
  EXPECT_NEAR(circle->box.xmax, 6, 1e-9);
  // An arc under a rotation stays an arc.
  const GkPoint c = {0, 0};
  GkEdgeOwner arc(GkArcFromAngles(&c, 1, 0, 1, 1));
  // A quarter turn: x' = -y and y' = x, so the arc's start (1, 0) goes to (0, 1).
  GkMatrix rot = {{0, -1, 0, 1, 0, 0}};
  ASSERT_TRUE(GkEdgeTransform(arc.get(), &rot));
  EXPECT_EQ(arc->kind, GK_EDGE_ARC);
  GkPoint p;
  GkEdgeStartPoint(arc.get(), &p);
  EXPECT_PT_NEAR(p, 0, 1, 1e-12);
}

TEST_F(EdgeEntry, PolylineArcsStayExactUnderAnAffineMatrix) {
  // A line then a half circle of radius 1 from (1, 0) over (0, 1) to (-1, 0), scaled by 2 in x about the
  // origin: the half circle becomes half an ellipse with semi-axes 2 and 1, the line stays a line.
  const GkPoint a = {3, 0}, b = {1, 0}, top = {0, 1}, end = {-1, 0};
  GkEdgeOwner poly(GkPolyBegin(&a));
  GkPolyAddPoint(poly.get(), &b);
  GkPolyAddArc3P(poly.get(), &top, &end);
  // The parameter range is noted first because the transformation must keep it, even though the
  // half circle needs another representation afterwards.
  const double t0 = poly->start.param, t1 = poly->end.param;
  GkMatrix m;
  const GkPoint o = {0, 0};
  GkMatrixScaling(&o, 2, 1, &m);
  ASSERT_EQ(GkEdgeTransform(poly.get(), &m), poly.get());
  EXPECT_EQ(poly->start.param, t0);
  EXPECT_EQ(poly->end.param, t1);
  struct Case {
    double t, x, y;
  } cases[] = {{0, 6, 0}, {0.5, 4, 0}, {1, 2, 0}, {2, -2, 0}};
  for (const Case& c : cases) {
    GkEdgeRef t = {c.t, 0};
    GkPoint p;
    ASSERT_TRUE(GkEdgePointAt(poly.get(), &t, &p)) << c.t;
    EXPECT_PT_NEAR(p, c.x, c.y, 1e-12);
  }
  // Samples strictly inside the curved part are put into the ellipse equation x^2 / 4 + y^2 = 1; a
  // curve through a few right points but of the wrong shape would fail here.
  for (int i = 1; i < 16; ++i) {
    GkEdgeRef t = {1 + i / 16.0, 0};
    GkPoint p;
    ASSERT_TRUE(GkEdgePointAt(poly.get(), &t, &p));
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-12) << i;
  }
  GkEdgeRef mid = {1.5, 0};
  GkPoint p;
  GkEdgePointAt(poly.get(), &mid, &p);
  EXPECT_PT_NEAR(p, 0, 1, 1e-12);
  EXPECT_NEAR(poly->box.ymax, 1, 1e-9);
}

TEST_F(EdgeEntry, StraightPolylineStaysAPolylineUnderAnAffineMatrix) {
  // (0, 0), (4, 0), (4, 2) sheared by x += y and scaled by 3 in y: still a polyline, on the images.
  const GkPoint pts[] = {{0, 0}, {4, 0}, {4, 2}};
  GkEdgeOwner poly(GkPolyBegin(&pts[0]));
  GkPolyAddPoint(poly.get(), &pts[1]);
  GkPolyAddPoint(poly.get(), &pts[2]);
  // The rows give x' = x + y and y' = 3y. Parameter 1.5 is the point (4, 1), whose image is (5,
  // 3), and the last point (4, 2) goes to (6, 6).
  const GkMatrix m = {{1, 1, 0, 0, 3, 0}};
  ASSERT_EQ(GkEdgeTransform(poly.get(), &m), poly.get());
  ASSERT_EQ(poly->kind, GK_EDGE_POLY);
  const struct { double t, x, y; } cases[] = {{0, 0, 0}, {1, 4, 0}, {1.5, 5, 3}, {2, 6, 6}};
  for (const auto& c : cases) {
    GkEdgeRef t = {c.t, 0};
    GkPoint p;
    ASSERT_TRUE(GkEdgePointAt(poly.get(), &t, &p)) << c.t;
    EXPECT_PT_NEAR(p, c.x, c.y, 1e-12);
  }
  EXPECT_NEAR(poly->box.xmax, 6, 1e-12);
}

TEST_F(EdgeEntry, OffsetSplineRefusesAnAffineMatrix) {
  const GkPoint c = {0, 0};
  GkEdgeOwner ellipse(GkEllipseNew(&c, 2, 1, 0));
  // The offset distance is written straight into the spline record. Unequal scaling of a curve at
  // constant distance no longer gives a curve at constant distance, so the call must answer null
  // rather than a wrong shape.
  static_cast<GkSplineRec*>(ellipse->geometry)->offset = 0.5;
  GkMatrix m;
  GkMatrixScaling(&c, 2, 1, &m);
  EXPECT_EQ(GkEdgeTransform(ellipse.get(), &m), nullptr);
}

TEST_F(EdgeEntry, MirroredArcTurnsTheOtherWay) {
  const GkPoint c = {0, 2};
  GkEdgeOwner arc(GkArcFromAngles(&c, 1, 0, 1.5, 1));
  int32_t sense = 0;
  ASSERT_TRUE(GkArcGetSense(arc.get(), &sense));
  EXPECT_EQ(sense, 1);
  const GkPoint axis[2] = {{0, 0}, {5, 0}};
  // Mirroring at the x axis takes the centre from (0, 2) to (0, -2) and reverses the direction of
  // travel, which shows as the sense changing from 1 to -1.
  GkEdgeMirror2P(arc.get(), axis);
  ASSERT_TRUE(GkArcGetSense(arc.get(), &sense));
  EXPECT_EQ(sense, -1);
  GkPoint centre;
  GkArcGetCentre(arc.get(), &centre);
  EXPECT_PT_NEAR(centre, 0, -2, 1e-12);
  // Coinciding points give no mirror line: the edge stays.
  const GkPoint same[2] = {{1, 1}, {1, 1}};
  GkEdgeMirror2P(arc.get(), same);
  GkArcGetCentre(arc.get(), &centre);
  EXPECT_PT_NEAR(centre, 0, -2, 1e-12);
}

TEST_F(EdgeEntry, TypedViewsAnswerOnlyForTheirOwnKind) {
  std::vector<Sample> samples = EveryKind();
  const GkPoint at = {1, 1}, in = {1, 0}, out = {0, 1};
  samples.push_back({"corner", GkEdgeOwner(GkCornerNew(&at, &in, &out))});
  // The view (line, arc, polyline, spline, corner) that fits each kind 0..6.
  const int fitting[7] = {0, 1, 2, 3, 3, 3, 4};
  for (const Sample& s : samples) {
    const GkEdge* e = s.edge.get();
    ASSERT_NE(e, nullptr) << s.name;
    // Also keeps the kind within the seven entries of the table that it indexes below.
    ASSERT_LE(e->kind, GK_EDGE_CORNER) << s.name;
    const void* views[5] = {GkEdgeLineRec(e), GkEdgeArcRec(e), GkEdgePolyRec(e), GkEdgeSplineRec(e),
                            GkEdgeCornerRec(e)};
    // Exactly the fitting view must return the edge's geometry pointer and the others null, so
    // that code can ask for a record without checking the kind first.
    for (int v = 0; v < 5; ++v)
      EXPECT_EQ(views[v], v == fitting[e->kind] ? e->geometry : nullptr) << s.name << ", view " << v;
  }
}

TEST_F(EdgeEntry, AKindTagWithoutARecordAnswersTheErrorCodes) {
  GkEdgeOwner bad = Line(0, 0, 4, 0);
  // The edge's own tag comes back before the owner frees its record by it.
  struct Retag {
    GkEdge* edge;
    uint32_t kind;
    ~Retag() { edge->kind = kind; }
  } retag{bad.get(), bad->kind};
  // Kind 7 is one past the corner. Locals are destroyed in reverse order, so retag, declared after
  // bad, puts the old kind back before bad is freed, also when an assertion ends the test early.
  bad->kind = 7;
  EXPECT_EQ(GkEdgeLineRec(bad.get()), nullptr);
  EXPECT_EQ(GkEdgeSplineRec(bad.get()), nullptr);
  // The spline rises through y = 0 and falls back across it between x = 0 and 4. It would meet the
  // line if that had its proper kind, so an empty result below comes from the failed check.
  const GkPoint pts[] = {{0, -1}, {2, 1}, {4, -1}};
  GkEdgeOwner spline(GkSplineInterp(pts, 3));
  ASSERT_NE(spline, nullptr);
  const GkPoint q = {2, 0}, v = {1, 1};
  GkMatrix m;
  GkMatrixScaling(&q, 2, 1, &m);
  Xings x;
  Edges offsets;
  struct Case {
    const char* name;
    // A std::function because several of the cases capture the points, matrix and result holders
    // above, which a plain function pointer could not do.
    std::function<bool(GkEdge*)> failed;  // true when the entry point answered its error code
    const char* file;                     // where the check that failed stands
    const char* condition;
  } cases[] = {
      {"point",
       [](GkEdge* e) {
         GkEdgeRef t = {0.5, 1};
         GkPoint p;
         return !GkEdgePointAt(e, &t, &p);
       },
       "GkEdgeEval", "rec"},
      {"direction",
       [](GkEdge* e) {
         GkEdgeRef t = {0.5, 1};
         GkPoint d;
         return !GkEdgeTangentAt(e, &t, &d);
       },
       "GkEdgeEval", "rec"},
      {"foot", [&](GkEdge* e) { return !GkEdgeParamOfPoint(e, &q, nullptr, nullptr); }, "GkEdgeEval", "rec"},
      {"nearest", [&](GkEdge* e) { return !GkEdgeNearestPoint(e, &q, 1.0, nullptr, nullptr); }, "GkEdgeEval",
       "rec"},
      {"length", [](GkEdge* e) { return GkEdgeLength(e) == 0.0; }, "GkEdgeEval", "rec"},
      {"flattening",
       [](GkEdge* e) {
         GkEdgeRef pos = e->start;
         GkPoint p[4];
         // Starting from -1 proves that the count is set to 0 on failure. The step answers true
         // here, so a caller looping until done stops instead of repeating the failure.
         int count = -1;
         return GkEdgeFlattenStep(e, nullptr, &pos, 0.01, 1, p, nullptr, 4, &count) && count == 0;
       },
       "GkEdgeEval", "rec"},
      {"translation", [&](GkEdge* e) { return GkEdgeTranslate(e, &v) == nullptr; }, "GkEdgeTransform", "rec"},
      {"matrix", [&](GkEdge* e) { return GkEdgeTransform(e, &m) == nullptr; }, "GkEdgeTransform", "rec"},
      {"offset",
       [&](GkEdge* e) { return GkEdgeOffset(e, 1.0, offsets.get()) == 0 && offsets.get()->count == 0; },
       "GkEdgeOffset", "rec"},
      {"intersection",
       [&](GkEdge* e) { return GkEdgeIntersect(spline.get(), e, x.get()) == 0 && x.size() == 0; },
       "GkEdgeIntersect", "other"},
  };
  for (const Case& c : cases) {
    // Clearing before each case makes sure the record read afterwards comes from this call and not
    // from the one before.
    GkClearCheckFailure();
    EXPECT_TRUE(c.failed(bad.get())) << c.name;
    const GkCheckFailure f = GkLastCheckFailure();
    ASSERT_NE(f.file, nullptr) << c.name;
    // Only a part of the file name is compared, so the folder and extension may vary, while the
    // condition must match as text.
    EXPECT_NE(std::string(f.file).find(c.file), std::string::npos) << c.name << ": " << f.file;
    EXPECT_GT(f.line, 0) << c.name;
    EXPECT_STREQ(f.condition, c.condition) << c.name;
  }
  // The same entry points pass on a sound edge and note nothing.
  GkEdgeOwner line = Line(0, 0, 4, 0);
  GkClearCheckFailure();
  GkEdgeRef t = {0.5, 1};
  GkPoint p;
  EXPECT_TRUE(GkEdgePointAt(line.get(), &t, &p));
  EXPECT_EQ(GkEdgeLength(line.get()), 4.0);
  // A null file name stands for no recorded failure.
  EXPECT_EQ(GkLastCheckFailure().file, nullptr);
}

TEST_F(EdgeEntry, CheckFailuresAreRecordedPerThread) {
  GkClearCheckFailure();
  std::thread other([] { GkNoteCheckFailure("elsewhere.cpp", 12, "cond"); });
  // The join comes before the check, so an empty record here means that the other thread's note
  // stayed with that thread, not that it had yet to run.
  other.join();
  EXPECT_EQ(GkLastCheckFailure().file, nullptr);
  GkNoteCheckFailure("here.cpp", 34, "cond");
  const GkCheckFailure f = GkLastCheckFailure();
  EXPECT_STREQ(f.file, "here.cpp");
  EXPECT_EQ(f.line, 34);
  EXPECT_STREQ(f.condition, "cond");
  // Clearing also keeps the made-up failure from being seen by tests that run later on this
  // thread.
  GkClearCheckFailure();
  EXPECT_EQ(GkLastCheckFailure().file, nullptr);
}

}  // namespace
