// The three grip lists of an entity (primary, secondary and arc quarter grips) and the searches
// that find or collect them at a point, in a window or inside a closed entity.
#include <cmath>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/SnapPoint.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdge.h"
#include "shell/Globals.h"

namespace {

// The path's start point (when asked) and the end point of each segment; a non-polyline edge
// gives its end point.
void AddPathVertices(const GkEdge* path, CPointList& list, bool withStart) {
  CPoint2D p;
  // A polyline path of n segments yields n + 1 points with the start and n without it. On a closed
  // path the last end point repeats the start.
  if (withStart && GetPathStartPoint(path, &p)) list.AddXY(p.x, p.y, 1);
  if (path->kind != GK_EDGE_POLY) {
    if (GetPathEndPoint(path, &p)) list.AddXY(p.x, p.y, 1);
    return;
  }
  GkPoint end;
  // The segment count is not asked for beforehand: the loop runs until GkPolyGetSegment reports no
  // segment i. Only the end point is requested; the other outputs are passed as null.
  for (int i = 0; GkPolyGetSegment(path, i, nullptr, nullptr, &end, nullptr, nullptr, nullptr, nullptr); ++i)
    list.AddXY(end.x, end.y, 1);
}

// Segment midpoints of a polyline path: active when the path has fewer segments than the option's
// threshold, or on arc segments.
void AddSegmentMidpoints(const CCadEntity& e, GkEdge* path, CPointList& list) {
  CSegment2DArray segments;
  if (!path || !e.GetSegments(segments, true, path)) return;
  // With a threshold of 10, a path of 9 segments has its midpoints active, while a path of 10
  // keeps only those on arcs active. Inactive midpoints are still stored with flag 0, so the
  // position in the list keeps matching the segment number.
  const bool all = segments.GetSize() < g_Options.m_nMaxPolylineLinesVT2Midpoints;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    list.AddXY(s->midX, s->midY, all || s->IsArc() ? 1 : 0);
  }
}

// Callers use a and b as half axes and t as the direction of the first axis in radians. A null
// path gives false and leaves the outputs untouched.
bool EllipseAxes(const GkEdge* path, GkPoint* c, double* a, double* b, double* t) {
  return path && GkNurbsGetControlPoint(path, c, a, b, t);
}

// The start points of a frame path's first four segments; false when it has fewer.
bool FrameCorners(const CCadEntity& e, const GkEdge* path, CPoint2D corners[4]) {
  CPointList vertices;
  // A closed four-sided frame lists five vertices, its start and four segment ends, the fifth
  // repeating the first. Fewer than five means there are not four sides, and corners is then left
  // unwritten.
  if (!e.GetVertices(vertices, const_cast<GkEdge*>(path)) || vertices.GetSize() < 5) return false;
  for (int k = 0; k < 4; ++k) corners[k] = CPoint2D(vertices.GetAt(k)->x, vertices.GetAt(k)->y);
  return true;
}

// The length of segment k of a path; 0 without it.
double SegmentLength(const CCadEntity& e, const GkEdge* path, int k) {
  CSegment2D s;
  // A null path or a failed segment lookup both give 0, which callers test with side > 0.0 to
  // choose their fallback length.
  return path && e.GetSegment(s, k, false, const_cast<GkEdge*>(path)) ? s.GetLength() : 0.0;
}

// Adds an active grip at a polar offset, with the angle in radians. From (10, 0) at pi / 2 with
// length 5 it lands on (10, 5).
void AddAlong(CPointList& list, CPoint2D from, double angle, double length) {
  list.AddXY(from.x + length * std::cos(angle), from.y + length * std::sin(angle), 1);
}

// The length of a dimension's text-angle handle: half its text box's first side, or a fifth of
// its measured value while it has no box.
double TextHandleLength(const CCadEntity& e, const CDimensionData& d, double measured) {
  const double side = SegmentLength(e, d.m_pTextFrame.get(), 0);
  // A first side of 30 puts the handle 15 from the text; with no box, a measure of 50 puts it 10
  // away.
  return side > 0.0 ? side / 2.0 : measured / 5.0;
}

}  // namespace

