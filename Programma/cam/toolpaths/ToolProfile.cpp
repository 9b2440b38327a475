// The cutter outline of a tool record, its cutting width at a height and the derived flute length.
#include <cmath>
#include <numbers>
#include <optional>

#include "cam/toolpaths/CamTool.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"

namespace {

constexpr double kTiny = 1e-7;
constexpr double kMmToInch = 0.03937007874015748;
// The horizontal line of the width query reaches this far on either side of the axis.
constexpr double kWidthLineReach = 10000.0;

double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The right half being built: a polyline from the tip.
class HalfOutline {
 public:
  explicit HalfOutline(CRBKCurves& drawing, double x = 0.0, double y = 0.0) : m_e(*drawing.AddNew(nullptr)) {
    StartPolyline(m_e, x, y);
  }
  HalfOutline& Point(double x, double y) {
    m_e.AddPoint(x, y);
    return *this;
  }
  // An arc of the centre and radius from the start angle through the signed sweep, in degrees.
  HalfOutline& Arc(double cx, double cy, double r, double start, double sweep) {
    m_e.AddArc(cx, cy, r, Rad(start), Rad(sweep), false);
    return *this;
  }
  CCadEntity& Entity() { return m_e; }

 private:
  CCadEntity& m_e;
};

// Where the side line through t, leaning outwards by the angle a (radians) from the axis
// direction, meets the vertical line x = r; none when they are parallel.
std::optional<CPoint2D> SideLineAtRadius(CPoint2D t, double a, double r) {
  const double dx = std::sin(a), dy = std::cos(a);
  if (std::fabs(dx) < kTiny) return std::nullopt;
  return CPoint2D(r, t.y + (r - t.x) / dx * dy);
}

// The tip point T of the engraving types (4, 5, 6), where their side line starts.
CPoint2D EngravingTip(const CCamTool& tool) {
  const double a = Rad(tool.m_dAngle), R = tool.m_dRadius, F = tool.m_dFlatRadius;
  switch (tool.m_nType) {
    case kToolRadiusedEngraving:
      return CPoint2D(R * std::cos(a), R - R * std::sin(a));
    case kToolFlatEngraving:
      return CPoint2D(F, 0.0);
    default:
      return CPoint2D(F + R * std::cos(a), R - R * std::sin(a));
  }
}

// The condition of the engraving types on the diameter.
bool EngravingFits(const CCamTool& tool) {
  const double D = tool.m_dDiameter, R = tool.m_dRadius, F = tool.m_dFlatRadius;
  switch (tool.m_nType) {
    case kToolRadiusedEngraving:
      return D + kTiny >= 2 * R;
    case kToolFlatEngraving:
      return D + kTiny >= 2 * F;
    default:
      return D + kTiny >= 2 * (F + R);
  }
}

// The right half of an engraving type; when the side line misses x = r the drawing is emptied and
// the answer is false.
bool DrawEngraving(const CCamTool& tool, CRBKCurves& drawing) {
  const double r = tool.m_dDiameter / 2, R = tool.m_dRadius, F = tool.m_dFlatRadius, A = tool.m_dAngle;
  const CPoint2D t = EngravingTip(tool);
  const std::optional<CPoint2D> i = SideLineAtRadius(t, Rad(A), r);
  if (!i) {
    drawing.RemoveAll();
    return false;
  }
  HalfOutline half(drawing);
  if (tool.m_nType == kToolRadiusedEngraving) {
    half.Arc(0, R, R, -90, 90 - A);
  } else if (tool.m_nType == kToolFlatEngraving) {
    half.Point(t.x, t.y);
  } else {
    half.Point(F, 0).Arc(F, R, R, -90, 90 - A);
  }
  half.Point(i->x, i->y).Point(r, i->y + r);
  return true;
}

void DrawRaisedPanelOgee(const CCamTool& tool, CRBKCurves& drawing) {
  const double D = tool.m_dDiameter, r = D / 2, H = tool.m_dHeight, h = tool.m_dMinorHeight;
  const double d = tool.m_dInnerDiameter;
  if (H < kTiny || std::fabs(H - h) < kTiny) {
    HalfOutline(drawing).Point(r, 0).Point(r, r);
    return;
  }
  const double w = h * std::tan(Rad(tool.m_dAngle)), t = H - h;
  if (D + kTiny < 2 * w + d || D < d) return;
  const double q = (D - d - 2 * w) * 0.25;
  if (q < t / 2) {
    HalfOutline(drawing)
        .Point(d / 2, 0)
        .Arc(d / 2, q, q, -90, 90)
        .Point(r - w - q, t - q)
        .Arc(r - w, t - q, q, 180, -90)
        .Point(r, H)
        .Point(r, r + H);
    return;
  }
  // The ogee is flattened to rise exactly t; the shank side follows as a second entity.
  HalfOutline ogee(drawing);
  ogee.Point(d / 2, 0).Arc(d / 2, q, q, -90, 90).Arc(r - w, q, q, 180, -90);
  ogee.Entity().ScaleXY(CPoint2D(0, 0), 1.0, t / (2 * q), &drawing);
  HalfOutline(drawing, r - w, t).Point(r, H).Point(r, r + H);
}

// The right half of the type; false, nothing added, when the type's condition fails.
bool DrawRightHalf(const CCamTool& tool, CRBKCurves& drawing) {
  const double D = tool.m_dDiameter, r = D / 2, R = tool.m_dRadius, A = tool.m_dAngle;
  const double d = tool.m_dInnerDiameter, s = tool.m_dStep;
  switch (tool.m_nType) {
    case kToolBallNose:
      HalfOutline(drawing).Arc(0, r, r, -90, 90).Point(r, D);
      return true;
    case kToolSlotDrill:
      HalfOutline(drawing).Point(r, 0).Point(r, D);
      return true;
    case kToolRadiusedSlotDrill:
      if (D + kTiny < 2 * R) return false;
      HalfOutline(drawing).Point(r - R, 0).Arc(r - R, R, R, -90, 90).Point(r, r + R);
      return true;
    case kToolVBit: {
      const double c = r * std::tan(Rad(90 - A / 2));
      HalfOutline(drawing).Point(r, c).Point(r, c + r);
      return true;
    }
    case kToolRadiusedEngraving:
    case kToolFlatEngraving:
    case kToolRadiusedFlatEngraving:
      return EngravingFits(tool) && DrawEngraving(tool, drawing);
    case kToolOgee:
      if (D + kTiny < 4 * R + d) return false;
      HalfOutline(drawing)
          .Point(d / 2, 0)
          .Arc(d / 2, R, R, -90, 90)
          .Arc(d / 2 + 2 * R, R, R, 180, -90)
          .Point(r, 2 * R + r);
      return true;
    case kToolRomanOgee:
      if (D + kTiny < 4 * R + 2 * s + d) return false;
      HalfOutline(drawing)
          .Point(d / 2, 0)
          .Arc(d / 2 + R, 0, R, 180, -90)
          .Arc(d / 2 + R, 2 * R, R, -90, 90)
          .Point(r, 2 * R)
          .Point(r, 2 * R + r);
      return true;
    case kToolRoundover:
      if (D + kTiny < 2 * R + d) return false;
      HalfOutline(drawing).Point(d / 2, 0).Arc(d / 2 + R, 0, R, 180, -90).Point(r, R + r);
      return true;
    case kToolRaisedPanelOgee:
      DrawRaisedPanelOgee(tool, drawing);
      return true;
    case kToolRaisedPanelCove: {
      // The quarter arc from (d/2, 0) to (d/2 + R, R) meets x = r where it rises monotonously.
      const double dx = r - d / 2;
      if (dx < 0 || dx > R) return false;
      const double y = R - std::sqrt(R * R - dx * dx);
      const double phi = std::atan2(y - R, dx) * 180.0 / std::numbers::pi;
      HalfOutline(drawing).Point(d / 2, 0).Arc(d / 2, R, R, -90, phi + 90).Point(r, D / 6 + R);
      return true;
    }
    case kToolRaisedPanelStraight: {
      const double H = tool.m_dHeight, h = tool.m_dMinorHeight;
      const double w = h * std::tan(Rad(A));
      if (D + kTiny < 2 * w + d || D < d) return false;
      HalfOutline(drawing).Point(d / 2, 0).Point(r - w, H - h).Point(r, H).Point(r, r + H);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void CCamTool::DrawProfile(CRBKCurves& drawing) const {
  if (m_dDiameter < kTiny) return;
  if (!DrawRightHalf(*this, drawing)) return;
  const int halves = drawing.GetSize();
  for (int i = 0; i < halves; ++i) {
    const CCadEntity& half = *drawing.GetAt(i);
    if (half.IsDeleted()) continue;
    CCadEntity* mirrored = drawing.AddNew(nullptr);
    mirrored->CopyFrom(half);
    mirrored->Mirror(CPoint2D(0, 0), CPoint2D(0, 1));
  }
  drawing.RecalcExtents(false);
}

std::array<double, 10> CCamTool::OutlineKey() const {
  return {static_cast<double>(m_nType),
          m_dDiameter,
          m_dRadius,
          m_dAngle,
          m_dFlatRadius,
          m_dInnerDiameter,
          m_dStep,
          m_dHeight,
          m_dMinorHeight,
          1.0};
}

double CCamTool::GetWidthAtDepth(double depth, bool inches) const {
  const std::array<double, 10> key = OutlineKey();
  if (!m_pOutline || key != m_outlineKey) {
    m_pOutline = std::make_unique<CRBKCurves>();
    DrawProfile(*m_pOutline);
    m_outlineKey = key;
  }
  CCadEntity line;
  MakeLine(line, CPoint2D(-kWidthLineReach, depth), CPoint2D(kWidthLineReach, depth));
  CPointList points;
  for (int i = 0; i < m_pOutline->GetSize(); ++i) {
    const CCadEntity& e = *m_pOutline->GetAt(i);
    if (!e.IsDeleted()) IntersectWith(line, e, points, 0);
  }
  double m = 0.0;
  for (int i = 0; i < points.GetSize(); ++i) m = std::max(m, points.GetAt(i)->x);
  double width;
  if (points.GetSize() > 0 && m >= kTiny) {
    width = 2 * m;
  } else {
    CExtents2D extents;
    width = m_pOutline->GetExtents(extents, false).Width();
  }
  return inches ? width * kMmToInch : width;
}

void CCamTool::DeriveFluteLength() {
  if (m_nType == kToolVBit) {
    const double half = std::tan(Rad(m_dAngle) / 2);
    if (std::fabs(half) > kTiny) m_dFluteLength = m_dDiameter / 2 / half;
    return;
  }
  if (m_nType != kToolRadiusedEngraving && m_nType != kToolFlatEngraving &&
      m_nType != kToolRadiusedFlatEngraving)
    return;
  m_dFluteLength = 0.0;
  if (!EngravingFits(*this)) return;
  if (const std::optional<CPoint2D> i = SideLineAtRadius(EngravingTip(*this), Rad(m_dAngle), m_dDiameter / 2))
    m_dFluteLength = i->y;
}
