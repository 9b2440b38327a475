// The object-snap search over a drawing.
#include "drawing/geometry/SnapSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "drawing/geometry/EntitySnap.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/SnapPoint.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkXing.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// Walks a limited batch of entities per call and adds the points found near the cursor to the
// drawing's snap list. SnapToCurve supplies the snaps of single entities; the intersection and
// extension searches gather crossings in a nearest-point keeper and store one winner. Extensions
// are edges taken from an entity's ends, crossed with each other and with the entities. The
// caller's state carries the resume position, the entity examined before and the hover timing, so
// the same object must be passed again. The list is purged first, then the batch is scanned, then
// the drawn entity is handled.
constexpr int kScanBudget = 500;
// The wait must be exceeded, not just reached: 500 ms of hovering is too little, 501 ms acquires.
constexpr int64_t kHoverMs = 500;
// Differs from -1 (none) and from real indexes, so the tests for acquiredEntity >= 0 keep it away
// from GetAt.
constexpr int kDrawnEntity = -2;

// The point nearest the cursor among those offered (no aperture box), with the guides of the
// offer that gave it.
struct CNearestSnap {
  CNearestSnap(double x, double y) : cursorX(x), cursorY(y) {}
  double cursorX, cursorY;
  double best = 1e9, x = 0.0, y = 0.0;
  // Until this is true, x and y hold no result; the searches test it before storing the point.
  bool kept = false;
  CSnapGuides guides;

  void Offer(double px, double py, const CSnapGuides& with = {}) {
    if (!KeepNearestSnap(-1.0, px, py, cursorX, cursorY, best, &x, &y)) return;
    kept = true;
    // Guides are replaced together with the point, so a winner offered without guides also clears
    // those of the point it beat.
    guides = with;
  }
};

bool IsPointLike(const CCadEntity& e) {
  const int k = e.GetType();
  return k == KIND_POINT || k == KIND_BLOCK_INSERT || k == KIND_XREF;
}

// Not deleted, open, and neither a point, a block insert nor a reference.
bool CanExtend(const CCadEntity& e) { return !e.IsDeleted() && !IsPointLike(e) && !e.IsClosed(); }

// The drawing path and, for a region, the paths of its islands.
std::vector<GkEdge*> EntityPaths(const CCadEntity& e) {
  // The pointers are borrowed: the entity and its islands keep their paths, and the list must not
  // be used after they change.
  std::vector<GkEdge*> paths;
  // A construction line gives its path 1 here, other kinds their path 0; a null path is left out,
  // so the list can be empty.
  if (GkEdge* path = e.GetType() == KIND_CONSTRUCTION_LINE ? e.GetPath(1) : e.GetPath(0))
    paths.push_back(path);
  for (int i = 0; i < e.GetIslandCount(); ++i)
    if (const CCadEntity* island = e.GetIsland(i))
      if (GkEdge* path = island->GetPath(0)) paths.push_back(path);
  return paths;
}

// The extension of an open entity at one end: the edge to intersect, whether it is a full
// circle (then with its centre), and the end point it starts from.
struct CExtension {
  GkEdgeOwner edge;
  int isArc = 0;
  double cx = 0.0, cy = 0.0;
  CPoint2D from;
  // Sends the crossings through the general path intersection instead of the line and circle one.
  bool general = false;
};

// Compares the cursor's distance to both ends. With ends (0, 0) and (10, 0) and the cursor at (7,
// 1), the distances are about 7.07 and 3.16, so the answer is true. A tie or an unreadable end
// gives false, which makes TakeNearerExtension use the start.
bool EndNearer(const CCadEntity& e, double x, double y) {
  CPoint2D s, t;
  if (!e.GetEndPointPt(0, &s) || !e.GetEndPointPt(1, &t)) return false;
  return std::hypot(t.x - x, t.y - y) < std::hypot(s.x - x, s.y - y);
}

