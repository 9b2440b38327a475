// Edge record management, copies, parameter ranges and boxes.
#include "kernel/GkEdge.h"

#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkCorner.h"
#include "kernel/GkLine.h"
#include "kernel/GkMem.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

// Creates, copies, frees and re-ranges pooled edge records whose untyped geometry pointer is read
// according to the kind. A constructor takes a cleared record from GkEdgeNew, attaches a geometry
// record, then sets range and box; when the geometry cannot be made it gives the edge back through
// GkEdgeFree and returns null. Freeing, copying and boxing all switch on the kind, so the kind
// must match the geometry for as long as the edge holds it. The range setters write the references
// first and recompute the box last, because the box is computed from the stored range.
GkEdge* GkEdgeAlloc() { return static_cast<GkEdge*>(GkPoolAlloc(&g_gkEdgePool, sizeof(GkEdge))); }

GkEdge* GkEdgeNew() {
  GkEdge* e = GkEdgeAlloc();
  if (!e) return nullptr;
  *e = GkEdge{};
  e->kind = GK_EDGE_LINE;
  return e;
}

void GkEdgeFreeGeometry(GkEdge* edge) {
  if (!edge || !edge->geometry) return;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineRecFree(static_cast<GkLineRec*>(edge->geometry));
      break;
    case GK_EDGE_ARC:
      GkArcRecFree(static_cast<GkArcRec*>(edge->geometry));
      break;
    case GK_EDGE_POLY:
      GkPolyRecFree(static_cast<GkPolyRec*>(edge->geometry));
      break;
    case GK_EDGE_CORNER:
      GkMemFree(edge->geometry);
      break;
    // The three spline kinds share one record type, so they and any unlisted kind land here.
    default:
      GkSplineRecFree(static_cast<GkSplineRec*>(edge->geometry));
      break;
  }
  // Clearing the pointer makes a second call return at the top instead of freeing the record
  // twice.
  edge->geometry = nullptr;
}

// Adapts the typed function to the void pointer callback that GkPoolFree takes.
static void FreeGeometryOf(void* edge) { GkEdgeFreeGeometry(static_cast<GkEdge*>(edge)); }

void GkEdgeFree(void* edge) { GkPoolFree(edge, &g_gkEdgePool, FreeGeometryOf); }

GkEdge* GkEdgeCopy(const GkEdge* edge) {
  // The record is not cleared here because GkEdgeCopyInto assigns every field of GkEdge; a field
  // added to the struct must be added there as well.
  GkEdge* e = GkEdgeAlloc();
  if (!e) return nullptr;
  GkEdgeCopyInto(edge, e);
  // GkEdgeCopyInto returns dst even when the geometry copy failed, so the failure shows only as a
  // null here. A source without geometry is copied successfully as an edge without geometry.
  if (!e->geometry && edge->geometry) {
    GkEdgeFree(e);
    return nullptr;
  }
  return e;
}

void GkEdgeCopyTag(const GkEdge* from, GkEdge* to) { to->user = from->user; }

GkEdge* GkEdgeCopyInto(const GkEdge* src, GkEdge* dst) {
  dst->kind = src->kind;
  dst->start = src->start;
  dst->end = src->end;
  dst->box = src->box;
  dst->user = src->user;
  // The old pointer is overwritten, not freed, so dst must not own a record on entry and must not
  // be src itself.
  dst->geometry = nullptr;
  if (!src->geometry) return dst;
  switch (src->kind) {
    case GK_EDGE_LINE:
      dst->geometry = GkLineRecCopy(static_cast<const GkLineRec*>(src->geometry));
      break;
    case GK_EDGE_ARC:
      dst->geometry = GkArcRecDup(static_cast<const GkArcRec*>(src->geometry));
      break;
    case GK_EDGE_POLY:
      dst->geometry = GkPolyRecCopy(static_cast<const GkPolyRec*>(src->geometry));
      break;
    case GK_EDGE_CORNER:
      dst->geometry = GkCornerRecCopy(static_cast<const GkCornerRec*>(src->geometry));
      break;
    default:
      dst->geometry = GkSplineRecCopy(static_cast<const GkSplineRec*>(src->geometry));
      break;
  }
  return dst;
}

