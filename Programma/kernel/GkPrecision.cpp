// Precision values and the kernel's direction angle.
#include "kernel/GkPrecision.h"

#include <cmath>
#include <numbers>

// Keeps the kernel's three precision values, which the setters change for later calls, and
// measures direction angles against them.
double g_dGkTolerance = 1e-11;
double g_dGkResolution = 1e-12;
double g_dGkFineResolution = 1e-14;

void GkSetResolution(double r) {
  // Must run before the resolution is overwritten: from the defaults, r = 1e-10 gives a tolerance
  // of 1e-9.
  g_dGkTolerance = g_dGkTolerance * r / g_dGkResolution;
  g_dGkResolution = r;
  g_dGkFineResolution = r * 0.01;
}

void GkSetToleranceFactor(double f) { g_dGkTolerance = g_dGkResolution * f; }

double GkGetResolution() { return g_dGkResolution; }

double GkGetToleranceRatio() { return g_dGkTolerance / g_dGkResolution; }

double GkAngle(double y, double x) {
  const double tol = g_dGkTolerance;
  if (std::fabs(x) <= tol) {
    if (std::fabs(y) <= tol) return 0.0;
    return y > 0.0 ? std::numbers::pi / 2.0 : 1.5 * std::numbers::pi;
  }
  if (std::fabs(y) <= tol) return x <= 0.0 ? std::numbers::pi : 0.0;
  double theta = std::atan2(y, x);
  // For x = y = -1, atan2 gives -3 pi / 4, returned as 5 pi / 4.
  if (theta < -g_dGkResolution) theta += 2.0 * std::numbers::pi;
  return theta;
}
