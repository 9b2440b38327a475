// Grip drags of secondary grips: midpoints, centres, tangent handles, rotation handles and the
// rounding handles of smart shapes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/GripDragFrames.h"
#include "drawing/geometry/GripDragSteps.h"
#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "kernel/GkEdge.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsSplineTangentReadout = 63015;

// Angle in radians from -pi to pi, measured from the first point. It is absolute, so callers that
// need a turn relative to an axis or a stored rotation subtract that themselves.
double Direction(CPoint2D from, CPoint2D to) { return std::atan2(to.y - from.y, to.x - from.x); }

// Reads the arc from `old` and builds the result in `e`. Grip 0 keeps both ends and bends the arc
// through the point; grip 1 takes the point as centre and carries the start along by d.
bool DragArcGrip(CCadEntity& e, const CCadEntity& old, int j, CPoint2D p, CPoint2D d,
                 const CGripDragCompanions& with) {
  GkPoint c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  if (!ArcData(old, &c, &r, &a0, &sweep) || j > 1) return false;
  CPoint2D start, mid, end;
  ArcThreePoints(c.x, c.y, r, a0, sweep, &start, &mid, &end);
  Put(with.anchor, CPoint2D(c.x, c.y));
  double radius = 0.0, w = 0.0, chord = 0.0;
  // With the old sweep kept and start and centre shifted alike, grip 1 moves the arc without
  // reshaping it: centre (0, 0) and start (5, 0) dragged by (2, 1) give centre (2, 1) and start
  // (7, 1), radius still 5.
  const bool ok = j == 0 ? MakeArcThreePoints(e, start, p, end, &radius, &w, &chord)
                         : MakeArcStartCentreSweep(e, CPoint2D(start.x + d.x, start.y + d.y), p, sweep,
                                                   &radius, &w, &chord);
  if (ok && with.readout) *with.readout = ArcReadout(radius, w, chord);
  return ok;
}

bool DragSplineTangent(CCadEntity& e, const CCadEntity& old, int j, CPoint2D d,
                       const CGripDragCompanions& with) {
  const CSplineData* data = old.GetSplineData();
  if (!data || !data->m_bTangents || j > 1) return false;
  double sx = data->m_dStartTanX, sy = data->m_dStartTanY, ex = data->m_dEndTanX, ey = data->m_dEndTanY;
  // The start tangent loses the drag and the end tangent gains it, because the start handle lies
  // against its tangent. A start tangent (3, 0) dragged by (1, 0) becomes (2, 0), an end tangent
  // (4, 0).
  if (j == 0) {
    sx -= d.x;
    sy -= d.y;
  } else {
    ex += d.x;
    ey += d.y;
  }
  // The call takes a pointer to a modifiable list, and the old entity's points must stay as they
  // were, so it gets a copy.
  CPointList points(data->points);
  if (!e.SetFitSplineWithTangents(&points, sx, sy, ex, ey)) return false;
  if (with.readout) {
    // The read-out gives the direction opposite to the dragged tangent, in degrees: a tangent of
    // (0, 1) reads as -90.
    const double tx = j == 0 ? sx : ex, ty = j == 0 ? sy : ey;
    *with.readout = platform::FormatC(platform::LoadString(kIdsSplineTangentReadout).c_str(),
                                      std::atan2(-ty, -tx) * 180.0 / std::numbers::pi);
  }
  return true;
}

// Handle 0 moves the centre, 1 and 2 turn the axes, 3 and 4 set the ends of an elliptical arc and
// are refused on a full ellipse. The two axis lengths a and b pass through unchanged.
bool DragEllipseGrip(CCadEntity& e, const CCadEntity& old, int j, CPoint2D p,
                     const CGripDragCompanions& with) {
  GkPoint c;
  double a = 0.0, b = 0.0, t = 0.0;
  // Going by how the results are used below, this call yields the centre, both axis lengths and
  // the axis angle of the ellipse.
  if (!GkNurbsGetControlPoint(old.GetPath(1), &c, &a, &b, &t)) return false;
  const CPoint2D centre(c.x, c.y);
  const CEllipticalArcData* arc = old.GetEllipticalArcData();
  double start = arc ? arc->m_dStart : 0.0, end = arc ? arc->m_dEnd : 0.0;
  if (j == 0) {
    c = GkPoint{p.x, p.y};
  } else if (j <= 2) {
    t = Direction(centre, p);
  } else if (arc && j <= 4) {
    (j == 3 ? start : end) = EllipseParamFromPolarAngle(Direction(centre, p) - t, a, b);
    // The end parameter runs on from the start.
    if (j == 4 && end < start) end += 2.0 * std::numbers::pi;
  } else {
    return false;
  }
  if (arc)
    e.SetEllipticalArc(c.x, c.y, a, b, t, start, end, true, true);
  else
    e.SetEllipse(c.x, c.y, a, b, t);
  // The rubber band starts at the centre before the step, while the anchor gets the centre after
  // it; the two differ for handle 0.
  LineTo(with.preview, centre, p);
  Put(with.anchor, CPoint2D(c.x, c.y));
  // The setters' results are not looked at, so a missing path is what marks the rebuild as failed.
  return e.GetPath(1) != nullptr;
}

