// B-spline numerics: knot spans, de Boor evaluation, Bezier form, extraction, banded solvers, interpolation.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkSpline.h"

namespace {

using BSplines = KernelTest;

// Order 4 with 5 control points takes 5 + 4 = 9 knots. The curve runs from knots[3] = 0 to
// knots[5] = 2 and has two spans that are not empty: index 3 for 0 to 1 and index 4 for 1 to 2.
const double kClamped[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};

TEST_F(BSplines, SpanLookupOnAClampedCubic) {
  struct Case {
    double t;
    int startSpan;
    bool ok;
    int span;
  } cases[] = {
      {0.0, 3, true, 3},     {0.5, 3, true, 3},   {1.0, 3, true, 4},        {1.5, 0, true, 4},
      {2.0, 3, true, 4},     {2.0, 9, true, 4},   {0.999, 4, true, 3},      {2.0000001, 3, false, -7},
      {-1e-9, 3, false, -7}, {NAN, 3, false, -7}, {INFINITY, 3, false, -7}, {-INFINITY, 3, false, -7},
  };
  // A knot belongs to the span it starts, so 1.0 gives 4, but the end 2.0 has no span after it and
  // stays in 4. The stored spans 0 and 9 are out of range and must not change the answer.
  for (const Case& c : cases) {
    GkEdgeRef pos = {c.t, c.startSpan};
    // A refused lookup must leave the stored span alone. No valid span is -7, so a write would
    // show.
    if (!c.ok) pos.span = -7;
    EXPECT_EQ(GkKnotSpan(5, 4, kClamped, &pos), c.ok) << c.t;
    EXPECT_EQ(pos.span, c.span) << c.t;
    if (!std::isnan(c.t)) {
      EXPECT_EQ(pos.param, c.t);
    }
  }
}

// Cox-de Boor basis, for an independent check of the evaluation.
double Basis(const double* u, int i, int k, double t) {
  // The interval is half open, so at a knot just one of two neighbouring functions is 1 and the
  // sum over them stays 1.
  if (k == 1) return (u[i] <= t && t < u[i + 1]) ? 1.0 : 0.0;
  double v = 0.0;
  // With repeated knots the divisor can be 0. Such a term counts as 0, so it is skipped here
  // instead of giving 0 / 0.
  if (u[i + k - 1] > u[i]) v += (t - u[i]) / (u[i + k - 1] - u[i]) * Basis(u, i, k - 1, t);
  if (u[i + k] > u[i + 1]) v += (u[i + k] - t) / (u[i + k] - u[i + 1]) * Basis(u, i + 1, k - 1, t);
  return v;
}

// Any stored span, right, wrong or out of range, gives the last span whose first knot is at most the
// parameter, over a long knot vector with repeated knots.
TEST_F(BSplines, SpanLookupFromAnyStoredSpan) {
  const int n = 2000, k = 4;
  std::vector<double> knots;
  for (int i = 0; i < n + k; ++i) knots.push_back(std::clamp(i - k + 1, 0, n - k + 1) / 7.0);
  // Double knots here and there.
  for (int i = k; i < n; i += 37) knots[i + 1] = knots[i];
  std::mt19937 rng(5);
  for (int trial = 0; trial < 3000; ++trial) {
    const double t = knots[k - 1] + (knots[n] - knots[k - 1]) * (rng() % 100001) / 100000.0;
    // A plain scan gives the reference. It ends at n - 1, so the end parameter gets the last span
    // and not one past it, and among equal knots the last index wins.
    int want = k - 1;
    for (int s = k - 1; s <= n - 1; ++s)
      if (knots[s] <= t) want = s;
    // Stored spans run from -10 to 2009, past both ends of the valid 3 to 1999.
    GkEdgeRef pos{t, static_cast<int32_t>(rng() % (n + 20)) - 10};
    ASSERT_TRUE(GkKnotSpan(n, k, knots.data(), &pos)) << t;
    EXPECT_EQ(pos.span, want) << t;
  }
}

TEST_F(BSplines, SpanEvaluationMatchesTheBasisAndItsDerivatives) {
  const double knots[] = {0, 0.5, 1, 2, 3.5, 4, 5, 7};  // n = 4, k = 4, span 3 is 2..3.5
  const double P[] = {0, 0, 1, 3, 4, 2, 6, 5};          // 4 points of dimension 2
  const double t = 2.7, h = 1e-6, h2 = 1e-4;
  double out[6 * 2];
  // Results are packed by order and then by coordinate, as out[2 * order + c], so orders 0 to 5 in
  // the plane fill 12 numbers.
  ASSERT_TRUE(GkSpanEval(P, 4, knots, 2, t, 5, out));
  auto curve = [&](double s, int c) {
    double v = 0;
    for (int i = 0; i < 4; ++i) v += Basis(knots, i, 4, s) * P[2 * i + c];
    return v;
  };
  for (int c = 0; c < 2; ++c) {
    EXPECT_NEAR(out[c], curve(t, c), 1e-13);
    EXPECT_NEAR(out[2 + c], (curve(t + h, c) - curve(t - h, c)) / (2 * h), 1e-7);
    // The second difference divides rounding errors of about 1e-16 by the step squared. With h =
    // 1e-6 that would be about 1e-4, over the tolerance, while h2 = 1e-4 brings it down to about
    // 1e-8.
    EXPECT_NEAR(out[4 + c], (curve(t + h2, c) - 2 * curve(t, c) + curve(t - h2, c)) / (h2 * h2), 1e-5);
    EXPECT_EQ(out[8 + c], 0.0);   // order 4 of a cubic
    EXPECT_EQ(out[10 + c], 0.0);  // order 5
  }
  // Third derivative: constant on the span, the difference of second derivatives.
  double a[4 * 2], b[4 * 2];
  GkSpanEval(P, 4, knots, 2, 2.2, 3, a);
  GkSpanEval(P, 4, knots, 2, 3.2, 3, b);
  EXPECT_NEAR(a[6], (b[4] - a[4]) / 1.0, 1e-12);
  EXPECT_NEAR(a[6], b[6], 1e-12);
}

TEST_F(BSplines, BezierFormOfASpan) {
  // Full multiplicity: the control points come back unchanged.
  const double P[] = {0, 0, 1, 2, 3, 2, 4, 0};
  double out[8];
  const double bezierKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  GkSpanToBezier(P, 4, bezierKnots, 2, out);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], P[i], 1e-15);
  // An interior span of uniform knots: its Bezier piece traces the same curve.
  const double knots[] = {0, 1, 2, 3, 4, 5, 6, 7};
  GkSpanToBezier(P, 4, knots, 2, out);
  for (double u : {0.0, 0.3, 1.0}) {
    double bz[2], bs[2];
    GkBezierEvalDerivs(out, 4, 2, u, 0, bz);
    GkSpanEval(P, 4, knots, 2, 3 + u, 0, bs);
    EXPECT_NEAR(bz[0], bs[0], 1e-13);
    EXPECT_NEAR(bz[1], bs[1], 1e-13);
  }
}

