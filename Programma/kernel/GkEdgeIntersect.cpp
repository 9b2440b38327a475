// Intersection entry points: the kind dispatch over lines, arcs, polylines and splines, and the clean-up of
// the records into the edges' ranges.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkCheck.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkXing.h"

namespace {

bool IsLineOrArc(const GkEdge* e) { return e->kind == GK_EDGE_LINE || e->kind == GK_EDGE_ARC; }

int Count(const GkList* list) { return static_cast<int>(list->count); }

// A trimmed full circle reports its seam at parameter 2.
bool SeamAtTwo(const GkEdge* e) {
  const double res = g_dGkResolution;
  return e->kind == GK_EDGE_ARC && e->start.param > res && e->end.param >= 2.0 - res;
}

GkEdgeRef LineArcRef(const GkEdge* e, double t) {
  GkEdgeRef r = {t, 1};
  if (e->kind == GK_EDGE_ARC) GkRefSpanFromParam(&r);
  return r;
}

int LineArcPair(const GkEdge* a, const GkEdge* b, GkList* work) {
  double tA[2], tB[2];
  GkPoint pts[2];
  int32_t kinds[2];
  unsigned char flags[2] = {0, 0};
  const int k = GkIntersectLineArc(a, b, tA, tB, pts, kinds, flags);
  if (k < 0) return k;
  const double tol = g_dGkTolerance;
  for (int i = 0; i < k; ++i) {
    if (SeamAtTwo(a) && std::fabs(tA[i]) <= tol) tA[i] = 2.0;
    if (SeamAtTwo(b) && std::fabs(tB[i]) <= tol) tB[i] = 2.0;
  }
  if (a->kind == GK_EDGE_ARC && k == 2 && tA[0] > tA[1]) {
    std::swap(tA[0], tA[1]);
    std::swap(tB[0], tB[1]);
    std::swap(pts[0], pts[1]);
    std::swap(kinds[0], kinds[1]);
    std::swap(flags[0], flags[1]);
  }
  int n = 0;
  for (int i = 0; i < k; ++i) {
    const GkEdgeRef ra = LineArcRef(a, tA[i]), rb = LineArcRef(b, tB[i]);
    if (GkXingAdd(work, &ra, &rb, &pts[i], 0.0, kinds[i], flags[i])) ++n;
  }
  return n;
}

// The spline routine of a spline edge s against the line, arc or spline edge o; s's positions come first.
// False when either is of another kind.
bool SplineAgainst(const GkEdge* s, const GkEdge* o, GkList* work) {
  const GkSplineRec* rec = GkEdgeSplineRec(s);
  GK_CHECK(rec, false);
  if (o->kind == GK_EDGE_LINE) {
    GkSplineRecIntersectLine(rec, &s->start, &s->end, GkEdgeLineRec(o), work);
  } else if (o->kind == GK_EDGE_ARC) {
    GkSplineRecIntersectArc(rec, &s->start, &s->end, GkEdgeArcRec(o), work);
  } else {
    const GkSplineRec* other = GkEdgeSplineRec(o);
    GK_CHECK(other, false);
    GkSplineRecIntersectSpline(rec, &s->start, &s->end, other, &o->start, &o->end, work);
  }
  return true;
}

// Positions on a polyline that went through its spline form carry knot spans; they get the polyline's own
// span back: the segment over all parts (the last segment at the end).
void PolySpans(const GkEdge* poly, bool first, GkList* work) {
  const int last = GkPolyVertexCount(GkEdgePolyRec(poly)) - 2;
  for (GkListNode* node = work->head; node; node = node->next) {
    GkXing* x = static_cast<GkXing*>(node->data);
    GkEdgeRef& r = first ? x->first : x->second;
    const int s = static_cast<int>(r.param);
    r.span = s < last ? (s < 0 ? 0 : s) : last;
  }
}

// Positions on an arc found through its circle's quarters carry the quarter; they get the arc's own span
// back: 0 on the record, 1 on its complement, so that a full circle's end reference matches its seam.
void ArcSpans(bool first, GkList* work) {
  const double res = g_dGkResolution;
  for (GkListNode* node = work->head; node; node = node->next) {
    GkXing* x = static_cast<GkXing*>(node->data);
    GkEdgeRef& r = first ? x->first : x->second;
    r.span = r.param > 1.0 + res ? 1 : 0;
  }
}

// A polyline against a line or an arc; false when the other is of another kind.
bool PolyAgainst(const GkEdge* poly, const GkEdge* other, GkList* work) {
  if (other->kind == GK_EDGE_LINE) {
    GkPolyIntersectLine(GkEdgePolyRec(poly), GkEdgeLineRec(other), work);
    return true;
  }
  const GkArcRec* arc = GkEdgeArcRec(other);
  GK_CHECK(arc, false);
  GkPolyIntersectArc(GkEdgePolyRec(poly), arc, 1, work);
  return true;
}

// The routines for pairs with a polyline or a spline; false for corners and for kinds without a record.
bool OtherPair(const GkEdge* a, const GkEdge* b, GkList* work) {
  if (a->kind == GK_EDGE_CORNER || b->kind == GK_EDGE_CORNER) return false;
  const bool sa = GkEdgeIsSpline(a), sb = GkEdgeIsSpline(b);
  if (a->kind == GK_EDGE_POLY && b->kind == GK_EDGE_POLY) {
    GkPolyIntersectPoly(GkEdgePolyRec(a), GkEdgePolyRec(b), work);
  } else if (a->kind == GK_EDGE_POLY && !sb) {
    if (!PolyAgainst(a, b, work)) return false;
  } else if (b->kind == GK_EDGE_POLY && !sa) {
    if (!PolyAgainst(b, a, work)) return false;
    GkXingSwapSides(work, Count(work));
  } else if (a->kind == GK_EDGE_POLY || b->kind == GK_EDGE_POLY) {
    // A polyline meets a spline in its spline form.
    const bool polyFirst = a->kind == GK_EDGE_POLY;
    const GkEdgeOwner conv(GkEdgeToSpline(polyFirst ? a : b));
    if (!conv) return true;
    if (!(polyFirst ? SplineAgainst(conv.get(), b, work) : SplineAgainst(a, conv.get(), work))) return false;
    PolySpans(polyFirst ? a : b, polyFirst, work);
  } else if (sa) {
    if (!SplineAgainst(a, b, work)) return false;
    if (b->kind == GK_EDGE_ARC) ArcSpans(false, work);
  } else {
    if (!SplineAgainst(b, a, work)) return false;
    GkXingSwapSides(work, Count(work));
    if (a->kind == GK_EDGE_ARC) ArcSpans(true, work);
  }
  // The records at a closed edge's end repeat those at its start.
  if (GkEdgeIsClosed(a)) GkXingDropAtRef(&a->end, 1, work, Count(work));
  if (GkEdgeIsClosed(b)) GkXingDropAtRef(&b->end, 2, work, Count(work));
  if (sa || sb) GkXingSnapParams(a, b, work, Count(work));
  return true;
}

}  // namespace

