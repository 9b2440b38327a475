// Moving, rotating and scaling one entity kind by kind, and mirroring and transforming it by one
// affine step applied to the path and to the per-kind data.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "cad/model/AngleUtils.h"
#include "cad/model/BlockInsert.h"
#include "cad/model/CadEntity.h"
#include "cad/model/EntityEdge.h"
#include "cad/model/PrintSheet.h"
#include "cad/model/RasterData.h"
#include "cad/model/RBKCurves.h"
#include "cad/model/RegionData.h"
#include "cad/model/Transform2D.h"
#include "cad/model/XRefData.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoint.h"
#include "shell/Globals.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Kinds placed by a point and a transform kept in their record, which every move, turn and scale
// goes through: raster images and block inserts.
constexpr CKindSet kPlacedKinds = {KIND_RASTER_IMAGE, KIND_BLOCK_INSERT};

// The linear part keeps angles (a rotation and uniform scale, mirrored or not).
bool IsSimilarity(const CTransform2D& t) {
  return (std::fabs(t.a - t.e) < 1e-7 && std::fabs(t.b + t.d) < 1e-7) ||
         (std::fabs(t.a + t.e) < 1e-7 && std::fabs(t.b - t.d) < 1e-7);
}

// The image of the ellipse c + R(phi) diag(a, b) (cos u, sin u) under the linear part: the new
// axes and rotation, and the map of parameters u' = theta + u (orientation kept) or theta - u.
struct EllipseImage {
  double a = 0.0, b = 0.0, phi = 0.0, theta = 0.0;
  bool flipped = false;

  double Map(double u) const { return flipped ? theta - u : theta + u; }
};

bool ImageOfEllipse(const CTransform2D& t, double a, double b, double phi, EllipseImage* out) {
  const double cp = std::cos(phi), sp = std::sin(phi);
  // L = M R(phi) diag(a, b).
  const double l00 = (t.a * cp + t.b * sp) * a, l01 = (-t.a * sp + t.b * cp) * b;
  const double l10 = (t.d * cp + t.e * sp) * a, l11 = (-t.d * sp + t.e * cp) * b;
  // L L^T = R(phi') diag(a'^2, b'^2) R(phi')^T.
  const double s00 = l00 * l00 + l01 * l01, s11 = l10 * l10 + l11 * l11, s01 = l00 * l10 + l01 * l11;
  const double mean = 0.5 * (s00 + s11), half = std::hypot(0.5 * (s00 - s11), s01);
  const double l1 = mean + half, l2 = mean - half;
  if (!(l2 > 1e-24)) return false;
  out->a = std::sqrt(l1);
  out->b = std::sqrt(l2);
  out->phi = 0.5 * std::atan2(2.0 * s01, s00 - s11);
  // Q = diag(1/a', 1/b') R(-phi') L is orthogonal; its first column is the image of u = 0.
  const double c2 = std::cos(out->phi), s2 = std::sin(out->phi);
  const double q00 = (c2 * l00 + s2 * l10) / out->a, q10 = (-s2 * l00 + c2 * l10) / out->b;
  out->theta = std::atan2(q10, q00);
  out->flipped = l00 * l11 - l01 * l10 < 0.0;
  return true;
}