// Covers kinds whose primary grips are path vertices, end points or spline points.
// KIND_DIM_TOLERANCE also lists its path's vertices in GetGrips but is not counted here.
bool CCadEntity::HasVertexGrips() const {
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_ARC:
    case KIND_POLYLINE:
    case KIND_SPLINE:
    case KIND_REGION:
    case KIND_PATH_TEXT:
    case KIND_DIM_LEADER:
      return true;
    default:
      return false;
  }
}

// Primary grips. The position in the list is the grip's identity: FindGripAt, CollectGripsAt and
// the hit index hand it on, so the order within a kind must stay fixed, and a grip that is
// switched off is added with flag 0 rather than left out. The result is 0 only without a path; a
// kind that adds nothing still returns 1. With clearFirst 0 the grips are appended and positions
// are offset by what the list already held.
int CCadEntity::GetGrips(CPointList& list, int clearFirst) const {
  MakePendingPoint();
  if (clearFirst) list.RemoveAll();
  // For a smart shape the path only decides whether there are grips at all; the points themselves
  // come from its data.
  GkEdge* path = m_nKind == KIND_SMART_SHAPE ? GetPath(0) : m_pPath.get();
  if (!path) return 0;
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D a, b;
      // Both ends are read before either is added, so a failed lookup never leaves a lone point at
      // index 0.
      if (GetPathStartPoint(path, &a) && GetPathEndPoint(path, &b)) {
        list.AddXY(a.x, a.y, 1);
        list.AddXY(b.x, b.y, 1);
      }
      break;
    }
    case KIND_ARC:
    case KIND_POLYLINE:
    case KIND_PATH_TEXT:
    case KIND_DIM_TOLERANCE:
    case KIND_DIM_LEADER:
      AddPathVertices(path, list, true);
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (!GkArcGetCentre(path, &c) || !GkArcGetRadius(path, &r)) break;
      // Quadrant points counter-clockwise from the right: centre (10, 10) with radius 5 gives (15,
      // 10), (10, 15), (5, 10), (10, 5).
      list.AddXY(c.x + r, c.y, 1);
      list.AddXY(c.x, c.y + r, 1);
      list.AddXY(c.x - r, c.y, 1);
      list.AddXY(c.x, c.y - r, 1);
      break;
    }
    case KIND_SPLINE:
      // Spline grips are the stored data points, not vertices taken from the path.
      if (const CSplineData* data = GetSplineData()) list.CopyPoints(data->points, true);
      break;
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, t = 0.0;
      if (!EllipseAxes(path, &c, &a, &b, &t)) break;
      const CEllipticalArcData* arc = m_nKind == KIND_ELLIPTICAL_ARC ? GetEllipticalArcData() : nullptr;
      // Only an elliptical arc sweeping more than pi has its axis points filtered. A full ellipse
      // has no arc data here, so wide is false and the test below never dereferences the null
      // pointer.
      const bool wide = arc && arc->m_dEnd - arc->m_dStart > std::numbers::pi;
      const double ux = std::cos(t), uy = std::sin(t);
      // Axis ends at the ellipse parameters 0, pi/2, pi and 3pi/2, where (ux, uy) is the first
      // axis and (-uy, ux) the second. Half axes 4 and 2 with t = 0 around the origin give (4, 0),
      // (0, 2), (-4, 0), (0, -2).
      const double pts[4][2] = {{c.x + a * ux, c.y + a * uy},
                                {c.x - b * uy, c.y + b * ux},
                                {c.x - a * ux, c.y - a * uy},
                                {c.x + b * uy, c.y - b * ux}};
      for (int k = 0; k < 4; ++k) {
        // For an arc from 0.5 to 4.5 the sweep is 4.0, so the filter applies: parameters 1.57 and
        // 3.14 lie on the arc and stay active, while 0 and 4.71 fall outside and get flag 0.
        const bool on =
            !wide || IsAngleInArc(arc->m_dStart, arc->m_dEnd - arc->m_dStart, k * std::numbers::pi / 2.0);
        list.AddXY(pts[k][0], pts[k][1], on ? 1 : 0);
      }
      break;
    }
    case KIND_POINT: {
      GkPoint c;
      if (GkArcGetCentre(path, &c)) list.AddXY(c.x, c.y, 1);
      break;
    }
    case KIND_SMART_SHAPE: {
      const CSmartShapeData* data = GetSmartShapeData();
      if (!data || data->points.GetSize() < 4) break;
      // The type code holds the symmetry mode: 1 mirrored top to bottom, 2 left to right, 3 both.
      const int mode = data->m_nType;
      // Corners that follow from a mirrored one are inactive. Mode 0 leaves four active, mode 1
      // corners 0 and 1, mode 2 corners 0 and 3, and mode 3 none, so that only the edge midpoints
      // remain usable.
      const bool active[4] = {mode != 3, mode == 0 || mode == 1, mode == 0, mode == 0 || mode == 2};
      for (int k = 0; k < 4; ++k)
        list.AddXY(data->points.GetAt(k)->x, data->points.GetAt(k)->y, active[k] ? 1 : 0);
      // Edge midpoints take indexes 4 to 7; the modulo closes the last edge from corner 3 back to
      // corner 0.
      for (int k = 0; k < 4; ++k) {
        const CPoint2D* p = data->points.GetAt(k);
        const CPoint2D* q = data->points.GetAt((k + 1) % 4);
        list.AddXY((p->x + q->x) / 2.0, (p->y + q->y) / 2.0, 1);
      }
      break;
    }
    case KIND_REGION:
      AddPathVertices(path, list, true);
      // Island grips continue the numbering after the outer contour. Their start is left out
      // because on a closed island the last end point already stands there. An island without a
      // path adds nothing and shifts the indexes of those after it.
      for (int i = 0; i < GetIslandCount(); ++i)
        if (const CCadEntity* island = GetIsland(i); island && island->m_pPath)
          AddPathVertices(island->m_pPath.get(), list, false);
      break;
    case KIND_TEXT:
      if (const CTextData* text = GetTextData()) list.AddXY(text->m_ptInsert.x, text->m_ptInsert.y, 1);
      break;
    case KIND_DIM_LINEAR:
      // Index order is origin 1, origin 2, tip 1, tip 2, text, so the text grip is index 4.
      if (const CLinearDimData* d = GetLinearDimData())
        for (const CPoint2D& p : {d->m_ptOrigin1, d->m_ptOrigin2, d->m_ptTip1, d->m_ptTip2, d->m_ptText})
          list.AddXY(p.x, p.y, 1);
      break;
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE: {
      CPoint2D corners[4];
      if (FrameCorners(*this, path, corners))
        for (const CPoint2D& p : corners) list.AddXY(p.x, p.y, 1);
      break;
    }
    case KIND_DIM_ARC:
      // The data pointer guards the whole list: the computed points are asked for only when the
      // arc dimension data exists. The stored text position comes last, at index 5.
      if (const CArcDimData* d = GetArcDimData())
        for (const CPoint2D& p : {GetArcDimStart(), GetArcDimEnd(), GetArcDimLineStart(), GetArcDimLineEnd(),
                                  GetArcDimTextPoint(), d->m_ptText})
          list.AddXY(p.x, p.y, 1);
      break;
    case KIND_DIM_ORDINATE:
      if (const COrdinateDimData* d = GetOrdinateDimData())
        for (const CPoint2D& p : {d->m_ptFeature, d->m_ptLeaderEnd}) list.AddXY(p.x, p.y, 1);
      break;
    case KIND_DIM_ANGULAR:
      if (const CAngularDimData* d = GetAngularDimData())
        for (const CPoint2D& p :
             {GetAngularDimFirstPoint(), GetAngularDimSecondPoint(), GetAngularDimArcStart(),
              GetAngularDimArcEnd(), GetAngularDimTextPoint(), d->m_ptText})
          list.AddXY(p.x, p.y, 1);
      break;
    case KIND_DIM_RADIAL:
      if (const CRadialDimData* d = GetRadialDimData())
        for (const CPoint2D& p : {GetRadialDimCirclePoint(), GetRadialDimTextPoint(), d->m_ptTextPos})
          list.AddXY(p.x, p.y, 1);
      break;
    case KIND_BLOCK_INSERT: {
      const CPoint2D at = GetBlockInsertPoint();
      list.AddXY(at.x, at.y, 1);
      break;
    }
    case KIND_ATTRIBUTE:
      if (const CTextData* text = GetTextData()) list.AddXY(text->m_ptInsert.x, text->m_ptInsert.y, 1);
      break;
    case KIND_XREF: {
      const CPoint2D at = GetXRefInsertPoint();
      list.AddXY(at.x, at.y, 1);
      break;
    }
    case KIND_PRINT_AREA: {
      const CPrintSheetData* sheet = GetPrintSheet();
      CPoint2D corners[4];
      if (!sheet || !FrameCorners(*this, path, corners)) break;
      // A sheet fitted to the drawing keeps its four corners in the list but inactive, so point
      // searches skip them while the indexes stay the same.
      for (const CPoint2D& p : corners) list.AddXY(p.x, p.y, sheet->m_bFitToDrawing == 1 ? 0 : 1);
      break;
    }
    default:
      break;
  }
  return 1;
}

