// Curvature extremes of spline spans: the Bernstein numerator of the curvature derivative and its roots.
#include <cmath>

#include "kernel/GkBernstein.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

// Work storage of doubles released on every path.
class Doubles {
 public:
  explicit Doubles(int count)
      : m_p(static_cast<double*>(GkMemAlloc((count > 0 ? count : 1) * sizeof(double)))) {}
  ~Doubles() { GkMemFree(m_p); }
  Doubles(const Doubles&) = delete;
  Doubles& operator=(const Doubles&) = delete;
  double* get() { return m_p; }
  bool ok() const { return m_p != nullptr; }

 private:
  double* m_p;
};

// Records the extremes given the numerator coefficients N (count c) of the curvature derivative.
int Record(const GkWeightedPoint* hctrl, int n, double a, double b, int32_t span, int* sign, const double* N,
           int c, GkList* list) {
  GkList* roots = GkListNew();
  if (!roots) return -1;
  int count = GkBernsteinRoots(N, c, roots);
  if (count < 0) {
    GkListFree(roots, GkMemFree);
    return -1;
  }
  // A sign change of the derivative across the knot at the start of the span is an extreme there.
  if ((*sign < 0 && N[0] > 0) || (*sign >= 1 && N[0] < 0)) {
    if (GkCurvatureExtremeAppend(hctrl, n, 0.0, a, b, span, list)) ++count;
  }
  *sign = N[c - 1] > 0 ? 1 : (N[c - 1] < 0 ? -1 : 0);
  for (GkListNode* node = roots->head; node; node = node->next) {
    const GkRootRec* r = static_cast<const GkRootRec*>(node->data);
    if (!GkCurvatureExtremeAppend(hctrl, n, r->t, a, b, span, list)) --count;
  }
  GkListFree(roots, GkMemFree);
  return count;
}

// out := f1 * (a * b) over the product's coefficients; a (p), b (q).
bool ScaledProduct(const double* a, int p, const double* b, int q, double f, double* out) {
  if (!GkBernsteinProduct(a, p, b, q, out)) return false;
  GkDoublesScale(out, f, p + q - 1, out);
  return true;
}

}  // namespace

bool GkCurvatureExtremeAppend(const GkWeightedPoint* hctrl, int n, double u, double a, double b, int32_t span,
                              GkList* list) {
  const double t = a + (b - a) * u;
  const GkBreakpoint* last = list->tail ? static_cast<const GkBreakpoint*>(list->tail->data) : nullptr;
  if (last && std::fabs(last->param - t) <= g_dGkResolution) return false;
  double kappa;
  if (!GkBezierCurvatureOffset(hctrl, n, 0.0, u, &kappa)) return false;
  GkBreakpoint* rec = GkBreakpointNew(t, span, kappa);
  if (!rec) return false;
  if (!GkListAppend(list, rec)) {
    GkMemFree(rec);
    return false;
  }
  return true;
}

int GkBezierCurvatureExtremesPoly(const GkWeightedPoint* hctrl, int n, double a, double b, int32_t span,
                                  int* sign, GkList* list) {
  if (n < 3) return 0;
  const int nS = 2 * n - 3, nK = 2 * n - 5, nN = 4 * n - 10;
  Doubles work(2 * (n - 1) + nS + 2 * nK + 3 * nN);
  if (!work.ok()) return -1;
  GkPoint* D = reinterpret_cast<GkPoint*>(work.get());
  double* S = work.get() + 2 * (n - 1);
  double* K = S + nS;
  double* N = K + nK;
  double* T = N + nN;
  double* dS = T + nN;   // nS - 1 used
  double* dK = dS + nN;  // nK - 1 used
  for (int i = 0; i < n - 1; ++i) D[i] = {hctrl[i + 1].x - hctrl[i].x, hctrl[i + 1].y - hctrl[i].y};
  if (!GkBernsteinDot(D, n - 1, D, n - 1, S) || !GkBernsteinCross(D, n - 1, K)) return -1;
  // N = (2n-6) S dK - 1.5 (2n-4) dS K; the first term vanishes for a quadratic (constant K).
  GkDoublesDiff(S, nS, dS);
  if (!ScaledProduct(dS, nS - 1, K, nK, -1.5 * (2 * n - 4), N)) return -1;
  if (n > 3) {
    GkDoublesDiff(K, nK, dK);
    if (!ScaledProduct(S, nS, dK, nK - 1, 2 * n - 6, T)) return -1;
    GkDoublesAdd(N, T, nN, N);
  }
  return Record(hctrl, n, a, b, span, sign, N, nN, list);
}

int GkBezierCurvatureExtremesRational(const GkWeightedPoint* hctrl, int n, double a, double b, int32_t span,
                                      int* sign, GkList* list) {
  if (n < 3) return 0;
  const int nH = 2 * n - 3, nS = 4 * n - 7, nK = 4 * n - 9, nT = 5 * n - 11, nN = 9 * n - 19;
  Doubles work(2 * nH + 2 * nS + 2 * nK + 2 * n + 2 * nT + (nK + n - 1) + 2 * nN);
  if (!work.ok()) return -1;
  GkPoint* H = reinterpret_cast<GkPoint*>(work.get());
  double* S = work.get() + 2 * nH;
  double* dS = S + nS;
  double* K = dS + nS;
  double* dK = K + nK;
  double* W = dK + nK;
  double* dW = W + n;
  double* T = dW + n;
  double* tmp = T + nT;
  double* KW = tmp + nT;
  double* N = KW + (nK + n - 1);
  double* N2 = N + nN;
  if (!GkBezierHodographWeighted(hctrl, n, H)) return -1;
  if (!GkBernsteinDot(H, nH, H, nH, S) || !GkBernsteinCross(H, nH, K)) return -1;
  for (int i = 0; i < n; ++i) W[i] = hctrl[i].w;
  GkDoublesDiff(W, n, dW);
  GkDoublesDiff(K, nK, dK);
  GkDoublesDiff(S, nS, dS);
  // T = 2(n-1) K dW + (4n-10) W dK.
  if (!ScaledProduct(K, nK, dW, n - 1, 2.0 * (n - 1), T)) return -1;
  if (!ScaledProduct(W, n, dK, nK - 1, 4.0 * n - 10, tmp)) return -1;
  GkDoublesAdd(T, tmp, nT, T);
  // N = T S - 1.5 (4n-8) dS (K W).
  if (!GkBernsteinProduct(K, nK, W, n, KW)) return -1;
  if (!GkBernsteinProduct(T, nT, S, nS, N)) return -1;
  if (!ScaledProduct(dS, nS - 1, KW, nK + n - 1, -1.5 * (4 * n - 8), N2)) return -1;
  GkDoublesAdd(N, N2, nN, N);
  return Record(hctrl, n, a, b, span, sign, N, nN, list);
}
