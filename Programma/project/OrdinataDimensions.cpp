// Former station dimensions from the rendered outlines, rounding sizes between fractions and
// millimetres, and the corrections that hold the parameters within the section.
#include <algorithm>
#include <cmath>

#include "project/Ordinata.h"
#include "project/Progetto.h"
#include "project/RenderedOutlines.h"

namespace {

// Takes a former's height and width from the project's rendered outlines at its station and keeps
// its slant, roundings and widest point within them. ComputeStation reads the outlines,
// ComputeCorners derives half widths or semi-axes from that, and the rounding conversions rely on
// both, so they have to run in this order. Rounding index 0 is the upper horizontal size, 1 the
// upper vertical, 2 the lower horizontal and 3 the lower vertical. The checks correct values in
// place and report through the project's messages, mostly for values the former owns.
constexpr unsigned kMsgYSumCorrected = 64137;
constexpr unsigned kMsgSlantCorrected = 64138;
constexpr unsigned kMsgOffsetCorrected = 64139;
constexpr unsigned kMsgUpperXCorrected = 64151;
constexpr unsigned kMsgLowerXCorrected = 64152;
constexpr unsigned kMsgNullWidth = 64453;
constexpr unsigned kMsgNullHeight = 64454;

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// The half widths use the tangent of the slant, which grows without bound towards 90 degrees; 60
// keeps it below 1.74.
constexpr double kMaxSlant = 60.0;

// y of the rendered outline at x, 0 when it has no point there.
double OutlineY(CRBKCurves& outline, double x) {
  CPoint2D p;
  return GetOutlinePointAtX(outline, x, p) ? p.y : 0.0;
}

}  // namespace

void COrdinata::ComputeStationX(const CProgetto& project) { m_dStationX = project.LunghezzaMM * PosPerc; }

// The station must be set before the outlines are read, and the height before HoldOffset, which
// divides by it. An interpolated widest point is left alone here.
void COrdinata::ComputeStation(CProgetto& project, int index) {
  ComputeStationX(project);
  m_dTopY = OutlineY(project.m_SideUpper, m_dStationX);
  m_dBottomY = OutlineY(project.m_SideLower, m_dStationX);
  m_dHalfWidth = OutlineY(project.m_TopRight, m_dStationX);
  m_dHeight = m_dTopY - m_dBottomY;
  if (TipoInterpOffsetYPuntoRaccordo == 0) HoldOffset(project, index);
}

void COrdinata::ComputeCorners() {
  if (TipoOrdinata == kFormerQuadrilateral) {
    const double t = std::tan(SlantAngle * kDegToRad);
    // The sides turn about their points at y = 0, where the half width stays as measured. With
    // half width 50, top 40, bottom -30 and a slant of 45 degrees, the upper half width is 90 and
    // the lower 20.
    m_dUpperHalfWidth = m_dHalfWidth + t * m_dTopY;
    m_dLowerHalfWidth = m_dHalfWidth + t * m_dBottomY;
    m_Corners.RemoveAll();
    m_Corners.AddXY(-m_dLowerHalfWidth, m_dBottomY, 1);
    m_Corners.AddXY(m_dLowerHalfWidth, m_dBottomY, 1);
    m_Corners.AddXY(m_dUpperHalfWidth, m_dTopY, 1);
    m_Corners.AddXY(-m_dUpperHalfWidth, m_dTopY, 1);
  } else if (TipoOrdinata == kFormerElliptic) {
    m_dEllipseRx = m_dUpperHalfWidth = m_dLowerHalfWidth = m_dHalfWidth;
    // m_dWidestY must be up to date here, as it splits the height into the two vertical semi-axes.
    m_dEllipseUpperRy = m_dTopY - m_dWidestY;
    m_dEllipseLowerRy = m_dWidestY - m_dBottomY;
  }
}

// Both vertical roundings are fractions of the full height, which is why their sum may not exceed
// 1.
double COrdinata::GetRoundingReference(int k) const {
  switch (k) {
    case 0:
      return m_dUpperHalfWidth;
    case 1:
      return m_dHeight;
    case 2:
      return m_dLowerHalfWidth;
    case 3:
      return m_dHeight;
    default:
      return 0.0;
  }
}

