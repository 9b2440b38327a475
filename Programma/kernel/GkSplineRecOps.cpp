// Spline records: parts, knots, closing, conversions, fitting, per-kind operations and transformations.
#include <cmath>
#include <cstring>

#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkMem.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

// Wraps the array-based spline routines for spline records, builds new records and transforms them
// in place. Many functions just pass on a record's points, counts, knots and offset. Points are
// stored as (x, y, w) with x and y already multiplied by w, so a shift has to be multiplied by w
// as well. Scaling, mirroring and the matrix transform also discard the record's stored
// breakpoints, while translation and rotation keep them. Functions that return a new record or
// edge hand it to the caller, and null means that it could not be made.
double* AsDoubles(GkWeightedPoint* p) { return reinterpret_cast<double*>(p); }

}  // namespace

GkSplineRec* GkSplineRecSub(const GkSplineRec* rec, const GkEdgeRef* start, const GkEdgeRef* end) {
  // Reversed ranges and those no longer than the resolution are refused before anything is
  // allocated.
  if (start->param + g_dGkResolution >= end->param) return nullptr;
  // Copies are located, so the caller's positions keep their span indices.
  GkEdgeRef s = *start, e = *end;
  if (!GkKnotSpan(rec->n, rec->k, rec->knots, &s) || !GkKnotSpan(rec->n, rec->k, rec->knots, &e))
    return nullptr;
  int last = e.span;
  // An end lying on the knot that opens its span would add a span of no length, so the span before
  // it becomes the last.
  if (std::fabs(rec->knots[last] - e.param) <= g_dGkResolution) --last;
  // A run of s spans needs s + k - 1 points: for k = 4, first span 3 and last span 5 give 6
  // points.
  const int n = last - s.span + rec->k;
  GkSplineRec* sub = GkSplineRecAlloc(n, rec->k);
  if (!sub) return nullptr;
  // The extraction must see the same last span that n was computed from.
  e.span = last;
  if (!GkSplineExtract(reinterpret_cast<const double*>(rec->points), rec->k, rec->knots, 3, &s, &e,
                       AsDoubles(sub->points), n, sub->knots)) {
    GkSplineRecFree(sub);
    return nullptr;
  }
  return sub;
}

int GkSplineCount(const GkSplineRec* rec) { return rec->n; }

int GkSplineOrder(const GkSplineRec* rec) { return rec->k; }

double GkSplineOffset(const GkSplineRec* rec) { return rec->offset; }

void GkSplineSetOffset(GkSplineRec* rec, double d) { rec->offset = d; }

// Both ends must clear the curve's ends by more than the resolution, so a range that touches
// either end is not inside.
bool GkSplineRangeInside(const GkSplineRec* rec, double t1, double t2) {
  return t1 > rec->knots[rec->k - 1] + g_dGkResolution && t2 < rec->knots[rec->n] - g_dGkResolution;
}

bool GkSplineSpanOf(const GkSplineRec* rec, GkEdgeRef* pos) {
  return GkKnotSpan(rec->n, rec->k, rec->knots, pos);
}

// Tests the two knots that bound span i, the lower first, so it wins when both are within tol. The
// span index in pos is left unchanged.
void GkSnapToKnot(const GkSplineRec* rec, double tol, GkEdgeRef* pos, int i) {
  if (std::fabs(pos->param - rec->knots[i]) <= tol)
    pos->param = rec->knots[i];
  else if (std::fabs(pos->param - rec->knots[i + 1]) <= tol)
    pos->param = rec->knots[i + 1];
}

void GkSplineSetPoints2D(const GkPoint* points, GkSplineRec* rec) {
  GkPointsToWeighted(points, rec->n, rec->points);
}

// The array must hold n + k values; a null pointer selects uniform knots.
void GkSplineSetKnots(const double* knots, GkSplineRec* rec) {
  if (knots)
    std::memcpy(rec->knots, knots, (rec->n + rec->k) * sizeof(double));
  else
    GkKnotsUniform(rec->n, rec->k, rec->knots);
}