// Fills m_Grips, the entity's own cached list, unlike GetGrips, which writes to the caller's. As
// with the primary grips, the index identifies the grip.
void CCadEntity::BuildSecondaryGrips(const CRenderContext* context) {
  MakePendingPoint();
  // A filled list is kept as it stands, so the context counts only when the list is built, and
  // m_Grips has to be emptied before changed geometry shows up here. A build that found no grips
  // leaves the list empty and is tried again on the next call.
  if (!m_Grips.IsEmpty()) return;
  GkEdge* path = m_nKind == KIND_SMART_SHAPE ? GetPath(0) : m_pPath.get();
  if (!path) return;
  CPointList& list = m_Grips;
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D a, b;
      if (GetPathStartPoint(path, &a) && GetPathEndPoint(path, &b))
        list.AddXY((a.x + b.x) / 2, (a.y + b.y) / 2, 1);
      break;
    }
    case KIND_ARC: {
      GkPoint c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      if (!GetArcPathData(path, &c, &r, &a0, &sweep)) break;
      CPoint2D start, middle, end;
      ArcThreePoints(c.x, c.y, r, a0, sweep, &start, &middle, &end);
      // Index 0 is the point halfway along the arc, index 1 the centre. The points at a quarter
      // and three quarters come from GetArcQuarterGrips.
      list.AddXY(middle.x, middle.y, 1);
      list.AddXY(c.x, c.y, 1);
      break;
    }
    case KIND_CIRCLE: {
      GkPoint c;
      if (GkArcGetCentre(path, &c)) list.AddXY(c.x, c.y, 1);
      break;
    }
    case KIND_POLYLINE:
    case KIND_PATH_TEXT:
      AddSegmentMidpoints(*this, path, list);
      break;
    case KIND_SPLINE: {
      const CSplineData* data = GetSplineData();
      if (!data || !data->m_bTangents || data->points.IsEmpty()) break;
      const CPoint2D* first = data->points.GetAt(0);
      const CPoint2D* last = data->points.GetLast();
      // The tangent is subtracted at the start and added at the end, so each handle lies beyond
      // its end of the curve. A first point (0, 0) with tangent (3, 1) has its handle at (-3, -1).
      list.AddXY(first->x - data->m_dStartTanX, first->y - data->m_dStartTanY, 1);
      list.AddXY(last->x + data->m_dEndTanX, last->y + data->m_dEndTanY, 1);
      break;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, t = 0.0;
      if (!EllipseAxes(path, &c, &a, &b, &t)) break;
      // The two inner grips sit at 0.7 of the first half axis, 7 from the centre when a is 10,
      // which keeps them clear of the centre and of the primary grips at the axis ends.
      const double dx = 0.7 * a * std::cos(t), dy = 0.7 * a * std::sin(t);
      list.AddXY(c.x, c.y, 1);
      list.AddXY(c.x + dx, c.y + dy, 1);
      list.AddXY(c.x - dx, c.y - dy, 1);
      if (m_nKind == KIND_ELLIPTICAL_ARC) {
        CPoint2D s, e;
        // The end points of an elliptical arc follow at indexes 3 and 4, and are added only when
        // both can be found.
        if (GetEndPointPt(0, &s) && GetEndPointPt(1, &e)) {
          list.AddXY(s.x, s.y, 1);
          list.AddXY(e.x, e.y, 1);
        }
      }
      break;
    }
    case KIND_POINT: {
      const CPointData* data = GetPointData();
      GkPoint c;
      if (!data || data->m_strLabel.empty() || !GkArcGetCentre(path, &c)) break;
      // With a mapping the handle stands 50 pixels from the point, converted to drawing length at
      // the scale in force when the list is built; without one it is 100 drawing units away. A
      // point without a label has no handle.
      const double length = context && context->m_pMapping ? context->m_pMapping->PixelsToLengthX(50) : 100.0;
      list.AddXY(c.x + length * std::cos(data->m_dAngle), c.y + length * std::sin(data->m_dAngle), 1);
      break;
    }
    case KIND_SMART_SHAPE: {
      const CSmartShapeData* data = GetSmartShapeData();
      if (!data || data->points.GetSize() < 4) break;
      double X[5], Y[5], SX[4], SY[4], T1x[4], T2x[4], T1y[4], T2y[4];
      GetSmartShapeCorners(X, Y, SX, SY, T1x, T2x, T1y, T2y);
      // Change in x per unit of y along the side from corner 1 to corner 2, used to keep the
      // offset grips on the slanted sides; the side at corners 0 and 3 uses it mirrored. From (10,
      // 0) to (12, 20) s is 0.1, so SY[1] = 5 gives the grip (10.5, 5). A side with no height uses
      // 1.0 to avoid dividing by zero.
      const double s = std::fabs(Y[2] - Y[1]) <= 1e-7 ? 1.0 : (X[2] - X[1]) / (Y[2] - Y[1]);
      const int mode = data->m_nType;
      // Two grips per corner, one along each adjoining side. The pair at corner 2 is active in
      // every mode; the other corners drop out when symmetry makes them follow it.
      const uint8_t m0 = mode == 0, m02 = mode == 0 || mode == 2, m01 = mode == 0 || mode == 1;
      list.AddXY(X[0] + SX[0], Y[0], m0);
      list.AddXY(X[0] - s * SY[0], Y[0] + SY[0], m0);
      list.AddXY(X[1] - SX[1], Y[1], m02);
      list.AddXY(X[1] + s * SY[1], Y[1] + SY[1], m02);
      list.AddXY(X[2] - SX[2], Y[2], 1);
      list.AddXY(X[2] - s * SY[2], Y[2] - SY[2], 1);
      // The pair for corner 3 is entered twice, at indexes 6 and 7 and again at 8 and 9, which
      // places the middle grip below at index 10.
      for (int twice = 0; twice < 2; ++twice) {
        list.AddXY(X[3] + SX[3], Y[3], m01);
        list.AddXY(X[3] + s * SY[3], Y[3] - SY[3], m01);
      }
      list.AddXY((X[0] + X[1]) / 2.0, (Y[0] + Y[3]) / 2.0, 1);
      break;
    }
    case KIND_REGION:
      AddSegmentMidpoints(*this, path, list);
      // The midpoint threshold is applied to each contour separately, so a many-sided outline can
      // have inactive midpoints while a small island keeps its own active. A null island path is
      // ignored by the helper.
      for (int i = 0; i < GetIslandCount(); ++i)
        if (const CCadEntity* island = GetIsland(i)) AddSegmentMidpoints(*this, island->m_pPath.get(), list);
      break;
    case KIND_TEXT: {
      const CTextData* text = GetTextData();
      // Text offers its rotation handle, one text height from the insertion point, only when the
      // context asks for it.
      if (!text || !context || !context->m_bTextHandles) break;
      const double h = text->m_Style.m_fHeight;
      list.AddXY(text->m_ptInsert.x + h * std::cos(text->m_dAngle),
                 text->m_ptInsert.y + h * std::sin(text->m_dAngle), 1);
      break;
    }
    case KIND_DIM_LINEAR: {
      // The text-angle handle, half the text box's first side (a fifth of the measure without a box)
      // from the text position.
      const CLinearDimData* d = GetLinearDimData();
      if (!d) break;
      const double side = SegmentLength(*this, d->m_pTextFrame.get(), 0);
      AddAlong(list, d->m_ptText, d->m_dTextAngle, side > 0.0 ? side / 2.0 : d->m_dMeasurement / 5.0);
      break;
    }
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE: {
      // The edge midpoints, the position and the rotation handle a third of the width along the
      // angle.
      const CRtfTextData* rtf = GetRtfTextData();
      const CRasterData* raster = GetRasterData();
      if (!rtf && !raster) break;
      CPoint2D c[4];
      // The midpoints take indexes 0 to 3, the position 4 and the rotation handle 5. Without a
      // four-cornered frame the midpoints are absent and the position is index 0.
      if (FrameCorners(*this, path, c))
        for (int k = 0; k < 4; ++k)
          list.AddXY((c[k].x + c[(k + 1) % 4].x) / 2.0, (c[k].y + c[(k + 1) % 4].y) / 2.0, 1);
      const CPoint2D centre = rtf ? rtf->m_ptCenter : raster->m_ptCenter;
      list.AddXY(centre.x, centre.y, 1);
      AddAlong(list, centre, rtf ? rtf->m_dAngle : raster->m_dRotation,
               (rtf ? rtf->m_dWidth : raster->m_dWidth) / 3.0);
      break;
    }
    case KIND_DIM_ARC:
      if (const CArcDimData* d = GetArcDimData()) {
        AddAlong(list, d->m_ptText, d->m_dTextAngle, TextHandleLength(*this, *d, d->m_dMeasurement));
        list.AddXY(d->m_ptCentre.x, d->m_ptCentre.y, 1);
      }
      break;
    case KIND_DIM_ORDINATE:
      if (const COrdinateDimData* d = GetOrdinateDimData()) {
        // Without a text box the length comes from the horizontal plus vertical distance between
        // feature and leader end: (0, 0) and (6, 4) give 10, halved to 5.
        const double spread = std::fabs(d->m_ptFeature.x - d->m_ptLeaderEnd.x) +
                              std::fabs(d->m_ptFeature.y - d->m_ptLeaderEnd.y);
        const double side = SegmentLength(*this, d->m_pTextFrame.get(), 0);
        AddAlong(list, d->m_ptLeaderEnd, d->m_dTextAngle, (side > 0.0 ? side : spread) / 2.0);
        list.AddXY(d->m_ptDatum.x, d->m_ptDatum.y, 1);
      }
      break;
    case KIND_DIM_ANGULAR:
      if (const CAngularDimData* d = GetAngularDimData()) {
        // The sweep serves as the measured value here, so without a text box the handle is a fifth
        // of the sweep away.
        AddAlong(list, d->m_ptText, d->m_dTextAngle, TextHandleLength(*this, *d, d->m_dSweep));
        list.AddXY(d->m_ptCenter.x, d->m_ptCenter.y, 1);
      }
      break;
    case KIND_DIM_RADIAL:
      if (const CRadialDimData* d = GetRadialDimData()) {
        AddAlong(list, d->m_ptTextPos, d->m_dTextAngle, TextHandleLength(*this, *d, d->m_dMeasurement));
        list.AddXY(d->m_ptCenter.x, d->m_ptCenter.y, 1);
      }
      break;
    case KIND_DIM_TOLERANCE:
      if (const CToleranceData* d = GetToleranceData()) {
        // The distance is the full length of the second side of the tolerance's own path, or 10
        // units when that side cannot be read.
        const double side = SegmentLength(*this, path, 1);
        AddAlong(list, d->m_ptInsert, d->m_dRotation, side > 0.0 ? side : 10.0);
      }
      break;
    case KIND_DIM_LEADER:
      if (const CLeaderData* d = GetLeaderData()) {
        // A splined leader has no segment midpoints. A straight one with n points adds n - 1, so
        // its annotation handle comes at index n - 1, against index 0 for a spline.
        if (!d->m_bSpline)
          for (int i = 0; i + 1 < d->GetSize(); ++i)
            list.AddXY((d->GetAt(i)->x + d->GetAt(i + 1)->x) / 2.0,
                       (d->GetAt(i)->y + d->GetAt(i + 1)->y) / 2.0, 1);
        if (!d->m_astrLines.empty() && d->GetSize() > 0) {
          CExtents2D box;
          if (d->m_pParts) d->m_pParts->GetExtents(box, false);
          // The handle distance is the mean of the annotation's width and height: 30 by 10 gives
          // 20. With no parts or an empty box it falls back to text height times overall scale, so
          // the handle does not collapse onto the leader's first point.
          double length = box.IsEmpty() ? 0.0 : (box.Width() + box.Height()) / 2.0;
          if (length < 1e-7) length = d->m_pStyle->m_TextStyle.m_fHeight * d->m_pStyle->m_fOverallScale;
          AddAlong(list, *d->GetAt(0), d->m_dAnnotationAngle, length);
        }
      }
      break;
    case KIND_BLOCK_INSERT: {
      // The rotation handle, half the frame's second side from the insertion point.
      const double side = SegmentLength(*this, path, 1);
      AddAlong(list, GetBlockInsertPoint(), GetBlockInsertRotation(), side > 0.0 ? side / 2.0 : 10.0);
      break;
    }
    case KIND_ATTRIBUTE:
      if (const CTextData* text = GetTextData())
        AddAlong(list, text->m_ptInsert, text->m_dAngle, text->m_Style.m_fHeight);
      break;
    case KIND_XREF: {
      // The rotation handle, half the outline's second side from the insertion point.
      const double side = SegmentLength(*this, path, 1);
      AddAlong(list, GetXRefInsertPoint(), GetXRefRotation(), side > 0.0 ? side / 2.0 : 10.0);
      break;
    }
    case KIND_PRINT_AREA: {
      const CPrintSheetData* sheet = GetPrintSheet();
      CPoint2D c[4];
      // A sheet fitted to the drawing has no secondary grips, matching its inactive corners in
      // GetGrips.
      if (!sheet || sheet->m_bFitToDrawing == 1 || !FrameCorners(*this, path, c)) break;
      for (int k = 0; k < 4; ++k)
        list.AddXY((c[k].x + c[(k + 1) % 4].x) / 2.0, (c[k].y + c[(k + 1) % 4].y) / 2.0, 1);
      list.AddXY(sheet->m_ptCenter.x, sheet->m_ptCenter.y, 1);
      break;
    }
    default:
      break;
  }
}