// Rounding handles: grip 2k sets corner k's width, 2k + 1 its height; grip 10 moves the shape.
bool DragSmartShapeRounding(CCadEntity& e, int j, CPoint2D p, CPoint2D d) {
  CSmartShapeData* data = e.GetSmartShapeData();
  if (!data || data->points.GetSize() < 4) return false;
  if (j == 10) {
    for (int k = 0; k < 4; ++k) {
      data->points.GetAt(k)->x += d.x;
      data->points.GetAt(k)->y += d.y;
    }
  } else if (j >= 0 && j < 8) {
    // Grip 5, for example, gives k = 2 and is odd, so it sets the height b[2] of corner 2.
    const int k = j / 2;
    const CPoint2D* corner = data->points.GetAt(k);
    if (j % 2 == 0)
      data->a[k] = std::fabs(p.x - corner->x);
    else
      data->b[k] = std::fabs(p.y - corner->y);
  } else {
    return false;
  }
  const auto copy = [data](int to, int from) {
    data->a[to] = data->a[from];
    data->b[to] = data->b[from];
  };
  // The shape type ties corners together, and the copy runs after the edit so that followers take
  // the leader's new size. In type 3, grip 4 sets a[2] and corners 0, 1 and 3 then get it too. A
  // size set on a following corner is overwritten here; other types keep four independent corners.
  switch (data->m_nType) {
    case 1:
      copy(0, 3);
      copy(1, 2);
      break;
    case 2:
      copy(0, 1);
      copy(3, 2);
      break;
    case 3:
      for (int k : {0, 1, 3}) copy(k, 2);
      break;
    default:
      break;
  }
  // Geometry built from the former corners and rounding sizes no longer matches the data, so it is
  // dropped after the last change.
  e.FreeGeometry();
  return true;
}

// A polyline segment's midpoint. With as many segments as the grip threshold or more, when only
// arc midpoints are shown, only arcs bend.
bool DragPolylineMidpoint(CCadEntity& e, int j, CPoint2D d, CPickList* memo) {
  GkEdge* path = e.GetPath(1);
  const bool straightToo = e.GetPathSegmentCount(path) < g_Options.m_nMaxPolylineLinesVT2Midpoints;
  // Counted before the drag, which edits the path in place. If 4 segments had length and 3 have it
  // afterwards, the drag collapsed one and is refused; undoing the edit is left to the step that
  // called this.
  const int before = CountSegmentsWithLength(e, path);
  if (!DragPathSegment(e, path, j, d, straightToo, memo) || CountSegmentsWithLength(e, path) < before)
    return false;
  e.RecalcPathBounds(path);
  // The text runs along the path, so it is laid out again once the path has its final shape.
  if (e.GetType() == KIND_PATH_TEXT) e.LayoutPathText();
  return true;
}

bool DragRegionMidpoint(CCadEntity& e, int j, CPoint2D d, CPickList* memo) {
  // Grip numbers run on through the region's loops, and base is the number at which the found loop
  // begins: with base 4, grip 6 is segment 2 of that loop.
  int island = -1, base = 0;
  GkEdge* path = nullptr;
  if (!e.FindRegionVertexPathStrict(j, &island, &path, &base) || !path) return false;
  const int k = j - base;
  const int n = e.GetPathSegmentCount(path);
  const int before = CountSegmentsWithLength(e, path);
  if (k < 0 || k >= n || !DragPathSegment(e, path, k, d, true, memo)) return false;
  // A moved start carries the closing vertex along, a moved closing vertex the start.
  if (k == 0) CloseLoopAfterDrag(path, true);
  if (k == n - 1) CloseLoopAfterDrag(path, false);
  RefreshRegionLoops(e);
  // Both checks need the finished outline, so they come after the loop is closed and refreshed. A
  // collapsed segment or an invalid region refuses the step.
  return CountSegmentsWithLength(e, path) >= before && e.IsRegionValid();
}

