// Coincident vertices, exact closure, the short closing arc, flattening arcs and the shared
// rebuild steps of the polyline reworks.
#include <cmath>
#include <numbers>
#include <string>

#include "drawing/geometry/ArcFit.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/PolylineSegments.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/PointList.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

namespace {

constexpr double kIdentity = 1e-7;

}  // namespace

// Returns a pointer into the path's own record, not a copy, so writes through it change the path
// directly. The writer must then refresh the box, as MovePathVertex does. A null path is accepted,
// which lets callers pass GetPath(1) unchecked.
GkPolyPart* SinglePolyPart(GkEdge* path) {
  if (!path || path->kind != GK_EDGE_POLY || !path->geometry) return nullptr;
  GkPolyRec* rec = static_cast<GkPolyRec*>(path->geometry);
  return rec->chained ? nullptr : &rec->part;
}

// The new path grows in a scratch entity and reaches e only through SetPath at the end, so e keeps
// its old path while the segments are being added.
void RebuildFromSegments(CCadEntity& e, const CSegment2DArray& segments) {
  if (segments.IsEmpty()) return;
  const CSegment2D* first = segments.GetAt(0);
  CCadEntity work(-1);
  StartPolylineCap(work, first->startX, first->startY, segments.GetSize());
  for (int i = 0; i < segments.GetSize(); ++i) work.AddSegment(*segments.GetAt(i));
  e.SetPath(work.DetachPath(), false, -1);
}

bool MovePathVertex(CCadEntity& e, int index, CPoint2D point) {
  GkEdge* path = e.GetPath(1);
  GkPolyPart* part = SinglePolyPart(path);
  if (!part || index < 0 || index >= part->count) return false;
  // Vertices are stored as triples of x, y and bulge. The third number stays untouched, so an arc
  // beside the moved vertex keeps its angle while its radius follows the new chord.
  part->vertices[3 * index] = point.x;
  part->vertices[3 * index + 1] = point.y;
  GkEdgeUpdateBox(path);
  e.InvalidateCaches();
  return true;
}

bool PolyRemoveCoincidentVertices(GkEdge* path) {
  GkPolyPart* part = SinglePolyPart(path);
  if (!part) return false;
  bool removed = false;
  double* v = part->vertices;
  // With vertices A, A', B, where A' coincides with A, the pass leaves A', B. The zero-length
  // piece from A to A' disappears together with its bulge, and the piece from A' to B keeps its
  // own.
  for (int i = 0; i < part->count - 1; ++i) {
    if (std::fabs(v[3 * i] - v[3 * (i + 1)]) >= kIdentity ||
        std::fabs(v[3 * i + 1] - v[3 * (i + 1) + 1]) >= kIdentity)
      continue;
    // The later vertex moves down with its bulge; the last vertex has no bulge slot to move.
    for (int j = i; j < part->count - 1; ++j) {
      v[3 * j] = v[3 * (j + 1)];
      v[3 * j + 1] = v[3 * (j + 1) + 1];
      if (j + 1 < part->count - 1) v[3 * j + 2] = v[3 * (j + 1) + 2];
    }
    --part->count;
    // The end parameter counts segments, so it has to fall with the vertex count: three vertices
    // becoming two takes it from 2 to 1 and the last span from 1 to 0. The span is not taken below
    // 0.
    path->end.param -= 1.0;
    if (path->end.span > 0) path->end.span -= 1;
    removed = true;
  }
  GkEdgeUpdateBox(path);
  return removed;
}

int RemoveCoincidentVertices(CCadEntity& e) {
  GkEdge* path = e.GetPath(1);
  if (e.GetType() != KIND_POLYLINE || !PolyRemoveCoincidentVertices(path)) return 0;
  // One remaining vertex has no segment, so the entity becomes a point. Its position is read into
  // p before SetPoint replaces the geometry.
  if (GkPolyGetVertexCount(path) == 1) {
    CPoint2D p;
    if (GetPathStartPoint(path, &p)) e.SetPoint(p.x, p.y, 0, 0, 5.0, std::string(), 0.0);
  } else {
    // The vertices were edited in place inside the kernel path, so the entity has to be told that
    // its cached data is out of date.
    e.InvalidateCaches();
  }
  return 1;
}

