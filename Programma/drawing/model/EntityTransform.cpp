// Moving, rotating and scaling one entity through the step of a move, turn or scale, which its
// record follows; mirroring kind by kind.
#include <cmath>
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
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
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

// The centre, axes and rotation of an ellipse path.
struct EllipseGeometry {
  CPoint2D centre;
  double a = 0.0, b = 0.0, phi = 0.0;
};

// False without an ellipse path.
bool GetEllipseGeometry(const GkEdge* path, EllipseGeometry* out) {
  GkPoint c;
  if (!path || !GkNurbsGetControlPoint(path, &c, &out->a, &out->b, &out->phi)) return false;
  out->centre = CPoint2D(c.x, c.y);
  return true;
}

class CMoveStep : public CPlaneStep {
 public:
  CMoveStep(double dx, double dy) : CPlaneStep(1.0), m_dx(dx), m_dy(dy) {}
  void operator()(CPoint2D* point) const override {
    point->x += m_dx;
    point->y += m_dy;
  }
  void Direction(double*, double*) const override {}
  void Turn(double*) const override {}
  void Polar(double*, double*) const override {}
  void Path(GkEdge* path) const override {
    const GkPoint v = {m_dx, m_dy};
    if (path) GkEdgeTranslate(path, &v);
  }
  void Placement(CTransform2D& placement) const override { placement.Translate(m_dx, m_dy); }
  void Drawing(CRBKCurves& drawing) const override { drawing.MoveAll(m_dx, m_dy); }
  // An island moves as an entity of its own.
  void Island(CCadEntity& island) const override { island.Move(m_dx, m_dy); }

 private:
  double m_dx, m_dy;
};

class CTurnStep : public CPlaneStep {
 public:
  CTurnStep(CPoint2D centre, double angle) : CPlaneStep(1.0), m_centre(centre), m_dAngle(angle) {}
  void operator()(CPoint2D* point) const override { RotatePointAbout(m_centre, m_dAngle, point); }
  void Direction(double* x, double* y) const override {
    const GkPoint v = {*x, *y};
    GkPoint turned;
    GkVecRotate(&v, m_dAngle, &turned);
    *x = turned.x;
    *y = turned.y;
  }
  void Turn(double* angle) const override { *angle += m_dAngle; }
  void Polar(double* angle, double*) const override { *angle += m_dAngle; }
  void Path(GkEdge* path) const override {
    const GkPoint c = {m_centre.x, m_centre.y};
    if (path) GkEdgeRotate(path, &c, m_dAngle);
  }
  void Placement(CTransform2D& placement) const override { placement.RotateAbout(m_centre, m_dAngle); }
  void Drawing(CRBKCurves& drawing) const override { drawing.RotateAll(m_centre, m_dAngle); }

 private:
  CPoint2D m_centre;
  double m_dAngle;
};

class CScaleStep : public CPlaneStep {
 public:
  CScaleStep(CPoint2D base, double factor) : CPlaneStep(factor), m_base(base) {}
  void operator()(CPoint2D* point) const override { ScalePointAbout(m_base, LengthFactor(), point); }
  void Direction(double* x, double* y) const override {
    *x *= LengthFactor();
    *y *= LengthFactor();
  }
  void Turn(double*) const override {}
  void Polar(double*, double* length) const override { *length *= LengthFactor(); }
  void Path(GkEdge* path) const override {
    const GkPoint b = {m_base.x, m_base.y};
    if (path) GkEdgeScale(path, &b, LengthFactor());
  }
  void Placement(CTransform2D& placement) const override {
    placement.ScaleAbout(m_base, LengthFactor(), LengthFactor());
  }
  void Drawing(CRBKCurves& drawing) const override { drawing.ScaleAll(m_base, LengthFactor()); }

 private:
  CPoint2D m_base;
};

class CMirrorStep : public CPlaneStep {
 public:
  CMirrorStep(CPoint2D p1, CPoint2D p2) : CPlaneStep(1.0), m_p1(p1), m_p2(p2) {}
  void operator()(CPoint2D* point) const override { MirrorPointAbout(m_p1, m_p2, point); }
  void Direction(double* x, double* y) const override {
    // The reflection's linear part: the vector reflected about the axis direction.
    const double len = std::hypot(m_p2.x - m_p1.x, m_p2.y - m_p1.y);
    if (len <= 0.0) return;
    const double ux = (m_p2.x - m_p1.x) / len, uy = (m_p2.y - m_p1.y) / len;
    const double along = *x * ux + *y * uy;
    *x = 2.0 * along * ux - *x;
    *y = 2.0 * along * uy - *y;
  }
  void Turn(double* angle) const override { MirrorAngle(m_p1, m_p2, angle); }
  void Polar(double* angle, double*) const override { MirrorAngle(m_p1, m_p2, angle); }
  bool KeepsOrientation() const override { return false; }
  void Path(GkEdge* path) const override {
    const GkPoint line[2] = {{m_p1.x, m_p1.y}, {m_p2.x, m_p2.y}};
    if (path) GkEdgeMirror2P(path, line);
  }
  void Placement(CTransform2D& placement) const override { placement.Mirror(m_p1, m_p2); }
  void Drawing(CRBKCurves& drawing) const override { drawing.MirrorAll(m_p1, m_p2); }

