// One entity through a general affine step or a scale by separate X and Y factors: circles and
// arcs that stop being round become ellipses and elliptical arcs, polylines with arcs are split
// into appended pieces, texts, frames and dimensions re-derive their sizes and angles.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/EntityUndo.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/XRefData.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoint.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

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

// A polyline path with at least one arc segment.
bool HasArcSegments(const GkEdge* path) {
  if (!path) return false;
  if (path->kind == GK_EDGE_ARC) return true;
  if (path->kind != GK_EDGE_POLY) return false;
  unsigned char isArc = 0;
  for (int i = 0; GkPolyGetSegment(path, i, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       ++i)
    if (isArc) return true;
  return false;
}

// The path with its arcs replaced by chords within the curve tolerance (the path itself when it
// has none); null when flattening fails.
GkEdge* StraightPath(GkEdge* path) {
  if (!HasArcSegments(path)) return path;
  return CurveToPolylineAndFree(path);
}

// A text re-fitted to its transformed frame: the baseline and the up direction are mapped as
// vectors; a baseline turned past the vertical reads backwards, an up direction turned past the
// baseline's normal upside down; the height is measured square to the new baseline and the slant
// taken from the mapped up direction. Then laid out, the width factor carrying the change of width.
void TransformTextData(CCadEntity& e, CTextData& data, const CTransform2D& t) {
  constexpr double kTurnLimit = kTextHalfPi + 1e-7;
  CTextStyle& style = data.m_Style;
  t.TransformPoint(&data.m_ptInsert);
  const double oldAngle = data.m_dAngle;
  double up = oldAngle + kTextHalfPi, height = style.m_fHeight;
  t.TransformPolar(&up, &height);
  double a = oldAngle, width = data.m_dWidth;
  t.TransformPolar(&a, &width);
  NormalizeAngleToRange(a, -kTextPi, kTextPi);
  if (a < -kTurnLimit || a > kTurnLimit) {
    style.m_bBackwards = ToggledFlag(style.m_bBackwards);
    a += kTextPi;
    NormalizeAngleToRange(a, -kTextPi, kTextPi);
  }
  data.m_dAngle = a;
  style.m_fHeight = static_cast<float>(height * std::fabs(std::cos(up - (a + kTextHalfPi))));
  double slant = oldAngle + kTextHalfPi - style.m_fObliqueAngle;
  t.TransformAngle(&slant);
  double d = slant - a - kTextHalfPi;
  NormalizeAngleToRange(d, -kTextPi, kTextPi);
  if (d < -kTextHalfPi || d > kTextHalfPi) {
    style.m_bUpsideDown = ToggledFlag(style.m_bUpsideDown);
    d -= kTextPi;
    NormalizeAngleToRange(d, -kTextPi, kTextPi);
  }
  style.m_fObliqueAngle = CTextStyle::HeldObliqueAngle(-d);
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

// A frame placed by centre, width, height, angle and an own transform (RTF texts and raster
// images). A similarity keeps the frame a turned rectangle; another step goes into the own
// transform, the angle folded into it first unless the own transform is the identity.
void TransformFrame(const CTransform2D& t, CPoint2D& centre, double& width, double& height, double& angle,
                    CTransform2D& own) {
  if (IsSimilarity(t)) {
    double along = angle, across = angle + kTextHalfPi;
    t.TransformPolar(&across, &height);
    t.TransformPolar(&along, &width);
    angle = along;
    t.TransformPoint(&centre);
    return;
  }
  CTransform2D linear = t;
  linear.c = linear.f = 0.0;
  t.TransformPoint(&centre);
  if (own.IsIdentity()) {
    const double old = angle;
    t.TransformAngle(&angle);
    own.RotateAbout(CPoint2D(0.0, 0.0), old - angle);
  } else {
    const double old = angle;
    angle = 0.0;
    own.RotateAbout(CPoint2D(0.0, 0.0), old);
  }
  own.Multiply(linear);
}

// The general step as the records follow it: points, directions and lengths along a direction
// by their images; lengths without one (radii of arcs kept round, style scales) by the root of
// the determinant, which keeps a quarter turn at its scale.
class CAffineStep : public CPlaneStep {
 public:
  explicit CAffineStep(const CTransform2D& t) : CPlaneStep(std::sqrt(std::fabs(t.Determinant()))), m_t(t) {}
  void operator()(CPoint2D* point) const override { m_t.TransformPoint(point); }
  void Direction(double* x, double* y) const override { m_t.TransformVector(x, y); }
  void Turn(double* angle) const override { m_t.TransformAngle(angle); }
  void Polar(double* angle, double* length) const override { m_t.TransformPolar(angle, length); }
  bool KeepsOrientation() const override { return m_t.IsOrientationKept(); }
  void Path(GkEdge* path) const override {
    if (path) m_t.TransformPath(path);
  }
  void Placement(CTransform2D& placement) const override { placement.Multiply(m_t); }
  void Drawing(CRBKCurves& drawing) const override { drawing.TransformAll(m_t); }

 private:
  CTransform2D m_t;
};

}  // namespace

// ---- Polylines ----

bool CCadEntity::SplitOrTransformPolyline(const CTransform2D& t, CRBKCurves* drawing, CEntityUndo* undo,
                                          GkEdge* path) {
  if (!path) path = m_pPath.get();
  if (!path) return false;
  // Pieces need a drawing to go to; without one the arcs are flattened instead.
  if (IsSimilarity(t) || !HasArcSegments(path)) return t.TransformPath(path) != nullptr;
  if (!drawing) {
    GkEdge* flat = CurveToPolyline(path, g_dDrawingTolerance);
    if (!flat) return false;
    GkEdgeOwner owned(flat);
    if (path != m_pPath.get()) return t.TransformPath(owned.get()) != nullptr;
    m_pPath = std::move(owned);
    return t.TransformPath(m_pPath.get()) != nullptr;
  }
  CSegment2DArray segments;
  if (!GetSegments(segments, true, path)) return false;
  const int first = drawing->GetSize();
  CCadEntity* current = nullptr;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D& s = *segments.GetAt(i);
    if (s.IsArc() || !current) {
      CCadEntity* piece = drawing->AddNew(nullptr);
      piece->SetLayer(m_nLayer);
      piece->SetColor(m_nColor);
      piece->m_nLinetype = m_nLinetype;
      piece->m_nLineweight = m_nLineweight;
      piece->m_fLinetypeScale = m_fLinetypeScale;
      if (s.IsArc()) {
        piece->SetArcFromSegment(s);
        piece->m_nKind = KIND_ARC;
        current = nullptr;
        continue;
      }
      piece->SetPath(NewPolylinePath(s.startX, s.startY), false, KIND_POLYLINE);
      current = piece;
    }
    current->AddPoint(s.endX, s.endY);
  }
  for (int i = first; i < drawing->GetSize(); ++i) drawing->GetAt(i)->ApplyTransform(t, drawing);
  if (undo)
    drawing->MarkDeletedById(m_nId, undo->GetDeleteStamp(), undo->GetDeletedIds());
  else
    m_nDeleted = kStampWithoutUndo;
  return true;
}

