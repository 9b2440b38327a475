// Former section shape: the half ellipses of an elliptic former, the rounded trapezoid of a
// quadrilateral one, its parts and region, the self-crossing check of custom sections, and the
// custom splines made from the present shape or blended between two formers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/geometry/CurveJoin.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/CustomSplineCurves.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/EntityRelations.h"
#include "project/Ordinata.h"
#include "project/Progetto.h"
#include "shell/ToleranceScope.h"

namespace {

constexpr unsigned kMsgSelfIntersecting = 64434;
constexpr double kEllipseTolerance = 0.001;

void MakePointAt(CCadEntity& e, double x, double y) { e.SetPoint(x, y, 0, 0, 5.0, std::string(), 0.0); }

// Half ellipse centred at (0, cy) from parameter a0 to a1 as arc pieces, or the straight line from
// `from` to `to` when a radius vanishes.
void HalfEllipse(CCadEntity& e, double cy, double rx, double ry, double a0, double a1, CPoint2D from,
                 CPoint2D to) {
  if (ry > 1e-7 && rx > 1e-7) {
    e.SetEllipticalArc(0.0, cy, rx, ry, 0.0, a0, a1, true, true);
    EllipticalArcToArcs(e);
  } else {
    MakeLine(e, from, to, KIND_LINE);
  }
}

// The smart shape's corner data: corner points (the first repeated), clipped rounding sizes and the
// two tangent points of each corner, as CCadEntity::GetSmartShapeCorners gives them.
struct SCorners {
  double X[5] = {}, Y[5] = {}, SX[4] = {}, SY[4] = {}, T1x[4] = {}, T2x[4] = {}, T1y[4] = {}, T2y[4] = {};

  // False unless the entity is a smart shape with four corners.
  bool Read(const CCadEntity& shape) {
    const CSmartShapeData* data = shape.GetSmartShapeData();
    if (shape.GetType() != KIND_SMART_SHAPE || !data || data->points.GetSize() != 4) return false;
    shape.GetSmartShapeCorners(X, Y, SX, SY, T1x, T2x, T1y, T2y);
    return true;
  }
  CPoint2D P(int c) const { return CPoint2D(X[c], Y[c]); }
  CPoint2D T1(int c) const { return CPoint2D(T1x[c], T1y[c]); }
  CPoint2D T2(int c) const { return CPoint2D(T2x[c], T2y[c]); }
};

// The corners whose roundings the custom splines follow: the upper right one when a spline is made
// from the shape, the lower right one for the lower spline; the section places the upper spline on
// the upper left corner (its first point on the side, as the mirrored editors and the mesh expect)
// and the lower spline on the lower right one.
constexpr int kUpperRightCorner = 2;
constexpr int kUpperLeftCorner = 3;
constexpr int kLowerRightCorner = 1;

}  // namespace

// The smart-shape record of a quadrilateral former: corners lower left, lower right, upper right,
// upper left; lower sizes on corners 0 and 1, upper ones on 2 and 3; no custom splines.
static CSmartShapeData ShapeRecord(const COrdinata& f);

double COrdinata::GetBlendFactor(double pa, double pb) const {
  return pb - pa < 1e-7 ? 0.5 : (PosPerc - pa) / (pb - pa);
}

void COrdinata::MakeSmartShape(CCadEntity& target) const { target.SetSmartShape(ShapeRecord(*this)); }

static CSmartShapeData ShapeRecord(const COrdinata& f) {
  CSmartShapeData shape;
  shape.points = f.m_Corners;
  shape.m_nType = 2;
  for (int c = 0; c < 4; ++c) {
    const bool upper = c >= 2;
    shape.a[c] = f.m_dRaggioMM[upper ? 0 : 2];
    shape.b[c] = f.m_dRaggioMM[upper ? 1 : 3];
  }
  shape.m_nCornerType[0] = f.TipoRound0;
  shape.m_nCornerType[1] = f.TipoRound1;
  return shape;
}

