// Bezier piece evaluation by de Casteljau, subdivision, Bernstein products, end points and curvature.
#include "kernel/GkBezier.h"

#include <cmath>
#include <cstring>

#include "kernel/GkMem.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPrecision.h"

namespace {

// Work storage that lives on the stack for small requests and on the kernel heap otherwise.
class WorkDoubles {
 public:
  // Requests up to 256 doubles stay in the object. With m = 3, a triangle of n = 9 points takes
  // 243 and fits, while n = 10 takes 300 and goes to the heap. That allocation can be refused, so
  // callers test get() for null before use.
  explicit WorkDoubles(int count)
      : m_data(count <= kLocal
                   ? m_local
                   : static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(count) * sizeof(double)))) {}
  ~WorkDoubles() {
    if (m_data != m_local) GkMemFree(m_data);
  }
  // m_data may point into this object's own m_local, so a member-wise copy would refer to another
  // object's storage or free one heap block twice.
  WorkDoubles(const WorkDoubles&) = delete;
  WorkDoubles& operator=(const WorkDoubles&) = delete;
  double* get() { return m_data; }

 private:
  static constexpr int kLocal = 256;
  double m_local[kLocal];
  double* m_data;
};

// The cast relies on GkWeightedPoint being exactly three consecutive doubles, which is why callers
// pair it with m = 3.
const double* AsDoubles(const GkWeightedPoint* p) { return reinterpret_cast<const double*>(p); }

// Binomial table of size s (rows 0..s-1) on the kernel heap; null when refused.
double* NewBinomials(int s) {
  double* table = static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(s * s) * sizeof(double)));
  if (table) GkBinomialTable(s, table);
  return table;
}

// Shared shape of the Bernstein products: c_k = sum over i + j = k of Bin(p-1, i) Bin(q-1, j) term(i, j) /
// Bin(s, k), each term giving `width` doubles.
template <typename Term>
bool BernsteinConvolve(int p, int q, int width, double* out, Term term) {
  // p and q count coefficients, so the product has degree s and s + 1 coefficients: p = 3 and q =
  // 2 give s = 3. Inputs are read again after the first results are stored, so out must not
  // overlap them.
  const int s = p + q - 2;
  const int size = (s > p - 1 ? s : p - 1) + 1;
  double* bin = NewBinomials(size);
  if (!bin) return false;
  auto B = [&](int a, int b) { return bin[a * size + b]; };
  // A term writes into this two-element buffer, so width can be 1 or 2 but no more.
  double t[2];
  for (int k = 0; k <= s; ++k) {
    for (int c = 0; c < width; ++c) out[k * width + c] = 0.0;
    // These bounds keep j = k - i inside 0..q-1. For p = 3, q = 2, k = 2 they give i = 1..2 and j
    // = 1, 0.
    const int i0 = k - (q - 1) > 0 ? k - (q - 1) : 0;
    const int i1 = k < p - 1 ? k : p - 1;
    for (int i = i0; i <= i1; ++i) {
      const int j = k - i;
      const double f = B(p - 1, i) * B(q - 1, j);
      term(i, j, t);
      for (int c = 0; c < width; ++c) out[k * width + c] += f * t[c];
    }
    // Dividing by Bin(s, k) returns the sum to Bernstein form. Coefficients (1, 3) times (1, 3)
    // give 3 + 3 = 6 at k = 1, and 6 / 2 = 3, so the product is (1, 3, 9).
    for (int c = 0; c < width; ++c) out[k * width + c] /= B(s, k);
  }
  GkMemFree(bin);
  return true;
}

