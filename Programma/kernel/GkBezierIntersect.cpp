// Intersection of two offset Bezier pieces by subdivision guided by tangent cones and hulls, with a
// two-parameter Newton iteration for transversal crossings of convex pieces.
#include <cmath>
#include <initializer_list>

#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkXing.h"

namespace {

double Cross(const GkPoint& u, const GkPoint& v) { return u.x * v.y - u.y * v.x; }

double L1(const GkPoint& v) { return std::fabs(v.x) + std::fabs(v.y); }

// Records a pair of end points of a common stretch when they agree within tolerance.
int CoincidentEnd(const GkPoint& p1, double u1, const GkIsectPiece& a, const GkPoint& p2, double u2,
                  const GkIsectPiece& b, GkList* list) {
  const double gap = GkDistL1(&p1, &p2);
  // Ends farther apart than the tolerance add nothing, and the 0 keeps the callers' sum a count of
  // recorded crossings.
  if (gap > g_dGkTolerance) return 0;
  GkPoint mid;
  GkMidPoint(&p1, &p2, &mid);
  return GkXingAddOrMerge(list, u1, a.a, a.b, a.span, u2, b.a, b.b, b.span, &mid, gap, GK_XING_OVERLAP_END);
}

}  // namespace

// Returns 1 when the control points agree in the same order, -1 when they agree with the second
// piece reversed, and 0 otherwise. The first point of h1 alone picks the order to test.
int GkBezierCoincide(const GkWeightedPoint* h1, int p, double d1, const GkWeightedPoint* h2, int q,
                     double d2) {
  if (p != q || std::fabs(d1 - d2) > g_dGkTolerance) return 0;
  int order = 0;
  if (GkHomogEqual(&h1[0], &h2[0]))
    order = 1;
  else if (GkHomogEqual(&h1[0], &h2[q - 1]))
    order = -1;
  else
    return 0;
  for (int i = 1; i < p; ++i) {
    // Reversed order counts from the far end: with q = 4, point 1 of h1 is compared with point 2
    // of h2.
    const GkWeightedPoint* other = order == 1 ? &h2[i] : &h2[q - 1 - i];
    if (!GkHomogEqual(&h1[i], other)) return 0;
  }
  return order;
}

// On failure th keeps its initial -1, and S or E may not be usable, so the piece must not be
// passed on to GkBezierIntersectStep.
bool GkIsectPieceInit(GkIsectPiece* piece, const GkWeightedPoint* h, int n, double d, double a, double b,
                      int32_t span) {
  *piece = GkIsectPiece{h, n, d, a, b, span, 0, {}, {}, {}, -1.0};
  GkBezierTangentCone(h, n, &piece->cls, &piece->cone);
  if (!GkBezierStartPoint(h, n, d, &piece->S) || !GkBezierEndPoint(h, n, d, &piece->E)) return false;
  piece->th = GkBezierThickness(&piece->S, &piece->E, piece->cls, &piece->cone);
  return true;
}

int GkBezierIntersect(const GkWeightedPoint* h1, int p, double d1, double a1, double b1, int32_t span1,
                      const GkWeightedPoint* h2, int q, double d2, double a2, double b2, int32_t span2,
                      GkList* list) {
  GkIsectPiece P1, P2;
  const bool ok1 = GkIsectPieceInit(&P1, h1, p, d1, a1, b1, span1);
  const bool ok2 = GkIsectPieceInit(&P2, h2, q, d2, a2, b2, span2);
  // Checked before any subdivision, because the hulls of two coincident pieces keep meeting along
  // the whole stretch however finely they are split.
  const int c = GkBezierCoincide(h1, p, d1, h2, q, d2);
  if (c != 0) {
    // Only the ends of the common stretch are recorded.
    if (!ok1 || !ok2) return 0;
    // The parameters are local to the piece, 0 at S and 1 at E. In the same order start pairs with
    // start; reversed, parameter 0 of one piece pairs with 1 of the other.
    if (c == 1)
      return CoincidentEnd(P1.S, 0, P1, P2.S, 0, P2, list) + CoincidentEnd(P1.E, 1, P1, P2.E, 1, P2, list);
    return CoincidentEnd(P1.S, 0, P1, P2.E, 1, P2, list) + CoincidentEnd(P1.E, 1, P1, P2.S, 0, P2, list);
  }
  if (!ok1 || !ok2) return 0;
  return GkBezierIntersectStep(&P1, &P2, list);
}

