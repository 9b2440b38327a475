// Moving, rotating, scaling and mirroring one entity kind by kind.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/XRefData.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoint.h"
#include "shell/Globals.h"

namespace {

// Kinds placed by a point and a transform kept in their record, which every move, turn and scale
// goes through: raster images and block inserts.
constexpr CKindSet kPlacedKinds = {KIND_RASTER_IMAGE, KIND_BLOCK_INSERT};

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

void RotatePointAbout(CPoint2D centre, double angle, CPoint2D* point) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double ux = point->x - centre.x, uy = point->y - centre.y;
  point->x = centre.x + c * ux - s * uy;
  point->y = centre.y + s * ux + c * uy;
}

void ScalePointAbout(CPoint2D base, double factor, CPoint2D* point) {
  point->x = (point->x - base.x) * factor + base.x;
  point->y = (point->y - base.y) * factor + base.y;
}

namespace {

void ForEachPoint(CPointList& points, const std::function<void(CPoint2D*)>& step) {
  for (int i = 0; i < points.GetSize(); ++i) step(points.GetAt(i));
}

CPoint2D FromGk(const GkPoint& p) { return CPoint2D(p.x, p.y); }

// A construction line or ray rebuilt through its transformed ends with its own kind; ends that
// meet make a point, as the line construction does.
void RebuildInfiniteLine(CCadEntity& e, const std::function<void(CPoint2D*)>& step) {
  CPoint2D a, b;
  const GkEdge* path = e.GetPath(1);
  if (!path || path->kind != GK_EDGE_LINE || !e.GetEndPointPt(0, &a, e.GetPath(1)) ||
      !e.GetEndPointPt(1, &b, e.GetPath(1)))
    return;
  step(&a);
  step(&b);
  if (std::hypot(b.x - a.x, b.y - a.y) < 1e-7) {
    e.SetPoint(a.x, a.y, 0, 0, 5.0, std::string(), 0.0);
    return;
  }
  const int16_t kind = e.m_nKind;
  e.SetLinePath(a.x, a.y, b.x, b.y);
  e.m_nKind = kind;
}

// Rebuilds a spline from its own (already transformed) defining points in its variant; false when
// fewer than two points stay apart, the entity then left without path and data.
bool RebuildSplineFromOwnPoints(CCadEntity& e, CSplineData& data) {
  CPointList points;
  points.CopyPoints(data.points, false);
  if (data.m_bTangents)
    return e.SetFitSplineWithTangents(&points, data.m_dStartTanX, data.m_dStartTanY, data.m_dEndTanX,
                                      data.m_dEndTanY);
  if (data.m_bClosed) return e.SetControlSpline(&points);
  return e.SetFitSpline(&points);
}

}  // namespace

void CCadEntity::RotatePath(CPoint2D centre, double angle, GkEdge* path) {
  if (!path) path = m_pPath.get();
  if (!path) return;
  const GkPoint c = {centre.x, centre.y};
  GkEdgeRotate(path, &c, angle);
}

void CCadEntity::ScalePath(CPoint2D base, double factor, GkEdge* path) {
  if (!path) path = m_pPath.get();
  if (!path) return;
  const GkPoint b = {base.x, base.y};
  GkEdgeScale(path, &b, factor);
}

