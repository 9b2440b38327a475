// Profile elements: counted records, accessors in the element's direction, neighbours and cut point order.
#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"

// The edge pointer is stored as given, not copied, so the element owns it and GkProfileElemFree
// releases it. On null the edge still belongs to the caller. The element is not put into the
// profile's list here.
GkProfileElem* GkProfileElemNew(GkProfile* profile, GkEdge* edge, int32_t dir) {
  GkProfileElem* e = static_cast<GkProfileElem*>(GkPoolAlloc(&g_gkProfileElemPool, sizeof(GkProfileElem)));
  if (!e) return nullptr;
  *e = GkProfileElem{profile, edge, nullptr, dir, 0, GK_JOINT_NONE};
  return e;
}

// The copy gets its own copy of the edge but keeps the same profile pointer, without being entered
// in that profile's list.
GkProfileElem* GkProfileElemCopy(const GkProfileElem* elem) {
  GkEdge* edge = nullptr;
  if (elem->edge) {
    edge = GkEdgeCopy(elem->edge);
    if (!edge) return nullptr;
  }
  GkProfileElem* c = GkProfileElemNew(elem->profile, edge, elem->dir);
  if (!c) {
    GkEdgeFree(edge);
    return nullptr;
  }
  c->tag = elem->tag;
  c->joint = elem->joint;
  // Source names the first original, not the immediate parent: with B copied from A and C copied
  // from B, C's source is A.
  c->source = elem->source ? elem->source : const_cast<GkProfileElem*>(elem);
  return c;
}

// From and to run in the element's direction, and a null one keeps the existing end. Null comes
// back for a failed copy and also for an empty or reversed range: with dir -1, from 8 to 3 gives
// an edge range of 3 to 8 and is kept, while from 3 to 8 gives 8 to 3 and is freed.
GkProfileElem* GkProfileElemCopyRange(const GkProfileElem* elem, const GkEdgeRef* from, const GkEdgeRef* to) {
  GkProfileElem* c = GkProfileElemCopy(elem);
  if (!c) return nullptr;
  GkElemSetRange(c, from, to);
  if (!c->edge || c->edge->end.param - c->edge->start.param <= g_dGkResolution) {
    GkProfileElemFree(c);
    return nullptr;
  }
  return c;
}

static void ReleaseElem(void* elem) {
  GkProfileElem* e = static_cast<GkProfileElem*>(elem);
  GkEdgeFree(e->edge);
  e->edge = nullptr;
  e->profile = nullptr;
}

void GkProfileElemFree(GkProfileElem* elem) { GkPoolFree(elem, &g_gkProfileElemPool, ReleaseElem); }

void GkProfileElemFreeData(void* elem) { GkProfileElemFree(static_cast<GkProfileElem*>(elem)); }

// An edge running from 2 to 7 with dir -1 starts at 7 and ends at 2. Unlike the point accessors,
// this needs an element that has an edge.
double GkElemStartParam(const GkProfileElem* elem) {
  return elem->dir >= 0 ? elem->edge->start.param : elem->edge->end.param;
}

double GkElemEndParam(const GkProfileElem* elem) {
  return elem->dir >= 0 ? elem->edge->end.param : elem->edge->start.param;
}

static bool AtEnd(const GkProfileElem* elem, bool atStart, GkPoint* point, GkPoint* dir) {
  if (!elem || !elem->edge) return false;
  // Equality picks the edge end for both directions: the start of a dir -1 element compares true
  // with false, which selects the edge's end.
  const bool edgeStart = atStart == (elem->dir >= 0);
  GkEdgeRef ref = edgeStart ? elem->edge->start : elem->edge->end;
  GkPoint p, d;
  // Point and dir are written only after the evaluation succeeds, so a failure leaves the caller's
  // values alone.
  if (!GkEdgeEvalDir(elem->edge, &ref, &p, dir ? &d : nullptr)) return false;
  if (point) *point = p;
  if (dir) *dir = elem->dir >= 0 ? d : GkPoint{-d.x, -d.y};
  return true;
}

