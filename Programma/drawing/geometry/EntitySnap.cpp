// Object-snap candidates of one entity by snap kind and entity kind.
#include "drawing/geometry/EntitySnap.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "drawing/geometry/AngleUtils.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PointConstruct.h"
#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/SnapPoint.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "shell/Globals.h"

namespace {

// Finds the points of one entity that the cursor can snap to, and builds the kernel edge that
// carries the first or last segment of an open path. SnapToCurve is the gate: it hit-tests the
// entity and runs the generators whose bits are set in the mode. Each generator offers its points
// to a collector that keeps the one nearest the cursor, so one generator adds at most one
// candidate to the list. Curves without exact arcs get their tangents from circles laid through
// neighbouring vertices. Deferred perpendicular and tangent snaps fall back to the nearest point
// on the curve under a kind of their own.
constexpr double pi = std::numbers::pi;

// The nearest offered point; every generator starts at a squared distance of 1e9.
struct CNearest {
  // The generators fill these three by position, as in {x, y, -1.0}, so their order and their
  // place ahead of the defaulted fields must stay. SnapNearest and SnapNode pass the real
  // aperture, the others -1.0.
  double cursorX, cursorY, aperture;
  double best = 1e9, x = 0.0, y = 0.0;
  bool kept = false;
  void Offer(double px, double py) {
    // The call stands left of the || so that it runs for every offered point; the other way round,
    // short-circuiting would skip all points after the first one kept.
    kept = KeepNearestSnap(aperture, px, py, cursorX, cursorY, best, &x, &y) || kept;
  }
  void Offer(CPoint2D p) { Offer(p.x, p.y); }
  // False when nothing was kept, so a generator may offer no point at all and still end here. A
  // negative answer from the list also counts as not stored.
  bool Store(const CCadEntity& e, CSnapPointList& list, int kind) const {
    return kept && list.AddCandidate(cursorX, cursorY, x, y, kind, e.GetId()) >= 0;
  }
};

bool IsOneOf(int kind, std::initializer_list<int> kinds) {
  for (const int k : kinds)
    if (k == kind) return true;
  return false;
}

// The line and arc pieces of a stored path; an arc edge is one arc piece.
CSegment2DArray PathSegments(const CCadEntity& e, GkEdge* path) {
  CSegment2DArray out;
  // A missing path gives an empty array, which lets callers loop over the result without a test of
  // their own.
  if (!path) return out;
  if (path->kind == GK_EDGE_ARC) {
    GkPoint c;
    double r = 0.0, a0 = 0.0, sweep = 0.0;
    int32_t sense = 1;
    if (!GkArcGetData(path, &c, &r, &a0, &sweep, &sense)) return out;
    CSegment2D s;
    s.kind = 1;
    s.centerX = c.x, s.centerY = c.y, s.radius = r, s.startAngle = a0;
    // The direction is carried in the sign of the sweep: a sweep of 1.5 with a negative sense
    // becomes -1.5. The start, middle and end points below are worked out from this signed value.
    s.sweep = std::fabs(sweep) * (sense < 0 ? -1.0 : 1.0);
    CPoint2D a, m, b;
    ArcThreePoints(c.x, c.y, r, a0, s.sweep, &a, &m, &b);
    s.startX = a.x, s.startY = a.y, s.midX = m.x, s.midY = m.y, s.endX = b.x, s.endY = b.y;
    out.Add(s);
    return out;
  }
  e.GetSegments(out, true, path);
  return out;
}

// The paths of a region, islands first when asked, else the contour first.
std::vector<GkEdge*> RegionPaths(const CCadEntity& e, bool islandsFirst) {
  // The pointers still belong to the entity and its islands, so the vector must not outlive them.
  // The contour's entry is pushed without a test and may be null.
  std::vector<GkEdge*> paths;
  if (!islandsFirst) paths.push_back(e.m_pPath.get());
  for (int i = 0; i < e.GetIslandCount(); ++i)
    if (const CCadEntity* island = e.GetIsland(i)) paths.push_back(island->m_pPath.get());
  if (islandsFirst) paths.push_back(e.m_pPath.get());
  return paths;
}

// Tries the angles 0, 90, 180 and 270 degrees. With all set, the arc test is skipped, as for a
// full circle. An arc from 45 to 135 degrees passes only at 90 and offers the point straight above
// its centre.
void OfferArcQuadrants(CNearest& n, const CSegment2D& s, bool all) {
  for (int k = 0; k < 4; ++k) {
    const double a = k * pi / 2.0;
    if (all || IsAngleInArc(s.startAngle, s.sweep, a))
      n.Offer(s.centerX + s.radius * std::cos(a), s.centerY + s.radius * std::sin(a));
  }
}

// The tangent points from `from` to the arc through each three consecutive vertices of the path,
// each inside its arc; a closed path also gets the arc over its start. For a region loop only
// points within twice the curve tolerance (|dx| + |dy|) of the loop are taken.
template <class Offer>
void OfferVertexTangents(const CCadEntity& e, GkEdge* path, bool closed, bool regionCheck, CPoint2D from,
                         Offer offer) {
  CPointList v;
  if (!path || !e.GetVertices(v, path) || v.GetSize() < 2) return;
  // Repeating the first two vertices gives the start of the loop its own triple. A, B, C, D
  // becomes A, B, C, D, A, B, with the triples ABC, BCD, CDA and DAB. If the path already ends on
  // its first vertex, only the second is appended, as a doubled vertex would spoil a triple.
  if (closed) {
    const CPoint2D first = *v.GetAt(0), last = *v.GetLast();
    if (std::fabs(first.x - last.x) > 1e-7 || std::fabs(first.y - last.y) > 1e-7)
      v.AddXY(first.x, first.y, 1);
    v.AddXY(v.GetAt(1)->x, v.GetAt(1)->y, 1);
  }
  for (int i = 1; i + 1 < v.GetSize(); ++i) {
    CSegment2D arc;
    // A triple through which no arc can be laid is passed over, and the search goes on with the
    // next one.
    if (!ArcSegmentThrough3Points(arc, *v.GetAt(i - 1), *v.GetAt(i), *v.GetAt(i + 1))) continue;
    CPoint2D t[2];
    if (!TangentPointsFromPoint(from, CPoint2D(arc.centerX, arc.centerY), arc.radius, &t[0], &t[1])) continue;
    for (const CPoint2D& p : t) {
      // The tangent points are found for the full circle, so those outside the stretch spanned by
      // the three vertices are dropped.
      if (!IsAngleInArc(arc.startAngle, arc.sweep, std::atan2(p.y - arc.centerY, p.x - arc.centerX)))
        continue;
      // At the corners of a loop the fitted circle can bulge away from the real boundary, so the
      // point must also lie near the path itself. With a tolerance of 0.01, a point must be less
      // than 0.02 away.
      if (regionCheck && DistanceToPathL1(e, p.x, p.y, path) >= 2.0 * g_dDrawingTolerance) continue;
      offer(p);
    }
  }
}

bool LineEnds(const CCadEntity& e, CPoint2D* a, CPoint2D* b) {
  return GetPathStartPoint(e.m_pPath.get(), a) && GetPathEndPoint(e.m_pPath.get(), b);
}

}  // namespace