// Shared shape of the hodograph and cross products of an n-point piece: s = 2n - 4 and
// c_k = sum over i > j, i + j - 1 = k, of (i - j) Bin(n-1, i) Bin(n-1, j) term(i, j) / Bin(s, k).
template <typename Term>
bool BernsteinDerivCross(int n, int width, double* out, Term term) {
  // The terms of degree 2n - 3 cancel in a difference such as x'w - xw', which leaves degree 2n -
  // 4. A single point has no derivative and is refused here.
  const int s = 2 * n - 4;
  if (s < 0) return false;
  // Row n - 1 is read as well as row s. For n = 2, s is 0 but row 1 is still needed, so the larger
  // index sets the size.
  const int size = (s > n - 1 ? s : n - 1) + 1;
  double* bin = NewBinomials(size);
  if (!bin) return false;
  auto B = [&](int a, int b) { return bin[a * size + b]; };
  double t[2];
  for (int k = 0; k <= s; ++k) {
    for (int c = 0; c < width; ++c) out[k * width + c] = 0.0;
    for (int i = 1; i < n; ++i) {
      const int j = k + 1 - i;
      // Swapping i and j flips the sign of both i - j and the antisymmetric term, so both orders
      // contribute alike. Taking i > j alone, with no factor of two, already covers the whole sum.
      if (j < 0 || j >= i) continue;
      const double f = (i - j) * B(n - 1, i) * B(n - 1, j);
      term(i, j, t);
      for (int c = 0; c < width; ++c) out[k * width + c] += f * t[c];
    }
    for (int c = 0; c < width; ++c) out[k * width + c] /= B(s, k);
  }
  GkMemFree(bin);
  return true;
}

}  // namespace

// Keeps the whole de Casteljau triangle, because derivative j is a difference of the points on
// level n - 1 - j. out receives k + 1 points of m doubles, the position first.
bool GkBezierEvalDerivs(const double* ctrl, int n, int m, double u, int k, double* out) {
  if (n < 1) return false;
  WorkDoubles work(n * n * m);
  double* w = work.get();
  if (!w) return false;
  // Level r occupies w[r * n * m ...], holding n - r points.
  std::memcpy(w, ctrl, sizeof(double) * n * m);
  const double s = 1.0 - u;
  for (int r = 1; r < n; ++r) {
    const double* prev = w + (r - 1) * n * m;
    double* cur = w + r * n * m;
    for (int i = 0; i < n - r; ++i)
      for (int c = 0; c < m; ++c) cur[i * m + c] = s * prev[i * m + c] + u * prev[(i + 1) * m + c];
  }
  for (int c = 0; c < m; ++c) out[c] = w[(n - 1) * n * m + c];
  // Orders above the degree n - 1 have no level in the triangle; they are filled with zeros at the
  // end.
  const int kk = k < n - 1 ? k : n - 1;
  for (int j = 1; j <= kk; ++j) {
    // j-th forward difference of the j + 1 points of level n - 1 - j, scaled by (n-1)(n-2)...(n-j).
    const double* lev = w + (n - 1 - j) * n * m;
    double factor = 1.0;
    for (int f = 0; f < j; ++f) factor *= n - 1 - f;
    for (int c = 0; c < m; ++c) {
      double sum = 0.0;
      double binom = 1.0;  // binom(j, i), with alternating sign
      for (int i = 0; i <= j; ++i) {
        const double sign = ((j - i) % 2 == 0) ? 1.0 : -1.0;
        sum += sign * binom * lev[i * m + c];
        // Multiplying before dividing keeps the running binomial a whole number: for j = 3 it runs
        // 1, 3, 3, 1, and the signs make that -1, 3, -3, 1.
        binom = binom * (j - i) / (i + 1);
      }
      out[j * m + c] = factor * sum;
    }
  }
  for (int j = kk + 1; j <= k; ++j)
    for (int c = 0; c < m; ++c) out[j * m + c] = 0.0;
  return true;
}

// Writes 2n - 1 points: the left half is out[0..n-1], the right half out[n-1..2n-2], and they
// share the split point. Controls start in the even slots and each pass fills alternate slots
// between their neighbours. For n = 3, pass 1 fills slots 1 and 3, then pass 2 replaces slot 2.
// out must not overlap ctrl.
void GkBezierSplitAt(const double* ctrl, int n, int m, double u, double* out) {
  const bool half = u == 0.5;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < m; ++c) out[2 * i * m + c] = ctrl[i * m + c];
  for (int r = 1; r < n; ++r) {
    for (int i = r; i <= 2 * n - 2 - r; i += 2) {
      for (int c = 0; c < m; ++c) {
        const double a = out[(i - 1) * m + c], b = out[(i + 1) * m + c];
        out[i * m + c] = half ? (a + b) * 0.5 : (1.0 - u) * a + u * b;
      }
    }
  }
}

