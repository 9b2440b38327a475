// Spline edge constructors and the conversion of edges to splines.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkBSpline.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

// On false the edge is untouched: the new record is allocated before the old geometry is freed. On
// success only geometry and kind change, so start, end and box still describe the former curve
// until the caller sets them.
bool GkEdgeMakeBSpline(GkEdge* edge, int n, int k) {
  // A spline of order k needs k control points for its first span.
  if (k < 1 || k > n) return false;
  GkSplineRec* rec = GkSplineRecAlloc(n, k);
  if (!rec) return false;
  GkEdgeFreeGeometry(edge);
  edge->geometry = rec;
  edge->kind = GK_EDGE_BSPLINE;
  return true;
}

// Any knotMode other than 1 or 2 leaves all n + k knots at zero for the caller to fill. The box is
// not computed here, so call GkSplineUpdateRange once knots and control points are in place.
GkEdge* GkBSplineNew(int n, int k, int knotMode) {
  GkEdge* e = GkEdgeNew();
  if (!e) return nullptr;
  if (!GkEdgeMakeBSpline(e, n, k)) {
    GkEdgeFree(e);
    return nullptr;
  }
  GkSplineRec* rec = static_cast<GkSplineRec*>(e->geometry);
  if (knotMode == 1)
    GkKnotsUniform(n, k, rec->knots);
  else if (knotMode == 2)
    GkKnotsClamped(n, k, rec->knots);
  else
    for (int i = 0; i < n + k; ++i) rec->knots[i] = 0.0;
  GkSplineRangeRefs(rec, &e->start, &e->end);
  return e;
}

// The edge must already hold a spline record. Both end references are overwritten, so a trimmed
// range or spans of one's own have to be set after this call.
void GkSplineUpdateRange(GkEdge* edge) {
  const GkSplineRec* rec = static_cast<const GkSplineRec*>(edge->geometry);
  GkSplineRangeRefs(rec, &edge->start, &edge->end);
  GkSplineBox(rec, &edge->box);
}

namespace {

// A new edge of the kind owning rec, its range and box from the record; frees rec when no edge can be had.
GkEdge* SplineEdge(GkSplineRec* rec, uint32_t kind) {
  // The record is taken over even on failure, so callers must not free it after a null result.
  GkEdge* e = GkEdgeNew();
  if (!e) {
    GkSplineRecFree(rec);
    return nullptr;
  }
  e->kind = kind;
  e->geometry = rec;
  GkSplineUpdateRange(e);
  return e;
}

}  // namespace

GkEdge* GkSplineInterpTangents(const GkPoint* points, int n, int mode, const GkPoint* startTangent,
                               bool useStart, const GkPoint* endTangent, bool useEnd) {
  if (n < 2) return nullptr;
  // A cubic through n points has n - 1 spans and so needs n + 2 control points: 5 points give 4
  // spans and 7 control points.
  GkSplineRec* rec = GkSplineRecAlloc(n + 2, 4);
  if (!rec) return nullptr;
  // A flagged tangent is taken as the end derivative; the others are estimated from the points.
  if (!GkSplineFitTangents(points, n, mode, startTangent, useStart ? GK_END_DERIVATIVE : GK_END_ESTIMATED,
                           endTangent, useEnd ? GK_END_DERIVATIVE : GK_END_ESTIMATED, rec)) {
    GkSplineRecFree(rec);
    return nullptr;
  }
  return SplineEdge(rec, GK_EDGE_BSPLINE);
}

GkEdge* GkSplineInterpEx(const GkPoint* points, int n, int mode) {
  return GkSplineInterpTangents(points, n, mode, nullptr, false, nullptr, false);
}

GkEdge* GkSplineInterp(const GkPoint* points, int n) { return GkSplineInterpEx(points, n, 0); }

GkEdge* GkSplineFitPoints(const GkPoint* points, int n, int mode) {
  if (n < 2) return nullptr;
  GkSplineRec* rec = GkSplineRecAlloc(n + 3, 4);
  if (!rec) return nullptr;
  if (!GkSplineRecFitPoints(points, n, mode, rec)) {
    GkSplineRecFree(rec);
    return nullptr;
  }
  return SplineEdge(rec, GK_EDGE_BSPLINE);
}

