// Fixed absolute tolerances and limits of the basic geometric types of the drawing model.
#pragma once

#include "shell/TransformLimits.h"

// Empty rectangles and line intersections.
inline constexpr double kEmptyTolerance = 1e-5;
// Rectangle overlap.
inline constexpr double kOverlapTolerance = 0.0001;
// Rectangle containment.
inline constexpr double kContainTolerance = 0.001;
