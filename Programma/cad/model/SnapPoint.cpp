// The kept-nearest rule of snap candidates and grips.
#include "cad/model/SnapPoint.h"

#include <cmath>

// Reduces a run of calls sharing one best to the nearest candidate, the earliest winning a tie.
bool KeepNearestSnap(double aperture, double cx, double cy, double cursorX, double cursorY, double& best,
                     double* outX, double* outY) {
  if (aperture > 0.0 && (std::fabs(cx - cursorX) > aperture || std::fabs(cy - cursorY) > aperture)) return false;
  const double d2 = (cx - cursorX) * (cx - cursorX) + (cy - cursorY) * (cy - cursorY);
  // Written as a negation so that a NaN distance is rejected too.
  if (!(d2 < best)) return false;
  best = d2;
  *outX = cx;
  *outY = cy;
  return true;
}