int COrdinata::BuildSection() {
  for (CCadEntity* e : {&m_Section, &m_UpperPart, &m_RightWidest, &m_LeftWidest, &m_LowerPart, &m_Region}) {
    e->Reset(false, false);
  }
  if (TipoOrdinata == kFormerElliptic) {
    const double wy = m_dWidestY, rx = m_dEllipseRx;
    if (m_dHalfWidth < 1e-7 && m_dHeight < 1e-7) {
      for (CCadEntity* e : {&m_Section, &m_UpperPart, &m_LowerPart, &m_RightWidest, &m_LeftWidest})
        MakePointAt(*e, 0.0, wy);
      return 1;
    }
    {
      ToleranceScope tolerance(kEllipseTolerance);
      HalfEllipse(m_UpperPart, wy, rx, m_dEllipseUpperRy, 0.0, std::numbers::pi, CPoint2D(rx, wy),
                  CPoint2D(-rx, wy));
      HalfEllipse(m_LowerPart, wy, rx, m_dEllipseLowerRy, std::numbers::pi, 2.0 * std::numbers::pi,
                  CPoint2D(-rx, wy), CPoint2D(rx, wy));
    }
    m_Section.CopyFrom(m_UpperPart);
    AppendEntityPath(m_Section, m_LowerPart, false, false);
    MakePointAt(m_RightWidest, m_dHalfWidth, wy);
    MakePointAt(m_LeftWidest, -m_dHalfWidth, wy);
  } else {
    CSmartShapeData shape = ShapeRecord(*this);
    shape.m_CustomSpline[0].Copy(m_UpperSpline);
    shape.m_CustomSpline[1].Copy(m_LowerSpline);
    m_Section.SetSmartShape(shape);
    SplitSmartShape(m_Section, m_UpperPart, m_RightWidest, m_LeftWidest, m_LowerPart);
    // The splines stand where the section's corner curves put them, so that blending and sampling
    // read the section's positions.
    SCorners corners;
    if (corners.Read(m_Section)) {
      m_UpperSpline.Place(corners.T1(kUpperLeftCorner), corners.T2(kUpperLeftCorner));
      m_LowerSpline.Place(corners.T1(kLowerRightCorner), corners.T2(kLowerRightCorner));
    }
  }
  if (m_Section.GetType() == KIND_POLYLINE || m_Section.GetType() == KIND_SMART_SHAPE) {
    m_Region.MakeRegion(m_Section, false);
  }
  return 1;
}

int COrdinata::IsSectionSimple() const {
  if (m_Section.GetType() != KIND_POLYLINE && m_Section.GetType() != KIND_SMART_SHAPE) return 1;
  const GkEdge* path = m_Section.GetPath();
  if (!path) return 0;
  return CountSelfCrossings(path) < 2 ? 1 : 0;
}

int COrdinata::CheckSelfIntersection(CProgetto& project, int index) {
  if (TipoOrdinata == kFormerQuadrilateral && (TipoRound0 == kRoundCustom || TipoRound1 == kRoundCustom)) {
    m_bError = IsSectionSimple() ? 0 : 1;
    if (m_bError) project.AddFormerMessage(kMsgSelfIntersecting, index);
  }
  return m_bError == 0 ? 1 : 0;
}

