// Cut points of offset pieces: the pairs made where offset pieces cross, touch or overlap.
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/GkBoxTree.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffsetCut.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkXing.h"

namespace {

// Turns a cut kind into the flags of the cut and of its twin on the other piece. For the directed
// kinds the twin gets the mirror image: where one piece is dropped before the point and kept after
// it, the other is kept before and dropped after, so a kept path can change from one piece to the
// other there. DROP_END and ENTER give the same flags, as do LEAVE and DROP_BEGIN.
void KindFlags(int32_t kind, uint32_t* mine, uint32_t* twin) {
  switch (kind) {
    case GK_CUT_KIND_DROP_END:
    case GK_CUT_KIND_ENTER:
      *mine = GK_CUT_DROP_END | GK_CUT_ENTER;
      *twin = GK_CUT_LEAVE | GK_CUT_DROP_BEGIN;
      return;
    case GK_CUT_KIND_LEAVE:
    case GK_CUT_KIND_DROP_BEGIN:
      *mine = GK_CUT_LEAVE | GK_CUT_DROP_BEGIN;
      *twin = GK_CUT_DROP_END | GK_CUT_ENTER;
      return;
    case GK_CUT_KIND_CONTACT1:
      *mine = *twin = GK_CUT_CONTACT1;
      return;
    case GK_CUT_KIND_CONTACT2:
      *mine = *twin = GK_CUT_CONTACT2;
      return;
    case GK_CUT_KIND_OVERLAP_BEGIN:
      *mine = GK_CUT_OVERLAP_BEGIN;
      *twin = GK_CUT_OVERLAP_END;
      return;
    case GK_CUT_KIND_OVERLAP_END:
      *mine = GK_CUT_OVERLAP_END;
      *twin = GK_CUT_OVERLAP_BEGIN;
      return;
    // A touch says nothing about either side. The mark lasts until GkCutPointSetFlags records a
    // side, which clears it.
    default:
      *mine = *twin = GK_CUT_TOUCH;
      return;
  }
}

// Makes a cut that has no twin and is in no profile's list yet. Without a given point, the
// position is evaluated from the edge through a copy of the reference, so the caller's reference
// stays as it was.
GkCutPoint* NewCut(GkProfileElem* e, const GkEdgeRef* at, const GkPoint* point) {
  GkCutPoint* c = static_cast<GkCutPoint*>(GkMemAlloc(sizeof(GkCutPoint)));
  if (!c) return nullptr;
  c->twin = nullptr;
  c->elem = e;
  c->at = *at;
  c->flags = 0;
  c->pt = GkPoint{0.0, 0.0};
  if (point) {
    c->pt = *point;
  } else {
    GkEdgeRef r = *at;
    GkEdgePointAt(e->edge, &r, &c->pt);
  }
  return c;
}

bool IsFirst(const GkProfileElem* e) { return e->profile && GkProfileFirstElem(e->profile) == e; }

bool IsLast(const GkProfileElem* e) { return e->profile && GkProfileLastElem(e->profile) == e; }

bool NearPoint(const GkPoint* a, const GkPoint* b, double limit) { return GkDist(a, b) <= limit; }

// Frees the records together with their nodes but keeps the list itself, so one scratch list can
// serve many element pairs.
void FreeRecords(GkList* list) {
  while (list->head) {
    GkFree(list->head->data);
    GkListRemoveFirst(list);
  }
}

// Appends one intersection record at parameters ta on a and tb on b.
void AddRecord(const GkEdge* a, double ta, const GkEdge* b, double tb, const GkPoint* p, int32_t kind,
               GkList* out) {
  GkXing* x = static_cast<GkXing*>(GkMemAlloc(sizeof(GkXing)));
  if (!x) return;
  x->point = *p;
  x->residual = 0.0;
  x->first = GkEdgeRef{ta, 1};
  x->second = GkEdgeRef{tb, 1};
  GkEdgeSpanOfParam(a, &x->first);
  GkEdgeSpanOfParam(b, &x->second);
  x->kind = kind;
  x->tangent = 0;
  // The list owns the record once it is appended; a record that was refused is freed here.
  if (!GkListAppend(out, x)) GkMemFree(x);
}

// Intersects two line edges, each a parameter range on its line record, by solving la + tA dA = lb
// + tB dB with cross products. Example: (0,0)-(4,0) against (1,-1)-(1,1) gives w = (1,-1) and den
// = 8, so tA = 2/8 = 0.25 and tB = 4/8 = 0.5, which is the point (1,0).
int LinePieces(const GkEdge* a, const GkEdge* b, bool concave, GkList* out) {
  const GkLineRec* la = static_cast<const GkLineRec*>(a->geometry);
  const GkLineRec* lb = static_cast<const GkLineRec*>(b->geometry);
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  const double a0 = a->start.param, a1 = a->end.param, b0 = b->start.param, b1 = b->end.param;
  const GkPoint dA = {la->x1 - la->x0, la->y1 - la->y0}, dB = {lb->x1 - lb->x0, lb->y1 - lb->y0};
  const GkPoint w = {lb->x0 - la->x0, lb->y0 - la->y0};
  const double den = GkVecCross(&dA, &dB);
  const double nA = GkVecLength(&dA), nB = GkVecLength(&dB);
  const bool sameRecord = std::fabs(la->x0 - lb->x0) <= tol && std::fabs(la->y0 - lb->y0) <= tol &&
                          std::fabs(la->x1 - lb->x1) <= tol && std::fabs(la->y1 - lb->y1) <= tol;
  // Dividing |den| by nA gives how far dB departs sideways from the direction of dA, so lines that
  // diverge by no more than the tolerance over their length count as parallel. With tol = 0.01, dA
  // = (10,0) and dB = (1,0.005), den is 0.05 against a limit of 0.1: no crossing. A concave joint
  // skips this test, and only den = 0 then rules out a crossing.
  const bool crossing = concave || (std::fabs(den) > nA * tol && std::fabs(den) > nB * tol);
  const GkPoint wn = {-w.x, -w.y};
  // Compares the distance of one line's start from the other line with the tolerance, multiplied
  // out so that a line of zero length causes no division; such a line passes as collinear.
  const bool collinear =
      std::fabs(GkVecCross(&w, &dA)) <= nA * tol || std::fabs(GkVecCross(&wn, &dB)) <= nB * tol;
  if (!sameRecord && crossing && den != 0.0) {
    const double tA = GkVecCross(&w, &dB) / den, tB = GkVecCross(&w, &dA) / den;
    // Both parameters may overshoot their range by less than the resolution, so a crossing right
    // at an end is still found.
    if (a0 - res < tA && tA < a1 + res && b0 - res < tB && tB < b1 + res) {
      const GkPoint origin = {la->x0, la->y0};
      GkPoint p;
      GkVecAddScaled(&origin, &dA, tA, &p);
      AddRecord(a, tA, b, tB, &p, GK_XING_CROSS, out);
      return 1;
    }
    return 0;
  }
  // Parallel lines that lie apart give nothing. Collinear or equal records are left to
  // GkLineOverlap, whose results fill at most the two slots below.
  if (!sameRecord && !collinear) return 0;
  double tA[2], tB[2];
  GkPoint pts[2];
  int32_t kinds[2];
  const int n = GkLineOverlap(la, a0, a1, lb, b0, b1, tA, tB, pts, kinds);
  for (int i = 0; i < n; ++i) AddRecord(a, tA[i], b, tB[i], &pts[i], kinds[i], out);
  return n;
}

}  // namespace

