// Angle normalisers and the ellipse parameter of a polar angle.
#pragma once

#include <cstdint>

// The bounds of the text rules of mirroring and affine steps: pi/2 two units in the last place
// above the exact value, and pi.
inline constexpr double kTextHalfPi = 1.570796326794897;
inline constexpr double kTextPi = 3.141592653589793;

// A style flag byte toggled between 0 and 1.
inline uint8_t ToggledFlag(uint8_t flag) { return flag ? 0 : 1; }

// Angles below -100 or above 100 radians (and NaN) are taken as garbage: they become 0 and
// nothing else happens. Otherwise the angle is wrapped into [base, base + 2 pi]; base + 2 pi
// itself stays.
void NormalizeAngleFrom(double& angle, double base);
// The same guard; then wrapped by the period |hi - lo| into [lo, hi]. Callers pass lo < hi.
void NormalizeAngleToRange(double& angle, double lo, double hi);
// Whether the angle lies strictly inside the arc from `start` over the signed `sweep` (also one
// turn on); the ends are outside.
bool IsAngleInArc(double start, double sweep, double angle);
// The parameter angle of the ellipse point whose polar angle, measured from the first axis, is
// `angle`, for semi-axes a and b; it stays within pi / 2 of the polar angle.
double EllipseParamFromPolarAngle(double angle, double a, double b);
