// Rounded corners of a polyline: an arc segment between two straight segments and tangent to
// both. They are noted before a vertex edit and rounded again with the same radius after it.
#pragma once

#include <vector>

class CCadEntity;

// One rounded corner: the index of its arc segment and the arc's radius.
struct SRoundedCorner {
  int segment;
  double radius;
};

// The rounded corners of a single-part polyline path: arcs whose neighbours (wrapping round on a
// closed path) are straight and meet the arc within angleTol radians at both ends (loose enough
// for bulges read back from a file with six decimals).
std::vector<SRoundedCorner> FindRoundedCorners(CCadEntity& e, double angleTol = 1e-4);
// Each listed corner rebuilt where its two straight neighbours now meet: both neighbours are
// trimmed or lengthened to the tangent points of an arc of the noted radius, and the arc joins
// them. A corner is left as it is when the neighbours are parallel, no longer straight, or too
// short for the arc. Needs the same segment count as when the corners were noted; returns how
// many corners changed.
int RoundCorners(CCadEntity& e, const std::vector<SRoundedCorner>& corners);