// On false the output may be partly filled, for the edge is set before the end point is read;
// callers must drop it then.
bool TakeExtension(const CCadEntity& e, bool atEnd, CExtension& out) {
  int kind = 0;
  double cx = 0.0, cy = 0.0;
  out.edge.reset(atEnd ? GetEndSegmentEdge(e, &kind, &cx, &cy) : GetStartSegmentEdge(e, &kind, &cx, &cy));
  if (!out.edge || !e.GetEndPointPt(atEnd ? 1 : 0, &out.from)) return false;
  out.isArc = kind;
  out.cx = cx;
  out.cy = cy;
  // An elliptical arc extends along an ellipse, which is neither a line nor a circle, so it needs
  // the general intersection.
  out.general = e.GetType() == KIND_ELLIPTICAL_ARC;
  return true;
}

bool TakeNearerExtension(const CCadEntity& e, double x, double y, CExtension& out) {
  return TakeExtension(e, EndNearer(e, x, y), out);
}

// With b null the second guide keeps its default values, as for a point where one extension meets
// an entity.
CSnapGuides GuidesOf(const CExtension& a, const CExtension* b) {
  CSnapGuides g;
  g.firstGuideIsArc = a.isArc;
  g.guide1X = a.from.x, g.guide1Y = a.from.y;
  g.centre1X = a.cx, g.centre1Y = a.cy;
  if (b) {
    g.secondGuideIsArc = b->isArc;
    g.guide2X = b->from.x, g.guide2Y = b->from.y;
    g.centre2X = b->cx, g.centre2Y = b->cy;
  }
  return g;
}

// The crossings of two extensions, analytic for lines and circles; inside the bound when given.
void OfferExtensionCrossings(const CExtension& a, const CExtension& b, const CExtents2D* bound,
                             CNearestSnap& n) {
  CPointList points;
  // One general edge is enough to rule out the analytic route for the pair.
  if (a.general || b.general) {
    IntersectPaths(a.edge.get(), b.edge.get(), points, 1);
  } else {
    double ta[2], tb[2];
    GkPoint p[2];
    int32_t kinds[2];
    unsigned char flags[2];
    const int count = GkIntersectLineArc(a.edge.get(), b.edge.get(), ta, tb, p, kinds, flags);
    // The output arrays hold two points, so the count is capped at two before they are read; a
    // count of zero or less adds nothing.
    for (int k = 0; k < std::min(count, 2); ++k) points.AddXY(p[k].x, p[k].y, 1);
  }
  // The guides depend on the two extensions and not on the crossing, so one set serves both
  // points.
  const CSnapGuides guides = GuidesOf(a, &b);
  for (int k = 0; k < points.GetSize(); ++k) {
    const CPoint2D& p = *points.GetAt(k);
    if (!bound || bound->ContainsPoint(p.x, p.y)) n.Offer(p.x, p.y, guides);
  }
}

// Where the extension meets the entity's own paths: the unbounded crossings that lie on them.
void OfferExtensionOnEntity(const CExtension& ext, const CCadEntity& other, CNearestSnap& n) {
  CPointList points;
  // The crossings of the paths are collected first and sifted by the hit test below. For a segment
  // from (0, 0) to (10, 0), a crossing at (15, 0) on its prolongation is dropped, while one at (4,
  // 0) is offered.
  for (GkEdge* path : EntityPaths(other)) IntersectPaths(ext.edge.get(), path, points, 1);
  const CSnapGuides guides = GuidesOf(ext, nullptr);
  for (int k = 0; k < points.GetSize(); ++k) {
    const CPoint2D& p = *points.GetAt(k);
    if (other.HitTest(p.x, p.y, g_dDrawingTolerance, 0)) n.Offer(p.x, p.y, guides);
  }
}

// The three offers of two entities and their extensions.
void OfferExtensionPair(const CCadEntity& a, const CExtension& extA, const CCadEntity& b,
                        const CExtension& extB, const CExtents2D* bound, CNearestSnap& n) {
  // The three offers share one keeper, so the nearest point wins whichever of them it came from.
  // The bound limits just the crossings of the two extensions; points on an entity are not tested
  // against it.
  OfferExtensionCrossings(extA, extB, bound, n);
  OfferExtensionOnEntity(extA, b, n);
  OfferExtensionOnEntity(extB, a, n);
}

