// Probe points of the stretches beside cut points, the sides of cut points and the probes of kept spans.
#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOffsetCut.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileMeasure.h"

namespace {

// Decides on which side the stretches before and after a cut point lie, by testing one probe point
// per stretch. GkClassifyCutSide uses sides already flagged or asks GkSideBefore and GkSideAfter,
// which place probes and test them against the region or the twin's profile. The outcome is stored
// in the cut's flags, and a cut with the same side both ways is flagged as deleted. The steps from
// cut to cut rely on the cut list being in the running order of the profile. The span functions
// use the same midpoint helper to test kept spans against clockwise profiles, which count as
// holes.
GkCutPoint* CutOf(const GkListNode* n) { return static_cast<GkCutPoint*>(n->data); }

GkEdgeRef StartRef(const GkProfileElem* e) { return e->dir >= 0 ? e->edge->start : e->edge->end; }

GkEdgeRef EndRef(const GkProfileElem* e) { return e->dir >= 0 ? e->edge->end : e->edge->start; }

// Start (atStart) or end reference of the element in its own sense.
GkEdgeRef EndOf(const GkProfileElem* e, bool atStart) { return atStart ? StartRef(e) : EndRef(e); }

bool AtEndOf(const GkCutPoint* c, bool atStart, double within) {
  return c->elem && c->elem->edge && std::fabs(c->at.param - EndOf(c->elem, atStart).param) <= within;
}

// Two cut points at the same place: on one element within tolerance, or across one joint.
bool SamePlace(const GkCutPoint* earlier, const GkCutPoint* later) {
  const double tol = g_dGkTolerance;
  if (earlier->elem == later->elem) return std::fabs(earlier->at.param - later->at.param) <= tol;
  // Across a joint the order matters: the later cut must sit at the start of its element and the
  // earlier one at the end of the element before it.
  return AtEndOf(later, true, tol) && AtEndOf(earlier, false, tol) &&
         GkElemPrev(later->elem) == earlier->elem;
}

GkListNode* Step(GkListNode* n, bool back) { return back ? n->prev : n->next; }

GkListNode* DistinctCut(GkListNode* node, bool back) {
  const GkCutPoint* c = CutOf(node);
  for (GkListNode* n = Step(node, back); n; n = Step(n, back)) {
    // SamePlace expects its arguments in running order, so they swap when stepping back.
    const bool same = back ? SamePlace(CutOf(n), c) : SamePlace(c, CutOf(n));
    if (!same) return n;
  }
  return nullptr;
}

// The probe of the stretch on the side `before` of the cut point (mirrored for after).
bool Probe(GkListNode* node, bool before, GkPoint* out) {
  const double res = g_dGkResolution;
  const GkCutPoint* c = CutOf(node);
  GkProfileElem* ce = c->elem;
  if (!ce || !ce->edge) return false;
  // "near" is the end of the elements that faces the stretch, "far" the other one.
  const bool nearIsStart = before;
  auto neighbour = [&](GkProfileElem* e) { return before ? GkElemPrev(e) : GkElemNext(e); };
  if (GkListNode* pn = DistinctCut(node, before)) {
    const GkCutPoint* p = CutOf(pn);
    GkProfileElem* e1 = ce;
    GkEdgeRef r1 = c->at;
    // A cut right at the joint has none of the stretch on its own element, so the stretch begins
    // at the touching end of the neighbour.
    if (AtEndOf(c, nearIsStart, res)) {
      if (GkProfileElem* q = neighbour(ce); q && q->edge) {
        e1 = q;
        r1 = EndOf(q, !nearIsStart);
      }
    }
    GkProfileElem* e2 = p->elem;
    GkEdgeRef r2 = p->at;
    if (AtEndOf(p, !nearIsStart, res)) {
      GkProfileElem* q = before ? GkElemNext(p->elem) : GkElemPrev(p->elem);
      if (q && q->edge) {
        e2 = q;
        r2 = EndOf(q, nearIsStart);
      }
    }
    // With both ends on one element the probe is halfway: cuts at 0.2 and 0.8 give 0.5. Otherwise
    // a joint lies between them, and the end of e1 at that joint serves as the probe.
    if (e1 == e2) return GkMidPositionPoint(e1, &r1, &r2, out);
    return before ? GkElemStartPoint(e1, out) : GkElemEndPoint(e1, out);
  }
  GkProfile* profile = ce->profile;
  GkProfileElem* edgeElem = before ? GkProfileFirstElem(profile) : GkProfileLastElem(profile);
  const GkEdgeRef nearRef = EndOf(ce, nearIsStart);
  if (ce == edgeElem) {
    // Without a further cut the stretch runs to the end of the profile. On a first element whose
    // parameters start at 0, a cut at 0.6 gives 0.3 as the probe before it.
    if (!AtEndOf(c, nearIsStart, res)) return GkMidPositionPoint(ce, &nearRef, &c->at, out);
    // An open profile has nothing beyond its end, so there is no probe.
    if (!GkProfileUpdateClosed(profile)) return false;
    // Round the closing joint: the stretch on the other end of the profile.
    GkProfileElem* other = before ? GkProfileLastElem(profile) : GkProfileFirstElem(profile);
    if (!other || !other->edge) return false;
    const GkEdgeRef farRef = EndOf(other, !nearIsStart);
    GkListNode* ln = before ? profile->cuts->tail : profile->cuts->head;
    // A cut sitting on the closing joint itself is passed over for the next one. If neither of the
    // two lies further inside the element, the middle of the whole element is taken.
    for (int i = 0; ln && i < 2; ++i, ln = Step(ln, before)) {
      const GkCutPoint* q = CutOf(ln);
      if (q->elem != other) break;
      if (!AtEndOf(q, !nearIsStart, res)) return GkMidPositionPoint(other, &q->at, &farRef, out);
    }
    const GkEdgeRef otherNear = EndOf(other, nearIsStart);
    return GkMidPositionPoint(other, &otherNear, &farRef, out);
  }
  if (!AtEndOf(c, nearIsStart, res)) return GkMidPositionPoint(ce, &nearRef, &c->at, out);
  GkProfileElem* q = neighbour(ce);
  if (!q || !q->edge) return false;
  const GkEdgeRef a = StartRef(q), b = EndRef(q);
  return GkMidPositionPoint(q, &a, &b, out);
}

// Moves from cut to cut, away from node and round the end of the list, until a probe answers
// inside or outside; a probe on the boundary does not settle it. A full round without an answer
// ends as undecided.
int SideWalk(GkListNode* node, const GkRegion* region, bool before) {
  GkList* list = nullptr;
  const GkCutPoint* start = CutOf(node);
  if (start->elem && start->elem->profile) list = start->elem->profile->cuts;
  GkListNode* n = node;
  do {
    const GkCutPoint* q = CutOf(n);
    int side = GK_PROBE_UNDECIDED;
    GkPoint probe;
    const bool testable = before ? (q->twin || region) : q->twin != nullptr;
    if (testable && (before ? GkProbeBefore(n, &probe) : GkProbeAfter(n, &probe))) {
      // A given region takes precedence; without one the profile of the twin is the judge.
      if (region)
        side = GkRegionPointSide(region, &probe);
      else if (q->twin->elem && q->twin->elem->profile)
        side = GkProfileSideOf(q->twin->elem->profile, &probe);
    }
    if (side == GK_PROBE_INSIDE || side == GK_PROBE_OUTSIDE) return side;
    n = before ? n->prev : n->next;
    if (!n && list) n = before ? list->tail : list->head;
  } while (n && n != node);
  return GK_PROBE_UNDECIDED;
}

// An inside stretch is marked for dropping, an outside one makes the cut a leave or enter point.
// Other results set no flag, so the side is probed again on the next call.
void RecordSide(GkCutPoint* c, bool before, int side) {
  if (side == GK_PROBE_INSIDE)
    GkCutPointSetFlags(c, before ? GK_CUT_DROP_END : GK_CUT_DROP_BEGIN, 0);
  else if (side == GK_PROBE_OUTSIDE)
    GkCutPointSetFlags(c, before ? GK_CUT_LEAVE : GK_CUT_ENTER, 0);
}

}  // namespace

