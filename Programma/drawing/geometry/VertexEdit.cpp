// Cutting at a point, deleting and inserting vertices.
#include "drawing/geometry/VertexEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "drawing/geometry/AngleUtils.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PathPieces.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/PolylineSegments.h"
#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "shell/Globals.h"

namespace {

// The signed sweep of the arc from s to e about c in the sense; 0 when the ends coincide (the
// kernel would make a full circle of them).
double SweepBetween(CPoint2D c, CPoint2D s, CPoint2D e, int sense) {
  // The ends are compared per axis, so both x and y must agree within 1e-7 for the sweep to be
  // zero.
  if (std::fabs(s.x - e.x) < 1e-7 && std::fabs(s.y - e.y) < 1e-7) return 0.0;
  CCadEntity arc(-1);
  arc.SetArcPath(c.x, c.y, s, e, sense);
  double sweep = 0.0;
  if (!GkArcGetSweep(arc.GetPath(1), &sweep)) return 0.0;
  // The kernel supplies the size and the caller's sense the sign: a quarter turn in sense -1 gives
  // about -1.571.
  return std::fabs(sweep) * sense;
}

// Takes the direction from the centre to p and subtracts the ellipse's rotation before converting
// it to a parameter: at 50 degrees on an ellipse turned by 30, 20 degrees are converted. The
// result may fall outside 0 to 2 pi, so a caller that needs that range must bring it there.
bool EllipseParamAt(CCadEntity& e, CPoint2D p, GkPoint* c, double* a, double* b, double* rot, double* t) {
  if (!GkNurbsGetControlPoint(e.GetPath(1), c, a, b, rot)) return false;
  *t = EllipseParamFromPolarAngle(std::atan2(p.y - c->y, p.x - c->x) - *rot, *a, *b);
  return true;
}

// Cuts the entity at t and keeps the part after it (keepAfter) or before it. The result is rebuilt
// in the same object, and its kind can change: a circle becomes an arc, an ellipse an elliptical
// arc, a spline or smart shape a polyline.
int Trim(CCadEntity& e, GkEdgeRef t, bool keepAfter) {
  if (!CanTrimAtPoint(e)) return 0;
  if (e.GetType() == KIND_SPLINE || e.GetType() == KIND_SMART_SHAPE) {
    // Conversion and cut are done on a copy, so a failure at one of these steps leaves the entity
    // as it was.
    CCadEntity probe(-1);
    probe.CopyFrom(e);
    if (!ConvertToPolyline(probe)) return 0;
    CPoint2D p;
    if (!probe.GetPointAtParameter(t.span, t.param, &p.x, &p.y)) return 0;
    // The probe is a polyline by now, so the nested call goes to the polyline branch and does not
    // come back here.
    if (!Trim(probe, t, keepAfter)) return 0;
    e.CopyFrom(probe);
    return 1;
  }
  CPoint2D p;
  // The cut point is computed while the old geometry still exists; the branches below replace it.
  if (!e.GetPointAtParameter(t.span, t.param, &p.x, &p.y)) return 0;
  switch (e.GetType()) {
    case KIND_LINE: {
      CPoint2D s, end;
      // Both ends are read before MakeLine rewrites the entity they come from.
      if (!e.GetEndPointPt(0, &s) || !e.GetEndPointPt(1, &end)) return 0;
      return keepAfter ? MakeLine(e, p, end, KIND_LINE) : MakeLine(e, s, p, KIND_LINE);
    }
    case KIND_ARC: {
      CSegment2DArray segments;
      if (!GetPathSegmentsOf(e, e.GetPath(1), segments) || segments.IsEmpty()) return 0;
      // Copied by value, since the arc is rebuilt from these numbers.
      const CSegment2D s = *segments.GetAt(0);
      const CPoint2D c(s.centerX, s.centerY), start(s.startX, s.startY), end(s.endX, s.endY);
      // The direction of the old arc is carried over, so the kept piece runs the same way round.
      const int sense = s.sweep >= 0.0 ? 1 : -1;
      const double sweep = keepAfter ? SweepBetween(c, p, end, sense) : SweepBetween(c, start, p, sense);
      // A cut at the outer end of the kept side would leave nothing, so it is refused and the arc
      // stays.
      if (sweep == 0.0) return 0;
      // For an arc from 0 to 90 degrees cut at 30, keeping the part after gives start 30 and sweep
      // 60; keeping the part before gives start 0 and sweep 30.
      return MakeArcStartCentreSweep(e, keepAfter ? p : start, c, sweep);
    }
    case KIND_CIRCLE: {
      GkPoint gc;
      double r = 0.0;
      int32_t sense = 1;
      if (!GkArcGetData(e.GetPath(1), &gc, &r, nullptr, nullptr, &sense)) return 0;
      // The circle is taken to open at angle 0, its rightmost point, which serves as start and end
      // of the full turn.
      const CPoint2D c(gc.x, gc.y), zero(gc.x + r, gc.y);
      const int s = sense >= 0 ? 1 : -1;
      // For a counter-clockwise circle cut at 90 degrees, the part after sweeps the 270 degrees
      // back to the opening point, the part before the 90 degrees from it.
      double sweep = keepAfter ? SweepBetween(c, p, zero, s) : SweepBetween(c, zero, p, s);
      // Cut at the opening point itself: the whole circle stays, opened there.
      if (sweep == 0.0) sweep = 2.0 * std::numbers::pi * s;
      return MakeArcStartCentreSweep(e, keepAfter ? p : zero, c, sweep);
    }
    case KIND_POLYLINE: {
      GkEdge* piece = keepAfter ? PathTail(e.GetPath(1), t) : PathHead(e.GetPath(1), t);
      // Without a piece the old path is still in place, so the polyline is unchanged.
      if (!piece) return 0;
      e.SetPath(piece, false, -1);
      e.SetModified(true);
      return 1;
    }
    case KIND_ELLIPSE: {
      GkPoint c;
      double a = 0.0, b = 0.0, rot = 0.0, u = 0.0;
      if (!EllipseParamAt(e, p, &c, &a, &b, &rot, &u)) return 0;
      while (u < 0.0) u += 2.0 * std::numbers::pi;
      while (u > 2.0 * std::numbers::pi) u -= 2.0 * std::numbers::pi;
      // With u now within 0 to 2 pi, the two halves meet at the cut: -pi/2 has become 3 pi/2, so
      // the part after runs from 3 pi/2 to 2 pi and the part before from 0 to 3 pi/2.
      if (keepAfter)
        e.SetEllipticalArc(c.x, c.y, a, b, rot, u, 2.0 * std::numbers::pi, true, true);
      else
        e.SetEllipticalArc(c.x, c.y, a, b, rot, 0.0, u, true, true);
      return 1;
    }
    case KIND_ELLIPTICAL_ARC: {
      const CEllipticalArcData* data = e.GetEllipticalArcData();
      GkPoint c;
      double a = 0.0, b = 0.0, rot = 0.0, u = 0.0;
      if (!data || !EllipseParamAt(e, p, &c, &a, &b, &rot, &u)) return 0;
      // The stored parameters supply the end that is not cut, while u replaces the other one.
      const double start = data->m_dStart, end = data->m_dEnd;
      if (keepAfter)
        e.SetEllipticalArc(c.x, c.y, a, b, rot, u, end, true, true);
      else
        e.SetEllipticalArc(c.x, c.y, a, b, rot, start, u, true, true);
      return 1;
    }
    default:
      return 0;
  }
}

// The nearer end of the entity's path to p, as insertion mode -1 (start) or 1 (end).
bool NearerEnd(CCadEntity& e, CPoint2D p, GkEdge* path, int* mode, double* dist) {
  CPoint2D s, end;
  if (!e.GetEndPointPt(0, &s, path) || !e.GetEndPointPt(1, &end, path)) return false;
  // At equal distances the strict comparison below chooses the end, mode 1.
  const double ds = std::hypot(s.x - p.x, s.y - p.y), de = std::hypot(end.x - p.x, end.y - p.y);
  *mode = ds < de ? -1 : 1;
  *dist = std::min(ds, de);
  return true;
}

bool AtVertex(double u) {
  // Whole parameters are vertices. For 2.4 the fraction is 0.4 and the point lies inside a
  // segment; for 2.99999999 the fraction is within 1e-7 of 1 and counts as vertex 3.
  const double f = u - std::floor(u);
  // A foot just short of the next vertex is on that vertex too.
  return u < 1e-7 || f < 1e-7 || 1.0 - f < 1e-7;
}

int InsertPolylineVertex(CCadEntity& e, CPoint2D p) {
  GkEdge* path = e.GetPath(1);
  int span = 0;
  double u = 0.0, d = -1.0, angle = 0.0;
  CPoint2D foot;
  // A failed projection is no error yet: an open polyline can still be lengthened at one of its
  // ends.
  bool projected = GetTangentAndParamAtPoint(e, p.x, p.y, &foot.x, &foot.y, &angle, &span, &u, path);
  const bool open = !e.IsClosed();
  if (projected && AtVertex(u)) {
    // Nearest to an open end, the point goes beyond it; nearest to another vertex, it is refused.
    if (!open || !path || (u > 1e-7 && u < path->end.param - 1e-7)) return 0;
    // The point lies on the end vertex itself, and adding it would make a segment of no length.
    if (std::hypot(p.x - foot.x, p.y - foot.y) < 1e-7) return 0;
    // Dropping the projection makes the choice below go to the end branch.
    projected = false;
  }
  if (projected) d = std::hypot(p.x - foot.x, p.y - foot.y);
  int endMode = 0;
  double endDist = 0.0;
  const bool hasEnd = open && NearerEnd(e, p, path, &endMode, &endDist);
  // A closed polyline has no end to fall back on, so without a projection there is nowhere to
  // insert.
  if (!projected && !hasEnd) return 0;
  // The end wins if it is strictly nearer than the foot or if there is no foot. Otherwise the
  // whole part of the parameter names the segment to split: 2.4 gives segment 2.
  if (hasEnd && (!projected || endDist < d))
    e.InsertVertex(p, 0, endMode, path);
  else
    e.InsertVertex(p, static_cast<int>(std::floor(u)), 0, path);
  e.InvalidateCaches();
  e.SetModified(true);
  return 1;
}

// Where a new defining point goes so that the points stay in curve order: after every point whose
// foot on the spline comes before the new point's foot.
int SplineInsertIndex(const CPointList& points, GkEdge* path, GkEdgeRef at) {
  // With feet at parameters 0, 1.5 and 3 and the new point at 2, the index becomes 1, then 2, and
  // stays 2, so the point goes in before the third. A foot equal to the new one does not count as
  // before it.
  int index = 0;
  for (int i = 0; i < points.GetSize(); ++i) {
    const GkPoint q = {points.GetAt(i)->x, points.GetAt(i)->y};
    GkEdgeRef r{};
    // The interpolated end points always bound the curve, even where the foot search misses them.
    if (!GkEdgeParamOfPoint(path, &q, &r, nullptr)) r = i == 0 ? path->start : path->end;
    if (r.param < at.param) index = i + 1;
  }
  return index;
}

int InsertSplineVertex(CCadEntity& e, CPoint2D p) {
  const CSplineData* data = e.GetSplineData();
  GkEdge* path = e.GetPath(1);
  if (!data || !path) return 0;
  const double tol = g_dDrawingTolerance;
  const GkPoint q = {p.x, p.y};
  GkEdgeRef at{};
  GkPoint foot;
  // The parameter and the foot are used further down just where this succeeded.
  const bool projected = GkEdgeParamOfPoint(path, &q, &at, &foot);
  double d = -1.0;
  if (projected) {
    for (int i = 0; i < data->points.GetSize(); ++i) {
      const CPoint2D* v = data->points.GetAt(i);
      // A foot that falls on an existing defining point is refused, as the new point would double
      // it there. The distance is the sum of both axis differences.
      if (std::fabs(v->x - foot.x) + std::fabs(v->y - foot.y) < tol) return 0;
    }
    d = std::hypot(p.x - foot.x, p.y - foot.y);
  }
  int endMode = 0;
  double endDist = 0.0;
  // A closed spline has no ends, so a new point must then project onto the curve.
  const bool hasEnd = !data->m_bClosed && NearerEnd(e, p, path, &endMode, &endDist);
  if (!projected && !hasEnd) return 0;
  // A copy, because the record belongs to the entity that is about to be rebuilt.
  CSplineData flags = *data;
  CPointList points;
  points.CopyPoints(data->points, false);
  if (hasEnd && (!projected || endDist < d)) {
    if (endMode < 0)
      points.InsertAt(0, p);
    else
      points.Add(p);
  } else {
    // This branch implies a successful projection: without one, hasEnd must be true and the end
    // branch is taken. The parameter is therefore valid here.
    points.InsertAt(SplineInsertIndex(points, path, at), p);
  }
  return RebuildSplineFrom(e, flags, points);
}

}  // namespace