int CCadEntity::GetArcQuarterGrips(CPointList& list, int clearFirst) const {
  MakePendingPoint();
  if (clearFirst) list.RemoveAll();
  if (!m_pPath) return 0;
  // Other kinds report success with no quarter grips, so callers can run this search without
  // testing the kind first.
  if (m_nKind != KIND_ARC) return 1;
  GkPoint c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  if (!GetArcPathData(m_pPath.get(), &c, &r, &a0, &sweep)) return 1;
  for (const double f : {0.25, 0.75}) {
    // The angle is measured along the sweep, so a negative sweep works too. With a0 = 0 and a
    // sweep of 2 the grips are at 0.5 and 1.5 radians, tagged 500 and 1500; the tag is the angle
    // in thousandths of a radian, truncated toward zero.
    const double a = a0 + f * sweep;
    list.AddXYTag(c.x + r * std::cos(a), c.y + r * std::sin(a), static_cast<int>(a * 1000.0));
  }
  return 1;
}

// Searches the primary, secondary and quarter grips in that order with one shared best distance,
// so a later list has to compete with what an earlier one found. The three indexes are not
// exclusive: a primary index stays set when a secondary grip is accepted after it. Not const,
// because it may fill m_Grips.
int CCadEntity::FindGripAt(double x, double y, double aperture, int* primaryOut, int* secondaryOut,
                           int* quarterOut, double* xOut, double* yOut, const CRenderContext* context) {
  *primaryOut = *secondaryOut = *quarterOut = -1;
  // The limit is kept as a squared distance, which is why the aperture is squared here and in
  // CollectGripsAt.
  double best = aperture * aperture;
  auto search = [&](const CPointList& grips, int* out) {
    for (int i = 0; i < grips.GetSize(); ++i) {
      const CPoint2D* g = grips.GetAt(i);
      if (g->flag && KeepNearestSnap(aperture, g->x, g->y, x, y, best, xOut, yOut)) *out = i;
    }
  };
  CPointList grips;
  GetGrips(grips, 1);
  search(grips, primaryOut);
  BuildSecondaryGrips(context);
  search(m_Grips, secondaryOut);
  GetArcQuarterGrips(grips, 1);
  search(grips, quarterOut);
  return *primaryOut >= 0 || *secondaryOut >= 0 || *quarterOut >= 0;
}

