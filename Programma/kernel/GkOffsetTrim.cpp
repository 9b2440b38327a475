// Trimming the offset pieces: cleaning the raw cut points, deciding their sides and closing the piece ends.
#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOffsetCut.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileMeasure.h"

namespace {

// Finds where the offset pieces cut each other, discards duplicate cut points and leaves flagged
// cuts that tell which parts to keep. GkOffsetTrim runs the steps in a fixed order: intersect the
// pieces, clean their cut lists, classify the cuts, settle both ends of each piece, purge.
// Deletion has two stages: GkCutPointDelete sets a flag, and GkCutListPurge unlinks and frees, so
// a loop can delete cuts without losing its place. Cuts can be linked in pairs as twins, often on
// different pieces, and each removal has to settle whether the twin goes too.
GkCutPoint* CutOf(const GkListNode* n) { return static_cast<GkCutPoint*>(n->data); }

bool Deleted(const GkCutPoint* c) { return (c->flags & GK_CUT_DELETED) != 0; }

// The element after e in its profile's list (no wrap).
GkProfileElem* ListNext(const GkProfileElem* e) {
  if (!e->profile) return nullptr;
  GkListNode* n = GkListFind(e->profile->elems, e);
  return n && n->next ? static_cast<GkProfileElem*>(n->next->data) : nullptr;
}

GkEdgeRef StartRef(const GkProfileElem* e) { return e->dir >= 0 ? e->edge->start : e->edge->end; }

GkEdgeRef EndRef(const GkProfileElem* e) { return e->dir >= 0 ? e->edge->end : e->edge->start; }

}  // namespace

void GkCutPointDelete(GkCutPoint* cut, bool withTwin) {
  cut->flags |= GK_CUT_DELETED;
  if (withTwin && cut->twin) cut->twin->flags |= GK_CUT_DELETED;
}

// Without withTwins a surviving twin stays in its list, its link cleared so that it does not point
// to freed memory.
void GkCutListPurge(GkProfile* profile, bool withTwins) {
  GkList* cuts = profile->cuts;
  if (!cuts) return;
  // Twins are flagged before any node is removed, because the walk below could already have passed
  // a twin that stands earlier in this same list.
  if (withTwins)
    for (GkListNode* n = cuts->head; n; n = n->next)
      if (Deleted(CutOf(n)) && CutOf(n)->twin) CutOf(n)->twin->flags |= GK_CUT_DELETED;
  for (GkListNode* n = cuts->head; n;) {
    GkListNode* next = n->next;
    GkCutPoint* c = CutOf(n);
    if (!Deleted(c)) {
      n = next;
      continue;
    }
    GkCutPoint* t = c->twin;
    c->twin = nullptr;
    if (t) {
      t->twin = nullptr;
      // A twin in another list goes with it; one in this list is flagged and removed by this walk.
      GkProfile* other = t->elem ? t->elem->profile : nullptr;
      if (withTwins && other && other != profile && other->cuts && GkListRemove(other->cuts, t)) GkFree(t);
    }
    GkListRemoveNode(cuts, n);
    GkFree(c);
    n = next;
  }
}

// The cuts must be passed in running order: b has to lie on the element of a or on the one after
// it.
bool GkCutsCoincide(const GkCutPoint* a, const GkCutPoint* b) {
  if (GkDist(&a->pt, &b->pt) > g_dGkTolerance) return false;
  return b->elem == a->elem || b->elem == GkElemNext(a->elem);
}

bool GkCutRedundantAtJoint(const GkCutPoint* a, const GkCutPoint* b, double limit) {
  if (!a->elem || !b->elem || a->elem->profile != b->elem->profile) return false;
  const GkProfileElem* e1;
  const GkProfileElem* e2;
  // The elements may come in either order but must be direct neighbours in the list; the joint
  // from the last element back to the first does not qualify.
  if (ListNext(a->elem) == b->elem) {
    e1 = a->elem;
    e2 = b->elem;
  } else if (ListNext(b->elem) == a->elem) {
    e1 = b->elem;
    e2 = a->elem;
  } else {
    return false;
  }
  if (GkDist(&a->pt, &b->pt) >= limit) return false;
  GkPoint end, u, v, uu, vv;
  if (GkElemEndPoint(e1, &end) && GkDist(&a->pt, &end) < limit) return true;
  if (!GkElemEndDir(e1, &u) || !GkElemStartDir(e2, &v) || !GkVecNormalize(&u, &uu) ||
      !GkVecNormalize(&v, &vv))
    return false;
  // Away from the joint point, the pair is redundant only where the elements run on almost
  // straight. The cross product of unit vectors is the sine of the turn, here limited to about a
  // third of a degree; the dot product rules out a reversal, whose sine is near zero too.
  return GkVecDot(&uu, &vv) > 0.0 && std::fabs(GkVecCross(&uu, &vv)) < 0.005729577951308231;
}