void GkSplineClampedKnots(GkSplineRec* rec) { GkKnotsClamped(rec->n, rec->k, rec->knots); }

GkEdge* GkSplineEdgeFromPoints(const GkPoint* points, int n, const double* knots) {
  GkEdge* edge = GkEdgeNew();
  if (!edge) return nullptr;
  // Order 2 makes the spline a polyline through the points, so given knots must number n + 2.
  GkSplineRec* rec = GkSplineRecAlloc(n, 2);
  if (!rec) {
    GkEdgeFree(edge);
    return nullptr;
  }
  edge->kind = GK_EDGE_BSPLINE;
  edge->geometry = rec;
  GkSplineSetPoints2D(points, rec);
  GkSplineSetKnots(knots, rec);
  // The parameter range and the box are taken from the record, so they follow once points and
  // knots are in place.
  GkSplineRangeRefs(rec, &edge->start, &edge->end);
  GkSplineBox(rec, &edge->box);
  return edge;
}

void GkSplineRecMakeClosed(GkSplineRec* rec) {
  const int n = rec->n, k = rec->k;
  double* kn = rec->knots;
  // The last k - 1 points become copies of the first k - 1 and lose their old values. For n = 7
  // and k = 4, points 4, 5 and 6 take points 0, 1 and 2.
  for (int i = 0; i < k - 1; ++i) rec->points[n - k + 1 + i] = rec->points[i];
  // Only the knots outside the curve's range are rewritten, in unit steps away from it, which
  // continues a uniform vector with unit spans.
  for (int i = k - 2; i >= 0; --i) kn[i] = kn[i + 1] - 1.0;
  for (int i = n + 1; i <= n + k - 1; ++i) kn[i] = kn[i - 1] + 1.0;
  const GkEdgeRef start = {kn[k - 1], k - 1}, end = {kn[n], n - 1};
  // Extracts the full range over itself. Spans k - 1 to n - 1 need exactly n points, so the result
  // fits the same arrays.
  GkSplineExtract(AsDoubles(rec->points), k, kn, 3, &start, &end, AsDoubles(rec->points), n, kn);
  rec->breakpointCount = -1;
}

GkSplineRec* GkPolyToSplineRec(const GkPolyRec* poly) {
  // Order 3 because the pieces become rational quadratics, which can represent arcs exactly.
  GkSplineRec* rec = GkSplineRecAlloc(GkPolyRationalCount(poly), 3);
  if (rec) GkPolyToRational(poly, rec->points, rec->knots);
  return rec;
}

GkSplineRec* GkEllipseToSplineRec(const GkPoint* centre, double a, double b, double angle) {
  GkSplineRec* rec = GkSplineRecAlloc(9, 3);
  if (rec) GkEllipseControlPoints(centre, a, b, angle, rec->points, rec->knots);
  return rec;
}

bool GkSplineEllipseData(const GkSplineRec* rec, GkPoint* centre, double* a, double* b, double* angle) {
  // Reading a conic needs a quadratic with at least its first three control points.
  if (rec->k != 3 || rec->n < 3) return false;
  return GkConicEllipseData(rec->points, centre, a, b, angle);
}

bool GkSplineFitTangents(const GkPoint* points, int n, int knotMode, const GkPoint* startVec, int startMode,
                         const GkPoint* endVec, int endMode, GkSplineRec* rec) {
  // The two end vectors add two unknowns, so n points give n + 2 control points. The record must
  // have that count and order 4, because its own n decides how many points are copied and n + 6
  // knots are written.
  GkPoint* ctrl = static_cast<GkPoint*>(GkMemAlloc((n + 2) * sizeof(GkPoint)));
  if (!ctrl) return false;
  const bool ok =
      GkSplineInterpolate(points, n + 2, knotMode, startVec, startMode, endVec, endMode, ctrl, rec->knots);
  // After a failure the record's points are unchanged, but its knots may already have been
  // overwritten.
  if (ok) GkSplineSetPoints2D(ctrl, rec);
  GkMemFree(ctrl);
  return ok;
}

