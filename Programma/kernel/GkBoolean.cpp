// Region booleans: classifying the pieces, selecting the result boundary and rebuilding it; union,
// subtraction and the merging of overlapping subtrahends.
#include "kernel/GkBoolean.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/GkBoxTree.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkEdgeProbe.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkPrecisionScope.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"

namespace {

GkBoolPiece* PieceOf(const GkListNode* n) { return static_cast<GkBoolPiece*>(n->data); }

GkRegion* RegionOf(const GkListNode* n) { return static_cast<GkRegion*>(n->data); }

// Direction of the piece at a position, in its source element's direction.
bool PieceDir(const GkBoolPiece* p, GkEdgeRef* at, GkPoint* dir) {
  if (!GkEdgeTangentAt(p->edge, at, dir)) return false;
  if (p->elem->dir < 0) GkVecNeg(dir, dir);
  return true;
}

GkListNode* FindPartner(const GkBoolPiece* p, const GkBoolWork* y, bool* sameWay) {
  GkEdgeRef mid;
  GkEdgeMidPosition(p->edge, &mid);
  GkPoint m, t;
  if (!GkEdgePointAt(p->edge, &mid, &m) || !PieceDir(p, &mid, &t)) return nullptr;
  const double limit = 200.0 * g_dGkResolution;
  GkListNode* best = nullptr;
  GkEdgeRef bestRef{0.0, 0};
  double bestDist = 1.0;
  for (GkListNode* n = GkListFirst(y->pending); n; n = n->next) {
    GkEdgeRef ref;
    double d;
    if (GkEdgeNearestPoint(PieceOf(n)->edge, &m, limit, &ref, &d) && d < bestDist) {
      bestDist = d;
      best = n;
      bestRef = ref;
    }
  }
  if (!best) return nullptr;
  GkPoint t2;
  if (!PieceDir(PieceOf(best), &bestRef, &t2)) return nullptr;
  *sameWay = GkVecDot(&t, &t2) > 0.0;
  return best;
}

// Edges of every piece of the work record, whatever its class.
GkList* AllPieceEdges(const GkBoolWork* w) {
  GkList* edges = GkListNew();
  if (!edges) return nullptr;
  const GkList* lists[5] = {w->inside, w->outside, w->sameOn, w->oppositeOn, w->pending};
  for (const GkList* l : lists)
    for (GkListNode* n = GkListFirst(l); n; n = n->next) GkListAppend(edges, PieceOf(n)->edge);
  return edges;
}

// Whether a spline edge bounds the work record's pieces: their crossings are found by subdivision.
bool HasCurvedPiece(const GkBoolWork* w) {
  const GkList* lists[5] = {w->inside, w->outside, w->sameOn, w->oppositeOn, w->pending};
  for (const GkList* l : lists)
    for (GkListNode* n = GkListFirst(l); n; n = n->next) {
      const GkEdge* e = PieceOf(n)->edge;
      if (e && e->kind >= GK_EDGE_RSPLINE && e->kind <= GK_EDGE_SPLINE) return true;
    }
  return false;
}

// Whether the point lies within the tolerance of one of the indexed edges.
bool NearIndexedEdge(const GkEdgeRayIndex& index, const GkPoint& p, std::vector<int32_t>* hits) {
  const double tol = g_dGkTolerance;
  const GkBox box{p.x - tol, p.y - tol, p.x + tol, p.y + tol};
  hits->clear();
  GkBoxTreeQuery(&index.tree, &box, hits);
  for (const int32_t i : *hits) {
    double d = 0.0;
    if (GkEdgeNearestPoint(index.items[static_cast<size_t>(i)], &p, tol, nullptr, &d) && d <= tol)
      return true;
  }
  return false;
}

// Whether rays from the point in two other directions, each over every indexed edge, also find it on the
// side found (those that pass an end or find it on an edge say nothing): a ray along the first direction
// may slip through a gap, within the tolerance, between the ends of two pieces.
bool TurnedRaysConfirm(const GkEdgeRayIndex& index, const GkPoint& p, int side) {
  static constexpr double kTurns[][2] = {{-0.4161468365471424, 0.9092974268256817},     // 2 rad
                                         {-0.40079917207997545, -0.9161659367494549}};  // 4.3 rad
  bool decided = false;
  for (const auto& t : kTurns) {
    int count = 0;
    bool clean = true;
    for (const GkEdge* e : index.items) {
      const int k = GkEdgeRayCrossingsWithin(e, &p, true, t[0], t[1], 10.0 * g_dGkResolution);
      if (k < 0) {
        clean = false;
        break;
      }
      count += k;
    }
    if (!clean) continue;
    if (((count & 1) ? GK_SIDE_MATERIAL : GK_SIDE_OTHER) != side) return false;
    decided = true;
  }
  return decided;
}

void MovePiece(GkList* from, GkListNode* node, GkList* to) {
  void* data = node->data;
  GkListRemoveNode(from, node);
  GkListAppend(to, data);
}

void HandOver(GkList* pieces, GkList* pool) {
  for (GkListNode* n = GkListFirst(pieces); n; n = n->next) {
    GkBoolPiece* p = PieceOf(n);
    if (p->edge && GkListAppend(pool, p->edge)) p->edge = nullptr;
  }
}

// A profile of the rebuild that bounds no material: no longer than the tolerance (crossings closer than it
// chain into an island of one short element), or of no area at the resolution (a slit closed on itself, two
// coincident pieces running opposite ways).
bool IsSliver(const GkProfile* p, double area, double limit) {
  // A closed profile is at least twice as long as its box is wide or high: only small ones are measured.
  const double tol = g_dGkTolerance;
  const bool small = !(p->box.xmax - p->box.xmin > 0.5 * tol) && !(p->box.ymax - p->box.ymin > 0.5 * tol);
  return std::fabs(area) <= limit || (small && GkProfileLength(p, nullptr, nullptr) <= tol);
}

// Drops such islands from the new regions, then the regions whose outer profile is one or that hold no
// material.
void DropSlivers(GkList* out, GkListNode* firstNew) {
  const double limit = g_dGkResolution * g_dGkResolution;
  for (GkListNode* n = firstNew; n;) {
    GkListNode* next = n->next;
    GkRegion* r = static_cast<GkRegion*>(n->data);
    GkListNode* first = GkListFirst(r->profiles);
    double net = 0.0;
    bool empty = !first;
    for (GkListNode* p = first; p;) {
      GkListNode* pn = p->next;
      GkProfile* q = static_cast<GkProfile*>(p->data);
      const double area = GkProfileArea(q);
      if (!IsSliver(q, area, limit)) {
        net += area;
      } else if (p == first) {
        empty = true;
      } else {
        GkListRemoveNode(r->profiles, p);
        GkProfileFree(q);
      }
      p = pn;
    }
    if (empty || std::fabs(net) <= limit) {
      GkListRemoveNode(out, n);
      GkRegionFree(r);
    }
    n = next;
  }
}

// Calls f(profile, element) for every element of every profile of the regions of out from firstNew on (all of
// them when null).
template <class F>
void ForEachResultElem(GkList* out, GkListNode* firstNew, const F& f) {
  for (GkListNode* rn = firstNew ? firstNew : GkListFirst(out); rn; rn = rn->next)
    for (GkListNode* pn = GkListFirst(RegionOf(rn)->profiles); pn; pn = pn->next) {
      GkProfile* p = static_cast<GkProfile*>(pn->data);
      for (GkListNode* en = GkListFirst(p->elems); en; en = en->next)
        f(p, static_cast<GkProfileElem*>(en->data));
    }
}

// Tags of the first selected piece of each edge go to the result elements on that edge.
void CarryTags(GkList* const* selected, int count, GkList* out, GkListNode* firstNew) {
  std::unordered_map<const GkEdge*, uint32_t> tags;
  for (int i = 0; i < count; ++i)
    for (GkListNode* n = GkListFirst(selected[i]); n; n = n->next)
      tags.emplace(PieceOf(n)->key, PieceOf(n)->elem->tag);
  ForEachResultElem(out, firstNew, [&](GkProfile*, GkProfileElem* e) {
    auto it = tags.find(e->edge);
    if (it != tags.end()) e->tag = it->second;
  });
}

// The way each selected piece bounds the result: its source element's way, against it for the other side's
// pieces of a subtraction (+1 along the piece's edge, -1 against it), with the edge's end points to know the
// edge again (the rebuild frees the edges it merges, and their addresses may come back), and one point about
// which every piece's swept area is taken.
struct PieceWay {
  int way;
  GkPoint start, end;
};
struct PieceWays {
  std::unordered_map<const GkEdge*, PieceWay> byEdge;
  GkPoint ref{0.0, 0.0};
};

// Recorded while the selected pieces still own their edges.
PieceWays RecordWays(GkList* const* selected, const bool* reversed, int count) {
  PieceWays w;
  GkBox box{1.0, 1.0, -1.0, -1.0};
  for (int i = 0; i < count; ++i)
    for (GkListNode* n = GkListFirst(selected[i]); n; n = n->next) {
      const GkBoolPiece* p = PieceOf(n);
      PieceWay pw{(p->elem->dir < 0) != reversed[i] ? -1 : 1, {0.0, 0.0}, {0.0, 0.0}};
      if (!p->edge || !GkEdgeStartPoint(p->edge, &pw.start) || !GkEdgeEndPoint(p->edge, &pw.end)) continue;
      w.byEdge.emplace(p->key, pw);
      if (box.xmin > box.xmax)
        box = p->edge->box;
      else
        GkBoxUnion(&box, &p->edge->box);
    }
  w.ref = {0.5 * (box.xmin + box.xmax), 0.5 * (box.ymin + box.ymax)};
  return w;
}

// Whether the rebuilt regions run every piece the way it bounds the result, so that each lies with the
// result's material on its left. The chaining and nesting do not know those ways: a profile made an island
// where it is an outer profile (or the reverse), or a profile running part of its pieces backwards, bounds a
// wrong area that would otherwise pass as the result. Compared by the areas the pieces sweep about one point,
// profile by profile.
bool RebuildKeepsPieceWays(const PieceWays& ways, GkList* out, GkListNode* firstNew) {
  double mismatch = 0.0, scale = 0.0, got = 0.0, want = 0.0;
  const GkProfile* current = nullptr;
  ForEachResultElem(out, firstNew, [&](GkProfile* p, GkProfileElem* e) {
    if (p != current) {
      mismatch += std::fabs(got - want);
      got = want = 0.0;
      current = p;
    }
    const auto it = ways.byEdge.find(e->edge);
    GkPoint s, en;
    if (it == ways.byEdge.end() || !GkEdgeStartPoint(e->edge, &s) || !GkEdgeEndPoint(e->edge, &en) ||
        s.x != it->second.start.x || s.y != it->second.start.y || en.x != it->second.end.x ||
        en.y != it->second.end.y)
      return;
    const double swept = GkEdgeSweptArea(e->edge, &ways.ref);
    got += e->dir < 0 ? -swept : swept;
    want += it->second.way * swept;
    scale += std::fabs(swept);
  });
  mismatch += std::fabs(got - want);
  const double tol = g_dGkTolerance;
  return mismatch <= 1e-9 * scale + tol * tol;
}

// Net area of a region and a bound of its boundary's length: the half perimeters of its elements' boxes
// (at least a line's length, and close to an arc's), which need no square root.
struct Measure {
  double area = 0.0, length = 0.0;
};

Measure MeasureOf(const GkRegion* r) {
  Measure m;
  for (GkListNode* pn = GkListFirst(r->profiles); pn; pn = pn->next) {
    const GkProfile* p = static_cast<const GkProfile*>(pn->data);
    m.area += GkProfileArea(p);
    for (GkListNode* en = GkListFirst(p->elems); en; en = en->next) {
      const GkEdge* e = static_cast<const GkProfileElem*>(en->data)->edge;
      if (e) m.length += (e->box.xmax - e->box.xmin) + (e->box.ymax - e->box.ymin);
    }
  }
  return m;
}

// Whether the result's area lies where a union (a and b of the operands' measures) or a subtraction (a minus
// b) can put it, within what moving the boundaries by the tolerance can change.
bool AreaWithinBounds(const Measure& a, const Measure& b, bool unite, double area) {
  const double slack = g_dGkTolerance * (a.length + b.length);
  if (unite) return area >= std::fmax(a.area, b.area) - slack && area <= a.area + b.area + slack;
  return area >= -slack && area >= a.area - b.area - slack && area <= a.area + slack;
}

double NetArea(const GkRegion* r) { return GkProfileListArea(r->profiles); }

void Report(int32_t* status, int32_t outcome) {
  if (status && outcome > *status) *status = outcome;
}

bool RegionUsable(const GkRegion* r) {
  for (GkListNode* pn = GkListFirst(r->profiles); pn; pn = pn->next)
    for (GkListNode* en = GkListFirst(static_cast<GkProfile*>(pn->data)->elems); en; en = en->next) {
      const GkEdge* e = static_cast<GkProfileElem*>(en->data)->edge;
      if (e && !GkEdgeUsable(e)) return false;
    }
  return true;
}

// Whether the rebuild left boundary worth a region unchained: then part of the result is missing.
bool LeftBoundary(const GkList* pool) {
  const double limit = 10.0 * g_dGkResolution;
  for (GkListNode* n = GkListFirst(pool); n; n = n->next)
    if (GkEdgeLength(static_cast<GkEdge*>(n->data)) > limit) return true;
  return false;
}

GkList* BoolStep(GkRegion* a, GkRegion* b, bool unite, GkList* out, int32_t* status) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  if (!RegionUsable(a) || !RegionUsable(b)) {
    Report(status, GK_BOOL_OUT_OF_RANGE);
    return out;
  }
  GkBoolWork* wa = GkBoolWorkNew(a);
  GkBoolWork* wb = GkBoolWorkNew(b);
  GkList* pool = GkListNew();
  if (wa && wb && pool) {
    const Measure ma = MeasureOf(a), mb = MeasureOf(b);
    GkBoolPrepare(wa, wb);
    GkBoolClassify(wa, wb);
    GkBoolClassify(wb, wa);
    // A crossing of curved boundaries that was not found leaves a piece on both sides of the other
    // boundary, and a wrong result whose area the bounds below may still allow.
    const bool piecesAgree = !(HasCurvedPiece(wa) || HasCurvedPiece(wb)) ||
                             (GkBoolPiecesAgree(wa, wb) && GkBoolPiecesAgree(wb, wa));
    GkList* selected[3] = {wa->outside, unite ? wb->outside : wb->inside,
                           unite ? wa->sameOn : wa->oppositeOn};
    const bool reversed[3] = {false, !unite, false};
    const PieceWays ways = RecordWays(selected, reversed, 3);
    for (GkList* l : selected) HandOver(l, pool);
    GkListNode* lastBefore = out->tail;
    GkRegionListFromEdges(pool, nullptr, 10.0 * g_dGkResolution, out);
    GkListNode* firstNew = lastBefore ? lastBefore->next : GkListFirst(out);
    CarryTags(selected, 3, out, firstNew);
    DropSlivers(out, firstNew);
    firstNew = lastBefore ? lastBefore->next : GkListFirst(out);
    if (LeftBoundary(pool)) Report(status, GK_BOOL_OPEN_BOUNDARY);
    double area = 0.0;
    for (GkListNode* n = firstNew; n; n = n->next) area += NetArea(RegionOf(n));
    if (!piecesAgree || (firstNew && !RebuildKeepsPieceWays(ways, out, firstNew)))
      Report(status, GK_BOOL_INCONSISTENT);
    else if (!AreaWithinBounds(ma, mb, unite, area))
      Report(status, GK_BOOL_INCONSISTENT);
  }
  // Edges the rebuild left unchained are part of no result.
  GkListFree(pool, GkEdgeFree);
  GkBoolWorkFree(wa);
  GkBoolWorkFree(wb);
  return out;
}

