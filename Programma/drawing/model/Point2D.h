// CPoint2D: the 2D point record of the drawing model.
#pragma once

#include <cstdint>

// A plain value record, copied whole wherever it is passed, stored or returned.
struct CPoint2D {
  CPoint2D() = default;
  CPoint2D(double px, double py, uint8_t pflag = 1) : x(px), y(py), flag(pflag) {}

  double x = 0.0;
  // Grows upward in drawing space.
  double y = 0.0;
  // Belongs to the point's user; 1 unless the user says otherwise.
  uint8_t flag = 1;
  // Caller's tag; only CPointList::AddXYTag sets it.
  int32_t tag = 0;
  // Identity of the point's source; copied with the point, compared by IntersectSegments.
  int32_t id = 0;
};
