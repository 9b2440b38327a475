// Offset preparation: distance records, the collector, element copies with end caps, and the split into
// pieces at concave joints with corner elements at convex ones.
#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffset.h"
#include "kernel/GkPrecision.h"

// Prepares a profile for offsetting and keeps the records that give single elements or pieces a
// distance of their own. GkOffsetPrepare copies the elements, enters their distances anew under
// the copies and adds caps when the profile is open. GkOffsetSplitPieces then walks the copies,
// starts a new piece at a concave joint or a change of distance, puts corner elements into convex
// joints and writes records for the pieces. Records are matched by the owner's address, so each
// stage needs entries for its own objects; a lookup without a match yields d.
GkOffsetDistance* GkOffsetDistanceOf(const GkList* records, const void* owner, double d, double* out) {
  for (GkListNode* n = GkListFirst(records); n; n = n->next) {
    GkOffsetDistance* r = static_cast<GkOffsetDistance*>(n->data);
    if (r->owner != owner) continue;
    // The record gives the magnitude and d the sign: d = -2 with a recorded 3 gives -3. Within the
    // tolerance of zero d has no usable sign, and the recorded one is kept.
    if (std::fabs(d) > g_dGkTolerance)
      *out = d > 0.0 ? std::fabs(r->distance) : -std::fabs(r->distance);
    else
      *out = r->distance;
    return r;
  }
  *out = d;
  return nullptr;
}

// Finds the largest magnitude among d and the records and gives it the sign of d: d = -2 with the
// records 3 and -5 gives -5, with 3 alone -3. With d near zero the winner keeps its own sign.
double GkOffsetMaxDistance(double d, const GkList* records) {
  if (!records) return d;
  double best = d;
  for (GkListNode* n = records->head; n; n = n->next) {
    const double v = static_cast<GkOffsetDistance*>(n->data)->distance;
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  if (d > g_dGkTolerance) return std::fabs(best);
  if (d < -g_dGkTolerance) return -std::fabs(best);
  return best;
}

bool GkOffsetDistanceAdd(const void* owner, const GkPoint* point, double distance, GkList* records) {
  if (!records) return false;
  GkOffsetDistance* r = static_cast<GkOffsetDistance*>(GkMemAlloc(sizeof(GkOffsetDistance)));
  if (!r) return false;
  r->owner = owner;
  r->point = GkPoint{0.0, 0.0};
  // A point is stored only for a record without an owner; otherwise it stays at (0, 0).
  if (!owner && point) r->point = *point;
  r->distance = distance;
  if (!GkListAppend(records, r)) {
    GkMemFree(r);
    return false;
  }
  return true;
}

// Creates the collector when none is passed, so the caller must go on with the returned pointer.
// An existing one keeps its distances.
GkOffsetCollector* GkOffsetCollectorSetMode(GkOffsetCollector* collector, int32_t mode) {
  if (!collector) {
    collector = static_cast<GkOffsetCollector*>(GkMemAlloc(sizeof(GkOffsetCollector)));
    if (!collector) return nullptr;
    collector->distances = nullptr;
  }
  collector->mode = mode;
  return collector;
}

namespace {

// The stage record of a copy: the same distance as its original has in the caller's list.
bool CarryDistance(const GkList* records, const void* from, const void* to, GkList* stage) {
  double dd = 0.0;
  // Asking with a distance of 0 returns the recorded value with its own sign. Finding no record is
  // not a failure: the copy then uses the general distance.
  if (!GkOffsetDistanceOf(records, from, 0.0, &dd)) return true;
  return GkOffsetDistanceAdd(to, nullptr, dd, stage);
}

GkProfileElem* CapElem(const GkPoint* p, const GkPoint* in, const GkPoint* out) {
  GkEdge* edge = GkCornerNew(p, in, out);
  if (!edge) return nullptr;
  GkProfileElem* e = GkProfileElemNew(nullptr, edge, 1);
  if (!e) {
    GkEdgeFree(edge);
    return nullptr;
  }
  e->tag = GK_ELEM_END_CAP;
  e->joint = GK_JOINT_TANGENT;
  return e;
}

}  // namespace

GkList* GkOffsetPrepare(GkProfile* profile, double d, const GkList* records, GkList* stage) {
  GkList* list = GkListNew();
  if (!list) return nullptr;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    GkProfileElem* e = static_cast<GkProfileElem*>(n->data);
    GkProfileElem* c = GkProfileElemCopy(e);
    if (!c) return nullptr;
    c->profile = nullptr;
    if (!GkListAppend(list, c)) {
      GkProfileElemFree(c);
      return nullptr;
    }
    double dd = d;
    // A record that cannot be carried over fails the whole preparation, since the copy would
    // otherwise be offset by the general distance unnoticed.
    if (GkOffsetDistanceOf(records, e, d, &dd) && !GkOffsetDistanceAdd(c, nullptr, dd, stage)) return nullptr;
  }
  // A closed profile has no ends to cap. The caps come after the copying because they look up the
  // distances of the first and last copy in stage.
  if (GkProfileUpdateClosed(profile)) return list;
  if (!GkOffsetEndCaps(d, stage, stage, list)) return nullptr;
  return list;
}