bool CCadEntity::TransformPolyline(const CTransform2D& t, CRBKCurves* drawing, CEntityUndo* undo,
                                   int undoFlag, GkEdge* path) {
  if (!path && !m_pPath) return false;
  if (undo) undo->SaveEntityBefore(*this, undoFlag);
  const bool done = SplitOrTransformPolyline(t, drawing, undo, path);
  if (!path) TransformCamData(t);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return done;
}

bool CCadEntity::ScaleXYPolyline(CPoint2D base, double sx, double sy, CRBKCurves* drawing, CEntityUndo* undo,
                                 int undoFlag, GkEdge* path) {
  CTransform2D t;
  t.ScaleAbout(base, sx, sy);
  return TransformPolyline(t, drawing, undo, undoFlag, path);
}

// ---- Dimensions ----

void CCadEntity::TransformDimension(const CTransform2D& t) {
  // An arc dimension measures a circle: a step that makes ellipses leaves it as it is.
  if (!m_pData || (m_nKind == KIND_DIM_ARC && !IsSimilarity(t))) return;
  const CAffineStep step(t);
  CPoint2D angularText;
  if (m_nKind == KIND_DIM_ANGULAR) angularText = GetAngularDimTextPoint();
  step.Path(m_pPath.get());
  m_pData->TransformPoints(step);
  switch (m_nKind) {
    case KIND_DIM_LINEAR:
      if (const CLinearDimData* d = GetLinearDimData()) SetLinearDimGeometry(d->m_ptTip1);
      break;
    case KIND_DIM_ANGULAR:
      // The sweep follows the lines, which a shear turns by different angles.
      step(&angularText);
      FitAngularDimToPoints(angularText);
      break;
    default:
      RegenerateFromRecord();
      break;
  }
}