// One region over the profiles of every region of the list, which keeps its regions, emptied. The merged
// subtrahends are disjoint, so the parity of all their profiles together bounds exactly their union.
GkRegion* GatherProfiles(GkList* regions) {
  GkList* profiles = GkListNew();
  if (!profiles) return nullptr;
  for (GkListNode* n = GkListFirst(regions); n; n = n->next) GkListConcat(profiles, RegionOf(n)->profiles);
  GkRegion* all = GkRegionNew(profiles);
  if (!all) GkListFree(profiles, GkProfileFreeData);
  return all;
}

}  // namespace

GkBoolWork* GkBoolWorkNew(GkRegion* region) {
  GkBoolWork* w = static_cast<GkBoolWork*>(GkMemAlloc(sizeof(GkBoolWork)));
  if (!w) return nullptr;
  *w = GkBoolWork{region, GkListNew(), GkListNew(), GkListNew(), GkListNew(), GkListNew()};
  if (!w->pending || !w->inside || !w->outside || !w->sameOn || !w->oppositeOn) {
    GkBoolWorkFree(w);
    return nullptr;
  }
  return w;
}

void GkBoolPieceFree(void* piece) {
  GkBoolPiece* p = static_cast<GkBoolPiece*>(piece);
  if (!p) return;
  GkEdgeFree(p->edge);
  GkMemFree(p);
}

