// Reading the segments of a polyline edge in runs.
#pragma once

#include "kernel/GkEdge.h"

// One segment as GkPolyGetSegment gives it (the circle data set for arc segments only).
struct GkPolySegmentData {
  unsigned char isArc;
  GkPoint centre, end;
  double radius, startAngle, sweep;
  int sense;
};
// Up to count segments from segment first on, in order over all parts, into out: the number
// given (0 past the last segment or for another kind). One walk for a run of segments.
int GkPolyGetSegments(const GkEdge* edge, int first, int count, GkPolySegmentData* out);
