// Joining touching curves, keeping closed polylines and ordering them by area.
#include "drawing/geometry/CurveJoin.h"

#include <cmath>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/PolylineSegments.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"

namespace {

// Chains curves with touching ends into polylines and reduces a list to its closed polylines.
// JoinTouchingCurves takes each open curve in turn, lets FindTouchingEnds pick a partner for
// either end, merges the partners with AppendEntityPath and removes them from the list.
// KeepClosedPolylines is a separate pass that drops everything else and closes gaps left between
// first and last vertex.
constexpr double kIdentity = 1e-7;

double Dist(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Curves whose ends may be chained.
bool IsJoinable(CCadEntity& e) {
  return e.GetPath(0) && !e.IsInfiniteLine() && e.GetType() != KIND_POINT && !e.IsDeleted() && !e.IsClosed();
}

}  // namespace

void AppendEntityPath(CCadEntity& e, CCadEntity& other, bool reverseThis, bool reverseOther) {
  // Merging happens at the last vertex only, so reversing this path first is how a curve gets
  // attached to its start.
  if (reverseThis) ReversePath(e, e.GetPath(1));
  if (other.GetType() == KIND_LINE) {
    CPoint2D p;
    // Only the line's far end is added; its near end is taken to coincide with the current last
    // vertex.
    if (other.GetEndPointPt(reverseOther ? 0 : 1, &p, other.GetPath(1))) e.AddPoint(p.x, p.y);
    return;
  }
  if (other.GetType() != KIND_ARC && other.GetType() != KIND_POLYLINE) return;
  // This reverses the other entity itself, not a copy; JoinTouchingCurves removes it from the list
  // straight afterwards.
  if (reverseOther) ReversePath(other, other.GetPath(1));
  GkPolyPart* mine = SinglePolyPart(e.GetPath(1));
  GkPolyPart* theirs = SinglePolyPart(other.GetPath(1));
  if (!mine || !theirs || mine->count < 1 || theirs->count < 1) return;
  // One new vertex array with the other's bulges kept exactly; its first vertex replaces our last.
  const int count = mine->count + theirs->count - 1;
  GkEdge* joined = GkPolyNew(count, count);
  if (!joined) return;
  double* v = static_cast<GkPolyRec*>(joined->geometry)->part.vertices;
  // With 3 and 4 vertices the result has 6: indices 0 and 1 come from this path, 2 to 5 from the
  // other. A small gap vanishes because this path's last segment now ends at the other's first
  // vertex.
  for (int i = 0; i < mine->count - 1; ++i)
    for (int k = 0; k < 3; ++k) v[3 * i + k] = mine->vertices[3 * i + k];
  for (int i = 0; i < theirs->count; ++i) {
    const int j = mine->count - 1 + i;
    v[3 * j] = theirs->vertices[3 * i];
    v[3 * j + 1] = theirs->vertices[3 * i + 1];
    // A bulge belongs to the segment that starts at its vertex, and no segment starts at the last
    // one.
    if (i < theirs->count - 1) v[3 * j + 2] = theirs->vertices[3 * i + 2];
  }
  SetPolylinePath(e, joined, true);
}

void FindTouchingEnds(CRBKCurves& list, double tol, const CExtents2D& rect, int i, int* start,
                      int* startReversed, int* end, int* endReversed, bool afterOnly) {
  *start = *end = -1;
  *startReversed = *endReversed = 0;
  CCadEntity* e = list.GetAt(i);
  CPoint2D s, en;
  if (!e || !e->GetEndPointPt(0, &s) || !e->GetEndPointPt(1, &en)) return;
  // Starting at tol with a strict comparison means that ends exactly tol apart do not touch, and
  // that a later candidate must be nearer to win.
  double bestStart = tol, bestEnd = tol;
  // The search stops once both ends have a partner, so a nearer curve further down the list is not
  // considered. One curve may serve both ends.
  for (int j = afterOnly ? i + 1 : 0; j < list.GetSize() && !(*start >= 0 && *end >= 0); ++j) {
    CCadEntity* other = list.GetAt(j);
    if (j == i || !other || !other->GetPath(0) || other->IsClosed() || other->IsInfiniteLine() ||
        other->GetType() == KIND_POINT || other->IsDeleted() || !other->GetExtents().Intersects(rect))
      continue;
    CPoint2D sj, ej;
    if (!other->GetEndPointPt(0, &sj) || !other->GetEndPointPt(1, &ej)) continue;
    if (Dist(sj, s) < bestStart) {
      *start = j;
      *startReversed = 0;
      bestStart = Dist(sj, s);
    }
    if (Dist(ej, s) < bestStart) {
      *start = j;
      *startReversed = 1;
      bestStart = Dist(ej, s);
    }
    if (Dist(sj, en) < bestEnd) {
      *end = j;
      *endReversed = 0;
      bestEnd = Dist(sj, en);
    }
    if (Dist(ej, en) < bestEnd) {
      *end = j;
      *endReversed = 1;
      bestEnd = Dist(ej, en);
    }
  }
}

void JoinTouchingCurves(CRBKCurves& list, double tol) {
  for (int i = 0; i < list.GetSize() - 1; ++i) {
    CCadEntity* e = list.GetAt(i);
    if (!e || !IsJoinable(*e)) continue;
    CExtents2D rect = e->GetExtents();
    rect.InflatePercent(tol);
    int s, sr, en, er;
    // Searching only after i keeps index i valid when the partners are removed.
    FindTouchingEnds(list, tol, rect, i, &s, &sr, &en, &er, true);
    bool close = false;
    if (s >= 0 && s == en) {
      // The same curve touches both ends. If it does so with different ends, the two form a ring
      // that is closed below; either way it is appended just once, at the start.
      close = sr != er;
      en = -1;
    }
    if (s < 0 && en < 0) continue;
    CCadEntity* target = e;
    int32_t replacedId = 0;
    bool replaced = false;
    // A line or arc cannot grow in place, so a new polyline with its layer, colour and line style
    // takes over and the original is removed at the end. A line passes no path and is rebuilt from
    // its two end points.
    if (e->GetType() != KIND_POLYLINE) {
      const bool isLine = e->GetType() == KIND_LINE;
      const int index = list.AddPolyline(e->GetLayer(), e->GetColor(), e->m_nLinetype, e->m_nLineweight,
                                         e->m_fLinetypeScale, isLine ? nullptr : e->GetPath(0));
      target = list.GetAt(index);
      if (!target) continue;
      if (isLine) {
        CPoint2D a, b;
        e->GetEndPointPt(0, &a);
        e->GetEndPointPt(1, &b);
        StartPolyline(*target, a.x, a.y);
        target->AddPoint(b.x, b.y);
      }
      target->m_nKind = KIND_POLYLINE;
      replacedId = e->GetId();
      replaced = true;
    }
    if (en >= 0) {
      // The end partner goes first, while the path still runs forwards; attaching the start
      // partner reverses it.
      AppendEntityPath(*target, *list.GetAt(en), false, er != 0);
      list.RemoveAt(en);
      // Removing an entry shifts later ones down: with en = 4 and s = 7, the start partner is now
      // at 6.
      if (s > en) --s;
    }
    if (s >= 0) {
      AppendEntityPath(*target, *list.GetAt(s), true, sr != 0);
      list.RemoveAt(s);
    }
    if (close) {
      CPoint2D first;
      // After the merge the last vertex is the partner's far end, which touches the first vertex,
      // so repeating that vertex closes the ring.
      if (target->GetEndPointPt(0, &first, target->GetPath(1))) target->AddPoint(first.x, first.y);
    }
    if (replaced) list.RemoveById(replacedId);
    // The same index is visited again, so a grown polyline can pick up further neighbours.
    --i;
  }
}

void KeepClosedPolylines(CRBKCurves& list) {
  for (int i = 0; i < list.GetSize();) {
    CCadEntity* e = list.GetAt(i);
    if (!e || e->GetType() != KIND_POLYLINE || !e->IsClosed()) {
      list.RemoveAt(i);
      continue;
    }
    CPoint2D s, en;
    // A polyline that counts as closed may still have its ends apart; it then gets its first
    // vertex added at the end.
    if (e->GetSegmentCount() >= 2 && e->GetEndPointPt(0, &s) && e->GetEndPointPt(1, &en) &&
        !(std::fabs(s.x - en.x) < kIdentity && std::fabs(s.y - en.y) < kIdentity)) {
      // A gap below the kernel's point tolerance adds no closing piece; the last vertex then moves.
      const int before = e->GetSegmentCount();
      e->AddPoint(s.x, s.y);
      if (e->GetSegmentCount() == before) SnapClosingVertex(*e);
    }
    ++i;
  }
}
