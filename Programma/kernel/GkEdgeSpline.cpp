// Spline edge constructors and the conversion of edges to splines.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

bool GkEdgeMakeBSpline(GkEdge* edge, int n, int k) {
  GkSplineRec* rec = GkSplineRecAlloc(n, k);
  if (!rec) return false;
  GkEdgeFreeGeometry(edge);
  edge->geometry = rec;
  edge->kind = GK_EDGE_BSPLINE;
  return true;
}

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

void GkSplineUpdateRange(GkEdge* edge) {
  const GkSplineRec* rec = static_cast<const GkSplineRec*>(edge->geometry);
  GkSplineRangeRefs(rec, &edge->start, &edge->end);
  GkSplineBox(rec, &edge->box);
}

GkEdge* GkSplineInterpTangents(const GkPoint*, int, int, const GkPoint*, bool, const GkPoint*, bool) {
  return nullptr;
}

GkEdge* GkSplineInterpEx(const GkPoint* points, int n, int mode) {
  return GkSplineInterpTangents(points, n, mode, nullptr, false, nullptr, false);
}

GkEdge* GkSplineInterp(const GkPoint* points, int n) {
  return GkSplineInterpEx(points, n, 0);
}

GkEdge* GkSplineFitPoints(const GkPoint*, int, int) {
  return nullptr;
}

GkEdge* GkEllipseNew(const GkPoint*, const GkPoint*, const GkPoint*, double) {
  return nullptr;
}

bool GkNurbsGetControlPoint(const GkEdge*, GkPoint*, double*, double*, double*) {
  return false;
}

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
    rec = GkArcToSplineRec(static_cast<const GkArcRec*>(edge->geometry), edge->end.param > 1.0 + g_dGkResolution);
    kind = GK_EDGE_RSPLINE;
    startSpan = 2;
    endSpan = rec ? rec->n - 1 : 0;
  } else if (edge->kind == GK_EDGE_POLY) {
    // Polylines become splines of their segments with the conic conversions, built later.
    return nullptr;
  } else {
    const GkSplineRec* src = static_cast<const GkSplineRec*>(edge->geometry);
    const bool inside = edge->start.param > src->knots[src->k - 1] + g_dGkResolution &&
                        edge->end.param < src->knots[src->n] - g_dGkResolution;
    // Cutting a spline to its range needs the knot insertion numerics, built later.
    return inside ? nullptr : GkEdgeCopy(edge);
  }
  if (!rec) return nullptr;
  GkEdge* e = GkEdgeNew();
  if (!e) {
    GkSplineRecFree(rec);
    return nullptr;
  }
  e->kind = kind;
  e->geometry = rec;
  e->start = GkEdgeRef{edge->start.param, startSpan};
  e->end = GkEdgeRef{edge->end.param, endSpan};
  e->box = edge->box;
  e->user = edge->user;
  return e;
}
