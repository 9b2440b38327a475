// Whole-spline numerics span by span: evaluation with offset, point location, integration, curvature.
#include <cmath>
#include <cstring>
#include <functional>

#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineWalk.h"

namespace {

// Evaluates a spline and runs whole-curve queries on it by reducing the work to single knot spans.
// Point evaluation takes homogeneous derivatives from the k control points of one span and then
// projects and offsets them. Range queries go through GkSplineWalkSpans, which turns each span
// into a Bezier piece, trims it to the range and hands it to a visitor that keeps the running
// result. Positions are passed by address because the span lookup may correct their span index.
const double* AsDoubles(const GkWeightedPoint* p) { return reinterpret_cast<const double*>(p); }

// Homogeneous derivatives 0..m at the position's span (found first); false outside the knot domain.
bool SpanDerivs(const GkWeightedPoint* points, int n, int k, const double* knots, GkEdgeRef* pos, int m,
                GkWeightedPoint* h) {
  if (!GkKnotSpan(n, k, knots, pos)) return false;
  // Span s depends on points s-k+1 to s: for k = 4 and span 5 these are points 2 to 5. The knots
  // are shifted by the same amount to stay in step.
  const int i0 = pos->span - k + 1;
  return GkSpanEval(AsDoubles(points + i0), k, knots + i0, 3, pos->param, m, reinterpret_cast<double*>(h));
}

}  // namespace

// Writes k points to out. Spans below k-1 lack the full set of control points and are refused.
bool GkSplineSpanPiece(const GkWeightedPoint* points, int k, const double* knots, int span,
                       GkWeightedPoint* out) {
  const int i0 = span - k + 1;
  if (i0 < 0) return false;
  GkSpanToBezier(AsDoubles(points + i0), k, knots + i0, 3, reinterpret_cast<double*>(out));
  return true;
}

// Visits the pieces from a to b in ascending order, so a must not lie after b. One buffer serves
// all pieces, so a visitor must not keep the pointer. A visitor that returns false ends the walk,
// yet the result is still true; false means that a span lookup or the allocation failed.
bool GkSplineWalkSpans(const GkWeightedPoint* points, int n, int k, const double* knots, const GkEdgeRef* a,
                       const GkEdgeRef* b, bool skipShortLast, const GkSpanVisitor& visit) {
  const double res = g_dGkResolution;
  GkEdgeRef A = *a, B = *b;
  if (!GkKnotSpan(n, k, knots, &A) || !GkKnotSpan(n, k, knots, &B)) return false;
  GkWeightedPoint local[16];
  GkWeightedPoint* piece =
      k <= 16 ? local : static_cast<GkWeightedPoint*>(GkMemAlloc(k * sizeof(GkWeightedPoint)));
  if (!piece) return false;
  double* pd = reinterpret_cast<double*>(piece);
  const int sa = A.span, sb = B.span;
  const double ua0 = knots[sa], ua1 = knots[sa + 1];
  bool go = true;
  GkSplineSpanPiece(points, k, knots, sa, piece);
  // Cuts off the part before A in place: in a span from 2 to 4 with A at 2.5, the split is at
  // 0.25.
  if (A.param > ua0 + res) GkBezierRightPart(pd, k, 3, (A.param - ua0) / (ua1 - ua0), pd);
  if (sb == sa) {
    // The piece now starts at A, so B is measured from there: with A = 2.5, B = 3 and span end 4,
    // the split is at 1/3, not 1/2.
    if (ua1 - A.param > res) GkBezierLeftPart(pd, k, 3, (B.param - A.param) / (ua1 - A.param), pd);
    visit(piece, A.param, B.param, sa);
  } else {
    // When A sits on the end knot, the first piece would have no length and is left out.
    if (A.param + res < ua1) go = visit(piece, A.param, ua1, sa);
    for (int i = sa + 1; go && i < sb; ++i) {
      // Repeated knots give empty spans, which would divide by zero when a visitor or trim scales
      // by the width.
      if (knots[i + 1] - knots[i] <= res) continue;
      GkSplineSpanPiece(points, k, knots, i, piece);
      go = visit(piece, knots[i], knots[i + 1], i);
    }
    const double ub0 = knots[sb], ub1 = knots[sb + 1];
    // If B lies on the first knot of its span, the previous piece already reached it.
    if (go && B.param > ub0 + res && !(skipShortLast && ub1 - ub0 <= res)) {
      GkSplineSpanPiece(points, k, knots, sb, piece);
      if (std::fabs(B.param - ub1) > res) GkBezierLeftPart(pd, k, 3, (B.param - ub0) / (ub1 - ub0), pd);
      visit(piece, ub0, B.param, sb);
    }
  }
  if (piece != local) GkMemFree(piece);
  return true;
}

