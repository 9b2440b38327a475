// Adaptive Gauss-Legendre quadrature of an integrand along an offset Bezier piece.
#include <cmath>

#include "kernel/GkBezier.h"
#include "kernel/GkMem.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPoint.h"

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

// The share of the tolerance that a piece's integral, by its rules and by its halves, keeps to: the pieces'
// errors add up over the spans of an edge.
constexpr double kSplitShare = 0.1;

// Halvings stop here and take the largest rule: an integrand that never settles must not recurse without end.
constexpr int kMaxDepth = 30;

// Whether every component of a and b agrees within tol, or within the rounding of values so large that tol
// lies below it (a spline far from the origin would otherwise be halved to the largest depth everywhere).
bool Agree(const double* a, const double* b, int m, double tol) {
  constexpr double kRelative = 1e-12;
  for (int i = 0; i < m; ++i)
    if (std::fabs(a[i] - b[i]) > std::fmax(tol, kRelative * std::fmax(std::fabs(a[i]), std::fabs(b[i]))))
      return false;
  return true;
}

// The rules of increasing order on the piece until two successive ones agree within tol (compared before
// the scaling), else the largest; the integral over [a, b] into result. False when storage runs out.
bool Rules(const GkWeightedPoint* h, int n, double d, double a, double b, int k, int m, double tol,
           GkIntegrand integrand, void* context, double* result, bool* converged) {
  // S and V (m each), then k + 1 derivative points.
  double* work = static_cast<double*>(GkMemAlloc((2 * m + 2 * (k + 1)) * sizeof(double)));
  if (!work) return false;
  double* S = work;
  double* V = S + m;
  GkPoint* der = reinterpret_cast<GkPoint*>(V + m);
  const double len = b - a;
  *converged = false;
  int node = 0;
  for (int r = 0; r < 8 && !*converged; ++r) {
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
    if (r > 0 && Agree(S, result, m, tol)) *converged = true;
    GkDoublesCopy(S, m, result);
  }
  GkDoublesScale(result, len * 0.5, m, result);
  GkMemFree(work);
  return true;
}

// The tolerance of the rules, compared before the scaling by half the range len, that keeps a piece's
// integral within tolAbs, and never looser than tol.
double RuleTol(double tol, double tolAbs, double len) { return std::fmin(tol, 2.0 * tolAbs / len); }

// Whether the piece turns through more than a third of a turn and its control polygon is longer than len:
// there the speed may dip to nearly nothing over a stretch too short for the rules to see (a cusp or a small
// hook), so such a piece is halved until its pieces are that short or turn less.
bool TurnsSharply(const GkWeightedPoint* h, int n, double len) {
  int cls = 0;
  GkCone cone;
  GkBezierTangentCone(h, n, &cls, &cone);
  if (cls >= -1 && cls <= 1 && GkVecDot(&cone.a, &cone.b) >= -0.5) return false;
  double polygon = 0.0;
  for (int i = 1; i < n && polygon <= len; ++i) {
    if (h[i].w <= 0.0 || h[i - 1].w <= 0.0) return true;
    polygon +=
        std::hypot(h[i].x / h[i].w - h[i - 1].x / h[i - 1].w, h[i].y / h[i].w - h[i - 1].y / h[i - 1].w);
  }
  return polygon > len;
}

// The integral of the piece whose rules gave whole (settled or not): the rules agreeing on the piece may do
// so by chance where it turns sharply, so it stands only when it settled and its two halves, each settled,
// add up to it within tolAbs; otherwise each half is refined in turn with half of tolAbs.
bool Refine(const GkWeightedPoint* h, int n, double d, double a, double b, int k, int m, double tol,
            double tolAbs, GkIntegrand integrand, void* context, const double* whole, bool settled,
            double* result, int depth) {
  GkWeightedPoint* halves = static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
  double* parts = static_cast<double*>(GkMemAlloc(3 * m * sizeof(double)));
  bool ok = halves && parts;
  if (ok) {
    double* left = parts;
    double* right = parts + m;
    double* sum = parts + 2 * m;
    GkBezierSplitHalf(reinterpret_cast<const double*>(h), n, 3, reinterpret_cast<double*>(halves));
    const double mid = (a + b) * 0.5;
    const GkWeightedPoint* hr = halves + n - 1;
    bool settledL = false, settledR = false;
    // Each half's rules settle within its share of tolAbs.
    const double halfTol = RuleTol(tol, tolAbs, b - a);
    ok = Rules(halves, n, d, a, mid, k, m, halfTol, integrand, context, left, &settledL) &&
         Rules(hr, n, d, mid, b, k, m, halfTol, integrand, context, right, &settledR);
    if (ok) {
      GkDoublesAdd(left, right, m, sum);
      if (depth >= kMaxDepth ||
          (settled && settledL && settledR && Agree(sum, whole, m, tolAbs) && !TurnsSharply(h, n, tolAbs))) {
        GkDoublesCopy(sum, m, result);
      } else {
        ok = Refine(halves, n, d, a, mid, k, m, tol, tolAbs * 0.5, integrand, context, left, settledL, result,
                    depth + 1) &&
             Refine(hr, n, d, mid, b, k, m, tol, tolAbs * 0.5, integrand, context, right, settledR, sum,
                    depth + 1);
        if (ok) GkDoublesAdd(result, sum, m, result);
      }
    }
  }
  GkMemFree(parts);
  GkMemFree(halves);
  return ok;
}

}  // namespace

bool GkBezierIntegrate(const GkWeightedPoint* hctrl, int n, double d, double a, double b, int k, int m,
                       double tol, GkIntegrand integrand, void* context, double* result) {
  double* whole = static_cast<double*>(GkMemAlloc(m * sizeof(double)));
  bool settled = false;
  const double tolAbs = kSplitShare * tol;
  const bool ok =
      whole &&
      Rules(hctrl, n, d, a, b, k, m, RuleTol(tol, tolAbs, b - a), integrand, context, whole, &settled) &&
      Refine(hctrl, n, d, a, b, k, m, tol, tolAbs, integrand, context, whole, settled, result, 1);
  GkMemFree(whole);
  return ok;
}