int GkIntersectLineArc(const GkEdge* a, const GkEdge* b, double* tA, double* tB, GkPoint* points,
                       int32_t* kinds, unsigned char* flags) {
  if (a == b) return -25;
  if (!IsLineOrArc(a) || !IsLineOrArc(b)) return -4;
  if (a->kind == GK_EDGE_LINE && b->kind == GK_EDGE_LINE)
    return GkIntersectLineLine(GkEdgeLineRec(a), GkEdgeLineRec(b), tA, tB, points, kinds, flags);
  if (a->kind == GK_EDGE_LINE)
    return GkIntersectLineArcRec(GkEdgeLineRec(a), GkEdgeArcRec(b), tA, tB, points, kinds, flags);
  if (b->kind == GK_EDGE_LINE)
    return GkIntersectLineArcRec(GkEdgeLineRec(b), GkEdgeArcRec(a), tB, tA, points, kinds, flags);
  return GkIntersectArcArcRec(GkEdgeArcRec(a), GkEdgeArcRec(b), tA, tB, points, kinds, flags);
}

int GkEdgeSelfIntersect(const GkEdge* edge, GkList* list) {
  if (edge->kind != GK_EDGE_POLY && edge->kind != GK_EDGE_BSPLINE) return 0;
  if (!GkEdgeUsable(edge)) return GK_XING_REFUSED;
  GkList* work = GkListNew();
  if (!work) return 0;
  if (edge->kind == GK_EDGE_POLY) {
    GkPolySelfIntersect(GkEdgePolyRec(edge), work);
  } else {
    GkSplineRecSelfIntersect(GkEdgeSplineRec(edge), &edge->start, &edge->end, work);
    GkXingSnapParams(edge, edge, work, Count(work));
  }
  if (GkEdgeIsClosed(edge)) GkXingDropAtRef(&edge->end, 1, work, Count(work));
  const int n = Count(work);
  GkListConcat(list, work);
  GkListDelete(work);
  return n;
}

int GkEdgeIntersectAll(const GkEdge* a, const GkEdge* b, GkList* list) {
  if (a == b) return GkEdgeSelfIntersect(a, list);
  if (!GkEdgeUsable(a) || !GkEdgeUsable(b)) return GK_XING_REFUSED;
  const GkRecordListOwner work(GkListNew());
  if (!work) return 0;
  int n = 0;
  if (IsLineOrArc(a) && IsLineOrArc(b)) {
    n = LineArcPair(a, b, work.get());
    if (n < 0) return n;
  } else if (OtherPair(a, b, work.get())) {
    n = Count(work.get());
  }
  GkListConcat(list, work.get());
  return n;
}

int GkEdgeIntersect(const GkEdge* a, const GkEdge* b, GkList* list) {
  if (!GkEdgeUsable(a) || !GkEdgeUsable(b)) return GK_XING_REFUSED;
  if (a == b) return GkEdgeSelfIntersect(a, list);
  if (!GkBoxesOverlap(&a->box, &b->box)) return 0;
  const int n = GkEdgeIntersectAll(a, b, list);
  if (n == -1) {
    if (a->kind == GK_EDGE_LINE && b->kind == GK_EDGE_LINE) return GkIntersectCollinearLines(a, b, list);
    if (a->kind == GK_EDGE_ARC && b->kind == GK_EDGE_ARC) return GkIntersectCocircularArcs(a, b, list);
  }
  if (n <= 0) return n;
  return GkXingClipToRanges(a, b, n, list);
}
