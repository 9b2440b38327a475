// Boolean preparation: dropping tiny elements, snapping touching and overlapping boundaries and vertices,
// and cutting every element at its intersections with the other region.
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/GkBoolean.h"
#include "kernel/GkBoxTree.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkPrecisionScope.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkXing.h"

namespace {

GkProfileElem* ElemOf(const GkListNode* n) { return static_cast<GkProfileElem*>(n->data); }

GkProfile* ProfileOf(const GkListNode* n) { return static_cast<GkProfile*>(n->data); }

// The points of an edge at its start, middle and end positions.
struct Sme {
  GkPoint s, m, e;
};

bool SmeOf(const GkEdge* edge, Sme* out) {
  return GkEdgeStartPoint(edge, &out->s) && GkEdgeMidPoint(edge, &out->m) && GkEdgeEndPoint(edge, &out->e);
}

// A line S-E or an arc through S, M, E in place of the element's edge; other kinds are kept.
void Rebuild(GkProfileElem* elem, const Sme& p, bool keepUser) {
  GkEdge* edge = nullptr;
  if (elem->edge->kind == GK_EDGE_LINE)
    edge = GkLineNew(&p.s, &p.e);
  else if (elem->edge->kind == GK_EDGE_ARC)
    edge = GkArc3P(&p.s, &p.m, &p.e);
  if (!edge) return;
  if (keepUser) {
    GkElemReplaceEdge(elem, edge);
  } else {
    GkEdgeFree(elem->edge);
    elem->edge = edge;
  }
}

GkPoint PointOn(const GkProfileElem* elem, double t) {
  GkEdgeRef ref{t, 0};
  GkElemParamNormalize(elem, &ref);
  GkPoint p{0.0, 0.0};
  GkEdgePointAt(elem->edge, &ref, &p);
  return p;
}

void FreeCutChain(void* cut) {
  GkBoolCut* c = static_cast<GkBoolCut*>(cut);
  while (c) {
    GkBoolCut* next = c->next;
    GkMemFree(c);
    c = next;
  }
}

GkBoolCut* NewCut(int32_t kind, GkProfileElem* a, GkProfileElem* b, const GkXing& x1, const GkXing* x2) {
  GkBoolCut* c = static_cast<GkBoolCut*>(GkMemAlloc(sizeof(GkBoolCut)));
  if (!c) return nullptr;
  *c = GkBoolCut{kind,
                 x1.first.param,
                 x2 ? x2->first.param : -1.0,
                 a,
                 b,
                 x1.second.param,
                 x2 ? x2->second.param : -1.0,
                 x1.point,
                 x2 ? x2->point : x1.point,
                 nullptr};
  return c;
}

// Intersections of e with f under resolution tol; of consecutive ones closer than tol only the later.
std::vector<GkXing> SnapXings(const GkProfileElem* e, const GkProfileElem* f, double tol) {
  std::vector<GkXing> out;
  GkList* list = GkListNew();
  if (!list) return out;
  {
    GkPrecisionScope scope;
    GkSetResolution(tol);
    GkEdgeIntersect(e->edge, f->edge, list);
  }
  for (GkListNode* n = GkListFirst(list); n; n = n->next) {
    const GkXing& x = *static_cast<GkXing*>(n->data);
    if (!out.empty() && GkDist(&out.back().point, &x.point) < tol) out.pop_back();
    out.push_back(x);
  }
  GkListFree(list, GkFree);
  return out;
}

void RecordCuts(GkProfileElem* e, GkProfileElem* f, double tol, GkList* cuts) {
  const std::vector<GkXing> xs = SnapXings(e, f, tol);
  GkPoint s, en;
  if (!GkEdgeStartPoint(e->edge, &s) || !GkEdgeEndPoint(e->edge, &en)) return;
  GkBoolCut* cut = nullptr;
  if (xs.size() == 1) {
    if (GkDist(&xs[0].point, &s) < tol || GkDist(&xs[0].point, &en) < tol)
      cut = NewCut(GK_BOOL_CUT_TOUCH, e, f, xs[0], nullptr);
  } else if (xs.size() == 2 && xs[0].kind == GK_XING_OVERLAP_END && xs[1].kind == GK_XING_OVERLAP_END) {
    const bool ordered = xs[0].first.param <= xs[1].first.param;
    const GkXing& p1 = ordered ? xs[0] : xs[1];
    const GkXing& p2 = ordered ? xs[1] : xs[0];
    const bool nearS = GkDist(&s, &p1.point) < tol, nearE = GkDist(&en, &p2.point) < tol;
    if (nearS && nearE)
      cut = NewCut(GK_BOOL_CUT_OVERLAP, e, f, p1, &p2);
    else if (nearS)
      cut = NewCut(GK_BOOL_CUT_TOUCH, e, f, p1, nullptr);
    else if (nearE)
      cut = NewCut(GK_BOOL_CUT_TOUCH, e, f, p2, nullptr);
  }
  if (cut && !GkListAppend(cuts, cut)) GkMemFree(cut);
}

bool CutOrder(void* pa, void* pb) {
  const GkBoolCut* a = static_cast<GkBoolCut*>(pa);
  const GkBoolCut* b = static_cast<GkBoolCut*>(pb);
  const double r = g_dGkResolution;
  if (std::fabs(a->ta1 - b->ta1) > r) return a->ta1 < b->ta1;
  return a->kind <= b->kind;
}

GkBoolCut* ChainTail(GkBoolCut* c) {
  while (c->next) c = c->next;
  return c;
}

void MergeCuts(GkList* cuts, double tol) {
  GkListNode* n = GkListFirst(cuts);
  while (n && n->next) {
    GkBoolCut* a = static_cast<GkBoolCut*>(n->data);
    GkBoolCut* b = static_cast<GkBoolCut*>(n->next->data);
    bool drop = false, append = false;
    if (a->kind == GK_BOOL_CUT_TOUCH) {
      drop = GkDist(&b->p1, &a->p1) < tol;
    } else {
      const GkBoolCut* tail = ChainTail(a);
      if (GkDist(&b->p1, &tail->p2) < tol) {
        drop = b->kind == GK_BOOL_CUT_TOUCH;
        append = b->kind == GK_BOOL_CUT_OVERLAP;
      }
    }
    if (drop || append) {
      GkListRemoveNode(cuts, n->next);
      if (append)
        ChainTail(a)->next = b;
      else
        FreeCutChain(b);
      continue;
    }
    n = n->next;
  }
}

// Moves the element's start (atStart) or end, in its direction, to point and rebuilds it.
void MoveElemEnd(GkProfileElem* elem, bool atStart, const GkPoint& point) {
  Sme p;
  if (!elem->edge || !SmeOf(elem->edge, &p)) return;
  if (atStart == (elem->dir >= 0))
    p.s = point;
  else
    p.e = point;
  Rebuild(elem, p, true);
}

// The element of the profile meeting node's element at its edge start (edgeStart) or edge end, with whether
// that neighbour meets it with its own start; null at an open profile's end.
GkProfileElem* NeighbourAt(const GkProfile* prof, const GkListNode* node, bool edgeStart, bool* atItsStart) {
  const GkProfileElem* e = ElemOf(node);
  const bool before = edgeStart == (e->dir >= 0);
  const GkListNode* n = before ? (node->prev ? node->prev : (prof->closed ? prof->elems->tail : nullptr))
                               : (node->next ? node->next : (prof->closed ? prof->elems->head : nullptr));
  *atItsStart = !before;
  return n && n != node ? ElemOf(n) : nullptr;
}

// Rebuilds the element with the points of p; a moved edge end carries the neighbour's joint along, so the
// profile stays chained where it was.
void SnapElem(const GkProfile* prof, GkListNode* node, const Sme& old, const Sme& p) {
  GkProfileElem* e = ElemOf(node);
  Rebuild(e, p, false);
  const GkPoint* ends[2][2] = {{&old.s, &p.s}, {&old.e, &p.e}};
  for (int i = 0; i < 2; ++i) {
    if (ends[i][0]->x == ends[i][1]->x && ends[i][0]->y == ends[i][1]->y) continue;
    bool atItsStart = false;
    if (GkProfileElem* nb = NeighbourAt(prof, node, i == 0, &atItsStart))
      MoveElemEnd(nb, atItsStart, *ends[i][1]);
  }
}

// Snaps the element by one cut. A point moves only by up to tol: the cut was found at ten times the
// kernel tolerance, and a longer move would reshape the boundary instead of closing a seam.
void SnapByCut(const GkProfile* prof, GkListNode* node, const GkBoolCut* cut, double tol) {
  GkProfileElem* e = ElemOf(node);
  Sme p;
  if (!SmeOf(e->edge, &p)) return;
  const Sme old = p;
  if (cut->kind == GK_BOOL_CUT_TOUCH) {
    const GkPoint target = PointOn(cut->elemB, cut->tb1);
    GkPoint* moved = GkDist(&p.s, &cut->p1) < tol ? &p.s : GkDist(&p.e, &cut->p1) < tol ? &p.e : &p.m;
    if (GkDist(moved, &target) > tol) return;
    *moved = target;
    SnapElem(prof, node, old, p);
    return;
  }
  const GkBoolCut* tail = ChainTail(const_cast<GkBoolCut*>(cut));
  const double L = GkDist(&p.s, &p.e);
  if (L <= 0.0) return;
  const double q = std::fmin(10.0 * g_dGkResolution / L, 0.05);
  const double D = GkDist(&cut->p1, &tail->p2);
  if (D / L < 1.0 - q || D / L > 1.0 + q) return;
  const GkPoint s = PointOn(cut->elemB, cut->tb1), en = PointOn(tail->elemB, tail->tb2);
  GkPoint foot = p.m;
  GkEdgeParamOfPoint(cut->elemB->edge, &p.m, nullptr, &foot);
  if (GkDist(&s, &p.s) > tol || GkDist(&en, &p.e) > tol || GkDist(&foot, &p.m) > tol) return;
  p.s = s;
  p.e = en;
  p.m = foot;
  SnapElem(prof, node, old, p);
}

// The outer profile and every further counter-clockwise profile of the region.
std::vector<GkProfile*> OuterProfiles(const GkRegion* region) {
  std::vector<GkProfile*> out;
  for (GkListNode* n = GkListFirst(region->profiles); n; n = n->next)
    if (n == region->profiles->head || GkProfileArea(ProfileOf(n)) > 0.0) out.push_back(ProfileOf(n));
  return out;
}

}  // namespace