void GkBoolWorkFree(GkBoolWork* work) {
  if (!work) return;
  GkListFree(work->pending, GkBoolPieceFree);
  GkListFree(work->inside, GkBoolPieceFree);
  GkListFree(work->outside, GkBoolPieceFree);
  GkListFree(work->sameOn, GkBoolPieceFree);
  GkListFree(work->oppositeOn, GkBoolPieceFree);
  GkMemFree(work);
}

void GkBoolClassify(GkBoolWork* x, GkBoolWork* y) {
  GkPrecisionScope scope;
  GkSetResolution(g_dGkResolution * 0.01);
  GkList* edges = AllPieceEdges(y);
  if (!edges) return;
  GkEdgeRayIndex index;
  GkEdgeRayIndexBuild(&index, edges);
  GkListNode* n = GkListFirst(x->pending);
  while (n) {
    GkListNode* next = n->next;
    GkBoolPiece* p = PieceOf(n);
    GkEdgeRef at{p->edge->start.param + 0.3275471 * (p->edge->end.param - p->edge->start.param), 0};
    GkEdgeSpanOfParam(p->edge, &at);
    GkPoint probe;
    if (GkEdgePointAt(p->edge, &at, &probe)) {
      const int side = GkEdgeRayIndexClassify(&index, &probe);
      if (side == GK_SIDE_MATERIAL) {
        MovePiece(x->pending, n, x->inside);
      } else if (side == GK_SIDE_OTHER) {
        MovePiece(x->pending, n, x->outside);
      } else if (side == GK_SIDE_ON) {
        bool sameWay = false;
        GkListNode* partner = FindPartner(p, y, &sameWay);
        if (partner) {
          // The partner may be the next node of x's own walk only when x and y are one record.
          if (partner == next) next = next->next;
          MovePiece(x->pending, n, sameWay ? x->sameOn : x->oppositeOn);
          MovePiece(y->pending, partner, sameWay ? y->sameOn : y->oppositeOn);
        }
      }
    }
    n = next;
  }
  GkListDelete(edges);
}