// Adds bits to those already set and removes the touch mark. With twinBits 0 the twin is left
// entirely alone, its own touch mark included.
void GkCutPointSetFlags(GkCutPoint* cut, uint32_t bits, uint32_t twinBits) {
  cut->flags = (cut->flags & ~GK_CUT_TOUCH) | bits;
  if (twinBits && cut->twin) cut->twin->flags = (cut->twin->flags & ~GK_CUT_TOUCH) | twinBits;
}

// Puts a cut on a and, when b is given, a twin on b, each inserted into the cut list of its own
// element's profile. Both cuts are allocated before either is inserted, so running out of memory
// changes no list. The result is a's cut, and it is null when that insertion fails even if b's cut
// went in.
GkCutPoint* GkCutPointAdd(GkProfileElem* a, const GkEdgeRef* atA, GkProfileElem* b, const GkEdgeRef* atB,
                          int32_t kind, const GkPoint* point) {
  GkCutPoint* ca = NewCut(a, atA, point);
  if (!ca) return nullptr;
  GkCutPoint* cb = nullptr;
  if (b) {
    cb = NewCut(b, atB, point);
    if (!cb) {
      GkMemFree(ca);
      return nullptr;
    }
    ca->twin = cb;
    cb->twin = ca;
  }
  uint32_t mine, twin;
  KindFlags(kind, &mine, &twin);
  ca->flags = mine;
  if (cb) cb->flags = twin;
  // The two insertions can fail separately. The surviving cut loses its twin link before the other
  // is freed, otherwise it would point at released memory.
  if (!GkCutInsert(a->profile, ca)) {
    if (cb) cb->twin = nullptr;
    GkMemFree(ca);
    ca = nullptr;
  }
  if (cb && !GkCutInsert(b->profile, cb)) {
    if (ca) ca->twin = nullptr;
    GkMemFree(cb);
  }
  return ca;
}