// Unlike FindGripAt, this appends to lists that can already hold hits of other entities, storing
// the entity's id beside the grip index. Ids and indexes are parallel arrays and must be pushed
// and popped together.
int CCadEntity::CollectGripsAt(double x, double y, double aperture, CGripHitLists& hits, double* xOut,
                               double* yOut, const CRenderContext* context) {
  // The lists may arrive filled, so success is judged by growth of the total rather than by the
  // lists being non-empty.
  const size_t before = hits.primaryIds.size() + hits.secondaryIds.size() + hits.quarterIds.size();
  double best = aperture * aperture;
  CPointList grips;
  GetGrips(grips, 1);
  bool primary = false;
  for (int i = 0; i < grips.GetSize(); ++i) {
    const CPoint2D* g = grips.GetAt(i);
    if (!g->flag || !KeepNearestSnap(aperture, g->x, g->y, x, y, best, xOut, yOut)) continue;
    hits.primaryIds.push_back(m_nId);
    hits.primaryIndexes.push_back(i);
    // Grips as near as the last one, within 1e-7, are collected too.
    best += 1e-7;
    primary = true;
  }
  // Secondary grips are considered only when no primary grip was hit, except on a spline, whose
  // tangent handles are tried as well.
  if (!primary || m_nKind == KIND_SPLINE) {
    // The limit goes back to the full aperture, so a spline's handle is not measured against the
    // distance of the primary grip already found.
    best = aperture * aperture;
    BuildSecondaryGrips(context);
    int found = -1;
    for (int i = 0; i < m_Grips.GetSize(); ++i) {
      const CPoint2D* g = m_Grips.GetAt(i);
      // Only the last accepted secondary grip is kept, while the primary and quarter searches
      // collect each one they accept.
      if (g->flag && KeepNearestSnap(aperture, g->x, g->y, x, y, best, xOut, yOut)) found = i;
    }
    if (found >= 0) {
      // A spline's tangent handle wins over its end point.
      if (primary && m_nKind == KIND_SPLINE) {
        // Only the most recent primary hit is withdrawn; hits of other entities stay.
        hits.primaryIds.pop_back();
        hits.primaryIndexes.pop_back();
      }
      hits.secondaryIds.push_back(m_nId);
      hits.secondaryIndexes.push_back(found);
    }
  }
  GetArcQuarterGrips(grips, 1);
  // The limit is not reset here: quarter grips still compete with the distance left by the
  // searches above.
  for (int i = 0; i < grips.GetSize(); ++i) {
    const CPoint2D* g = grips.GetAt(i);
    if (!g->flag || !KeepNearestSnap(aperture, g->x, g->y, x, y, best, xOut, yOut)) continue;
    hits.quarterIds.push_back(m_nId);
    hits.quarterIndexes.push_back(i);
    best += 1e-7;
  }
  return hits.primaryIds.size() + hits.secondaryIds.size() + hits.quarterIds.size() > before;
}