// Rebuilds the spline by the method its flags call for. The flags must not refer to the entity's
// own record, which is being replaced; the callers here pass a copy.
int RebuildSplineFrom(CCadEntity& e, const CSplineData& flags, CPointList& points) {
  bool ok;
  // Closed is tested first, so a closed spline with tangents set is rebuilt without using them.
  if (flags.m_bClosed)
    ok = e.SetControlSpline(&points);
  else if (flags.m_bTangents)
    ok = e.SetFitSplineWithTangents(&points, flags.m_dStartTanX, flags.m_dStartTanY, flags.m_dEndTanX,
                                    flags.m_dEndTanY);
  else
    ok = e.SetFitSpline(&points);
  // The caches are dropped even if the rebuild failed, so what was derived from the old path is
  // not used afterwards.
  e.FreeFlattenedPath();
  e.InvalidateCaches();
  return ok ? 1 : 0;
}

bool CanMoveSplinePoint(const CPointList& points, int i, CPoint2D q) {
  const int n = points.GetSize();
  if (i < 0 || i >= n) return false;
  const auto near = [&](int j) {
    const CPoint2D* p = points.GetAt(j);
    // The comparison is strict: a distance of exactly the tolerance still counts as clear.
    return p && std::hypot(q.x - p->x, q.y - p->y) < g_dDrawingTolerance;
  };
  return !((i > 0 && near(i - 1)) || (i == 0 && n > 1 && near(1)) || (i < n - 1 && near(n - 1)));
}