// The text-angle handle of an arc, angular or radial dimension: the label keeps the direction
// from its position to the point.
bool TurnDimensionText(CCadEntity& e, CPoint2D p) {
  if (CArcDimData* d = e.GetArcDimData()) {
    d->m_dTextAngle = Direction(d->m_ptText, p);
    d->m_bTextAngleSet = 1;
  } else if (CAngularDimData* d = e.GetAngularDimData()) {
    d->m_dTextAngle = Direction(d->m_ptText, p);
    d->m_bTextAngleFixed = 1;
  } else if (CRadialDimData* d = e.GetRadialDimData()) {
    d->m_dTextAngle = Direction(d->m_ptTextPos, p);
    d->m_bTextAngleSet = 1;
  } else {
    return false;
  }
  // Rebuilds the dimension after angle and flag are both stored; without the flag the angle would
  // not count as set.
  e.RegenerateDimension();
  return true;
}

// The centre handle: an arc dimension moves whole, an angular one's vertex and a radial one's
// centre go to the point.
bool DragDimensionCentre(CCadEntity& e, int j, CPoint2D p, CPoint2D d) {
  if (j != 1) return false;
  if (e.GetArcDimData()) {
    e.Move(d.x, d.y);
    return true;
  }
  if (CAngularDimData* a = e.GetAngularDimData()) {
    // The vertex is stored twice, as the start of both measured lines, and the two copies must
    // stay equal.
    a->m_ptLine1Start = a->m_ptLine2Start = p;
    std::fill(a->m_nReserved, a->m_nReserved + 4, 0u);
    // The label's point is asked for after the vertex has moved, and the dimension is fitted to
    // it.
    e.FitAngularDimToPoints(e.GetAngularDimTextPoint());
    return true;
  }
  if (CRadialDimData* r = e.GetRadialDimData()) {
    r->m_ptCenter = p;
    r->m_nReserved[0] = r->m_nReserved[1] = 0;
    e.RegenerateRadialDim();
    return true;
  }
  return false;
}

// A leader's vertex-pair midpoint moves both vertices; its text handle turns the text about the
// first vertex, as a line's direction.
bool DragLeaderHandle(CCadEntity& e, int j, CPoint2D p, CPoint2D d, const CGripDragCompanions& with) {
  CLeaderData* leader = e.GetLeaderData();
  if (!leader || j < 0 || leader->GetSize() == 0) return false;
  // Handles below this count are midpoints and the next one is the text handle. Four vertices give
  // midpoints 0 to 2 and text handle 3; a spline leader has no midpoints, so its text handle is 0.
  const int pairs = leader->m_bSpline ? 0 : leader->GetSize() - 1;
  if (j < pairs) {
    for (int k : {j, j + 1}) {
      leader->GetAt(k)->x += d.x;
      leader->GetAt(k)->y += d.y;
    }
  } else if (j == pairs && !leader->m_astrLines.empty()) {
    const CPoint2D first = *leader->GetAt(0);
    leader->m_dAnnotationAngle = Direction(first, p);
    NormalizeAngleToRange(leader->m_dAnnotationAngle, -kTextHalfPi, kTextHalfPi);
    Put(with.anchor, first);
  } else {
    return false;
  }
  e.RegenerateLeaderDim();
  return true;
}