void GkRegionDropShortElems(GkRegion* region) {
  const double limit = 100.0 * g_dGkResolution;
  for (GkListNode* pn = GkListFirst(region->profiles); pn; pn = pn->next) {
    GkProfile* prof = ProfileOf(pn);
    if (!prof->elems || !prof->elems->head) continue;
    GkProfileUpdateClosed(prof);
    const bool closed = prof->closed != 0;
    GkProfileElem* pred = closed ? ElemOf(prof->elems->tail) : nullptr;
    GkListNode* n = prof->elems->head;
    while (n) {
      GkListNode* next = n->next;
      GkProfileElem* e = ElemOf(n);
      if (!e->edge || GkEdgeLength(e->edge) >= limit || prof->elems->count <= 1) {
        pred = e;
        n = next;
        continue;
      }
      GkListRemoveNode(prof->elems, n);
      GkProfileElemFree(e);
      if (pred == e) pred = nullptr;
      GkListNode* followerNode = next ? next : (closed ? prof->elems->head : nullptr);
      GkProfileElem* follower = followerNode ? ElemOf(followerNode) : nullptr;
      if (pred && follower && pred != follower)
        GkJoinEdges(pred->edge, pred->dir, follower->edge, follower->dir);
      if (follower && followerNode == next) {
        pred = follower;
        n = next->next;
      } else {
        n = nullptr;
      }
    }
    GkProfileUpdateBox(prof);
  }
}

