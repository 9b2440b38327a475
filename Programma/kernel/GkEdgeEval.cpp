// Edge entry points: evaluation, closedness, point location, lengths and flattening, dispatched by kind.
#include "kernel/GkEdgeEval.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "kernel/GkArc.h"
#include "kernel/GkCheck.h"
#include "kernel/GkCorner.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

// The span of a position on a line, arc or polyline after a per-kind step.
void SetSpan(const GkEdge* e, GkEdgeRef* ref) {
  // A line has span 1 at every parameter, as in GkEdgeSpanOfParam; truncating 0.5 would give 0.
  if (e->kind == GK_EDGE_LINE)
    ref->span = 1;
  else
    GkRefSpanFromParam(ref);
}

}  // namespace

// Lines, arcs, polylines and corners use only the parameter of t, while a spline receives the
// reference itself because its span may be updated. That is why t is not const, and why callers
// holding a const edge pass a copy. Lines, arcs and polylines report success unconditionally, so
// their record must be present.
bool GkEdgeEval(const GkEdge* edge, GkEdgeRef* t, int n, GkPoint* out) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineEval(GkEdgeLineRec(edge), t->param, n, out);
      return true;
    case GK_EDGE_ARC:
      GkArcEval(GkEdgeArcRec(edge), t->param, n, out);
      return true;
    case GK_EDGE_POLY:
      GkPolyEval(GkEdgePolyRec(edge), t->param, n, out);
      return true;
    case GK_EDGE_CORNER:
      return GkCornerEval(GkEdgeCornerRec(edge), t->param, n, out);
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      // The record is null both for a kind outside the known ones and for a spline edge that has
      // no geometry.
      GK_CHECK(rec, false);
      return GkSplineRecEval(rec, t, n, out);
    }
  }
}

// Derivative order 0 means out needs room for one point only.
bool GkEdgePointAt(const GkEdge* edge, GkEdgeRef* t, GkPoint* out) { return GkEdgeEval(edge, t, 0, out); }

bool GkEdgeEvalDir(const GkEdge* edge, GkEdgeRef* t, GkPoint* point, GkPoint* dir) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineEvalDir(GkEdgeLineRec(edge), t->param, point, dir);
      return true;
    case GK_EDGE_ARC:
      GkArcEvalDir(GkEdgeArcRec(edge), t->param, point, dir);
      return true;
    case GK_EDGE_POLY:
      GkPolyEvalDir(GkEdgePolyRec(edge), t->param, point, dir);
      return true;
    case GK_EDGE_CORNER:
      return GkCornerEvalDir(GkEdgeCornerRec(edge), t->param, point, dir);
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, false);
      return GkSplineRecEvalDir(rec, t, point, dir);
    }
  }
}

bool GkEdgeTangentAt(const GkEdge* edge, GkEdgeRef* t, GkPoint* dir) {
  return GkEdgeEvalDir(edge, t, nullptr, dir);
}

bool GkEdgeStartPoint(const GkEdge* edge, GkPoint* out) {
  // A local copy takes any span update, so the edge's own start reference stays as it is.
  GkEdgeRef t = edge->start;
  return GkEdgePointAt(edge, &t, out);
}

bool GkEdgeEndPoint(const GkEdge* edge, GkPoint* out) {
  GkEdgeRef t = edge->end;
  return GkEdgePointAt(edge, &t, out);
}

bool GkEdgeStartDir(const GkEdge* edge, GkPoint* dir) {
  GkEdgeRef t = edge->start;
  return GkEdgeTangentAt(edge, &t, dir);
}

bool GkEdgeEndDir(const GkEdge* edge, GkPoint* dir) {
  GkEdgeRef t = edge->end;
  return GkEdgeTangentAt(edge, &t, dir);
}

bool GkEdgeStartPointDir(const GkEdge* edge, GkPoint* point, GkPoint* dir) {
  GkEdgeRef t = edge->start;
  return GkEdgeEvalDir(edge, &t, point, dir);
}

bool GkEdgeEndPointDir(const GkEdge* edge, GkPoint* point, GkPoint* dir) {
  GkEdgeRef t = edge->end;
  return GkEdgeEvalDir(edge, &t, point, dir);
}

void GkEdgeEndRef(const GkEdge* edge, const GkEdgeRef* ref, GkEdgeRef* out, unsigned char atStart) {
  if (ref)
    *out = *ref;
  else
    *out = atStart ? edge->start : edge->end;
}