// The drawing extents enlarged by the option's percentage; a polyline being drawn is united in.
CExtents2D ExtensionBound(CRBKCurves& drawing, const CCadEntity* drawn) {
  CExtents2D bound;
  drawing.GetExtents(bound, false);
  if (drawn && drawn->GetType() == KIND_POLYLINE) {
    const CExtents2D own = drawn->GetExtents();
    bound.Union(bound, own);
  }
  // The growth comes after the union, so the percentage is taken of the box that already includes
  // the drawn polyline.
  bound.InflatePercent(g_Options.m_nExtendedIntersectionGrowthPercent);
  return bound;
}

// A polyline being drawn without its last (rubber-band) vertex, drawn and open; null when the
// entity is no polyline or fewer than minSegments segments would remain.
std::unique_ptr<CCadEntity> WithoutRubberBand(const CCadEntity& drawn, int minSegments) {
  if (drawn.GetType() != KIND_POLYLINE || drawn.IsClosed() || !drawn.GetPath(1)) return nullptr;
  // One segment is lost with the last vertex. Three segments with minSegments 2 leave 3 - 1 = 2
  // and pass; two segments leave 1 and give null.
  if (drawn.GetPathSegmentCount(drawn.GetPath(1)) - 1 < minSegments) return nullptr;
  // The vertex is removed from a copy, so the entity being drawn keeps its rubber band.
  auto copy = std::make_unique<CCadEntity>(-1);
  copy->CopyFrom(drawn);
  GkEdge* path = copy->GetPath(1);
  if (!path || !GkPolyRemoveLast(path)) return nullptr;
  // The flattened path and the bounds must match the shortened path before the copy is hit-tested,
  // so both are renewed after the removal.
  copy->FreeFlattenedPath();
  copy->RecalcPathBounds(path);
  copy->SetPickable(true);
  return copy;
}

// The entities under the cursor, found once per call for all the entities of the scan that pair
// with them: live and drawn ones hit within the aperture (neither block inserts nor references),
// and the open ones hit in the extended mode or selected that extended intersections take.
class CCursorHits {
 public:
  // among: the candidates that can lie within the aperture (null: every entity).
  CCursorHits(const CRBKCurves& drawing, double x, double y, double aperture, const std::vector<int>* among)
      : m_drawing(drawing), m_x(x), m_y(y), m_aperture(aperture), m_among(among) {}

  // Built at the first request and reused for the rest of the call. The indexes come out
  // ascending, because the scan and the candidate list both ascend; IntersectionSearch relies on
  // that for its binary search.
  const std::vector<int>& Plain() {
    if (m_plainDone) return m_plain;
    // Set before the scan, so an empty result also counts as done and is not searched for again.
    m_plainDone = true;
    const int count = m_among ? static_cast<int>(m_among->size()) : m_drawing.GetSize();
    for (int k = 0; k < count; ++k) {
      const int j = m_among ? (*m_among)[static_cast<size_t>(k)] : k;
      const CCadEntity* e = m_drawing.GetAt(j);
      if (!e || !e->IsPickable() || e->IsDeleted()) continue;
      if (e->GetType() == KIND_BLOCK_INSERT || e->GetType() == KIND_XREF) continue;
      if (e->HitTest(m_x, m_y, m_aperture, 0)) m_plain.push_back(j);
    }
    return m_plain;
  }
  // Scans the whole drawing and ignores the candidate list, because a selected entity takes part
  // however far it lies from the cursor. The order is ascending here too, as the lookup of the
  // previous entity needs.
  const std::vector<int>& Extended() {
    if (m_extendedDone) return m_extended;
    m_extendedDone = true;
    for (int j = 0; j < m_drawing.GetSize(); ++j) {
      const CCadEntity* e = m_drawing.GetAt(j);
      if (!e || !e->IsPickable() || e->IsDeleted() || IsPointLike(*e)) continue;
      // Being selected stands in for the hit test, but a closed entity is refused either way since
      // it has no end to extend.
      if ((e->IsSelected() || e->HitTest(m_x, m_y, m_aperture, 1)) && !e->IsClosed()) m_extended.push_back(j);
    }
    return m_extended;
  }