GkListNode* GkPrevDistinctCut(GkListNode* node) { return DistinctCut(node, true); }

GkListNode* GkNextDistinctCut(GkListNode* node) { return DistinctCut(node, false); }

bool GkMidPositionPoint(const GkProfileElem* elem, const GkEdgeRef* p1, const GkEdgeRef* p2, GkPoint* out) {
  if (!elem || !elem->edge) return false;
  // The integer mean of the span numbers, 2 for spans 1 and 4, need not contain the mean
  // parameter, so the span is determined again from the parameter.
  GkEdgeRef m = {0.5 * (p1->param + p2->param), (p1->span + p2->span) / 2};
  GkEdgeSpanOfParam(elem->edge, &m);
  return GkEdgePointAt(elem->edge, &m, out);
}

bool GkProbeBefore(GkListNode* cutNode, GkPoint* out) { return Probe(cutNode, true, out); }

bool GkProbeAfter(GkListNode* cutNode, GkPoint* out) { return Probe(cutNode, false, out); }

int GkRegionPointSide(const GkRegion* region, const GkPoint* point) {
  GkProfile* outer = GkRegionOuter(region);
  if (!outer) return GK_PROBE_UNDECIDED;
  if (GkProfileUpdateClosed(outer)) {
    // The side codes of the region answer as probe results of the same numbers.
    static_assert(GK_PROBE_INSIDE == GK_SIDE_MATERIAL && GK_PROBE_OUTSIDE == GK_SIDE_OTHER &&
                  GK_PROBE_ON == GK_SIDE_ON && GK_PROBE_UNDECIDED == GK_SIDE_UNDECIDED);
    const int side = GkRegionSideRay(region, point);
    // A clockwise outer profile has its sides swapped, which makes the answer independent of its
    // running direction.
    return GkProfileOrientation(outer) == GK_ORIENT_CW ? GkOtherSide(side) : side;
  }
  GkProfilePos pos;
  GkPoint foot, dir;
  // An open outer profile encloses nothing, so the side is taken from the running direction at the
  // nearest point.
  if (!GkRegionNearestProfile(region, point, true, &pos, &foot)) return GK_PROBE_UNDECIDED;
  if (!GkElemDirAt(pos.elem, &pos.at, &dir)) return GK_PROBE_UNDECIDED;
  const double dx = point->x - foot.x, dy = point->y - foot.y;
  if (std::fabs(dx) <= g_dGkTolerance && std::fabs(dy) <= g_dGkTolerance) return GK_PROBE_ON;
  // The value is positive to the right of the running direction. With dir (1, 0), a point 1 above
  // the foot gives -1 and counts as inside.
  return dir.y * dx - dir.x * dy > 0.0 ? GK_PROBE_OUTSIDE : GK_PROBE_INSIDE;
}

