// Former handles: drag kinds, constraints, value rules and read-outs.
#include "wizard/FormerHandles.h"

#include <algorithm>
#include <cmath>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "project/Ordinata.h"

namespace {

// Turns the dragging of a handle into a new value in a COrdinata and a text to show for it.
// FormerDragOf sorts the handle kind into a drag and a sub-kind, FormerDragConstraint gives the
// range in which the cursor point is to be clamped, and ApplyFormerDrag converts that clamped
// point into a fraction, angle or spline position. No state is kept between calls. Millimetre
// dimensions are read but not written here, so each step works with those last computed for the
// former.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kMmToInch = 0.03937007874015748;
// A divisor or height not above this counts as null.
constexpr double kTiny = 1e-7;
constexpr double kSlantLimit = 60.0;

// A zero, tiny or negative divisor gives 0 instead of an infinite or flipped result; the sign of
// the numerator is kept, so Ratio(-5, 20) is -0.25.
double Ratio(double a, double b) { return b > kTiny ? a / b : 0.0; }

std::string Text(const char* id) { return platform::LoadString(id); }

// "%.2f %s": a length in the display unit.
std::string Length(double mm, bool inches) {
  // Values stay in millimetres and only the text is converted: 25.4 becomes "1.00 in".
  return inches ? platform::FormatC("%.2f %s", mm * kMmToInch, "in") : platform::FormatC("%.2f %s", mm, "mm");
}

// "%.2f %s - %.1f%%": a length in the display unit and a fraction as percent.
std::string LengthAndPercent(double mm, double fraction, bool inches) {
  const double v = inches ? mm * kMmToInch : mm;
  // The fraction is scaled for display only: 100 mm with 0.25 reads "100.00 mm - 25.0%".
  return platform::FormatC("%.2f %s - %.1f%%", v, inches ? "in" : "mm", fraction * 100.0);
}

// The order must match the indices of m_RaggioPerc, upper X, upper Y, lower X, lower Y, as the
// same index selects both.
const char* const kRadiusLabel[4] = {"FORMER_READOUT_UPPER_X", "FORMER_READOUT_UPPER_Y",
                                     "FORMER_READOUT_LOWER_X", "FORMER_READOUT_LOWER_Y"};

std::string RadiusReadout(int k, double r, double fraction, bool inches) {
  return Text(kRadiusLabel[k]) + LengthAndPercent(r, fraction, inches);
}

}  // namespace