void CCadEntity::Move(double dx, double dy) {
  MakePendingPoint();
  if (kPlacedKinds.Contains(m_nKind)) {
    CTransform2D t;
    t.Translate(dx, dy);
    ApplyTransform(t, nullptr);
    MoveCamData(dx, dy);
    return;
  }
  // A smart shape's geometry path is its outline, built from its data when missing.
  if (!GetPath(m_nKind == KIND_SMART_SHAPE ? 0 : 1)) return;
  const GkPoint v = {dx, dy};
  GkEdgeTranslate(m_pPath.get(), &v);
  if (m_pFlatPath) GkEdgeTranslate(m_pFlatPath.get(), &v);
  const auto shift = [dx, dy](CPoint2D* p) {
    p->x += dx;
    p->y += dy;
  };
  switch (m_nKind) {
    case KIND_SPLINE:
      if (CSplineData* data = GetSplineData()) ForEachPoint(data->points, shift);
      break;
    case KIND_SMART_SHAPE:
      if (CSmartShapeData* data = GetSmartShapeData()) ForEachPoint(data->points, shift);
      break;
    case KIND_REGION:
      if (CRegionData* region = GetRegionData()) {
        shift(&region->m_ptSeed);
        for (int i = 0; i < region->GetIslandCount(); ++i) region->GetIsland(i)->Move(dx, dy);
      }
      break;
    case KIND_XREF:
      if (CXRefData* xref = GetXRefData()) {
        if (!xref->m_pPlacement) xref->m_pPlacement = std::make_unique<CTransform2D>();
        xref->m_pPlacement->Translate(dx, dy);
        if (CRBKCurves* drawing = xref->GetDrawing(); drawing && !xref->m_bShared) drawing->MoveAll(dx, dy);
      }
      break;
    case KIND_PRINT_AREA:
      // In fit-to-drawing mode the area follows the drawing's extents, not its own centre.
      if (CPrintSheetData* sheet = GetPrintSheet(); sheet && sheet->m_bFitToDrawing != 1) {
        shift(&sheet->m_ptCenter);
        RegeneratePrintSheet(nullptr, nullptr);
      }
      break;
    default:
      break;
  }
  MoveCamData(dx, dy);
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::Rotate(CPoint2D centre, double angle) {
  MakePendingPoint();
  if (kPlacedKinds.Contains(m_nKind)) {
    CTransform2D t;
    t.RotateAbout(centre, angle);
    ApplyTransform(t, nullptr);
    RotateCamData(centre, angle);
    return;
  }
  const auto turn = [centre, angle](CPoint2D* p) { RotatePointAbout(centre, angle, p); };
  switch (m_nKind) {
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
      RebuildInfiniteLine(*this, turn);
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (!m_pPath || !GkArcGetData(m_pPath.get(), &c, &r, nullptr, nullptr, nullptr)) break;
      CPoint2D p = FromGk(c);
      turn(&p);
      SetCircle(p.x, p.y, r);
      break;
    }
    case KIND_SPLINE:
      if (CSplineData* data = GetSplineData()) {
        ForEachPoint(data->points, turn);
        if (data->m_bTangents) {
          const GkPoint t0 = {data->m_dStartTanX, data->m_dStartTanY},
                        t1 = {data->m_dEndTanX, data->m_dEndTanY};
          GkPoint r0, r1;
          GkVecRotate(&t0, angle, &r0);
          GkVecRotate(&t1, angle, &r1);
          data->m_dStartTanX = r0.x;
          data->m_dStartTanY = r0.y;
          data->m_dEndTanX = r1.x;
          data->m_dEndTanY = r1.y;
        }
        RebuildSplineFromOwnPoints(*this, *data);
      }
      break;
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, phi = 0.0;
      if (!m_pPath || !GkNurbsGetControlPoint(m_pPath.get(), &c, &a, &b, &phi)) break;
      CPoint2D p = FromGk(c);
      turn(&p);
      if (m_nKind == KIND_ELLIPSE) {
        SetEllipse(p.x, p.y, a, b, phi + angle);
      } else if (const CEllipticalArcData* data = GetEllipticalArcData()) {
        const double start = data->m_dStart, end = data->m_dEnd;
        SetEllipticalArc(p.x, p.y, a, b, phi + angle, start, end, true, true);
      }
      break;
    }
    case KIND_SMART_SHAPE:
      // A turned smart shape is no longer one: it keeps its outline as a polyline.
      GetPath(0);
      m_pData.reset();
      m_nKind = KIND_POLYLINE;
      RotatePath(centre, angle);
      break;
    case KIND_REGION:
      RotatePath(centre, angle);
      if (CRegionData* region = GetRegionData()) {
        for (int i = 0; i < region->GetIslandCount(); ++i) {
          CCadEntity& island = *region->GetIsland(i);
          if (GkEdge* path = island.GetPath(1)) RotatePath(centre, angle, path);
          island.InvalidateCaches();
        }
        turn(&region->m_ptSeed);
      }
      break;
    case KIND_XREF:
      RotatePath(centre, angle);
      if (CXRefData* xref = GetXRefData()) {
        if (CRBKCurves* drawing = xref->GetDrawing(); drawing && !xref->m_bShared) drawing->RotateAll(centre, angle);
        if (!xref->m_pPlacement) xref->m_pPlacement = std::make_unique<CTransform2D>();
        xref->m_pPlacement->RotateAbout(centre, angle);
      }
      break;
    case KIND_PRINT_AREA:
      break;
    default:
      RotatePath(centre, angle);
      break;
  }
  RotateCamData(centre, angle);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
}