bool CanTrimAtPoint(const CCadEntity& e) { return IsCurveKind(e.GetType()); }

// Moves the start to t, so the part after the cut is kept.
int TrimStartAt(CCadEntity& e, GkEdgeRef t) { return Trim(e, t, true); }

// Moves the end to t, so the part before the cut is kept.
int TrimEndAt(CCadEntity& e, GkEdgeRef t) { return Trim(e, t, false); }

bool CanDeleteVertex(const CCadEntity& e) {
  switch (e.GetType()) {
    case KIND_POLYLINE:
      // A single segment has two vertices, and removing one would leave no segment.
      return e.GetSegmentCount() > 1;
    case KIND_SPLINE:
      // At least two defining points must remain, so three is the smallest count that allows a
      // deletion.
      return GetSplinePointCount(e) > 2;
    case KIND_REGION: {
      // The contour or an island must keep three sides.
      if (e.GetPathSegmentCount(e.GetPath(1)) > 3) return true;
      for (int i = 0; i < e.GetIslandCount(); ++i)
        if (const CCadEntity* island = e.GetIsland(i);
            island && e.GetPathSegmentCount(island->GetPath(1)) > 3)
          return true;
      return false;
    }
    default:
      return false;
  }
}

namespace {

// A region edit tried on a copy first: done on the region only when the copy stays a valid region.
template <class Edit>
int EditRegionIfValid(CCadEntity& e, Edit edit) {
  // The edit runs twice, first on the trial with validation on, then on the region with it off. It
  // must therefore do the same thing both times and keep no state between the runs.
  CCadEntity trial;
  trial.CopyFrom(e);
  // The short-circuit protects the region: if the trial edit fails, the second one is not started.
  if (!edit(trial, true) || !edit(e, false)) return 0;
  e.InvalidateCaches();
  e.SetModified(true);
  return 1;
}

// The vertex goes into the loop (contour -1, else an island) nearest the point, after the start of
// the segment it lies nearest to; refused where that nearest point is a vertex.
int InsertRegionPoint(CCadEntity& e, CPoint2D p) {
  // Loop -1 is the contour, so -2 is needed to say that no loop has been found yet.
  int bestLoop = -2, bestSegment = 0;
  double bestDistance = 0.0;
  bool bestAtVertex = false;
  for (int loop = -1; loop < e.GetIslandCount(); ++loop) {
    GkEdge* path = loop < 0 ? e.GetPath(1) : e.GetIsland(loop)->GetPath(1);
    CPoint2D foot;
    int span = 0;
    double u = 0.0, angle = 0.0;
    // A loop that cannot be projected onto is skipped, and the others can still take the point.
    if (!path || !GetTangentAndParamAtPoint(e, p.x, p.y, &foot.x, &foot.y, &angle, &span, &u, path)) continue;
    const double d = std::hypot(p.x - foot.x, p.y - foot.y);
    // On equal distances the loop found first stays, so the contour goes before an island.
    if (bestLoop != -2 && d >= bestDistance) continue;
    bestLoop = loop;
    bestDistance = d;
    bestSegment = static_cast<int>(std::floor(u));
    bestAtVertex = AtVertex(u);
  }
  // The vertex test applies to the winning loop alone; a foot at a vertex of a loop farther away
  // does not stop the insertion.
  if (bestLoop == -2 || bestAtVertex) return 0;
  return EditRegionIfValid(e, [&](CCadEntity& r, bool validate) {
    return r.InsertRegionVertex(p, bestLoop, bestSegment, validate);
  });
}

}  // namespace

