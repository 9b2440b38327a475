// Bookkeeping of intersection records: adding with merging, side exchange, drops at closed ends, snapping,
// tangency pairs and the fitting of records into the edges' ranges.
#include "kernel/GkXing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

// Keeps a linked list of heap-allocated intersection records, each pairing a position on one edge
// with one on another. A new record is compared with those already listed, then merged into a near
// one or appended at the tail. That is why the swap, drop, snap and clip loops take a count n and
// walk backwards from the tail over the newest n. Clipping first resolves tangency pairs, then
// keeps, moves or drops each remaining record and returns the new count. The list's nodes point to
// the records, so removing one means freeing both.
GkXing* At(GkListNode* node) { return static_cast<GkXing*>(node->data); }

// Unlinks and frees the record of the node; returns the node before it.
GkListNode* Drop(GkList* list, GkListNode* node) {
  // Read before the node goes away, so a backward walk can continue from it.
  GkListNode* prev = node->prev;
  GkFree(node->data);
  GkListRemoveNode(list, node);
  return prev;
}

GkXing* NewXing(const GkXing& x) {
  GkXing* r = static_cast<GkXing*>(GkMemAlloc(sizeof(GkXing)));
  if (r) *r = x;
  return r;
}

bool Append(GkList* list, const GkXing& x) {
  GkXing* r = NewXing(x);
  if (!r) return false;
  if (GkListAppend(list, r)) return true;
  // The list did not take the record, so it is still owned here.
  GkFree(r);
  return false;
}

// The parameter step at the edge's start that moves its point by the resolution.
double Margin(const GkEdge* e) {
  const double res = g_dGkResolution;
  GkPoint p0, p1;
  GkEdgeRef t0 = e->start, t1 = {e->start.param + res, e->start.span};
  if (!GkEdgePointAt(e, &t0, &p0) || !GkEdgePointAt(e, &t1, &p1)) return res;
  const double d = GkDist(&p0, &p1);
  // A step of res moved the point by d, so a step of res * res / d moves it by about res: with d =
  // 100 * res the margin is res / 100. An edge that stands still at its start gets res itself.
  return d > 0.0 ? res * res / d : res;
}

bool Within(const GkEdge* e, double t, double margin) {
  return t > e->start.param - margin && t < e->end.param + margin;
}

bool Inside(const GkEdge* a, const GkEdge* b, const GkXing* x, double mA, double mB) {
  return Within(a, x->first.param, mA) && Within(b, x->second.param, mB);
}

}  // namespace

// The tolerance widens with the contact order: a resolution of 1e-8 would give 1e-4 for m = 2 and
// 1e-2 for m = 4. Negative kinds passed unchanged get the plain resolution.
double GkXingMergeTol(int m) {
  const double res = g_dGkResolution;
  if (m <= 1) return res;
  if (m == 2) return std::sqrt(res);
  return std::pow(res, 1.0 / m);
}

bool GkXingAdd(GkList* list, const GkEdgeRef* first, const GkEdgeRef* second, const GkPoint* point,
               double residual, int32_t kind, unsigned char tangent) {
  for (GkListNode* node = list->tail; node; node = node->prev) {
    GkXing* r = At(node);
    const double tol = GkXingMergeTol(kind > r->kind ? kind : r->kind);
    if (std::fabs(r->first.param - first->param) > tol || std::fabs(r->second.param - second->param) > tol)
      continue;
    // A coincident contact displaces a crossing or touching even with a larger residual; otherwise
    // the smaller residual wins. The old record's tangent flag stays.
    if ((kind < 0 && r->kind > 0) || r->residual > residual) {
      r->first = *first;
      r->second = *second;
      r->point = *point;
      r->residual = residual;
      r->kind = kind;
    }
    // The first near record from the tail settles the matter, replaced or not. False also results
    // when the append below runs out of memory.
    return false;
  }
  return Append(list, GkXing{*point, residual, *first, *second, kind, tangent});
}

int GkXingAddOrMerge(GkList* list, double u1, double a1, double b1, int32_t span1, double u2, double a2,
                     double b2, int32_t span2, const GkPoint* point, double residual, int32_t kind) {
  // Maps the piece's 0..1 parameter to the edge's: u1 = 0.5 on [2, 3] gives 2.5.
  const double t1 = a1 + (b1 - a1) * u1, t2 = a2 + (b2 - a2) * u2;
  for (GkListNode* node = list->tail; node; node = node->prev) {
    GkXing* r = At(node);
    // Magnitudes are compared here, so an overlap end (-2) gets the square-root tolerance, which
    // GkXingAdd does not give it.
    const int m = std::max(std::abs(kind), std::abs(r->kind));
    const double tol = GkXingMergeTol(m);
    if (std::fabs(r->first.param - t1) > tol || std::fabs(r->second.param - t2) > tol) continue;
    if ((kind < 0 && r->kind > 0) || residual < r->residual) {
      *r = GkXing{*point, residual, GkEdgeRef{t1, span1}, GkEdgeRef{t2, span2}, kind, r->tangent};
      return 0;
    }
    // Reached only when the new residual is not smaller; a better contact of the same kind has
    // already replaced the old one above.
    if (kind < 0 && r->kind == kind) {
      // Two ends of coincident stretches meeting at one place cancel.
      Drop(list, node);
      return -1;
    }
    // Otherwise, as with a crossing near a contact or two contacts of different kinds, the search
    // goes on and both may end up listed.
    if (kind > 0 && r->kind > 0) return 0;
  }
  return Append(list, GkXing{*point, residual, GkEdgeRef{t1, span1}, GkEdgeRef{t2, span2}, kind, 0}) ? 1 : 0;
}

