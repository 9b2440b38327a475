// Crossings of thin, nearly parallel Bezier pieces, which reach the end game of the subdivision.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "EdgeHolders.h"
#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkBezier.h"
#include "kernel/GkBox.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoint.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkXing.h"

namespace {

class BezierCrossing : public KernelTest {};

constexpr int kSamples = 1500;

GkEdge* CubicEdge(const std::vector<GkPoint>& pts) {
  GkEdge* e = GkBSplineNew(4, 4, 2);
  GkSplineSetPoints2D(pts.data(), static_cast<GkSplineRec*>(e->geometry));
  GkSplineUpdateRange(e);
  return e;
}

std::vector<GkPoint> Sampled(const GkEdge* e) {
  std::vector<GkPoint> out;
  for (int i = 0; i <= kSamples; ++i) {
    GkEdgeRef t = {e->start.param + (e->end.param - e->start.param) * i / kSamples, e->start.span};
    GkPoint p;
    EXPECT_TRUE(GkEdgePointAt(e, &t, &p));
    out.push_back(p);
  }
  return out;
}

// Crossings of two sampled curves (of one with itself when self): false when one is at less than 10
// degrees, two lie within 0.05 of each other, one lies within 0.02 of a curve's end, or the curves come
// within 0.03 of each other away from their crossings (a touch within the tolerance).
bool SampledCrossings(const std::vector<GkPoint>& a, const std::vector<GkPoint>& b, bool self, int* count) {
  auto cross = [](GkPoint u, GkPoint v) { return u.x * v.y - u.y * v.x; };
  constexpr int kChunk = 30;
  constexpr double kNear = 0.03;
  const int n = static_cast<int>(a.size()) - 1, m = static_cast<int>(b.size()) - 1;
  // Arc length along the first curve, to tell a close approach of a curve to itself from its neighbours.
  std::vector<double> along(a.size(), 0.0);
  for (int i = 1; i <= n; ++i) along[i] = along[i - 1] + std::hypot(a[i].x - a[i - 1].x, a[i].y - a[i - 1].y);
  auto boxOf = [](const std::vector<GkPoint>& c, int from, int to) {
    GkBox box = {c[from].x, c[from].y, c[from].x, c[from].y};
    for (int i = from + 1; i <= to; ++i) {
      box.xmin = std::fmin(box.xmin, c[i].x), box.ymin = std::fmin(box.ymin, c[i].y);
      box.xmax = std::fmax(box.xmax, c[i].x), box.ymax = std::fmax(box.ymax, c[i].y);
    }
    return box;
  };
  std::vector<GkPoint> at, near;
  for (int ci = 0; ci < n; ci += kChunk) {
    const GkBox ba = boxOf(a, ci, std::min(ci + kChunk, n));
    for (int cj = 0; cj < m; cj += kChunk) {
      const GkBox bb = boxOf(b, cj, std::min(cj + kChunk, m));
      if (ba.xmin > bb.xmax + kNear || bb.xmin > ba.xmax + kNear || ba.ymin > bb.ymax + kNear ||
          bb.ymin > ba.ymax + kNear)
        continue;
      for (int i = ci; i < std::min(ci + kChunk, n); ++i)
        for (int j = cj; j < std::min(cj + kChunk, m); ++j) {
          if (self && j <= i + 1) continue;
          const double gap = std::hypot(b[j].x - a[i].x, b[j].y - a[i].y);
          if (gap < kNear && (!self || along[j] - along[i] > 3 * gap + 0.1)) near.push_back(a[i]);
          const GkPoint u = {a[i + 1].x - a[i].x, a[i + 1].y - a[i].y};
          const GkPoint v = {b[j + 1].x - b[j].x, b[j + 1].y - b[j].y};
          const GkPoint w = {b[j].x - a[i].x, b[j].y - a[i].y};
          const double den = cross(u, v);
          if (den == 0) continue;
          const double s = cross(w, v) / den, t = cross(w, u) / den;
          if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
          const double ends = 0.02 * kSamples;
          if (i < ends || i > n - ends || j < ends || j > m - ends) return false;
          if (std::fabs(den) < std::sin(10 * M_PI / 180) * std::hypot(u.x, u.y) * std::hypot(v.x, v.y))
            return false;
          const GkPoint p = {a[i].x + s * u.x, a[i].y + s * u.y};
          for (const GkPoint& q : at)
            if (std::hypot(p.x - q.x, p.y - q.y) < 0.05) return false;
          at.push_back(p);
        }
    }
  }
  for (const GkPoint& p : near) {
    bool atCrossing = false;
    for (const GkPoint& q : at) atCrossing = atCrossing || std::hypot(p.x - q.x, p.y - q.y) < 0.2;
    if (!atCrossing) return false;
  }
  *count = static_cast<int>(at.size());

  return true;
}

TEST_F(BezierCrossing, TurnedCopyOfAFlatCubicCrossesItOnce) {
  const GkPoint pts[] = {{-10, -0.5}, {-3.3, 0.167}, {3.3, 0.167}, {10, -0.5}};
  const GkPoint centre = {3.7, 0.2};
  struct Precision {
    double resolution, factor;
  } precisions[] = {{1e-12, 10}, {1e-7, 100}, {2e-7, 1000}, {1e-6, 10}, {1e-6, 10000}};
  for (const Precision& p : precisions)
    for (const double angle : {0.1, 0.03, 0.01, 3e-3, 1e-3, 3e-4, 1e-4, 3e-5}) {
      SetPrecision(p.resolution, p.factor);
      // Turned by less, the copies lie within the tolerance of each other over a stretch: they coincide
      // there.
      if (g_dGkTolerance > 0.1 * angle) continue;
      GkWeightedPoint h[4], turned[4];
      GkPointsToWeighted(pts, 4, h);
      for (int i = 0; i < 4; ++i) {
        GkPoint q;
        GkPointRotateCS(&pts[i], &centre, std::cos(angle), std::sin(angle), &q);
        turned[i] = {q.x, q.y, 1};
      }
      Xings x;
      GkBezierIntersect(h, 4, 0, 0, 1, 3, turned, 4, 0, 0, 1, 3, x.get());
      EXPECT_EQ(x.size(), 1) << p.resolution << "/" << p.factor << " angle " << angle;
    }
}

TEST_F(BezierCrossing, CubicCrossingACircleTwiceAtTheCoarsestTolerance) {
  SetPrecision(1e-6, 10000);
  const GkEdgeOwner cubic(
      CubicEdge({{-7.36163, 4.44057}, {-7.4885, 7.00512}, {-0.337726, -7.59792}, {-6.57723, 5.29122}}));
  const GkPoint c = {-0.611967, 8.30332};
  const GkEdgeOwner circle(GkCircleNew(&c, 7.843232));
  Xings x;
  GkEdgeIntersect(cubic.get(), circle.get(), x.get());
  ASSERT_EQ(x.size(), 2);
  EXPECT_NEAR(x[0].first.param, 0.413, 1e-3);
  EXPECT_NEAR(x[1].first.param, 0.877, 1e-3);
}

TEST_F(BezierCrossing, RandomCrossingsAtTheCoarsestToleranceAreAllFound) {
  // Cubics through random points against other cubics, circles and themselves, each count set beside the
  // crossings of dense samplings. Pairs with a crossing at less than 10 degrees, crossings within 0.05 of
  // each other or near an end are left out.
  SetPrecision(1e-6, 10000);
  std::mt19937 rng(131);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
  };
  auto cubicPoints = [&] {
    std::vector<GkPoint> p(4);
    for (GkPoint& q : p) q = {uniform(-10, 10), uniform(-10, 10)};
    return p;
  };
  int compared[3] = {}, found[3] = {}, wanted[3] = {};
  for (int i = 0; i < 600; ++i) {
    const int kind = i % 3;  // 0 cubic-cubic, 1 cubic-circle, 2 self
    const GkEdgeOwner a(CubicEdge(cubicPoints()));
    GkEdgeOwner b;
    if (kind == 0) {
      b.reset(CubicEdge(cubicPoints()));
    } else if (kind == 1) {
      const GkPoint c = {uniform(-6, 6), uniform(-6, 6)};
      b.reset(GkCircleNew(&c, uniform(2, 9)));
    }
    const std::vector<GkPoint> sa = Sampled(a.get());
    int want = 0;
    if (!SampledCrossings(sa, kind == 2 ? sa : Sampled(b.get()), kind == 2, &want)) continue;
    Xings x;
    if (kind == 2)
      GkEdgeSelfIntersect(a.get(), x.get());
    else
      GkEdgeIntersect(a.get(), b.get(), x.get());
    ++compared[kind];
    wanted[kind] += want;
    found[kind] += x.size();
    EXPECT_EQ(x.size(), want) << "case " << i;
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(compared[k], 50) << k;
    EXPECT_GE(wanted[k], 20) << k;
    EXPECT_EQ(found[k], wanted[k]) << k;
  }
}

}  // namespace