bool GkElemStartPoint(const GkProfileElem* elem, GkPoint* point) {
  if (!elem || !elem->edge) return false;
  return elem->dir >= 0 ? GkEdgeStartPoint(elem->edge, point) : GkEdgeEndPoint(elem->edge, point);
}

bool GkElemEndPoint(const GkProfileElem* elem, GkPoint* point) {
  if (!elem || !elem->edge) return false;
  return elem->dir >= 0 ? GkEdgeEndPoint(elem->edge, point) : GkEdgeStartPoint(elem->edge, point);
}

bool GkElemStartDir(const GkProfileElem* elem, GkPoint* dir) { return AtEnd(elem, true, nullptr, dir); }

bool GkElemEndDir(const GkProfileElem* elem, GkPoint* dir) { return AtEnd(elem, false, nullptr, dir); }

bool GkElemStartPointDir(const GkProfileElem* elem, GkPoint* point, GkPoint* dir) {
  return AtEnd(elem, true, point, dir);
}

bool GkElemEndPointDir(const GkProfileElem* elem, GkPoint* point, GkPoint* dir) {
  return AtEnd(elem, false, point, dir);
}

// Param is the edge's own parameter whatever the element's direction; only the tangent is turned
// round for dir -1.
bool GkElemPointDirAt(const GkProfileElem* elem, const GkEdgeRef* param, GkPoint* point, GkPoint* dir) {
  if (!elem || !elem->edge) return false;
  GkEdgeRef ref = *param;
  GkPoint p, d;
  if (!GkEdgeEvalDir(elem->edge, &ref, &p, &d)) return false;
  if (point) *point = p;
  if (dir) *dir = elem->dir >= 0 ? d : GkPoint{-d.x, -d.y};
  return true;
}

bool GkElemPointAt(const GkProfileElem* elem, const GkEdgeRef* param, GkPoint* point) {
  if (!elem || !elem->edge) return false;
  GkEdgeRef ref = *param;
  return GkEdgePointAt(elem->edge, &ref, point);
}

bool GkElemDirAt(const GkProfileElem* elem, const GkEdgeRef* param, GkPoint* dir) {
  return GkElemPointDirAt(elem, param, nullptr, dir);
}

bool GkElemMidPoint(const GkProfileElem* elem, GkPoint* point) {
  if (!elem || !elem->edge) return false;
  return GkEdgeMidPoint(elem->edge, point);
}

bool GkElemMidPos(GkProfileElem* elem, GkPoint* point, GkProfilePos* pos) {
  if (!pos) return GkElemMidPoint(elem, point);
  if (!elem || !elem->edge) return false;
  pos->elem = elem;
  GkEdgeMidPosition(elem->edge, &pos->at);
  // The point is evaluated from the stored position, so that the two describe the same place.
  if (point) GkElemPointAt(elem, &pos->at, point);
  return true;
}

bool GkElemIsClosed(const GkProfileElem* elem) { return elem && elem->edge && GkEdgeIsClosed(elem->edge); }

// A null from or to leaves that end unchanged. The order of the two ends is not checked here;
// GkProfileElemCopyRange tests it afterwards.
void GkElemSetRange(GkProfileElem* elem, const GkEdgeRef* from, const GkEdgeRef* to) {
  if (!elem || !elem->edge) return;
  const GkEdgeRef* s = elem->dir >= 0 ? from : to;
  const GkEdgeRef* e = elem->dir >= 0 ? to : from;
  if (s) elem->edge->start = *s;
  if (e) elem->edge->end = *e;
  // The box depends on the range, so it has to follow each change of the ends.
  GkEdgeUpdateBox(elem->edge);
}

// Takes over the new edge, which must not be the one already held, because that one is freed
// first. Null leaves the element without an edge.
void GkElemReplaceEdge(GkProfileElem* elem, GkEdge* edge) {
  if (elem->edge) {
    if (edge) GkEdgeCopyTag(elem->edge, edge);
    GkEdgeFree(elem->edge);
  }
  elem->edge = edge;
}