namespace wizard {

FormerDrag FormerDragOf(int handleKind, int* subKind) {
  int sub = handleKind;
  FormerDrag drag = FormerDrag::None;
  if (handleKind == kHandleStationSide || handleKind == kHandleStationTop) {
    drag = FormerDrag::Station;
  } else if (handleKind >= 0 && handleKind <= 3) {
    drag = FormerDrag::PlacementRadius;
  } else if (handleKind >= kHandleUpperX && handleKind <= kHandleWidest) {
    drag = FormerDrag::SectionRadius;
    // Kind 13 becomes radius index 3. Kind 14 becomes 4, which is no radius: for a former that is
    // not elliptic it gets no constraint and an empty read-out.
    sub = handleKind - kHandleUpperX;
  } else if (handleKind == kHandleSlantUpper || handleKind == kHandleSlantLower) {
    drag = FormerDrag::Slant;
  } else if (handleKind == kHandleUpperSplinePoint || handleKind == kHandleLowerSplinePoint) {
    drag = FormerDrag::SplinePoint;
  } else if (handleKind >= kHandleUpperTangent0 && handleKind <= kHandleLowerTangent1) {
    drag = FormerDrag::Tangent;
  }
  if (subKind) *subKind = sub;
  return drag;
}

void SDragConstraint::SetX(double a, double b) {
  // The ends are sorted because std::clamp needs min <= max; equal ends pin the axis to one value.
  bX = true;
  xMin = std::min(a, b);
  xMax = std::max(a, b);
}

void SDragConstraint::SetY(double a, double b) {
  bY = true;
  yMin = std::min(a, b);
  yMax = std::max(a, b);
}

CPoint2D SDragConstraint::Clamp(CPoint2D p) const {
  if (bX) p.x = std::clamp(p.x, xMin, xMax);
  if (bY) p.y = std::clamp(p.y, yMin, yMax);
  return p;
}

void SlantLimits(double halfWidth, double upper, double lower, double& lo, double& hi) {
  lo = -kSlantLimit;
  hi = kSlantLimit;
  if (upper > kTiny) {
    // This is the angle at which the side reaches the centre line at the upper height. With W = 50
    // and U = 100 it is atan(-0.5), about -26.6 degrees; with W = 100 and U = 50 it would be
    // -63.4, so -60 stays.
    const double a = std::atan(-halfWidth / upper) * kRadToDeg;
    if (a >= -kSlantLimit) lo = a;
  }
  if (lower < -kTiny) {
    const double a = std::atan(-halfWidth / lower) * kRadToDeg;
    if (a <= kSlantLimit) hi = a;
  }
}

SDragConstraint FormerDragConstraint(const COrdinata& f, FormerDrag drag, int sub,
                                     const SHandleFrame& frame) {
  SDragConstraint c;
  const double U = f.m_dTopY, L = f.m_dBottomY, W = f.m_dHalfWidth;
  const double Wu = f.m_dUpperHalfWidth, Wl = f.m_dLowerHalfWidth;
  const double Ryu = f.m_dRaggioMM[1], Ryl = f.m_dRaggioMM[3];
  const CPoint2D& N = frame.nose;
  const CPoint2D& O = frame.ref;
  const double T = frame.topCentreY;
  const bool elliptic = f.TipoOrdinata == kFormerElliptic;
  switch (drag) {
    case FormerDrag::Station:
      c.SetX(N.x + frame.prevStation, N.x + frame.nextStation);
      // Equal ends hold the handle at its own height, so it slides only between the neighbouring
      // stations.
      c.SetY(frame.handle.y, frame.handle.y);
      break;
    case FormerDrag::PlacementRadius: {
      const double x = N.x + f.m_dStationX;
      c.SetX(x, x);
      if (elliptic) {
        c.SetY(N.y + L, N.y + U);
      } else if (sub == 0) {
        c.SetY(T, T + Wu);
      } else if (sub == 1) {
        // The range stops where the lower Y radius begins, so the two cannot overlap: with U = 60,
        // L = -40 and Ryl = 30 the upper one reaches at most 70 of the 100 in height.
        c.SetY(N.y + L + Ryl, N.y + U);
      } else if (sub == 2) {
        c.SetY(T - Wl, T);
      } else {
        c.SetY(N.y + L, N.y + U - Ryu);
      }
      break;
    }
    case FormerDrag::SectionRadius:
      if (elliptic) {
        c.SetX(O.x + W, O.x + W);
        c.SetY(O.y + L, O.y + U);
      } else if (sub == 0) {
        c.SetX(O.x, O.x + Wu);
        c.SetY(O.y + U, O.y + U);
      } else if (sub == 1) {
        // The side may slant, so x is free between the two half widths; ApplyFormerDrag then puts
        // the point exactly on the side.
        c.SetX(O.x + Wu, O.x + Wl);
        c.SetY(O.y + L + Ryl, O.y + U);
      } else if (sub == 2) {
        c.SetX(O.x - Wl, O.x);
        c.SetY(O.y + L, O.y + L);
      } else if (sub == 3) {
        c.SetX(O.x - Wl, O.x - Wu);
        c.SetY(O.y + L, O.y + U - Ryu);
      }
      break;
    case FormerDrag::Slant: {
      double lo = 0.0, hi = 0.0;
      SlantLimits(W, U, L, lo, hi);
      const double tlo = std::tan(lo * kDegToRad), thi = std::tan(hi * kDegToRad);
      if (sub == kHandleSlantUpper) {
        // Since the side lies at W + tan * height, the angle limits become x limits. With W = 50,
        // U = 100, L = -50 the angles are -26.6 and 45, so x runs from O.x - 150 to O.x here and
        // from O.x to O.x + 75 for the lower handle.
        c.SetX(O.x - (thi * U + W), O.x - (tlo * U + W));
        c.SetY(O.y + U, O.y + U);
      } else {
        c.SetX(O.x + thi * L + W, O.x + tlo * L + W);
        c.SetY(O.y + L, O.y + L);
      }
      break;
    }
    default:
      // Spline points and tangents have no flagged axis, so Clamp returns their point unchanged.
      break;
  }
  return c;
}

std::string ApplyFormerDrag(COrdinata& f, FormerDrag drag, int sub, int pointIndex, const SHandleFrame& frame,
                            CPoint2D& p, bool inches) {
  const double U = f.m_dTopY, L = f.m_dBottomY, W = f.m_dHalfWidth, H = f.m_dHeight;
  const double Wu = f.m_dUpperHalfWidth, Wl = f.m_dLowerHalfWidth;
  const CPoint2D& N = frame.nose;
  const CPoint2D& O = frame.ref;
  const double T = frame.topCentreY;
  const bool elliptic = f.TipoOrdinata == kFormerElliptic;
  const double x = p.x, y = p.y;
  switch (drag) {
    case FormerDrag::Station: {
      // Despite the name this is a fraction: 250 mm along a length of 1000 stores 0.25.
      f.PosPerc = Ratio(x - N.x, frame.length);
      return Text("FORMER_READOUT_POSITION") + LengthAndPercent(x - N.x, f.PosPerc, inches);
    }
    case FormerDrag::PlacementRadius:
    case FormerDrag::SectionRadius: {
      const bool placement = drag == FormerDrag::PlacementRadius;
      if (elliptic) {
        const double oy = placement ? N.y : O.y;
        // Measured from the reference height, so a point below it gives a negative fraction: -20
        // mm at H = 100 is -0.2.
        f.OffsetYPuntoRaccordoPerc = Ratio(y - oy, H);
        return Text("FORMER_READOUT_WIDER_POINT") + Length(y - oy, inches);
      }
      // Keeps the four-element arrays below within bounds.
      if (sub < 0 || sub > 3) return std::string();
      const double t = std::tan(f.SlantAngle * kDegToRad);
      double r = 0.0;
      if (placement) {
        // Each radius is the distance inwards from its outer edge, so it is 0 at the edge: with T
        // = 0, Wu = 40 and y = 30 it is 10, stored as 0.25.
        const double values[4] = {T + Wu - y, N.y + U - y, y - (T - Wl), y - (N.y + L)};
        r = values[sub];
      } else {
        const double values[4] = {O.x + Wu - x, O.y + U - y, x - (O.x - Wl), y - (O.y + L)};
        r = values[sub];
      }
      // X radii are fractions of their own half width, Y radii of the full height.
      const double reference[4] = {Wu, H, Wl, H};
      f.m_RaggioPerc[sub] = Ratio(r, reference[sub]);
      if (!placement && sub == 1) {
        // Going down by rr along the side shifts x by rr * t. With Wu = 40, U = 60, rr = 20 and t
        // = 0.5 the point becomes O + (30, 40).
        const double rr = f.m_RaggioPerc[1] * H;
        p = CPoint2D(O.x + Wu - rr * t, O.y + U - rr);
      } else if (!placement && sub == 3) {
        const double rr = f.m_RaggioPerc[3] * H;
        p = CPoint2D(O.x - Wl - rr * t, O.y + L + rr);
      }
      return RadiusReadout(sub, r, f.m_RaggioPerc[sub], inches);
    }
    case FormerDrag::Slant:
      if (elliptic) return std::string();
      // Solves the x formula of the constraint for the angle: W = 50, U = 100 and x = O.x - 150
      // give atan(1), 45 degrees. With a null height the angle stays as it was and is still shown.
      if (sub == kHandleSlantUpper && U > kTiny) f.SlantAngle = std::atan((O.x - W - x) / U) * kRadToDeg;
      if (sub == kHandleSlantLower && L < -kTiny) f.SlantAngle = std::atan((x - O.x - W) / L) * kRadToDeg;
      // The loaded text is itself the format, so it must hold exactly one floating-point
      // conversion.
      return platform::FormatC(Text("FORMER_READOUT_SLANT").c_str(), f.SlantAngle);
    case FormerDrag::SplinePoint:
      if (!elliptic) {
        CCustomSpline& spline = sub == kHandleUpperSplinePoint ? f.m_UpperSpline : f.m_LowerSpline;
        spline.SetPointPosition(pointIndex, CPoint2D(x - O.x, y - O.y));
      }
      return std::string();
    case FormerDrag::Tangent:
      if (!elliptic) {
        const bool upper = sub == kHandleUpperTangent0 || sub == kHandleUpperTangent1;
        CCustomSpline& spline = upper ? f.m_UpperSpline : f.m_LowerSpline;
        // The tangent offset counts x leftwards from O: a point at O.x - 5 passes +5.
        const CPoint2D d(-(x - O.x), y - O.y);
        if (sub == kHandleUpperTangent0 || sub == kHandleLowerTangent0)
          spline.SetStartTangentHandle(pointIndex, d);
        else
          spline.SetEndTangentHandle(pointIndex, d);
      }
      return std::string();
    case FormerDrag::None:
      break;
  }
  return std::string();
}

std::string PlacementReadout(int index, const std::string& readout) {
  // The loaded text serves as the format here too and must take one integer.
  return platform::FormatC(Text("FORMER_READOUT_NUMBER").c_str(), index + 1) + readout;
}

}  // namespace wizard
