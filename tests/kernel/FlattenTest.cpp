// Flattening of arc records, polylines, splines and Bezier pieces: chord counts, resumed walks, backward
// walks.
#include <cmath>
#include <functional>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "kernel/GkSpline.h"

namespace {

struct Points {
  std::vector<GkPoint> p;
  std::vector<GkEdgeRef> r;
};

// One call writes a batch into the arrays (count starts at 0) and returns true when the walk is done.
using Batch = std::function<bool(GkPoint*, GkEdgeRef*, int, int*)>;

// The whole walk in batches of the given capacity; a batch after the first repeats its first point.
Points Collect(const Batch& batch, int capacity) {
  Points all;
  std::vector<GkPoint> p(capacity);
  std::vector<GkEdgeRef> r(capacity);
  for (int call = 0; call < 100000; ++call) {
    int count = 0;
    const bool done = batch(p.data(), r.data(), capacity, &count);
    for (int i = call == 0 ? 0 : 1; i < count; ++i) {
      all.p.push_back(p[i]);
      all.r.push_back(r[i]);
    }
    if (done) return all;
    EXPECT_GT(count, 1) << "a resumed batch must make progress";
    if (count <= 1) break;
  }
  ADD_FAILURE() << "the walk did not finish";
  return all;
}

void ExpectSame(const Points& a, const Points& b, double tol, bool reversed = false) {
  ASSERT_EQ(a.p.size(), b.p.size());
  const size_t n = a.p.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = reversed ? n - 1 - i : i;
    EXPECT_NEAR(a.p[i].x, b.p[j].x, tol) << i;
    EXPECT_NEAR(a.p[i].y, b.p[j].y, tol) << i;
    EXPECT_NEAR(a.r[i].param, b.r[j].param, tol) << i;
  }
}

class Flattening : public KernelTest {
 protected:
  void TearDown() override {
    GkPolyRecFree(m_poly);
    GkSplineRecFree(m_spline);
    KernelTest::TearDown();
  }
  Batch PolyWalk(double from, double to, bool forward, double tol) {
    auto state = std::make_shared<double>(from);
    return [=, this](GkPoint* p, GkEdgeRef* r, int cap, int* count) {
      double stop;
      const bool done = GkPolyFlattenStep(m_poly, *state, to, tol, forward, p, r, cap, count, &stop);
      *state = stop;
      return done;
    };
  }
  Batch SplineWalk(GkEdgeRef from, GkEdgeRef to, bool forward, double tol) {
    auto state = std::make_shared<GkEdgeRef>(from);
    return [=, this](GkPoint* p, GkEdgeRef* r, int cap, int* count) {
      return GkSplineFlattenStep(m_spline, &to, state.get(), tol, forward, p, r, cap, count);
    };
  }
  GkPolyRec* m_poly = nullptr;
  GkSplineRec* m_spline = nullptr;
};

TEST_F(Flattening, HalfCircleOfRadiusTenGivesTwentyThreeChords) {
  const GkArcRec half = {10, 0, 1.0, -10, 0, 0};
  GkPoint p[64];
  GkEdgeRef r[64];
  int count = 0;
  double last = -1;
  ASSERT_TRUE(GkArcRecFlatten(&half, 0, 1, 0, 0.1, true, p, r, 64, &count, &last));
  EXPECT_EQ(count, 24);
  EXPECT_EQ(last, 1.0);
  for (int i = 0; i < count; ++i) {
    EXPECT_NEAR(std::hypot(p[i].x, p[i].y), 10.0, 1e-12);
    if (i > 0) {
      EXPECT_GT(r[i].param, r[i - 1].param);
    }
  }
  // The same segment inside a polyline, both ways.
  const GkPoint ends[2] = {{10, 0}, {-10, 0}};
  m_poly = GkPolyRecFromPoints(ends, 2);
  m_poly->part.vertices[2] = 1.0;
  const Points fwd = Collect(PolyWalk(0, 1, true, 0.1), 100);
  ASSERT_EQ(fwd.p.size(), 24u);
  for (int i = 0; i < 24; ++i) EXPECT_PT_NEAR(fwd.p[i], p[i].x, p[i].y, 1e-12);
  ExpectSame(Collect(PolyWalk(1, 0, false, 0.1), 100), fwd, 1e-9, true);
  // A straight record is its two ends.
  const GkArcRec line = {0, 0, 0.0, 5, 5, 0};
  count = 0;
  ASSERT_TRUE(GkArcRecFlatten(&line, 0, 1, 0, 0.1, true, p, r, 64, &count, &last));
  EXPECT_EQ(count, 2);
}

