// B-spline numerics: knot span search, de Boor's triangle, Bezier form of a span, knot insertion and
// extraction.
#include "kernel/GkBSpline.h"

#include <cmath>
#include <cstring>

#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

double* AllocDoubles(int count) {
  return static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(count) * sizeof(double)));
}

// One insertion of t at the start of the local data: the window moves one place, knot k-1 becomes t.
void InsertAtStart(double* pts, int k, double* knots, int d, double t, double* work) {
  GkInsertKnotLocal(pts, k, knots, d, t, work);
  std::memcpy(pts, work + d, sizeof(double) * k * d);
  for (int i = 0; i < k - 1; ++i) knots[i] = knots[i + 1];
  knots[k - 1] = t;
}

// One insertion of t at the end of the local data: knots from k on move up one place, knot k becomes t.
void InsertAtEnd(double* pts, int k, double* knots, int d, double t, double* work) {
  GkInsertKnotLocal(pts, k, knots, d, t, work);
  std::memcpy(pts, work, sizeof(double) * k * d);
  for (int i = 2 * k - 1; i > k; --i) knots[i] = knots[i - 1];
  knots[k] = t;
}

}  // namespace

void GkDeBoorTriangle(double* tri, int k, const double* knots, int d, double t, int nd) {
  const double res = g_dGkResolution;
  auto P = [&](int r, int j) { return tri + (r * k + j) * d; };
  for (int r = 1; r < k; ++r) {
    for (int j = 0; j <= k - 1 - r; ++j) {
      const double right = knots[k + j], left = knots[r + j];
      const double a = std::fabs(right - left) <= res ? 0.5 : (right - t) / (right - left);
      const double* p0 = P(r - 1, j);
      const double* p1 = P(r - 1, j + 1);
      double* q = P(r, j);
      for (int c = 0; c < d; ++c) q[c] = a * p0[c] + (1.0 - a) * p1[c];
    }
  }
  // Level L = k-1-r holds r + 1 blossom values that differ in one knot argument per pair; differencing
  // them r times, each time over the knots that separate the pair, gives the r-th derivative.
  for (int r = 1; r <= nd; ++r) {
    const int lev = k - 1 - r;
    for (int p = 1; p <= r; ++p) {
      for (int j = 0; j <= r - p; ++j) {
        const double gap = knots[k + j] - knots[k - r + j + p - 1];
        const double f = std::fabs(gap) <= res ? 1.0 : 1.0 / gap;
        double* a = P(lev, j);
        const double* b = P(lev, j + 1);
        for (int c = 0; c < d; ++c) a[c] = (b[c] - a[c]) * f;
      }
    }
    double scale = 1.0;
    for (int i = 1; i <= r; ++i) scale *= k - i;
    double* first = P(lev, 0);
    for (int c = 0; c < d; ++c) first[c] *= scale;
  }
}

bool GkSpanEval(const double* ctrl, int k, const double* knots, int d, double t, int nd, double* out) {
  double* tri = AllocDoubles(k * k * d);
  if (!tri) return false;
  std::memcpy(tri, ctrl, sizeof(double) * k * d);
  const int m = nd < k - 1 ? nd : k - 1;
  GkDeBoorTriangle(tri, k, knots, d, t, m);
  for (int r = 0; r <= m; ++r) std::memcpy(out + r * d, tri + ((k - 1 - r) * k) * d, sizeof(double) * d);
  for (int r = m + 1; r <= nd; ++r)
    for (int c = 0; c < d; ++c) out[r * d + c] = 0.0;
  GkMemFree(tri);
  return true;
}

void GkInsertKnotLocal(const double* ctrl, int k, const double* knots, int d, double t, double* out) {
  std::memcpy(out, ctrl, sizeof(double) * d);
  for (int j = 1; j <= k - 1; ++j) {
    const double den = knots[j + k - 1] - knots[j];
    const double a = std::fabs(den) <= g_dGkResolution ? 0.0 : (t - knots[j]) / den;
    for (int c = 0; c < d; ++c) out[j * d + c] = (1.0 - a) * ctrl[(j - 1) * d + c] + a * ctrl[j * d + c];
  }
  std::memcpy(out + k * d, ctrl + (k - 1) * d, sizeof(double) * d);
}