bool GkOffsetEndCaps(double d, const GkList* records, GkList* stage, GkList* elems) {
  (void)d;
  GkProfileElem* f = static_cast<GkProfileElem*>(GkListFirstData(elems));
  GkProfileElem* l = elems && elems->tail ? static_cast<GkProfileElem*>(elems->tail->data) : nullptr;
  if (!f || !l) return false;
  GkPoint p, t, q, u;
  if (!GkElemStartPointDir(f, &p, &t) || !GkElemEndPointDir(l, &q, &u)) return false;
  // Each cap is a corner that turns half round. For a line along (1, 0), the start cap arrives
  // along (-1, 0) and leaves along (1, 0), and the end cap does the reverse.
  const GkPoint tn = {-t.x, -t.y}, un = {-u.x, -u.y};
  GkProfileElem* startCap = CapElem(&p, &tn, &t);
  if (!startCap) return false;
  if (!GkListAdd(elems, startCap, true)) {
    GkProfileElemFree(startCap);
    return false;
  }
  // The caller's records belong to the original elements; the stage list already holds the copies' ones.
  if (!CarryDistance(records, f, startCap, stage)) return false;
  GkProfileElem* endCap = CapElem(&q, &u, &un);
  if (!endCap) return false;
  if (!GkListAppend(elems, endCap)) {
    GkProfileElemFree(endCap);
    return false;
  }
  l->joint = GK_JOINT_TANGENT;
  return CarryDistance(records, l, endCap, stage);
}

GkProfileElem* GkJointCornerElem(GkProfileElem* a, GkProfileElem* b, const GkPoint* t1, const GkPoint* t2) {
  GkPoint pa, pb, m;
  if (!GkElemEndPoint(a, &pa) || !GkElemStartPoint(b, &pb)) return nullptr;
  // The two ends need not coincide exactly, so the corner sits halfway between them.
  GkMidPoint(&pa, &pb, &m);
  GkEdge* edge = GkCornerNew(&m, t1, t2);
  if (!edge) return nullptr;
  GkProfileElem* c = GkProfileElemNew(a->profile, edge, 1);
  if (!c) {
    GkEdgeFree(edge);
    return nullptr;
  }
  c->joint = GK_JOINT_TANGENT;
  // GK_ELEM_TAG_1 passes to the corner only when both neighbours carry it, while GK_ELEM_TAG_2 on
  // one of them is enough.
  if ((a->tag & GK_ELEM_TAG_1) && (b->tag & GK_ELEM_TAG_1))
    c->tag = GK_ELEM_TAG_1;
  else if ((a->tag & GK_ELEM_TAG_2) || (b->tag & GK_ELEM_TAG_2))
    c->tag = GK_ELEM_TAG_2;
  return c;
}