int CloseOpenPath(CCadEntity& e, int moveLast) {
  if (e.GetType() != KIND_POLYLINE && e.GetType() != KIND_REGION) return 0;
  if (e.IsClosed()) return 0;
  GkEdge* path = e.GetPath(1);
  CPoint2D start, end;
  if (!GetPathStartPoint(path, &start) || !GetPathEndPoint(path, &end)) return 0;
  // The vertex moves as its grip drag moves it, so that an arc at that end is refitted.
  const int index = moveLast ? e.GetPathSegmentCount(path) : 0;
  const CPoint2D target = moveLast ? start : end;
  // The segment count doubles as the index of the last vertex: three segments have vertices 0 to
  // 3. Success is not assumed from the move but read back through IsClosed.
  MovePrimaryGrip(e, target.x, target.y, index);
  return e.IsClosed() ? 1 : 0;
}

// Unlike CloseOpenPath, this needs a path that already counts as closed and writes the start
// coordinates straight into the last vertex, with no refit of a closing arc.
int SnapClosingVertex(CCadEntity& e) {
  GkEdge* path = e.GetPath(1);
  if (!SinglePolyPart(path) || !e.IsClosed()) return 0;
  CPoint2D start;
  if (!GetPathStartPoint(path, &start)) return 0;
  return MovePathVertex(e, e.GetPathSegmentCount(path), start) ? 1 : 0;
}

int UseMinorClosingArc(CCadEntity& e) {
  if (!e.IsClosed()) return 0;
  const int n = e.GetSegmentCount();
  CSegment2D s;
  if (n < 1 || !e.GetSegment(s, n - 1, false, e.GetPath(1)) || !s.IsArc() ||
      std::fabs(s.sweep) <= std::numbers::pi)
    return 0;
  // The other way round the same circle joins the same two points. A sweep of 3π/2 becomes 3π/2 -
  // 2π = -π/2, and -3π/2 becomes π/2.
  s.sweep = s.sweep <= 0.0 ? s.sweep + 2.0 * std::numbers::pi : s.sweep - 2.0 * std::numbers::pi;
  s.aux = -s.aux;
  // The old closing arc goes with the last vertex, which leaves the path ending where the arc
  // began. The replacement is then appended from there.
  if (!RemoveLastVertex(e)) return 0;
  e.AddSegmentArc(s, false);
  return 1;
}

int FlattenArcs(CCadEntity& e, double tol) {
  GkEdge* path = e.GetPath(1);
  CSegment2DArray segments;
  if (!path || path->kind != GK_EDGE_POLY || !e.GetSegments(segments, false, path) || segments.IsEmpty())
    return 0;
  // The segments were copied out above, because path belongs to the geometry released here and
  // must not be used afterwards.
  e.FreeGeometry();
  const CSegment2D* first = segments.GetAt(0);
  e.AddPoint(first->startX, first->startY);
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    if (!s->IsArc()) {
      e.AddPoint(s->endX, s->endY);
      continue;
    }
    // The arc alone as a one-segment path keeps its direction for the walk.
    CCadEntity arc(-1);
    arc.AddSegmentArc(*s, false);
    GkEdgePtr chords(CurveToPolyline(arc.GetPath(1), tol));
    CPointList points;
    CCadEntity reader(-1);
    if (chords && reader.GetVertices(points, chords.get()) && points.GetSize() > 1) {
      // Point 0 of the chords is the arc's start, which the path has already reached, so copying
      // begins at 1.
      for (int k = 1; k < points.GetSize(); ++k) e.AddPoint(points.GetAt(k)->x, points.GetAt(k)->y);
    } else {
      // When no chords come back, one straight piece to the arc's end keeps the path connected for
      // the segments that follow.
      e.AddPoint(s->endX, s->endY);
    }
  }
  return 1;
}

int ReduceVertices(CCadEntity& e, double tol) {
  if (e.GetType() != KIND_POLYLINE) return 0;
  return FlattenArcs(e, tol);
}

int ProcessArcSegments(CCadEntity& e, double tol) {
  if (e.GetType() == KIND_REGION) {
    FitArcs(e, tol, nullptr, 1);
    return 1;
  }
  CPointList vertices;
  if (e.GetType() != KIND_POLYLINE || !e.GetVertices(vertices) || vertices.GetSize() < 5) return 0;
  FitArcs(e, tol, nullptr, 1);
  return 1;
}
