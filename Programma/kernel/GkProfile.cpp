// Region and profile records: construction, copies, release, appending and the profile accessors.
#include "kernel/GkProfile.h"

#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileMeasure.h"

// Builds, copies, joins, reverses and frees the tree of regions, profiles and elements. A region
// owns its profiles and a profile owns its elements and cut points; profiles and elements also
// point back to their owner, and those pointers must be reset when a record moves. Functions that
// add elements widen the box and refresh the closed flag, on which the orientation functions rely.
// Constructors that fail leave their input with the caller, while the copy functions release their
// partial work.
static GkProfileElem* ElemOf(const GkListNode* node) { return static_cast<GkProfileElem*>(GkListData(node)); }

// Each axis is tested alone, so ends 0.9 tolerances apart in both x and y still meet although
// their distance is about 1.27 tolerances.
static bool EndsMeet(const GkPoint& s, const GkPoint& e) {
  return std::fabs(s.x - e.x) <= g_dGkTolerance && std::fabs(s.y - e.y) <= g_dGkTolerance;
}

GkRegion* GkRegionNew(GkList* profiles) {
  GkRegion* r = static_cast<GkRegion*>(GkMemAlloc(sizeof(GkRegion)));
  if (!r) return nullptr;
  *r = GkRegion{profiles, nullptr, 0};
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) static_cast<GkProfile*>(n->data)->region = r;
  return r;
}

GkRegion* GkRegionFromProfile(GkProfile* profile) {
  GkList* list = GkListNew();
  if (!list) return nullptr;
  if (!GkListAppend(list, profile)) {
    // Only the list goes; on failure the profile stays the caller's.
    GkListDelete(list);
    return nullptr;
  }
  GkRegion* r = GkRegionNew(list);
  if (!r) GkListDelete(list);
  return r;
}

void GkRegionFree(GkRegion* region) {
  if (!region) return;
  GkListFree(region->profiles, GkProfileFreeData);
  GkMemFree(region);
}

void GkRegionFreeData(void* region) { GkRegionFree(static_cast<GkRegion*>(region)); }

GkRegion* GkRegionCopy(const GkRegion* region) {
  GkList* copies = GkListNew();
  if (!copies) return nullptr;
  for (GkListNode* n = GkListFirst(region->profiles); n; n = n->next) {
    // The copy has no region yet; GkRegionNew sets it once the whole list stands.
    GkProfile* p = GkProfileCopy(static_cast<GkProfile*>(n->data), nullptr, nullptr);
    if (!p || !GkListAppend(copies, p)) {
      // What was copied so far is released rather than left behind.
      GkProfileFree(p);
      GkListFree(copies, GkProfileFreeData);
      return nullptr;
    }
  }
  GkRegion* r = GkRegionNew(copies);
  if (!r) {
    GkListFree(copies, GkProfileFreeData);
    return nullptr;
  }
  r->tag = region->tag;
  // Copies point at the root, not at their immediate model: with B copied from A and C from B, C's
  // source is A.
  r->source = region->source ? region->source : const_cast<GkRegion*>(region);
  return r;
}

GkProfile* GkProfileNew(GkRegion* region, GkList* elems) {
  GkProfile* p = static_cast<GkProfile*>(GkMemAlloc(sizeof(GkProfile)));
  if (!p) return nullptr;
  *p = GkProfile{region, elems, nullptr, nullptr, GkBox{0, 0, 0, 0}, 0, 0};
  GkListNode* first = GkListFirst(elems);
  if (!first) return p;
  GkPoint s;
  // Starting from a point on the profile keeps the initial zero box out of the unions; a profile
  // spanning x 5 to 8 would otherwise reach back to 0.
  if (GkElemStartPoint(ElemOf(first), &s)) GkBoxFromPoint(&p->box, &s);
  for (GkListNode* n = first; n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    e->profile = p;
    if (e->edge) GkBoxUnion(&p->box, &e->edge->box);
  }
  GkProfileUpdateClosed(p);
  return p;
}

// The bounds are matched by address in list order, so to must not come before from: in A B C D,
// from B to C copies B and C, but from C to A stops at A with nothing copied. Cut points are not
// copied, and the closed flag is worked out afresh because part of a closed profile may be open.
GkProfile* GkProfileCopy(const GkProfile* profile, const GkProfileElem* from, const GkProfileElem* to) {
  GkList* elems = GkListNew();
  if (!elems) return nullptr;
  bool copying = from == nullptr;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    const GkProfileElem* e = ElemOf(n);
    if (e == from) copying = true;
    if (copying) {
      GkProfileElem* c = GkProfileElemCopy(e);
      if (!c || !GkListAppend(elems, c)) {
        GkProfileElemFree(c);
        GkListFree(elems, GkProfileElemFreeData);
        return nullptr;
      }
    }
    if (e == to) break;
  }
  GkProfile* p = GkProfileNew(nullptr, elems);
  if (!p) {
    GkListFree(elems, GkProfileElemFreeData);
    return nullptr;
  }
  // This carries GK_PROFILE_SNAPPED along, so a copy of a snapped profile is not snapped again.
  p->flags = profile->flags;
  p->source = profile->source ? profile->source : const_cast<GkProfile*>(profile);
  return p;
}

