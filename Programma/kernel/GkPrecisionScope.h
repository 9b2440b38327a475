// Saves the kernel precision on entry and restores it exactly on exit.
#pragma once

#include "kernel/GkPrecision.h"

// GkSetResolution scales the tolerance by a ratio, so setting the old resolution back can leave the
// tolerance off in its last bits; the scope restores the three values as they were.
struct GkPrecisionScope {
  double tolerance = g_dGkTolerance;
  double resolution = g_dGkResolution;
  double fine = g_dGkFineResolution;
  GkPrecisionScope() = default;
  GkPrecisionScope(const GkPrecisionScope&) = delete;
  GkPrecisionScope& operator=(const GkPrecisionScope&) = delete;
  ~GkPrecisionScope() {
    g_dGkTolerance = tolerance;
    g_dGkResolution = resolution;
    g_dGkFineResolution = fine;
  }
};