TEST_F(Flattening, PolylineOverChainedPartsResumesAndRunsBackward) {
  // First part: a quarter arc and a line; chained part: line, half circle, line. N = 3 + 4 - 1 = 6.
  const GkPoint a[3] = {{0, 0}, {10, 0}, {10, 5}};
  m_poly = GkPolyRecFromPoints(a, 3);
  m_poly->part.vertices[2] = std::tan(M_PI / 8);
  GkPolyPart* chained = GkPolyPartInit(nullptr, 4);
  const GkPoint b[4] = {{10, 5}, {5, 5}, {5, 15}, {0, 15}};
  GkPolyPartAppendPoint(chained, &b[0], 0);
  GkPolyPartAppendPoint(chained, &b[1], 0);
  GkPolyPartAppendPoint(chained, &b[2], -1.0);  // a clockwise half circle from (5, 5) to (5, 15)
  GkPolyPartAppendPoint(chained, &b[3], 0);
  m_poly->chained = GkListNew();
  GkListAppend(m_poly->chained, chained);
  ASSERT_EQ(GkPolyVertexCount(m_poly), 6);

  const Points once = Collect(PolyWalk(0, 5, true, 0.05), 1000);
  // Every vertex once, in order, each at its own parameter.
  for (size_t i = 1; i < once.p.size(); ++i) {
    EXPECT_GT(once.r[i].param, once.r[i - 1].param);
    EXPECT_GT(std::fabs(once.p[i].x - once.p[i - 1].x) + std::fabs(once.p[i].y - once.p[i - 1].y), 1e-9);
  }
  for (int v = 0; v <= 5; ++v) {
    int hits = 0;
    for (const GkEdgeRef& r : once.r) hits += std::fabs(r.param - v) < 1e-12;
    EXPECT_EQ(hits, 1) << v;
  }
  for (int cap : {2, 3, 7}) ExpectSame(Collect(PolyWalk(0, 5, true, 0.05), cap), once, 1e-9);
  const Points back = Collect(PolyWalk(5, 0, false, 0.05), 1000);
  ExpectSame(back, once, 1e-9, true);
  for (int cap : {2, 5}) ExpectSame(Collect(PolyWalk(5, 0, false, 0.05), cap), back, 1e-9);

  // A range inside the chain: from the middle of the first arc to the middle of the half circle.
  const Points part = Collect(PolyWalk(0.5, 3.5, true, 0.05), 1000);
  ASSERT_GE(part.p.size(), 2u);
  EXPECT_DOUBLE_EQ(part.r.front().param, 0.5);
  EXPECT_NEAR(part.r.back().param, 3.5, 1e-12);
  ExpectSame(Collect(PolyWalk(3.5, 0.5, false, 0.05), 3), part, 1e-9, true);
}

TEST_F(Flattening, EmptyWalkIsAFailure) {
  const GkPoint a[2] = {{0, 0}, {1, 0}};
  m_poly = GkPolyRecFromPoints(a, 2);
  GkPoint p[4];
  int count = 0;
  double stop = -1;
  // A range beyond the polyline writes nothing: not a success.
  EXPECT_FALSE(GkPolyFlattenStep(m_poly, 3, 4, 0.1, true, p, nullptr, 4, &count, &stop));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stop, 3);
}

class SplineFlattening : public Flattening, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Flattening::SetUp();
    switch (GetParam()) {
      case 0: {  // polynomial cubic through points
        const GkPoint pts[] = {{0, 0}, {3, 4}, {7, 3}, {9, -2}, {14, 0}, {15, 6}};
        m_spline = GkSplineRecAlloc(8, 4);
        ASSERT_TRUE(GkSplineFitTangents(pts, 6, GK_KNOTS_CHORD, nullptr, 0, nullptr, 0, m_spline));
        break;
      }
      case 1: {  // rational: an ellipse
        const GkPoint c = {2, 1};
        m_spline = GkEllipseToSplineRec(&c, 6, 3, 0.4);
        break;
      }
      case 2: {  // an offset of a quadratic B-spline
        m_spline = GkSplineRecAlloc(5, 3);
        const GkPoint pts[] = {{0, 0}, {4, 6}, {8, 0}, {12, 6}, {16, 0}};
        GkSplineSetPoints2D(pts, m_spline);
        GkSplineClampedKnots(m_spline);
        GkSplineSetOffset(m_spline, 0.5);
        break;
      }
    }
    GkSplineRangeRefs(m_spline, &m_start, &m_end);
  }
  GkEdgeRef m_start{}, m_end{};
};