// Collects the intersection records of two offset edges in out and returns their number. The list
// must be empty on entry, because the general case returns its whole count.
int GkIntersectOffsetEdges(const GkEdge* a, const GkEdge* b, bool atPieceEnd, bool concaveJoint,
                           GkList* out) {
  (void)atPieceEnd;
  // An edge paired with itself can only yield self-intersections; a negative result is reported as
  // none.
  if (a == b) {
    const int n = GkEdgeSelfIntersect(a, out);
    return n > 0 ? n : 0;
  }
  if (!GkBoxesOverlap(&a->box, &b->box)) return 0;
  if (a->kind == GK_EDGE_LINE && b->kind == GK_EDGE_LINE) return LinePieces(a, b, concaveJoint, out);
  const int n = GkEdgeIntersect(a, b, out);
  if (n <= 0) {
    FreeRecords(out);
    return 0;
  }
  if (a->kind == GK_EDGE_ARC && b->kind == GK_EDGE_ARC) {
    for (GkListNode* node = out->head; node;) {
      GkListNode* next = node->next;
      GkXing* x = static_cast<GkXing*>(node->data);
      // Even kinds: touchings and ends of coincident stretches.
      if (x->kind % 2 == 0) {
        GkFree(x);
        GkListRemoveNode(out, node);
      }
      node = next;
    }
  }
  return static_cast<int>(out->count);
}

