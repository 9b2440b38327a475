// Numeric helpers of the object layer.
#include "kernel/GkNumeric.h"

#include <cmath>
#include <cstdint>

#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

// Computes derivatives, curvature and arc parameters on plain arrays. Derivative sets are indexed
// by order, entry 0 being the value, and higher orders are solved from the lower ones by the
// product rule with factors from GkBinomialTable. GkOffsetDerivs builds on GkUnitNormalDerivs,
// which takes its speeds from GkSpeedDerivs. The arc functions at the end share a bulge b, the
// tangent of a quarter of the sweep.
double* GkDoublesCopy(const double* src, int n, double* dst) {
  for (int i = 0; i < n; ++i) dst[i] = src[i];
  return dst;
}

void GkDoublesZero(double* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = 0.0;
}

void GkDoublesAdd(const double* a, const double* b, int n, double* out) {
  for (int i = 0; i < n; ++i) out[i] = a[i] + b[i];
}

void GkDoublesScale(const double* a, double s, int n, double* out) {
  for (int i = 0; i < n; ++i) out[i] = s * a[i];
}

void GkDoublesAddScaled(const double* a, const double* b, double s, int n, double* out) {
  for (int i = 0; i < n; ++i) out[i] = a[i] + s * b[i];
}

// Writes n - 1 values: 1 4 9 gives 3 5.
void GkDoublesDiff(const double* a, int n, double* out) {
  // From the bottom up so that out may be a: out[i] needs a[i] and a[i + 1] still unchanged.
  for (int i = 0; i + 1 < n; ++i) out[i] = a[i + 1] - a[i];
}

bool GkDoublesEqual(const double* a, const double* b, int n, double tol) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(a[i] - b[i]) > tol) return false;
  return true;
}

void GkMinMax(double a, double b, double* minOut, double* maxOut) {
  if (a >= b) {
    *minOut = b;
    *maxOut = a;
  } else {
    *minOut = a;
    *maxOut = b;
  }
}

// Row i needs row i - 1 complete; entries right of the diagonal stay unwritten. With s = 4,
// table[12..15] is 1 3 3 1.
void GkBinomialTable(int s, double* table) {
  for (int i = 0; i < s; ++i) {
    table[i * s] = 1.0;
    table[i * s + i] = 1.0;
    for (int j = 1; j < i; ++j) table[i * s + j] = table[(i - 1) * s + j - 1] + table[(i - 1) * s + j];
  }
}

static double* AllocDoubles(int n) {
  return static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(n) * sizeof(double)));
}

bool GkHomogToCartDerivs(const GkWeightedPoint* h, int n, GkPoint* q) {
  const double w0 = h[0].w;
  if (std::fabs(w0) <= g_dGkResolution) return false;
  q[0].x = h[0].x / w0;
  q[0].y = h[0].y / w0;
  // Order 1 has binomial factors of 1, so it needs no table.
  if (n == 1) {
    q[1].x = (h[1].x - h[1].w * q[0].x) / w0;
    q[1].y = (h[1].y - h[1].w * q[0].y) / w0;
  } else if (n >= 2) {
    const int s = n + 1;
    double* binom = AllocDoubles(s * s);
    if (!binom) return false;
    GkBinomialTable(s, binom);
    // Order k needs q[0..k - 1] finished. For k = 2, x becomes h[2].x - 2 h[1].w q[1].x - h[2].w
    // q[0].x before the division by w0.
    for (int k = 1; k <= n; ++k) {
      double x = h[k].x, y = h[k].y;
      for (int i = 1; i <= k; ++i) {
        const double f = binom[k * s + i] * h[i].w;
        x -= f * q[k - i].x;
        y -= f * q[k - i].y;
      }
      q[k].x = x / w0;
      q[k].y = y / w0;
    }
    GkMemFree(binom);
  }
  return true;
}

// Writes out[0..2] whatever n is, so out needs at least three entries.
void GkQuadPowerEval(const GkWeightedPoint* a0, const GkWeightedPoint* a1, const GkWeightedPoint* a2,
                     double t, int n, GkWeightedPoint* out) {
  out[0].x = (a2->x * t + a1->x) * t + a0->x;
  out[0].y = (a2->y * t + a1->y) * t + a0->y;
  out[0].w = (a2->w * t + a1->w) * t + a0->w;
  out[1].x = 2.0 * a2->x * t + a1->x;
  out[1].y = 2.0 * a2->y * t + a1->y;
  out[1].w = 2.0 * a2->w * t + a1->w;
  out[2].x = 2.0 * a2->x;
  out[2].y = 2.0 * a2->y;
  out[2].w = 2.0 * a2->w;
  for (int k = 3; k <= n; ++k) out[k].x = out[k].y = out[k].w = 0.0;
}