bool GkBoolPiecesAgree(const GkBoolWork* x, const GkBoolWork* y) {
  // Where the pieces of x lie along them, besides the probe that classified them.
  static constexpr double kAlong[] = {0.02, 0.15, 0.5, 0.85, 0.98};
  GkList* edges = AllPieceEdges(y);
  if (!edges) return true;
  GkEdgeRayIndex index;
  GkEdgeRayIndexBuild(&index, edges);
  std::vector<int32_t> hits;
  bool agree = true;
  const struct {
    const GkList* pieces;
    int side;
  } classes[] = {{x->inside, GK_SIDE_MATERIAL}, {x->outside, GK_SIDE_OTHER}};
  for (const auto& c : classes)
    for (GkListNode* n = GkListFirst(c.pieces); n && agree; n = n->next) {
      const GkEdge* e = PieceOf(n)->edge;
      for (const double f : kAlong) {
        GkEdgeRef at{e->start.param + f * (e->end.param - e->start.param), 0};
        GkEdgeSpanOfParam(e, &at);
        GkPoint p;
        if (!GkEdgePointAt(e, &at, &p)) continue;
        const int side = GkEdgeRayIndexClassify(&index, &p);
        if (side == c.side || side == GK_SIDE_ON || side == GK_SIDE_UNDECIDED) continue;
        if (!NearIndexedEdge(index, p, &hits) && TurnedRaysConfirm(index, p, side)) {
          agree = false;
          break;
        }
      }
    }
  GkListDelete(edges);
  return agree;
}