// Turns one intersection record into a pair of cuts, choosing the kind from where the point lies
// on the pieces and how the elements run there. A record that makes no cut is taken off *count.
// The result is handed back as contact for the next record of the same element pair, which is how
// the first and second ends of a shared stretch are told apart.
bool GkCutAtCrossing(GkProfileElem* a, GkProfileElem* b, const GkXing* x, int pairKind, bool all, int* count,
                     bool contact) {
  const double res = g_dGkResolution, tol = g_dGkTolerance, near = 50.0 * res;
  const double ta = x->first.param, tb = x->second.param;
  if (a->profile && a->profile == b->profile) {
    // A crossing at the joint of neighbours is no cut. The neighbours are looked up (a walk along the
    // profile) only when the parameters lie at the joint; otherwise only the lookups' refresh of the closed
    // flag, done when a is the last or the first element, is repeated.
    const bool atEnd =
        std::fabs(ta - GkElemEndParam(a)) <= near && std::fabs(tb - GkElemStartParam(b)) <= near;
    const bool atStart =
        std::fabs(tb - GkElemEndParam(b)) <= near && std::fabs(ta - GkElemStartParam(a)) <= near;
    if (!atEnd && !atStart) {
      if (IsLast(a)) GkProfileUpdateClosed(a->profile);
      if (IsFirst(a)) GkProfileUpdateClosed(a->profile);
    } else if ((GkElemNext(a) == b && atEnd) || (GkElemPrev(a) == b && atStart)) {
      --*count;
      return false;
    }
  }
  // The range test is taken from the edge's own start (the same as -start for edges that start at 0).
  if (!all && tb < b->edge->start.param - res) {
    --*count;
    return false;
  }
  GkPoint as{0, 0}, ae{0, 0}, bs{0, 0}, be{0, 0};
  GkElemStartPoint(a, &as);
  GkElemEndPoint(a, &ae);
  GkElemStartPoint(b, &bs);
  GkElemEndPoint(b, &be);
  const bool aStart = NearPoint(&x->point, &as, tol), aEnd = NearPoint(&x->point, &ae, tol);
  const bool bStart = NearPoint(&x->point, &bs, tol), bEnd = NearPoint(&x->point, &be, tol);
  const bool aFirst = IsFirst(a), aLast = IsLast(a), bFirst = IsFirst(b), bLast = IsLast(b);
  int32_t kind = GK_CUT_KIND_TOUCH;
  bool next = false;
  // These kinds have no crossing direction to measure, so the kind comes from the order of the
  // pieces or from whether the elements run the same way.
  if (x->kind <= 0) {
    if (x->kind == GK_XING_END_TO_END) {
      kind = GK_CUT_KIND_TOUCH;
    } else if ((pairKind & GK_PAIR_NEXT) && (aEnd || bStart) && aLast && bFirst) {
      // Piece b follows a, so a is kept up to the point and dropped after it, while b is dropped
      // before and kept from there on. The wrap case below is the mirror image, with b running
      // into a.
      kind = GK_CUT_KIND_DROP_BEGIN;
      next = bEnd;
    } else if ((pairKind & GK_PAIR_WRAP) && (aStart || bEnd) && aFirst && bLast) {
      kind = GK_CUT_KIND_DROP_END;
      next = bEnd;
    } else {
      GkPoint da{0, 0}, db{0, 0};
      GkElemDirAt(a, &x->first, &da);
      GkElemDirAt(b, &x->second, &db);
      // For a forward element the first record (contact false) gets the BEGIN or CONTACT1 kind and
      // returns true, so the second gets END or CONTACT2 and returns false. An element that runs
      // backwards along its edge takes the two in swapped order.
      const bool flag = a->dir < 0 ? !contact : contact;
      // Elements running against each other are marked as an overlap, those running the same way
      // as a contact.
      if (GkVecDot(&da, &db) <= 0.0)
        kind = flag ? GK_CUT_KIND_OVERLAP_END : GK_CUT_KIND_OVERLAP_BEGIN;
      else
        kind = flag ? GK_CUT_KIND_CONTACT2 : GK_CUT_KIND_CONTACT1;
      next = !contact;
    }
  } else {
    bool decided = false;
    // At the joint of two pieces their order decides the kind, without measuring the directions,
    // which may be nearly parallel there.
    if ((aStart || aEnd || bStart || bEnd) && (aFirst || aLast) && (bFirst || bLast)) {
      if ((pairKind & GK_PAIR_NEXT) && (aEnd || bStart) && aLast && bFirst) {
        kind = GK_CUT_KIND_LEAVE;
        decided = true;
      } else if ((pairKind & GK_PAIR_WRAP) && (aStart || bEnd) && aFirst && bLast) {
        kind = GK_CUT_KIND_ENTER;
        decided = true;
      }
    }
    if (!decided) {
      GkPoint da, db, ua, ub;
      kind = GK_CUT_KIND_TOUCH;
      // Only a plain crossing with usable directions on both elements gets sides; everything else
      // stays a touch, to be settled by a later classification.
      if (x->kind == GK_XING_CROSS && !x->tangent && GkElemDirAt(a, &x->first, &da) &&
          GkElemDirAt(b, &x->second, &db) && GkVecNormalizeL1(&da, &ua) && GkVecNormalizeL1(&db, &ub)) {
        // Each element keeps the stretch that lies right of the other. With a heading (1,0) and b
        // heading (0,1), s = 1 gives ENTER: a is kept after the point and b before it. With b
        // heading (0,-1), s = -1 and the kept stretches swap.
        const double s = GkVecCross(&ua, &ub);
        if (s > res)
          kind = GK_CUT_KIND_ENTER;
        else if (s < -res)
          kind = GK_CUT_KIND_DROP_BEGIN;
      }
    }
  }
  GkCutPointAdd(a, &x->first, b, &x->second, kind, &x->point);
  return next;
}

// Marks the two ends of a shared stretch in a's direction of travel, whichever order the records
// come in. Example: parameters 0.2 then 0.7 on an element with dir -1 are met as 0.7 first, so x1
// gets OVERLAP_END and x2 OVERLAP_BEGIN. The twins on b get the opposite marks.
void GkCutAtOverlap(GkProfileElem* a, GkProfileElem* b, const GkXing* x1, const GkXing* x2, int* count) {
  (void)count;
  const bool rising = x2->first.param > x1->first.param;
  const int32_t k1 = (a->dir >= 0) == rising ? GK_CUT_KIND_OVERLAP_BEGIN : GK_CUT_KIND_OVERLAP_END;
  const int32_t k2 = k1 == GK_CUT_KIND_OVERLAP_BEGIN ? GK_CUT_KIND_OVERLAP_END : GK_CUT_KIND_OVERLAP_BEGIN;
  GkCutPointAdd(a, &x1->first, b, &x1->second, k1, &x1->point);
  GkCutPointAdd(a, &x2->first, b, &x2->second, k2, &x2->point);
}

