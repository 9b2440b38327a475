// Adaptive Gauss-Legendre quadrature of an integrand along an offset Bezier piece.
#include <cmath>

#include "kernel/GkBezier.h"
#include "kernel/GkMem.h"
#include "kernel/GkNumeric.h"

namespace {

// Non-negative abscissae and weights of the 2, 4, ..., 16-point rules on [-1, 1]; each node stands for +-x.
const double kNodes[36][2] = {
    // 2 points
    {0.57735026918962573, 1.0},
    // 4 points
    {0.33998104358485626, 0.65214515486254609},
    {0.86113631159405257, 0.34785484513745385},
    // 6 points
    {0.2386191860831969, 0.46791393457269104},
    {0.66120938646626448, 0.36076157304813861},
    {0.93246951420315205, 0.17132449237917036},
    // 8 points
    {0.18343464249564981, 0.36268378337836199},
    {0.52553240991632899, 0.31370664587788727},
    {0.79666647741362673, 0.22238103445337448},
    {0.96028985649753629, 0.10122853629037626},
    // 10 points
    {0.14887433898163122, 0.29552422471475287},
    {0.43339539412924721, 0.26926671930999635},
    {0.67940956829902444, 0.21908636251598204},
    {0.86506336668898454, 0.14945134915058059},
    {0.97390652851717174, 0.066671344308688138},
    // 12 points
    {0.12523340851146891, 0.24914704581340277},
    {0.36783149899818018, 0.23349253653835481},
    {0.58731795428661748, 0.20316742672306592},
    {0.76990267419430469, 0.16007832854334622},
    {0.90411725637047491, 0.10693932599531843},
    {0.98156063424671924, 0.047175336386511828},
    // 14 points
    {0.10805494870734367, 0.21526385346315779},
    {0.31911236892788974, 0.2051984637212956},
    {0.5152486363581541, 0.18553839747793782},
    {0.68729290481168548, 0.15720316715819355},
    {0.82720131506976502, 0.12151857068790319},
    {0.92843488366357352, 0.080158087159760208},
    {0.98628380869681231, 0.03511946033175186},
    // 16 points
    {0.095012509837637441, 0.1894506104550685},
    {0.28160355077925892, 0.18260341504492358},
    {0.45801677765722737, 0.16915651939500254},
    {0.61787624440264377, 0.14959598881657674},
    {0.755404408355003, 0.12462897125553388},
    {0.86563120238783176, 0.095158511682492786},
    {0.9445750230732326, 0.062253523938647894},
    {0.98940093499164994, 0.027152459411754096},
};

// Halvings stop here and take the largest rule: an integrand that never settles must not recurse without end.
constexpr int kMaxDepth = 30;

bool Integrate(const GkWeightedPoint* h, int n, double d, double a, double b, int k, int m, double tol,
               GkIntegrand integrand, void* context, double* result, int depth) {
  // S and V (m each), then k + 1 derivative points.
  double* work = static_cast<double*>(GkMemAlloc((2 * m + 2 * (k + 1)) * sizeof(double)));
  if (!work) return false;
  double* S = work;
  double* V = S + m;
  GkPoint* der = reinterpret_cast<GkPoint*>(V + m);
  const double len = b - a;
  bool converged = false;
  int node = 0;
  for (int r = 0; r < 8 && !converged; ++r) {
    GkDoublesZero(S, m);
    for (int j = 0; j <= r; ++j, ++node) {
      const double x = kNodes[node][0], w = kNodes[node][1];
      for (int side = 0; side < 2; ++side) {
        const double u = side == 0 ? (1.0 + x) * 0.5 : (1.0 - x) * 0.5;
        if (!GkBezierEvalOffset(h, n, d, u, k, der)) continue;
        // Derivatives with respect to the global parameter.
        double f = 1.0;
        for (int o = 1; o <= k; ++o) {
          f /= len;
          der[o].x *= f;
          der[o].y *= f;
        }
        integrand(der, V, context);
        GkDoublesAddScaled(S, V, w, m, S);
      }
    }
    if (r > 0 && GkDoublesEqual(S, result, m, tol)) converged = true;
    GkDoublesCopy(S, m, result);
  }
  bool ok = true;
  if (converged || depth >= kMaxDepth) {
    GkDoublesScale(result, len * 0.5, m, result);
  } else {
    GkWeightedPoint* halves =
        static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
    ok = halves != nullptr;
    if (ok) {
      GkBezierSplitHalf(reinterpret_cast<const double*>(h), n, 3, reinterpret_cast<double*>(halves));
      const double mid = (a + b) * 0.5;
      ok = Integrate(halves, n, d, a, mid, k, m, tol, integrand, context, result, depth + 1) &&
           Integrate(halves + n - 1, n, d, mid, b, k, m, tol, integrand, context, S, depth + 1);
      if (ok) GkDoublesAdd(result, S, m, result);
      GkMemFree(halves);
    }
  }
  GkMemFree(work);
  return ok;
}

}  // namespace

bool GkBezierIntegrate(const GkWeightedPoint* hctrl, int n, double d, double a, double b, int k, int m,
                       double tol, GkIntegrand integrand, void* context, double* result) {
  return Integrate(hctrl, n, d, a, b, k, m, tol, integrand, context, result, 0);
}