TEST_F(BSplines, ExtractionKeepsTheCurve) {
  const double P[] = {0, 0, 1, 3, 4, 2, 6, 5, 7, 1};  // n = 5
  double out[10], kout[9];
  const GkEdgeRef s = {0, 3}, e = {2, 4};
  ASSERT_TRUE(GkSplineExtract(P, 4, kClamped, 2, &s, &e, out, 5, kout));
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], P[i], 1e-15);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(kout[i], kClamped[i], 1e-15);

  // The part between 0.4 and 1.6 starts and ends on the curve and follows it.
  const GkEdgeRef a = {0.4, 3}, b = {1.6, 4};
  ASSERT_TRUE(GkSplineExtract(P, 4, kClamped, 2, &a, &b, out, 5, kout));
  // The cut curve is clamped at its new ends, with 0.4 at indices 0 to 3 and 1.6 at 5 to 8, which
  // leaves index 4 for the old inner knot 1. The parameter is not rescaled, so both curves can be
  // compared at the same t.
  EXPECT_DOUBLE_EQ(kout[0], 0.4);
  EXPECT_DOUBLE_EQ(kout[3], 0.4);
  EXPECT_DOUBLE_EQ(kout[5], 1.6);
  EXPECT_DOUBLE_EQ(kout[8], 1.6);
  for (double t : {0.4, 0.7, 1.0, 1.3, 1.6}) {
    GkEdgeRef p = {t, 3}, q = {t, 3};
    ASSERT_TRUE(GkKnotSpan(5, 4, kClamped, &p));
    ASSERT_TRUE(GkKnotSpan(5, 4, kout, &q));
    double v1[2], v2[2];
    // The evaluator takes the data of one span, not the whole curve: 4 points and 8 knots, both
    // starting at index span - 3. The points are pairs of doubles, hence the factor 2.
    GkSpanEval(P + 2 * (p.span - 3), 4, kClamped + p.span - 3, 2, t, 0, v1);
    GkSpanEval(out + 2 * (q.span - 3), 4, kout + q.span - 3, 2, t, 0, v2);
    EXPECT_NEAR(v1[0], v2[0], 1e-12) << t;
    EXPECT_NEAR(v1[1], v2[1], 1e-12) << t;
  }
}