// Intersects two elements and cuts both at the results. The return value counts the intersection
// records that were not rejected, so an overlap counts as two. The scratch list is emptied before
// use and again before returning.
int GkIntersectElems(GkProfileElem* a, GkProfileElem* b, int pairKind, bool all, GkList* scratch) {
  if (!a->edge || !b->edge) return 0;
  // GkIntersectOffsetEdges finds nothing between two edges whose boxes lie apart: most pairs end here. The
  // scratch list is empty between calls.
  if (!all && a->edge != b->edge && !GkBoxesOverlapBy(&a->edge->box, &b->edge->box, g_dGkTolerance)) return 0;
  bool atEnd = false, concave = false;
  if ((pairKind & GK_PAIR_NEXT) && IsLast(a) && IsFirst(b)) {
    atEnd = true;
    // The joint style is stored on the element before the joint: on a when b follows it, on b when
    // the pieces wrap round.
    concave = a->joint == GK_JOINT_CONCAVE;
  }
  if ((pairKind & GK_PAIR_WRAP) && IsFirst(a) && IsLast(b)) {
    atEnd = true;
    // Two pieces of a closed profile can be next to each other and wrap as well. If each has a
    // single element, both tests hold, and one concave joint is enough.
    concave = concave || b->joint == GK_JOINT_CONCAVE;
  }
  FreeRecords(scratch);
  int n = all ? GkEdgeIntersectAll(a->edge, b->edge, scratch)
              : GkIntersectOffsetEdges(a->edge, b->edge, atEnd, concave, scratch);
  if (n <= 0) {
    FreeRecords(scratch);
    return 0;
  }
  int count = static_cast<int>(scratch->count);
  bool contact = false;
  for (GkListNode* node = scratch->head; node; node = node->next) {
    const GkXing* x = static_cast<const GkXing*>(node->data);
    // An overlap end takes the following record as its other end, so two records are used up at
    // once. One that comes last has no partner and is handled as a single meeting.
    if (x->kind == GK_XING_OVERLAP_END && node->next) {
      GkCutAtOverlap(a, b, x, static_cast<const GkXing*>(node->next->data), &count);
      node = node->next;
      continue;
    }
    contact = GkCutAtCrossing(a, b, x, pairKind, all, &count, contact);
  }
  FreeRecords(scratch);
  return count;
}

namespace {

// Pairs of elements below this product are tried one by one; above it q's elements go into a box tree.
constexpr size_t kIndexedPairs = 256;

std::vector<GkProfileElem*> ElemsOf(const GkProfile* p) {
  std::vector<GkProfileElem*> out;
  out.reserve(p->elems ? p->elems->count : 0);
  for (GkListNode* n = GkListFirst(p->elems); n; n = n->next)
    out.push_back(static_cast<GkProfileElem*>(n->data));
  return out;
}

}  // namespace