double COrdinata::GetRoundingExtreme(int k) const {
  switch (k) {
    case 0:
      return m_dUpperHalfWidth;
    case 1:
      return m_dTopY;
    case 2:
      return m_dLowerHalfWidth;
    case 3:
      // The bottom lies below the axis, so the sign is turned to give a distance.
      return -m_dBottomY;
    default:
      return 0.0;
  }
}

void COrdinata::RoundingToMm(int k) {
  if (k < 0 || k > 3) return;
  if (TipoOrdinata == kFormerQuadrilateral) {
    // A fraction of 0.25 on a height of 80 gives 20. An ellipse ignores the fraction and takes its
    // semi-axes.
    m_dRaggioMM[k] = GetRoundingReference(k) * m_RaggioPerc[k];
  } else if (TipoOrdinata == kFormerElliptic) {
    m_dRaggioMM[k] = k == 1 ? m_dEllipseUpperRy : k == 3 ? m_dEllipseLowerRy : m_dEllipseRx;
  }
}

void COrdinata::RoundingToFraction(int k) {
  if (k < 0 || k > 3) return;
  if (TipoOrdinata == kFormerQuadrilateral) {
    const double reference = GetRoundingReference(k);
    m_RaggioPerc[k] = reference < 1e-7 ? 0.0 : m_dRaggioMM[k] / reference;
  } else if (TipoOrdinata == kFormerElliptic) {
    if (k == 0 || k == 2) {
      m_RaggioPerc[k] = 1.0;
    } else {
      // A null height would divide by zero: the fraction of a flat section is 0.
      const double ry = k == 1 ? m_dEllipseUpperRy : m_dEllipseLowerRy;
      // With semi-axes of 30 above and 50 below on a height of 80, the fractions are 0.375 and
      // 0.625.
      m_RaggioPerc[k] = m_dHeight < 1e-7 ? 0.0 : ry / m_dHeight;
    }
  }
}

void COrdinata::Normalise(CProgetto& project, int index) {
  // Cleared here and set again by CheckAll, so Normalise has to come first.
  m_bError = 0;
  if (TipoOrdinata != kFormerQuadrilateral) TipoOrdinata = kFormerElliptic;
  for (int k = 0; k < 4; ++k) {
    m_RaggioPerc[k] = std::min(m_RaggioPerc[k], 1.0);
    if (m_RaggioPerc[k] <= 0.0) m_RaggioPerc[k] = 0.0;
    TipoInterpRaggio[k] = std::clamp(TipoInterpRaggio[k], kInterpControl, kInterpFraction);
  }
  TipoInterpOffsetYPuntoRaccordo = std::clamp(TipoInterpOffsetYPuntoRaccordo, 0, kOffsetInterpSpline);
  SlantAngle = std::clamp(SlantAngle, -kMaxSlant, kMaxSlant);
  if (InterpSlantAngle != 0) InterpSlantAngle = 1;
  if (InterpSlantAngle == 0 && std::fabs(SlantAngle) > 1e-7) LimitSlant(project, index);
  // CheckYRoundingSum reports only when both vertical roundings are the former's own, so from here
  // it corrects without a message.
  if (TipoInterpRaggio[1] == kInterpControl && TipoInterpRaggio[3] != kInterpControl)
    CheckYRoundingSum(project, index);
}

void COrdinata::CheckAll(CProgetto& project, int index) {
  CheckXRoundings(project, index);
  CheckYRoundingSum(project, index);
  // Sizes under 0.1 count as null. Only these two cases set the error flag; corrected roundings do
  // not.
  if (m_dHalfWidth < 0.1) {
    project.AddFormerMessage(kMsgNullWidth, index);
    m_bError = 1;
  }
  if (m_dHeight < 0.1) {
    project.AddFormerMessage(kMsgNullHeight, index);
    m_bError = 1;
  }
}