GkEdge* GkEllipseNew(const GkPoint* centre, double a, double b, double rotation) {
  GkSplineRec* rec = GkEllipseToSplineRec(centre, a, b, rotation);
  if (!rec) return nullptr;
  GkEdge* e = SplineEdge(rec, GK_EDGE_RSPLINE);
  // Set last, because SplineEdge has just filled both references from the record; the parameters
  // it found stay.
  if (e) {
    e->start.span = 2;
    e->end.span = 8;
  }
  return e;
}

bool GkNurbsGetControlPoint(const GkEdge* edge, GkPoint* centre, double* axis1, double* axis2,
                            double* angle) {
  if (!edge || edge->kind != GK_EDGE_RSPLINE || !edge->geometry) return false;
  GkPoint c;
  // The centre goes through a local, so the caller's centre is written only on success and may be
  // null.
  if (!GkSplineEllipseData(static_cast<const GkSplineRec*>(edge->geometry), &c, axis1, axis2, angle))
    return false;
  if (centre) *centre = c;
  return true;
}

// The source stays unchanged and the caller owns the result. Lines, arcs and polylines are
// converted whole, with trimming kept in the copied parameters; a spline is cut down to its range.
GkEdge* GkEdgeToSpline(const GkEdge* edge) {
  if (!edge || edge->kind == GK_EDGE_CORNER || !edge->geometry) return nullptr;
  GkSplineRec* rec = nullptr;
  uint32_t kind = GK_EDGE_BSPLINE;
  int32_t startSpan = 0, endSpan = 0;
  if (edge->kind == GK_EDGE_LINE) {
    rec = GkLineToSplineRec(static_cast<const GkLineRec*>(edge->geometry));
    startSpan = 1;
    endSpan = 2;
  } else if (edge->kind == GK_EDGE_ARC) {
    // An arc edge whose end parameter exceeds 1 runs on into the complement of its record. A range
    // of 0..2 sets the flag, while 0..1 does not, even with rounding noise within the resolution.
    rec = GkArcToSplineRec(static_cast<const GkArcRec*>(edge->geometry),
                           edge->end.param > 1.0 + g_dGkResolution);
    kind = GK_EDGE_RSPLINE;
    startSpan = 2;
    endSpan = rec ? rec->n - 1 : 0;
  } else if (edge->kind == GK_EDGE_POLY) {
    rec = GkPolyToSplineRec(static_cast<const GkPolyRec*>(edge->geometry));
    startSpan = edge->start.span + 2;
    endSpan = rec ? rec->n - 1 : 0;
  } else {
    const GkSplineRec* src = static_cast<const GkSplineRec*>(edge->geometry);
    if (!GkSplineRangeInside(src, edge->start.param, edge->end.param)) return GkEdgeCopy(edge);
    rec = GkSplineRecSub(src, &edge->start, &edge->end);
    if (!rec) return nullptr;
    // Must precede SplineEdge, which computes the box from the record.
    rec->offset = src->offset;
    GkEdge* e = SplineEdge(rec, GK_EDGE_BSPLINE);
    if (!e) return nullptr;
    // Parameters stay those of the source, while spans are renumbered to begin at order - 1: at
    // order 4, spans 5..7 become 3..5.
    e->start = GkEdgeRef{edge->start.param, rec->k - 1};
    e->end = GkEdgeRef{edge->end.param, rec->k - 1 + (edge->end.span - edge->start.span)};
    e->user = edge->user;
    return e;
  }
  if (!rec) return nullptr;
  GkEdge* e = GkEdgeNew();
  if (!e) {
    GkSplineRecFree(rec);
    return nullptr;
  }
  // SplineEdge is not used here, since it would replace the edge's own range with the record's.
  e->kind = kind;
  e->geometry = rec;
  e->start = GkEdgeRef{edge->start.param, startSpan};
  e->end = GkEdgeRef{edge->end.param, endSpan};
  e->box = edge->box;
  e->user = edge->user;
  return e;
}
