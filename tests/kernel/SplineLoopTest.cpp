// Spline loops at the program's coarse precision against dense sampling, and spline records the kernel
// cannot evaluate refused at its entry points.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EdgeHolders.h"
#include "GeosOracle.h"
#include "KernelFixture.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkSpline.h"
#include "kernel/GkXing.h"
#include "support/PrecisionScope.h"

namespace {

using testsupport::PrecisionScope;
using testsupport::ProgramPrecision;

class SplineLoops : public KernelTest {};

GkEdgeOwner Cubic(const std::vector<GkPoint>& pts) {
  GkEdgeOwner e(GkBSplineNew(static_cast<int>(pts.size()), 4, 2));
  GkSplineSetPoints2D(pts.data(), GkEdgeSplineRec(e.get()));
  GkSplineUpdateRange(e.get());
  return e;
}

GkPoint Bezier(const GkPoint* p, double t) {
  const double s = 1 - t;
  const double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  GkPoint q = {0, 0};
  for (int i = 0; i < 4; ++i) {
    q.x += b[i] * p[i].x;
    q.y += b[i] * p[i].y;
  }
  return q;
}

struct SampledCrossing {
  GkPoint point;
  double t1, t2;
};

// The crossings of the cubic's polygon of n chords between chords at least two apart, each crossing at
// more than minAngle; a cubic has at most one loop, so the first is enough.
bool DenseCrossing(const GkPoint* p, int n, double minAngle, SampledCrossing* out) {
  std::vector<GkPoint> s(n + 1);
  for (int i = 0; i <= n; ++i) s[i] = Bezier(p, static_cast<double>(i) / n);
  for (int i = 0; i < n; ++i) {
    const GkPoint a = s[i], b = s[i + 1];
    const GkPoint u = {b.x - a.x, b.y - a.y};
    for (int j = i + 2; j < n; ++j) {
      const GkPoint c = s[j], d = s[j + 1];
      const GkPoint v = {d.x - c.x, d.y - c.y};
      const double den = u.x * v.y - u.y * v.x;
      if (den == 0) continue;
      const GkPoint w = {c.x - a.x, c.y - a.y};
      const double ta = (w.x * v.y - w.y * v.x) / den, tc = (w.x * u.y - w.y * u.x) / den;
      if (ta < 0 || ta > 1 || tc < 0 || tc > 1) continue;
      const double angle =
          std::asin(std::min(1.0, std::fabs(den) / (std::hypot(u.x, u.y) * std::hypot(v.x, v.y))));
      if (angle < minAngle) continue;
      *out = {{a.x + ta * u.x, a.y + ta * u.y}, (i + ta) / n, (j + tc) / n};
      return true;
    }
  }
  return false;
}

// The crossing is among the edge's self-intersection records, near where the sampling put it.
void ExpectLoopFound(const std::vector<GkPoint>& pts, const SampledCrossing& want, const std::string& what) {
  const GkEdgeOwner e = Cubic(pts);
  Xings x;
  const int n = GkEdgeSelfIntersect(e.get(), x.get());
  bool found = false;
  for (int i = 0; i < x.size(); ++i)
    found = found || std::hypot(x[i].point.x - want.point.x, x[i].point.y - want.point.y) < 0.05;
  EXPECT_TRUE(found) << what << ": " << n << " records, loop at " << want.point.x << " " << want.point.y;
}

TEST_F(SplineLoops, LoopsAreFoundAtTheProgramsPrecisions) {
  for (ProgramPrecision precision : {ProgramPrecision::Startup, ProgramPrecision::Document}) {
    const PrecisionScope scope(precision);
    const std::vector<GkPoint> seen = {
        {0.852705, 1.52656}, {2.17773, -2.28353}, {5.4819, 3.2447}, {-9.11755, -4.34711}};
    SampledCrossing want;
    ASSERT_TRUE(DenseCrossing(seen.data(), 512, 0.1, &want));
    EXPECT_NEAR(want.point.x, 2.05816, 1e-3);
    EXPECT_NEAR(want.point.y, 0.00779, 1e-3);
    ExpectLoopFound(seen, want, "the cubic seen");
  }
  // Random cubics: every loop the sampling sees crossing at more than two degrees, at tolerance 0.01.
  const PrecisionScope scope(ProgramPrecision::Startup);
  std::mt19937 rng(143);
  int loops = 0;
  for (int i = 0; i < 400; ++i) {
    std::vector<GkPoint> pts(4);
    for (GkPoint& p : pts) p = {geosoracle::Uniform(rng, -10, 10), geosoracle::Uniform(rng, -10, 10)};
    SampledCrossing want;
    if (!DenseCrossing(pts.data(), 200, 2 * std::numbers::pi / 180, &want)) continue;
    ++loops;
    ExpectLoopFound(pts, want, "cubic " + std::to_string(i));
  }
  EXPECT_GE(loops, 30);
}

// A clamped cubic of eight control points.
std::vector<GkPoint> EightPoints() {
  return {{0, 0}, {2, 3}, {4, -1}, {6, 2}, {1, 5}, {-2, 1}, {3, -3}, {8, 0}};
}

TEST_F(SplineLoops, RecordsThatCannotBeEvaluatedAreRefusedEverywhere) {
  const PrecisionScope scope(ProgramPrecision::Startup);
  // The order above the number of control points gives no edge.
  EXPECT_EQ(GkBSplineNew(5, 9, 2), nullptr);
  EXPECT_EQ(GkBSplineNew(3, 0, 2), nullptr);
  const GkEdgeOwner shell(GkBSplineNew(4, 4, 2));
  EXPECT_FALSE(GkEdgeMakeBSpline(shell.get(), 2, 3));
  const GkEdgeOwner good = Cubic(EightPoints());
  EXPECT_TRUE(GkEdgeUsable(good.get()));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    void (*spoil)(GkSplineRec*);
  };
  const Case cases[] = {
      {"NaN x", [](GkSplineRec* r) { r->points[3].x = std::numeric_limits<double>::quiet_NaN(); }},
      {"infinite y", [](GkSplineRec* r) { r->points[5].y = HUGE_VAL; }},
      {"NaN weight", [](GkSplineRec* r) { r->points[2].w = std::numeric_limits<double>::quiet_NaN(); }},
      {"NaN knot", [](GkSplineRec* r) { r->knots[5] = std::numeric_limits<double>::quiet_NaN(); }},
      {"order above the points", [](GkSplineRec* r) { r->k = r->n + 1; }},
  };
  (void)nan;
  for (const Case& c : cases) {
    GkEdgeOwner bad = Cubic(EightPoints());
    const int n = GkEdgeSplineRec(bad.get())->n, k = GkEdgeSplineRec(bad.get())->k;
    c.spoil(GkEdgeSplineRec(bad.get()));
    EXPECT_FALSE(GkEdgeUsable(bad.get())) << c.name;
    Xings x;
    EXPECT_EQ(GkEdgeSelfIntersect(bad.get(), x.get()), GK_XING_REFUSED) << c.name;
    EXPECT_EQ(GkEdgeIntersect(bad.get(), good.get(), x.get()), GK_XING_REFUSED) << c.name;
    EXPECT_EQ(GkEdgeIntersect(good.get(), bad.get(), x.get()), GK_XING_REFUSED) << c.name;
    EXPECT_EQ(GkEdgeIntersectAll(bad.get(), good.get(), x.get()), GK_XING_REFUSED) << c.name;
    EXPECT_EQ(x.size(), 0) << c.name;
    const GkPoint q = {1, 1};
    GkEdgeRef ref{};
    GkPoint foot;
    double dist = 0;
    EXPECT_FALSE(GkEdgeParamOfPoint(bad.get(), &q, &ref, &foot)) << c.name;
    EXPECT_FALSE(GkEdgeNearestPoint(bad.get(), &q, 100.0, &ref, &dist)) << c.name;
    EXPECT_TRUE(std::isnan(GkEdgeLength(bad.get()))) << c.name;
    // Put back so that the record frees as it was made.
    GkEdgeSplineRec(bad.get())->k = k;
    (void)n;
  }
}

}  // namespace