bool GkEdgeIsClosed(const GkEdge* edge) {
  const double res = g_dGkResolution, tol = g_dGkTolerance;
  // An empty range counts as closed for every kind, a line included, so this test has to come
  // before the line is ruled out.
  if (std::fabs(edge->end.param - edge->start.param) <= res) return true;
  if (edge->kind == GK_EDGE_LINE) return false;
  // An arc is judged by its parameters, not its end points: only the full range 0 to 2 is closed,
  // and an arc whose ends nearly meet stays open.
  if (edge->kind == GK_EDGE_ARC) return edge->start.param <= res && edge->end.param >= 2.0 - res;
  GkPoint a, b;
  // The remaining kinds compare their end points, per axis. If either end cannot be evaluated the
  // edge counts as open.
  if (!GkEdgeStartPoint(edge, &a) || !GkEdgeEndPoint(edge, &b)) return false;
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

namespace {

// A spline record can be evaluated: its order within its control points, every control point, weight and
// knot finite and the knots in order. The box and the ends miss a NaN inside the control polygon.
bool SplineRecUsable(const GkSplineRec* rec) {
  // Checked before the loops, which rely on n and k for their bounds. Order 4 with 4 control
  // points passes; order 4 with 3 is refused.
  if (rec->k < 1 || rec->k > rec->n || !std::isfinite(rec->offset)) return false;
  for (int i = 0; i < rec->n; ++i) {
    const GkWeightedPoint& p = rec->points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w)) return false;
  }
  // There are n + k knots, so 4 points of order 4 read knots 0 to 7. Only a decrease is refused,
  // so repeated knots pass.
  for (int i = 0; i < rec->n + rec->k; ++i)
    if (!std::isfinite(rec->knots[i]) || (i > 0 && rec->knots[i] < rec->knots[i - 1])) return false;
  return true;
}

}  // namespace

bool GkEdgeUsable(const GkEdge* edge) {
  // The box alone misses NaN, which fmin and fmax pass over when the box is made. An edge without its record
  // is left to the entry point, which answers its own error code.
  if (GkEdgeIsSpline(edge) && edge->geometry && !SplineRecUsable(GkEdgeSplineRec(edge))) return false;
  GkPoint s, e;
  // An end that fails to evaluate does not make the edge unusable; only a point that was evaluated
  // and is out of range does. The order of each pair also keeps s and e from being read before
  // they are set.
  return GkBoxUsable(&edge->box) && (!GkEdgeStartPoint(edge, &s) || GkPointUsable(&s)) &&
         (!GkEdgeEndPoint(edge, &e) || GkPointUsable(&e));
}

bool GkEdgeParamOfPoint(const GkEdge* edge, const GkPoint* q, GkEdgeRef* ref, GkPoint* foot) {
  // A refusal here leaves ref and foot unwritten, unlike a miss further down.
  if (!GkPointUsable(q) || !GkEdgeUsable(edge)) return false;
  const double res = g_dGkResolution;
  const double t1 = edge->start.param, t2 = edge->end.param;
  // r and f get values up front because they are copied out even when no position was found.
  GkEdgeRef r = {0.0, 0};
  GkPoint f = *q;
  bool ok = false;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      r = GkEdgeRef{GkLineProject(GkEdgeLineRec(edge), q, &f), 1};
      // The projection is not clamped: on a range 0 to 1 a foot at 1.3 gives false, yet ref still
      // receives 1.3. The resolution lets a foot at an end survive rounding.
      ok = r.param >= t1 - res && r.param <= t2 + res;
      break;
    case GK_EDGE_ARC:
      ok = GkArcParamOfPoint(GkEdgeArcRec(edge), t1, t2, q, &r.param, &f);
      GkRefSpanFromParam(&r);
      // The arc result is held to the exact range, without the resolution a line is allowed.
      ok = ok && r.param >= t1 && r.param <= t2;
      break;
    case GK_EDGE_POLY:
      ok = GkPolyParamOfPoint(GkEdgePolyRec(edge), t1, t2, q, &r.param, &f);
      if (ok) GkRefSpanFromParam(&r);
      break;
    case GK_EDGE_CORNER:
      return false;
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, false);
      ok = GkSplineRecParamOfPoint(rec, &edge->start, &edge->end, q, &r, &f);
      break;
    }
  }
  // Written whether or not ok is set, so the caller can see where the projection fell outside the
  // range. GkEdgeNearestPoint instead writes its outputs only on success.
  if (ref) *ref = r;
  if (foot) *foot = f;
  return ok;
}

bool GkEdgeNearestPoint(const GkEdge* edge, const GkPoint* q, double limit, GkEdgeRef* ref, double* dist) {
  if (!GkPointUsable(q) || !GkEdgeUsable(edge)) return false;
  const double t1 = edge->start.param, t2 = edge->end.param;
  GkEdgeRef r = {0.0, 0};
  double d = DBL_MAX;
  bool ok = false;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      ok = GkLineNearPoint(GkEdgeLineRec(edge), t1, t2, q, limit, &r.param, &d);
      break;
    case GK_EDGE_ARC:
      ok = GkArcNearPoint(GkEdgeArcRec(edge), t1, t2, q, limit, &r.param, &d);
      break;
    case GK_EDGE_POLY:
      ok = GkPolyNearPoint(GkEdgePolyRec(edge), t1, t2, q, limit, &r.param, &d);
      break;
    case GK_EDGE_CORNER:
      return false;
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, false);
      // The distance doubles as the running best of the span walk, so it starts unbounded.
      ok = GkSplineRecNearPoint(rec, &edge->start, &edge->end, q, limit, &r, &d);
      break;
    }
  }
  if (!ok) return false;
  // These walkers return a bare parameter, so the span is filled in here: 2.7 on a polyline gives
  // span 2. A spline is left out because its search fills the whole reference, and truncation
  // would overwrite its knot span.
  if (edge->kind == GK_EDGE_LINE || edge->kind == GK_EDGE_ARC || edge->kind == GK_EDGE_POLY)
    SetSpan(edge, &r);
  if (ref) *ref = r;
  if (dist) *dist = d;
  return true;
}