bool GkSplineRecFitPoints(const GkPoint* points, int n, int mode, GkSplineRec* rec) {
  // A closed cubic takes three more control points than data points, so the record needs n + 3
  // points and room for n + 7 knots. The first point is not to be repeated at the end, as the
  // chord-based modes refuse the zero closing chord.
  GkPoint* ctrl = static_cast<GkPoint*>(GkMemAlloc((n + 3) * sizeof(GkPoint)));
  if (!ctrl) return false;
  const bool ok = GkSplineInterpolateClosed(points, n + 3, mode, ctrl, rec->knots);
  if (ok) GkSplineSetPoints2D(ctrl, rec);
  GkMemFree(ctrl);
  return ok;
}

bool GkSplineRecEval(const GkSplineRec* rec, GkEdgeRef* pos, int m, GkPoint* out) {
  return GkSplineEvalDerivs(rec->points, rec->n, rec->k, rec->knots, rec->offset, pos, m, out);
}

bool GkSplineRecEvalDir(const GkSplineRec* rec, GkEdgeRef* pos, GkPoint* point, GkPoint* dir) {
  return GkSplineEvalDir(rec->points, rec->n, rec->k, rec->knots, rec->offset, pos, point, dir);
}

bool GkSplineRecCurvature(const GkSplineRec* rec, GkEdgeRef* pos, double* out) {
  return GkSplineOffsetCurvature(rec->points, rec->n, rec->k, rec->knots, rec->offset, pos, out);
}

bool GkSplineRecParamOfPoint(const GkSplineRec* rec, const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q,
                             GkEdgeRef* pos, GkPoint* foot) {
  return GkSplineParamOfPoint(rec->points, rec->n, rec->k, rec->knots, rec->offset, a, b, q, pos, foot);
}

bool GkSplineRecNearPoint(const GkSplineRec* rec, const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q,
                          double limit, GkEdgeRef* pos, double* dist) {
  return GkSplineNearPoint(rec->points, rec->n, rec->k, rec->knots, rec->offset, a, b, q, limit, pos, dist);
}

bool GkSplineRecLength(const GkSplineRec* rec, const GkEdgeRef* a, const GkEdgeRef* b, GkIntegrand integrand,
                       void* context, double tol, double* out) {
  return GkSplineIntegrate(rec->points, rec->n, rec->k, rec->knots, rec->offset, a, b, 1, 1, tol, integrand,
                           context, out);
}

void GkPointsToWeighted(const GkPoint* points, int n, GkWeightedPoint* out) {
  // Weight 1 makes the stored coordinates equal to the plain ones.
  for (int i = 0; i < n; ++i) out[i] = {points[i].x, points[i].y, 1.0};
}

void GkWeightedTranslateNeg(const GkWeightedPoint* points, int n, const GkPoint* v, GkWeightedPoint* out) {
  for (int i = 0; i < n; ++i) {
    // The copy lets out be the same array as points, which is how GkSplineTranslate calls it.
    const GkWeightedPoint p = points[i];
    // With x = 6 and w = 2 the point lies at 3; subtracting a shift of 1 must give 6 - 2 * 1 = 4,
    // which is 2 after division.
    out[i] = {p.x - p.w * v->x, p.y - p.w * v->y, p.w};
  }
}

void GkWeightedRotate(const GkWeightedPoint* points, int n, const GkPoint* centre, double c, double s,
                      GkWeightedPoint* out) {
  for (int i = 0; i < n; ++i) {
    const GkWeightedPoint p = points[i];
    // Moves the centre to the origin, still multiplied by w. With c = 0, s = 1 and centre (1, 0),
    // a point (2, 0) of weight 1 goes to (1, 1).
    const double xc = p.x - p.w * centre->x, yc = p.y - p.w * centre->y;
    out[i] = {xc * c - yc * s + p.w * centre->x, yc * c + xc * s + p.w * centre->y, p.w};
  }
}