TEST_F(BSplines, TridiagonalSolve) {
  const double D[] = {2, 2, 2}, L[] = {1, 1}, U[] = {1, 1};
  struct Case {
    double d0;
    bool ok;
  } cases[] = {{2, true}, {0, false}, {1e-13, false}};
  // With d0 = 0 the matrix still has determinant -2, so a solution exists. The solver refuses
  // because the leading pivot is zero or tiny, and callers need a system that can be eliminated
  // from the top without exchanging rows.
  for (const Case& c : cases) {
    double Dc[] = {c.d0, D[1], D[2]};
    const double R[] = {3, 4, 3};
    double X[3] = {-1, -1, -1};
    EXPECT_EQ(GkTridiagSolve(Dc, L, U, R, 3, 1, X), c.ok) << c.d0;
    if (c.ok) {
      for (double x : X) EXPECT_NEAR(x, 1.0, 1e-15);
    }
  }
  // Two columns at once, unsymmetric bands.
  const double D2[] = {4, 5, 6, 7}, L2[] = {1, 2, 3}, U2[] = {-1, 0.5, 2};
  const double Xe[] = {1, -1, 2, 0.5, -3, 4, 0.25, 1};
  double R2[8], X2[8];
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 2; ++c)
      R2[2 * i + c] = D2[i] * Xe[2 * i + c] + (i > 0 ? L2[i - 1] * Xe[2 * (i - 1) + c] : 0) +
                      (i < 3 ? U2[i] * Xe[2 * (i + 1) + c] : 0);
  ASSERT_TRUE(GkTridiagSolve(D2, L2, U2, R2, 4, 2, X2));
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(X2[i], Xe[i], 1e-13);
}

TEST_F(BSplines, CyclicTridiagonalSolve) {
  for (int n : {2, 3, 4, 7}) {
    std::vector<double> D(n), L(n), U(n), X(n), R(n), Xe(n);
    for (int i = 0; i < n; ++i) {
      D[i] = 4 + i;
      L[i] = 1 + 0.5 * i;
      U[i] = -1 + 0.25 * i;
      Xe[i] = std::sin(1.0 + i);
    }
    // Dense product with the corners A(0, n-1) = L[n-1] and A(n-1, 0) = U[n-1].
    std::vector<double> A(n * n, 0.0);
    for (int i = 0; i < n; ++i) {
      A[i * n + i] += D[i];
      if (i > 0) A[i * n + i - 1] += L[i - 1];
      if (i < n - 1) A[i * n + i + 1] += U[i];
    }
    // For n = 2 the corners fall on the ordinary off-diagonal entries, so they must be added and
    // not assigned: A(0, 1) becomes U[0] + L[1].
    A[0 * n + n - 1] += L[n - 1];
    A[(n - 1) * n + 0] += U[n - 1];
    for (int i = 0; i < n; ++i) {
      R[i] = 0;
      for (int j = 0; j < n; ++j) R[i] += A[i * n + j] * Xe[j];
    }
    ASSERT_TRUE(GkCyclicTridiagSolve(D.data(), L.data(), U.data(), R.data(), n, 1, X.data())) << n;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(X[i], Xe[i], 1e-12) << n << " " << i;
  }
  // The leading diagonal entry is 0, and the last two rows of the full matrix are equal, so there
  // is no unique solution to return.
  const double D[] = {0, 1, 1}, L[] = {1, 1, 1}, U[] = {1, 1, 1}, R[] = {1, 1, 1};
  double X[3];
  EXPECT_FALSE(GkCyclicTridiagSolve(D, L, U, R, 3, 1, X));
}