void CCadEntity::Scale(CPoint2D base, double factor) {
  MakePendingPoint();
  if (kPlacedKinds.Contains(m_nKind)) {
    CTransform2D t;
    t.ScaleAbout(base, factor, factor);
    ApplyTransform(t, nullptr);
    ScaleCamData(base, factor);
    return;
  }
  const auto scale = [base, factor](CPoint2D* p) { ScalePointAbout(base, factor, p); };
  switch (m_nKind) {
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
      RebuildInfiniteLine(*this, scale);
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (!m_pPath || !GkArcGetData(m_pPath.get(), &c, &r, nullptr, nullptr, nullptr)) break;
      CPoint2D p = FromGk(c);
      scale(&p);
      SetCircle(p.x, p.y, r * factor);
      break;
    }
    case KIND_SPLINE:
      if (CSplineData* data = GetSplineData()) {
        ForEachPoint(data->points, scale);
        const CPoint2D first = data->points.IsEmpty() ? CPoint2D() : *data->points.GetAt(0);
        if (data->m_bTangents) {
          data->m_dStartTanX *= factor;
          data->m_dStartTanY *= factor;
          data->m_dEndTanX *= factor;
          data->m_dEndTanY *= factor;
        }
        if (!RebuildSplineFromOwnPoints(*this, *data) && !GetSplineData())
          SetPoint(first.x, first.y, 0, 0, 5.0, std::string(), 0.0);
      }
      break;
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, phi = 0.0;
      if (!m_pPath || !GkNurbsGetControlPoint(m_pPath.get(), &c, &a, &b, &phi)) break;
      CPoint2D p = FromGk(c);
      scale(&p);
      if (m_nKind == KIND_ELLIPSE) {
        SetEllipse(p.x, p.y, a * factor, b * factor, phi);
      } else if (const CEllipticalArcData* data = GetEllipticalArcData()) {
        const double start = data->m_dStart, end = data->m_dEnd;
        SetEllipticalArc(p.x, p.y, a * factor, b * factor, phi, start, end, true, true);
      }
      break;
    }
    case KIND_SMART_SHAPE:
      if (const CSmartShapeData* data = GetSmartShapeData()) {
        CSmartShapeData scaled = *data;
        ForEachPoint(scaled.points, scale);
        for (int i = 0; i < 4; ++i) {
          scaled.a[i] *= factor;
          scaled.b[i] *= factor;
        }
        SetSmartShape(scaled);
      }
      break;
    case KIND_REGION:
      ScalePath(base, factor);
      if (CRegionData* region = GetRegionData()) {
        for (int i = 0; i < region->GetIslandCount(); ++i) {
          CCadEntity& island = *region->GetIsland(i);
          if (GkEdge* path = island.GetPath(1)) ScalePath(base, factor, path);
          island.InvalidateCaches();
        }
        scale(&region->m_ptSeed);
      }
      break;
    case KIND_XREF:
      if (CXRefData* xref = GetXRefData()) {
        if (CRBKCurves* drawing = xref->GetDrawing(); drawing && !xref->m_bShared) drawing->ScaleAll(base, factor);
        ScalePath(base, factor);
        if (!xref->m_pPlacement) xref->m_pPlacement = std::make_unique<CTransform2D>();
        xref->m_pPlacement->ScaleAbout(base, factor, factor);
      } else {
        ScalePath(base, factor);
      }
      break;
    case KIND_PRINT_AREA:
      break;
    default:
      ScalePath(base, factor);
      break;
  }
  ScaleCamData(base, factor);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
}