int DeleteVertex(CCadEntity& e, int i) {
  if (!CanDeleteVertex(e)) return 0;
  if (e.GetType() == KIND_REGION) {
    // The loop that loses the vertex keeps three sides, whatever the other loops have.
    int island = -1, offset = 0;
    GkEdge* loop = nullptr;
    if (!e.FindRegionVertexPath(i, &island, &loop, &offset) || e.GetPathSegmentCount(loop) <= 3) return 0;
    return EditRegionIfValid(e,
                             [i](CCadEntity& r, bool validate) { return r.RemoveRegionVertex(i, validate); });
  }
  if (e.GetType() == KIND_POLYLINE) {
    GkEdge* path = e.GetPath(1);
    // Needs a path made of a single polyline part, since the vertex array is shifted in place.
    GkPolyPart* part = SinglePolyPart(path);
    // There is one vertex more than segments, so an index equal to the segment count is still
    // valid: with three segments, 0 to 3.
    if (!part || i < 0 || i > e.GetSegmentCount()) return 0;
    double* v = part->vertices;
    // Closes the gap by moving the later vertices down one place, three numbers per vertex. For
    // the last vertex the loop does not run, and lowering the count is enough.
    for (int j = i; j < part->count - 1; ++j) {
      v[3 * j] = v[3 * (j + 1)];
      v[3 * j + 1] = v[3 * (j + 1) + 1];
      // The third number is copied unless the source is the last vertex, which has no segment
      // after it. With four vertices and i = 1, vertex 2 moves to place 1 in full and vertex 3 to
      // place 2 with x and y alone.
      if (j + 1 < part->count - 1) v[3 * j + 2] = v[3 * (j + 1) + 2];
    }
    --part->count;
    // The path's end must follow the new count: with three vertices left, the parameter is 2 and
    // the last segment is 1.
    path->end = GkEdgeRef{static_cast<double>(part->count - 1), part->count - 2};
    e.RecalcPathBounds(path);
    e.InvalidateCaches();
    e.SetModified(true);
    return 1;
  }
  // Regions and polylines have returned and CanDeleteVertex lets no further kinds through, so this
  // is a spline.
  const CSplineData* data = e.GetSplineData();
  if (!data || i < 0 || i >= data->points.GetSize()) return 0;
  // Flags and points are copied out because the rebuild replaces the record they come from.
  CSplineData flags = *data;
  CPointList points;
  points.CopyPoints(data->points, false);
  points.RemoveAt(i);
  return RebuildSplineFrom(e, flags, points);
}