int COrdinata::CheckXRoundings(CProgetto& project, int index) {
  int ok = 1;
  const struct {
    int k;
    double limit;
    unsigned message;
  } sides[] = {{0, m_dUpperHalfWidth, kMsgUpperXCorrected}, {2, m_dLowerHalfWidth, kMsgLowerXCorrected}};
  for (const auto& side : sides) {
    double& size = m_dRaggioMM[side.k];
    if (size >= 0.0 && size <= side.limit) continue;
    // The inner minimum cuts to the limit and the outer maximum lifts to 0, which also covers a
    // negative limit. A size of 45 with a limit of 30 becomes 30, fraction 1.
    size = std::max(0.0, std::min(size, side.limit));
    m_RaggioPerc[side.k] = side.limit > 1e-7 ? size / side.limit : 0.0;
    if (TipoOrdinata == kFormerQuadrilateral && TipoInterpRaggio[side.k] == kInterpControl) {
      project.AddFormerMessage(side.message, index);
    }
    ok = 0;
  }
  return ok;
}

int COrdinata::CheckYRoundingSum(CProgetto& project, int index) {
  const double sum = m_RaggioPerc[1] + m_RaggioPerc[3];
  // The small tolerance keeps a sum that was just scaled to 1 from being corrected again through
  // round-off.
  if (sum <= 1.0000001) return 1;
  // Scaling keeps the ratio: 0.8 and 0.6 on a height of 70 become about 0.571 and 0.429, that is
  // 40 and 30.
  m_RaggioPerc[1] /= sum;
  m_RaggioPerc[3] /= sum;
  m_dRaggioMM[1] = m_RaggioPerc[1] * m_dHeight;
  m_dRaggioMM[3] = m_RaggioPerc[3] * m_dHeight;
  if (TipoOrdinata == kFormerQuadrilateral && TipoInterpRaggio[1] == kInterpControl &&
      TipoInterpRaggio[3] == kInterpControl) {
    project.AddFormerMessage(kMsgYSumCorrected, index);
  }
  return 0;
}

int COrdinata::LimitSlant(CProgetto& project, int index) {
  double lower = -kMaxSlant, upper = kMaxSlant;
  if (m_dTopY > 1e-7) {
    // At this angle the upper half width is 0; a smaller one would cross the sides. Half width 50
    // and top 40 give about -51.3 degrees, while top 20 gives -68.2 and the limit stays at -60.
    const double a = std::atan(-m_dHalfWidth / m_dTopY) * kRadToDeg;
    if (a >= -kMaxSlant) lower = a;
  }
  if (m_dBottomY < -1e-7) {
    // The same limit for the lower corners: half width 50 and bottom -30 give about 59.0 degrees.
    const double b = std::atan(-m_dHalfWidth / m_dBottomY) * kRadToDeg;
    if (b <= kMaxSlant) upper = b;
  }
  const double before = SlantAngle;
  SlantAngle = std::min(std::max(SlantAngle, lower), upper);
  if (std::fabs(SlantAngle - before) <= 1e-7) return 1;
  if (TipoOrdinata == kFormerQuadrilateral && InterpSlantAngle == 0) {
    project.AddFormerMessage(kMsgSlantCorrected, index);
  }
  return 0;
}

int COrdinata::HoldOffset(CProgetto& project, int index) {
  // A flat section would divide by zero; the stored fraction is kept for when the height returns.
  if (m_dHeight < 1e-7) {
    m_dWidestY = 0.0;
    return 1;
  }
  const double before = OffsetYPuntoRaccordoPerc;
  // With top 60 and bottom -20 the fraction may run from -0.25 to 0.75, so 0.9 becomes 0.75 and
  // the widest point lies at 60, on the top edge.
  OffsetYPuntoRaccordoPerc =
      std::min(std::max(OffsetYPuntoRaccordoPerc, m_dBottomY / m_dHeight), m_dTopY / m_dHeight);
  m_dWidestY = OffsetYPuntoRaccordoPerc * m_dHeight;
  if (std::fabs(OffsetYPuntoRaccordoPerc - before) <= 1e-7) return 1;
  if (TipoOrdinata == kFormerElliptic) project.AddFormerMessage(kMsgOffsetCorrected, index);
  return 0;
}