int GkBezierIntersectStep(const GkIsectPiece* p1, const GkIsectPiece* p2, GkList* list) {
  const double res = g_dGkResolution;
  if (!GkHullsMayMeet(&p1->S, &p1->E, p1->cls, &p1->cone, &p2->S, &p2->E, p2->cls, &p2->cone)) return 0;
  // When no tangent direction is shared, two such pieces cross at most once, so one Newton
  // solution settles the pair. A failed attempt is not taken as proof of no crossing: control
  // falls through to subdivision.
  if (std::abs(p1->cls) <= 1 && std::abs(p2->cls) <= 1 && !GkConesMayTouch(&p1->cone, &p2->cone)) {
    double u1, u2, residual;
    GkPoint x;
    // Newton works in the local 0 to 1 parameter, so the resolution is divided by the piece's
    // parameter width. A piece covering 0.25 of the source range gets 4 * res, which is again res
    // in the source parameter.
    if (GkBezierCrossingQuick(p1, res / (p1->b - p1->a), p2, res / (p2->b - p2->a), &u1, &u2, &residual, &x))
      return GkXingAddOrMerge(list, u1, p1->a, p1->b, p1->span, u2, p2->a, p2->b, p2->span, &x, residual,
                              GK_XING_CROSS);
  }
  // A tolerance of 1e-6, for example, would end the subdivision once both thicknesses are below
  // 1e-3. A negative thickness means no usable value and blocks this exit.
  if (p1->th >= 0 && p2->th >= 0 && std::fmax(p1->th, p2->th) < std::sqrt(g_dGkTolerance))
    return GkBezierEndGame(p1, p2, list);
  // The piece without a usable thickness is split first, otherwise the thicker one, so both shrink
  // towards the end game limit. Equal thicknesses split p2.
  bool splitFirst;
  if (p1->th < 0)
    splitFirst = true;
  else if (p2->th < 0)
    splitFirst = false;
  else
    splitFirst = p1->th > p2->th;
  const GkIsectPiece* whole = splitFirst ? p1 : p2;
  GkIsectPiece left, right;
  GkWeightedPoint* block = nullptr;
  if (!GkBezierHalve(whole, &left, &right, &block)) return 0;
  int n;
  if (splitFirst)
    n = GkBezierIntersectStep(&left, p2, list) + GkBezierIntersectStep(&right, p2, list);
  else
    n = GkBezierIntersectStep(p1, &left, list) + GkBezierIntersectStep(p1, &right, list);
  // The halves point into this block, so it may be released only after both recursive calls have
  // returned.
  GkMemFree(block);
  return n;
}

// Both halves share one block, which the caller frees after a true return. On false nothing is
// left allocated and the halves are not written.
bool GkBezierHalve(const GkIsectPiece* piece, GkIsectPiece* left, GkIsectPiece* right,
                   GkWeightedPoint** block) {
  const int n = piece->n;
  // The halves have the split point in common: n = 4 needs 7 points, 0 to 3 for the left half and
  // 3 to 6 for the right.
  GkWeightedPoint* h = static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
  if (!h) return false;
  GkBezierSplitHalf(reinterpret_cast<const double*>(piece->h), n, 3, reinterpret_cast<double*>(h));
  const double mid = (piece->a + piece->b) / 2;
  GkPoint m;
  if (!GkBezierEndPoint(h, n, piece->d, &m)) {
    GkMemFree(h);
    return false;
  }
  *left = *piece;
  *right = *piece;
  left->h = h;
  left->b = mid;
  left->E = m;
  right->h = h + n - 1;
  right->a = mid;
  right->S = m;
  // The class, cone and thickness copied from the whole piece don't describe a half and must be
  // computed again, after S and E are set.
  for (GkIsectPiece* half : {left, right}) {
    GkBezierTangentCone(half->h, n, &half->cls, &half->cone);
    half->th = GkBezierThickness(&half->S, &half->E, half->cls, &half->cone);
  }
  *block = h;
  return true;
}