 private:
  // The cached lists hold indexes into this drawing, so entities must not be added or removed
  // while the object is in use.
  const CRBKCurves& m_drawing;
  double m_x, m_y, m_aperture;
  const std::vector<int>* m_among;
  bool m_plainDone = false, m_extendedDone = false;
  std::vector<int> m_plain, m_extended;
};

bool IntersectionSearch(CRBKCurves& drawing, int index, double x, double y, double aperture,
                        CCursorHits& hits) {
  const CCadEntity& e = *drawing.GetAt(index);
  // The entity itself must be under the cursor; with the same test on its partners, a crossing is
  // sought between two hit entities.
  if (!e.HitTest(x, y, aperture, 0)) return false;
  CNearestSnap n{x, y};
  const std::vector<GkEdge*> own = EntityPaths(e);
  // The margin, in path parameters, within which a self-crossing counts as the meeting of the
  // path's two ends.
  const double d = e.GetRelativeTolerance() / 10.0;
  for (GkEdge* path : own) {
    GkRecordListOwner list(GkListNew());
    // A path without self-crossings, or a list that could not be made, is passed over; the
    // remaining paths and the pairs below are still tried.
    if (!list || GkEdgeSelfIntersect(path, list.get()) <= 0) continue;
    for (GkListNode* node = GkListFirst(list.get()); node; node = GkListNext(node)) {
      const GkXing* c = static_cast<const GkXing*>(GkListData(node));
      // The meeting of a closed path's own ends is no crossing.
      if (!c || (c->first.param <= path->start.param + d && c->second.param >= path->end.param - d)) continue;
      n.Offer(c->point.x, c->point.y);
    }
  }
  // Each pair once: the later entities under the cursor.
  const std::vector<int>& under = hits.Plain();
  // The search starts behind this entity's own index. With 3, 8 and 12 under the cursor, entity 8
  // is paired with 12 alone; the pair 3 and 8 belongs to the turn of entity 3.
  for (auto j = std::upper_bound(under.begin(), under.end(), index); j != under.end(); ++j) {
    CPointList points;
    IntersectEntities(e, *drawing.GetAt(*j), points);
    for (int k = 0; k < points.GetSize(); ++k) n.Offer(points.GetAt(k)->x, points.GetAt(k)->y);
  }
  // At most one crossing per scanned entity is stored, the nearest one, and a negative answer from
  // the list means that it was not kept.
  return n.kept && drawing.GetSnapList().AddCandidate(x, y, n.x, n.y, SNAP_INTERSECTION, e.GetId()) >= 0;
}

bool ExtendedIntersectionSearch(CRBKCurves& drawing, int index, double x, double y, double aperture,
                                CSnapSearchState& state, CCursorHits& hits) {
  const CCadEntity& e = *drawing.GetAt(index);
  // Hit mode 1 is the extended one, so the cursor may be on the prolongation rather than on the
  // entity.
  if (!CanExtend(e) || !e.HitTest(x, y, aperture, 1)) return false;
  CExtension extE;
  if (!TakeNearerExtension(e, x, y, extE)) return false;
  const CExtents2D bound = ExtensionBound(drawing, nullptr);
  CNearestSnap n{x, y};
  // The reference point picks which end of the other entity is extended; it is the present cursor
  // for entities under it and the stored cursor for the previous one.
  auto pair = [&](const CCadEntity& other, double rx, double ry) {
    CExtension extF;
    if (TakeNearerExtension(other, rx, ry, extF)) OfferExtensionPair(e, extE, other, extF, &bound, n);
  };
  const std::vector<int>& under = hits.Extended();
  for (const int j : under)
    if (j != index) pair(*drawing.GetAt(j), x, y);
  // The entity examined before, when it is no longer under the cursor, by its end nearer the
  // cursor of then.
  const int previous = state.extendedPrevious;
  const CCadEntity* before = drawing.GetAt(previous);
  // The binary search stops the previous entity from being paired twice when the loop above has
  // already taken it.
  if (previous != index && before && before->IsPickable() && CanExtend(*before) &&
      !std::binary_search(under.begin(), under.end(), previous))
    pair(*before, state.extendedPreviousX, state.extendedPreviousY);
  const bool stored = n.kept && drawing.GetSnapList().AddCandidate(x, y, n.x, n.y, SNAP_EXTENDED_INTERSECTION,
                                                                   e.GetId(), n.guides) >= 0;
  // Written after the previous entity has been read and paired; earlier, the entity would find
  // itself there. The early returns skip this, so an entity that was not hit leaves the memory as
  // it was.
  state.extendedPrevious = index;
  state.extendedPreviousX = x, state.extendedPreviousY = y;
  return stored;
}

