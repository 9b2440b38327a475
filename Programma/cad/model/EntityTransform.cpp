// Moving, rotating, scaling, mirroring and transforming one entity: one affine step applied to the
// path and to the per-kind data.
#include <cmath>
#include <numbers>

#include "cad/model/CadEntity.h"
#include "cad/model/EntityEdge.h"
#include "cad/model/RegionData.h"
#include "cad/model/Transform2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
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

}  // namespace

bool CCadEntity::Move(double dx, double dy) {
  CTransform2D t;
  t.Translate(dx, dy);
  return TransformBy(t, nullptr);
}

bool CCadEntity::Rotate(CPoint2D centre, double angle) {
  CTransform2D t;
  t.RotateAbout(centre, angle);
  return TransformBy(t, nullptr);
}

bool CCadEntity::Scale(CPoint2D base, double factor) {
  CTransform2D t;
  t.ScaleAbout(base, factor, factor);
  return TransformBy(t, nullptr);
}

bool CCadEntity::ScaleXY(CPoint2D base, double fx, double fy, CRBKCurves* drawing) {
  CTransform2D t;
  t.ScaleAbout(base, fx, fy);
  return TransformBy(t, drawing);
}

bool CCadEntity::Mirror(CPoint2D p1, CPoint2D p2) {
  CTransform2D t;
  t.Mirror(p1, p2);
  return TransformBy(t, nullptr);
}

bool CCadEntity::TransformBy(const CTransform2D& t, CRBKCurves* drawing) {
  // The drawing is where block inserts and dimensions find their tables when they regenerate;
  // the kinds transformed here need none of it.
  static_cast<void>(drawing);
  const bool similar = IsSimilarity(t);
  const double linearScale = std::sqrt(std::fabs(t.Determinant()));

  switch (m_nKind) {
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
      if (m_nKind == KIND_TEXT || m_nKind == KIND_PATH_TEXT) {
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
