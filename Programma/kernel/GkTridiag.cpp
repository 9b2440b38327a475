// Tridiagonal and cyclic tridiagonal solvers without pivoting, used by spline interpolation.
#include <cmath>

#include "kernel/GkBSpline.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

double* AllocDoubles(int count) {
  return static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(count > 0 ? count : 1) * sizeof(double)));
}

bool Vanishes(double pivot) { return std::fabs(pivot) <= g_dGkResolution; }

}  // namespace

bool GkTridiagFactor(const double* D, const double* L, const double* U, int n, double* p, double* m) {
  if (n < 1) return false;
  p[0] = D[0];
  if (Vanishes(p[0])) return false;
  for (int i = 1; i < n; ++i) {
    m[i - 1] = -U[i - 1] / p[i - 1];
    p[i] = D[i] + m[i - 1] * L[i - 1];
    if (Vanishes(p[i])) return false;
  }
  return true;
}

void GkTridiagSubst(const double* p, const double* m, const double* L, const double* R, int n, int d,
                    double* X) {
  // Forward into X, then backward in place.
  for (int c = 0; c < d; ++c) X[c] = R[c] / p[0];
  for (int i = 1; i < n; ++i)
    for (int c = 0; c < d; ++c) X[i * d + c] = (R[i * d + c] - L[i - 1] * X[(i - 1) * d + c]) / p[i];
  for (int i = n - 2; i >= 0; --i)
    for (int c = 0; c < d; ++c) X[i * d + c] += m[i] * X[(i + 1) * d + c];
}

bool GkTridiagSolve(const double* D, const double* L, const double* U, const double* R, int n, int d,
                    double* X) {
  if (n < 1) return false;
  double* p = AllocDoubles(2 * n);
  if (!p) return false;
  double* m = p + n;
  const bool ok = GkTridiagFactor(D, L, U, n, p, m);
  if (ok) GkTridiagSubst(p, m, L, R, n, d, X);
  GkMemFree(p);
  return ok;
}

bool GkCyclicTridiagFactor(const double* D, const double* L, const double* U, int n, double* p, double* m,
                           double* c, double* r) {
  if (n < 1) return false;
  p[0] = D[0];
  if (Vanishes(p[0])) return false;
  if (n == 1) {
    // A single unknown has no corner: its fill-in is zero.
    c[0] = 0.0;
    return true;
  }
  if (n == 2) {
    // With two unknowns the corner entries fall on the band itself: they add to it.
    c[0] = U[0] + L[1];
    m[0] = (L[0] + U[1]) / p[0];
    p[1] = D[1] - m[0] * c[0];
    return !Vanishes(p[1]);
  }
  // Row i (i < n-1) keeps the pivot p[i], U[i] to its right and the fill c[i] in the last column;
  // the last row loses its entries left of the diagonal one by one (multipliers r), accumulating the
  // corner products into its pivot.
  double lastRow = U[n - 1];  // A(n-1, 0), the fill of the last row
  double last = D[n - 1];
  c[0] = L[n - 1];  // A(0, n-1)
  for (int i = 1; i <= n - 2; ++i) {
    m[i - 1] = L[i - 1] / p[i - 1];
    p[i] = D[i] - m[i - 1] * U[i - 1];
    if (Vanishes(p[i])) return false;
    c[i] = -m[i - 1] * c[i - 1];
    r[i - 1] = lastRow / p[i - 1];
    last -= r[i - 1] * c[i - 1];
    lastRow = -r[i - 1] * U[i - 1];
  }
  // The entries next to the last pivot combine the band and the fills.
  c[n - 2] += U[n - 2];
  m[n - 2] = (L[n - 2] + lastRow) / p[n - 2];
  const double plain = D[n - 1] - L[n - 2] / p[n - 2] * U[n - 2];
  if (Vanishes(plain)) return false;
  last -= m[n - 2] * c[n - 2];
  p[n - 1] = last;
  return !Vanishes(p[n - 1]);
}

void GkCyclicTridiagSubst(const double* p, const double* m, const double* c, const double* r, const double* U,
                          const double* R, int n, int d, double* X) {
  if (n == 1) {
    for (int k = 0; k < d; ++k) X[k] = R[k] / p[0];
    return;
  }
  if (n == 2) {
    for (int k = 0; k < d; ++k) {
      X[d + k] = (R[d + k] - m[0] * R[k]) / p[1];
      X[k] = (R[k] - c[0] * X[d + k]) / p[0];
    }
    return;
  }
  for (int k = 0; k < d; ++k) {
    // Forward elimination of the right-hand side, rows 0..n-2 and the last row.
    double yLast = R[(n - 1) * d + k];
    X[k] = R[k];
    for (int i = 1; i <= n - 2; ++i) {
      X[i * d + k] = R[i * d + k] - m[i - 1] * X[(i - 1) * d + k];
      yLast -= r[i - 1] * X[(i - 1) * d + k];
    }
    yLast -= m[n - 2] * X[(n - 2) * d + k];
    const double xl = yLast / p[n - 1];
    X[(n - 1) * d + k] = xl;
    X[(n - 2) * d + k] = (X[(n - 2) * d + k] - c[n - 2] * xl) / p[n - 2];
    for (int i = n - 3; i >= 0; --i)
      X[i * d + k] = (X[i * d + k] - U[i] * X[(i + 1) * d + k] - c[i] * xl) / p[i];
  }
}

bool GkCyclicTridiagSolve(const double* D, const double* L, const double* U, const double* R, int n, int d,
                          double* X) {
  if (n < 1) return false;
  double* p = AllocDoubles(4 * n);
  if (!p) return false;
  double* m = p + n;
  double* c = m + n;
  double* r = c + n;
  const bool ok = GkCyclicTridiagFactor(D, L, U, n, p, m, c, r);
  if (ok) GkCyclicTridiagSubst(p, m, c, r, U, R, n, d, X);
  GkMemFree(p);
  return ok;
}