int GkSideBefore(GkListNode* cutNode, const GkRegion* region) { return SideWalk(cutNode, region, true); }

int GkSideAfter(GkListNode* cutNode, const GkRegion* region) { return SideWalk(cutNode, region, false); }

void GkClassifyCutSide(GkListNode* cutNode, const GkRegion* region) {
  GkCutPoint* c = CutOf(cutNode);
  if (c->flags & GK_CUT_DELETED) return;
  const GkProfile* profile = c->elem ? c->elem->profile : nullptr;
  // The only cut of a profile is dropped together with its twin, before any probing.
  if (profile && profile->cuts && profile->cuts->count == 1) {
    GkCutPointDelete(c, true);
    return;
  }
  int before;
  // Flags from an earlier decision are used as they stand; a missing side is probed and recorded
  // at once.
  if (c->flags & GK_CUT_DROP_END)
    before = GK_PROBE_INSIDE;
  else if (c->flags & GK_CUT_LEAVE)
    before = GK_PROBE_OUTSIDE;
  else
    RecordSide(c, true, before = GkSideBefore(cutNode, region));
  int after;
  if (c->flags & GK_CUT_DROP_BEGIN)
    after = GK_PROBE_INSIDE;
  else if (c->flags & GK_CUT_ENTER)
    after = GK_PROBE_OUTSIDE;
  else
    RecordSide(c, false, after = GkSideAfter(cutNode, region));
  // The same side both ways means nothing changes at this cut. Codes above GK_PROBE_ON do not
  // count as agreement, and the twin is left alone.
  if (before == after && before <= GK_PROBE_ON) GkCutPointDelete(c, false);
}