GkList* GkBoolUniteStep(GkRegion* b, GkRegion* w, GkList* out, int32_t* status) {
  return BoolStep(b, w, true, out, status);
}

GkList* GkBoolSubtractStep(GkRegion* w, GkRegion* b, GkList* out, int32_t* status) {
  return BoolStep(w, b, false, out, status);
}

namespace {

// The regions that may meet a box, by id: a tree over the outer boxes of the regions it was built on, grown
// by a margin far above what a union that does not merge moves a vertex (snapping within the tolerance),
// and the unions made since in a list of their own. Regions gone since stay in it until the next build.
class MergeCandidates {
 public:
  void Build(std::vector<size_t> ids, const std::vector<GkRegion*>& regions) {
    m_items = std::move(ids);
    m_unions.clear();
    m_gone = 0;
    std::vector<GkBox> boxes;
    boxes.reserve(m_items.size());
    for (const size_t id : m_items) boxes.push_back(Widened(regions[id]));
    GkBoxTreeBuild(&m_tree, std::move(boxes));
  }
  void AddUnion(size_t id) { m_unions.push_back(id); }
  void Gone() { ++m_gone; }
  // Whether so much changed that a build over the remaining regions pays.
  bool Stale() const {
    const size_t changes = m_gone + m_unions.size();
    return changes > 64 && 4 * changes > m_items.size();
  }
  // Appends to out the id of every region whose outer box may meet the box (gone ones included).
  void Query(const GkBox& box, std::vector<size_t>* out) {
    m_hits.clear();
    GkBoxTreeQuery(&m_tree, &box, &m_hits);
    for (const int32_t i : m_hits) out->push_back(m_items[static_cast<size_t>(i)]);
    out->insert(out->end(), m_unions.begin(), m_unions.end());
  }

