// Arc fitting of polylines.
#include "drawing/geometry/ArcFit.h"

#include <cmath>
#include <vector>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"

namespace {

// Replaces polyline paths with arcs and straight segments fitted to their points. FitArcs chooses
// the paths, FitPath decides whether one qualifies and swaps its geometry, and FitPoints supplies
// the point list, with arcs flattened to chords first.
double Dist(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The points to fit: the start, every straight segment's end, every chord end of the arcs.
std::vector<CPoint2D> FitPoints(CCadEntity& e, GkEdge* path, double tol) {
  std::vector<CPoint2D> raw;
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, path) || segments.IsEmpty()) return raw;
  CPoint2D previous(segments.GetAt(0)->startX, segments.GetAt(0)->startY);
  raw.push_back(previous);
  auto contribute = [&](CPoint2D p) {
    // The distance is taken from the last point seen, even if that one was dropped, so this filter
    // alone can still leave near-duplicates.
    if (Dist(p, previous) >= 1e-7) raw.push_back(p);
    previous = p;
  };
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    if (!s->IsArc()) {
      contribute(CPoint2D(s->endX, s->endY));
      continue;
    }
    CCadEntity arc(-1);
    MakeArcOrPolyline(arc, CPoint2D(s->centerX, s->centerY), s->radius, s->startAngle, s->sweep, s->aux);
    GkEdge* flat = CurveToPolyline(arc.GetPath(1), tol / 2.0);
    CSegment2DArray chords;
    CCadEntity holder(-1);
    if (flat) SetPolylinePath(holder, flat, true);
    if (flat && holder.GetSegments(chords, false, flat)) {
      for (int k = 0; k < chords.GetSize(); ++k)
        contribute(CPoint2D(chords.GetAt(k)->endX, chords.GetAt(k)->endY));
    } else {
      // An arc that cannot be flattened still gives its end point, so the following segments stay
      // connected.
      contribute(CPoint2D(s->endX, s->endY));
    }
  }
  std::vector<CPoint2D> points;
  // Here the distance is from the last point kept. For x = 0, 0.6e-7, -0.6e-7 the first filter
  // drops the second and keeps the third, which this pass removes.
  for (const CPoint2D& p : raw)
    if (points.empty() || Dist(p, points.back()) >= 1e-7) points.push_back(p);
  return points;
}

void FitPath(CCadEntity& e, double tol, GkEdge* path, int force) {
  if (!path || path->kind != GK_EDGE_POLY) return;
  if (!IsAllStraight(e, path) && !force) return;
  if (e.GetPathSegmentCount(path) < 5) return;
  // The fit is finished before the old geometry is freed, so a failed fit leaves the entity
  // unchanged.
  GkEdge* fitted = FitArcsThroughPoints(FitPoints(e, path, tol), tol);
  if (!fitted) return;
  // Read before FreeGeometry so that the new path is set with the entity's former kind.
  const int16_t kind = static_cast<int16_t>(e.GetType());
  e.FreeGeometry();
  e.SetPath(fitted, false, kind);
}

}  // namespace

void FitArcs(CCadEntity& e, double tol, GkEdge* path, int force) {
  if (!path && e.GetType() == KIND_REGION) {
    FitPath(e, tol, e.GetPath(0), force);
    for (int i = 0; i < GetIslandCount(e); ++i) {
      CCadEntity* island = GetIsland(e, i);
      FitPath(*island, tol, island->GetPath(0), force);
    }
    return;
  }
  FitPath(e, tol, path ? path : e.GetPath(0), force);
}