void GkBezierSplitHalf(const double* ctrl, int n, int m, double* out) {
  GkBezierSplitAt(ctrl, n, m, 0.5, out);
}

// Control points of the part over [0, u], formed in place. i runs downward so that out[i - 1]
// still holds the previous level when it is read; counting upward would mix levels.
void GkBezierLeftPart(const double* ctrl, int n, int m, double u, double* out) {
  if (out != ctrl) std::memmove(out, ctrl, sizeof(double) * n * m);
  for (int r = 1; r < n; ++r)
    for (int i = n - 1; i >= r; --i)
      for (int c = 0; c < m; ++c) out[i * m + c] = (1.0 - u) * out[(i - 1) * m + c] + u * out[i * m + c];
}

// Control points of the part over [u, 1]. Here i runs upward, since each step needs the old out[i
// + 1]; the last point is never changed.
void GkBezierRightPart(const double* ctrl, int n, int m, double u, double* out) {
  if (out != ctrl) std::memmove(out, ctrl, sizeof(double) * n * m);
  for (int r = 1; r < n; ++r)
    for (int i = 0; i <= n - 1 - r; ++i)
      for (int c = 0; c < m; ++c) out[i * m + c] = (1.0 - u) * out[i * m + c] + u * out[(i + 1) * m + c];
}

// Tests for weights of 1, not merely equal ones: a piece whose weights are all 2 gives false.
bool GkBezierIsPolynomial(const GkWeightedPoint* hctrl, int n) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(hctrl[i].w - 1.0) > g_dGkResolution) return false;
  return true;
}

// The cubic written out without work storage, so it cannot fail. The derivatives come from the
// differences of the intermediate levels, scaled by 3, 3 * 2 and 3 * 2 * 1.
void GkCubicEvalDerivs(const GkPoint* p, double u, int k, GkPoint* out) {
  const double s = 1.0 - u;
  GkPoint l0 = {s * p[0].x + u * p[1].x, s * p[0].y + u * p[1].y};
  GkPoint l1 = {s * p[1].x + u * p[2].x, s * p[1].y + u * p[2].y};
  GkPoint l2 = {s * p[2].x + u * p[3].x, s * p[2].y + u * p[3].y};
  GkPoint m0 = {s * l0.x + u * l1.x, s * l0.y + u * l1.y};
  GkPoint m1 = {s * l1.x + u * l2.x, s * l1.y + u * l2.y};
  out[0] = {s * m0.x + u * m1.x, s * m0.y + u * m1.y};
  if (k >= 1) out[1] = {3.0 * (m1.x - m0.x), 3.0 * (m1.y - m0.y)};
  if (k >= 2) out[2] = {6.0 * (l0.x - 2.0 * l1.x + l2.x), 6.0 * (l0.y - 2.0 * l1.y + l2.y)};
  if (k >= 3)
    out[3] = {6.0 * (p[3].x - p[0].x - 3.0 * (p[2].x - p[1].x)),
              6.0 * (p[3].y - p[0].y - 3.0 * (p[2].y - p[1].y))};
  for (int j = 4; j <= k; ++j) out[j] = {0.0, 0.0};
}