// Gives up a cut already deleted first, then one that merely touches; of two cuts that do not
// touch, neither is dropped.
int GkCutChooseDrop(const GkCutPoint* a, const GkCutPoint* b) {
  if (Deleted(a)) return GK_DROP_FIRST;
  if (Deleted(b)) return GK_DROP_SECOND;
  const bool aTouch = (a->flags & GK_CUT_TOUCH) != 0, bTouch = (b->flags & GK_CUT_TOUCH) != 0;
  if (!aTouch) return bTouch ? GK_DROP_SECOND : GK_DROP_NONE;
  if (!bTouch) return GK_DROP_FIRST;
  const GkCutPoint* t = a->twin;
  // Without a twin on some profile, both position tests count as met.
  bool tFirst = true, tLast = true;
  if (t && t->elem && t->elem->profile) {
    tFirst = GkProfileFirstElem(t->elem->profile) == t->elem;
    tLast = GkProfileLastElem(t->elem->profile) == t->elem;
  }
  const GkProfile* pa = a->elem->profile;
  // Between two touches the position decides. With a on the first element and its twin on a last
  // one, a goes; with a on any element but the last, b goes; otherwise the twin's position settles
  // it.
  if (GkProfileFirstElem(pa) == a->elem && tLast) return GK_DROP_FIRST;
  if (GkProfileLastElem(pa) != a->elem) return GK_DROP_SECOND;
  return tFirst ? GK_DROP_FIRST : GK_DROP_SECOND;
}

// Returns true when nothing had to be deleted. One pass may not be enough: if b is dropped from
// three coinciding cuts a, b and c, the pair b and c is skipped, and a meets c only in the next
// pass.
bool GkCutDedupe(GkProfile* piece) {
  bool deleted = false;
  for (GkListNode* n = GkListFirst(piece->cuts); n && n->next; n = n->next) {
    GkCutPoint* a = CutOf(n);
    GkCutPoint* b = CutOf(n->next);
    if (Deleted(a) || !GkCutsCoincide(a, b)) continue;
    const int drop = GkCutChooseDrop(a, b);
    if (drop == GK_DROP_FIRST) {
      GkCutPointDelete(a, false);
      deleted = true;
    } else if (drop == GK_DROP_SECOND) {
      GkCutPointDelete(b, false);
      deleted = true;
    }
  }
  // The twins are not taken along here; they stay as cuts of their own lists without a partner.
  if (deleted) GkCutListPurge(piece, false);
  return !deleted;
}

bool GkCutCleanup(GkProfile* piece) {
  const double limit = 10.0 * g_dGkResolution;
  // Flags the earlier cut of a redundant pair along with its twin. If the dedupe then deletes
  // nothing, these stay in the list, flagged, until a later purge.
  for (GkListNode* n = GkListFirst(piece->cuts); n && n->next; n = n->next)
    if (GkCutRedundantAtJoint(CutOf(n), CutOf(n->next), limit)) GkCutPointDelete(CutOf(n), true);
  return GkCutDedupe(piece);
}

// Removes both cuts of a pair, with their twins, where one contact or overlap ends and the next
// follows at the same place. The order counts: a must carry GK_CUT_CONTACT2 and b GK_CUT_CONTACT1,
// so the reverse pairing stays. Returns true when nothing was removed.
bool GkCutDropContactPairs(GkProfile* piece) {
  bool deleted = false;
  for (GkListNode* n = GkListFirst(piece->cuts); n && n->next; n = n->next) {
    GkCutPoint* a = CutOf(n);
    GkCutPoint* b = CutOf(n->next);
    if (!GkCutsCoincide(a, b)) continue;
    if (((a->flags & GK_CUT_CONTACT2) && (b->flags & GK_CUT_CONTACT1)) ||
        ((a->flags & GK_CUT_OVERLAP_END) && (b->flags & (GK_CUT_OVERLAP_BEGIN | GK_CUT_OVERLAP_END)))) {
      GkCutPointDelete(a, true);
      GkCutPointDelete(b, true);
      deleted = true;
    }
  }
  if (deleted) GkCutListPurge(piece, true);
  return !deleted;
}