void GkProfileFreeCuts(GkProfile* profile) {
  if (!profile) return;
  GkListFree(profile->cuts, GkFree);
  // Cleared so that a later GkProfileFree does not release the same list twice.
  profile->cuts = nullptr;
}

void GkProfileFree(GkProfile* profile) {
  if (!profile) return;
  GkListFree(profile->elems, GkProfileElemFreeData);
  GkProfileFreeCuts(profile);
  GkMemFree(profile);
}

void GkProfileFreeData(void* profile) { GkProfileFree(static_cast<GkProfile*>(profile)); }

GkProfile* GkProfileAppend(GkProfile* a, GkProfile* b) {
  GkProfileElem* last = GkProfileLastElem(a);
  GkProfileElem* first = GkProfileFirstElem(b);
  // The facing ends are joined while both chains are still separate, since last and first are
  // neighbours only after the lists are concatenated.
  if (last && first && last->edge && first->edge) GkJoinEdges(last->edge, last->dir, first->edge, first->dir);
  if (!a->elems) {
    a->elems = GkListNew();
    if (!a->elems) return a;
    // Without an element list a has no meaningful box yet, so it starts from b's first edge
    // instead of uniting with whatever it holds.
    if (first && first->edge) a->box = first->edge->box;
  }
  const bool hadElems = first != nullptr;
  // The owner is changed before the lists are concatenated, because b's list no longer reaches
  // these elements afterwards. The record b itself is not freed here.
  for (GkListNode* n = GkListFirst(b->elems); n; n = n->next) ElemOf(n)->profile = a;
  GkListConcat(a->elems, b->elems);
  // An empty b has no extent, and its box must not widen a's.
  if (hadElems) GkBoxUnion(&a->box, &b->box);
  GkProfileUpdateClosed(a);
  return a;
}

GkProfileElem* GkProfileAddEdge(GkProfile* profile, GkEdge* edge, int32_t dir, int32_t joint, bool atEnd) {
  GkProfileElem* e = GkProfileElemNew(profile, edge, dir);
  if (!e) return nullptr;
  e->joint = joint;
  // The flag is inverted because GkProfileAddElem asks for the head where this function asks for
  // the end.
  if (!GkProfileAddElem(profile, e, !atEnd)) {
    e->edge = nullptr;  // the edge stays the caller's
    GkProfileElemFree(e);
    return nullptr;
  }
  return e;
}

bool GkProfileAddElem(GkProfile* profile, GkProfileElem* elem, bool atHead) {
  if (!profile->elems) {
    profile->elems = GkListNew();
    if (!profile->elems) return false;
  }
  // Read before the insertion changes the count: the first edge replaces the box, later ones only
  // widen it.
  const bool empty = profile->elems->count == 0;
  if (!GkListAdd(profile->elems, elem, atHead)) return false;
  elem->profile = profile;
  if (elem->edge) {
    if (empty)
      profile->box = elem->edge->box;
    else
      GkBoxUnion(&profile->box, &elem->edge->box);
  }
  GkProfileUpdateClosed(profile);
  return true;
}

GkProfileElem* GkProfileFirstElem(const GkProfile* profile) {
  return profile ? ElemOf(GkListFirst(profile->elems)) : nullptr;
}

GkProfileElem* GkProfileLastElem(const GkProfile* profile) {
  return profile && profile->elems ? ElemOf(profile->elems->tail) : nullptr;
}

bool GkProfileStartPoint(const GkProfile* profile, GkPoint* point) {
  return GkElemStartPoint(GkProfileFirstElem(profile), point);
}

bool GkProfileEndPoint(const GkProfile* profile, GkPoint* point) {
  return GkElemEndPoint(GkProfileLastElem(profile), point);
}

bool GkProfileStartPointDir(const GkProfile* profile, GkPoint* point, GkPoint* dir) {
  return GkElemStartPointDir(GkProfileFirstElem(profile), point, dir);
}

bool GkProfileEndPointDir(const GkProfile* profile, GkPoint* point, GkPoint* dir) {
  return GkElemEndPointDir(GkProfileLastElem(profile), point, dir);
}

// The stored flag is rewritten only when both end points can be found; otherwise 0 is returned and
// the flag keeps its value. A single element whose own ends meet also makes the profile closed.
int GkProfileUpdateClosed(GkProfile* profile) {
  GkPoint s, e;
  if (!GkProfileStartPoint(profile, &s) || !GkProfileEndPoint(profile, &e)) return 0;
  profile->closed = EndsMeet(s, e) ? 1 : 0;
  return profile->closed;
}

