// Lengths of spline edges against fine chord sums: random cubics, cubics that turn back on themselves, and
// splines interpolated through random points, each within the 0.001 that spline lengths promise.
#include <cmath>
#include <random>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"
#include "kernel/GkSpline.h"

namespace {

class SplineLength : public KernelTest {};

double Uniform(std::mt19937& rng, double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
}

GkEdge* Cubic(const std::vector<GkPoint>& pts) {
  GkEdge* e = GkBSplineNew(4, 4, 2);
  GkSplineSetPoints2D(pts.data(), static_cast<GkSplineRec*>(e->geometry));
  GkSplineUpdateRange(e);
  return e;
}

// The sums of the chords over 2n and over n equal parameter steps, extrapolated (their error falls with the
// square of the step): within 1e-5 of the length for these curves.
template <class At>
double ChordSum(const At& at, int n) {
  double fine = 0, coarse = 0;
  GkPoint prev = at(0.0), prev2 = prev;
  for (int i = 1; i <= 2 * n; ++i) {
    const GkPoint p = at(static_cast<double>(i) / (2 * n));
    fine += std::hypot(p.x - prev.x, p.y - prev.y);
    prev = p;
    if (i % 2 == 0) {
      coarse += std::hypot(p.x - prev2.x, p.y - prev2.y);
      prev2 = p;
    }
  }
  return fine + (fine - coarse) / 3;
}

// The cubic Bezier curve itself, without the kernel.
double CubicChordSum(const std::vector<GkPoint>& p) {
  return ChordSum(
      [&](double t) {
        const double s = 1 - t, b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
        return GkPoint{b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
                       b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
      },
      20000);
}

double EdgeChordSum(const GkEdge* e) {
  return ChordSum(
      [e](double f) {
        GkEdgeRef t = {e->start.param + (e->end.param - e->start.param) * f, e->start.span};
        GkPoint p{};
        EXPECT_TRUE(GkEdgePointAt(e, &t, &p));
        return p;
      },
      2000);
}

TEST_F(SplineLength, CubicsThatTurnSharplyOrBackTrack) {
  // Both with the built-in rules agreeing on a wrong length: 8.526770 and 3 (the chord).
  const GkEdgeOwner sharp(
      Cubic({{3.2638, -4.12651}, {4.04916, -9.95701}, {3.99232, -8.38761}, {3.91862, -3.05203}}));
  EXPECT_NEAR(GkEdgeLength(sharp.get()), 8.566311, 1e-3);
  const std::vector<GkPoint> turning = {{0, 0}, {4, 0}, {-1, 0}, {3, 0}};
  const GkEdgeOwner back(Cubic(turning));
  EXPECT_NEAR(GkEdgeLength(back.get()), CubicChordSum(turning), 1e-3);
  EXPECT_GT(GkEdgeLength(back.get()), 3.6);
}

TEST_F(SplineLength, RandomCubicsAndInterpolatedSplinesWithinTheirAccuracy) {
  std::mt19937 rng(131);
  auto check = [&](const GkEdge* e, double want, int i) {
    EXPECT_NEAR(GkEdgeLength(e), want, 1e-3) << "case " << i;
  };
  // Random cubics, and every other one made to turn back along its chord: its inner control points swap
  // ends.
  for (int i = 0; i < 2000; ++i) {
    std::vector<GkPoint> p(4);
    for (GkPoint& q : p) q = {Uniform(rng, -10, 10), Uniform(rng, -10, 10)};
    if (i % 2) {
      const GkPoint a = p[0], b = p[3];
      const double s = Uniform(rng, 1.1, 1.6), t = Uniform(rng, -0.6, -0.1);
      p[1] = {a.x + s * (b.x - a.x) + Uniform(rng, -1, 1), a.y + s * (b.y - a.y) + Uniform(rng, -1, 1)};
      p[2] = {a.x + t * (b.x - a.x) + Uniform(rng, -1, 1), a.y + t * (b.y - a.y) + Uniform(rng, -1, 1)};
    }
    const GkEdgeOwner e(Cubic(p));
    check(e.get(), CubicChordSum(p), i);
  }
  // Splines interpolated through 4 to 12 random points.
  for (int i = 0; i < 1000; ++i) {
    std::vector<GkPoint> p(4 + rng() % 9);
    for (GkPoint& q : p) q = {Uniform(rng, -10, 10), Uniform(rng, -10, 10)};
    const GkEdgeOwner e(GkSplineInterp(p.data(), static_cast<int>(p.size())));
    ASSERT_TRUE(e);
    check(e.get(), EdgeChordSum(e.get()), 2000 + i);
  }
}

}  // namespace