bool GkBezierCrossingQuick(const GkIsectPiece* p1, double tol1, const GkIsectPiece* p2, double tol2,
                           double* u1, double* u2, double* residual, GkPoint* point) {
  const GkPoint c1 = {p1->E.x - p1->S.x, p1->E.y - p1->S.y}, c2 = {p2->E.x - p2->S.x, p2->E.y - p2->S.y};
  const GkPoint w = {p2->S.x - p1->S.x, p2->S.y - p1->S.y};
  const double den = Cross(c1, c2);
  if (den == 0.0) return false;
  // Solves S1 + lambda * c1 = S2 + mu * c2. Chords from (0,0) to (2,0) and from (1,-1) to (1,1)
  // give den = 4 and both values 2 / 4 = 0.5.
  const double lambda = Cross(w, c2) / den, mu = Cross(w, c1) / den;
  // The curves bulge away from their chords, so a true crossing may lie slightly beyond a chord's
  // end; hence the margin of 0.1.
  if (lambda < -0.1 || lambda > 1.1 || mu < -0.1 || mu > 1.1) return false;
  if (!GkBezierNewton2(p1, lambda, tol1, p2, mu, tol2, u1, u2)) return false;
  GkPoint a, b;
  if (!GkBezierPointOffset(p1->h, p1->n, p1->d, *u1, &a) ||
      !GkBezierPointOffset(p2->h, p2->n, p2->d, *u2, &b))
    return false;
  const double gap = GkDistL1(&a, &b);
  // Newton stops on small parameter steps, which doesn't by itself show that the two points agree.
  if (gap > g_dGkTolerance) return false;
  *residual = gap;
  GkMidPoint(&a, &b, point);
  return true;
}

bool GkBezierNewton2(const GkIsectPiece* p1, double u1, double tol1, const GkIsectPiece* p2, double u2,
                     double tol2, double* u1Out, double* u2Out) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  for (int it = 0; it < 11; ++it) {
    GkPoint P1[2], P2[2];
    if (!GkBezierEvalOffset(p1->h, p1->n, p1->d, u1, 1, P1) ||
        !GkBezierEvalOffset(p2->h, p2->n, p2->d, u2, 1, P2))
      return false;
    const double s1 = L1(P1[1]), s2 = L1(P2[1]);
    const double D = Cross(P1[1], P2[1]);
    // D grows with both derivative lengths, so it is compared relative to them. Vanishing
    // derivatives or nearly parallel tangents would make the division below meaningless.
    if (s1 <= tol || s2 <= tol || std::fabs(D) <= res * s1 * s2) return false;
    const GkPoint delta = {P2[0].x - P1[0].x, P2[0].y - P1[0].y};
    double n1 = u1 + Cross(delta, P2[1]) / D, n2 = u2 + Cross(delta, P1[1]) / D;
    // Early steps that leave the piece are pulled back into it; later ones fail.
    const bool late = it >= 2;
    if (n1 < 0 || n1 > 1 || n2 < 0 || n2 > 1) {
      if (late) return false;
      // Goes half the way to the violated end: from 0.4, a step to -0.2 becomes 0.2 and a step to
      // 1.3 becomes 0.7.
      if (n1 < 0) n1 = u1 / 2;
      if (n1 > 1) n1 = (u1 + 1) / 2;
      if (n2 < 0) n2 = u2 / 2;
      if (n2 > 1) n2 = (u2 + 1) / 2;
    }
    const bool converged = std::fabs(n1 - u1) < tol1 && std::fabs(n2 - u2) < tol2;
    u1 = n1;
    u2 = n2;
    if (converged) {
      *u1Out = u1;
      *u2Out = u2;
      return true;
    }
  }
  return false;
}