TEST_F(BSplines, KnotVectors) {
  double k[12];
  GkKnotsUniform(5, 4, k);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], i - 3.0);
  GkKnotsClamped(5, 4, k);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], kClamped[i]);
  const std::vector<std::vector<double>> circle = {
      {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2}};
  const int counts[] = {3, 5, 9};
  for (int c = 0; c < 3; ++c) {
    GkKnotsCircle(counts[c], k);
    for (size_t i = 0; i < circle[c].size(); ++i) EXPECT_EQ(k[i], circle[c][i]) << counts[c];
  }
}

class Interpolation : public KernelTest {
 protected:
  // Point and derivatives of the open or closed cubic at t.
  void Eval(const std::vector<GkPoint>& ctrl, const std::vector<double>& knots, double t, int nd,
            double* out) {
    GkEdgeRef pos = {t, 3};
    const int n = static_cast<int>(ctrl.size());
    // A failed ASSERT in a helper leaves the helper and not the test, so the caller would go on
    // with out unset; the failure is still recorded.
    ASSERT_TRUE(GkKnotSpan(n, 4, knots.data(), &pos));
    const int i0 = pos.span - 3;
    GkSpanEval(reinterpret_cast<const double*>(ctrl.data() + i0), 4, knots.data() + i0, 2, t, nd, out);
  }
};

TEST_F(Interpolation, TwoPointsGiveTheStraightCubic) {
  const GkPoint pts[] = {{0, 0}, {3, 6}};
  std::vector<GkPoint> ctrl(4);
  std::vector<double> knots(8);
  ASSERT_TRUE(GkSplineInterpolate(pts, 4, GK_KNOTS_CHORD, nullptr, GK_END_ESTIMATED, nullptr,
                                  GK_END_ESTIMATED, ctrl.data(), knots.data()));
  const double expected[] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(knots[i], expected[i], 1e-15);
  // Two points make 2 + 2 = 4 control points. They lie at thirds of the segment, (0, 0), (1, 2),
  // (2, 4) and (3, 6), which makes the cubic run straight at constant speed.
  for (int i = 0; i < 4; ++i) EXPECT_PT_NEAR(ctrl[i], i, 2 * i, 1e-14);
}

TEST_F(Interpolation, CollinearPointsStayOnTheirLine) {
  const GkPoint pts[] = {{0, 0}, {1, 1}, {2, 2}};
  for (int mode : {GK_KNOTS_CENTRIPETAL, GK_KNOTS_CHORD}) {
    std::vector<GkPoint> ctrl(5);
    std::vector<double> knots(9);
    ASSERT_TRUE(GkSplineInterpolate(pts, 5, mode, nullptr, GK_END_ESTIMATED, nullptr, GK_END_ESTIMATED,
                                    ctrl.data(), knots.data()));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(knots[i], kClamped[i], 1e-15) << mode;
    for (const GkPoint& c : ctrl) EXPECT_NEAR(c.x, c.y, 1e-14);
    double v[2];
    for (int i = 0; i < 3; ++i) {
      Eval(ctrl, knots, i, 0, v);
      EXPECT_NEAR(v[0], pts[i].x, 1e-14);
      EXPECT_NEAR(v[1], pts[i].y, 1e-14);
    }
  }
}

TEST_F(Interpolation, PassesThroughThePointsWithTheGivenEndDerivatives) {
  const GkPoint pts[] = {{0, 0}, {2, 1}, {3, 4}, {5, 3}, {8, 5}};
  const GkPoint t0 = {1, 2}, t1 = {3, -1};
  for (int mode : {GK_KNOTS_CENTRIPETAL, GK_KNOTS_UNIFORM, GK_KNOTS_CLAMPED, GK_KNOTS_CHORD}) {
    std::vector<GkPoint> ctrl(7);
    std::vector<double> knots(11);
    ASSERT_TRUE(GkSplineInterpolate(pts, 7, mode, &t0, GK_END_DERIVATIVE, &t1, GK_END_DERIVATIVE, ctrl.data(),
                                    knots.data()))
        << mode;
    EXPECT_NEAR(knots[3], 0.0, 1e-14);
    // The range is the number of segments in each mode, 4 for five points. The mode moves just the
    // inner knots, so the parameter of point i has to be read from knots[i + 3].
    EXPECT_NEAR(knots[7], 4.0, 1e-14);
    double v[4];
    for (int i = 0; i < 5; ++i) {
      Eval(ctrl, knots, knots[i + 3], 1, v);
      EXPECT_NEAR(v[0], pts[i].x, 1e-12) << mode << " " << i;
      EXPECT_NEAR(v[1], pts[i].y, 1e-12) << mode << " " << i;
      if (i == 0) EXPECT_PT_NEAR((GkPoint{v[2], v[3]}), t0.x, t0.y, 1e-12);
      if (i == 4) EXPECT_PT_NEAR((GkPoint{v[2], v[3]}), t1.x, t1.y, 1e-12);
    }
  }
}