void GkWeightedMirror(const GkWeightedPoint* points, int n, const GkPoint* a, const GkPoint* normal,
                      GkWeightedPoint* out) {
  // GkSplineMirror passes one array as both input and output, so each point has to be mirrored
  // correctly in place.
  for (int i = 0; i < n; ++i) GkHomogMirror(&points[i], a, normal, &out[i]);
}

void GkWeightedTransform(const GkWeightedPoint* points, int n, const GkMatrix* m, GkWeightedPoint* out) {
  for (int i = 0; i < n; ++i) GkMatrixApplyW(&points[i], m, &out[i]);
}

void GkSplineTranslate(GkSplineRec* rec, const GkPoint* v) {
  // The helper subtracts its vector, so the negated one moves the points by +v.
  const GkPoint neg = {-v->x, -v->y};
  GkWeightedTranslateNeg(rec->points, rec->n, &neg, rec->points);
}

void GkSplineScale(GkSplineRec* rec, const GkPoint* k, double s) {
  for (int i = 0; i < rec->n; ++i) {
    GkWeightedPoint& p = rec->points[i];
    // Scales about the origin and then shifts by k: with weight 1, x = 3, s = 2 and k->x = 1 the
    // result is 7. The weight itself stays as it is.
    p.x = s * p.x + p.w * k->x;
    p.y = s * p.y + p.w * k->y;
  }
  // Distances scale by the size of the factor; a negative factor is a half turn, not a mirror.
  rec->offset *= std::fabs(s);
  // Breakpoints record a curvature, which changes with size, so the stored ones no longer apply.
  rec->breakpointCount = -1;
  GkMemFree(rec->breakpoints);
  rec->breakpoints = nullptr;
}

void GkSplineRotate(GkSplineRec* rec, const GkPoint* centre, double c, double s) {
  // A rotation changes neither parameters nor curvature, so offset and breakpoints stay valid.
  GkWeightedRotate(rec->points, rec->n, centre, c, s, rec->points);
}

void GkSplineMirror(GkSplineRec* rec, const GkPoint* a, const GkPoint* normal) {
  GkWeightedMirror(rec->points, rec->n, a, normal, rec->points);
  // Mirroring swaps the sides of the curve, and the sign of the offset says on which side it lies.
  rec->offset = -rec->offset;
  rec->breakpointCount = -1;
  GkMemFree(rec->breakpoints);
  rec->breakpoints = nullptr;
}

bool GkSplineTransform(GkSplineRec* rec, const GkMatrix* m) {
  // An offset within tolerance counts as none, and any matrix is then accepted. Otherwise the
  // refusal comes before the first change, so the record stays intact on false.
  if (std::fabs(rec->offset) > g_dGkTolerance) {
    if (!GkMatrixIsSimilarity(m)) return false;
    // A similarity scales lengths by sqrt(|det|); a mirror turns the right side into the left.
    const double det = GkMatrixDet(m);
    // For det = -4 the offset is multiplied by -2.
    rec->offset *= (det < 0 ? -1.0 : 1.0) * std::sqrt(std::fabs(det));
  }
  GkWeightedTransform(rec->points, rec->n, m, rec->points);
  rec->breakpointCount = -1;
  GkMemFree(rec->breakpoints);
  rec->breakpoints = nullptr;
  return true;
}

GkBreakpoint* GkBreakpointNew(double param, int32_t span, double curvature) {
  GkBreakpoint* b = static_cast<GkBreakpoint*>(GkMemAlloc(sizeof(GkBreakpoint)));
  // The fields are filled in their declared order, curvature first, which differs from the order
  // of the arguments.
  if (b) *b = {curvature, param, span};
  return b;
}

bool GkSplinePieceAdd(GkList* list, const GkEdgeRef* start, const GkEdgeRef* end) {
  GkSplinePiece* p = static_cast<GkSplinePiece*>(GkMemAlloc(sizeof(GkSplinePiece)));
  if (!p) return false;
  *p = {*start, *end};
  // Once appended, the piece is reached through the list; if the append fails it is released here.
  if (!GkListAppend(list, p)) {
    GkMemFree(p);
    return false;
  }
  return true;
}