// Inserts a corner only at a convex joint with equal distances on both sides; a null nodeB stands
// for the end of the list. The return value does not tell whether a corner was made, so
// GkOffsetSplitPieces compares the list before and after.
GkConvexity GkOffsetJoint(GkProfileElem* a, GkProfileElem* b, GkListNode* nodeB, GkList* elems, bool same) {
  GkPoint t1{0.0, 0.0}, t2{0.0, 0.0};
  const GkConvexity cv = GkJointClassify(a, b, &t1, &t2);
  if (cv == GK_JOINT_CONVEX && same) {
    GkProfileElem* c = GkJointCornerElem(a, b, &t1, &t2);
    if (c && !GkListInsertBefore(elems, nodeB, c)) GkProfileElemFree(c);
  }
  return cv;
}

namespace {

GkProfile* NewPiece(GkList* pieces) {
  GkProfile* piece = GkProfileNew(nullptr, nullptr);
  if (!piece) return nullptr;
  if (!GkListAppend(pieces, piece)) {
    GkProfileFree(piece);
    return nullptr;
  }
  return piece;
}

}  // namespace

// Hands the elements over to the pieces and deletes elems on success. A closed square with four
// convex joints and a single distance gives one piece of eight elements, four lines and four
// corners.
GkList* GkOffsetSplitPieces(GkProfile* profile, GkList* elems, double d, const GkList* stage1,
                            GkList* stage2) {
  GkList* pieces = GkListNew();
  if (!pieces || !elems || !elems->head) {
    GkListDelete(pieces);
    return nullptr;
  }
  const double tol = g_dGkTolerance;
  GkListNode* node = elems->head;
  GkProfileElem* e0 = static_cast<GkProfileElem*>(node->data);
  GkProfile* piece = NewPiece(pieces);
  if (!piece) return nullptr;
  double de = d;
  if (GkOffsetDistanceOf(stage1, e0, d, &de)) GkOffsetDistanceAdd(piece, nullptr, de, stage2);
  if (!GkProfileAddElem(piece, e0, false)) return nullptr;
  for (node = node->next; node; node = node->next) {
    GkProfileElem* e = static_cast<GkProfileElem*>(node->data);
    // A corner is inserted directly before the current node, so the predecessor of the next node
    // is still an element of the input and not a corner.
    GkProfileElem* p = static_cast<GkProfileElem*>(node->prev->data);
    double dp = d;
    GkOffsetDistanceOf(stage1, p, d, &dp);
    GkOffsetDistanceOf(stage1, e, d, &de);
    const bool same = std::fabs(dp - de) <= tol;
    const GkListNode* before = node->prev;
    GkOffsetJoint(p, e, node, elems, same);
    if (p->joint == GK_JOINT_CONCAVE || !same) {
      piece = NewPiece(pieces);
      if (!piece) return nullptr;
      // A piece needs a record only when it departs from d, because GkOffsetPieces falls back to
      // the general distance without one.
      if (std::fabs(de - d) > tol) GkOffsetDistanceAdd(piece, nullptr, de, stage2);
    } else if (p->joint == GK_JOINT_CONVEX) {
      // The corner element sits between p and e when it could be made.
      if (node->prev != before &&
          !GkProfileAddElem(piece, static_cast<GkProfileElem*>(node->prev->data), false))
        return nullptr;
      p->joint = GK_JOINT_TANGENT;
    }
    if (!GkProfileAddElem(piece, e, false)) return nullptr;
  }
  // The walk does not meet the joint from the last element to the first. When convex, it gets its
  // corner at the end of the last piece; otherwise the piece ends stay as they are.
  if (GkProfileUpdateClosed(profile)) {
    GkProfileElem* last = static_cast<GkProfileElem*>(elems->tail->data);
    GkProfileElem* first = static_cast<GkProfileElem*>(elems->head->data);
    double dl = d, df = d;
    GkOffsetDistanceOf(stage1, last, d, &dl);
    GkOffsetDistanceOf(stage1, first, d, &df);
    const bool same = std::fabs(dl - df) <= tol;
    const GkListNode* tail = elems->tail;
    GkOffsetJoint(last, first, nullptr, elems, same);
    if (last->joint == GK_JOINT_CONVEX && same && elems->tail != tail) {
      if (!GkProfileAddElem(piece, static_cast<GkProfileElem*>(elems->tail->data), false)) return nullptr;
      last->joint = GK_JOINT_TANGENT;
    }
  }
  // The elements live on in the pieces; just the list goes.
  GkListDelete(elems);
  return pieces;
}