// Rebuilds the box from the edges instead of widening it, so it can shrink after edges were
// shortened or removed. With no edge at all the old box stays.
void GkProfileUpdateBox(GkProfile* profile) {
  bool first = true;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    const GkEdge* edge = ElemOf(n)->edge;
    if (!edge) continue;
    if (first)
      profile->box = edge->box;
    else
      GkBoxUnion(&profile->box, &edge->box);
    first = false;
  }
}

// One shared bit is enough to skip an element: with mask 6, tag 2 is passed over and tag 1 is
// returned. A mask of 0 accepts the first element.
GkProfileElem* GkProfileFirstElemWithout(const GkProfile* profile, uint32_t mask) {
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next)
    if (!(ElemOf(n)->tag & mask)) return ElemOf(n);
  return nullptr;
}

GkProfileElem* GkProfileLastElemWithout(const GkProfile* profile, uint32_t mask) {
  for (GkListNode* n = profile->elems ? profile->elems->tail : nullptr; n; n = n->prev)
    if (!(ElemOf(n)->tag & mask)) return ElemOf(n);
  return nullptr;
}

bool GkProfileProbePoint(const GkProfile* profile, GkPoint* point, GkProfilePos* pos) {
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    // The middle of an edge is used because end points are shared with the neighbouring element.
    if (e->edge) return GkElemMidPos(e, point, pos);
  }
  GkProfileElem* first = GkProfileFirstElem(profile);
  if (!first) return false;
  if (pos) *pos = GkProfilePos{first, GkEdgeRef{GkElemStartParam(first), 0}};
  return GkProfileStartPoint(profile, point);
}

int GkRegionElemCount(const GkRegion* region) {
  int count = 0;
  for (GkListNode* n = GkListFirst(region->profiles); n; n = n->next) {
    const GkProfile* p = static_cast<const GkProfile*>(n->data);
    if (p->elems) count += static_cast<int>(p->elems->count);
  }
  return count;
}

bool GkRegionFewerElems(const GkRegion* a, const GkRegion* b) {
  // Strictly fewer, so regions with equal counts are not ordered either way.
  return GkRegionElemCount(a) < GkRegionElemCount(b);
}

GkProfile* GkRegionOuter(const GkRegion* region) {
  return region ? static_cast<GkProfile*>(GkListFirstData(region->profiles)) : nullptr;
}

int GkProfileOrientation(const GkProfile* profile) {
  if (!profile->closed) return GK_ORIENT_NONE;
  // The area is signed: a clockwise unit square gives -1 and a counter-clockwise one +1.
  const double area = GkProfileArea(profile);
  if (std::fabs(area) <= g_dGkTolerance) return GK_ORIENT_NONE;
  return area < 0.0 ? GK_ORIENT_CW : GK_ORIENT_CCW;
}

void GkProfileOrient(GkProfile* profile, bool counterClockwise) {
  if (!profile->closed) return;
  // A closed profile without orientation counts as not counter-clockwise, so it is reversed when
  // counterClockwise is true and left alone otherwise.
  if ((GkProfileOrientation(profile) == GK_ORIENT_CCW) != counterClockwise) GkProfileReverse(profile);
}

// Walking the other way turns a left bend into a right one; tangent and unclassified joints read
// the same both ways.
static int32_t FlipJoint(int32_t joint) {
  if (joint == GK_JOINT_CONVEX) return GK_JOINT_CONCAVE;
  if (joint == GK_JOINT_CONCAVE) return GK_JOINT_CONVEX;
  return joint;
}

// For A B C with end joints ab, bc, ca the list becomes C B A: C takes bc, B takes ab and A takes
// ca, each flipped. The box and closed flag stay valid, as the edges are the same and the two ends
// merely change places.
void GkProfileReverse(GkProfile* profile) {
  if (!profile->elems || !profile->elems->head) return;
  // Saved first because the old tail becomes the head, whose joint the loop overwrites at once.
  const int32_t lastJoint = ElemOf(profile->elems->tail)->joint;
  GkListReverse(profile->elems);
  // Going from head to tail matters: each element reads its follower's joint before that one is
  // replaced.
  for (GkListNode* n = profile->elems->head; n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    e->dir = -e->dir;
    // The joint at the new end of e was stored with the element that now follows it.
    e->joint = FlipJoint(n->next ? ElemOf(n->next)->joint : lastJoint);
  }
  // Cut points must stay in order along the profile, so their list turns with the elements.
  GkListReverse(profile->cuts);
}

// With the default tolerance of 1e-11 this gives a snapping tolerance of 1e-9.
double GkSnapFactor() { return 100.0; }