namespace {

// The curve of a custom spline made from the present shape (see MakeUpperSplineFromShape); false
// when the corner's curve cannot be made.
bool ShapeCurve(const COrdinata& f, bool upper, CCadEntity& curve) {
  if (f.TipoOrdinata == kFormerElliptic) {
    const double wy = f.m_dWidestY, rx = f.m_dEllipseRx;
    const double ry = upper ? f.m_dEllipseUpperRy : f.m_dEllipseLowerRy;
    if (ry > 1e-7) {
      const double from = upper ? 0.0 : 4.71238898038469,
                   to = upper ? 1.5707963267948966 : 2.0 * std::numbers::pi;
      curve.SetEllipticalArc(0.0, wy, rx, ry, 0.0, from, to, true, true);
      Explode(curve, nullptr);
    } else {
      StartPolyline(curve, upper ? rx : 0.0, wy);
      curve.AddPoint(upper ? 0.0 : rx, wy);
    }
    return true;
  }
  CCadEntity shape(-1);
  f.MakeSmartShape(shape);
  SCorners k;
  if (!k.Read(shape)) return false;
  const int c = upper ? kUpperRightCorner : kLowerRightCorner;
  if (k.SX[c] < 1e-7 || k.SY[c] < 1e-7) {
    StartPolyline(curve, 0.0, 0.0);
    curve.AddPoint(1.0, 1.0);
    return true;
  }
  // As the outline builds the corner: the right side comes first at the upper corner, the bottom
  // edge at the lower one.
  const double sizeIn = upper ? k.SY[c] : k.SX[c], sizeOut = upper ? k.SX[c] : k.SY[c];
  const int kind = std::min(upper ? f.TipoRound0 : f.TipoRound1, kRoundChamfer);
  return curve.MakeOutlineShape(k.P(c), k.P((c + 3) % 4), k.T1(c), k.P(c + 1), k.T2(c), sizeIn, sizeOut, kind,
                                nullptr);
}

}  // namespace

int COrdinata::MakeUpperSplineFromShape(int n) {
  CCadEntity curve(-1);
  if (!ShapeCurve(*this, true, curve)) return 0;
  return FromEntity(m_UpperSpline, curve, n);
}

int COrdinata::MakeLowerSplineFromShape(int n) {
  CCadEntity curve(-1);
  if (!ShapeCurve(*this, false, curve)) return 0;
  return FromEntity(m_LowerSpline, curve, n);
}

void COrdinata::BlendCustomSplines(const COrdinata& a, const COrdinata& b) {
  BlendUpperSpline(a, b);
  BlendLowerSpline(a, b);
}

namespace {

// The upper or lower half of the blend: the rounding kind, the spline and the way to make one from
// the shape.
struct SSplineSide {
  int32_t COrdinata::*kind;
  CCustomSpline COrdinata::*spline;
  int (COrdinata::*fromShape)(int);
};

void BlendSide(COrdinata& d, const COrdinata& a, const COrdinata& b, const SSplineSide& side) {
  const bool ca = a.TipoOrdinata == kFormerQuadrilateral && a.*side.kind == kRoundCustom;
  const bool cb = b.TipoOrdinata == kFormerQuadrilateral && b.*side.kind == kRoundCustom;
  if (!ca && !cb) return;
  d.*side.kind = kRoundCustom;
  const double t = d.GetBlendFactor(a.PosPerc, b.PosPerc);
  if (ca && cb) {
    Blend(d.*side.spline, a.*side.spline, b.*side.spline, t);
    return;
  }
  // The former without a custom spline stands in with one made from its shape, as long as the other.
  const COrdinata& custom = ca ? a : b;
  COrdinata stand;
  stand.CopyFrom(ca ? b : a);
  (stand.*side.fromShape)((custom.*side.spline).GetSize() - 2);
  if (ca)
    Blend(d.*side.spline, a.*side.spline, stand.*side.spline, t);
  else
    Blend(d.*side.spline, stand.*side.spline, b.*side.spline, t);
}

}  // namespace

void COrdinata::BlendUpperSpline(const COrdinata& a, const COrdinata& b) {
  BlendSide(*this, a, b,
            {&COrdinata::TipoRound0, &COrdinata::m_UpperSpline, &COrdinata::MakeUpperSplineFromShape});
}

void COrdinata::BlendLowerSpline(const COrdinata& a, const COrdinata& b) {
  BlendSide(*this, a, b,
            {&COrdinata::TipoRound1, &COrdinata::m_LowerSpline, &COrdinata::MakeLowerSplineFromShape});
}
