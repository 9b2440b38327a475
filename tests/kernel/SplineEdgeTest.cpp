// Spline records: evaluation with exact offsets, point location, length, transformations, curvature
// breakpoints, offset cusps and pieces, parts and closing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkBSpline.h"
#include "kernel/GkBox.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"
#include "kernel/GkSpline.h"

namespace {

void Speed(const GkPoint* d, double* out, void*) { out[0] = std::hypot(d[1].x, d[1].y); }

class Splines : public KernelTest {
 protected:
  void TearDown() override {
    for (GkSplineRec* r : m_recs) GkSplineRecFree(r);
    KernelTest::TearDown();
  }
  GkSplineRec* Keep(GkSplineRec* r) {
    m_recs.push_back(r);
    return r;
  }
  GkSplineRec* Circle(double r, double d = 0.0) {
    const GkPoint o = {0, 0};
    GkSplineRec* s = Keep(GkEllipseToSplineRec(&o, r, r, 0));
    s->offset = d;
    return s;
  }
  // A cubic through a few points with an offset.
  GkSplineRec* Wavy(double d) {
    const GkPoint pts[] = {{0, 0}, {3, 4}, {7, 3}, {9, -2}, {14, 0}};
    GkSplineRec* s = Keep(GkSplineRecAlloc(7, 4));
    EXPECT_TRUE(GkSplineFitTangents(pts, 5, GK_KNOTS_CHORD, nullptr, 0, nullptr, 0, s));
    s->offset = d;
    return s;
  }
  GkPoint At(const GkSplineRec* r, double t) {
    GkEdgeRef pos = {t, 0};
    GkPoint p = {NAN, NAN};
    EXPECT_TRUE(GkSplineRecEval(r, &pos, 0, &p)) << t;
    return p;
  }
  double Curvature(const GkSplineRec* r, double t) {
    GkEdgeRef pos = {t, 0};
    double k = NAN;
    EXPECT_TRUE(GkSplineRecCurvature(r, &pos, &k)) << t;
    return k;
  }
  std::vector<GkSplineRec*> m_recs;
};

TEST_F(Splines, LineAndOffsetEvaluation) {
  const GkPoint a = {0, 0}, b = {4, 2};
  GkLineRec* line = GkLineRecNew(&a, &b);
  GkSplineRec* s = Keep(GkLineToSplineRec(line));
  GkLineRecFree(line);
  EXPECT_PT_NEAR(At(s, 0.5), 2, 1, 1e-15);

  // A counter-clockwise circle of radius 5 offset by 2: the offset lies outside, right of travel.
  GkSplineRec* c = Circle(5, 2);
  for (double t : {0.0, 0.3, 1.0, 1.7}) {
    const GkPoint p = At(c, t);
    EXPECT_NEAR(std::hypot(p.x, p.y), 7, 1e-12) << t;
    EXPECT_NEAR(Curvature(c, t), 0.2 / 1.4, 1e-12);
  }
  EXPECT_PT_NEAR(At(c, 0.0), 7, 0, 1e-12);
  GkEdgeRef pos = {0.5, 0};
  GkPoint p, dir;
  ASSERT_TRUE(GkSplineRecEvalDir(c, &pos, &p, &dir));
  EXPECT_PT_NEAR(p, 0, 7, 1e-12);
  EXPECT_NEAR(dir.y / std::fabs(dir.x), 0, 1e-12);
  EXPECT_LT(dir.x, 0);
  GkPoint d[3];
  pos = {0.25, 0};
  ASSERT_TRUE(GkSplineRecEval(c, &pos, 2, d));
  EXPECT_NEAR(d[0].x * d[1].x + d[0].y * d[1].y, 0, 1e-9);  // the tangent is perpendicular to the radius
  pos = {2.5, 0};
  EXPECT_FALSE(GkSplineRecEval(c, &pos, 0, d));

  // Length: the whole offset circle.
  GkEdgeRef s0, s1;
  GkSplineRangeRefs(c, &s0, &s1);
  double len;
  ASSERT_TRUE(GkSplineRecLength(c, &s0, &s1, Speed, nullptr, 1e-12, &len));
  EXPECT_NEAR(len, 14 * M_PI, 1e-9);
}

TEST_F(Splines, PointLocationAcrossSpans) {
  GkSplineRec* s = Wavy(0.0);
  GkEdgeRef a, b;
  GkSplineRangeRefs(s, &a, &b);
  for (double t : {0.2, 1.0, 1.7, 2.5, 3.9}) {
    const GkPoint p = At(s, t);
    GkEdgeRef pos;
    GkPoint foot;
    ASSERT_TRUE(GkSplineRecParamOfPoint(s, &a, &b, &p, &pos, &foot)) << t;
    EXPECT_NEAR(pos.param, t, 1e-9);
    EXPECT_PT_NEAR(foot, p.x, p.y, 1e-9);
    double dist = 1e9;
    ASSERT_TRUE(GkSplineRecNearPoint(s, &a, &b, &p, 0.01, &pos, &dist)) << t;
    EXPECT_NEAR(pos.param, t, 1e-9);
    EXPECT_NEAR(dist, 0, 1e-9);
  }
  // Restricted to the first span, a point of the third is not found; with B exactly on a knot
  // the span after it is not visited.
  const GkPoint far = At(s, 2.5);
  GkEdgeRef pos, lo = {0.0, 3}, hi = {0.9, 3};
  EXPECT_FALSE(GkSplineRecParamOfPoint(s, &lo, &hi, &far, &pos, nullptr));
  const GkPoint justAfter = At(s, s->knots[5] + 0.05);
  GkEdgeRef toKnot = {s->knots[5], 0};
  EXPECT_FALSE(GkSplineRecNearPoint(s, &a, &toKnot, &justAfter, 1e-6, &pos, nullptr));
  // The offset curve's foot points.
  GkSplineRec* o = Wavy(0.7);
  const GkPoint q = At(o, 1.3);
  ASSERT_TRUE(GkSplineRecParamOfPoint(o, &a, &b, &q, &pos, nullptr));
  EXPECT_NEAR(pos.param, 1.3, 1e-8);
}

// The offset spline under a transformation must stay the transformed offset curve.
TEST_F(Splines, TransformationsCarryTheOffset) {
  const double c = std::cos(0.5), sn = std::sin(0.5);
  struct Case {
    const char* name;
    GkMatrix m;
    double factor;  // of the offset distance
  } cases[] = {
      {"rotation, scale 3, move", {{3 * c, -3 * sn, 1, 3 * sn, 3 * c, -2}}, 3},
      {"mirror", {{1, 0, 0, 0, -1, 5}}, -1},
      {"mirror and scale 0.5", {{-0.5, 0, 0, 0, 0.5, 0}}, -0.5},
  };
  for (const Case& k : cases) {
    GkSplineRec* orig = Wavy(2.0);
    GkSplineRec* moved = Keep(GkSplineRecCopy(orig));
    ASSERT_TRUE(GkSplineTransform(moved, &k.m)) << k.name;
    EXPECT_NEAR(moved->offset, 2.0 * k.factor, 1e-15) << k.name;
    for (double t : {0.1, 1.4, 2.9, 3.8}) {
      GkPoint p = At(orig, t);
      GkMatrixApply(&p, &k.m, &p);
      EXPECT_PT_NEAR(At(moved, t), p.x, p.y, 1e-9);
    }
  }
  GkSplineRec* s = Wavy(2.0);
  const GkMatrix stretch = {{2, 0, 0, 0, 1, 0}};
  const GkPoint before = {s->points[2].x, s->points[2].y};
  EXPECT_FALSE(GkSplineTransform(s, &stretch));
  EXPECT_EQ(s->offset, 2.0);
  EXPECT_EQ(s->points[2].x, before.x);
  GkSplineRec* plain = Wavy(0.0);
  EXPECT_TRUE(GkSplineTransform(plain, &stretch));
  EXPECT_EQ(plain->points[2].x, 2 * before.x);

  // The per-kind scale, rotation, mirror and translation.
  GkSplineRec* orig = Wavy(1.5);
  GkSplineRec* t = Keep(GkSplineRecCopy(orig));
  const GkPoint centre = {2, 1};
  const GkPoint k = {(1 + 2) * centre.x, (1 + 2) * centre.y};  // (1 - s) centre with s = -2
  GkSplineScale(t, &k, -2);
  EXPECT_EQ(t->offset, 3.0);
  for (double u : {0.5, 2.2}) {
    const GkPoint p = At(orig, u);
    EXPECT_PT_NEAR(At(t, u), centre.x - 2 * (p.x - centre.x), centre.y - 2 * (p.y - centre.y), 1e-9);
  }
  GkSplineRec* m = Keep(GkSplineRecCopy(orig));
  const GkPoint axis = {0, 3}, normal = {0, 1};
  GkSplineMirror(m, &axis, &normal);
  EXPECT_EQ(m->offset, -1.5);
  GkSplineRec* r = Keep(GkSplineRecCopy(orig));
  GkSplineRotate(r, &centre, std::cos(1.0), std::sin(1.0));
  const GkPoint v = {3, -4};
  GkSplineTranslate(r, &v);
  for (double u : {0.5, 2.2}) {
    const GkPoint p = At(orig, u);
    EXPECT_PT_NEAR(At(m, u), p.x, 6 - p.y, 1e-9);
    GkPoint q;
    GkPointRotate(&p, &centre, 1.0, &q);
    EXPECT_PT_NEAR(At(r, u), q.x + 3, q.y - 4, 1e-9);
  }
}

TEST_F(Splines, CurvatureBreakpoints) {
  // A parabola: one extreme, at its vertex.
  GkSplineRec* para = Keep(GkSplineRecAlloc(3, 3));
  const GkPoint pp[] = {{-1, 1}, {0, -1}, {1, 1}};
  GkSplineSetPoints2D(pp, para);
  GkSplineClampedKnots(para);
  ASSERT_EQ(GkSplineBreakpoints(para), 1);
  EXPECT_NEAR(para->breakpoints[0].param, 0.5, 1e-12);
  EXPECT_NEAR(para->breakpoints[0].curvature, 2.0, 1e-12);  // y = x^2
  // An ellipse: the extremes at the axis ends (rational spans).
  const GkPoint o = {0, 0};
  GkSplineRec* e = Keep(GkEllipseToSplineRec(&o, 2, 1, 0));
  const int n = GkSplineBreakpoints(e);
  ASSERT_GE(n, 4);
  std::vector<double> at;
  for (int i = 0; i < n; ++i) at.push_back(e->breakpoints[i].param);
  for (double want : {0.5, 1.0, 1.5}) {
    int hits = 0;
    for (double t : at) hits += std::fabs(t - want) < 1e-9;
    EXPECT_EQ(hits, 1) << want;
  }
  for (int i = 0; i < n; ++i) {
    const double k = e->breakpoints[i].curvature;
    EXPECT_TRUE(std::fabs(k - 2.0) < 1e-9 || std::fabs(k - 0.25) < 1e-9) << k;
  }
  // The cache is kept, and copied with the record.
  EXPECT_EQ(GkSplineBreakpoints(e), n);
  GkSplineRec* copy = Keep(GkSplineRecCopy(e));
  EXPECT_EQ(copy->breakpointCount, n);
  // Two quadratic spans symmetric about their common knot: the extreme at the knot, once.
  GkSplineRec* sym = Keep(GkSplineRecAlloc(4, 3));
  const GkPoint sp[] = {{-2, 0}, {-1, 1}, {1, 1}, {2, 0}};
  GkSplineSetPoints2D(sp, sym);
  GkSplineClampedKnots(sym);
  ASSERT_GE(GkSplineBreakpoints(sym), 1);
  int atKnot = 0;
  for (int i = 0; i < sym->breakpointCount; ++i) atKnot += std::fabs(sym->breakpoints[i].param - 1.0) < 1e-9;
  EXPECT_EQ(atKnot, 1);
}

TEST_F(Splines, InflectionIsNoCurvatureExtreme) {
  // A symmetric S: curvature +k, 0 at the inflection (u = 0.5), -k; extremes on both sides only.
  const GkWeightedPoint s[4] = {{0, 0, 1}, {1, 1, 1}, {2, -1, 1}, {3, 0, 1}};
  const GkRecordListOwner list(GkListNew());
  int sign = 0;
  ASSERT_EQ(GkBezierCurvatureExtremesPoly(s, 4, 10.0, 12.0, 7, &sign, list.get()), 2);
  const GkBreakpoint a = *static_cast<const GkBreakpoint*>(list->head->data);
  const GkBreakpoint b = *static_cast<const GkBreakpoint*>(list->tail->data);
  EXPECT_NEAR(a.param - 10.0, 12.0 - b.param, 1e-9);
  EXPECT_LT(a.param, 11.0 - 0.1);
  EXPECT_GT(b.param, 11.0 + 0.1);
  EXPECT_EQ(a.span, 7);
  EXPECT_NEAR(a.curvature, -b.curvature, 1e-9);
  // The curvature there is extreme: smaller in size a little to either side.
  double k, k1, k2;
  const double u = (a.param - 10.0) / 2.0;
  ASSERT_TRUE(GkBezierCurvatureOffset(s, 4, 0, u, &k));
  ASSERT_TRUE(GkBezierCurvatureOffset(s, 4, 0, u - 1e-3, &k1));
  ASSERT_TRUE(GkBezierCurvatureOffset(s, 4, 0, u + 1e-3, &k2));
  EXPECT_GT(std::fabs(k), std::fabs(k1));
  EXPECT_GT(std::fabs(k), std::fabs(k2));
  // The same piece through the rational path.
  GkListForEach(list.get(), GkMemFree);
  GkListClear(list.get());
  sign = 0;
  ASSERT_EQ(GkBezierCurvatureExtremesRational(s, 4, 10.0, 12.0, 7, &sign, list.get()), 2);
  EXPECT_NEAR(static_cast<const GkBreakpoint*>(list->head->data)->param, a.param, 1e-9);
}

TEST_F(Splines, OffsetCuspsAndRegularPieces) {
  GkSplineRec* circle = Circle(1);
  ASSERT_GE(GkSplineBreakpoints(circle), 0);
  GkEdgeRef a, b;
  GkSplineRangeRefs(circle, &a, &b);
  const GkRecordListOwner list(GkListNew());
  EXPECT_EQ(GkSplineOffsetPieces(circle, &a, &b, -2.0, list.get()), 0);
  EXPECT_EQ(GkSplineOffsetPieces(circle, &a, &b, -0.5, list.get()), 1);
  const GkSplinePiece* piece = static_cast<const GkSplinePiece*>(list->head->data);
  EXPECT_EQ(piece->start.param, 0.0);
  EXPECT_EQ(piece->end.param, 2.0);
  GkListForEach(list.get(), GkMemFree);
  GkListClear(list.get());
  // On a circle the curvature does not change: the cusp iteration has no step.
  GkEdgeRef found, mid = {0.4, 2};
  EXPECT_FALSE(GkSplineCuspNewton(circle->points, 9, 3, circle->knots, 0, -1, &a, &b, &mid, &found));

  // An ellipse offset inward by 0.75 folds where its curvature exceeds 4/3, around the major axis ends.
  const GkPoint o = {0, 0};
  GkSplineRec* e = Keep(GkEllipseToSplineRec(&o, 2, 1, 0));
  ASSERT_GT(GkSplineBreakpoints(e), 0);
  ASSERT_EQ(GkSplineOffsetPieces(e, &a, &b, -0.75, list.get()), 2);
  for (GkListNode* node = list->head; node; node = node->next) {
    const GkSplinePiece* p = static_cast<const GkSplinePiece*>(node->data);
    EXPECT_LT(p->start.param, p->end.param);
    for (GkEdgeRef end : {p->start, p->end}) EXPECT_NEAR(1 - 0.75 * Curvature(e, end.param), 0, 1e-6);
    GkEdgeRef inside = {(p->start.param + p->end.param) / 2, 0};
    EXPECT_GT(1 - 0.75 * Curvature(e, inside.param), 0);
  }
}

TEST_F(Splines, BoxIsInflatedEvenWhenAWeightStopsIt) {
  // Homogeneous control points (x*w, y*w, w) of a control polygon offset by 2.
  GkSplineRec* r = Keep(GkSplineRecAlloc(4, 2));
  const GkWeightedPoint pts[] = {{0, 0, 1}, {8, 2, 2}, {6, 6, 1}, {-1, 5, 1}};
  std::copy(pts, pts + 4, r->points);
  r->offset = -2;
  struct Case {
    int badWeight;  // index of the control point given weight 0, or -1
    bool whole;
    GkBox box;
  } cases[] = {
      {-1, true, {-3, -2, 8, 8}},  // every point: (0,0) (4,1) (6,6) (-1,5), grown by 2
      {2, false, {-2, -2, 6, 3}},  // grown over the first two points only
      {0, false, {8, 8, 13, 13}},  // nothing grown: the box held before
  };
  for (const Case& c : cases) {
    if (c.badWeight >= 0) r->points[c.badWeight].w = 0;
    GkBox box = {10, 10, 11, 11};
    EXPECT_EQ(GkSplineBox(r, &box), c.whole) << c.badWeight;
    EXPECT_EQ(box.xmin, c.box.xmin) << c.badWeight;
    EXPECT_EQ(box.ymin, c.box.ymin) << c.badWeight;
    EXPECT_EQ(box.xmax, c.box.xmax) << c.badWeight;
    EXPECT_EQ(box.ymax, c.box.ymax) << c.badWeight;
    if (c.badWeight >= 0) r->points[c.badWeight].w = pts[c.badWeight].w;
  }
}

TEST_F(Splines, PartsClosingAndEdges) {
  GkSplineRec* s = Wavy(0.0);
  GkEdgeRef a = {1.2, 0}, b = {1.2 + 1e-13, 0};
  EXPECT_EQ(GkSplineRecSub(s, &a, &b), nullptr);
  b = {3.1, 0};
  GkSplineRec* sub = Keep(GkSplineRecSub(s, &a, &b));
  ASSERT_NE(sub, nullptr);
  EXPECT_DOUBLE_EQ(sub->knots[sub->k - 1], 1.2);
  EXPECT_DOUBLE_EQ(sub->knots[sub->n], 3.1);
  for (double t : {1.2, 1.5, 2.0, 3.1}) {
    const GkPoint p = At(s, t);
    EXPECT_PT_NEAR(At(sub, t), p.x, p.y, 1e-12);
  }
  // A sub-range ending exactly on a knot.
  b = {s->knots[5], 0};
  GkSplineRec* toKnot = Keep(GkSplineRecSub(s, &a, &b));
  ASSERT_NE(toKnot, nullptr);
  EXPECT_PT_NEAR(At(toKnot, b.param), At(s, b.param).x, At(s, b.param).y, 1e-12);

  // Closing: the end comes back to the start with the same first and second derivatives.
  GkSplineRec* c = Keep(GkSplineRecAlloc(6, 4));
  const GkPoint pts[] = {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}, {0, 0}};
  GkSplineSetPoints2D(pts, c);
  GkKnotsUniform(6, 4, c->knots);
  GkSplineRecMakeClosed(c);
  GkEdgeRef s0, s1;
  GkSplineRangeRefs(c, &s0, &s1);
  GkPoint d0[3], d1[3];
  ASSERT_TRUE(GkSplineRecEval(c, &s0, 2, d0));
  ASSERT_TRUE(GkSplineRecEval(c, &s1, 2, d1));
  for (int j = 0; j < 3; ++j) EXPECT_PT_NEAR(d0[j], d1[j].x, d1[j].y, 1e-9);

