// Bezier pieces: de Casteljau evaluation and subdivision, end points and directions, offsets, Bernstein
// products.
#include <cmath>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkBezier.h"

namespace {

using Pieces = KernelTest;

// Views weighted points as a flat array of doubles, three to a point in the order x, y, w, so the
// plain evaluator can treat them as a curve of dimension 3. This holds only while the record is
// exactly those three doubles with no padding.
const double* D(const GkWeightedPoint* p) { return reinterpret_cast<const double*>(p); }

TEST_F(Pieces, SplitOfTheQuadraticAtAHalf) {
  const double ctrl[] = {0, 0, 1, 2, 2, 0};
  // The two halves share the split point, so 2 * 3 - 1 = 5 points of two doubles come out.
  double out[10];
  GkBezierSplitAt(ctrl, 3, 2, 0.5, out);
  // The leg midpoints are (0.5, 1) and (1.5, 1), and their own midpoint (1, 1) is the split point.
  // The first three points are the left half, the last three the right.
  const double expected[] = {0, 0, 0.5, 1, 1, 1, 1.5, 1, 2, 0};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(out[i], expected[i]) << i;
  double half[10];
  GkBezierSplitHalf(ctrl, 3, 2, half);
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(half[i], expected[i]) << i;

  // The halves evaluate to the parent at the matching parameters.
  for (double u : {0.0, 0.3, 0.7, 1.0}) {
    double whole[2], left[2], right[2];
    GkBezierEvalDerivs(ctrl, 3, 2, u * 0.5, 0, whole);
    GkBezierEvalDerivs(half, 3, 2, u, 0, left);
    EXPECT_NEAR(left[0], whole[0], 1e-15);
    EXPECT_NEAR(left[1], whole[1], 1e-15);
    GkBezierEvalDerivs(ctrl, 3, 2, 0.5 + u * 0.5, 0, whole);
    // Skips two points of two doubles, so the right half starts at the shared split point.
    GkBezierEvalDerivs(half + 4, 3, 2, u, 0, right);
    EXPECT_NEAR(right[0], whole[0], 1e-15);
    EXPECT_NEAR(right[1], whole[1], 1e-15);
  }
}

TEST_F(Pieces, DerivativesAndOrdersAboveTheDegree) {
  // x(u) = u^3 (Bernstein 0, 0, 0, 1) and y(u) = 3u(1-u)^2 = 3u - 6u^2 + 3u^3 (0, 1, 0, 0).
  const double cubic[] = {0, 0, 0, 1, 0, 0, 1, 0};
  // One row of x, y for each order from 0 to 4: derivative j sits at out[2 * j] and out[2 * j +
  // 1].
  double out[5 * 2];
  ASSERT_TRUE(GkBezierEvalDerivs(cubic, 4, 2, 0.5, 4, out));
  EXPECT_NEAR(out[0], 0.125, 1e-15);  // u^3
  EXPECT_NEAR(out[2], 0.75, 1e-15);   // 3u^2
  EXPECT_NEAR(out[4], 3.0, 1e-15);    // 6u
  EXPECT_NEAR(out[6], 6.0, 1e-15);
  // The fourth derivative of a cubic must be written as an exact zero, not left unset.
  EXPECT_EQ(out[8], 0.0);
  EXPECT_NEAR(out[1], 0.375, 1e-15);
  EXPECT_NEAR(out[3], -0.75, 1e-15);  // 3 - 12u + 9u^2
  EXPECT_NEAR(out[5], -3.0, 1e-15);   // -12 + 18u
  EXPECT_NEAR(out[7], 18.0, 1e-15);

  // Order 2: constant first derivative, zeros above.
  const double line[] = {0, 0, 4, 2};
  double l[4 * 2];
  ASSERT_TRUE(GkBezierEvalDerivs(line, 2, 2, 0.25, 3, l));
  const double el[] = {1, 0.5, 4, 2, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(l[i], el[i]) << i;

  // The closed cubic form agrees with de Casteljau.
  const GkPoint p[4] = {{0, 0}, {1, 3}, {3, -1}, {4, 2}};
  GkPoint c[5];
  GkCubicEvalDerivs(p, 0.3, 4, c);
  double g[5 * 2];
  GkBezierEvalDerivs(reinterpret_cast<const double*>(p), 4, 2, 0.3, 4, g);
  for (int j = 0; j < 5; ++j) {
    EXPECT_NEAR(c[j].x, g[2 * j], 1e-12) << j;
    EXPECT_NEAR(c[j].y, g[2 * j + 1], 1e-12) << j;
  }
}

TEST_F(Pieces, LeftAndRightParts) {
  const double ctrl[] = {0, 0, 1, 2, 3, 2, 4, 0};
  double out[8];
  GkBezierLeftPart(ctrl, 4, 2, 1.0, out);
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(out[i], ctrl[i]);
  GkBezierRightPart(ctrl, 4, 2, 0.0, out);
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(out[i], ctrl[i]);
  // In place, the left part on [0, 0.4] reparameterised: its point at 0.5 is the piece's point at 0.2.
  double in[8];
  for (int i = 0; i < 8; ++i) in[i] = ctrl[i];
  // Source and destination are the same array, so the split must not read a control point it has
  // already overwritten.
  GkBezierLeftPart(in, 4, 2, 0.4, in);
  double a[2], b[2];
  GkBezierEvalDerivs(in, 4, 2, 0.5, 0, a);
  GkBezierEvalDerivs(ctrl, 4, 2, 0.2, 0, b);
  EXPECT_NEAR(a[0], b[0], 1e-15);
  EXPECT_NEAR(a[1], b[1], 1e-15);
  GkBezierRightPart(ctrl, 4, 2, 0.4, out);
  // The right part covers [0.4, 1], so its 0.5 is 0.4 + 0.5 * 0.6 = 0.7 on the whole piece.
  GkBezierEvalDerivs(out, 4, 2, 0.5, 0, a);
  GkBezierEvalDerivs(ctrl, 4, 2, 0.7, 0, b);
  EXPECT_NEAR(a[0], b[0], 1e-15);
  EXPECT_NEAR(a[1], b[1], 1e-15);
}

TEST_F(Pieces, EndDirectionsSkipCoincidentControlPoints) {
  // Coordinates are stored multiplied by the weight, so {2, 2, 2} is the point (1, 1) again. The
  // first three points coincide although their records differ, and only the fourth gives a
  // direction.
  const GkWeightedPoint h[4] = {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {3, 1, 1}};
  GkPoint t;
  ASSERT_TRUE(GkBezierStartTangent(h, 4, &t));
  EXPECT_PT_NEAR(t, 2, 0, 0);  // from the fourth point
  ASSERT_TRUE(GkBezierEndTangent(h, 4, &t));
  EXPECT_PT_NEAR(t, 4, 0, 0);  // from the third, scaled by its weight
  // All three records divide out to (1, 1), so no leg has a direction and both calls below must
  // fail, even with offset 0.
  const GkWeightedPoint dot[3] = {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}};
  EXPECT_FALSE(GkBezierStartTangent(dot, 3, &t));
  GkPoint p;
  EXPECT_FALSE(GkBezierStartPointDir(dot, 3, 0.0, &p, &t));
  // The start point would need a division by its zero weight.
  const GkWeightedPoint zeroWeight[2] = {{1, 1, 0}, {1, 0, 1}};
  EXPECT_FALSE(GkBezierStartPoint(zeroWeight, 2, 0.0, &p));
}

TEST_F(Pieces, OffsetLiesRightOfTravel) {
  const GkWeightedPoint h[2] = {{0, 0, 1}, {1, 0, 1}};
  GkPoint p, dir;
  ASSERT_TRUE(GkBezierStartPoint(h, 2, 2.0, &p));
  EXPECT_PT_NEAR(p, 0, -2, 1e-15);
  ASSERT_TRUE(GkBezierEndPointDir(h, 2, 2.0, &p, &dir));
  EXPECT_PT_NEAR(p, 1, -2, 1e-15);
  EXPECT_PT_NEAR(dir, 1, 0, 0);
  GkPoint d[3];
  ASSERT_TRUE(GkBezierEvalOffset(h, 2, 2.0, 0.5, 2, d));
  EXPECT_PT_NEAR(d[0], 0.5, -2, 1e-15);
  EXPECT_PT_NEAR(d[1], 1, 0, 1e-15);
  EXPECT_PT_NEAR(d[2], 0, 0, 1e-15);

  // Between resolution and tolerance only the start point moves.
  SetPrecision(1e-6, 10000.0);  // tolerance 0.01
  // Above the resolution of 1e-6 but below the tolerance of 0.01.
  const double small = 0.001;
  ASSERT_TRUE(GkBezierStartPoint(h, 2, small, &p));
  EXPECT_PT_NEAR(p, 0, -small, 1e-15);
  ASSERT_TRUE(GkBezierEndPoint(h, 2, small, &p));
  EXPECT_PT_NEAR(p, 1, 0, 0);
}

TEST_F(Pieces, OffsetCurvatureOfACircle) {
  // Counter-clockwise quarter of the unit circle as a rational quadratic.
  const double w = std::sqrt(0.5);
  // The middle control point is (1, 1) with weight w, stored already multiplied.
  const GkWeightedPoint q[3] = {{1, 0, 1}, {w, w, w}, {0, 1, 1}};
  double k;
  ASSERT_TRUE(GkBezierCurvatureOffset(q, 3, 0.0, 0.3, &k));
  EXPECT_NEAR(k, 1.0, 1e-12);
  // Offset by 1 to the right of travel: outside, radius 2.
  ASSERT_TRUE(GkBezierCurvatureOffset(q, 3, 1.0, 0.3, &k));
  EXPECT_NEAR(k, 0.5, 1e-12);
  // An offset of -1 moves left, onto the centre: the radius shrinks to 0 and no curvature exists.
  EXPECT_FALSE(GkBezierCurvatureOffset(q, 3, -1.0, 0.3, &k));
  GkPoint p;
  ASSERT_TRUE(GkBezierPointOffset(q, 3, 1.0, 0.5, &p));
  // By symmetry the middle parameter lies at 45 degrees, here on the circle of radius 2.
  EXPECT_PT_NEAR(p, 2 * w, 2 * w, 1e-12);
}

TEST_F(Pieces, BernsteinProducts) {
  // The coefficients of the constant 1 and of u itself; u * u must give 0, 0, 1, which is u^2.
  const double one[2] = {1, 1}, u[2] = {0, 1};
  double out[3];
  ASSERT_TRUE(GkBernsteinProduct(one, 2, one, 2, out));
  EXPECT_DOUBLE_EQ(out[0], 1);
  EXPECT_DOUBLE_EQ(out[1], 1);
  EXPECT_DOUBLE_EQ(out[2], 1);
  ASSERT_TRUE(GkBernsteinProduct(u, 2, u, 2, out));
  EXPECT_DOUBLE_EQ(out[0], 0);
  EXPECT_DOUBLE_EQ(out[1], 0);
  EXPECT_DOUBLE_EQ(out[2], 1);

  // The products evaluate to the products of the values, for a few shapes.
  const GkWeightedPoint h[3] = {{1, 0, 1}, {2, 3, 0.5}, {-1, 2, 2}};
  const int n = 3;
  // Two factors of degree n - 1 give degree 2n - 2, hence 2n - 1 coefficients, each a pair of
  // doubles.
  std::vector<double> dw(2 * (2 * n - 1));
  ASSERT_TRUE(GkBernsteinDotWeighted(h, n, h, n, dw.data()));
  // In x'w - xw' the leading terms cancel, so the degree drops to 2n - 4 and 2n - 3 points
  // suffice: 3 for n = 3.
  std::vector<GkPoint> hod(2 * n - 3);
  ASSERT_TRUE(GkBezierHodographWeighted(h, n, hod.data()));
  const GkPoint d2[3] = {{1, 2}, {-1, 3}, {2, 2}};
  // The cross product of a quadratic with its derivative loses its cubic term in the same way,
  // leaving three coefficients.
  double cr[3];
  ASSERT_TRUE(GkBernsteinCross(d2, 3, cr));
  for (double t : {0.0, 0.25, 0.6, 1.0}) {
    // hv[0..2] holds x, y, w as stored and hv[3..5] their derivatives.
    double hv[2 * 3];
    GkBezierEvalDerivs(D(h), n, 3, t, 1, hv);
    double pair[2];
    GkBezierEvalDerivs(dw.data(), 2 * n - 1, 2, t, 0, pair);
    EXPECT_NEAR(pair[0], hv[0] * hv[0] + hv[1] * hv[1], 1e-12);
    EXPECT_NEAR(pair[1], hv[2] * hv[2], 1e-12);
    double hh[2];
    GkBezierEvalDerivs(reinterpret_cast<const double*>(hod.data()), 2 * n - 3, 2, t, 0, hh);
    // The numerator of the quotient rule for x / w; dividing it by w^2 would give the true
    // derivative.
    EXPECT_NEAR(hh[0], hv[3] * hv[2] - hv[0] * hv[5], 1e-12);
    EXPECT_NEAR(hh[1], hv[4] * hv[2] - hv[1] * hv[5], 1e-12);
    double dd[2 * 2], c;
    GkBezierEvalDerivs(reinterpret_cast<const double*>(d2), 3, 2, t, 1, dd);
    GkBezierEvalDerivs(cr, 3, 1, t, 0, &c);
    EXPECT_NEAR(c, dd[0] * dd[3] - dd[1] * dd[2], 1e-12);
  }
}

TEST_F(Pieces, PolynomialTest) {
  const GkWeightedPoint a[2] = {{0, 0, 1}, {1, 1, 1}};
  const GkWeightedPoint b[2] = {{0, 0, 1}, {1, 1, 1.01}};
  EXPECT_TRUE(GkBezierIsPolynomial(a, 2));
  EXPECT_FALSE(GkBezierIsPolynomial(b, 2));
  // With a count of 0 no weight is looked at, so even the piece rejected above passes.
  EXPECT_TRUE(GkBezierIsPolynomial(b, 0));
}

}  // namespace