 private:
  CPoint2D m_p1, m_p2;
};

// Dimensions whose reflection is their record's points and angles reflected, then regenerated;
// arc and angular dimensions, whose sweeps must keep running counter-clockwise, take the general
// step.
constexpr CKindSet kMirroredByRecord = {KIND_DIM_LINEAR, KIND_DIM_ORDINATE, KIND_DIM_RADIAL,
                                        KIND_DIM_TOLERANCE, KIND_DIM_LEADER};

// The placed kinds go through the general step; true for them.
bool PlaceByStep(CCadEntity& e, const CPlaneStep& step) {
  if (!kPlacedKinds.Contains(e.m_nKind)) return false;
  CTransform2D t;
  step.Placement(t);
  e.ApplyTransform(t, nullptr);
  return true;
}

// A construction line or ray rebuilt through its transformed ends with its own kind; ends that
// meet make a point, as the line construction does.
void RebuildInfiniteLine(CCadEntity& e, const CPlaneStep& step) {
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

}  // namespace

void CCadEntity::RotatePath(CPoint2D centre, double angle, GkEdge* path) {
  CTurnStep(centre, angle).Path(path ? path : m_pPath.get());
}

void CCadEntity::ScalePath(CPoint2D base, double factor, GkEdge* path) {
  CScaleStep(base, factor).Path(path ? path : m_pPath.get());
}

void CCadEntity::Move(double dx, double dy) {
  MakePendingPoint();
  const CMoveStep step(dx, dy);
  // The general step moves a placed kind's CAM data with it.
  if (PlaceByStep(*this, step)) return;
  // A smart shape's geometry path is its outline, built from its data when missing.
  // A reference whose file is absent has no frame, yet its placement follows.
  if (!GetPath(m_nKind == KIND_SMART_SHAPE ? 0 : 1) && m_nKind != KIND_XREF) return;
  step.Path(m_pPath.get());
  step.Path(m_pFlatPath.get());
  if (m_pData) m_pData->TransformPoints(step);
  RegenerateFromRecord();
  // A sheet's frame and tiles are made again about its moved area.
  if (const CPrintSheetData* sheet = GetPrintSheet(); sheet && sheet->m_bFitToDrawing != 1)
    RegeneratePrintSheet(nullptr, nullptr);
  MoveCamData(dx, dy);
  SetModified(true);
  InvalidateCaches();
}

template <class StepCamData>
void CCadEntity::TurnOrScale(const CPlaneStep& step, StepCamData stepCamData) {
  MakePendingPoint();
  if (!PlaceByStep(*this, step)) {
    {
      const CCamDataHold hold(*this);
      TurnOrScaleKind(step);
    }
    stepCamData();
    FreeFlattenedPath();
    InvalidateCaches();
    SetModified(true);
  }
}

void CCadEntity::Rotate(CPoint2D centre, double angle) {
  if (m_nKind == KIND_SMART_SHAPE) {
    // A turned smart shape is no longer one: it goes on as its outline, a polyline.
    GetPath(0);
    m_pData.reset();
    m_nKind = KIND_POLYLINE;
  }
  TurnOrScale(CTurnStep(centre, angle), [&] { RotateCamData(centre, angle); });
}

void CCadEntity::Scale(CPoint2D base, double factor) {
  TurnOrScale(CScaleStep(base, factor), [&] { ScaleCamData(base, factor); });
}

void CCadEntity::TurnOrScaleKind(const CPlaneStep& step) {
  const double k = step.LengthFactor();
  switch (m_nKind) {
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
      RebuildInfiniteLine(*this, step);
      break;
    case KIND_POINT:
      // Made again at its stepped centre: the kernel keeps a turned point's centre off by a
      // rounding, which a made one would not read back to.
      if (GkPoint c; m_pPath && GkArcGetCentre(m_pPath.get(), &c)) {
        CPoint2D p(c.x, c.y);
        step(&p);
        if (const CPointData* data = GetPointData()) {
          const CPointData kept = *data;
          SetPoint(p.x, p.y, kept.m_nKind, kept.m_nSubKind, kept.m_dValue, kept.m_strLabel, kept.m_dAngle);
        } else {
          step.Path(m_pPath.get());
        }
      }
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (!m_pPath || !GkArcGetData(m_pPath.get(), &c, &r, nullptr, nullptr, nullptr)) break;
      CPoint2D p(c.x, c.y);
      step(&p);
      SetCircle(p.x, p.y, r * k);
      break;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      EllipseGeometry g;
      if (!GetEllipseGeometry(m_pPath.get(), &g)) break;
      step(&g.centre);
      step.Turn(&g.phi);
      const double a = g.a * k, b = g.b * k;
      if (m_nKind == KIND_ELLIPSE) {
        SetEllipse(g.centre.x, g.centre.y, a, b, g.phi);
      } else if (const CEllipticalArcData* data = GetEllipticalArcData()) {
        const double start = data->m_dStart, end = data->m_dEnd;
        SetEllipticalArc(g.centre.x, g.centre.y, a, b, g.phi, start, end, true, true);
      }
      break;
    }
    case KIND_SPLINE:
      // Rebuilt from its own points in its variant; points that collapse leave a point.
      if (CSplineData* data = GetSplineData()) {
        data->TransformPoints(step);
        const CPoint2D first = data->points.IsEmpty() ? CPoint2D() : *data->points.GetAt(0);
        if (!SetSpline(*data) && !GetSplineData()) SetPoint(first.x, first.y, 0, 0, 5.0, std::string(), 0.0);
      }
      break;
    case KIND_SMART_SHAPE:
      if (const CSmartShapeData* data = GetSmartShapeData()) {
        CSmartShapeData scaled = *data;
        scaled.TransformPoints(step);
        SetSmartShape(scaled);
      }
      break;
    case KIND_PRINT_AREA:
      // A print sheet keeps its area under turns and scales.
      break;
    case KIND_PATH_TEXT:
      // The text follows its guide: only its height is its own.
      step.Path(m_pPath.get());
      if (CTextData* data = GetTextData())
        data->m_Style.m_fHeight = static_cast<float>(data->m_Style.m_fHeight * k);
      LayoutPathText();
      break;
    default:
      step.Path(m_pPath.get());
      if (m_pData) m_pData->TransformPoints(step);
      RegenerateFromRecord();
      break;
  }
}