void GkClassifyCutSides(GkProfile* profile, const GkRegion* region) {
  // Deleting a cut here only sets its flag, so the nodes of this walk stay valid.
  for (GkListNode* n = GkListFirst(profile->cuts); n; n = n->next) GkClassifyCutSide(n, region);
}

void GkCutPointUntwin(GkCutPoint* cut) {
  // The link is cleared at both ends, so the former twin keeps no pointer to this cut.
  if (cut->twin) cut->twin->twin = nullptr;
  cut->twin = nullptr;
}

bool GkSpanProbe(const GkKeptSpan* span, GkPoint* out) {
  if (span->startElem == span->endElem)
    return GkMidPositionPoint(span->startElem, &span->startAt, &span->endAt, out);
  if (!span->startElem || !span->endElem || !span->startElem->edge || !span->endElem->edge) return false;
  // The probe goes to the element with the longer parameter stretch. On two forward elements from
  // 0 to 1, a span from 0.9 to 0.5 has 0.1 on the first and 0.5 on the second, so it is probed at
  // 0.25 of the second.
  const GkEdgeRef se = EndRef(span->startElem), es = StartRef(span->endElem);
  const double l1 = std::fabs(se.param - span->startAt.param), l2 = std::fabs(span->endAt.param - es.param);
  if (l1 >= l2) return GkMidPositionPoint(span->startElem, &span->startAt, &se, out);
  return GkMidPositionPoint(span->endElem, &es, &span->endAt, out);
}

// Builds an index for a single query; for many spans, build it once and call GkSpanOutsideHolesIn.
bool GkSpanOutsideHoles(const GkKeptSpan* span, const GkList* profiles) {
  GkHoleIndex index;
  GkHoleIndexBuild(&index, profiles);
  return GkSpanOutsideHolesIn(span, &index);
}

void GkHoleIndexBuild(GkHoleIndex* index, const GkList* profiles) {
  index->holes.clear();
  std::vector<GkBox> boxes;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    const GkProfile* p = static_cast<const GkProfile*>(n->data);
    if (GkProfileOrientation(p) != GK_ORIENT_CW) continue;
    // Holes and boxes are filled in step, so that a hit number from the tree is also the position
    // in holes. The index keeps bare pointers, so the profiles must outlive it.
    index->holes.push_back(p);
    GkBox box = p->box;
    // The margin lets a probe right at the edge of the box still reach the exact side test.
    GkBoxInflate(&box, 2.0 * g_dGkTolerance);
    boxes.push_back(box);
  }
  GkBoxTreeBuild(&index->tree, std::move(boxes));
}

bool GkSpanOutsideHolesIn(const GkKeptSpan* span, const GkHoleIndex* index) {
  GkPoint probe;
  // A span that yields no probe counts as outside.
  if (!GkSpanProbe(span, &probe)) return true;
  const GkProfile* own = span->startElem ? span->startElem->profile : nullptr;
  const GkBox at{probe.x, probe.y, probe.x, probe.y};
  std::vector<int32_t> hits;
  GkBoxTreeQuery(&index->tree, &at, &hits);
  for (const int32_t i : hits) {
    const GkProfile* p = index->holes[static_cast<size_t>(i)];
    // The span's own profile is left out, as the probe lies on that very contour.
    if (p != own && GkProfileSide(p, &probe) == GK_SIDE_OTHER) return false;
  }
  return true;
}