TEST_P(SplineFlattening, ResumedAndBackwardWalksGiveTheSamePoints) {
  const double tol = 0.01;
  const Points once = Collect(SplineWalk(m_start, m_end, true, tol), 10000);
  ASSERT_GT(once.p.size(), 10u);
  // Every point is the curve's point at its position, within the chord tolerance of the chords.
  for (size_t i = 0; i < once.p.size(); ++i) {
    GkEdgeRef pos = once.r[i];
    GkPoint c;
    ASSERT_TRUE(GkSplineRecEval(m_spline, &pos, 0, &c));
    EXPECT_PT_NEAR(once.p[i], c.x, c.y, 1e-9);
    if (i == 0) continue;
    EXPECT_GT(once.r[i].param, once.r[i - 1].param);
    GkEdgeRef mid = {(once.r[i].param + once.r[i - 1].param) * 0.5, once.r[i].span};
    ASSERT_TRUE(GkSplineRecEval(m_spline, &mid, 0, &c));
    const GkPoint& a = once.p[i - 1];
    const GkPoint& b = once.p[i];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double sag = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / len;
    EXPECT_LE(sag, tol * 1.01) << i;
  }
  EXPECT_DOUBLE_EQ(once.r.front().param, m_start.param);
  EXPECT_DOUBLE_EQ(once.r.back().param, m_end.param);
  for (int cap : {2, 3, 7}) ExpectSame(Collect(SplineWalk(m_start, m_end, true, tol), cap), once, 1e-12);
  const Points back = Collect(SplineWalk(m_end, m_start, false, tol), 10000);
  ExpectSame(back, once, 1e-12, true);
  ExpectSame(Collect(SplineWalk(m_end, m_start, false, tol), 3), back, 1e-12);

  // A range starting and ending inside spans: its ends, and in between exactly the whole walk's points.
  const double lo = m_start.param + (m_end.param - m_start.param) * 0.23;
  const double hi = m_start.param + (m_end.param - m_start.param) * 0.81;
  const Points part = Collect(SplineWalk({lo, 0}, {hi, 0}, true, tol), 5);
  ASSERT_GE(part.p.size(), 2u);
  EXPECT_DOUBLE_EQ(part.r.front().param, lo);
  EXPECT_DOUBLE_EQ(part.r.back().param, hi);
  size_t j = 0;
  while (j < once.r.size() && once.r[j].param <= lo + 1e-12) ++j;
  for (size_t i = 1; i + 1 < part.p.size(); ++i, ++j) {
    ASSERT_LT(j, once.r.size());
    EXPECT_DOUBLE_EQ(part.r[i].param, once.r[j].param);
    EXPECT_PT_NEAR(part.p[i], once.p[j].x, once.p[j].y, 1e-12);
  }
  EXPECT_GE(once.r[j].param, hi - 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SplineFlattening, ::testing::Values(0, 1, 2));

TEST_F(Flattening, BezierPieces) {
  const GkWeightedPoint straight[4] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
  GkPoint p[16];
  GkEdgeRef r[16];
  GkFlattenOut out = {p, r, 16, 0};
  double stop = -1;
  ASSERT_TRUE(GkBezierFlatten(straight, 4, 0, 0, 1, 3, 0.01, true, true, false, &out, &stop));
  ASSERT_EQ(out.count, 1);
  EXPECT_PT_NEAR(p[0], 3, 0, 0);
  EXPECT_EQ(r[0].param, 1);
  EXPECT_EQ(r[0].span, 3);

  // A quarter of the circle of radius 2 with chord tolerance 0.01 r: every sagitta within it.
  const double w = std::sqrt(0.5);
  const GkWeightedPoint q[3] = {{2, 0, 1}, {2 * w, 2 * w, w}, {0, 2, 1}};
  out = {p, r, 16, 0};
  ASSERT_TRUE(GkBezierFlatten(q, 3, 0, 0, 1, 0, 0.02, true, false, true, &out, &stop));
  ASSERT_GE(out.count, 3);
  for (int i = 0; i < out.count; ++i) {
    EXPECT_NEAR(std::hypot(p[i].x, p[i].y), 2.0, 1e-12);
    if (i > 0) {
      EXPECT_LE(2.0 - std::hypot((p[i].x + p[i - 1].x) / 2, (p[i].y + p[i - 1].y) / 2), 0.02);
    }
  }
  const int needed = out.count;
  // A small array stops at its last point; the entry point does not fit into a full one.
  out = {p, r, 5, 0};
  ASSERT_LT(5, needed);
  EXPECT_FALSE(GkBezierFlatten(q, 3, 0, 0, 1, 0, 0.02, true, false, true, &out, &stop));
  EXPECT_EQ(out.count, 5);
  EXPECT_EQ(stop, r[4].param);
  out = {p, r, 5, 5};
  EXPECT_FALSE(GkBezierFlatten(q, 3, 0, 0, 1, 0, 0.02, true, false, true, &out, &stop));
  EXPECT_EQ(out.count, 5);
  EXPECT_EQ(stop, 0.0);
  // Backwards: the same points in reverse.
  GkPoint bp[16];
  GkEdgeRef br[16];
  GkFlattenOut back = {bp, br, 16, 0};
  ASSERT_TRUE(GkBezierFlatten(q, 3, 0, 1, 0, 0, 0.02, false, false, true, &back, &stop));
  ASSERT_EQ(back.count, needed);
  GkFlattenOut fwd = {p, r, 16, 0};
  GkBezierFlatten(q, 3, 0, 0, 1, 0, 0.02, true, false, true, &fwd, &stop);
  for (int i = 0; i < needed; ++i) {
    EXPECT_PT_NEAR(bp[i], p[needed - 1 - i].x, p[needed - 1 - i].y, 1e-14);
    EXPECT_EQ(br[i].param, r[needed - 1 - i].param);
  }
}

}  // namespace
