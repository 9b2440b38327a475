// Knot vectors and cubic B-spline interpolation through points, open with end vectors or closed.
#include <cmath>

#include "kernel/GkBSpline.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Fits cubic B-splines through points by choosing knots and then solving one linear system for the
// control points. The open fit turns N - 2 points and two end vectors into N control points; the
// closed fit turns N - 3 points into N. Both fill the knot array first, because the rows of the
// system are built from knot differences. The work arrays sit in one block, freed once the
// solution has been copied out. The closed fit may clamp the end knots for the solve and then
// convert the end control points to the wanted knots.
double* AllocDoubles(int count) {
  return static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(count > 0 ? count : 1) * sizeof(double)));
}

// Chord-based knots k4..k(last) from `chords` consecutive distances (the last may close the curve),
// scaled so that the parameter runs from 0 to N - 3; k0..k3 = 0 and the three knots after k(N) repeat it.
bool ChordKnots(const GkPoint* points, int nPoints, bool closed, int N, int mode, double* knots) {
  for (int i = 0; i <= 3; ++i) knots[i] = 0.0;
  // Knot i adds the chord from point i - 4 to point i - 3. Three open points (N = 5) at distances
  // 1 and 4 give the sums 0, 1, 5 by chord length or 0, 1, 3 by square root, which scale to 0,
  // 0.4, 2 and 0, 0.667, 2.
  for (int i = 4; i <= N; ++i) {
    const int a = i - 4;
    const int b = (i - 3 < nPoints) ? i - 3 : 0;  // closing chord back to the first point
    if (!closed && i - 3 >= nPoints) return false;
    const double dist = GkDist(&points[a], &points[b]);
    // A zero chord would leave an empty knot span, and the system's rows divide by span lengths.
    // In a closed curve this also refuses a last point that repeats the first.
    if (dist <= g_dGkResolution) return false;
    knots[i] = knots[i - 1] + (mode == GK_KNOTS_CENTRIPETAL ? std::sqrt(dist) : dist);
  }
  const double scale = (N - 3) / knots[N];
  for (int i = 4; i <= N; ++i) knots[i] *= scale;
  // Set outright because the scaled product may be off by rounding; the knots after it repeat this
  // value.
  knots[N] = N - 3;
  for (int i = N + 1; i <= N + 3; ++i) knots[i] = knots[N];
  return true;
}

// Derivative at t0 of the parabola through (t0, q0), (t1, q1), (t2, q2).
bool ParabolaSlope(double t0, double t1, double t2, const GkPoint& q0, const GkPoint& q1, const GkPoint& q2,
                   GkPoint* out) {
  // From the last point inward the parameters fall and all three differences are negative, hence
  // the absolute values in the test; the result is still the derivative for rising t. For q = t *
  // t at t = 0, 1, 3 it is 1 * 3/2 - 9 * 1/6 = 0.
  const double h1 = t1 - t0, h2 = t2 - t1, H = t2 - t0;
  if (std::fabs(h1) <= g_dGkResolution || std::fabs(h2) <= g_dGkResolution) return false;
  const double f1 = H / (h2 * h1), f2 = h1 / (H * h2);
  out->x = (q1.x - q0.x) * f1 - (q2.x - q0.x) * f2;
  out->y = (q1.y - q0.y) * f1 - (q2.y - q0.y) * f2;
  return true;
}

