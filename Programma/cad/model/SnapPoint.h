// CSnapPoint: one object-snap candidate as the snap-marker drawing reads it: the snapped point,
// the kind bit and the two guides that end at the point (extensions and extended intersections);
// and the kept-nearest rule that snap and grip searches share.
#pragma once

// Kind bits whose markers also draw their two guides.
inline constexpr int SNAP_EXTENDED_INTERSECTION = 256;
inline constexpr int SNAP_EXTENDED_SELF_INTERSECTION = 512;
inline constexpr int SNAP_EXTENSION = 8192;

struct CSnapPoint {
  double x = 0.0;
  double y = 0.0;
  // One bit of the snap kinds ("1" end point, "2" mid point, ... "65536").
  int kind = 0;
  // Nonzero when the guide is an arc around its centre, otherwise a straight line.
  int firstGuideIsArc = 0;
  int secondGuideIsArc = 0;
  double guide1X = 0.0, guide1Y = 0.0;
  double guide2X = 0.0, guide2Y = 0.0;
  double centre1X = 0.0, centre1Y = 0.0;
  double centre2X = 0.0, centre2Y = 0.0;
};

// Keeps the candidate (cx, cy) when it passes the aperture box about the cursor (aperture > 0:
// x and y each within it) and its squared distance to the cursor is strictly below `best`, which
// then takes that distance; (outX, outY) receive the candidate. True when kept.
bool KeepNearestSnap(double aperture, double cx, double cy, double cursorX, double cursorY, double& best,
                     double* outX, double* outY);
