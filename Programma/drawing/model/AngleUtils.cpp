// Angle normalisers and the ellipse parameter of a polar angle.
#include "drawing/model/AngleUtils.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Angles this far out come from failed computations; wrapping them would take long and mean nothing.
bool IsGarbageAngle(double angle) { return !(angle >= -100.0 && angle <= 100.0); }

}  // namespace

void NormalizeAngleFrom(double& angle, double base) {
  if (IsGarbageAngle(angle)) {
    angle = 0.0;
    return;
  }
  while (angle > base + kTwoPi) angle -= kTwoPi;
  while (angle < base) angle += kTwoPi;
}

// The arc is first brought to ends lo < hi with lo above 0, so a clockwise sweep needs no case of
// its own. Start 0.5 with sweep -1 gives -0.5 to 0.5, shifted to 5.783 to 6.783; angle 0 wraps to
// 6.283 and counts as inside.
bool IsAngleInArc(double start, double sweep, double angle) {
  NormalizeAngleFrom(start, 0.0);
  double lo = start, hi = start + sweep;
  if (sweep < 0.0) std::swap(lo, hi);
  if (!(lo > 0.0)) {
    lo += kTwoPi;
    hi += kTwoPi;
  }
  NormalizeAngleFrom(angle, lo);
  return (lo < angle && angle < hi) || (lo < angle + kTwoPi && angle + kTwoPi < hi);
}

void NormalizeAngleToRange(double& angle, double lo, double hi) {
  if (IsGarbageAngle(angle)) {
    angle = 0.0;
    return;
  }
  const double period = std::fabs(hi - lo);
  // Equal bounds give period 0, and the loops below would never end.
  if (period <= 0.0) return;
  while (angle > hi) angle -= period;
  while (angle < lo) angle += period;
}

double EllipseParamFromPolarAngle(double angle, double a, double b) {
  // The arctangent loses the half turn, which the loop restores: a = 2, b = 1, angle 2.356 gives
  // -1.107, then 2.034.
  double t = std::atan2(std::tan(angle) * a / b, 1.0);
  if (!std::isfinite(t)) return angle;
  while (std::fabs(t - angle) > std::numbers::pi / 2.0)
    t += t <= angle ? std::numbers::pi : -std::numbers::pi;
  return t;
}
