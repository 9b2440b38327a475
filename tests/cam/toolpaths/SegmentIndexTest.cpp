// The segment index against a plain scan: nearest distances and feet up to the radius, and the
// within test, over chains with long slanted segments beside short ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cam/toolpaths/SegmentIndex.h"

namespace {

double SegmentDistance(const GkPoint& p, const GkPoint& a, const GkPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

TEST(SegmentIndex, NearestAndWithinMatchAPlainScan) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(-40.0, 40.0), step(-0.05, 0.05);
  // Two chains: long slanted segments across the field, and a fine wiggle of short ones (with a
  // repeated point, a segment of length 0).
  std::vector<std::vector<GkPoint>> chains(2);
  for (int i = 0; i < 12; ++i) chains[0].push_back({pos(rng), pos(rng)});
  GkPoint q{0.0, 0.0};
  for (int i = 0; i < 400; ++i) {
    chains[1].push_back(q);
    if (i != 200) q = {q.x + 0.03 + step(rng), q.y + step(rng)};
  }
  for (const double radius : {0.04, 1.0, 30.0}) {
    SCOPED_TRACE(radius);
    CSegmentIndex index(radius);
    for (const auto& chain : chains) index.AddChain(chain);
    for (int k = 0; k < 2000; ++k) {
      // Half the probes near the wiggle, half anywhere.
      const GkPoint p = k % 2 ? GkPoint{pos(rng) / 3.0 + 6.0, step(rng) * 10.0} : GkPoint{pos(rng), pos(rng)};
      double best = radius;
      for (const auto& chain : chains)
        for (size_t i = 0; i + 1 < chain.size(); ++i)
          best = std::min(best, SegmentDistance(p, chain[i], chain[i + 1]));
      GkPoint foot{1e300, 1e300};
      const double d = index.Nearest(p, &foot);
      ASSERT_NEAR(d, best, 1e-12) << p.x << "," << p.y;
      if (best < radius) {
        EXPECT_NEAR(std::hypot(foot.x - p.x, foot.y - p.y), d, 1e-12);
      } else {
        EXPECT_EQ(d, radius);
        EXPECT_EQ(foot.x, 1e300);
      }
      for (const double r : {best * 0.999, best * 1.001, 0.0, -1.0})
        EXPECT_EQ(index.Within(p, r), r > 0.0 && best < std::min(r, radius)) << r;
      // Right after the answer for p its segment is the nearest: a sure answer whenever one
      // holds, and never a wrong one for a point beside it.
      for (const double r : {best * 0.999, best * 1.001, radius * 2})
        EXPECT_EQ(index.SurelyWithin(p, r), best < std::min(r, radius)) << r;
      const GkPoint beside{p.x + step(rng), p.y + step(rng)};
      double besideBest = radius;
      for (const auto& chain : chains)
        for (size_t i = 0; i + 1 < chain.size(); ++i)
          besideBest = std::min(besideBest, SegmentDistance(beside, chain[i], chain[i + 1]));
      if (index.SurelyWithin(beside, 0.05)) EXPECT_LT(besideBest, std::min(0.05, radius));
    }
  }
}

TEST(SegmentIndex, QueriesAlongAPathAnswerAsAFreshIndex) {
  // Queries walking beside a chain, as the arc-fit check makes them: every distance and foot is
  // the one an index without earlier queries gives, ties at shared vertices included.
  std::vector<GkPoint> ring;
  for (int i = 0; i <= 90; ++i) {
    const double a = 2 * 3.141592653589793 * (i % 90) / 90;
    ring.push_back({10 * std::cos(a), 10 * std::sin(a) * (i % 2 ? 1.0 : 0.98)});
  }
  const std::vector<GkPoint> bar = {{-3, 0}, {3, 0}, {3, 0}, {3, 1}};
  CSegmentIndex walked(2.0);
  walked.AddChain(ring);
  walked.AddChain(bar);
  for (int k = 0; k < 720; ++k) {
    const double a = 2 * 3.141592653589793 * k / 720;
    const double r = k % 3 == 0 ? 10.0 : 9.0 + 0.5 * std::sin(7 * a);
    const GkPoint p =
        k % 5 == 0 ? GkPoint{0.0, 0.5 * std::sin(a)} : GkPoint{r * std::cos(a), r * std::sin(a)};
    CSegmentIndex fresh(2.0);
    fresh.AddChain(ring);
    fresh.AddChain(bar);
    GkPoint footWalked{1e300, 1e300}, footFresh{1e300, 1e300};
    ASSERT_EQ(walked.Nearest(p, &footWalked), fresh.Nearest(p, &footFresh)) << k;
    EXPECT_EQ(footWalked.x, footFresh.x) << k;
    EXPECT_EQ(footWalked.y, footFresh.y) << k;
    for (const double within : {0.05, 0.5, 1.5})
      EXPECT_EQ(walked.Within(p, within), fresh.Within(p, within)) << k;
  }
}

TEST(SegmentIndex, AChainAddedAfterQueriesIsFound) {
  CSegmentIndex index(5.0);
  index.AddChain({{0, 0}, {10, 0}});
  EXPECT_DOUBLE_EQ(index.Nearest({5, 3}), 3.0);
  index.AddChain({{0, 2}, {10, 2}});
  GkPoint foot;
  EXPECT_DOUBLE_EQ(index.Nearest({5, 3}, &foot), 1.0);
  EXPECT_DOUBLE_EQ(foot.x, 5.0);
  EXPECT_DOUBLE_EQ(foot.y, 2.0);
  // Nothing nearer than the radius: the radius.
  EXPECT_DOUBLE_EQ(index.Nearest({5, 20}), 5.0);
  EXPECT_DOUBLE_EQ(CSegmentIndex(5.0).Nearest({0, 0}), 5.0);
}

}  // namespace