void GkSpanClampStart(const double* ctrl, int k, const double* knots, int d, double* out) {
  const double t = knots[k - 1];
  int s = -1;
  for (int i = k - 2; i >= 0; --i)
    if (knots[i] < t - g_dGkResolution) {
      s = i;
      break;
    }
  if (out != ctrl) std::memmove(out, ctrl, sizeof(double) * k * d);
  if (s < 0) return;
  double* kn = AllocDoubles(2 * k + (k + 1) * d);
  if (!kn) return;
  double* work = kn + 2 * k;
  std::memcpy(kn, knots, sizeof(double) * 2 * k);
  for (int i = 0; i < s; ++i) InsertAtStart(out, k, kn, d, t, work);
  GkMemFree(kn);
}

void GkSpanClampEnd(const double* ctrl, int k, const double* knots, int d, double* out) {
  const double t = knots[k];
  int same = 0;
  for (int i = k + 1; i < 2 * k; ++i)
    if (std::fabs(knots[i] - t) <= g_dGkResolution) ++same;
  const int e = k - 2 - same;
  if (out != ctrl) std::memmove(out, ctrl, sizeof(double) * k * d);
  if (e <= 0) return;
  double* kn = AllocDoubles(2 * k + (k + 1) * d);
  if (!kn) return;
  double* work = kn + 2 * k;
  // The points are taken as already clamped at the start.
  for (int i = 0; i < k; ++i) kn[i] = knots[k - 1];
  for (int i = k; i < 2 * k; ++i) kn[i] = knots[i];
  for (int i = 0; i < e; ++i) InsertAtEnd(out, k, kn, d, t, work);
  GkMemFree(kn);
}

void GkSpanToBezier(const double* ctrl, int k, const double* knots, int d, double* out) {
  GkSpanClampStart(ctrl, k, knots, d, out);
  GkSpanClampEnd(out, k, knots, d, out);
}

void GkSplineCutStart(int k, int d, const GkEdgeRef* start, double* ctrl, double* knots, double* work) {
  const double t = start->param;
  InsertAtStart(ctrl, k, knots, d, t, work);
  GkSpanClampStart(ctrl, k, knots, d, ctrl);
  for (int i = 0; i < k; ++i) knots[i] = t;
}

void GkSplineCutEnd(int k, int d, const GkEdgeRef* end, double* ctrl, int n, double* knots, double* work) {
  const double t = end->param;
  // Each insertion raises the multiplicity of t at the end by one; k of them always suffice.
  for (int guard = 0; guard < k && t + g_dGkResolution < knots[n + k - 1]; ++guard) {
    double* pts = ctrl + (n - k) * d;
    GkInsertKnotLocal(pts, k, knots + (n - k), d, t, work);
    std::memcpy(pts, work, sizeof(double) * k * d);
    for (int i = n + k - 1; i > n; --i) knots[i] = knots[i - 1];
    knots[n] = t;
  }
}

bool GkSplineExtract(const double* ctrl, int k, const double* knots, int d, const GkEdgeRef* start,
                     const GkEdgeRef* end, double* out, int nOut, double* knotsOut) {
  const int i0 = (start ? start->span : k - 1) - k + 1;
  if (i0 < 0 || nOut < k) return false;
  std::memmove(out, ctrl + i0 * d, sizeof(double) * nOut * d);
  std::memmove(knotsOut, knots + i0, sizeof(double) * (nOut + k));
  double* work = AllocDoubles((k + 1) * d);
  if (!work) return false;
  if (start) GkSplineCutStart(k, d, start, out, knotsOut, work);
  if (end) GkSplineCutEnd(k, d, end, out, nOut, knotsOut, work);
  GkMemFree(work);
  return true;
}
