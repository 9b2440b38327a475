// Curvature breakpoints of a spline, the cusps of its offsets and the regular pieces of an offset.
#include <cmath>

#include "kernel/GkBSpline.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

// Finds the parameters where 1 + (total offset) * (base curvature) crosses zero, the places where
// an offset curve folds back, and uses them to cut an offset into regular pieces. Cusp brackets
// such a place by bisection and tries GkSplineCuspNewton at each level; when Newton fails, the
// place it reports becomes the next split point. GkSplineOffsetPieces steps through the curvature
// breakpoints cached in the record and runs that search where the sign changes between two stops.
// It reads the cache without filling it, so GkSplineBreakpoints has to run on the record first.
constexpr double kStepDone = 1e-7;
// Bisection levels of the cusp search; the bracket is then far below any drawing precision.
constexpr int kMaxBisections = 40;
// Steps that push a found cusp past the side where the further offset folds.
constexpr int kMaxNudges = 100;

// Base curvature and its derivative at pos from the Cartesian derivatives up to order 3.
bool CurvatureAndSlope(const GkWeightedPoint* points, int n, int k, const double* knots, GkEdgeRef* pos,
                       double* kappa, double* slope) {
  GkPoint p[4];
  if (!GkSplineEvalDerivs(points, n, k, knots, 0.0, pos, 3, p)) return false;
  const double s2 = p[1].x * p[1].x + p[1].y * p[1].y;
  // A vanishing first derivative leaves the curvature undefined and would divide by nearly zero
  // below.
  if (std::fabs(s2) <= g_dGkTolerance) return false;
  const double s3 = std::pow(s2, 1.5);
  *kappa = (p[1].x * p[2].y - p[1].y * p[2].x) / s3;
  *slope = (p[1].x * p[3].y - p[1].y * p[3].x) / s3 - 3.0 * *kappa * (p[1].x * p[2].x + p[1].y * p[2].y) / s2;
  return true;
}

// Returns 1 with the cusp in result, or 0 when the bracket or the depth is used up.
int Cusp(const GkWeightedPoint* points, int n, int k, const double* knots, double d1, double d2, GkEdgeRef a,
         GkEdgeRef b, GkEdgeRef* result, int depth) {
  if (depth >= kMaxBisections || b.param - a.param <= g_dGkResolution) return 0;
  // The averaged span is just a first guess, since knots need not be evenly spaced; GkKnotSpan
  // settles it for the new parameter.
  GkEdgeRef m = {(a.param + b.param) * 0.5, (a.span + b.span) / 2};
  if (!GkKnotSpan(n, k, knots, &m)) return 0;
  if (GkSplineCuspNewton(points, n, k, knots, d1, d2, &a, &b, &m, result)) return 1;
  // Newton's failure point splits the bracket unless it lies on or outside the ends, where one
  // half would be as large as the whole.
  m = *result;
  if (m.param <= a.param || m.param >= b.param) {
    m = {(a.param + b.param) * 0.5, (a.span + b.span) / 2};
    GkKnotSpan(n, k, knots, &m);
  }
  double cm, ca;
  GkEdgeRef aa = a;
  if (GkSplineOffsetCurvature(points, n, k, knots, d1, &m, &cm) &&
      GkSplineOffsetCurvature(points, n, k, knots, d1, &aa, &ca)) {
    // Differing signs at a and m place the fold in the left half, otherwise the right half is
    // taken. If either curvature is unavailable, both halves are searched, left first.
    const bool fm = 1.0 + d2 * cm > 0, fa = 1.0 + d2 * ca > 0;
    return fm != fa ? Cusp(points, n, k, knots, d1, d2, a, m, result, depth + 1)
                    : Cusp(points, n, k, knots, d1, d2, m, b, result, depth + 1);
  }
  return Cusp(points, n, k, knots, d1, d2, a, m, result, depth + 1) ||
         Cusp(points, n, k, knots, d1, d2, m, b, result, depth + 1);
}

}  // namespace

// Newton iteration on f = 1 + (e1 + e2) * kappa, kept between a and b, with at most 10 steps. On
// false, result is no cusp but at best a hint where to split.
bool GkSplineCuspNewton(const GkWeightedPoint* points, int n, int k, const double* knots, double e1,
                        double e2, const GkEdgeRef* a, const GkEdgeRef* b, const GkEdgeRef* start,
                        GkEdgeRef* result) {
  const double tol = g_dGkTolerance;
  const double e = e1 + e2;
  GkEdgeRef pos = *start;
  double fPrev = 0.0, step = 1.0, slope = 0.0;
  bool converged = false;
  for (int it = 0; it < 10; ++it) {
    double kappa;
    if (!CurvatureAndSlope(points, n, k, knots, &pos, &kappa, &slope)) return false;
    const double f = 1.0 + e * kappa;
    // A growing residual means divergence; result already holds this position from the previous
    // round.
    if (it > 0 && std::fabs(f) > std::fabs(fPrev)) return false;
    fPrev = f;
    // A curvature that does not change gives no step (a circle).
    if (std::fabs(slope) <= tol) return false;
    // The derivative of f is e * slope. With e = 2, kappa = -0.4 and slope = -0.5, f is 0.2 and
    // the step 0.2, which brings kappa to -0.5 and f to 0. For e near zero f cannot vanish, so a
    // zero of the curvature is sought instead.
    step = std::fabs(e) <= tol ? -kappa / slope : -f / (slope * e);
    double t = pos.param + step;
    if (t > b->param || t < a->param) {
      const GkEdgeRef& bound = t > b->param ? *b : *a;
      if (it == 0) {
        *result = *start;
        return false;
      }
      // Rounds 1 and 2 may still be pulled back inside; from round 3 on, leaving the bracket ends
      // the attempt with its midpoint.
      if (it >= 3) {
        *result = {(a->param + b->param) * 0.5, (a->span + b->span) / 2};
        GkKnotSpan(n, k, knots, result);
        return false;
      }
      // Goes halfway to the crossed end: from 0.8 with b at 1.0, a step to 1.3 becomes 0.9.
      t = (pos.param + bound.param) * 0.5;
    }
    pos.param = t;
    if (!GkKnotSpan(n, k, knots, &pos)) return false;
    *result = pos;
    if (std::fabs(step) <= kStepDone) {
      converged = true;
      break;
    }
  }
  if (!converged) return false;
  // The cusp of the offset by e1 + e2 is found; make sure the further offset by e2 is regular there.
  double c;
  if (!GkSplineOffsetCurvature(points, n, k, knots, e1, result, &c)) return true;
  // Moving along the sign of e2 * slope raises 1 + e2 * c. The stride is the last Newton step, at
  // most kStepDone, so all nudges together shift the parameter by no more than about 1e-5.
  const double nudge = (e2 * slope > 0 ? 1.0 : -1.0) * (std::fabs(step) > 0 ? std::fabs(step) : kStepDone);
  for (int i = 0; i < kMaxNudges && 1.0 + e2 * c < 0; ++i) {
    GkEdgeRef next = {result->param + nudge, result->span};
    if (!GkKnotSpan(n, k, knots, &next) || !GkSplineOffsetCurvature(points, n, k, knots, e1, &next, &c))
      break;
    *result = next;
  }
  return true;
}