void GkXingSwapSides(GkList* list, int n) {
  GkListNode* node = list->tail;
  for (int i = 0; i < n && node; ++i, node = node->prev) {
    GkXing* r = At(node);
    const GkEdgeRef t = r->first;
    r->first = r->second;
    r->second = t;
  }
}

int GkXingDropAtRef(const GkEdgeRef* pos, int side, GkList* list, int n) {
  if (side != 1 && side != 2) return 0;
  int dropped = 0;
  GkListNode* node = list->tail;
  // Dropped records count towards i too, so the walk never reaches records older than the last n.
  for (int i = 0; i < n && node; ++i) {
    const GkXing* r = At(node);
    const GkEdgeRef& at = side == 1 ? r->first : r->second;
    if (r->kind > 0 && at.span == pos->span && std::fabs(at.param - pos->param) <= g_dGkResolution) {
      node = Drop(list, node);
      ++dropped;
    } else {
      node = node->prev;
    }
  }
  return dropped;
}

int GkXingDropJoints(GkList* list, int n) {
  int dropped = 0;
  GkListNode* node = list->tail;
  for (int i = 0; i < n && node; ++i) {
    const GkXing* r = At(node);
    // The two parameters are compared directly, which is meaningful only when both sides are
    // measured along the same edge.
    if (std::fabs(r->first.param - r->second.param) <= g_dGkTolerance) {
      node = Drop(list, node);
      ++dropped;
    } else {
      node = node->prev;
    }
  }
  return dropped;
}

void GkXingSnapParam(const GkEdge* edge, double tol, GkEdgeRef* pos) {
  double& t = pos->param;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      if (std::fabs(t) <= tol)
        t = 0.0;
      else if (std::fabs(t - 1.0) <= tol)
        t = 1.0;
      break;
    case GK_EDGE_ARC:
      for (double v : {0.0, 0.5, 1.0, 1.5}) {
        if (std::fabs(t - v) <= tol) {
          t = v;
          break;
        }
      }
      break;
    case GK_EDGE_POLY: {
      // Adding tol first lets a value just below a vertex reach it: 2.9999999 with tol 1e-6
      // truncates to 3, not 2.
      const double k = std::trunc(t + tol);
      if (std::fabs(t - k) <= tol) t = k;
      break;
    }
    case GK_EDGE_CORNER:
      break;
    default:
      GkSnapToKnot(static_cast<const GkSplineRec*>(edge->geometry), tol, pos, pos->span);
      break;
  }
}

void GkXingSnapParams(const GkEdge* a, const GkEdge* b, GkList* list, int n) {
  GkListNode* node = list->tail;
  for (int i = 0; i < n && node; ++i, node = node->prev) {
    GkXing* r = At(node);
    // Touchings snap from farther away than crossings, matching the tolerance used to merge them.
    const double tol = GkXingMergeTol(r->kind);
    GkXingSnapParam(a, tol, &r->first);
    GkXingSnapParam(b, tol, &r->second);
  }
}

// Accepts x and y in either order; a value equal to one of them is not between.
bool GkStrictlyBetween(double v, double x, double y) { return (x < v && v < y) || (y < v && v < x); }

int GkXingResolveOverlaps(const GkEdge* a, const GkEdge* b, double mA, double mB, int n, GkList* list) {
  const double res = g_dGkResolution;
  GkListNode* node = list->head;
  while (node && node->next) {
    GkListNode* next = node->next;
    GkXing* x = At(node);
    GkXing* y = At(next);
    // Advances by one node only, since the second record may form a pair with the one after it.
    if (!x->tangent || !y->tangent) {
      node = next;
      continue;
    }
    // Taken now because next may be removed below.
    GkListNode* after = next->next;
    const bool inX = Inside(a, b, x, mA, mB), inY = Inside(a, b, y, mA, mB);
    // Just one of the two lies in both ranges: it survives as an ordinary crossing.
    if (inX != inY) {
      GkXing* keep = inX ? x : y;
      keep->kind = GK_XING_CROSS;
      keep->tangent = 0;
      GkListNode* gone = inX ? next : node;
      GkFree(gone->data);
      GkListRemoveNode(list, gone);
      --n;
    } else {
      // Both in or both out: if an end of a and an end of b lie between the records and coincide,
      // the pair collapses into one crossing at those ends.
      const GkEdgeRef* ends[4][2] = {
          {&a->start, &b->start}, {&a->end, &b->start}, {&a->start, &b->end}, {&a->end, &b->end}};
      for (const auto& e : ends) {
        if (!GkStrictlyBetween(e[0]->param, x->first.param, y->first.param) ||
            !GkStrictlyBetween(e[1]->param, x->second.param, y->second.param))
          continue;
        GkEdgeRef ta = *e[0], tb = *e[1];
        GkPoint pa, pb;
        if (GkEdgePointAt(a, &ta, &pa) && GkEdgePointAt(b, &tb, &pb) && GkDist(&pa, &pb) < res) {
          x->point = pa;
          x->first = *e[0];
          x->second = *e[1];
          x->kind = GK_XING_CROSS;
          x->tangent = 0;
          GkFree(y);
          GkListRemoveNode(list, next);
          --n;
        }
        // Only the first combination of ends between the two records is tried, even if its points
        // turn out to be apart.
        break;
      }
    }
    node = after;
  }
  return n;
}