void GkElemParamNormalize(const GkProfileElem* elem, GkEdgeRef* param) {
  if (elem && elem->edge) GkEdgeSpanOfParam(elem->edge, param);
}

static GkListNode* NodeOf(const GkProfileElem* elem) {
  return elem && elem->profile ? GkListFind(elem->profile->elems, elem) : nullptr;
}

GkProfileElem* GkElemPrev(GkProfileElem* elem) {
  GkListNode* n = NodeOf(elem);
  if (!n) return nullptr;
  if (n->prev) return static_cast<GkProfileElem*>(n->prev->data);
  GkProfile* p = elem->profile;
  // The closed flag is brought up to date before it decides whether the first element wraps round
  // to the last. In a closed profile of one element, that element is its own neighbour.
  GkProfileUpdateClosed(p);
  return p->closed ? static_cast<GkProfileElem*>(p->elems->tail->data) : nullptr;
}

GkProfileElem* GkElemNext(GkProfileElem* elem) {
  GkListNode* n = NodeOf(elem);
  if (!n) return nullptr;
  if (n->next) return static_cast<GkProfileElem*>(n->next->data);
  GkProfile* p = elem->profile;
  GkProfileUpdateClosed(p);
  return p->closed ? static_cast<GkProfileElem*>(p->elems->head->data) : nullptr;
}

static bool AtElemEnd(const GkCutPoint* c) {
  return std::fabs(c->at.param - GkElemEndParam(c->elem)) <= g_dGkTolerance;
}

static bool AtElemStart(const GkCutPoint* c) {
  return std::fabs(c->at.param - GkElemStartParam(c->elem)) <= g_dGkTolerance;
}

// Returns 1 when a comes before b along the profile, -1 when it comes after and 0 when both mark
// the same place.
int GkCutCompare(const GkCutPoint* a, const GkCutPoint* b) {
  GkProfileElem* ea = a->elem;
  GkProfileElem* eb = b->elem;
  if (ea != eb) {
    // The end of one element and the start of the next are one place on the profile, though their
    // elements and parameters differ. GkElemNext also covers the joint from last to first in a
    // closed profile.
    if (AtElemEnd(a) && AtElemStart(b) && GkElemNext(ea) == eb) return 0;
    if (AtElemStart(a) && AtElemEnd(b) && GkElemNext(eb) == ea) return 0;
    // Whichever element the list reaches first lies earlier on the profile.
    for (GkListNode* n = GkListFirst(ea->profile ? ea->profile->elems : nullptr); n; n = n->next) {
      if (n->data == ea) return 1;
      if (n->data == eb) return -1;
    }
    return 1;
  }
  const double d = a->at.param - b->at.param;
  if (std::fabs(d) <= g_dGkResolution) return 0;
  // With dir -1 the order flips: a at 3 and b at 8 give d = -5 and before = 1, but the result is
  // -1, since the element passes 8 first.
  const int before = d < 0.0 ? 1 : -1;
  return ea->dir >= 0 ? before : -before;
}

bool GkCutInsert(GkProfile* profile, GkCutPoint* cut) {
  if (!profile->cuts) {
    profile->cuts = GkListNew();
    if (!profile->cuts) return false;
    return GkListAppend(profile->cuts, cut) != nullptr;
  }
  // Keeps the cuts in profile order by inserting before the first one that the new cut precedes.
  // An equal cut compares as 0 and is passed over, so duplicates stay, the newer behind the older:
  // on a forward element with cuts at 2 and 5, a new 4 goes before 5, a second 5 to the end.
  for (GkListNode* n = profile->cuts->head; n; n = n->next)
    if (GkCutCompare(cut, static_cast<GkCutPoint*>(n->data)) == 1)
      return GkListInsertBefore(profile->cuts, n, cut) != nullptr;
  return GkListAppend(profile->cuts, cut) != nullptr;
}