bool GkSplineEvalDerivs(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                        GkEdgeRef* pos, int m, GkPoint* out) {
  const bool offset = std::fabs(d) > g_dGkResolution;
  // The offset uses the unit normal, which is built from the first derivative, so its m-th
  // derivative needs order m + 1 of the base curve.
  const int order = offset ? m + 1 : m;
  GkWeightedPoint hLocal[8];
  GkPoint qLocal[8];
  // The local arrays hold orders 0 to 7; higher ones go to the heap.
  const bool small = order < 8;
  GkWeightedPoint* h =
      small ? hLocal : static_cast<GkWeightedPoint*>(GkMemAlloc((order + 1) * sizeof(GkWeightedPoint)));
  GkPoint* q = small ? qLocal : static_cast<GkPoint*>(GkMemAlloc((order + 1) * sizeof(GkPoint)));
  bool ok = h && q && SpanDerivs(points, n, k, knots, pos, order, h);
  if (ok)
    ok = offset ? GkHomogToCartDerivs(h, order, q) && GkOffsetDerivs(q, d, m, out)
                : GkHomogToCartDerivs(h, m, out);
  if (!small) {
    GkMemFree(h);
    GkMemFree(q);
  }
  return ok;
}

// Both point and dir may be null. The direction is that of the base curve and is not normalized.
bool GkSplineEvalDir(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                     GkEdgeRef* pos, GkPoint* point, GkPoint* dir) {
  const double tol = g_dGkTolerance;
  const bool needDir = dir || std::fabs(d) > tol;
  GkWeightedPoint h[2];
  if (!SpanDerivs(points, n, k, knots, pos, needDir ? 1 : 0, h)) return false;
  const double X = h[0].x, Y = h[0].y, W = h[0].w;
  GkPoint t = {0.0, 0.0};
  // This is W squared times the true derivative, which spares a division and keeps the direction.
  // For X = 4, W = 2, X' = 6 and W' = 1 it gives 8, while the derivative of X/W is 2.
  if (needDir) t = {W * h[1].x - h[1].w * X, W * h[1].y - h[1].w * Y};
  if (point) {
    if (W <= g_dGkResolution) return false;
    GkPoint p = {X / W, Y / W};
    if (std::fabs(d) > tol) {
      const double L = std::hypot(t.x, t.y);
      // Without a tangent there is no normal to offset along.
      if (L <= tol) return false;
      // A positive d moves to the right of the travel direction when y points up: t = (3, 4) and d
      // = 2 shift the point by (1.6, -1.2). This matches the factor 1 + d * kappa used for offset
      // curvature.
      p.x += d / L * t.y;
      p.y -= d / L * t.x;
    }
    *point = p;
  }
  if (dir) *dir = t;
  return true;
}

bool GkSplineParamOfPoint(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                          const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q, GkEdgeRef* pos,
                          GkPoint* foot) {
  bool found = false;
  double best = 0.0;
  GkSplineWalkSpans(points, n, k, knots, a, b, true,
                    [&](const GkWeightedPoint* piece, double ta, double tb, int span) {
                      double u, dist;
                      GkPoint p;
                      // Each span offers its own foot point and the nearest wins; on equal
                      // distance the earlier span stays.
                      if (GkBezierFootPoint(piece, k, d, q, &u, &p, &dist) && (!found || dist < best)) {
                        found = true;
                        best = dist;
                        *pos = GkEdgeRef{ta + u * (tb - ta), span};
                        if (foot) *foot = p;
                      }
                      // The walk never stops early, since a later span may come closer.
                      return true;
                    });
  return found;
}