bool CanInsertVertex(const CCadEntity& e) {
  return e.GetType() == KIND_POLYLINE || e.GetType() == KIND_SPLINE || e.GetType() == KIND_REGION;
}

int InsertVertex(CCadEntity& e, CPoint2D p) {
  switch (e.GetType()) {
    case KIND_POLYLINE:
      return InsertPolylineVertex(e, p);
    case KIND_SPLINE:
      return InsertSplineVertex(e, p);
    case KIND_REGION:
      return InsertRegionPoint(e, p);
    default:
      return 0;
  }
}

void PolyMoveVertex(GkEdge* path, double dx, double dy, int i) {
  if (!path || path->kind != GK_EDGE_POLY || !path->geometry || i < 0) return;
  GkPolyPart* part = GkPolyFirstPart(static_cast<const GkPolyRec*>(path->geometry));
  // The count is read from the first part, and an index beyond it is ignored without a report.
  if (!part || i >= part->count) return;
  // The third number of the vertex is left as it is. The bounds are not renewed here; callers do
  // that once after their last move.
  part->vertices[3 * i] += dx;
  part->vertices[3 * i + 1] += dy;
}

void StretchPathVertices(CCadEntity& e, GkEdge* path, double dx, double dy,
                         const std::vector<uint32_t>& indexes) {
  if (!path || path->kind != GK_EDGE_POLY) return;
  // An index too large for int is clamped to INT32_MAX, which PolyMoveVertex then ignores; a plain
  // cast could turn it negative. An index listed twice is moved twice.
  for (const uint32_t i : indexes)
    PolyMoveVertex(path, dx, dy, static_cast<int>(std::min<uint32_t>(i, INT32_MAX)));
  e.RecalcPathBounds(path);
}