// End vector of the open curve; atEnd selects the last data point.
bool EndVector(const GkPoint* P, int N, const double* k, bool atEnd, const GkPoint* given, int mode,
               GkPoint* out) {
  const int last = N - 3;
  switch (mode) {
    case GK_END_ESTIMATED:
      // N = 4 means two data points, too few for a parabola, so both ends take the chord.
      if (N == 4) {
        *out = {P[1].x - P[0].x, P[1].y - P[0].y};
        return true;
      }
      if (!atEnd) return ParabolaSlope(k[3], k[4], k[5], P[0], P[1], P[2], out);
      return ParabolaSlope(k[N], k[N - 1], k[N - 2], P[last], P[last - 1], P[last - 2], out);
    case GK_END_DERIVATIVE:
      if (!given) return false;
      *out = *given;
      return true;
    case GK_END_DIRECTION: {
      if (!given) return false;
      // The chord next to the end is projected onto the given direction, so the length comes from
      // the points and reversing the given vector changes nothing. Chord (3, 4) with given (2, 0)
      // yields f = 6 / 4 and the result (3, 0).
      const GkPoint chord = atEnd ? GkPoint{P[last].x - P[last - 1].x, P[last].y - P[last - 1].y}
                                  : GkPoint{P[1].x - P[0].x, P[1].y - P[0].y};
      const double vv = GkVecDot(given, given);
      // A null direction cannot carry the projection.
      if (vv <= g_dGkResolution) return false;
      const double f = GkVecDot(&chord, given) / vv;
      *out = {f * given->x, f * given->y};
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// The array receives nCtrl + 3 values, the knots of a quadratic whose inner knots are doubled
// where its pieces join. Any count other than 3 or 5 takes the nine-point vector, so there must
// then be room for 12 values.
void GkKnotsCircle(int nCtrl, double* knots) {
  static const double k3[] = {0, 0, 0, 1, 1, 1};
  static const double k5[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  static const double k9[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2};
  const double* src = nCtrl == 3 ? k3 : nCtrl == 5 ? k5 : k9;
  const int count = nCtrl == 3 ? 6 : nCtrl == 5 ? 8 : 12;
  for (int i = 0; i < count; ++i) knots[i] = src[i];
}

// N counts control points, so the chord-based modes read N - 2 data points. The given mode leaves
// the array as the caller filled it.
bool GkInterpKnots(const GkPoint* points, int N, int mode, double* knots) {
  switch (mode) {
    case GK_KNOTS_CENTRIPETAL:
    case GK_KNOTS_CHORD:
      return ChordKnots(points, N - 2, false, N, mode, knots);
    case GK_KNOTS_UNIFORM:
      GkKnotsUniform(N, 4, knots);
      return true;
    case GK_KNOTS_CLAMPED:
      GkKnotsClamped(N, 4, knots);
      return true;
    case GK_KNOTS_GIVEN:
      return true;
    default:
      return false;
  }
}

bool GkInterpKnotsClosed(const GkPoint* points, int N, int mode, double* knots) {
  switch (mode) {
    case GK_KNOTS_CENTRIPETAL:
    case GK_KNOTS_CHORD:
      return ChordKnots(points, N - 3, true, N, mode, knots);
    case GK_KNOTS_UNIFORM:
      // The end knots are not repeated: for N = 5 they run from -3 to 5 with the curve on 0 to 2,
      // which makes the closed solver clamp both ends for its solve.
      for (int i = 0; i < N + 4; ++i) knots[i] = i - 3.0;
      return true;
    case GK_KNOTS_CLAMPED:
      for (int i = 0; i <= 3; ++i) knots[i] = 0.0;
      for (int i = 4; i <= N; ++i) knots[i] = i - 3.0;
      for (int i = N + 1; i <= N + 3; ++i) knots[i] = knots[N];
      return true;
    default:
      return false;
  }
}

bool GkSplineInterpolate(const GkPoint* points, int N, int knotMode, const GkPoint* startVec, int startMode,
                         const GkPoint* endVec, int endMode, GkPoint* ctrl, double* knots) {
  if (N < 4) return false;
  if (!GkInterpKnots(points, N, knotMode, knots)) return false;
  const double* k = knots;
  const int last = N - 3;
  GkPoint T0, T1;
  // End vectors are derivatives by the knot parameter, so the knots must be final before they are
  // formed.
  if (!EndVector(points, N, k, false, startVec, startMode, &T0)) return false;
  if (!EndVector(points, N, k, true, endVec, endMode, &T1)) return false;

  // Unknowns D1..D(N-2): rows 0..N-3 of a tridiagonal system, solved for x and y together.
  const int m = N - 2;
  double* work = AllocDoubles(3 * m + 4 * m);
  if (!work) return false;
  double* D = work;
  double* L = D + m;
  double* U = L + m;
  double* R = U + m;      // m rows of 2
  double* X = R + 2 * m;  // m rows of 2
  for (int i = 0; i < m; ++i) L[i] = U[i] = 0.0;

  // The end rows take the points moved along the end vectors: a clamped end's derivative is 3 (D1 - D0) /
  // span.
  const double f0 = (k[4] - k[3]) / 3.0, f1 = (k[N] - k[N - 1]) / 3.0;
  // With a clamped start k2 equals k3, so the row reads D1 = P0 + f0 T0. Otherwise it blends D1
  // and D2 to that same point.
  D[0] = (k[5] - k[3]) / (k[5] - k[2]);
  U[0] = (k[3] - k[2]) / (k[5] - k[2]);
  R[0] = points[0].x + f0 * T0.x;
  R[1] = points[0].y + f0 * T0.y;
  for (int i = 1; i <= N - 4; ++i) {
    // The values a, 1 - a - c and c are the weights of the three control points that act at knot i
    // + 3, where the curve meets point i. Evenly spaced knots give 1/6, 4/6, 1/6.
    const double a =
        (k[i + 4] - k[i + 3]) * (k[i + 4] - k[i + 3]) / ((k[i + 4] - k[i + 1]) * (k[i + 4] - k[i + 2]));
    const double c =
        (k[i + 3] - k[i + 2]) * (k[i + 3] - k[i + 2]) / ((k[i + 5] - k[i + 2]) * (k[i + 4] - k[i + 2]));
    // L is stored one place up: L[i - 1] is the element left of the diagonal in row i.
    L[i - 1] = a;
    D[i] = 1.0 - a - c;
    U[i] = c;
    R[2 * i] = points[i].x;
    R[2 * i + 1] = points[i].y;
  }
  const double g = (k[N] - k[N - 2]) / (k[N + 1] - k[N - 2]);
  L[m - 2] = 1.0 - g;
  D[m - 1] = g;
  R[2 * (m - 1)] = points[last].x - f1 * T1.x;
  R[2 * (m - 1) + 1] = points[last].y - f1 * T1.y;

  const bool ok = GkTridiagSolve(D, L, U, R, m, 2, X);
  if (ok) {
    for (int i = 0; i < m; ++i) ctrl[i + 1] = {X[2 * i], X[2 * i + 1]};
    const GkPoint& D1 = ctrl[1];
    // With k1 = k2 = k3 the factor s0 is 1 and e0 is 0, so the first control point comes out as
    // P0; unclamped knots extrapolate it from P0, T0 and D1. The last control point is formed in
    // the same way.
    const double s0 = (k[4] - k[1]) / (k[4] - k[3]);
    const double e0 = (k[3] - k[2]) / 3.0;
    ctrl[0] = {((points[0].x - D1.x) - e0 * T0.x) * s0 + D1.x,
               ((points[0].y - D1.y) - e0 * T0.y) * s0 + D1.y};
    const GkPoint& Dm = ctrl[N - 2];
    const double s1 = (k[N + 2] - k[N - 1]) / (k[N] - k[N - 1]);
    const double e1 = (k[N + 1] - k[N]) / 3.0;
    ctrl[N - 1] = {(e1 * T1.x + (points[last].x - Dm.x)) * s1 + Dm.x,
                   (e1 * T1.y + (points[last].y - Dm.y)) * s1 + Dm.y};
  }
  GkMemFree(work);
  return ok;
}

namespace {

// Converts the three control points at a temporarily clamped end to the given knots u1..u5;
// p0, p1, p2 run from the end inward.
void UnclampEnd(GkPoint* p0, GkPoint* p1, const GkPoint* p2, const double u[5]) {
  // The ratios run knot insertion backwards by extending lines past the end knot. Knots -2, -1, 0,
  // 1, 2 give a = 2, b = 1.5, c = 3; with the first three equal all ratios are 1 and the points
  // stay put. Falling knots at the far end work too, since both differences in a ratio change
  // sign.
  const double a = (u[3] - u[1]) / (u[3] - u[2]);
  const double b = (u[4] - u[1]) / (u[4] - u[2]);
  const double c = (u[3] - u[0]) / (u[3] - u[2]);
  const GkPoint x = {a * p0->x + (1 - a) * p1->x, a * p0->y + (1 - a) * p1->y};
  const GkPoint q1 = {b * p1->x + (1 - b) * p2->x, b * p1->y + (1 - b) * p2->y};
  *p0 = {c * x.x + (1 - c) * q1.x, c * x.y + (1 - c) * q1.y};
  *p1 = q1;
}

}  // namespace

bool GkSplineInterpolateClosed(const GkPoint* points, int N, int knotMode, GkPoint* ctrl, double* knots) {
  if (N < 5) return false;
  if (!GkInterpKnotsClosed(points, N, knotMode, knots)) return false;
  double* k = knots;
  const double res = g_dGkResolution;
  // The equations below hold for a curve that starts and ends on a control point, so unclamped end
  // knots are replaced during the solve.
  const bool clampStart = k[3] - k[1] > res;
  const bool clampEnd = k[N + 2] - k[N] > res;
  const double keptStart[3] = {k[1], k[2], k[3]};
  const double keptEnd[2] = {k[N + 1], k[N + 2]};
  if (clampStart) k[1] = k[2] = k[3];
  if (clampEnd) k[N + 1] = k[N + 2] = k[N];

  const GkPoint& P0 = points[0];
  const int m = N - 3;  // unknowns D1..D(N-3)
  double* work = AllocDoubles(3 * m + 4 * m);
  if (!work) return false;
  double* D = work;
  double* L = D + m;
  double* U = L + m;
  double* R = U + m;
  double* X = R + 2 * m;
  for (int i = 0; i < m; ++i) L[i] = U[i] = 0.0;

  // Equal first derivatives at the joint need (P0 - D(N-2)) / last span = (D1 - P0) / first span,
  // which makes r the ratio of the two spans.
  const double r = (k[N] - k[N - 1]) / (k[4] - k[3]);
  // Row 0: equal second derivatives at the closing point.
  const double A = 1.0 / (k[4] - k[3]), B = 1.0 / (k[N] - k[N - 1]), G = 1.0 / (k[N] - k[N - 2]),
               E = 1.0 / (k[5] - k[3]);
  // Dividing by W leaves just P0 on the right. Unit spans give A = B = 1, G = E = 1/2, W = 3 and
  // the coefficients 1, -1/6 and 1/6.
  const double W = (G + A) * (B + A);
  D[0] = A * (A + B + G + E) / W;
  U[0] = -A * E / W;
  L[m - 1] = G * B / W;  // corner A(0, m-1)
  R[0] = P0.x;
  R[1] = P0.y;
  for (int i = 1; i <= N - 5; ++i) {
    const double a =
        (k[i + 4] - k[i + 3]) * (k[i + 4] - k[i + 3]) / ((k[i + 4] - k[i + 1]) * (k[i + 4] - k[i + 2]));
    const double c =
        (k[i + 3] - k[i + 2]) * (k[i + 3] - k[i + 2]) / ((k[i + 5] - k[i + 2]) * (k[i + 4] - k[i + 2]));
    L[i - 1] = a;
    D[i] = 1.0 - a - c;
    U[i] = c;
    R[2 * i] = points[i].x;
    R[2 * i + 1] = points[i].y;
  }
  // Row N-4 interpolates the last point; D(N-2) = P0 + r (P0 - D1) brings D1 in as the corner.
  const double v = (k[N] - k[N - 1]) / (k[N] - k[N - 2]);
  const double u = (k[N] - k[N - 1]) / (k[N] - k[N - 3]);
  // This is the weight of D(N-2) at the last point. Substituting for D(N-2) moves (1 + r) w2 P0 to
  // the right side and leaves -r w2 on D1.
  const double w2 = (1 - v) * (1 - v);
  if (m >= 2) {
    L[m - 2] += u * v;
    D[m - 1] = (2 - v - u) * v;
    U[m - 1] += -r * w2;
    R[2 * (m - 1)] = points[N - 4].x - (1 + r) * w2 * P0.x;
    R[2 * (m - 1) + 1] = points[N - 4].y - (1 + r) * w2 * P0.y;
  }
  const bool ok = GkCyclicTridiagSolve(D, L, U, R, m, 2, X);
  if (ok) {
    ctrl[0] = P0;
    for (int i = 0; i < m; ++i) ctrl[i + 1] = {X[2 * i], X[2 * i + 1]};
    ctrl[N - 2] = {P0.x + r * (P0.x - ctrl[1].x), P0.y + r * (P0.y - ctrl[1].y)};
    ctrl[N - 1] = P0;
  }
  GkMemFree(work);
  // The wanted knots must be back before UnclampEnd is called, since it takes its ratios from
  // them.
  if (clampStart) {
    k[1] = keptStart[0];
    k[2] = keptStart[1];
    k[3] = keptStart[2];
  }
  if (clampEnd) {
    k[N + 1] = keptEnd[0];
    k[N + 2] = keptEnd[1];
  }
  if (ok && clampStart) {
    const double us[5] = {k[1], k[2], k[3], k[4], k[5]};
    UnclampEnd(&ctrl[0], &ctrl[1], &ctrl[2], us);
  }
  if (ok && clampEnd) {
    // Listed from the end inward, as UnclampEnd expects. For N = 5 both ends use ctrl[2], which is
    // only read, so the two conversions do not disturb each other.
    const double ue[5] = {k[N + 2], k[N + 1], k[N], k[N - 1], k[N - 2]};
    UnclampEnd(&ctrl[N - 1], &ctrl[N - 2], &ctrl[N - 3], ue);
  }
  return ok;
}