bool SnapEndPoint(const CCadEntity& e, double x, double y, CSnapPointList& list) {
  e.MakePendingPoint();
  const int k = e.GetType();
  if (IsOneOf(k, {KIND_CONSTRUCTION_LINE, KIND_RAY, KIND_CIRCLE, KIND_ELLIPSE, KIND_POINT, KIND_SMART_SHAPE,
                  KIND_REGION, KIND_BLOCK_INSERT, KIND_XREF}))
    return false;
  CNearest n{x, y, -1.0};
  if (k == KIND_SPLINE) {
    // The ends come from the spline's own point list, not from its kernel path.
    const CSplineData* data = e.GetSplineData();
    if (!data || data->points.IsEmpty()) return false;
    n.Offer(*data->points.GetAt(0));
    n.Offer(*data->points.GetLast());
  } else if (k == KIND_ELLIPTICAL_ARC) {
    // The geometry path is the whole ellipse, both of whose ends lie at parameter 0: the arc's ends are
    // at its start and end parameters.
    const CEllipticalArcData* arc = e.GetEllipticalArcData();
    GkPoint c;
    double a = 0.0, b = 0.0, t = 0.0;
    if (!arc || !GkNurbsGetControlPoint(e.m_pPath.get(), &c, &a, &b, &t)) return false;
    const double ux = std::cos(t), uy = std::sin(t);
    // Evaluates the ellipse at the parameter, scaled along both half axes, and then turns it by
    // the rotation t. With centre (0,0), a = 2, b = 1, t = 90 degrees and p = 0, along is 2 and
    // across is 0, which gives (0,2). The parameter is not the polar angle of the point unless a
    // equals b or the point lies on an axis.
    for (const double p : {arc->m_dStart, arc->m_dEnd}) {
      const double along = a * std::cos(p), across = b * std::sin(p);
      n.Offer(c.x + along * ux - across * uy, c.y + along * uy + across * ux);
    }
  } else {
    CPoint2D p;
    // Either end may be unavailable without stopping the other from being offered.
    for (const int end : {0, 1})
      if (e.GetEndPointPt(end, &p, e.m_pPath.get())) n.Offer(p);
  }
  return n.Store(e, list, SNAP_END_POINT);
}