void GkBoolSnapOuter(GkProfile* one, GkProfile* otherOuter, double tol) {
  if (!one || !otherOuter) return;
  GkProfileUpdateClosed(one);
  // The union of the other profile's element boxes: an element whose box misses it within the tolerance
  // misses every one of them, so its cut list would stay empty.
  GkBox reach{1.0, 1.0, -1.0, -1.0};
  bool any = false;
  for (GkListNode* fn = GkListFirst(otherOuter->elems); fn; fn = fn->next) {
    const GkEdge* f = ElemOf(fn)->edge;
    if (!f) continue;
    if (any)
      GkBoxUnion(&reach, &f->box);
    else
      reach = f->box;
    any = true;
  }
  for (GkListNode* en = GkListFirst(one->elems); en && any; en = en->next) {
    if (!ElemOf(en)->edge || !GkBoxesOverlap(&ElemOf(en)->edge->box, &reach)) continue;
    GkBoolElemCuts ec{ElemOf(en), GkListNew()};
    if (!ec.cuts || !ec.elem->edge) {
      GkListDelete(ec.cuts);
      continue;
    }
    for (GkListNode* fn = GkListFirst(otherOuter->elems); fn; fn = fn->next) {
      GkProfileElem* f = ElemOf(fn);
      if (f->edge && GkBoxesOverlap(&ec.elem->edge->box, &f->edge->box)) RecordCuts(ec.elem, f, tol, ec.cuts);
    }
    GkListSortBy(ec.cuts, CutOrder);
    MergeCuts(ec.cuts, tol);
    for (GkListNode* c = GkListFirst(ec.cuts); c; c = c->next)
      SnapByCut(one, en, static_cast<GkBoolCut*>(c->data), tol);
    GkListFree(ec.cuts, FreeCutChain);
  }
  GkProfileUpdateBox(one);
}