 private:
  static GkBox Widened(const GkRegion* r) {
    const GkProfile* o = GkRegionOuter(r);
    if (!o) return GkBox{1.0, 1.0, -1.0, -1.0};
    GkBox box = o->box;
    GkBoxInflate(&box, 100.0 * g_dGkTolerance);
    return box;
  }
  std::vector<size_t> m_items, m_unions;
  size_t m_gone = 0;
  GkBoxTree m_tree;
  std::vector<int32_t> m_hits;
};

// GkMergeOverlapping; a union that failed keeps its two regions apart although they may overlap: both are
// put in unsure (when given), and so are the unions made of either later.
GkList* MergeOverlapping(GkList* regions, GkList* out, std::unordered_set<const GkRegion*>* unsure) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  // The regions in the order of a stable sort by element count, fewest first, kept sorted across rounds
  // instead of sorted again: merged results go before the regions of their count, as at the list's head.
  // Each region has an id (its index in byId) and its place in the order (kNowhere once it left).
  struct Entry {
    int count;
    GkRegion* region;
    size_t id;
  };
  constexpr size_t kNowhere = SIZE_MAX;
  const auto fewer = [](const Entry& a, const Entry& b) { return a.count < b.count; };
  std::vector<Entry> order;
  std::vector<GkRegion*> byId;
  order.reserve(regions->count);
  while (regions->head) {
    GkRegion* r = RegionOf(regions->head);
    order.push_back({GkRegionElemCount(r), r, byId.size()});
    byId.push_back(r);
    GkListRemoveFirst(regions);
  }
  std::stable_sort(order.begin(), order.end(), fewer);
  std::vector<size_t> place(byId.size(), kNowhere);
  const auto renumber = [&] {
    for (size_t i = 0; i < order.size(); ++i) place[order[i].id] = i;
  };
  renumber();
  // Only regions whose outer boxes meet F's can merge with it: they are found through the candidates and
  // tried in the order's sequence, as a walk over the whole order would try them.
  MergeCandidates candidates;
  const auto build = [&](size_t from) {
    std::vector<size_t> ids;
    ids.reserve(order.size() - from);
    for (size_t i = from; i < order.size(); ++i) ids.push_back(order[i].id);
    candidates.Build(std::move(ids), byId);
  };
  build(0);
  size_t first = 0;
  std::vector<Entry> results, merged;
  std::vector<size_t> near, tries;
  while (order.size() - first > 1) {
    GkRegion* f = order[first].region;
    const size_t fid = order[first].id;
    bool found = false;
    // Unions that do not merge may still change both regions (their elements are cut): such regions
    // take their new place before the next round.
    bool changed = false;
    const GkProfile* fo = GkRegionOuter(f);
    tries.clear();
    if (fo) {
      near.clear();
      candidates.Query(fo->box, &near);
      for (const size_t id : near)
        if (place[id] != kNowhere && place[id] > first) tries.push_back(place[id]);
      std::sort(tries.begin(), tries.end());
      tries.erase(std::unique(tries.begin(), tries.end()), tries.end());
    }
    for (const size_t gi : tries) {
      GkRegion* g = order[gi].region;
      fo = GkRegionOuter(f);
      const GkProfile* go = GkRegionOuter(g);
      if (!fo || !go || !GkBoxesOverlap(&fo->box, &go->box)) continue;
      const double largest = std::fmax(NetArea(f), NetArea(g));
      int32_t status = GK_BOOL_OK;
      GkList* scratch = GkBoolUniteStep(f, g, nullptr, &status);
      if (!scratch) continue;
      // A union smaller than either region lost boundary on the way: the two are kept apart.
      const bool lost = scratch->count >= 1 && [&] {
        double area = 0.0;
        for (GkListNode* n = scratch->head; n; n = n->next) area += NetArea(RegionOf(n));
        return area < largest - 100.0 * g_dGkTolerance;
      }();
      if (scratch->count == 0 || scratch->count == 2 || lost || status != GK_BOOL_OK) {
        if (unsure && (scratch->count != 2 || lost || status != GK_BOOL_OK)) {
          unsure->insert(f);
          unsure->insert(g);
        }
        GkListFree(scratch, GkRegionFreeData);
        order[gi].count = GkRegionElemCount(g);
        changed = true;
        continue;
      }
      // Every result region goes back to the input, so a union of more than one piece loses none.
      place[order[gi].id] = kNowhere;
      place[fid] = kNowhere;
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(gi));
      // A union of a region kept apart from another stays apart from it.
      const bool wasUnsure = unsure && unsure->erase(f) + unsure->erase(g) > 0;
      GkRegionFree(g);
      GkRegionFree(f);
      candidates.Gone();
      candidates.Gone();
      results.clear();
      for (GkListNode* n = scratch->head; n; n = n->next) {
        results.push_back({GkRegionElemCount(RegionOf(n)), RegionOf(n), byId.size()});
        candidates.AddUnion(byId.size());
        if (wasUnsure) unsure->insert(RegionOf(n));
        byId.push_back(RegionOf(n));
        place.push_back(kNowhere);
      }
      GkListDelete(scratch);
      found = true;
      break;
    }
    ++first;
    if (!found) {
      GkListAppend(out, f);
      place[fid] = kNowhere;
      results.clear();
    }
    if (changed) std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.end(), fewer);
    if (!results.empty()) {
      std::stable_sort(results.begin(), results.end(), fewer);
      merged.clear();
      std::merge(results.begin(), results.end(), order.begin() + static_cast<std::ptrdiff_t>(first),
                 order.end(), std::back_inserter(merged), fewer);
      order.swap(merged);
      first = 0;
    }
    if (changed || found) renumber();
    if (candidates.Stale()) build(first);
  }
  if (first < order.size()) GkListAppend(out, order[first].region);
  return out;
}

}  // namespace