void MirrorPointAbout(CPoint2D p1, CPoint2D p2, CPoint2D* point) {
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  if (len <= 0.0) return;
  const double nx = (p2.y - p1.y) / len, ny = -(p2.x - p1.x) / len;
  const double d = (point->x - p1.x) * nx + (point->y - p1.y) * ny;
  point->x -= 2.0 * d * nx;
  point->y -= 2.0 * d * ny;
}

void MirrorAngle(CPoint2D p1, CPoint2D p2, double* angle) {
  *angle = 2.0 * std::atan2(p2.y - p1.y, p2.x - p1.x) - *angle;
}

namespace {

enum class TextAlignClass { kLeft, kCentre, kRight };

TextAlignClass AlignClass(int align) {
  static constexpr TextAlignClass kClasses[16] = {
      TextAlignClass::kLeft,   TextAlignClass::kLeft,   TextAlignClass::kLeft,   TextAlignClass::kCentre,
      TextAlignClass::kCentre, TextAlignClass::kRight,  TextAlignClass::kLeft,   TextAlignClass::kLeft,
      TextAlignClass::kCentre, TextAlignClass::kRight,  TextAlignClass::kLeft,   TextAlignClass::kCentre,
      TextAlignClass::kRight,  TextAlignClass::kLeft,   TextAlignClass::kCentre, TextAlignClass::kRight};
  return align >= 0 && align < 16 ? kClasses[align] : TextAlignClass::kCentre;
}

// A reflected text either reads mirrored (style flags toggled) or, with mirrorText 0, is turned by
// pi about the middle of its stretch of baseline so that it stays readable.
void MirrorTextData(CTextData& data, CPoint2D p1, CPoint2D p2, int mirrorText) {
  double a = data.m_dAngle;
  MirrorAngle(p1, p2, &a);
  MirrorPointAbout(p1, p2, &data.m_ptInsert);
  NormalizeAngleToRange(a, -kTextPi, kTextPi);
  const bool upright = a >= -kTextHalfPi && a <= kTextHalfPi;
  if (mirrorText != 0) {
    if (upright) {
      data.m_Style.m_bUpsideDown = ToggledFlag(data.m_Style.m_bUpsideDown);
    } else {
      a += kTextPi;
      data.m_Style.m_bBackwards = ToggledFlag(data.m_Style.m_bBackwards);
    }
  } else if (!upright) {
    const double w = data.m_dWidth;
    switch (AlignClass(data.m_nAlign)) {
      case TextAlignClass::kLeft:
        data.m_ptInsert.x += w * std::cos(a);
        data.m_ptInsert.y += w * std::sin(a);
        break;
      case TextAlignClass::kRight:
        data.m_ptInsert.x += w * std::cos(a + kTextPi);
        data.m_ptInsert.y += w * std::sin(a + kTextPi);
        break;
      case TextAlignClass::kCentre:
        break;
    }
    a += kTextPi;
  }
  data.m_dAngle = a;
}

}  // namespace


