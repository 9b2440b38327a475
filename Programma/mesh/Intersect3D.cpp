// Segment, plane and triangle intersections of the boolean, polygon and sectioning code.
#include "mesh/Intersect3D.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "mesh/Point3DArray.h"
#include "mesh/Triangle3D.h"

namespace {
constexpr double kPi = std::numbers::pi;

double Coord(const CPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Axis whose value is within 1e-7 of the largest of the three, preferring x, then y.
int DominantAxis(double ax, double ay, double az) {
  const double top = std::fmax(ax, std::fmax(ay, az));
  if (std::fabs(ax - top) <= 1e-7) return 0;
  if (std::fabs(ay - top) <= 1e-7) return 1;
  return 2;
}
}  // namespace

bool IsPointOnSegment(CPoint3D p, CPoint3D a, CPoint3D b, double tol) {
  const CPoint3D d1 = p - a;
  const CPoint3D e = b - a;
  CPoint3D c;
  Cross3D(c, d1, e);
  return Length3D(c) <= tol && Dot3D(d1, e) >= -tol && Dot3D(p - b, e) <= tol;
}

bool ProjectsOntoSegment(CPoint3D p, CPoint3D a, CPoint3D b, double& dist) {
  const CPoint3D e = b - a;
  CPoint3D c;
  Cross3D(c, p - a, e);
  dist = Length3D(c);
  return Dot3D(p - a, e) >= -1e-9 && Dot3D(p - b, e) <= 1e-9;
}

bool IsMiddleCollinear(CPoint3D a, CPoint3D b, CPoint3D c) {
  if (a.ManhattanDistance(b) < 0.1 || b.ManhattanDistance(c) < 0.1 || a.ManhattanDistance(c) < 0.1)
    return false;
  double dist = 0.0;
  return ProjectsOntoSegment(b, a, c, dist) && dist < 1e-7;
}

double TurnAngle(CPoint3D a0, CPoint3D a1, CPoint3D b0, CPoint3D b1, CPoint3D n) {
  CPoint3D u = a1 - a0;
  CPoint3D w = b1 - b0;
  Normalize3D(u);
  Normalize3D(w);
  // Rounding can push the dot product of parallel unit vectors just past 1.
  const double dot = std::fmax(-1.0, std::fmin(1.0, Dot3D(u, w)));
  const double angle = std::acos(dot);
  CPoint3D c;
  Cross3D(c, u, w);
  return Dot3D(n, c) > 0 ? kPi - angle : kPi + angle;
}

bool IsBetween(CPoint3D p, CPoint3D a, CPoint3D b) {
  if (a.x != b.x) return (a.x <= p.x && p.x <= b.x) || (b.x <= p.x && p.x <= a.x);
  return (a.y <= p.y && p.y <= b.y) || (b.y <= p.y && p.y <= a.y);
}

double Perp2D(CPoint3D u, CPoint3D w, int axis) {
  switch (axis) {
    case 0:
      return u.z * w.y - u.y * w.z;
    case 1:
      return u.x * w.z - u.z * w.x;
    case 2:
      return u.x * w.y - u.y * w.x;
    default:
      return 0.0;
  }
}

int SegSegIntersect(CPoint3D a0, CPoint3D a1, CPoint3D b0, CPoint3D b1, CPoint3D& p0, CPoint3D& p1) {
  const CPoint3D u = a1 - a0;
  const CPoint3D v = b1 - b0;
  const CPoint3D w = a0 - b0;
  CPoint3D c;
  Cross3D(c, u, v);
  const int axis = DominantAxis(std::fabs(c.x), std::fabs(c.y), std::fabs(c.z));
  const double d = Perp2D(u, v, axis);
  if (std::fabs(d) >= 1e-7) {
    const double sI = Perp2D(v, w, axis) / d;
    if (sI < 0 || sI > 1) return 0;
    const double tI = Perp2D(u, w, axis) / d;
    if (tI < 0 || tI > 1) return 0;
    p0 = a0 + Scale3D(u, sI);
    return tI == 1.0 ? 2 : 1;
  }
  if (Perp2D(u, w, axis) != 0.0 || Perp2D(v, w, axis) != 0.0) return 0;
  const double du = Dot3D(u, u);
  const double dv = Dot3D(v, v);
  if (du == 0.0 && dv == 0.0) {
    if (a0.ManhattanDistance(b0) > 1e-7) return 0;
    p0 = a0;
    return 1;
  }
  if (du == 0.0) {
    if (!IsBetween(a0, b0, b1)) return 0;
    p0 = a0;
    return 1;
  }
  if (dv == 0.0) {
    if (!IsBetween(b0, a0, a1)) return 0;
    p0 = b0;
    return 2;
  }
  // The perpendicular products vanish also for parallel segments that run along the dropped
  // axis while lying apart; only segments on one line may go on.
  CPoint3D offLine;
  Cross3D(offLine, w, v);
  if (Length3D(offLine) > 1e-7 * std::sqrt(dv)) return 0;
  const CPoint3D w2 = a1 - b0;
  double t0, t1;
  if (v.x != 0.0) {
    t0 = w.x / v.x;
    t1 = w2.x / v.x;
  } else if (v.y != 0.0) {
    t0 = w.y / v.y;
    t1 = w2.y / v.y;
  } else {
    t0 = w.z / v.z;
    t1 = w2.z / v.z;
  }
  if (t0 > t1) std::swap(t0, t1);
  if (t0 > 1 || t1 < 0) return 0;
  if (t0 < 0) t0 = 0;
  if (t1 > 1) t1 = 1;
  p0 = b0 + Scale3D(v, t0);
  if (t0 == t1) return 1;
  p1 = b0 + Scale3D(v, t1);
  return 2;
}

void SegPlaneIntersect(CPoint3D a, CPoint3D b, CPoint3D q, CPoint3D n, CPoint3DArray& out) {
  const CPoint3D d = b - a;
  const CPoint3D w = a - q;
  const double num = -Dot3D(n, w);
  const double den = Dot3D(n, d);
  if (std::fabs(den) < 1e-7 && num != 0.0) return;
  // An exactly zero den with num 0 gives a NaN t and adds nothing.
  const double t = num / den;
  if (t >= -1e-9 && t <= 1.000000001) {
    const CPoint3D p = a + Scale3D(d, t);
    out.Add(p.x, p.y, p.z);
  }
}

bool TrianglePlaneIntersect(const CTriangle3D& t, CPoint3D q, CPoint3D n, CPoint3D& p0, CPoint3D& p1) {
  CPoint3DArray points;
  for (int k = 0; k < 3; ++k) SegPlaneIntersect(t.vertex[k], t.vertex[(k + 1) % 3], q, n, points);
  RemoveDuplicatePoints(points);
  if (points.GetSize() != 2) return false;
  p0 = points[0];
  p1 = points[1];
  return true;
}

bool TriTriIntersect(const CTriangle3D& t1, const CTriangle3D& t2, CPoint3D& p0, CPoint3D& p1) {
  CBox3D box1 = t1.GetBox();
  if (!box1.Overlaps(t2.GetBox())) return false;
  const CPoint3D n1 = t1.GetNormal();
  const CPoint3D n2 = t2.GetNormal();
  CPoint3DArray a, b;
  for (int k = 0; k < 3; ++k) SegPlaneIntersect(t1.vertex[k], t1.vertex[(k + 1) % 3], t2.vertex[0], n2, a);
  for (int k = 0; k < 3; ++k) SegPlaneIntersect(t2.vertex[k], t2.vertex[(k + 1) % 3], t1.vertex[0], n1, b);
  RemoveDuplicatePointsRepeat(a);
  RemoveDuplicatePointsRepeat(b);
  if (a.GetSize() != 2 || b.GetSize() != 2) return false;
  CPoint3D a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1];
  const int axis = DominantAxis(std::fabs(a0.x - a1.x) + std::fabs(b0.x - b1.x),
                                std::fabs(a0.y - a1.y) + std::fabs(b0.y - b1.y),
                                std::fabs(a0.z - a1.z) + std::fabs(b0.z - b1.z));
  if (Coord(a0, axis) > Coord(a1, axis)) std::swap(a0, a1);
  if (Coord(b0, axis) > Coord(b1, axis)) std::swap(b0, b1);
  p0 = Coord(a0, axis) > Coord(b0, axis) ? a0 : b0;
  p1 = Coord(a1, axis) < Coord(b1, axis) ? a1 : b1;
  return Coord(p1, axis) - Coord(p0, axis) > -1e-7;
}

void RemoveDuplicatePoints(CPoint3DArray& points) {
  for (int i = 0; i < points.GetSize(); ++i) {
    for (int j = i + 1; j < points.GetSize();) {
      if (points[i].IsEqual(points[j]))
        points.RemovePointAt(j);
      else
        ++j;
    }
  }
}

void RemoveDuplicatePointsRepeat(CPoint3DArray& points) {
  if (points.GetSize() < 3) return;
  bool removed = true;
  while (removed && points.GetSize() >= 3) {
    removed = false;
    for (int i = 0; i < points.GetSize() && !removed; ++i) {
      for (int j = i + 1; j < points.GetSize(); ++j) {
        if (points[i].IsEqual(points[j])) {
          points.RemovePointAt(j);
          removed = true;
          break;
        }
      }
    }
  }
}
