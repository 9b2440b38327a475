// Regions from profiles: choosing the outer profile, nesting by rightmost reach, nesting offset results.
#include "kernel/GkRegionBuild.h"

#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"

namespace {

GkProfile* ProfileOf(const GkNestRecord* r) { return r->pos.elem->profile; }

GkNestRecord* RecOf(const GkListNode* n) { return static_cast<GkNestRecord*>(n->data); }

bool NestOrder(void* pa, void* pb) {
  const GkNestRecord* a = static_cast<GkNestRecord*>(pa);
  const GkNestRecord* b = static_cast<GkNestRecord*>(pb);
  const double tol = g_dGkTolerance;
  if (std::fabs(a->reach - b->reach) > tol) return a->reach > b->reach;
  const double areaA = GkProfileArea(ProfileOf(a)), areaB = GkProfileArea(ProfileOf(b));
  if (std::fabs(std::fabs(areaA) - std::fabs(areaB)) > tol) return areaA > areaB;
  return a->ccw != 0;
}

// Turns a closed profile by the sign of its area. A profile too small for GkProfileOrientation to name still
// runs one way, and turning it by that name would make a small region a hole.
void OrientBySign(GkProfile* p, bool counterClockwise) {
  const double area = GkProfileArea(p);
  if (area != 0.0 && (area > 0.0) != counterClockwise) GkProfileReverse(p);
}

// Records of the closed profiles of the list, in nesting order; null when the list cannot be made.
GkList* MakeRecords(GkList* profiles) {
  GkList* records = GkListNew();
  if (!records) return nullptr;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    if (!GkProfileUpdateClosed(p)) continue;
    GkProfileUpdateBox(p);
    GkNestRecord* r = static_cast<GkNestRecord*>(GkMemAlloc(sizeof(GkNestRecord)));
    if (!r) break;
    *r = GkNestRecord{0.0, {nullptr, {0.0, 0}}, 0, 0};
    // One walk gives the rightmost position and the area (whose sign is IsCcw's answer).
    double area = 0.0;
    r->reach = GkProfileRightmostAndArea(p, &r->pos, &area);
    r->ccw = area > 0.0 ? 1 : 0;
    if (!r->pos.elem || !GkListAppend(records, r)) {
      GkMemFree(r);
      break;
    }
  }
  GkListSortBy(records, NestOrder);
  return records;
}

// Removes the profile of the record from the profile list and frees the record (node included).
GkProfile* TakeRecord(GkList* records, GkListNode* node, GkList* profiles) {
  GkNestRecord* r = RecOf(node);
  GkProfile* p = ProfileOf(r);
  GkListRemove(profiles, p);
  GkListRemoveNode(records, node);
  GkMemFree(r);
  return p;
}

// Where the point lies against the profile's area: GK_SIDE_MATERIAL within it, GK_SIDE_OTHER outside,
// whichever way the profile runs (GkProfileSide swaps the sides of a profile too small to have an
// orientation).
int AreaSide(const GkProfile* profile, const GkPoint* point) {
  // Outside the box (kept by MakeRecords) is outside: most pairs of profiles are settled without a ray.
  const GkBox& b = profile->box;
  const double tol = g_dGkTolerance;
  if (b.xmin <= b.xmax && (point->x < b.xmin - tol || point->x > b.xmax + tol || point->y < b.ymin - tol ||
                           point->y > b.ymax + tol))
    return GK_SIDE_OTHER;
  return GkProfileEdgesClassifyPoint(profile, point);
}

// Side of the profile against another's area, decided at its start point or, where that lies on the
// other's boundary (touching profiles), at the first element middle that does not: a profile touching
// another is inside or outside it by where it runs, not by where it touches. ON only when every point
// tried is on it.
bool StartPointSide(const GkProfile* of, const GkProfile* against, int* side) {
  // Boxes (kept by MakeRecords) more than twice the tolerance apart: of's start point lies outside against's
  // box, where AreaSide answers outside, without evaluating it. Both callers treat a missing start point as
  // outside.
  const GkBox& a = of->box;
  const GkBox& b = against->box;
  if (a.xmin <= a.xmax && b.xmin <= b.xmax && !GkBoxesOverlapBy(&a, &b, 2.0 * g_dGkTolerance)) {
    *side = GK_SIDE_OTHER;
    return true;
  }
  GkPoint s;
  if (!GkProfileStartPoint(of, &s)) return false;
  *side = AreaSide(against, &s);
  for (GkListNode* n = GkListFirst(of->elems); n && *side == GK_SIDE_ON; n = n->next) {
    const GkProfileElem* e = static_cast<const GkProfileElem*>(n->data);
    GkPoint m;
    if (!e->edge || !GkEdgeMidPoint(e->edge, &m)) continue;
    const int at = AreaSide(against, &m);
    if (at != GK_SIDE_UNDECIDED) *side = at;
  }
  return true;
}

bool ProbeSide(const GkProfile* of, const GkProfile* against, int* side) {
  GkPoint s;
  if (!GkProfileProbePoint(of, &s, nullptr)) return false;
  *side = GkProfileSide(against, &s);
  return true;
}

}  // namespace

void GkRegionChooseOuter(GkList* profiles) {
  GkListNode* outer = nullptr;
  double best = -HUGE_VAL;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    const double reach = GkProfileRightmost(static_cast<GkProfile*>(n->data), nullptr);
    if (!outer || reach > best) {
      best = reach;
      outer = n;
    }
  }
  if (!outer) return;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    if (p->closed) GkProfileOrient(p, n == outer);
  }
  GkListMoveToFront(profiles, outer);
}