void GkBoolSnapVertices(GkBoolWork* a, GkBoolWork* b) {
  const double r = g_dGkResolution;
  // b's elements in their nested order, indexed by box; a's vertices move, b's elements stay as they are.
  std::vector<GkProfileElem*> others;
  std::vector<GkBox> boxes;
  const size_t count = static_cast<size_t>(GkRegionElemCount(b->region));
  others.reserve(count);
  boxes.reserve(count);
  for (GkListNode* qn = GkListFirst(b->region->profiles); qn; qn = qn->next)
    for (GkListNode* gn = GkListFirst(ProfileOf(qn)->elems); gn; gn = gn->next) {
      GkProfileElem* g = ElemOf(gn);
      if (!g->edge) continue;
      others.push_back(g);
      boxes.push_back(g->edge->box);
    }
  GkBoxTree tree;
  GkBoxTreeBuildInOrder(&tree, std::move(boxes));
  std::vector<int32_t> hits;
  for (GkListNode* pn = GkListFirst(a->region->profiles); pn; pn = pn->next) {
    GkProfile* prof = ProfileOf(pn);
    GkProfileUpdateClosed(prof);
    for (GkListNode* cn = GkListFirst(prof->elems); cn; cn = cn->next) {
      GkProfileElem* c = ElemOf(cn);
      GkProfileElem* p = cn->prev ? ElemOf(cn->prev) : (prof->closed ? ElemOf(prof->elems->tail) : nullptr);
      GkPoint v;
      if (!p || p == c || !GkElemStartPoint(c, &v)) continue;
      GkBox near;
      GkBoxFromPoint(&near, &v);
      GkBoxInflate(&near, r + g_dGkTolerance);
      hits.clear();
      GkBoxTreeQuery(&tree, &near, &hits);
      for (const int32_t i : hits) {
        GkPoint q;
        if (GkElemStartPoint(others[static_cast<size_t>(i)], &q) && GkDist(&q, &v) < r) {
          MoveElemEnd(p, false, q);
          MoveElemEnd(c, true, q);
        }
      }
      for (const int32_t i : hits) {
        GkPoint f;
        if (GkElemParamOfPoint(others[static_cast<size_t>(i)], &v, nullptr, &f) && GkDist(&f, &v) < r) {
          MoveElemEnd(p, false, f);
          MoveElemEnd(c, true, f);
        }
      }
    }
    GkProfileUpdateBox(prof);
  }
}

static bool XingOrder(void* pa, void* pb) {
  return static_cast<GkXing*>(pa)->first.param <= static_cast<GkXing*>(pb)->first.param;
}

