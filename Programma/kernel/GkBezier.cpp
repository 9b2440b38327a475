// Bezier subdivision by de Casteljau's scheme in place.
#include "kernel/GkBezier.h"

void GkBezierSplitHalf(const double* ctrl, int n, int m, double* out) {
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < m; ++k) out[2 * i * m + k] = ctrl[i * m + k];
  for (int r = 1; r < n; ++r)
    for (int i = r; i <= 2 * n - 2 - r; i += 2)
      for (int k = 0; k < m; ++k) out[i * m + k] = (out[(i - 1) * m + k] + out[(i + 1) * m + k]) * 0.5;
}