  // An edge of order 2 through points, parameters at the points.
  const GkEdgeOwner edge(GkSplineEdgeFromPoints(pts, 5, nullptr));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->kind, GK_EDGE_BSPLINE);
  EXPECT_EQ(edge->start.param, 0.0);
  EXPECT_EQ(edge->end.param, 4.0);
  for (int i = 0; i < 5; ++i)
    EXPECT_PT_NEAR(At(static_cast<GkSplineRec*>(edge->geometry), i), pts[i].x, pts[i].y, 1e-15);
  // The spline conversion of an edge trimmed inside its knots: a part with the same parameters.
  edge->start = {0.5, 1};
  edge->end = {3.25, 3};
  const GkEdgeOwner cut(GkEdgeToSpline(edge.get()));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->start.param, 0.5);
  EXPECT_EQ(cut->end.param, 3.25);
  EXPECT_EQ(cut->start.span, 1);
  EXPECT_EQ(cut->end.span, 3);
  EXPECT_PT_NEAR(At(static_cast<GkSplineRec*>(cut->geometry), 2.5), 3.5, 4, 1e-12);
  // Snapping to the knots of a span.
  struct Snap {
    double t, want;
  } snaps[] = {{s->knots[4] + 1e-7, s->knots[4]},
               {s->knots[5] - 5e-7, s->knots[5]},
               {s->knots[4] + 1e-3, s->knots[4] + 1e-3}};
  for (const Snap& k : snaps) {
    GkEdgeRef pos = {k.t, 4};
    GkSnapToKnot(s, 1e-6, &pos, 4);
    EXPECT_EQ(pos.param, k.want);
  }
}

}  // namespace