bool GkBezierEvalOffset(const GkWeightedPoint* hctrl, int n, double d, double u, int k, GkPoint* out) {
  const double tol = g_dGkTolerance;
  if (std::fabs(d) > tol) {
    // An offset point depends on the tangent, so k offset derivatives need k + 1 of the base
    // curve. The buffer holds k + 2 homogeneous triples followed by k + 2 plane points: 9 + 6 = 15
    // doubles for k = 1.
    WorkDoubles work(5 * (k + 2));
    double* w = work.get();
    if (!w) return false;
    GkWeightedPoint* h = reinterpret_cast<GkWeightedPoint*>(w);
    GkPoint* q = reinterpret_cast<GkPoint*>(w + 3 * (k + 2));
    if (!GkBezierEvalDerivs(AsDoubles(hctrl), n, 3, u, k + 1, w)) return false;
    if (!GkHomogToCartDerivs(h, k + 1, q)) return false;
    return GkOffsetDerivs(q, d, k, out);
  }
  // With no effective offset, a cubic whose weights are all 1 within tolerance takes the direct
  // formulas and skips the homogeneous division.
  if (n == 4 && std::fabs(hctrl[0].w - 1.0) <= tol && std::fabs(hctrl[1].w - 1.0) <= tol &&
      std::fabs(hctrl[2].w - 1.0) <= tol && std::fabs(hctrl[3].w - 1.0) <= tol) {
    const GkPoint p[4] = {{hctrl[0].x, hctrl[0].y},
                          {hctrl[1].x, hctrl[1].y},
                          {hctrl[2].x, hctrl[2].y},
                          {hctrl[3].x, hctrl[3].y}};
    GkCubicEvalDerivs(p, u, k, out);
    return true;
  }
  WorkDoubles work(3 * (k + 1));
  double* w = work.get();
  if (!w) return false;
  if (!GkBezierEvalDerivs(AsDoubles(hctrl), n, 3, u, k, w)) return false;
  return GkHomogToCartDerivs(reinterpret_cast<GkWeightedPoint*>(w), k, out);
}

bool GkBezierPointOffset(const GkWeightedPoint* hctrl, int n, double d, double u, GkPoint* out) {
  return GkBezierEvalOffset(hctrl, n, d, u, 0, out);
}

bool GkBezierStartTangent(const GkWeightedPoint* hctrl, int n, GkPoint* out) {
  const double tol = g_dGkTolerance;
  const GkWeightedPoint& p0 = hctrl[0];
  for (int i = 1; i < n; ++i) {
    // This is the chord from the first point scaled by both weights, so no division is needed and
    // the length is not normalized. Points coinciding with the first are passed over: (0,0,1),
    // (0,0,1), (4,2,2) gives (4, 2). If all coincide, the result is false and out stays untouched.
    const GkPoint t = {hctrl[i].x * p0.w - p0.x * hctrl[i].w, hctrl[i].y * p0.w - p0.y * hctrl[i].w};
    if (std::fabs(t.x) > tol || std::fabs(t.y) > tol) {
      *out = t;
      return true;
    }
  }
  return false;
}

bool GkBezierEndTangent(const GkWeightedPoint* hctrl, int n, GkPoint* out) {
  const double tol = g_dGkTolerance;
  const GkWeightedPoint& pe = hctrl[n - 1];
  for (int i = n - 2; i >= 0; --i) {
    // The search goes backward from the last point, but the difference is last minus earlier, so
    // the vector still points along increasing u.
    const GkPoint t = {pe.x * hctrl[i].w - hctrl[i].x * pe.w, pe.y * hctrl[i].w - hctrl[i].y * pe.w};
    if (std::fabs(t.x) > tol || std::fabs(t.y) > tol) {
      *out = t;
      return true;
    }
  }
  return false;
}

namespace {

// The end point of the offset curve at one end; `offsetBound` is the |d| above which the offset applies,
// `needDir` forms the direction even without an offset.
bool EndPoint(const GkWeightedPoint* hctrl, int n, double d, bool atEnd, double offsetBound, bool needDir,
              GkPoint* point, GkPoint* dir) {
  const GkWeightedPoint& e = hctrl[atEnd ? n - 1 : 0];
  if (e.w <= g_dGkResolution) return false;
  GkPoint p = {e.x / e.w, e.y / e.w};
  const bool offset = std::fabs(d) > offsetBound;
  GkPoint t = {0.0, 0.0};
  if (offset || needDir) {
    // A piece collapsed to a point fails only when a direction is needed; without offset or
    // direction its end point is still returned.
    if (!(atEnd ? GkBezierEndTangent(hctrl, n, &t) : GkBezierStartTangent(hctrl, n, &t))) return false;
  }
  if (offset) {
    // The shift is d along the unit normal (t.y, -t.x). For t = (3, 4) and d = 5, f is 1 and the
    // point moves by (4, -3).
    const double f = d / std::hypot(t.x, t.y);
    p.x += f * t.y;
    p.y -= f * t.x;
  }
  *point = p;
  if (dir) *dir = t;
  return true;
}

}  // namespace