// Use result only when 1 is returned; a failed search also writes its split points there.
int GkSplineOffsetCusp(const GkWeightedPoint* points, int n, int k, const double* knots, double d1, double d2,
                       const GkEdgeRef* a, const GkEdgeRef* b, GkEdgeRef* result) {
  return Cusp(points, n, k, knots, d1, d2, *a, *b, result, 0);
}

int GkSplineBreakpoints(GkSplineRec* rec) {
  // A negative count means not yet computed. Code that changes points or knots must make it
  // negative again, or the old breakpoints are returned.
  if (rec->breakpointCount >= 0) return rec->breakpointCount;
  GkList* list = GkListNew();
  if (!list) return -1;
  const int count = GkSplineCurvatureExtremes(rec->points, rec->n, rec->k, rec->knots, list);
  int result = -1;
  if (count >= 0) {
    GkBreakpoint* array = static_cast<GkBreakpoint*>(GkListToArray(list, sizeof(GkBreakpoint)));
    if (array) {
      // The old array goes only once its replacement exists, so a failure leaves the record as it
      // was and a later call tries again.
      GkMemFree(rec->breakpoints);
      rec->breakpoints = array;
      rec->breakpointCount = static_cast<int32_t>(list->count);
      result = rec->breakpointCount;
    }
  }
  GkListFree(list, GkMemFree);
  return result;
}

// Appends the regular stretches between start and end to list. If f is positive at start, negative
// at a breakpoint and positive at end, the pieces are start to first cusp and second cusp to end.
// The return value counts the whole list, including entries present before the call.
int GkSplineOffsetPieces(GkSplineRec* rec, const GkEdgeRef* start, const GkEdgeRef* end, double e,
                         GkList* list) {
  const double res = g_dGkResolution;
  const double D = rec->offset + e;
  const GkWeightedPoint* P = rec->points;
  const int n = rec->n, k = rec->k;
  const double* kn = rec->knots;
  // f = 1 + D kappa: the offset by D is regular where f > 0.
  auto f = [&](GkEdgeRef pos, double* out) {
    double kappa;
    if (!GkSplineOffsetCurvature(P, n, k, kn, 0.0, &pos, &kappa)) return false;
    *out = 1.0 + D * kappa;
    return true;
  };
  double fs;
  // An unavailable curvature at the start counts as regular, as it does at the end.
  bool open = !f(*start, &fs) || fs >= 0;
  GkEdgeRef pieceStart = *start, last = *start, found;
  for (int i = 0; i < (rec->breakpointCount > 0 ? rec->breakpointCount : 0); ++i) {
    const GkBreakpoint& bp = rec->breakpoints[i];
    if (bp.param < start->param) continue;
    if (bp.param > end->param) break;
    const GkEdgeRef here = {bp.param, bp.span};
    const double fb = 1.0 + D * bp.curvature;
    // Values within res of zero do not switch the state. With D = -2, curvature 0.5 gives fb = 0
    // and changes nothing, while 0.8 gives -0.6 and closes an open piece.
    if ((open && fb < -res) || (!open && fb > res)) {
      if (GkSplineOffsetCusp(P, n, k, kn, 0.0, D, &last, &here, &found)) {
        if (open)
          GkSplinePieceAdd(list, &pieceStart, &found);
        else
          pieceStart = found;
        // The state flips only with a cusp in hand; without one, the stretch carries on as before.
        open = !open;
      }
    }
    last = here;
  }
  double fe;
  if (!f(*end, &fe)) fe = 1.0;
  // An open piece whose end is folded stops at the cusp, or runs to end if none is found. A closed
  // state adds a last piece only if a cusp is found before a regular end.
  if (open) {
    if (fe > 0 || !GkSplineOffsetCusp(P, n, k, kn, 0.0, D, &last, end, &found))
      GkSplinePieceAdd(list, &pieceStart, end);
    else
      GkSplinePieceAdd(list, &pieceStart, &found);
  } else if (fe > 0 && GkSplineOffsetCusp(P, n, k, kn, 0.0, D, &last, end, &found)) {
    GkSplinePieceAdd(list, &found, end);
  }
  return static_cast<int>(list->count);
}
