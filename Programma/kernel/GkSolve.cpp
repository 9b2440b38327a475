// Root solvers.
#include "kernel/GkSolve.h"

#include <cmath>

#include "kernel/GkPrecision.h"

// A coefficient counts as zero when its size is within the absolute tolerance, so callers who want
// a relative test must scale a and b first, as GkSolveQuadratic does. The root is written only
// when 1 is returned, and cls may be null.
int GkSolveLinear(double a, double b, double* root, int32_t* cls) {
  if (cls) *cls = GK_ROOT_NONE;
  if (std::fabs(a) > g_dGkTolerance) {
    *root = -b / a;
    if (cls) *cls = GK_ROOT_SIMPLE;
    return 1;
  }
  return std::fabs(b) > g_dGkTolerance ? 0 : -1;
}

// Dividing by the sum of the absolute coefficients makes the later thresholds independent of their
// scale. For 2t^2 - 6t + 4 the sum is 12, h is -1/4 and q is 1/144, which gives the roots 1 and 2.
int GkSolveQuadratic(double k2, double k1, double k0, double* roots, GkRootClass* cls) {
  const double res = g_dGkResolution;
  cls->first = cls->second = GK_ROOT_NONE;
  const double sum = std::fabs(k2) + std::fabs(k1) + std::fabs(k0);
  if (sum <= g_dGkTolerance) return -1;
  const double a = k2 / sum, b = k1 / sum, c = k0 / sum;
  if (std::fabs(a) <= res) return GkSolveLinear(b, c, &roots[0], &cls->first);
  if (std::fabs(b) <= res) {
    if (std::fabs(c) <= res) {
      roots[0] = 0.0;
      cls->first = GK_ROOT_DOUBLE;
      return 1;
    }
    if ((c > 0.0 && a <= 0.0) || (c <= 0.0 && a > 0.0)) {
      const double r = std::sqrt(-c / a);
      roots[0] = -r;
      roots[1] = r;
      cls->first = cls->second = GK_ROOT_SIMPLE;
      return 2;
    }
    return 0;
  }
  const double h = b * 0.5;
  const double q = h * h - a * c;
  // This must come before the sign test: a slightly negative q still gives a double root here
  // instead of none.
  if (std::fabs(q) < std::fabs(a) * res * 0.5) {
    roots[0] = -h / a;
    cls->first = GK_ROOT_DOUBLE;
    return 1;
  }
  if (q >= 0.0) {
    const double sq = std::sqrt(q);
    const double r1 = (sq - h) / a, r2 = (-h - sq) / a;
    // Dividing by a negative a reverses the order of the two roots, so they are swapped to stay
    // ascending.
    roots[0] = a > 0.0 ? r2 : r1;
    roots[1] = a > 0.0 ? r1 : r2;
    cls->first = cls->second = GK_ROOT_SIMPLE;
    return 2;
  }
  return 0;
}

// A vanishing end coefficient means a root exactly at 0 or 1, so that factor is split off and the
// other root comes from a linear equation. For 0, 1, -2 the scaled g is 4/3 and the roots are 0
// and 0.5.
int GkSolveBernstein2(double a0, double a1, double a2, double* roots, GkRootClass* cls) {
  const double e = 10.0 * g_dGkResolution;
  cls->first = cls->second = GK_ROOT_NONE;
  const double sum = std::fabs(a0) + std::fabs(a1) + std::fabs(a2);
  if (sum <= g_dGkTolerance) return -1;
  const double p0 = a0 / sum, p1 = a1 / sum, p2 = a2 / sum;
  if (std::fabs(p0) <= e) {
    if (std::fabs(p1) <= e) {
      roots[0] = 0.0;
      cls->first = GK_ROOT_DOUBLE;
      return 1;
    }
    const double g = 2.0 * p1 - p2;
    if (std::fabs(g) <= e) {
      roots[0] = 0.0;
      cls->first = GK_ROOT_SIMPLE;
      return 1;
    }
    const double r = 2.0 * p1 / g;
    roots[0] = r < 0.0 ? r : 0.0;
    roots[1] = r < 0.0 ? 0.0 : r;
    cls->first = cls->second = GK_ROOT_SIMPLE;
    return 2;
  }
  // With neither end a root, the Bernstein form is rewritten in powers of t.
  if (std::fabs(p2) > e) return GkSolveQuadratic(p2 - 2.0 * p1 + p0, 2.0 * (p1 - p0), p0, roots, cls);
  if (std::fabs(p1) <= e) {
    roots[0] = 1.0;
    cls->first = GK_ROOT_DOUBLE;
    return 1;
  }
  const double g = p0 - 2.0 * p1;
  if (std::fabs(g) > e) {
    const double r = p0 / g;
    roots[0] = r < 1.0 ? r : 1.0;
    roots[1] = r < 1.0 ? 1.0 : r;
    cls->first = cls->second = GK_ROOT_SIMPLE;
    return 2;
  }
  roots[0] = 1.0;
  cls->first = GK_ROOT_SIMPLE;
  return 1;
}