// ---- The general step ----

bool CCadEntity::ApplyTransform(const CTransform2D& t, CRBKCurves* drawing, CEntityUndo* undo, int undoFlag) {
  MakePendingPoint();
  if (undo) undo->SaveEntityBefore(*this, undoFlag);
  const bool similar = IsSimilarity(t);
  bool done = true;
  // Setters reset the entity: its CAM data waits aside and follows the step at the end.
  std::optional<CCamDataHold> hold(std::in_place, *this);
  switch (m_nKind) {
    case KIND_LINE:
      done = m_pPath && t.TransformPath(m_pPath.get());
      break;
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D a, b;
      if (!m_pPath || !GetEndPointPt(0, &a, m_pPath.get()) || !GetEndPointPt(1, &b, m_pPath.get())) {
        done = false;
        break;
      }
      t.TransformPoint(&a);
      t.TransformPoint(&b);
      if (std::hypot(b.x - a.x, b.y - a.y) < 1e-7) {
        done = false;
        break;
      }
      const int16_t kind = m_nKind;
      SetLinePath(a.x, a.y, b.x, b.y);
      m_nKind = kind;
      break;
    }
    case KIND_RASTER_IMAGE: {
      CRasterData* data = GetRasterData();
      if (!data) return false;
      TransformFrame(t, data->m_ptCenter, data->m_dWidth, data->m_dHeight, data->m_dRotation,
                     data->m_Transform);
      RebuildRasterFrame();
      break;
    }
    case KIND_RTF_TEXT: {
      CRtfTextData* data = GetRtfTextData();
      if (!data) return false;
      TransformFrame(t, data->m_ptCenter, data->m_dWidth, data->m_dHeight, data->m_dAngle, data->m_Transform);
      RegenerateRtfTextFrame();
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
      CPointData* data = GetPointData();
      if (!m_pPath || !GkArcGetData(m_pPath.get(), &c, nullptr, nullptr, nullptr, nullptr)) return false;
      CPoint2D p(c.x, c.y);
      t.TransformPoint(&p);
      if (!data) {
        const GkPoint moved = {p.x, p.y};
        m_pPath.reset(GkCircleNew(&moved, 0.0));
        break;
      }
      double angle = data->m_dAngle, value = data->m_dValue;
      // A value of sub-kind 1 is a length.
      if (data->m_nKind != 0 && data->m_nSubKind == 1) {
        double along = 0.0;
        t.TransformPolar(&along, &value);
      }
      t.TransformAngle(&angle);
      const std::string label = data->m_strLabel;
      SetPoint(p.x, p.y, data->m_nKind, data->m_nSubKind, value, label, angle);
      break;
    }
    case KIND_SMART_SHAPE: {
      CSmartShapeData* data = GetSmartShapeData();
      if (!data) return false;
      if (similar && std::fabs(t.b) < 1e-7 && std::fabs(t.d) < 1e-7) {
        CSmartShapeData shape = *data;
        for (int i = 0; i < shape.points.GetSize(); ++i) t.TransformPoint(shape.points.GetAt(i));
        for (int i = 0; i < 4; ++i) {
          shape.a[i] *= std::fabs(t.a);
          shape.b[i] *= std::fabs(t.e);
        }
        SetSmartShape(shape);
        break;
      }
      // Turned or stretched, the outline goes on as a polyline.
      GkEdge* outline = GetPath(0);
      if (!outline) return false;
      GkEdgeOwner copy(GkEdgeCopy(outline));
      FreeGeometry();
      m_pData.reset();
      m_pPath = std::move(copy);
      m_nKind = KIND_POLYLINE;
      done = SplitOrTransformPolyline(t, drawing, undo, nullptr);
      break;
    }
    case KIND_POLYLINE:
      done = SplitOrTransformPolyline(t, drawing, undo, nullptr);
      break;
    case KIND_CIRCLE:
    case KIND_ARC:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      const bool round = m_nKind == KIND_CIRCLE || m_nKind == KIND_ARC;
      if (round && similar) {
        GkPoint c;
        double r = 0.0;
        if (m_nKind == KIND_CIRCLE && m_pPath &&
            GkArcGetData(m_pPath.get(), &c, &r, nullptr, nullptr, nullptr)) {
          // Made again, so that a reflected circle still runs counter-clockwise as a made one does.
          CPoint2D centre(c.x, c.y);
          double along = 0.0;
          t.TransformPoint(&centre);
          t.TransformPolar(&along, &r);
          SetCircle(centre.x, centre.y, r);
          break;
        }
        done = m_pPath && t.TransformPath(m_pPath.get());
        break;
      }
      GkPoint c;
      double a = 0.0, b = 0.0, phi = 0.0, start = 0.0, sweep = kTwoPi;
      int32_t sense = 1;
      if (round) {
        if (!m_pPath) return false;
        if (CSegment2D first; !GkArcGetData(m_pPath.get(), &c, &a, &start, &sweep, &sense)) {
          // An arc kept as a one-segment polyline: its first segment carries the circle.
          if (m_nKind != KIND_ARC || !GetSegment(first, 0, false, m_pPath.get()) || !first.IsArc())
            return false;
          c = {first.centerX, first.centerY};
          a = first.radius;
          start = first.startAngle;
          sweep = first.sweep;
          sense = first.sweep < 0.0 ? -1 : 1;
        }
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
    case KIND_SPLINE:
      // Rebuilt from its mapped points by its flags, as reading it back will: what is drawn is
      // what is stored.
      TurnOrScaleKind(CAffineStep(t));
      break;
    case KIND_REGION: {
      // Arcs of the contour and the islands leave as chords, whatever the step.
      GkEdge* contour = m_pPath ? StraightPath(m_pPath.release()) : nullptr;
      m_pPath.reset(contour);
      if (!contour || !t.TransformPath(contour)) {
        done = false;
        break;
      }
      if (CRegionData* region = GetRegionData()) {
        for (int i = 0; i < region->GetIslandCount(); ++i) {
          CCadEntity& island = *region->GetIsland(i);
          if (HasArcSegments(island.GetPath(0)))
            island.SetPath(CurveToPolyline(island.GetPath(0), g_dDrawingTolerance), false, KIND_POLYLINE);
        }
        TransformRegionData(*region, t);
      }
      break;
    }
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      if (CTextData* data = GetTextData()) TransformTextData(*this, *data, t);
      break;
    case KIND_PATH_TEXT:
      if (CTextData* data = GetTextData()) {
        double along = 0.0, height = data->m_Style.m_fHeight;
        t.TransformPolar(&along, &height);
        data->m_Style.m_fHeight = static_cast<float>(height);
        GkEdge* guide = m_pPath ? StraightPath(m_pPath.release()) : nullptr;
        m_pPath.reset(guide);
        if (guide) t.TransformPath(guide);
        LayoutPathText();
      }
      break;
    case KIND_DIM_LINEAR:
    case KIND_DIM_ARC:
    case KIND_DIM_ORDINATE:
    case KIND_DIM_ANGULAR:
    case KIND_DIM_RADIAL:
    case KIND_DIM_TOLERANCE:
    case KIND_DIM_LEADER:
      TransformDimension(t);
      break;
    case KIND_XREF:
      // The loaded drawing is transformed where it lies rather than read again, so a reference
      // whose file has gone keeps what it shows.
      if (CXRefData* xref = GetXRefData()) {
        if (!xref->m_pPlacement) xref->m_pPlacement = std::make_unique<CTransform2D>();
        xref->m_pPlacement->Multiply(t);
        if (CRBKCurves* inner = xref->GetDrawing(); inner && !xref->m_bShared) inner->TransformAll(t);
      }
      RegenerateFromRecord();
      break;
    default:
      break;
  }
  hold.reset();
  TransformCamData(t);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return done;
}