bool GkBezierStartPoint(const GkWeightedPoint* hctrl, int n, double d, GkPoint* out) {
  return EndPoint(hctrl, n, d, false, g_dGkResolution, false, out, nullptr);
}

bool GkBezierEndPoint(const GkWeightedPoint* hctrl, int n, double d, GkPoint* out) {
  return EndPoint(hctrl, n, d, true, g_dGkTolerance, false, out, nullptr);
}

bool GkBezierStartPointDir(const GkWeightedPoint* hctrl, int n, double d, GkPoint* point, GkPoint* dir) {
  return EndPoint(hctrl, n, d, false, g_dGkTolerance, true, point, dir);
}

bool GkBezierEndPointDir(const GkWeightedPoint* hctrl, int n, double d, GkPoint* point, GkPoint* dir) {
  return EndPoint(hctrl, n, d, true, g_dGkTolerance, true, point, dir);
}

bool GkBezierCurvatureOffset(const GkWeightedPoint* hctrl, int n, double d, double u, double* out) {
  GkWeightedPoint h[3];
  if (!GkBezierEvalDerivs(AsDoubles(hctrl), n, 3, u, 2, reinterpret_cast<double*>(h))) return false;
  double k;
  if (!GkHomogCurvature(&h[0], &h[1], &h[2], &k)) return false;
  if (std::fabs(d) > g_dGkTolerance) {
    // Offsetting changes curvature k to k / (1 + d * k): k = 0.5 and d = 2 give 0.25, a radius of
    // 2 growing to 4. Where the divisor vanishes the curvature is unbounded, so the call fails.
    const double f = 1.0 + d * k;
    if (std::fabs(f) <= g_dGkTolerance) return false;
    k /= f;
  }
  *out = k;
  return true;
}

bool GkBernsteinProduct(const double* a, int p, const double* b, int q, double* out) {
  return BernsteinConvolve(p, q, 1, out, [&](int i, int j, double* t) { t[0] = a[i] * b[j]; });
}

bool GkBernsteinDot(const GkPoint* a, int p, const GkPoint* b, int q, double* out) {
  return BernsteinConvolve(p, q, 1, out,
                           [&](int i, int j, double* t) { t[0] = a[i].x * b[j].x + a[i].y * b[j].y; });
}

// out holds p + q - 1 pairs, the dot product of the weighted coordinates and then the product of
// the weights. The two are left undivided, as numerator and denominator of a rational function.
bool GkBernsteinDotWeighted(const GkWeightedPoint* a, int p, const GkWeightedPoint* b, int q, double* out) {
  return BernsteinConvolve(p, q, 2, out, [&](int i, int j, double* t) {
    t[0] = a[i].x * b[j].x + a[i].y * b[j].y;
    t[1] = a[i].w * b[j].w;
  });
}

// Yields the 2n - 3 control points of x'w - xw' and y'w - yw'. This is the numerator of the
// derivative; its true length needs a division by the squared weight polynomial.
bool GkBezierHodographWeighted(const GkWeightedPoint* hctrl, int n, GkPoint* out) {
  return BernsteinDerivCross(n, 2, reinterpret_cast<double*>(out), [&](int i, int j, double* t) {
    t[0] = hctrl[i].x * hctrl[j].w - hctrl[j].x * hctrl[i].w;
    t[1] = hctrl[i].y * hctrl[j].w - hctrl[j].y * hctrl[i].w;
  });
}

// Yields the 2q - 3 coefficients of x * y' - y * x' for the polynomial vector d, and needs q of at
// least 2.
bool GkBernsteinCross(const GkPoint* d, int q, double* out) {
  return BernsteinDerivCross(q, 1, out,
                             [&](int i, int j, double* t) { t[0] = d[j].x * d[i].y - d[j].y * d[i].x; });
}