bool ExtendedSelfIntersectionSearch(CRBKCurves& drawing, int index, double x, double y, double aperture,
                                    CSnapSearchState& state) {
  const CCadEntity& e = *drawing.GetAt(index);
  const int k = e.GetType();
  // These kinds have no two separate end extensions that could cross: circles, ellipses and
  // infinite lines offer no such ends, and both extensions of a line run along that same line.
  if (!CanExtend(e) || k == KIND_CIRCLE || k == KIND_ELLIPSE || e.IsInfiniteLine() || k == KIND_LINE)
    return false;
  if (!e.HitTest(x, y, aperture, 1)) return false;
  CExtension start, end;
  if (!TakeExtension(e, false, start) || !TakeExtension(e, true, end)) return false;
  // Both ends of an elliptical arc extend along the same ellipse: analytic crossings only.
  start.general = end.general = false;
  CNearestSnap n{x, y};
  // No bound is passed, so a crossing far outside the drawing's extents is offered as well.
  OfferExtensionCrossings(start, end, nullptr, n);
  const bool stored =
      n.kept && drawing.GetSnapList().AddCandidate(x, y, n.x, n.y, SNAP_EXTENDED_SELF_INTERSECTION, e.GetId(),
                                                   n.guides) >= 0;
  state.selfPrevious = index;
  state.selfPreviousX = x, state.selfPreviousY = y;
  return stored;
}

bool ExtensionSearch(CRBKCurves& drawing, double x, double y, double aperture, const CCadEntity& drawn,
                     CSnapSearchState& state) {
  CSnapPointList& list = drawing.GetSnapList();
  CSnapSearchState::Hover& hover = state.extension;
  // An acquired entity is held while its extension point is still in the list; once the point is
  // gone, the entity must be hovered for the full time again.
  if (hover.acquiredEntity >= 0 && list.FindKind(SNAP_EXTENSION, 1) < 0) hover.Release();
  const CExtents2D bound = ExtensionBound(drawing, &drawn);
  CExtension extD;
  if (!TakeNearerExtension(drawn, x, y, extD)) return false;
  // Read once, so the hover reports of this call share one time.
  const int64_t now = state.Now();
  const int count = drawing.GetSize();
  for (int j = 0; j < count; ++j) {
    const CCadEntity* other = drawing.GetAt(j);
    // Extensions do not tell segments apart, so segment 0 stands for the whole entity.
    if (other && CanExtend(*other) && other->HitTest(x, y, aperture, 1)) hover.Track(j, 0, now);
  }
  const std::unique_ptr<CCadEntity> fixed = WithoutRubberBand(drawn, 2);
  if (fixed && fixed->HitTest(x, y, aperture, 1)) hover.Track(kDrawnEntity, 0, now);

  CNearestSnap n{x, y};
  if (hover.acquiredEntity >= 0) {
    const CCadEntity* other = drawing.GetAt(hover.acquiredEntity);
    CExtension extF;
    // The index was acquired in some earlier call or this one, so the entity is tested again
    // before its ends are used.
    if (other && CanExtend(*other) && TakeNearerExtension(*other, x, y, extF))
      OfferExtensionPair(drawn, extD, *other, extF, &bound, n);
  } else if (hover.acquiredEntity == kDrawnEntity && fixed) {
    CExtension extF;
    // The fixed part ends where the rubber band begins, so its start is the end worth extending.
    if (TakeExtension(*fixed, false, extF)) OfferExtensionPair(drawn, extD, *fixed, extF, &bound, n);
  }
  // The fixed id 1 is what the FindKind test at the top looks for when it decides whether to keep
  // the acquired entity.
  return n.kept && list.AddCandidate(x, y, n.x, n.y, SNAP_EXTENSION, 1, n.guides) >= 0;
}