namespace {

// Adds (id, i, grip) for each primary grip, active or not, that passes the test; with toggle an
// existing key is removed instead.
template <class Inside>
void CollectPrimaryGrips(const CCadEntity& e, int toggle, CHitIndex& index, Inside inside) {
  CPointList grips;
  e.GetGrips(grips, 1);
  for (int i = 0; i < grips.GetSize(); ++i) {
    const CPoint2D* g = grips.GetAt(i);
    if (!inside(*g)) continue;
    int found = 0;
    // The position is looked up again for each grip because inserting or removing a record shifts
    // those behind it. When the key is absent, the returned position is where the new record goes.
    const int at = index.Find(e.GetId(), i, &found);
    // Without toggle a key already present is left alone, so overlapping windows do not enter a
    // grip twice. With toggle, applying the same window a second time removes what the first one
    // added.
    if (!found)
      index.InsertRecord(at, e.GetId(), i, *g);
    else if (toggle)
      index.RemoveAt(at);
  }
}

}  // namespace

void CCadEntity::CollectGripsInRect(const CExtents2D& rect, int toggle, CHitIndex& index) const {
  CollectPrimaryGrips(*this, toggle, index, [&](const CPoint2D& g) { return rect.ContainsPoint(g.x, g.y); });
}

// Takes the same path as the window version, with the area test replaced by containment in the
// closed entity.
void CCadEntity::CollectGripsInside(const CCadEntity& closedEntity, int toggle, CHitIndex& index) const {
  CollectPrimaryGrips(*this, toggle, index,
                      [&](const CPoint2D& g) { return ContainsPoint(closedEntity, g); });
}