int GkXingClipToRanges(const GkEdge* a, const GkEdge* b, int n, GkList* list) {
  const double res = g_dGkResolution;
  const double mA = Margin(a), mB = Margin(b);
  // Must run before the loop: it may remove records, and m is the count that is left to walk.
  const int m = GkXingResolveOverlaps(a, b, mA, mB, n, list);
  int dropped = 0;
  GkListNode* node = list->tail;
  for (int i = 0; i < m && node; ++i) {
    GkXing* x = At(node);
    if (Inside(a, b, x, mA, mB)) {
      node = node->prev;
      continue;
    }
    // With a margin of 0.001 and an end at 1, a parameter of 1.0005 is kept, 1.0015 is tried
    // against the ends and 1.0025 is dropped.
    if (!Within(a, x->first.param, 2 * mA) || !Within(b, x->second.param, 2 * mB)) {
      node = Drop(list, node);
      ++dropped;
      continue;
    }
    // Near an end: move the record onto an end point that lies on the other edge.
    bool moved = false;
    // k runs through a's start, a's end, b's start and b's end; the first that fits is taken.
    for (int k = 0; k < 4 && !moved; ++k) {
      const GkEdge* own = k < 2 ? a : b;
      const GkEdge* other = k < 2 ? b : a;
      GkEdgeRef end = k % 2 == 0 ? own->start : own->end;
      // Only the end the record lies beyond or next to: any other end is somewhere else on the edge.
      const double ownParam = k < 2 ? x->first.param : x->second.param;
      if (std::fabs(ownParam - end.param) > 2 * (k < 2 ? mA : mB)) continue;
      GkPoint p, foot;
      GkEdgeRef at;
      if (!GkEdgePointAt(own, &end, &p)) continue;
      GkEdgeParamOfPoint(other, &p, &at, &foot);
      // The foot lies outside the other edge's range, so the nearer end is measured instead.
      if (at.param < other->start.param || at.param > other->end.param) {
        at = at.param < other->start.param ? other->start : other->end;
        GkEdgeRef t = at;
        if (!GkEdgePointAt(other, &t, &foot)) continue;
      }
      if (GkDist2(&p, &foot) >= res * res) continue;
      x->point = p;
      // The side owning the end takes the edge's stored reference, so its parameter is exactly the
      // range limit.
      x->first = k < 2 ? (k == 0 ? a->start : a->end) : at;
      x->second = k < 2 ? at : (k == 2 ? b->start : b->end);
      moved = true;
    }
    if (moved) {
      node = node->prev;
    } else {
      node = Drop(list, node);
      ++dropped;
    }
  }
  return m - dropped;
}

int GkIntersectCollinearLines(const GkEdge* a, const GkEdge* b, GkList* list) {
  double tA[2], tB[2];
  GkPoint pts[2];
  int32_t kinds[2];
  const int k = GkLineOverlap(static_cast<const GkLineRec*>(a->geometry), a->start.param, a->end.param,
                              static_cast<const GkLineRec*>(b->geometry), b->start.param, b->end.param, tA,
                              tB, pts, kinds);
  int n = 0;
  for (int i = 0; i < k; ++i) {
    const GkEdgeRef ra = {tA[i], 1}, rb = {tB[i], 1};
    // Only appended records are counted; one merged into a near record leaves n alone.
    if (GkXingAdd(list, &ra, &rb, &pts[i], 0.0, kinds[i], 0)) ++n;
  }
  return n;
}

int GkIntersectCocircularArcs(const GkEdge* a, const GkEdge* b, GkList* list) {
  // Room for four: two arcs of one circle can share two separate stretches, each with two ends.
  double tA[4], tB[4];
  GkPoint pts[4];
  int32_t kinds[4];
  const int k = GkArcOverlap(static_cast<const GkArcRec*>(a->geometry), a->start.param, a->end.param,
                             static_cast<const GkArcRec*>(b->geometry), b->start.param, b->end.param, tA, tB,
                             pts, kinds);
  int n = 0;
  for (int i = 0; i < k; ++i) {
    GkEdgeRef ra = {tA[i], 0}, rb = {tB[i], 0};
    GkRefSpanFromParam(&ra);
    GkRefSpanFromParam(&rb);
    if (GkXingAdd(list, &ra, &rb, &pts[i], 0.0, kinds[i], 0)) ++n;
  }
  return n;
}
