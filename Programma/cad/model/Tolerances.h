// Fixed absolute tolerances and limits of the basic geometric types of the drawing model.
#pragma once

#include <algorithm>

// Identity tests, short pieces and point-list cleaning.
inline constexpr double kIdentityTolerance = 1e-7;
// Empty rectangles and line intersections.
inline constexpr double kEmptyTolerance = 1e-5;
// Rectangle overlap.
inline constexpr double kOverlapTolerance = 0.0001;
// Rectangle containment.
inline constexpr double kContainTolerance = 0.001;

// Shear angles are held to +-88.2 degrees so that the tangent stays finite.
inline constexpr double kMaxShearAngle = 1.5393804002589986;
inline double ClampShearAngle(double angle) {
  return std::clamp(angle, -kMaxShearAngle, kMaxShearAngle);
}