// Reads entry 1, so derivs must hold the point and its first derivative. A derivative of (3, 4)
// gives speed 5.
void GkLengthIntegrand(const GkPoint* derivs, double* out, void*) {
  *out = std::hypot(derivs[1].x, derivs[1].y);
}

double GkEdgeLength(const GkEdge* edge) { return GkEdgeLengthBetween(edge, nullptr, nullptr); }

double GkEdgeLengthBetween(const GkEdge* edge, const GkEdgeRef* t0, const GkEdgeRef* t1) {
  // NaN tells a refused edge apart from one of length 0. It compares false with everything, itself
  // included, so callers need isnan to detect it.
  if (!GkEdgeUsable(edge)) return std::numeric_limits<double>::quiet_NaN();
  const GkEdgeRef a = t0 ? *t0 : edge->start;
  const GkEdgeRef b = t1 ? *t1 : edge->end;
  // Sorting makes the result independent of direction: 0.8 to 0.2 measures the same stretch as 0.2
  // to 0.8.
  const double lo = std::fmin(a.param, b.param), hi = std::fmax(a.param, b.param);
  switch (edge->kind) {
    case GK_EDGE_LINE:
      return GkLineLength(GkEdgeLineRec(edge), lo, hi);
    case GK_EDGE_ARC:
      return GkArcLength(GkEdgeArcRec(edge), lo, hi);
    case GK_EDGE_POLY:
      return GkPolyLength(GkEdgePolyRec(edge), lo, hi);
    case GK_EDGE_CORNER:
      return 0.0;
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, 0.0);
      double len = 0.0;
      // The spline routine takes whole references, spans included, in the order given rather than
      // the sorted lo and hi.
      GkSplineRecLength(rec, &a, &b, GkLengthIntegrand, nullptr, 0.001, &len);
      return len;
    }
  }
}

// One batch of a walk that the caller repeats until the result is true, with pos carrying the
// state between calls. Each batch starts with the point at pos, so the stopping point of one batch
// appears again as the first point of the next, and a caller joining batches has to drop the
// duplicate.
bool GkEdgeFlattenStep(const GkEdge* edge, const GkEdgeRef* limit, GkEdgeRef* pos, double chordTol,
                       unsigned char forward, GkPoint* points, GkEdgeRef* refs, int capacity, int* count) {
  *count = 0;
  // Nothing written and done for a corner, and for an edge out of the kernel's range, so no caller walks on.
  if (edge->kind == GK_EDGE_CORNER || !GkEdgeUsable(edge)) return true;
  // Without a limit the walk runs to the end it is heading for: forward to the edge's end,
  // backward to its start.
  const GkEdgeRef lim = limit ? *limit : (forward ? edge->end : edge->start);
  bool done = false;
  double stop = pos->param;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      done =
          GkLineFlattenStep(GkEdgeLineRec(edge), pos->param, lim.param, points, refs, capacity, count, &stop);
      break;
    case GK_EDGE_ARC:
      done = GkArcFlattenStep(GkEdgeArcRec(edge), pos->param, lim.param, chordTol, forward != 0, points, refs,
                              capacity, count, &stop);
      break;
    case GK_EDGE_POLY:
      done = GkPolyFlattenStep(GkEdgePolyRec(edge), pos->param, lim.param, chordTol, forward != 0, points,
                               refs, capacity, count, &stop);
      break;
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      // Nothing written and done, so that no caller walks on.
      GK_CHECK(rec, true);
      // The spline walker gets pos itself and moves both its parameter and its span, so stop is
      // not used for this kind.
      done = GkSplineFlattenStep(rec, &lim, pos, chordTol, forward != 0, points, refs, capacity, count);
      break;
    }
  }
  // The other walkers report only a parameter through stop, so pos is brought up to date here
  // before it is compared with the limit.
  if (!GkEdgeIsSpline(edge)) {
    pos->param = stop;
    SetSpan(edge, pos);
  }
  if (done) return true;
  const double res = g_dGkResolution;
  // A walker may stop on the limit without reporting it, for instance when the last point just
  // fills the buffer. Comparing the position as well spares the caller an extra batch; the
  // comparison turns round with the direction.
  return forward ? pos->param >= lim.param - res : pos->param <= lim.param + res;
}