bool SnapMidPoint(const CCadEntity& e, double x, double y, CSnapPointList& list) {
  e.MakePendingPoint();
  const int k = e.GetType();
  if (IsOneOf(k, {KIND_CONSTRUCTION_LINE, KIND_RAY, KIND_CIRCLE, KIND_ELLIPSE, KIND_ELLIPTICAL_ARC,
                  KIND_POINT, KIND_SMART_SHAPE, KIND_BLOCK_INSERT, KIND_XREF}))
    return false;
  CNearest n{x, y, -1.0};
  CPoint2D a, b;
  if (k == KIND_LINE) {
    if (LineEnds(e, &a, &b)) n.Offer((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  } else {
    const std::vector<GkEdge*> paths = k == KIND_REGION ? RegionPaths(e, true) : std::vector{e.m_pPath.get()};
    for (GkEdge* path : paths) {
      // Each segment offers its own middle, so a polyline of five segments competes with five
      // points, and a region with those of all its boundaries.
      const CSegment2DArray segments = PathSegments(e, path);
      for (int i = 0; i < segments.GetSize(); ++i) n.Offer(segments.GetAt(i)->midX, segments.GetAt(i)->midY);
    }
  }
  return n.Store(e, list, SNAP_MID_POINT);
}

bool SnapCenter(const CCadEntity& e, double x, double y, CSnapPointList& list) {
  e.MakePendingPoint();
  const int k = e.GetType();
  CNearest n{x, y, -1.0};
  CPoint2D a, b;
  GkPoint c;
  double ra = 0.0, rb = 0.0, t = 0.0;
  switch (k) {
    case KIND_LINE:
      // A line offers its midpoint here as well, the same point as SnapMidPoint.
      if (LineEnds(e, &a, &b)) n.Offer((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
      break;
    case KIND_ARC:
    case KIND_POLYLINE:
    case KIND_REGION:
      for (GkEdge* path : k == KIND_REGION ? RegionPaths(e, true) : std::vector{e.m_pPath.get()}) {
        const CSegment2DArray segments = PathSegments(e, path);
        // Straight segments have no centre and are skipped, so a polyline without arcs offers
        // nothing.
        for (int i = 0; i < segments.GetSize(); ++i)
          if (segments.GetAt(i)->IsArc()) n.Offer(segments.GetAt(i)->centerX, segments.GetAt(i)->centerY);
      }
      break;
    case KIND_CIRCLE:
    case KIND_POINT:
      // A point entity is read through the arc query too: its position is the centre of its path.
      if (GkArcGetCentre(e.m_pPath.get(), &c)) n.Offer(c.x, c.y);
      break;
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
      if (GkNurbsGetControlPoint(e.m_pPath.get(), &c, &ra, &rb, &t)) n.Offer(c.x, c.y);
      break;
    case KIND_SMART_SHAPE: {
      const CSmartShapeData* data = e.GetSmartShapeData();
      if (!data || data->points.GetSize() < 4) break;
      double cx = 0.0, cy = 0.0;
      e.GetSmartShapeCentre(&cx, &cy);
      n.Offer(cx, cy);
      break;
    }
    case KIND_RTF_TEXT:
      // The frame is laid about its centre.
      if (const CRtfTextData* rtf = e.GetRtfTextData()) n.Offer(rtf->m_ptCenter);
      break;
    case KIND_RASTER_IMAGE:
      if (const CRasterData* raster = e.GetRasterData()) n.Offer(raster->m_ptCenter);
      break;
    case KIND_DIM_ARC:
      if (const CArcDimData* d = e.GetArcDimData()) n.Offer(d->m_ptCentre);
      break;
    case KIND_DIM_ANGULAR:
      if (e.GetAngularDimData()) n.Offer(e.GetAngularDimCenter());
      break;
    case KIND_DIM_RADIAL:
      if (const CRadialDimData* d = e.GetRadialDimData()) n.Offer(d->m_ptCenter);
      break;
    default:
      break;
  }
  return n.Store(e, list, SNAP_CENTER);
}

bool SnapQuadrant(const CCadEntity& e, double x, double y, CSnapPointList& list) {
  e.MakePendingPoint();
  const int k = e.GetType();
  CNearest n{x, y, -1.0};
  GkPoint c;
  double a = 0.0, b = 0.0, t = 0.0;
  switch (k) {
    case KIND_ARC:
    case KIND_POLYLINE:
    case KIND_REGION:
      for (GkEdge* path : k == KIND_REGION ? RegionPaths(e, false) : std::vector{e.m_pPath.get()}) {
        const CSegment2DArray segments = PathSegments(e, path);
        for (int i = 0; i < segments.GetSize(); ++i)
          if (segments.GetAt(i)->IsArc()) OfferArcQuadrants(n, *segments.GetAt(i), false);
      }
      break;
    case KIND_CIRCLE: {
      const CSegment2DArray segments = PathSegments(e, e.m_pPath.get());
      // The circle is expected as exactly one arc piece; its full turn makes the angle test
      // needless, hence true.
      if (segments.GetSize() == 1) OfferArcQuadrants(n, *segments.GetAt(0), true);
      break;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      if (!GkNurbsGetControlPoint(e.m_pPath.get(), &c, &a, &b, &t)) break;
      const CEllipticalArcData* arc = k == KIND_ELLIPTICAL_ARC ? e.GetEllipticalArcData() : nullptr;
      const double ux = std::cos(t), uy = std::sin(t);
      // These are the axis ends at the parameters 0, 90, 180 and 270 degrees, in that order, which
      // the loop below relies on when it tests q * pi / 2. With centre (0,0), a = 2, b = 1 and t =
      // 0 they are (2,0), (0,1), (-2,0) and (0,-1).
      const double pts[4][2] = {{c.x + a * ux, c.y + a * uy},
                                {c.x - b * uy, c.y + b * ux},
                                {c.x - a * ux, c.y - a * uy},
                                {c.x + b * uy, c.y - b * ux}};
      // For an elliptical arc the test runs in the ellipse's parameter, not in the drawing angle,
      // so the rotation t must not be added. A whole ellipse has no arc data and offers all four.
      for (int q = 0; q < 4; ++q)
        if (!arc || IsAngleInArc(arc->m_dStart, arc->m_dEnd - arc->m_dStart, q * pi / 2.0))
          n.Offer(pts[q][0], pts[q][1]);
      break;
    }
    case KIND_SMART_SHAPE: {
      CPointList grips;
      e.GetGrips(grips, 1);
      // Only the second four of exactly eight grips are offered; with another number the indices
      // would not be known to fit.
      if (grips.GetSize() == 8)
        for (int i = 4; i < 8; ++i) n.Offer(*grips.GetAt(i));
      break;
    }
    default:
      break;
  }
  return n.Store(e, list, SNAP_QUADRANT);
}

bool SnapPerpendicular(const CCadEntity& e, double x, double y, double aperture, double fromX, double fromY,
                       CSnapPointList& list, int deferred) {
  e.MakePendingPoint();
  if (IsOneOf(e.GetType(), {KIND_BLOCK_INSERT, KIND_XREF})) return false;
  // In deferred mode the from point is not used: the nearest point on the curve is stored instead,
  // under the deferred kind.
  if (deferred) return SnapNearest(e, x, y, aperture, list, SNAP_DEFERRED_PERPENDICULAR);
  CNearest n{x, y, -1.0};
  double fx = 0.0, fy = 0.0;
  if (GetPerpendicularFoot(e, CPoint2D(fromX, fromY), CPoint2D(x, y), &fx, &fy)) n.Offer(fx, fy);
  // Each island is asked as an entity of its own, but the candidate is stored below under the
  // region's id.
  if (e.GetType() == KIND_REGION)
    for (int i = 0; i < e.GetIslandCount(); ++i)
      if (const CCadEntity* island = e.GetIsland(i);
          island && GetPerpendicularFoot(*island, CPoint2D(fromX, fromY), CPoint2D(x, y), &fx, &fy))
        n.Offer(fx, fy);
  return n.Store(e, list, SNAP_PERPENDICULAR);
}

bool SnapTangent(const CCadEntity& e, double x, double y, double aperture, double fromX, double fromY,
                 CSnapPointList& list, int deferred) {
  e.MakePendingPoint();
  const int k = e.GetType();
  if (IsOneOf(k, {KIND_LINE, KIND_CONSTRUCTION_LINE, KIND_RAY, KIND_POINT, KIND_BLOCK_INSERT, KIND_XREF}))
    return false;
  // As with the perpendicular, the from point plays no part yet and the nearest point on the curve
  // stands in.
  if (deferred) return SnapNearest(e, x, y, aperture, list, SNAP_DEFERRED_TANGENT);
  CNearest n{x, y, -1.0};
  const CPoint2D from(fromX, fromY);
  auto offerArc = [&](const CSegment2D& s, bool whole) {
    CPoint2D t1, t2;
    if (!TangentPointsFromPoint(from, CPoint2D(s.centerX, s.centerY), s.radius, &t1, &t2)) return;
    // Both tangent points are checked separately, as an arc may hold one, both or neither. From
    // (5,0) to a circle of radius 3 about the origin they are (1.8, 2.4) and (1.8, -2.4); the
    // upper half circle keeps only the first.
    for (const CPoint2D& t : {t1, t2})
      if (whole || IsAngleInArc(s.startAngle, s.sweep, std::atan2(t.y - s.centerY, t.x - s.centerX)))
        n.Offer(t);
  };
  auto offerArcSegments = [&](GkEdge* path) {
    const CSegment2DArray segments = PathSegments(e, path);
    for (int i = 0; i < segments.GetSize(); ++i)
      if (segments.GetAt(i)->IsArc()) offerArc(*segments.GetAt(i), false);
  };
  auto offer = [&](CPoint2D p) { n.Offer(p); };
  if (k == KIND_CIRCLE) {
    const CSegment2DArray segments = PathSegments(e, e.m_pPath.get());
    if (segments.GetSize() == 1) offerArc(*segments.GetAt(0), true);
  } else if (k == KIND_ARC || k == KIND_POLYLINE || k == KIND_RTF_TEXT || k == KIND_RASTER_IMAGE) {
    offerArcSegments(e.m_pPath.get());
  } else if (k == KIND_SPLINE || k == KIND_ELLIPSE || k == KIND_ELLIPTICAL_ARC || k == KIND_SMART_SHAPE) {
    // These kinds are handled through the vertices of their display path, so the result is as fine
    // as that path's vertices are dense.
    OfferVertexTangents(e, e.GetPath(0), e.IsClosed(), false, from, offer);
  } else if (k == KIND_REGION) {
    for (GkEdge* path : RegionPaths(e, false)) {
      // Two searches feed the same collector: fitted circles for boundaries made of many short
      // chords, and the exact arcs of the path. Each loop is treated as closed.
      OfferVertexTangents(e, path, true, true, from, offer);
      offerArcSegments(path);
    }
  }
  return n.Store(e, list, SNAP_TANGENT);
}

// The kind is a parameter because the deferred perpendicular and tangent snaps share this search
// and differ only in the label stored.
bool SnapNearest(const CCadEntity& e, double x, double y, double aperture, CSnapPointList& list, int kind) {
  e.MakePendingPoint();
  const int k = e.GetType();
  if (IsOneOf(k, {KIND_BLOCK_INSERT, KIND_XREF, KIND_TEXT, KIND_PATH_TEXT, KIND_ATTRIBUTE})) return false;
  CNearest n{x, y, aperture};
  GkPoint c;
  if (k == KIND_POINT) {
    if (GkArcGetCentre(e.m_pPath.get(), &c)) n.Offer(c.x, c.y);
  } else {
    // Every boundary of a region gets its own projection and the closest one wins. The segment
    // index and parameter are required by the call but not used.
    for (GkEdge* path : k == KIND_REGION ? RegionPaths(e, false) : std::vector{e.m_pPath.get()}) {
      int segment = 0;
      double t = 0.0;
      CPoint2D p;
      if (path && e.ProjectPoint(&segment, &t, x, y, &p, path)) n.Offer(p);
    }
  }
  return n.Store(e, list, kind);
}

bool SnapNode(const CCadEntity& e, double x, double y, double aperture, CSnapPointList& list) {
  e.MakePendingPoint();
  GkPoint c;
  // The kind is tested first, since the centre query would also answer for arcs and circles, which
  // are not nodes.
  if (e.GetType() != KIND_POINT || !GkArcGetCentre(e.m_pPath.get(), &c)) return false;
  CNearest n{x, y, aperture};
  n.Offer(c.x, c.y);
  return n.Store(e, list, SNAP_NODE);
}

bool SnapInsertion(const CCadEntity& e, double x, double y, CSnapPointList& list) {
  e.MakePendingPoint();
  CNearest n{x, y, -1.0};
  switch (e.GetType()) {
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      // Insertion points are read from the entity's data, so they need not lie on its drawn
      // outline.
      if (const CTextData* text = e.GetTextData()) n.Offer(text->m_ptInsert);
      break;
    case KIND_BLOCK_INSERT:
      if (e.GetBlockInsertData()) n.Offer(e.GetBlockInsertPoint());
      break;
    case KIND_XREF:
      if (e.GetXRefData()) n.Offer(e.GetXRefInsertPoint());
      break;
    default:
      break;
  }
  return n.Store(e, list, SNAP_INSERTION);
}

bool SnapVertex(const CCadEntity& e, double x, double y, CSnapPointList& list) {
  e.MakePendingPoint();
  const int k = e.GetType();
  if (IsOneOf(k, {KIND_CONSTRUCTION_LINE, KIND_RAY, KIND_CIRCLE, KIND_ELLIPSE, KIND_ELLIPTICAL_ARC,
                  KIND_POINT, KIND_SMART_SHAPE, KIND_BLOCK_INSERT, KIND_XREF}))
    return false;
  CNearest n{x, y, -1.0};
  if (k == KIND_SPLINE) {
    const CSplineData* data = e.GetSplineData();
    if (!data) return false;
    // All points of the spline's list are offered, not only the two ends that SnapEndPoint takes.
    for (int i = 0; i < data->points.GetSize(); ++i) n.Offer(*data->points.GetAt(i));
  } else {
    for (GkEdge* path : k == KIND_REGION ? RegionPaths(e, false) : std::vector{e.m_pPath.get()}) {
      if (!path) continue;
      CPoint2D p;
      // The start is offered once, and the loop below then adds the end of each segment; four
      // segments so give five points. On a closed path the last end falls on the start again,
      // which does no harm when only the nearest point counts.
      if (GetPathStartPoint(path, &p)) n.Offer(p);
      GkPoint end;
      if (path->kind == GK_EDGE_POLY)
        for (int i = 0; GkPolyGetSegment(path, i, nullptr, nullptr, &end, nullptr, nullptr, nullptr, nullptr);
             ++i)
          n.Offer(end.x, end.y);
      else if (k == KIND_LINE && GetPathEndPoint(path, &p))
        n.Offer(p);
    }
  }
  return n.Store(e, list, SNAP_VERTEX);
}

int SnapToCurve(const CCadEntity& e, double x, double y, double aperture, int mode, double fromX,
                double fromY, CSnapPointList& list, int deferred) {
  e.MakePendingPoint();
  // Deleted or unpickable entities and those without a path are turned away before the costlier
  // hit tests.
  if (!e.m_pPath || !e.IsPickable() || e.IsDeleted()) return 0;
  // The first test is twice as wide because nodes are tried before the narrower one. With an
  // aperture of 5, a cursor 8 units from the entity gets as far as the node snap, but no further.
  if (!e.HitTest(x, y, 2.0 * aperture, 0)) return 0;
  bool any = false;
  if (mode & SNAP_NODE) any = SnapNode(e, x, y, aperture, list) || any;
  // A node candidate stored above stays in the list.
  if (!e.HitTest(x, y, aperture, 0)) return 0;
  // In this and the following lines the generator is called before || any, so every requested kind
  // adds its candidate even when an earlier one succeeded.
  if (mode & SNAP_END_POINT) any = SnapEndPoint(e, x, y, list) || any;
  if (mode & SNAP_MID_POINT) any = SnapMidPoint(e, x, y, list) || any;
  if (mode & SNAP_CENTER) any = SnapCenter(e, x, y, list) || any;
  if (mode & SNAP_QUADRANT) any = SnapQuadrant(e, x, y, list) || any;
  if (mode & SNAP_PERPENDICULAR)
    any = SnapPerpendicular(e, x, y, aperture, fromX, fromY, list, deferred) || any;
  if (mode & SNAP_TANGENT) any = SnapTangent(e, x, y, aperture, fromX, fromY, list, deferred) || any;
  if (mode & SNAP_NEAREST) any = SnapNearest(e, x, y, aperture, list, SNAP_NEAREST) || any;
  if (mode & SNAP_INSERTION) any = SnapInsertion(e, x, y, list) || any;
  if (mode & SNAP_VERTEX) any = SnapVertex(e, x, y, list) || any;
  return any ? 1 : 0;
}

namespace {

// Gives a newly made edge or null, not the entity's own path, so the caller has to release it. The
// kind is 1 with the centre filled in when the end segment is an arc; otherwise it is 0 and cx and
// cy are left untouched.
GkEdge* EndSegmentEdge(const CCadEntity& e, bool atEnd, int* kind, double* cx, double* cy) {
  *kind = 0;
  // A closed path has no free end, so it has no end segment to give.
  if (!e.GetPath(1) || e.IsClosed()) return nullptr;
  switch (e.GetType()) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
      return e.GetPath(0) ? GkEdgeCopy(e.GetPath(0)) : nullptr;
    case KIND_ELLIPTICAL_ARC:
      // The elliptical arc is handed over as a whole and keeps kind 0, so its centre is not
      // reported.
      return GkEdgeCopy(e.GetPath(1));
    case KIND_POINT:
      return nullptr;
    default:
      break;
  }
  GkEdge* path = e.GetPath(0);
  const int n = e.GetPathSegmentCount(path);
  CSegment2D s;
  // Segments count from 0: of three, the start takes index 0 and the end index 2.
  if (!path || n < 1 || !e.GetSegment(s, atEnd ? n - 1 : 0, false, path)) return nullptr;
  if (s.IsArc()) {
    *kind = 1;
    *cx = s.centerX;
    *cy = s.centerY;
    // The arc is widened to its full circle, which lets the caller look for points beyond the
    // arc's end.
    const GkPoint c = {s.centerX, s.centerY};
    return GkCircleNew(&c, s.radius);
  }
  GkPoint p, dir;
  if (!(atEnd ? GkEdgeEndPointDir(path, &p, &dir) : GkEdgeStartPointDir(path, &p, &dir))) return nullptr;
  // Without a usable direction the two points of the line would coincide, so null is returned
  // instead.
  if (std::hypot(dir.x, dir.y) < 1e-12) return nullptr;
  // The second point only sets the direction: the edge runs through the path's end along its
  // tangent and does not have the segment's length.
  const GkPoint q = {p.x + dir.x, p.y + dir.y};
  return GkLineNew(&p, &q);
}

}  // namespace

// The caller releases the edge, and should read cx and cy only when the kind comes back as 1.
GkEdge* GetStartSegmentEdge(const CCadEntity& e, int* kind, double* cx, double* cy) {
  return EndSegmentEdge(e, false, kind, cx, cy);
}

// The same terms as for the start, taken at the last segment. For lines, construction lines, rays
// and elliptical arcs both functions give the same edge.
GkEdge* GetEndSegmentEdge(const CCadEntity& e, int* kind, double* cx, double* cy) {
  return EndSegmentEdge(e, true, kind, cx, cy);
}