TEST_F(Interpolation, EndDirectionPerpendicularToTheChordGivesAZeroDerivative) {
  const GkPoint pts[] = {{0, 0}, {1, 0}, {2, 1}};
  const GkPoint up = {0, 5};
  std::vector<GkPoint> ctrl(5);
  std::vector<double> knots(9);
  ASSERT_TRUE(GkSplineInterpolate(pts, 5, GK_KNOTS_CHORD, &up, GK_END_DIRECTION, nullptr, GK_END_ESTIMATED,
                                  ctrl.data(), knots.data()));
  double v[4];
  Eval(ctrl, knots, 0.0, 1, v);
  // The direction (0, 5) is at right angles to the first chord (1, 0). The curve then starts with
  // zero speed, so the length 5 does not set the derivative.
  EXPECT_NEAR(v[2], 0.0, 1e-14);
  EXPECT_NEAR(v[3], 0.0, 1e-14);
  // Failures: coincident points, an unknown end mode, a null direction.
  const GkPoint dup[] = {{0, 0}, {0, 0}, {1, 1}};
  EXPECT_FALSE(
      GkSplineInterpolate(dup, 5, GK_KNOTS_CHORD, nullptr, 0, nullptr, 0, ctrl.data(), knots.data()));
  EXPECT_FALSE(
      GkSplineInterpolate(pts, 5, GK_KNOTS_CHORD, nullptr, 7, nullptr, 0, ctrl.data(), knots.data()));
  const GkPoint zero = {0, 0};
  EXPECT_FALSE(GkSplineInterpolate(pts, 5, GK_KNOTS_CHORD, &zero, GK_END_DIRECTION, nullptr, 0, ctrl.data(),
                                   knots.data()));
  EXPECT_FALSE(GkInterpKnots(pts, 5, 9, knots.data()));
}

TEST_F(Interpolation, ClosedCurveJoinsWithEqualDerivatives) {
  const std::vector<std::vector<GkPoint>> sets = {{{0, 0}, {4, 0}, {2, 3}},
                                                  {{0, 0}, {4, 1}, {5, 4}, {1, 5}, {-2, 2}}};
  for (const auto& pts : sets) {
    const int n = static_cast<int>(pts.size()), N = n + 3;
    for (int mode : {GK_KNOTS_CENTRIPETAL, GK_KNOTS_UNIFORM, GK_KNOTS_CLAMPED, GK_KNOTS_CHORD}) {
      std::vector<GkPoint> ctrl(N);
      std::vector<double> knots(N + 4);
      ASSERT_TRUE(GkSplineInterpolateClosed(pts.data(), N, mode, ctrl.data(), knots.data())) << mode;
      // n points make n segments, the last one leading back to the first point, and N = n + 3
      // control points. The curve runs from knots[3] to knots[N], and both ends are the first
      // point.
      const double t0 = knots[3], t1 = knots[N];
      double a[6], b[6];
      Eval(ctrl, knots, t0, 2, a);
      Eval(ctrl, knots, t1, 2, b);
      // The six numbers are position, first and second derivative, two coordinates each. The
      // values at t1 come from the last span and those at t0 from the first, so this tests the
      // seam from both sides.
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(a[j], b[j], 1e-9) << mode << " order " << j / 2;
      EXPECT_PT_NEAR((GkPoint{a[0], a[1]}), pts[0].x, pts[0].y, 1e-12);
      for (int i = 1; i < n; ++i) {
        Eval(ctrl, knots, knots[i + 3], 0, a);
        EXPECT_PT_NEAR((GkPoint{a[0], a[1]}), pts[i].x, pts[i].y, 1e-12);
      }
    }
  }
  const GkPoint repeat[] = {{0, 0}, {1, 0}, {0, 0}};
  std::vector<GkPoint> ctrl(6);
  std::vector<double> knots(10);
  // The curve closes itself, so the first point must not be repeated at the end: the closing
  // segment would have length 0, and the call refuses.
  EXPECT_FALSE(GkSplineInterpolateClosed(repeat, 6, GK_KNOTS_CHORD, ctrl.data(), knots.data()));
}

}  // namespace