GkEdge* GkLineNew(const GkPoint* start, const GkPoint* end) {
  GkEdge* e = GkEdgeNew();
  if (!e) return nullptr;
  e->geometry = GkLineRecNew(start, end);
  if (!e->geometry) {
    GkEdgeFree(e);
    return nullptr;
  }
  e->start = GkEdgeRef{0.0, 1};
  e->end = GkEdgeRef{1.0, 2};
  GkBoxFromPoint(&e->box, start);
  GkBoxExtend(&e->box, end);
  return e;
}

GkEdge* GkLineFromPointDir(const GkPoint* p, const GkPoint* v) {
  // v is a displacement and its length counts: p (1, 2) with v (3, 4) ends at (4, 6).
  const GkPoint end = {p->x + v->x, p->y + v->y};
  return GkLineNew(p, &end);
}

GkEdge* GkCornerNew(const GkPoint* point, const GkPoint* in, const GkPoint* out) {
  GkEdge* e = GkEdgeNew();
  if (!e) return nullptr;
  // GkEdgeNew hands out a line, so the kind has to change before a corner record is attached.
  e->kind = GK_EDGE_CORNER;
  e->geometry = GkCornerRecNew(point, in, out);
  if (!e->geometry) {
    GkEdgeFree(e);
    return nullptr;
  }
  e->start = GkEdgeRef{0.0, 0};
  e->end = GkEdgeRef{1.0, 0};
  GkBoxFromPoint(&e->box, point);
  return e;
}

void GkEdgeUpdateBox(GkEdge* edge) {
  if (!edge || !edge->geometry) return;
  const double t1 = edge->start.param, t2 = edge->end.param;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineBox(static_cast<const GkLineRec*>(edge->geometry), t1, t2, &edge->box);
      break;
    case GK_EDGE_ARC:
      GkArcBox(static_cast<const GkArcRec*>(edge->geometry), t1, t2, &edge->box);
      break;
    case GK_EDGE_POLY:
      GkPolyBox(static_cast<const GkPolyRec*>(edge->geometry), t1, t2, &edge->box);
      break;
    case GK_EDGE_CORNER: {
      const GkCornerRec* c = static_cast<const GkCornerRec*>(edge->geometry);
      const GkPoint p = {c->x, c->y};
      GkBoxFromPoint(&edge->box, &p);
      break;
    }
    default:
      // No parameters are passed, so trimming a spline does not change the box computed here.
      GkSplineBox(static_cast<const GkSplineRec*>(edge->geometry), &edge->box);
      break;
  }
}

GkEdge* GkEdgeSetStartRef(GkEdge* edge, const GkEdgeRef* ref) {
  edge->start = *ref;
  GkEdgeUpdateBox(edge);
  return edge;
}

GkEdge* GkEdgeSetEndRef(GkEdge* edge, const GkEdgeRef* ref) {
  edge->end = *ref;
  GkEdgeUpdateBox(edge);
  return edge;
}

GkEdge* GkEdgeSetRange(GkEdge* edge, const GkEdgeRef* start, const GkEdgeRef* end) {
  // The order is checked only when both ends are given; a caller moving one end must keep it in
  // order with the other. Equal parameters are accepted and give an empty range.
  if (start && end && start->param > end->param) return nullptr;
  if (start) edge->start = *start;
  if (end) edge->end = *end;
  GkEdgeUpdateBox(edge);
  return edge;
}

GkEdge* GkEdgeSetEndParam(GkEdge* edge, double t) {
  edge->end.param = t;
  // The span is derived from the new parameter, so this must follow the assignment. For a spline
  // it reads the knots, so the geometry must be present.
  GkEdgeSpanOfParam(edge, &edge->end);
  GkEdgeUpdateBox(edge);
  return edge;
}

void GkEdgeSpanOfParam(const GkEdge* edge, GkEdgeRef* ref) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      ref->span = 1;
      break;
    case GK_EDGE_ARC:
    case GK_EDGE_POLY:
      GkRefSpanFromParam(ref);
      break;
    case GK_EDGE_CORNER:
      // A corner has no spans beyond its one point.
      ref->span = 0;
      break;
    default: {
      const GkSplineRec* s = static_cast<const GkSplineRec*>(edge->geometry);
      GkKnotSpan(s->n, s->k, s->knots, ref);
      break;
    }
  }
}

// 2.7 gives span 2 and -0.5 gives span 0. The parameter must fit an int32_t, since the cast is
// undefined otherwise.
void GkRefSpanFromParam(GkEdgeRef* ref) { ref->span = static_cast<int32_t>(ref->param); }
