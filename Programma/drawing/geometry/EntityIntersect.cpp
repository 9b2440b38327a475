// Crossings of paths and entities and the containment tests built on them.
#include "drawing/geometry/EntityIntersect.h"

#include <cmath>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"

namespace {

// A construction line is taken by path 1, its geometry path; other kinds are taken by path 0, the
// path as displayed.
GkEdge* IntersectionPath(const CCadEntity& e) {
  return e.GetType() == KIND_CONSTRUCTION_LINE ? e.GetPath(1) : e.GetPath(0);
}

// The path an extended intersection sees for the entity; `holder` keeps a stand-in alive.
GkEdge* ExtendedPath(const CCadEntity& e, CCadEntity& holder) {
  GkEdge* path = IntersectionPath(e);
  if (e.GetType() == KIND_ARC) {
    CSegment2D s;
    if (e.GetSegment(s, 0, false, e.GetPath(1)) && s.IsArc()) {
      holder.SetArcFromAngles(s.centerX, s.centerY, s.radius, s.startAngle, s.sweep);
      // When the arc cannot be rebuilt in the holder, the entity's own path is used, so the entity
      // still takes part in the search.
      if (holder.GetPath(1)) return holder.GetPath(1);
    }
  } else if (e.GetType() == KIND_POLYLINE) {
    // The negative length asks for the default extension, ten times the polyline's own length.
    if (ExtendPolylineEnds(holder, e, -1.0)) return holder.GetPath(1);
  }
  return path;
}

}  // namespace

void IntersectWith(const CCadEntity& e, const CCadEntity& other, CPointList& out, int extended) {
  if (!extended) {
    IntersectEntities(e, other, out);
    return;
  }
  CCadEntity holdA(-1), holdB(-1);
  GkEdge* a = ExtendedPath(e, holdA);
  GkEdge* b = ExtendedPath(other, holdB);
  IntersectPaths(a, b, out, extended);
  for (int i = 0; i < e.GetIslandCount(); ++i)
    if (CCadEntity* island = e.GetIsland(i)) IntersectPaths(island->GetPath(0), b, out, extended);
  for (int i = 0; i < other.GetIslandCount(); ++i)
    if (CCadEntity* island = other.GetIsland(i)) IntersectPaths(a, island->GetPath(0), out, extended);
}

bool ExtendPolylineEnds(CCadEntity& e, const CCadEntity& source, double length) {
  // The reset comes before the source is read, so e must be a different entity from source.
  e.Reset(false, false);
  GkEdge* path = source.GetPath(0);
  if (!path || path->kind != GK_EDGE_POLY) return false;
  if (length < 0.0) length = 10.0 * GetLength(source);
  CSegment2DArray segments;
  CPoint2D s, end;
  double a = 0.0, b = 0.0;
  if (!source.GetSegments(segments, true, path) || segments.IsEmpty()) return false;
  if (!source.GetEndPointPt(0, &s, path) || !source.GetEndTangentAngle(0, &a, path)) return false;
  if (!source.GetEndPointPt(1, &end, path) || !source.GetEndTangentAngle(1, &b, path)) return false;
  CSegment2D before;
  // The end tangents point along the direction of travel, so the start moves against its tangent
  // and the end moves with it. A polyline from (0,0) to (3,0) with a negative length gets 30 at
  // each end and runs from (-30,0) to (33,0).
  before.startX = s.x - length * std::cos(a);
  before.startY = s.y - length * std::sin(a);
  before.endX = s.x;
  before.endY = s.y;
  CSegment2D after;
  after.startX = end.x;
  after.startY = end.y;
  after.endX = end.x + length * std::cos(b);
  after.endY = end.y + length * std::sin(b);
  segments.InsertAt(0, before);
  segments.Add(after);
  // By now the queries on the source have succeeded; an earlier return leaves e reset, without a
  // half-built path.
  StartPolyline(e, before.startX, before.startY);
  for (int i = 0; i < segments.GetSize(); ++i) e.AddSegment(*segments.GetAt(i));
  return true;
}