int StretchRegionVertices(CCadEntity& e, double dx, double dy, const std::vector<uint32_t>& indexes) {
  if (e.GetType() != KIND_REGION || !e.GetRegionData()) return 0;
  for (const uint32_t g : indexes) {
    int island = -1, base = 0;
    GkEdge* path = nullptr;
    // Indexes that belong to no loop are passed over and the rest are still moved.
    if (g > INT32_MAX || !e.FindRegionVertexPath(static_cast<int>(g), &island, &path, &base) || !path)
      continue;
    // Region indexes run on across the loops, so the loop's first index is subtracted: index 7 in
    // a loop starting at 5 is its vertex 2.
    const int local = static_cast<int>(g) - base;
    PolyMoveVertex(path, dx, dy, local);
    // The vertex numbered like the segment count closes the loop, so vertex 0 is taken along: in a
    // loop of four segments, moving vertex 4 also moves vertex 0.
    if (local == e.GetPathSegmentCount(path)) PolyMoveVertex(path, dx, dy, 0);
  }
  // The bounds of the contour and of the islands are renewed before validity is checked.
  e.RecalcPathBounds(e.m_pPath.get());
  for (int i = 0; i < e.GetIslandCount(); ++i)
    if (CCadEntity* island = e.GetIsland(i); island && island->m_pPath)
      island->RecalcPathBounds(island->m_pPath.get());
  // The result reports on the moved shape; the vertices stay where they are even when it is 0.
  return e.IsRegionValid() ? 1 : 0;
}