// The start of the rubber-band segment of the entity being drawn: the start of its last segment.
bool RubberBandStart(const CCadEntity& drawn, CPoint2D* start) {
  const int segments = drawn.GetPathSegmentCount(drawn.GetPath(1));
  CSegment2D s;
  if (segments > 0 && drawn.GetSegment(s, segments - 1, false, drawn.GetPath(1))) {
    *start = CPoint2D(s.startX, s.startY);
    return true;
  }
  // Without a readable last segment the entity's own start serves as the base.
  return drawn.GetEndPointPt(0, start);
}

bool ParallelSearch(CRBKCurves& drawing, double x, double y, double aperture, const CCadEntity& drawn,
                    CSnapSearchState& state) {
  CSnapPointList& list = drawing.GetSnapList();
  CSnapSearchState::Hover& hover = state.parallel;
  if (hover.acquiredEntity >= 0 && list.FindKind(SNAP_PARALLEL, 1) < 0) hover.Release();
  const int64_t now = state.Now();
  auto track = [&](const CCadEntity& e, int index) {
    int segment = -1;
    // A segment number is required in addition to the hit, because a polyline can offer a
    // different direction on each of its segments.
    if (!e.HitTest(x, y, aperture, 1, &segment) || segment < 0) return;
    // A newly acquired segment clears the old parallel point; left in the list, it would make the
    // FindKind test below refuse the new one.
    if (hover.Track(index, segment, now)) list.RemoveParallel();
  };
  const int count = drawing.GetSize();
  for (int j = 0; j < count; ++j) {
    const CCadEntity* other = drawing.GetAt(j);
    if (other && !other->IsDeleted() && !IsPointLike(*other)) track(*other, j);
  }
  const std::unique_ptr<CCadEntity> fixed = WithoutRubberBand(drawn, 2);
  if (fixed) track(*fixed, kDrawnEntity);

  const CCadEntity* source = nullptr;
  if (hover.acquiredEntity >= 0) {
    source = drawing.GetAt(hover.acquiredEntity);
    if (source && (!source->IsPickable() || source->IsDeleted())) source = nullptr;
  } else if (hover.acquiredEntity == kDrawnEntity) {
    // This stays null when no fixed part could be made, and the test below then ends the search.
    source = fixed.get();
  }
  CPoint2D base;
  double fx = 0.0, fy = 0.0, angle = 0.0;
  if (!source || !RubberBandStart(drawn, &base) || !GetTangentAtPoint(*source, x, y, &fx, &fy, &angle))
    return false;
  if (list.FindKind(SNAP_PARALLEL, 1) >= 0) return false;
  const double ux = std::cos(angle), uy = std::sin(angle);
  // The cursor is projected onto the line through the base in the source's direction. With base
  // (0, 0), angle 0 and the cursor at (5, 3), along is 5 and the snap point is (5, 0).
  const double along = (x - base.x) * ux + (y - base.y) * uy;
  CSnapGuides guides;
  // The first guide marks the foot on the source entity, the second the base from which the
  // parallel runs.
  guides.guide1X = fx, guides.guide1Y = fy;
  guides.guide2X = base.x, guides.guide2Y = base.y;
  return list.AddCandidate(x, y, base.x + along * ux, base.y + along * uy, SNAP_PARALLEL, 1, guides) >= 0;
}

}  // namespace