// With dist given, it must hold an upper bound on entry, and the closest hit below that bound is
// returned. With dist null, the first hit within limit ends the search.
bool GkSplineNearPoint(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                       const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q, double limit, GkEdgeRef* pos,
                       double* dist) {
  bool found = false;
  GkSplineWalkSpans(points, n, k, knots, a, b, false,
                    [&](const GkWeightedPoint* piece, double ta, double tb, int span) {
                      double t, hit;
                      if (!GkBezierPointOn(piece, k, d, q, limit, ta, tb, &t, &hit)) return true;
                      // Strictly smaller hits replace the bound: starting from 0.5, hits of 0.3
                      // and then 0.4 leave 0.3.
                      if (dist && hit >= *dist) return true;
                      found = true;
                      if (pos) *pos = GkEdgeRef{t, span};
                      if (dist) *dist = hit;
                      return dist != nullptr;
                    });
  return found;
}

// Adds up m integral components span by span. On false, sum may hold a partial total and must not
// be used.
bool GkSplineIntegrate(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                       const GkEdgeRef* a, const GkEdgeRef* b, int order, int m, double tol,
                       GkIntegrand integrand, void* context, double* sum) {
  GkDoublesZero(sum, m);
  double* part = static_cast<double*>(GkMemAlloc(m * sizeof(double)));
  if (!part) return false;
  bool ok = true;
  const bool walked = GkSplineWalkSpans(
      points, n, k, knots, a, b, false, [&](const GkWeightedPoint* piece, double ta, double tb, int) {
        // The tolerance applies to each piece by itself, so errors can add up over many spans.
        if (!GkBezierIntegrate(piece, k, d, ta, tb, order, m, tol, integrand, context, part)) {
          // The walk reports true even when stopped by its visitor, so the failure needs its own
          // flag.
          ok = false;
          return false;
        }
        GkDoublesAdd(sum, part, m, sum);
        return true;
      });
  GkMemFree(part);
  return walked && ok;
}

// Returns the number of extremes added to list, or -1 on failure, when entries of earlier spans
// may remain in the list for the caller to free.
int GkSplineCurvatureExtremes(const GkWeightedPoint* points, int n, int k, const double* knots,
                              GkList* list) {
  // Order 2 has no curvature to speak of.
  if (k < 3) return 0;
  GkWeightedPoint* piece = static_cast<GkWeightedPoint*>(GkMemAlloc(k * sizeof(GkWeightedPoint)));
  if (!piece) return -1;
  const bool polynomial = GkBezierIsPolynomial(points, n);
  // Declared outside the loop so that the sign left by one span reaches the next; the spans must
  // therefore be taken in order.
  int sign = 0, count = 0;
  // The valid domain covers spans k-1 to n-1: for n = 7 and k = 4 these are 3 to 6.
  for (int i = k - 1; i <= n - 1; ++i) {
    if (knots[i + 1] - knots[i] <= g_dGkResolution) continue;
    GkSplineSpanPiece(points, k, knots, i, piece);
    const int c = polynomial
                      ? GkBezierCurvatureExtremesPoly(piece, k, knots[i], knots[i + 1], i, &sign, list)
                      : GkBezierCurvatureExtremesRational(piece, k, knots[i], knots[i + 1], i, &sign, list);
    if (c < 0) {
      count = -1;
      break;
    }
    count += c;
  }
  GkMemFree(piece);
  return count;
}

// Curvature of the curve offset by d, taken from the base curvature as kappa / (1 + d * kappa). A
// circle of radius 2 with kappa 0.5 and d = 1 gives 0.5 / 1.5 = 1/3, that is radius 3.
bool GkSplineOffsetCurvature(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                             GkEdgeRef* pos, double* out) {
  GkWeightedPoint h[3];
  if (!SpanDerivs(points, n, k, knots, pos, 2, h)) return false;
  double kappa;
  if (!GkHomogCurvature(&h[0], &h[1], &h[2], &kappa)) return false;
  if (std::fabs(d) > g_dGkTolerance) {
    const double f = 1.0 + d * kappa;
    // Here the offset has a cusp and its curvature is unbounded.
    if (std::fabs(f) <= g_dGkTolerance) return false;
    kappa /= f;
  }
  *out = kappa;
  return true;
}