GkRegion* GkRegionFromEdges(GkList* pool, GkEdge* seed, double tol) {
  GkList* profiles = GkChainProfiles(nullptr, pool, seed, false, tol);
  if (!profiles) return nullptr;
  if (!GkListFirst(profiles)) {
    GkListDelete(profiles);
    return nullptr;
  }
  GkRegionChooseOuter(profiles);
  GkProfile* outer = static_cast<GkProfile*>(GkListFirstData(profiles));
  GkListNode* n = profiles->head->next;
  while (n) {
    GkListNode* next = n->next;
    GkProfile* p = static_cast<GkProfile*>(n->data);
    GkPoint probe;
    const int side =
        GkProfileProbePoint(p, &probe, nullptr) ? GkProfileSide(outer, &probe) : GK_SIDE_UNDECIDED;
    if (side != GK_SIDE_MATERIAL) {
      GkListRemoveNode(profiles, n);
      GkProfileDissolve(p, pool);
    }
    n = next;
  }
  GkRegion* region = GkRegionNew(profiles);
  if (!region) GkListFree(profiles, GkProfileFreeData);
  return region;
}

GkList* GkNestProfiles(GkList* profiles, GkList* out) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  GkList* records = MakeRecords(profiles);
  if (!records) return out;
  while (GkListFirst(records)) {
    const bool ccw = RecOf(records->head)->ccw != 0;
    GkProfile* outer = TakeRecord(records, records->head, profiles);
    if (!ccw) OrientBySign(outer, true);
    GkList* members = GkListNew();
    if (!members || !GkListAppend(members, outer)) {
      GkListDelete(members);
      GkProfileFree(outer);
      break;
    }
    // A record is direct when no other remaining profile holds it.
    for (GkListNode* r = GkListFirst(records); r; r = r->next) {
      GkNestRecord* rec = RecOf(r);
      rec->direct = 1;
      for (GkListNode* q = GkListFirst(records); q && rec->direct; q = q->next) {
        if (q == r) continue;
        int side;
        if (StartPointSide(ProfileOf(rec), ProfileOf(RecOf(q)), &side) && side == GK_SIDE_MATERIAL)
          rec->direct = 0;
      }
    }
    GkListNode* r = GkListFirst(records);
    while (r) {
      GkListNode* next = r->next;
      GkNestRecord* rec = RecOf(r);
      int side;
      if (outer->box.xmin <= rec->reach && rec->direct && StartPointSide(ProfileOf(rec), outer, &side) &&
          (side == GK_SIDE_MATERIAL || side == GK_SIDE_ON)) {
        GkProfile* island = TakeRecord(records, r, profiles);
        OrientBySign(island, false);
        GkListAppend(members, island);
      }
      r = next;
    }
    GkRegion* region = GkRegionNew(members);
    if (!region || !GkListAppend(out, region)) {
      if (region)
        GkRegionFree(region);
      else
        GkListFree(members, GkProfileFreeData);
      break;
    }
  }
  GkListFree(records, GkFree);
  return out;
}

GkList* GkRegionListFromEdges(GkList* pool, GkEdge* seed, double tol, GkList* out) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  GkList* profiles = GkChainProfiles(nullptr, pool, seed, false, tol);
  if (!profiles) return out;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    if (p->closed) OrientBySign(p, true);
  }
  GkNestProfiles(profiles, out);
  // Open profiles take no part: their edges go back to the pool, which stays the caller's.
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next)
    GkProfileDissolve(static_cast<GkProfile*>(n->data), pool);
  GkListDelete(profiles);
  return out;
}

GkList* GkNestOffsetResults(GkList* profiles, GkList* out) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  GkList* records = MakeRecords(profiles);
  if (!records) return out;
  // Stray holes: a clockwise profile reaching farthest right has no outer profile around it.
  while (GkListFirst(records) && !RecOf(records->head)->ccw) {
    GkProfile* hole = ProfileOf(RecOf(records->head));
    GkListNode* r = records->head->next;
    while (r) {
      GkListNode* next = r->next;
      int side;
      if (ProbeSide(ProfileOf(RecOf(r)), hole, &side) && (side == GK_SIDE_OTHER || side == GK_SIDE_ON))
        GkProfileFree(TakeRecord(records, r, profiles));
      r = next;
    }
    GkProfileFree(TakeRecord(records, records->head, profiles));
  }
  for (;;) {
    GkListNode* o = records->tail;
    while (o && !RecOf(o)->ccw) o = o->prev;
    if (!o) break;
    GkListNode* after = o->next;
    GkProfile* outer = TakeRecord(records, o, profiles);
    GkList* members = GkListNew();
    if (!members || !GkListAppend(members, outer)) {
      GkListDelete(members);
      GkProfileFree(outer);
      break;
    }
    for (GkListNode* r = after; r;) {
      GkListNode* next = r->next;
      int side;
      if (ProbeSide(ProfileOf(RecOf(r)), outer, &side) && (side == GK_SIDE_MATERIAL || side == GK_SIDE_ON))
        GkListAppend(members, TakeRecord(records, r, profiles));
      r = next;
    }
    if (GkProfileListArea(members) > g_dGkTolerance) {
      GkRegion* region = GkRegionNew(members);
      if (region) GkListAppend(out, region);
    } else {
      GkListFree(members, GkProfileFreeData);
    }
  }
  GkListFree(records, GkFree);
  return out;
}