bool CSnapSearchState::Hover::Track(int candidateEntity, int candidateSegment, int64_t now) {
  // A candidate already acquired is not timed again, and whatever timing is under way is left
  // alone.
  if (candidateEntity == acquiredEntity && candidateSegment == acquiredSegment) return false;
  // A change of candidate restarts the wait. So does a stopped timing, which makes a released
  // entity wait anew although it is still the last one reported.
  if (candidateEntity != entity || candidateSegment != segment || !timing) {
    entity = candidateEntity;
    segment = candidateSegment;
    start = now;
    timing = true;
    return false;
  }
  // Reported at 1000, a candidate is still refused at 1500, since 500 is not more than 500, and
  // acquired at 1501.
  if (now - start <= kHoverMs) return false;
  acquiredEntity = candidateEntity;
  acquiredSegment = candidateSegment;
  timing = false;
  return true;
}

void CSnapSearchState::Reset() {
  // The clock is moved out first because the assignment below replaces the whole object, the clock
  // included.
  Clock keep = std::move(clock);
  *this = CSnapSearchState();
  clock = std::move(keep);
}

int64_t CSnapSearchState::Now() const {
  if (clock) return clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int FindSnapPoints(CSnapSearchState& state, CRBKCurves& drawing, double x, double y, double aperture,
                   int mode, double lastX, double lastY, const CCadEntity* drawn, int deferred,
                   const CSnapSwitches* switches, const std::vector<int>* among) {
  CSnapPointList& list = drawing.GetSnapList();
  // Runs before the early return, so a call with snapping switched off purges the list too.
  list.Purge();
  if (mode == 0 || !switches || switches->m_nObjectSnapType == 0) return 0;
  bool found = false;

  CCursorHits hits(drawing, x, y, aperture, among);
  // With candidates the scan walks their list and the resume position counts in it.
  const int count = among ? static_cast<int>(among->size()) : drawing.GetSize();
  // Starts again at the entity scanned last: after stopping at 500 of 1200, the next call begins
  // at 499. A position at or past the count, as after a full pass or when the list has shrunk,
  // restarts at 0.
  int k = state.resume < count ? std::max(state.resume - 1, 0) : 0;
  for (int scanned = 0; k < count && scanned < kScanBudget; ++k) {
    const int i = among ? (*among)[static_cast<size_t>(k)] : k;
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || !e->IsPickable() || e->IsDeleted()) continue;
    // Counted after the skips, so hidden and deleted entities use up none of the budget.
    ++scanned;
    // The search stands left of the || so that it runs even when a point has already been found;
    // the other way round, later entities would be skipped.
    found = SnapToCurve(*e, x, y, aperture, mode, lastX, lastY, list, deferred) != 0 || found;
    // Points, inserts and references get their own snaps above but take no part in the crossings
    // below.
    if (IsPointLike(*e)) continue;
    if (mode & SNAP_INTERSECTION) found = IntersectionSearch(drawing, i, x, y, aperture, hits) || found;
    if (mode & SNAP_EXTENDED_INTERSECTION)
      found = ExtendedIntersectionSearch(drawing, i, x, y, aperture, state, hits) || found;
    if (mode & SNAP_EXTENDED_SELF_INTERSECTION)
      found = ExtendedSelfIntersectionSearch(drawing, i, x, y, aperture, state) || found;
  }
  // One past the last index visited, whether the loop ended by budget or by count.
  state.resume = k;

  if (!drawn || drawn->GetType() < 1) return found ? 1 : 0;
  // One remaining segment is enough for plain snaps, whereas the extension and parallel searches
  // ask for two.
  if (const std::unique_ptr<CCadEntity> fixed = WithoutRubberBand(*drawn, 1))
    found = SnapToCurve(*fixed, x, y, aperture, mode, lastX, lastY, list, deferred) != 0 || found;
  // Both searches below start from an open end of the drawn entity, so a closed or point-like one
  // stops here.
  if (!CanExtend(*drawn)) return found ? 1 : 0;
  if (mode & SNAP_EXTENSION) found = ExtensionSearch(drawing, x, y, aperture, *drawn, state) || found;
  if (mode & SNAP_PARALLEL) found = ParallelSearch(drawing, x, y, aperture, *drawn, state) || found;
  return found ? 1 : 0;
}