bool CCadEntity::Mirror(CPoint2D p1, CPoint2D p2) {
  MakePendingPoint();
  // A reflection about a too-short axis is refused without a trace.
  if (std::hypot(p2.x - p1.x, p2.y - p1.y) < g_dDrawingTolerance) return false;
  switch (m_nKind) {
    case KIND_TEXT:
    case KIND_ATTRIBUTE: {
      CTextData* data = GetTextData();
      if (!data) return false;
      MirrorTextData(*data, p1, p2, g_Options.m_nMirrText);
      RegenerateText();
      break;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint gc;
      double a = 0.0, b = 0.0, phi = 0.0;
      if (!m_pPath || !GkNurbsGetControlPoint(m_pPath.get(), &gc, &a, &b, &phi)) break;
      CPoint2D c = FromGk(gc);
      MirrorPointAbout(p1, p2, &c);
      double axis = phi;
      MirrorAngle(p1, p2, &axis);
      if (m_nKind == KIND_ELLIPSE) {
        SetEllipse(c.x, c.y, a, b, axis);
      } else if (const CEllipticalArcData* data = GetEllipticalArcData()) {
        // The ends change places so that the reflected arc still runs counter-clockwise.
        double start = data->m_dStart + phi, end = data->m_dEnd + phi;
        MirrorAngle(p1, p2, &start);
        MirrorAngle(p1, p2, &end);
        SetEllipticalArc(c.x, c.y, a, b, axis, end - axis, start - axis, true, true);
      }
      break;
    }
    case KIND_POINT:
    case KIND_UNUSED:
      MirrorPath(p1, p2);
      break;
    case KIND_SMART_SHAPE:
      // As under a turn, the reflected outline goes on as a polyline.
      if (GkEdge* outline = GetPath(0)) {
        GkEdgePtr copy(GkEdgeCopy(outline));
        FreeGeometry();
        m_pData.reset();
        m_pPath = std::move(copy);
        m_nKind = KIND_POLYLINE;
        MirrorPath(p1, p2);
      }
      break;
    case KIND_REGION:
      // Arcs stay arcs: a reflection keeps them round.
      MirrorPath(p1, p2);
      if (CRegionData* region = GetRegionData()) {
        for (int i = 0; i < region->GetIslandCount(); ++i) {
          CCadEntity& island = *region->GetIsland(i);
          if (GkEdge* path = island.GetPath(1)) MirrorPath(p1, p2, path);
          island.InvalidateCaches();
        }
        const uint8_t flag = region->m_ptSeed.flag;
        MirrorPointAbout(p1, p2, &region->m_ptSeed);
        region->m_ptSeed.flag = flag;
      }
      break;
    case KIND_PATH_TEXT:
      // The guide reversed as well, so that the text still runs along it and reads forward.
      MirrorPath(p1, p2);
      if (m_pPath) ReversePath(*this, m_pPath.get());
      LayoutPathText();
      break;
    case KIND_RTF_TEXT:
      if (CRtfTextData* data = GetRtfTextData()) {
        MirrorPointAbout(p1, p2, &data->m_ptCenter);
        MirrorAngle(p1, p2, &data->m_dAngle);
        data->m_dAngle += std::numbers::pi;
        NormalizeAngleToRange(data->m_dAngle, 0.0, kTwoPi);
        RegenerateRtfTextFrame();
      }
      break;
    case KIND_RASTER_IMAGE:
      if (CRasterData* data = GetRasterData()) {
        MirrorPointAbout(p1, p2, &data->m_ptCenter);
        MirrorAngle(p1, p2, &data->m_dRotation);
        NormalizeAngleToRange(data->m_dRotation, 0.0, kTwoPi);
        RebuildRasterFrame();
      }
      break;
    default: {
      if (IsDimension()) MirrorDimensionTextAngles(p1, p2);
      CTransform2D t;
      t.Mirror(p1, p2);
      const bool done = ApplyTransform(t, nullptr);
      MirrorCamData(p1, p2);
      return done;
    }
  }
  MirrorCamData(p1, p2);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return true;
}

void CCadEntity::MirrorPath(CPoint2D p1, CPoint2D p2, GkEdge* path) {
  if (!path) path = m_pPath.get();
  if (!path) return;
  const GkPoint line[2] = {{p1.x, p1.y}, {p2.x, p2.y}};
  GkEdgeMirror2P(path, line);
}

void CCadEntity::MirrorDimensionTextAngles(CPoint2D p1, CPoint2D p2) {
  // Fixed text angles are reflected as directions (the leader's goes with the step itself).
  const auto reflect = [p1, p2](double& angle) {
    MirrorAngle(p1, p2, &angle);
    NormalizeAngleToRange(angle, 0.0, kTwoPi);
  };
  if (CLinearDimData* d = GetLinearDimData()) reflect(d->m_dTextAngle);
  if (CArcDimData* d = GetArcDimData()) reflect(d->m_dTextAngle);
  if (COrdinateDimData* d = GetOrdinateDimData(); d && d->m_bTextAngleSet) reflect(d->m_dTextAngle);
  if (CRadialDimData* d = GetRadialDimData()) reflect(d->m_dTextAngle);
  if (CAngularDimData* d = GetAngularDimData()) reflect(d->m_dTextAngle);
}