GkList* GkMergeOverlapping(GkList* regions, GkList* out) { return MergeOverlapping(regions, out, nullptr); }

GkList* GkRegionsSubtract(const GkRegion* region, GkList* subtrahends, GkList* out, int32_t* status) {
  if (status) *status = GK_BOOL_OK;
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  GkPrecisionScope scope;
  GkList* taken = GkListNew();
  if (!taken) return out;
  GkListConcat(taken, subtrahends);
  std::unordered_set<const GkRegion*> unsure;
  GkList* merged = MergeOverlapping(taken, nullptr, &unsure);
  GkListDelete(taken);
  if (!merged) return out;
  // Subtrahends that a failed union left overlapping another are subtracted one at a time, each from every
  // region of the running result: in one step their overlap would count twice.
  GkList* alone = GkListNew();
  for (GkListNode* n = GkListFirst(merged); n && alone;) {
    GkListNode* next = n->next;
    if (unsure.count(RegionOf(n))) MovePiece(merged, n, alone);
    n = next;
  }
  GkList* running = GkListNew();
  GkRegion* copy = GkRegionCopy(region);
  GkRegion* all = GatherProfiles(merged);
  if (!running || !copy) {
    GkRegionFree(copy);
  } else if (all && all->profiles->head) {
    // One step against every disjoint subtrahend at once: the region is cut and rebuilt once, not once per
    // subtrahend.
    GkBoolSubtractStep(copy, all, running, status);
    GkRegionFree(copy);
  } else {
    GkListAppend(running, copy);
  }
  for (GkListNode* bn = GkListFirst(alone); bn && running; bn = bn->next) {
    GkList* next = GkListNew();
    if (!next) break;
    for (GkListNode* wn = GkListFirst(running); wn; wn = wn->next)
      GkBoolSubtractStep(RegionOf(wn), RegionOf(bn), next, status);
    GkListFree(running, GkRegionFreeData);
    running = next;
  }
  if (running) {
    GkListConcat(out, running);
    GkListDelete(running);
  }
  GkRegionFree(all);
  GkListFree(merged, GkRegionFreeData);
  GkListFree(alone, GkRegionFreeData);
  return out;
}