void StretchVertices(CCadEntity& e, double dx, double dy, const std::vector<uint32_t>& indexes) {
  switch (e.GetType()) {
    case KIND_LINE: {
      CPoint2D s, t;
      if (!e.GetEndPointPt(0, &s, e.m_pPath.get()) || !e.GetEndPointPt(1, &t, e.m_pPath.get())) break;
      for (const uint32_t i : indexes) {
        // Index 0 means the start and other values the end, so the list 0, 1 shifts the whole
        // line.
        CPoint2D& p = i == 0 ? s : t;
        p.x += dx;
        p.y += dy;
      }
      MakeLine(e, s, t, KIND_LINE);
      break;
    }
    case KIND_SPLINE: {
      const CSplineData* data = e.GetSplineData();
      if (!data) break;
      const CSplineData flags = *data;
      // The points are changed in a copy, and the spline is rebuilt once after the loop.
      CPointList points(data->points);
      const int n = points.GetSize();
      for (const uint32_t u : indexes) {
        if (u >= static_cast<uint32_t>(n)) continue;
        const int i = static_cast<int>(u);
        const CPoint2D q(points.GetAt(i)->x + dx, points.GetAt(i)->y + dy);
        // Checked against the list as changed so far, so the order of the indexes matters. With
        // two points at 0 and 1 moved by 1, the order 1, 0 moves both; in the order 0, 1 the first
        // is refused because it would land on the second.
        if (!CanMoveSplinePoint(points, i, q)) continue;
        points.GetAt(i)->x = q.x;
        points.GetAt(i)->y = q.y;
      }
      RebuildSplineFrom(e, flags, points);
      break;
    }
    case KIND_REGION:
      StretchRegionVertices(e, dx, dy, indexes);
      break;
    case KIND_RTF_TEXT:
      // A frame moves whole: its record is its centre, and the frame is rebuilt from it.
      if (CRtfTextData* data = e.GetRtfTextData()) {
        data->m_ptCenter.x += dx;
        data->m_ptCenter.y += dy;
        e.RegenerateRtfTextFrame();
      }
      break;
    case KIND_RASTER_IMAGE:
      // Like the text frame, the image moves as a whole from its centre, whichever indexes are
      // listed.
      if (CRasterData* data = e.GetRasterData()) {
        data->m_ptCenter.x += dx;
        data->m_ptCenter.y += dy;
        e.RebuildRasterFrame();
      }
      break;
    case KIND_DIM_LEADER:
      if (CLeaderData* data = e.GetLeaderData()) {
        for (const uint32_t i : indexes)
          if (i < static_cast<uint32_t>(data->GetSize())) {
            data->GetAt(static_cast<int>(i))->x += dx;
            data->GetAt(static_cast<int>(i))->y += dy;
          }
        // Run once after the last point has moved, so the leader is regenerated from the complete
        // set.
        e.RegenerateLeaderDim();
      }
      break;
    case KIND_BLOCK_INSERT:
    case KIND_XREF:
      // Inserts and references move whole; the index list is not consulted, so an empty one moves
      // them too.
      e.Move(dx, dy);
      break;
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
    case KIND_DIM_LINEAR:
    case KIND_DIM_ARC:
    case KIND_DIM_ORDINATE:
    case KIND_DIM_ANGULAR:
    case KIND_DIM_RADIAL:
    case KIND_DIM_TOLERANCE: {
      // Their path is made from their record, which a moved path vertex would leave behind (and
      // reading would undo): each listed grip is dragged by the vector instead.
      std::vector<int32_t> grips;
      for (const uint32_t i : indexes)
        if (i <= static_cast<uint32_t>(INT32_MAX)) grips.push_back(static_cast<int32_t>(i));
      MoveGrips(e, dx, dy, grips);
      break;
    }
    case KIND_PRINT_AREA:
      // Returns instead of breaking, so a print area is neither changed nor marked as modified.
      return;
    default:
      StretchPathVertices(e, e.m_pPath.get(), dx, dy, indexes);
      // The flattened path was made from the old vertices and must not outlive the move.
      e.FreeFlattenedPath();
      break;
  }
  // Reached by the cases that break, including those where no point was moved, so the entity is
  // marked modified then too.
  e.InvalidateCaches();
  e.SetModified(true);
}
