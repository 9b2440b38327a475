// Edge entry points: rigid, similarity and affine transformations in place, and transformed copies.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

GkLineRec* LineOf(GkEdge* e) {
  return static_cast<GkLineRec*>(e->geometry);
}
GkArcRec* ArcOf(GkEdge* e) {
  return static_cast<GkArcRec*>(e->geometry);
}
GkPolyRec* PolyOf(GkEdge* e) {
  return static_cast<GkPolyRec*>(e->geometry);
}
GkSplineRec* SplineOf(GkEdge* e) {
  return static_cast<GkSplineRec*>(e->geometry);
}

GkEdge* Done(GkEdge* edge) {
  GkEdgeUpdateBox(edge);
  return edge;
}

// An arc under a matrix that is not a similarity: its record becomes a rational quadratic spline.
bool ArcToSplineTransformed(GkEdge* edge, const GkMatrix* m) {
  GkSplineRec* rec = GkArcToSplineRec(ArcOf(edge), edge->end.param > 1.0 + g_dGkResolution);
  if (!rec) return false;
  if (!GkSplineTransform(rec, m)) {
    GkSplineRecFree(rec);
    return false;
  }
  GkEdgeFreeGeometry(edge);
  edge->geometry = rec;
  edge->kind = GK_EDGE_RSPLINE;
  edge->start.span = 2;
  edge->end.span = rec->n - 1;
  return true;
}

}  // namespace

GkEdge* GkEdgeTranslate(GkEdge* edge, const GkPoint* v) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineTranslate(LineOf(edge), v, LineOf(edge));
      break;
    case GK_EDGE_ARC:
      GkArcTranslate(ArcOf(edge), v, ArcOf(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyTranslate(PolyOf(edge), v);
      break;
    case GK_EDGE_CORNER:
      break;
    default:
      GkSplineTranslate(SplineOf(edge), v);
      break;
  }
  return Done(edge);
}

GkEdge* GkEdgeRotate(GkEdge* edge, const GkPoint* centre, double angle) {
  return GkEdgeRotateCS(edge, centre, std::cos(angle), std::sin(angle));
}

GkEdge* GkEdgeRotateCS(GkEdge* edge, const GkPoint* centre, double c, double s) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineRotate(LineOf(edge), centre, c, s, LineOf(edge));
      break;
    case GK_EDGE_ARC:
      GkArcRotate(ArcOf(edge), centre, c, s, ArcOf(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyRotate(PolyOf(edge), centre, c, s);
      break;
    case GK_EDGE_CORNER:
      break;
    default:
      GkSplineRotate(SplineOf(edge), centre, c, s);
      break;
  }
  return Done(edge);
}

GkEdge* GkEdgeScale(GkEdge* edge, const GkPoint* centre, double f) {
  // p := f p + (1 - f) centre.
  const GkPoint k = {(1.0 - f) * centre->x, (1.0 - f) * centre->y};
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineScale(LineOf(edge), &k, f, LineOf(edge));
      break;
    case GK_EDGE_ARC:
      GkArcScale(ArcOf(edge), &k, f, ArcOf(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyScale(PolyOf(edge), centre, f);
      break;
    case GK_EDGE_CORNER:
      break;
    default:
      GkSplineScale(SplineOf(edge), &k, f);
      break;
  }
  return Done(edge);
}

GkEdge* GkEdgeMirror(GkEdge* edge, const GkPoint* a, const GkPoint* n) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineMirror(LineOf(edge), a, n, LineOf(edge));
      break;
    case GK_EDGE_ARC:
      GkArcMirror(ArcOf(edge), a, n, ArcOf(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyMirror(PolyOf(edge), a, n);
      break;
    case GK_EDGE_CORNER:
      break;
    default:
      GkSplineMirror(SplineOf(edge), a, n);
      break;
  }
  return Done(edge);
}

GkEdge* GkEdgeMirror2P(GkEdge* edge, const GkPoint* line) {
  const GkPoint v = {line[1].y - line[0].y, line[0].x - line[1].x};
  GkPoint n;
  // Coinciding points give no mirror line; the edge stays as it is.
  if (!GkVecNormalize(&v, &n)) return edge;
  return GkEdgeMirror(edge, &line[0], &n);
}

GkEdge* GkEdgeTransform(GkEdge* edge, const GkMatrix* m) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineTransform(LineOf(edge), m, LineOf(edge));
      break;
    case GK_EDGE_ARC:
      if (GkMatrixIsSimilarity(m)) {
        GkArcTransform(ArcOf(edge), m, ArcOf(edge));
      } else if (!ArcToSplineTransformed(edge, m)) {
        return nullptr;
      }
      break;
    case GK_EDGE_POLY:
      GkPolyTransform(PolyOf(edge), m);
      break;
    case GK_EDGE_CORNER:
      break;
    default:
      if (!GkSplineTransform(SplineOf(edge), m)) return nullptr;
      break;
  }
  return Done(edge);
}

GkEdge* GkEdgeCopyTranslated(const GkEdge* edge, const GkPoint* v) {
  GkEdge* e = GkEdgeCopy(edge);
  return e ? GkEdgeTranslate(e, v) : nullptr;
}

GkEdge* GkEdgeCopyRotated(const GkEdge* edge, const GkPoint* centre, double c, double s) {
  GkEdge* e = GkEdgeCopy(edge);
  return e ? GkEdgeRotateCS(e, centre, c, s) : nullptr;
}