// Intersects every element of p with those of q, or p with itself, and returns the sum of the
// counts from GkIntersectElems.
int GkIntersectPiecePair(GkProfile* p, GkProfile* q, int pairKind, bool all, GkList* scratch) {
  if (!GkBoxesOverlapBy(&p->box, &q->box, 101.0 * g_dGkTolerance)) return 0;
  int count = 0;
  const size_t np = p->elems ? p->elems->count : 0, nq = q->elems ? q->elems->count : 0;
  // With all set, GkIntersectElems skips its box test, so a tree that leaves pairs out could lose
  // results. Otherwise the size decides: 15 by 17 elements (255 pairs) are tried directly, 16 by
  // 16 (256) go through the tree.
  if (all || np * nq < kIndexedPairs) {
    for (GkListNode* na = GkListFirst(p->elems); na; na = na->next) {
      // Within one profile the inner loop starts at the element itself, so each pair is tried once
      // and an element is also tested for self-intersection.
      GkListNode* nb = p == q ? na : GkListFirst(q->elems);
      for (; nb; nb = nb->next)
        count += GkIntersectElems(static_cast<GkProfileElem*>(na->data),
                                  static_cast<GkProfileElem*>(nb->data), pairKind, all, scratch);
    }
    return count;
  }
  // The offset edge test needs the boxes to overlap within the tolerance: pairs the tree leaves out give
  // nothing, the others are tried in the same order as above.
  const std::vector<GkProfileElem*> as = ElemsOf(p);
  const std::vector<GkProfileElem*> bs = p == q ? as : ElemsOf(q);
  std::vector<GkBox> boxes;
  boxes.reserve(bs.size());
  // An element without an edge gets this inverted box instead of being left out, because the
  // tree's hits are used as indices into bs.
  const GkBox none{1.0, 1.0, -1.0, -1.0};
  for (const GkProfileElem* b : bs) {
    GkBox box = b->edge ? b->edge->box : none;
    // The margin is wider than the one tolerance GkIntersectElems allows, so the tree does not
    // drop a pair that test would accept.
    if (b->edge) GkBoxInflate(&box, 2.0 * g_dGkTolerance);
    boxes.push_back(box);
  }
  GkBoxTree tree;
  GkBoxTreeBuildInOrder(&tree, std::move(boxes));
  std::vector<int32_t> hits;
  for (size_t i = 0; i < as.size(); ++i) {
    if (!as[i]->edge) continue;
    hits.clear();
    GkBoxTreeQuery(&tree, &as[i]->edge->box, &hits);
    for (const int32_t j : hits)
      if (p != q || static_cast<size_t>(j) >= i)
        count += GkIntersectElems(as[i], bs[static_cast<size_t>(j)], pairKind, all, scratch);
  }
  return count;
}

// Cuts the pieces of one offset against each other, and against themselves when includeSelf is
// set. The list must be in profile order, since neighbours are recognised by their nodes.
void GkIntersectPieces(GkList* pieces, bool includeSelf, bool closed) {
  const GkRecordListOwner scratch(GkListNew());
  if (!scratch || !pieces || !pieces->head) return;
  GkProfile* first = static_cast<GkProfile*>(pieces->head->data);
  GkProfile* last = static_cast<GkProfile*>(pieces->tail->data);
  GkPoint s, e;
  // An open profile whose first piece starts where the last one ends is treated like a closed one
  // in the wrap test below.
  const bool meet = GkProfileStartPoint(first, &s) && GkProfileEndPoint(last, &e) &&
                    std::fabs(s.x - e.x) <= g_dGkTolerance && std::fabs(s.y - e.y) <= g_dGkTolerance;
  // Piece boxes grown by a little more than the pair test's margin: pairs the tree leaves out give nothing.
  std::vector<GkListNode*> nodes;
  std::vector<GkBox> boxes;
  nodes.reserve(pieces->count);
  boxes.reserve(pieces->count);
  for (GkListNode* n = pieces->head; n; n = n->next) {
    GkBox box = static_cast<GkProfile*>(n->data)->box;
    GkBoxInflate(&box, 102.0 * g_dGkTolerance);
    nodes.push_back(n);
    boxes.push_back(box);
  }
  GkBoxTree tree;
  GkBoxTreeBuildInOrder(&tree, std::move(boxes));
  std::vector<int32_t> hits;
  for (size_t i = 0; i < nodes.size(); ++i) {
    GkListNode* ni = nodes[i];
    GkProfile* pi = static_cast<GkProfile*>(ni->data);
    hits.clear();
    GkBoxTreeQuery(&tree, &pi->box, &hits);
    for (const int32_t jj : hits) {
      const size_t j = static_cast<size_t>(jj);
      // Each pair is taken once with the earlier piece first. The next and wrap tests below, and
      // the roles of a and b in GkCutAtCrossing, depend on that order.
      if (j < i || (j == i && !includeSelf)) continue;
      GkListNode* nj = nodes[j];
      GkProfile* pj = static_cast<GkProfile*>(nj->data);
      int kind = ni->next == nj ? GK_PAIR_NEXT : GK_PAIR_APART;
      // With exactly two pieces the pair is both next and wrapped. A single piece never wraps onto
      // itself; the meeting of its own last and first element is recognised as a neighbour joint
      // in GkCutAtCrossing.
      if (pi == first && pj == last && pi != pj && (closed || meet)) kind |= GK_PAIR_WRAP;
      GkIntersectPiecePair(pi, pj, kind, false, scratch.get());
    }
  }
}
