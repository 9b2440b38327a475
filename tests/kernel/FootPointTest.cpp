// Foot points and point location on Bezier pieces, and adaptive quadrature along them.
#include <cmath>

#include "KernelFixture.h"
#include "kernel/GkBezier.h"

namespace {

using FootPoints = KernelTest;

const GkWeightedPoint kLine[2] = {{0, 0, 1}, {2, 0, 1}};

TEST_F(FootPoints, OnAndOffAStraightPiece) {
  struct Case {
    GkPoint q;
    double d;
    bool found;
    double u, dist;
    GkPoint foot;
  } cases[] = {
      {{1, 1}, 0.0, true, 0.5, 1.0, {1, 0}},
      {{0.5, -2}, 0.0, true, 0.25, 2.0, {0.5, 0}},
      {{3, 1}, 0.0, false, 0, 0, {0, 0}},        // nearest is the end, not perpendicular
      {{-1, 0}, 0.0, false, 0, 0, {0, 0}},       // beyond the start on the line itself
      {{1, 1}, 0.5, true, 0.5, 1.5, {1, -0.5}},  // offset to the right: below the line
      {{1.5, -3}, 0.5, true, 0.75, 2.5, {1.5, -0.5}},
  };
  for (const Case& c : cases) {
    double u = -1, dist = -1;
    GkPoint foot = {NAN, NAN};
    EXPECT_EQ(GkBezierFootPoint(kLine, 2, c.d, &c.q, &u, &foot, &dist), c.found) << c.q.x << "," << c.q.y;
    if (!c.found) continue;
    EXPECT_NEAR(u, c.u, 1e-9);
    EXPECT_NEAR(dist, c.dist, 1e-9);
    EXPECT_PT_NEAR(foot, c.foot.x, c.foot.y, 1e-9);
  }
  // An end is a foot point when the direction there is perpendicular to the point.
  const GkPoint above = {2, 3};
  double u, dist;
  ASSERT_TRUE(GkBezierFootPoint(kLine, 2, 0.0, &above, &u, nullptr, &dist));
  EXPECT_NEAR(u, 1.0, 1e-12);
  EXPECT_NEAR(dist, 3.0, 1e-12);
}

TEST_F(FootPoints, OnACurvedPiece) {
  // Quarter of the unit circle: the foot of any outside point is where the ray from the centre meets it.
  const double w = std::sqrt(0.5);
  const GkWeightedPoint q[3] = {{1, 0, 1}, {w, w, w}, {0, 1, 1}};
  for (double angle : {0.2, 0.7, 1.3}) {
    const GkPoint p = {3 * std::cos(angle), 3 * std::sin(angle)};
    double u, dist;
    GkPoint foot;
    ASSERT_TRUE(GkBezierFootPoint(q, 3, 0.0, &p, &u, &foot, &dist)) << angle;
    EXPECT_NEAR(dist, 2.0, 1e-9);
    EXPECT_PT_NEAR(foot, std::cos(angle), std::sin(angle), 1e-9);
    // Offset by 0.5 to the right of travel, outward on a counter-clockwise arc: 0.5 nearer.
    ASSERT_TRUE(GkBezierFootPoint(q, 3, 0.5, &p, &u, &foot, &dist)) << angle;
    EXPECT_NEAR(dist, 1.5, 1e-9);
    EXPECT_PT_NEAR(foot, 1.5 * std::cos(angle), 1.5 * std::sin(angle), 1e-9);
  }
}

TEST_F(FootPoints, PointLocationOnAPiece) {
  const GkWeightedPoint c[4] = {{0, 0, 1}, {1, 2, 1}, {3, -1, 1}, {4, 1, 1}};
  for (double u : {0.0, 0.13, 0.5, 0.86, 1.0}) {
    GkPoint p;
    ASSERT_TRUE(GkBezierPointOffset(c, 4, 0.0, u, &p));
    double t = -1, dist = -1;
    ASSERT_TRUE(GkBezierPointOn(c, 4, 0.0, &p, 0.01, 2.0, 4.0, &t, &dist)) << u;
    EXPECT_NEAR(t, 2.0 + 2.0 * u, 2e-12) << u;
    EXPECT_NEAR(dist, 0.0, 1e-12);
    // Twice the limit away along the normal: not on the piece.
    GkPoint d[2];
    GkBezierEvalOffset(c, 4, 0.0, u, 1, d);
    const double len = std::hypot(d[1].x, d[1].y);
    const GkPoint off = {p.x - 0.02 * d[1].y / len, p.y + 0.02 * d[1].x / len};
    EXPECT_FALSE(GkBezierPointOn(c, 4, 0.0, &off, 0.01, 2.0, 4.0, &t, &dist)) << u;
  }
  // A loop-shaped piece (half a turn and more) is split before any Newton step, and still found.
  const GkWeightedPoint loop[4] = {{0, 0, 1}, {3, 3, 1}, {-1, 3, 1}, {2, 0, 1}};
  GkPoint p;
  ASSERT_TRUE(GkBezierPointOffset(loop, 4, 0.0, 0.3, &p));
  double t;
  ASSERT_TRUE(GkBezierPointOn(loop, 4, 0.0, &p, 1e-6, 0.0, 1.0, &t, nullptr));
  GkPoint back;
  GkBezierPointOffset(loop, 4, 0.0, t, &back);
  EXPECT_PT_NEAR(back, p.x, p.y, 1e-6);
}

void Speed(const GkPoint* d, double* out, void*) { out[0] = std::hypot(d[1].x, d[1].y); }

// Length and the first moment in x: two components that must both settle.
void SpeedAndMoment(const GkPoint* d, double* out, void* calls) {
  out[0] = std::hypot(d[1].x, d[1].y);
  out[1] = d[0].x * out[0];
  ++*static_cast<int*>(calls);
}

using Quadrature = KernelTest;

TEST_F(Quadrature, LengthsOfPieces) {
  // Straight, equally spaced: every rule agrees with the one before.
  const GkWeightedPoint straight[4] = {{0, 0, 1}, {1, 4.0 / 3, 1}, {2, 8.0 / 3, 1}, {3, 4, 1}};
  double len;
  ASSERT_TRUE(GkBezierIntegrate(straight, 4, 0.0, 0.0, 1.0, 1, 1, 1e-12, Speed, nullptr, &len));
  EXPECT_NEAR(len, 5.0, 1e-14);
  // Over a global interval of length 10 the derivatives are scaled, the length is not.
  ASSERT_TRUE(GkBezierIntegrate(straight, 4, 0.0, 3.0, 13.0, 1, 1, 1e-12, Speed, nullptr, &len));
  EXPECT_NEAR(len, 5.0, 1e-14);

  const double w = std::sqrt(0.5);
  const GkWeightedPoint quarter[3] = {{1, 0, 1}, {w, w, w}, {0, 1, 1}};
  ASSERT_TRUE(GkBezierIntegrate(quarter, 3, 0.0, 0.0, 1.0, 1, 1, 1e-12, Speed, nullptr, &len));
  EXPECT_NEAR(len, M_PI / 2, 1e-9);
  // Offset by 1 (outward): a quarter of the circle of radius 2.
  ASSERT_TRUE(GkBezierIntegrate(quarter, 3, 1.0, 0.0, 1.0, 1, 1, 1e-12, Speed, nullptr, &len));
  EXPECT_NEAR(len, M_PI, 1e-9);

  double both[2];
  int calls = 0;
  ASSERT_TRUE(GkBezierIntegrate(quarter, 3, 0.0, 0.0, 1.0, 1, 2, 1e-12, SpeedAndMoment, &calls, both));
  EXPECT_NEAR(both[0], M_PI / 2, 1e-9);
  EXPECT_NEAR(both[1], 1.0, 1e-9);  // integral of cos over a quarter turn
  int lengthOnly = 0;
  const GkWeightedPoint flat[4] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
  ASSERT_TRUE(GkBezierIntegrate(flat, 4, 0.0, 0.0, 1.0, 1, 2, 1e-12, SpeedAndMoment, &lengthOnly, both));
  // A first agreement is not taken alone: the two halves, each by the same two rules, must add up to it:
  // 3 x (2 + 4) nodes.
  EXPECT_EQ(lengthOnly, 18);
  EXPECT_NEAR(both[1], 4.5, 1e-12);
  EXPECT_GT(calls, lengthOnly);
}

}  // namespace