void CCadEntity::RegenerateFromRecord() {
  switch (m_nKind) {
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      RegenerateText();
      break;
    case KIND_PATH_TEXT:
      LayoutPathText();
      break;
    case KIND_RTF_TEXT:
      RegenerateRtfTextFrame();
      break;
    case KIND_XREF:
      // The outline is the one reading makes: the box of the placed drawing.
      UpdateXRefOutline();
      break;
    default:
      if (IsDimension()) RegenerateDimension();
      break;
  }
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
      TextAlignClass::kLeft,   TextAlignClass::kLeft,  TextAlignClass::kLeft,   TextAlignClass::kCentre,
      TextAlignClass::kCentre, TextAlignClass::kRight, TextAlignClass::kLeft,   TextAlignClass::kLeft,
      TextAlignClass::kCentre, TextAlignClass::kRight, TextAlignClass::kLeft,   TextAlignClass::kCentre,
      TextAlignClass::kRight,  TextAlignClass::kLeft,  TextAlignClass::kCentre, TextAlignClass::kRight};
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
  // The kinds without a rule of their own go through the general step, CAM data included.
  if (!MirrorKind(p1, p2)) {
    CTransform2D t;
    t.Mirror(p1, p2);
    const bool done = ApplyTransform(t, nullptr);
    NormalizeDimensionTextAngles();
    return done;
  }
  MirrorCamData(p1, p2);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return true;
}

bool CCadEntity::MirrorKind(CPoint2D p1, CPoint2D p2) {
  // Setters reset the entity: its CAM data waits aside.
  const CCamDataHold hold(*this);
  switch (m_nKind) {
    case KIND_TEXT:
    case KIND_ATTRIBUTE: {
      CTextData* data = GetTextData();
      if (!data) break;
      MirrorTextData(*data, p1, p2, g_Options.m_nMirrText);
      RegenerateText();
      break;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      EllipseGeometry g;
      if (!GetEllipseGeometry(m_pPath.get(), &g)) break;
      MirrorPointAbout(p1, p2, &g.centre);
      double axis = g.phi;
      MirrorAngle(p1, p2, &axis);
      if (m_nKind == KIND_ELLIPSE) {
        SetEllipse(g.centre.x, g.centre.y, g.a, g.b, axis);
      } else if (const CEllipticalArcData* data = GetEllipticalArcData()) {
        // The ends change places so that the reflected arc still runs counter-clockwise.
        double start = data->m_dStart + g.phi, end = data->m_dEnd + g.phi;
        MirrorAngle(p1, p2, &start);
        MirrorAngle(p1, p2, &end);
        SetEllipticalArc(g.centre.x, g.centre.y, g.a, g.b, axis, end - axis, start - axis, true, true);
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
    default:
      if (!kMirroredByRecord.Contains(m_nKind) || !m_pData) return false;
      {
        const CMirrorStep step(p1, p2);
        step.Path(m_pPath.get());
        m_pData->TransformPoints(step);
        RegenerateFromRecord();
      }
      break;
  }
  return true;
}

void CCadEntity::MirrorPath(CPoint2D p1, CPoint2D p2, GkEdge* path) {
  if (!path) path = m_pPath.get();
  if (!path) return;
  const GkPoint line[2] = {{p1.x, p1.y}, {p2.x, p2.y}};
  GkEdgeMirror2P(path, line);
}

void CCadEntity::NormalizeDimensionTextAngles() {
  const auto normalize = [](double& angle) { NormalizeAngleToRange(angle, 0.0, kTwoPi); };
  if (CArcDimData* d = GetArcDimData()) normalize(d->m_dTextAngle);
  if (CAngularDimData* d = GetAngularDimData()) normalize(d->m_dTextAngle);
}