// Chooses the edit by the kind of the entity before the step. Kinds that are rebuilt from scratch
// read their start from `old`, the others change their record in `e`. False refuses the step.
bool DragSecondary(CCadEntity& e, const CCadEntity& old, double x, double y, int j, CPoint2D d,
                   const CGripDragCompanions& with) {
  const CPoint2D p(x, y);
  switch (old.GetType()) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D s, t;
      if (!old.GetEndPointPt(0, &s, old.GetPath(1)) || !old.GetEndPointPt(1, &t, old.GetPath(1)))
        return false;
      // Both ends move by the same drag, so length and direction stay whichever grip was taken.
      // The old type is passed on to keep a ray a ray and a construction line a construction line.
      return MakeLine(e, CPoint2D(s.x + d.x, s.y + d.y), CPoint2D(t.x + d.x, t.y + d.y),
                      static_cast<int16_t>(old.GetType())) != 0;
    }
    case KIND_ARC:
      return DragArcGrip(e, old, j, p, d, with);
    case KIND_CIRCLE: {
      double r = 0.0;
      return GkArcGetRadius(old.GetPath(1), &r) && MakeCircle(e, p, r) != 0;
    }
    case KIND_POLYLINE:
    case KIND_PATH_TEXT:
      return DragPolylineMidpoint(e, j, d, with.memo);
    case KIND_SPLINE:
      return DragSplineTangent(e, old, j, d, with);
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
      return DragEllipseGrip(e, old, j, p, with);
    case KIND_POINT: {
      CPointData* data = e.GetPointData();
      GkPoint c;
      if (!data || !GkArcGetCentre(e.GetPath(1), &c)) return false;
      data->m_dAngle = Direction(CPoint2D(c.x, c.y), p);
      LineTo(with.preview, CPoint2D(c.x, c.y), p);
      return true;
    }
    case KIND_SMART_SHAPE:
      return DragSmartShapeRounding(e, j, p, d);
    case KIND_REGION:
      return DragRegionMidpoint(e, j, d, with.memo);
    case KIND_TEXT:
    case KIND_ATTRIBUTE: {
      CTextData* text = e.GetTextData();
      if (!text) return false;
      // One handle sets both size and direction: with the insertion point at (0, 0), a handle at
      // (3, 4) gives height 5 and an angle of about 53 degrees.
      const double height = std::hypot(x - text->m_ptInsert.x, y - text->m_ptInsert.y);
      // A handle dropped on the insertion point would leave no direction and no height.
      if (height <= 1e-7) return false;
      text->m_dAngle = Direction(text->m_ptInsert, p);
      text->m_Style.m_fHeight = static_cast<float>(height);
      e.RegenerateText();
      return true;
    }
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE:
      return DragFrameHandle(e, j, p, d);
    case KIND_DIM_LINEAR: {
      // The text-angle handle turns the text, which then keeps its angle.
      CLinearDimData* dim = e.GetLinearDimData();
      if (!dim || j != 0) return false;
      dim->m_dTextAngle = Direction(dim->m_ptText, p);
      dim->m_bTextAngleSet = 1;
      e.RegenerateDimension();
      return true;
    }
    case KIND_DIM_ARC:
    case KIND_DIM_ANGULAR:
    case KIND_DIM_RADIAL:
      return j == 0 ? TurnDimensionText(e, p) : DragDimensionCentre(e, j, p, d);
    case KIND_DIM_ORDINATE:
      if (COrdinateDimData* dim = e.GetOrdinateDimData(); dim && j <= 1) {
        // Handle 0 turns the text about the leader's end, handle 1 moves the datum point.
        if (j == 0) {
          dim->m_dTextAngle = Direction(dim->m_ptLeaderEnd, p);
          dim->m_bTextAngleSet = 1;
        } else {
          dim->m_ptDatum = p;
        }
        e.RegenerateOrdinateDim();
        return true;
      }
      return false;
    case KIND_DIM_TOLERANCE:
      if (CToleranceData* dim = e.GetToleranceData(); dim && j == 0) {
        dim->m_dRotation = Direction(dim->m_ptInsert, p);
        e.RegenerateTolerance();
        Put(with.anchor, dim->m_ptInsert);
        return true;
      }
      return false;
    case KIND_DIM_LEADER:
      return DragLeaderHandle(e, j, p, d, with);
    case KIND_BLOCK_INSERT:
    case KIND_XREF: {
      const bool xref = old.GetType() == KIND_XREF;
      const CPoint2D at = xref ? e.GetXRefInsertPoint() : e.GetBlockInsertPoint();
      // Rotate takes a turn, not a final angle, so the present rotation is subtracted: an insert
      // at 30 degrees with its handle dragged to 90 turns by 60.
      e.Rotate(at, Direction(at, p) - (xref ? e.GetXRefRotation() : e.GetBlockInsertRotation()));
      Put(with.anchor, at);
      Put(with.reference, at);
      return true;
    }
    default:
      // Kinds without a case here accept the step unchanged instead of refusing it.
      return true;
  }
}

}  // namespace

void MoveSecondaryGrip(CCadEntity& e, double x, double y, int j, const CGripDragCompanions& with) {
  if (j < 0) return;
  // The grips are built anew so that index j and the grip's position match the entity as it is
  // now; the drag below is measured from that position.
  e.BuildSecondaryGrips(with.context);
  const CPoint2D* grip = e.m_Grips.GetAt(j);
  // A grip at (2, 3) moved to (5, 7) gives the drag (3, 4). If j has no grip the drag is zero,
  // which leaves the edits that work by d without movement, while those that work by the point
  // still use it.
  const CPoint2D d = grip ? CPoint2D(x - grip->x, y - grip->y) : CPoint2D(0.0, 0.0);
  RunGripStep(e, [&](const CCadEntity& before) { return DragSecondary(e, before, x, y, j, d, with); });
}
