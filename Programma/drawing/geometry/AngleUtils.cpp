// Tangents from a point to a circle.
#include "drawing/geometry/AngleUtils.h"

#include <cmath>

// Finds both tangent points by turning the direction to the centre by alpha either way over the
// tangent length: from (0, 0), centre (5, 0) and radius 3 give t = 4 and t1 = (3.2, 2.4).
bool TangentPointsFromPoint(CPoint2D from, CPoint2D centre, double radius, CPoint2D* t1, CPoint2D* t2) {
  const double d = std::hypot(centre.x - from.x, centre.y - from.y);
  if (d <= radius) return false;
  const double alpha = std::asin(radius / d);
  const double theta = std::atan2(centre.y - from.y, centre.x - from.x);
  const double t = std::sqrt(d * d - radius * radius);
  *t1 = CPoint2D(from.x + t * std::cos(theta + alpha), from.y + t * std::sin(theta + alpha));
  *t2 = CPoint2D(from.x + t * std::cos(theta - alpha), from.y + t * std::sin(theta - alpha));
  return true;
}
