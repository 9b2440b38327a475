// The identity tolerance and the shear limit shared by the 2D and the 3D transforms.
#pragma once

#include <algorithm>

// Identity tests, short pieces and point-list cleaning.
inline constexpr double kIdentityTolerance = 1e-7;

// Shear angles are held to +-88.2 degrees so that the tangent stays finite.
inline constexpr double kMaxShearAngle = 1.5393804002589986;
inline double ClampShearAngle(double angle) { return std::clamp(angle, -kMaxShearAngle, kMaxShearAngle); }
