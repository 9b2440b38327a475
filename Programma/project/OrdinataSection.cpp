// Former section shape: the half ellipses of an elliptic former, the rounded trapezoid of a
// quadrilateral one, its parts and region, and the self-crossing check of custom sections.
#include <cmath>
#include <numbers>

#include "cad/geometry/CurveJoin.h"
#include "cad/geometry/CurveSample.h"
#include "cad/geometry/EntityConstruct.h"
#include "cad/model/EntityData.h"
#include "cad/model/EntityKinds.h"
#include "cad/model/EntityRelations.h"
#include "project/Ordinata.h"
#include "project/Progetto.h"
#include "project/ToleranceScope.h"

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
    if (const CSmartShapeData* data = m_Section.GetSmartShapeData()) {
      m_UpperSpline.Copy(data->m_CustomSpline[0]);
      m_LowerSpline.Copy(data->m_CustomSpline[1]);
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