GkList* GkRegionsUnite(const GkRegion* region, GkList* others, GkList* out, int32_t* status) {
  if (status) *status = GK_BOOL_OK;
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  GkPrecisionScope scope;
  GkList* running = GkListNew();
  GkRegion* copy = GkRegionCopy(region);
  if (running && copy) GkListAppend(running, copy);
  // Each step unites the first running region with the next one of others; the step's results go first
  // and the other running regions follow them unchanged, moved rather than copied.
  for (GkListNode* bn = GkListFirst(others); bn && running && running->head; bn = bn->next) {
    GkList* next = GkListNew();
    if (!next) break;
    GkRegion* w = RegionOf(running->head);
    GkListRemoveFirst(running);
    GkBoolUniteStep(RegionOf(bn), w, next, status);
    if (!next->head) {
      // A union of two regions is never empty: when the step rebuilt nothing both are kept as they were
      // left by the step.
      GkRegion* keepB = GkRegionCopy(RegionOf(bn));
      GkListAppend(next, w);
      w = nullptr;
      if (keepB) GkListAppend(next, keepB);
    }
    GkRegionFree(w);
    GkListConcat(next, running);
    GkListDelete(running);
    running = next;
  }
  if (running) {
    GkListConcat(out, running);
    GkListDelete(running);
  }
  return out;
}