void NormalizeParams(double* start, double* end, double sweep) {
  *start = std::fmod(*start, kTwoPi);
  if (*start < 0.0) *start += kTwoPi;
  *end = *start + sweep;
}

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
  if (kPlacedKinds.Contains(m_nKind)) {
    CTransform2D t;
    t.Translate(dx, dy);
    ApplyTransform(t, nullptr);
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
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::Rotate(CPoint2D centre, double angle) {
  if (kPlacedKinds.Contains(m_nKind)) {
    CTransform2D t;
    t.RotateAbout(centre, angle);
    ApplyTransform(t, nullptr);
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
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
}

void CCadEntity::Scale(CPoint2D base, double factor) {
  if (kPlacedKinds.Contains(m_nKind)) {
    CTransform2D t;
    t.ScaleAbout(base, factor, factor);
    ApplyTransform(t, nullptr);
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

// The bounds of the text rule, two units in the last place above pi/2, and pi.
constexpr double kTextHalfPi = 1.570796326794897;
constexpr double kTextPi = 3.141592653589793;

enum class TextAlignClass { kLeft, kCentre, kRight };

TextAlignClass AlignClass(int align) {
  static constexpr TextAlignClass kClasses[16] = {
      TextAlignClass::kLeft,   TextAlignClass::kLeft,   TextAlignClass::kLeft,   TextAlignClass::kCentre,
      TextAlignClass::kCentre, TextAlignClass::kRight,  TextAlignClass::kLeft,   TextAlignClass::kLeft,
      TextAlignClass::kCentre, TextAlignClass::kRight,  TextAlignClass::kLeft,   TextAlignClass::kCentre,
      TextAlignClass::kRight,  TextAlignClass::kLeft,   TextAlignClass::kCentre, TextAlignClass::kRight};
  return align >= 0 && align < 16 ? kClasses[align] : TextAlignClass::kCentre;
}

uint8_t Toggled(uint8_t flag) { return flag ? 0 : 1; }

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
      data.m_Style.m_bUpsideDown = Toggled(data.m_Style.m_bUpsideDown);
    } else {
      a += kTextPi;
      data.m_Style.m_bBackwards = Toggled(data.m_Style.m_bBackwards);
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

namespace {

void ScaleDirectionXY(double sx, double sy, double* angle) {
  *angle = std::atan2(std::sin(*angle) * sy, std::cos(*angle) * sx);
}

void ScaleVectorXY(double sx, double sy, double* angle, double* length) {
  const double vx = std::cos(*angle) * *length * sx, vy = std::sin(*angle) * *length * sy;
  *length = std::hypot(vx, vy);
  *angle = std::atan2(vy, vx);
}

// A text re-fitted to its scaled frame: the baseline and the up direction are scaled as vectors;
// a baseline turned past the vertical reads backwards, an up direction turned past the baseline's
// normal upside down; the height is measured square to the new baseline and the slant taken from
// the scaled up direction. Then laid out, the width factor carrying the change of width.
void ScaleTextXY(CCadEntity& e, CTextData& data, CPoint2D base, double sx, double sy) {
  constexpr double kTurnLimit = 1.570796426794897;
  CTextStyle& style = data.m_Style;
  data.m_ptInsert.x = (data.m_ptInsert.x - base.x) * sx + base.x;
  data.m_ptInsert.y = (data.m_ptInsert.y - base.y) * sy + base.y;
  const double oldAngle = data.m_dAngle;
  double up = oldAngle + kTextHalfPi, height = style.m_fHeight;
  ScaleVectorXY(sx, sy, &up, &height);
  double a = oldAngle, width = data.m_dWidth;
  ScaleVectorXY(sx, sy, &a, &width);
  NormalizeAngleToRange(a, -kTextPi, kTextPi);
  if (a < -kTurnLimit || a > kTurnLimit) {
    style.m_bBackwards = Toggled(style.m_bBackwards);
    a += kTextPi;
    NormalizeAngleToRange(a, -kTextPi, kTextPi);
  }
  data.m_dAngle = a;
  style.m_fHeight = static_cast<float>(height * std::fabs(std::cos(up - (a + kTextHalfPi))));
  double slant = oldAngle + kTextHalfPi - style.m_fObliqueAngle;
  ScaleDirectionXY(sx, sy, &slant);
  double d = slant - a - kTextHalfPi;
  NormalizeAngleToRange(d, -kTextPi, kTextPi);
  if (d < -kTextHalfPi || d > kTextHalfPi) {
    style.m_bUpsideDown = Toggled(style.m_bUpsideDown);
    d -= kTextPi;
    NormalizeAngleToRange(d, -kTextPi, kTextPi);
  }
  style.m_fObliqueAngle = static_cast<float>(-d);
  // Laying out fits code 0 by height and code 1 by width factor, keeps code 6, and writes the
  // natural width for the others, whose width factor then takes the ratio. A text of natural
  // width 0 keeps its width factor.
  data.m_dWidth = width;
  e.RegenerateText();
  if (data.m_dWidth > 0.0 && std::fabs(data.m_dWidth - width) > 0.0) {
    style.m_fWidthFactor = static_cast<float>(style.m_fWidthFactor * width / data.m_dWidth);
    data.m_dWidth = width;
    e.RegenerateText();
  }
}

}  // namespace

bool CCadEntity::ScaleXY(CPoint2D base, double fx, double fy, CRBKCurves* drawing) {
  if (m_nKind == KIND_TEXT || m_nKind == KIND_ATTRIBUTE) {
    CTextData* data = GetTextData();
    if (!data) return false;
    ScaleTextXY(*this, *data, base, fx, fy);
    FreeFlattenedPath();
    InvalidateCaches();
    SetModified(true);
    return true;
  }
  CTransform2D t;
  t.ScaleAbout(base, fx, fy);
  return ApplyTransform(t, drawing);
}

bool CCadEntity::Mirror(CPoint2D p1, CPoint2D p2) {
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
    default: {
      CTransform2D t;
      t.Mirror(p1, p2);
      return ApplyTransform(t, nullptr);
    }
  }
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return true;
}

bool CCadEntity::ApplyTransform(const CTransform2D& t, CRBKCurves* drawing) {
  // Block inserts find their tables through their own lists; the kinds transformed here need
  // nothing of the drawing.
  static_cast<void>(drawing);
  const bool similar = IsSimilarity(t);
  const double linearScale = std::sqrt(std::fabs(t.Determinant()));

  switch (m_nKind) {
    case KIND_RASTER_IMAGE: {
      CRasterData* data = GetRasterData();
      if (!data) return false;
      t.TransformPoint(&data->m_ptCenter);
      CTransform2D linear = t;
      linear.c = linear.f = 0.0;
      data->m_pTransform->Multiply(linear);
      RebuildRasterFrame();
      break;
    }
    case KIND_BLOCK_INSERT: {
      CBlockInsertData* data = GetBlockInsertData();
      if (!data) return false;
      data->ApplyTransform(t);
      // The attributes stay in block coordinates: the placement carries them.
      RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
      break;
    }
    case KIND_POINT: {
      GkPoint c;
      if (!m_pPath || !GkArcGetData(m_pPath.get(), &c, nullptr, nullptr, nullptr, nullptr)) return false;
      double xy[2] = {c.x, c.y};
      t.TransformXY(xy);
      const GkPoint moved = {xy[0], xy[1]};
      m_pPath.reset(GkCircleNew(&moved, 0.0));
      break;
    }
    case KIND_SMART_SHAPE: {
      CSmartShapeData* data = GetSmartShapeData();
      if (!data) return false;
      for (int i = 0; i < data->points.GetSize(); ++i) t.TransformPoint(data->points.GetAt(i));
      for (int i = 0; i < 4; ++i) {
        data->a[i] *= linearScale;
        data->b[i] *= linearScale;
      }
      // The outline is rebuilt from the corners when next asked for.
      m_pPath.reset();
      break;
    }
    case KIND_CIRCLE:
    case KIND_ARC:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      const bool round = m_nKind == KIND_CIRCLE || m_nKind == KIND_ARC;
      if (round && similar) {
        if (!m_pPath || !t.TransformPath(m_pPath.get())) return false;
        break;
      }
      GkPoint c;
      double a = 0.0, b = 0.0, phi = 0.0, start = 0.0, sweep = kTwoPi;
      int32_t sense = 1;
      if (round) {
        if (!m_pPath || !GkArcGetData(m_pPath.get(), &c, &a, &start, &sweep, &sense)) return false;
        b = a;
        sweep = std::fabs(sweep);
        // A clockwise arc runs counter-clockwise from its end.
        if (sense < 0) start -= sweep;
      } else {
        if (!m_pPath || !GkNurbsGetControlPoint(m_pPath.get(), &c, &a, &b, &phi)) return false;
        if (const CEllipticalArcData* data = GetEllipticalArcData()) {
          start = data->m_dStart;
          sweep = data->m_dEnd - data->m_dStart;
        }
      }
      EllipseImage image;
      if (!ImageOfEllipse(t, a, b, phi, &image)) return false;
      double xy[2] = {c.x, c.y};
      t.TransformXY(xy);
      const bool whole = m_nKind == KIND_CIRCLE || m_nKind == KIND_ELLIPSE;
      double s = image.Map(image.flipped ? start + sweep : start), e = 0.0;
      NormalizeParams(&s, &e, sweep);
      if (whole)
        SetEllipse(xy[0], xy[1], image.a, image.b, image.phi);
      else
        SetEllipticalArc(xy[0], xy[1], image.a, image.b, image.phi, s, e, true, true);
      break;
    }
    case KIND_SPLINE: {
      if (CSplineData* data = GetSplineData()) {
        for (int i = 0; i < data->points.GetSize(); ++i) t.TransformPoint(data->points.GetAt(i));
        t.TransformVector(&data->m_dStartTanX, &data->m_dStartTanY);
        t.TransformVector(&data->m_dEndTanX, &data->m_dEndTanY);
      }
      if (!m_pPath || !t.TransformPath(m_pPath.get())) return false;
      break;
    }
    default: {
      if (m_nKind == KIND_TEXT || m_nKind == KIND_PATH_TEXT || m_nKind == KIND_ATTRIBUTE) {
        if (CTextData* data = GetTextData()) {
          t.TransformPoint(&data->m_ptInsert);
          t.TransformPoint(&data->m_ptLayout);
          t.TransformAngle(&data->m_dAngle);
          data->m_dWidth *= linearScale;
          data->m_Style.m_fHeight = static_cast<float>(data->m_Style.m_fHeight * linearScale);
        }
      }
      if (!m_pPath) break;
      // Bulged segments would leave the polyline form under a shear or unequal scale.
      if (!similar && (m_pPath->kind == GK_EDGE_POLY || m_pPath->kind == GK_EDGE_ARC) && m_nKind != KIND_REGION) {
        GkEdge* flat = CurveToPolyline(m_pPath.get(), g_dDrawingTolerance);
        if (!flat) return false;
        m_pPath.reset(flat);
      }
      if (!t.TransformPath(m_pPath.get())) return false;
      if (CRegionData* region = GetRegionData()) TransformRegionData(*region, t);
      break;
    }
  }
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return true;
}