namespace {

// Sees to it that the piece without its caps has a cut at the requested end: one already there,
// one moved over from the cap, or a new one.
void TrimEnd(const GkProfile* profile, double d, const GkOffsetCollector* collector, GkProfile* piece,
             bool atStart, const GkProfileIndex* index) {
  const double res = g_dGkResolution;
  GkProfileElem* e = atStart ? GkProfileFirstElemWithout(piece, GK_ELEM_END_CAP)
                             : GkProfileLastElemWithout(piece, GK_ELEM_END_CAP);
  if (!e || !e->edge) return;
  const GkEdgeRef mine = atStart ? StartRef(e) : EndRef(e);
  GkCutPoint* c = nullptr;
  // Just the outermost cut of the list needs checking, as the list follows the running order of
  // the piece.
  if (piece->cuts && piece->cuts->head) c = CutOf(atStart ? piece->cuts->head : piece->cuts->tail);
  if (c && c->elem == e && std::fabs(c->at.param - mine.param) <= res) return;
  if (c) {
    // The neighbour in the piece's own order (an end cap), never round the closing joint.
    GkListNode* en = GkListFind(piece->elems, e);
    GkListNode* nn = en ? (atStart ? en->prev : en->next) : nullptr;
    GkProfileElem* nb = nn ? static_cast<GkProfileElem*>(nn->data) : nullptr;
    if (nb && nb != e && c->elem == nb && nb->edge) {
      const GkEdgeRef theirs = atStart ? EndRef(nb) : StartRef(nb);
      if (std::fabs(c->at.param - theirs.param) <= res) {
        // A cut on the cap at the shared joint marks the same point, so it is moved onto e instead
        // of being doubled there.
        c->elem = e;
        c->at = mine;
        return;
      }
    }
  }
  GkPoint p;
  if (!(atStart ? GkElemStartPoint(e, &p) : GkElemEndPoint(e, &p))) return;
  // An end point on the offset curve starts or closes a kept part; otherwise the end is marked for
  // dropping.
  const bool on = GkOnOffsetCurve(profile, d, collector, &p, index);
  const int32_t kind = atStart ? (on ? GK_CUT_KIND_ENTER : GK_CUT_KIND_DROP_BEGIN)
                               : (on ? GK_CUT_KIND_LEAVE : GK_CUT_KIND_DROP_END);
  GkCutPointAdd(e, &mine, nullptr, nullptr, kind, &p);
}

}  // namespace

// Works without an index; GkOffsetTrim calls TrimEnd directly so that its pieces share one.
void GkTrimPieceStart(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                      GkProfile* piece) {
  TrimEnd(profile, d, collector, piece, true, nullptr);
}

void GkTrimPieceEnd(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                    GkProfile* piece) {
  TrimEnd(profile, d, collector, piece, false, nullptr);
}

void GkTrimPieceEnds(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                     GkProfile* piece) {
  GkTrimPieceStart(profile, d, collector, piece);
  GkTrimPieceEnd(profile, d, collector, piece);
}

void GkOffsetTrim(const GkProfile* profile, double d, const GkOffsetCollector* collector, GkList* pieces,
                  const GkProfileIndex* index) {
  GkIntersectPieces(pieces, true, profile->closed != 0);
  // Repeats until a pass deletes nothing. Each repetition follows the removal of at least one cut,
  // so the loop ends. All pieces are cleaned before any is classified, since a cleanup can also
  // flag twins in other pieces.
  for (GkListNode* n = GkListFirst(pieces); n; n = n->next)
    while (!GkCutCleanup(static_cast<GkProfile*>(n->data))) {
    }
  // Declared outside the if block, because index may point to it until the pieces are done.
  GkProfileIndex own;
  if (!index) {
    GkProfileIndexBuild(&own, profile);
    index = &own;
  }
  for (GkListNode* n = GkListFirst(pieces); n; n = n->next) {
    GkProfile* piece = static_cast<GkProfile*>(n->data);
    GkClassifyCutsByDistance(profile, piece, d, collector, index);
    // The ends come after the classification, as their new cuts are added with the kind already
    // decided.
    TrimEnd(profile, d, collector, piece, true, index);
    TrimEnd(profile, d, collector, piece, false, index);
  }
  // Flagged cuts are freed only once all pieces are through; a twin that is not flagged itself
  // stays.
  for (GkListNode* n = GkListFirst(pieces); n; n = n->next)
    GkCutListPurge(static_cast<GkProfile*>(n->data), false);
}