bool GkHomogCurvature(const GkWeightedPoint* h, const GkWeightedPoint* h1, const GkWeightedPoint* h2,
                      double* out) {
  // dx, dy is the tangent times w squared. The part of the second derivative along the tangent
  // drops out of the cross product below, and a left turn comes out positive.
  const double dx = h1->x * h->w - h1->w * h->x;
  const double dy = h1->y * h->w - h1->w * h->y;
  const double len = std::hypot(dx, dy);
  if (len <= g_dGkResolution) return false;
  *out = ((h2->y * h->w - h2->w * h->y) * dx - (h2->x * h->w - h2->w * h->x) * dy) * h->w * h->w /
         (len * len * len);
  return true;
}

bool GkSpeedDerivs(const GkPoint* d, const double* binom, int n, double* s) {
  const int stride = n + 1;
  s[0] = std::hypot(d[0].x, d[0].y);
  if (s[0] <= g_dGkResolution) return false;
  for (int k = 1; k <= n; ++k) {
    // Leibniz on (s^2)^(k) = (D.D)^(k); the symmetric sums are twice the half sums plus the middle term.
    double dd = 0.0, ss = 0.0;
    for (int j = 0; j < (k + 1) / 2; ++j) {
      const int m = k - j;
      dd += binom[k * stride + j] * (d[j].x * d[m].x + d[j].y * d[m].y);
    }
    dd *= 2.0;
    if (k % 2 == 0) dd += binom[k * stride + k / 2] * (d[k / 2].x * d[k / 2].x + d[k / 2].y * d[k / 2].y);
    // Starts at 1 because the j = 0 term holds the unknown s[k]. With d[0] = (3, 4) and d[1] = (1,
    // 0), dd is 6, ss is 0 and s[1] = 6 / 10 = 0.6.
    for (int j = 1; j < (k + 1) / 2; ++j) ss += binom[k * stride + j] * s[j] * s[k - j];
    ss *= 2.0;
    if (k % 2 == 0 && k >= 2) ss += binom[k * stride + k / 2] * s[k / 2] * s[k / 2];
    s[k] = (dd - ss) / (2.0 * s[0]);
  }
  return true;
}

// p must reach order n + 1, since the normal of order k needs p[k + 1].
bool GkUnitNormalDerivs(const GkPoint* p, int n, GkPoint* out) {
  const int size = n + 1;
  double* speed = AllocDoubles(size);
  double* binom = AllocDoubles(size * size);
  bool ok = speed && binom;
  if (ok) {
    GkBinomialTable(size, binom);
    ok = GkSpeedDerivs(p + 1, binom, n, speed);
  }
  if (ok) {
    for (int k = 0; k <= n; ++k) {
      // The tangent derivative turned to the right is that of normal times speed; taking off the
      // lower orders leaves out[k] times speed[0].
      double x = p[k + 1].y, y = -p[k + 1].x;
      for (int j = 0; j < k; ++j) {
        const double f = binom[k * size + j] * speed[k - j];
        x -= f * out[j].x;
        y -= f * out[j].y;
      }
      out[k].x = x / speed[0];
      out[k].y = y / speed[0];
    }
  }
  // Reached on failure too; GkMemFree ignores a null block.
  GkMemFree(speed);
  GkMemFree(binom);
  return ok;
}

// out must not overlap p, because the normals are written to out before p is read again.
bool GkOffsetDerivs(const GkPoint* p, double d, int n, GkPoint* out) {
  if (!GkUnitNormalDerivs(p, n, out)) return false;
  for (int k = 0; k <= n; ++k) {
    out[k].x = p[k].x + d * out[k].x;
    out[k].y = p[k].y + d * out[k].y;
  }
  return true;
}

double GkBulgeSweep(double b) { return 4.0 * std::atan(b); }

// Half the turn from the arc's middle to a parameter has the tangent (2t - 1) b, and the result is
// tan(x / 2) of the difference x of two such angles. For b = 1, s = 0.5, e = 1 it is 1 / (sqrt(2)
// + 1) = 0.414, a quarter circle.
double GkArcSubBulge(double b, double s, double e) {
  const double u = 2.0 * s - 1.0, v = 2.0 * e - 1.0, b2 = b * b;
  return (v - u) * b / (std::sqrt((v * v * b2 + 1.0) * (u * u * b2 + 1.0)) + u * v * b2 + 1.0);
}

// Parameter reached after turning by theta from the start: for b = 1, pi / 2 gives 0.5 and pi
// gives 1. A straight piece never turns, and the zero return also avoids dividing by b.
double GkArcParamAfterTurn(double theta, double b) {
  if (b == 0.0) return 0.0;
  const double h = theta * 0.5;
  return (b * b + 1.0) * std::sin(h) * 0.5 / ((std::cos(h) + b * std::sin(h)) * b);
}

// w = 0 gives s, w = 1 gives e, and w = 0.5 halves the turn between them: for b = 1, s = 0.5, e =
// 1 the result is 0.707, not 0.75. With b = 0 it is plain interpolation.
double GkArcChordParam(double b, double w, double s, double e) {
  const double u = 2.0 * s - 1.0, v = 2.0 * e - 1.0;
  const double w1 = (1.0 - w) / std::sqrt(u * u * b * b + 1.0);
  const double w2 = w / std::sqrt(v * v * b * b + 1.0);
  return (w1 * s + w2 * e) / (w1 + w2);
}