namespace {

// The elements of a region in nested order (profiles, then their elements) with a box tree over them.
struct ElemSet {
  std::vector<const GkEdge*> edges;
  GkBoxTree tree;
};

void CollectElems(const GkRegion* region, ElemSet* set) {
  std::vector<GkBox> boxes;
  const size_t count = static_cast<size_t>(GkRegionElemCount(region));
  set->edges.reserve(count);
  boxes.reserve(count);
  for (GkListNode* pn = GkListFirst(region->profiles); pn; pn = pn->next)
    for (GkListNode* fn = GkListFirst(ProfileOf(pn)->elems); fn; fn = fn->next) {
      const GkEdge* f = ElemOf(fn)->edge;
      if (!f) continue;
      set->edges.push_back(f);
      boxes.push_back(f->box);
    }
  GkBoxTreeBuildInOrder(&set->tree, std::move(boxes));
}

// Cuts elem's edge at its crossings with the candidate edges (taken in the order given) into pending pieces.
void SplitAgainst(GkProfileElem* elem, const GkEdge* const* candidates, size_t count, GkList* pending) {
  GkEdge* edge = elem->edge;
  GkList* xings = GkListNew();
  if (!xings) return;
  // Crossings are found within 10 x resolution, not the kernel tolerance: two edges that run within the
  // tolerance of each other but not along each other (a tip entering a side by less than the tolerance, a
  // near copy of a boundary) cross where they cross, so that both sides are cut at the same points and the
  // pieces between stay. Boundaries that do run along each other were snapped together before.
  {
    GkPrecisionScope scope;
    GkSetToleranceFactor(10.0);
    for (size_t i = 0; i < count; ++i) {
      const GkEdge* f = candidates[i];
      if (!GkBoxesOverlap(&edge->box, &f->box)) continue;
      // The entry point wants a list of this pair's records only.
      GkList* pair = GkListNew();
      if (!pair) continue;
      if (GkEdgeIntersect(edge, f, pair) > 0) GkListConcat(xings, pair);
      GkListFree(pair, GkFree);
    }
  }
  GkListSortBy(xings, XingOrder);
  const double minLength = 10.0 * g_dGkResolution;
  GkEdgeRef from = edge->start;
  auto cut = [&](const GkEdgeRef& to) {
    // Every piece longer than 10 x resolution is kept, however far below the kernel tolerance: a dropped
    // piece leaves a gap in the boundary that the pieces of the other region are classified against.
    if (GkEdgeLengthBetween(edge, &from, &to) <= minLength) return;
    GkEdge* piece = GkEdgeCopy(edge);
    if (!piece) return;
    piece->start = from;
    piece->end = to;
    GkEdgeUpdateBox(piece);
    GkBoolPiece* bp = static_cast<GkBoolPiece*>(GkMemAlloc(sizeof(GkBoolPiece)));
    if (!bp) {
      GkEdgeFree(piece);
      return;
    }
    *bp = GkBoolPiece{elem, piece, piece};
    if (!GkListAppend(pending, bp)) GkBoolPieceFree(bp);
  };
  for (GkListNode* n = GkListFirst(xings); n; n = n->next) {
    const GkEdgeRef at = static_cast<GkXing*>(n->data)->first;
    if (at.param <= from.param || at.param >= edge->end.param) continue;
    cut(at);
    from = at;
  }
  cut(edge->end);
  GkListFree(xings, GkFree);
}

}  // namespace

void GkBoolSplitElem(GkProfileElem* elem, const GkRegion* other, GkList* pending) {
  if (!elem->edge) return;
  std::vector<const GkEdge*> edges;
  for (GkListNode* pn = GkListFirst(other->profiles); pn; pn = pn->next)
    for (GkListNode* fn = GkListFirst(ProfileOf(pn)->elems); fn; fn = fn->next)
      if (ElemOf(fn)->edge) edges.push_back(ElemOf(fn)->edge);
  SplitAgainst(elem, edges.data(), edges.size(), pending);
}

namespace {

// Splits every element of the region against the other side's elements that the tree finds near it, taken
// in nested order as GkBoolSplitElem takes them, so the pieces are the same.
void SplitRegion(const GkRegion* region, const ElemSet& other, GkList* pending) {
  std::vector<int32_t> hits;
  std::vector<const GkEdge*> candidates;
  for (GkListNode* pn = GkListFirst(region->profiles); pn; pn = pn->next)
    for (GkListNode* en = GkListFirst(ProfileOf(pn)->elems); en; en = en->next) {
      GkProfileElem* e = ElemOf(en);
      if (!e->edge) continue;
      GkBox near = e->edge->box;
      GkBoxInflate(&near, g_dGkTolerance);
      hits.clear();
      GkBoxTreeQuery(&other.tree, &near, &hits);
      candidates.clear();
      for (const int32_t i : hits) candidates.push_back(other.edges[static_cast<size_t>(i)]);
      SplitAgainst(e, candidates.data(), candidates.size(), pending);
    }
}

}  // namespace

void GkBoolPrepare(GkBoolWork* a, GkBoolWork* b) {
  GkRegionDropShortElems(a->region);
  GkRegionDropShortElems(b->region);
  const double tol = 10.0 * g_dGkResolution;
  // A region may hold several outer profiles (the gathered subtrahends of a subtraction): each takes part.
  const std::vector<GkProfile*> outerA = OuterProfiles(a->region), outerB = OuterProfiles(b->region);
  for (GkProfile* pb : outerB)
    for (GkProfile* pa : outerA)
      if (GkBoxesOverlap(&pb->box, &pa->box)) GkBoolSnapOuter(pb, pa, tol);
  for (GkProfile* pa : outerA)
    for (GkProfile* pb : outerB)
      if (GkBoxesOverlap(&pa->box, &pb->box)) GkBoolSnapOuter(pa, pb, tol);
  GkBoolSnapVertices(a, b);
  GkBoolSnapVertices(b, a);
  // Both sides are indexed before any split: each side is cut against the other's unsplit elements.
  ElemSet setA, setB;
  CollectElems(a->region, &setA);
  CollectElems(b->region, &setB);
  SplitRegion(a->region, setB, a->pending);
  SplitRegion(b->region, setA, b->pending);
}