// ---- X/Y scale ----

bool CCadEntity::ScaleXY(CPoint2D base, double fx, double fy, CRBKCurves* drawing, CEntityUndo* undo,
                         int undoFlag) {
  MakePendingPoint();
  CTransform2D t;
  t.ScaleAbout(base, fx, fy);
  std::optional<CCamDataHold> hold;
  if (m_nKind != KIND_POLYLINE) hold.emplace(*this);
  switch (m_nKind) {
    case KIND_POLYLINE:
      return TransformPolyline(t, drawing, undo, undoFlag, nullptr);
    case KIND_SMART_SHAPE: {
      // A smart shape stays one, its horizontal sizes scaled by |fx| and its vertical ones by |fy|.
      const CSmartShapeData* data = GetSmartShapeData();
      if (!data) return false;
      if (undo) undo->SaveEntityBefore(*this, undoFlag);
      CSmartShapeData shape = *data;
      for (int i = 0; i < shape.points.GetSize(); ++i) t.TransformPoint(shape.points.GetAt(i));
      for (int i = 0; i < 4; ++i) {
        shape.a[i] *= std::fabs(fx);
        shape.b[i] *= std::fabs(fy);
      }
      SetSmartShape(shape);
      break;
    }
    case KIND_PATH_TEXT:
      if (CTextData* data = GetTextData()) {
        if (undo) undo->SaveEntityBefore(*this, undoFlag);
        data->m_Style.m_fHeight = static_cast<float>(data->m_Style.m_fHeight * std::sqrt(std::fabs(fx * fy)));
        GkEdge* guide = m_pPath ? StraightPath(m_pPath.release()) : nullptr;
        m_pPath.reset(guide);
        if (guide) t.TransformPath(guide);
        LayoutPathText();
      }
      break;
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE: {
      // The frame keeps its angle; width and height are scaled as vectors along and across it.
      CRtfTextData* rtf = GetRtfTextData();
      CRasterData* raster = GetRasterData();
      if (!rtf && !raster) return false;
      if (undo) undo->SaveEntityBefore(*this, undoFlag);
      CPoint2D& centre = rtf ? rtf->m_ptCenter : raster->m_ptCenter;
      double& width = rtf ? rtf->m_dWidth : raster->m_dWidth;
      double& height = rtf ? rtf->m_dHeight : raster->m_dHeight;
      const double angle = rtf ? rtf->m_dAngle : raster->m_dRotation;
      double along = angle, across = angle + kTextHalfPi;
      t.TransformPolar(&along, &width);
      t.TransformPolar(&across, &height);
      t.TransformPoint(&centre);
      if (rtf)
        RegenerateRtfTextFrame();
      else
        RebuildRasterFrame();
      break;
    }
    default:
      // The general step moves the CAM data itself.
      hold.reset();
      return ApplyTransform(t, drawing, undo, undoFlag);
  }
  hold.reset();
  TransformCamData(t);
  FreeFlattenedPath();
  InvalidateCaches();
  SetModified(true);
  return true;
}
