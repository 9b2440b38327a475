// Constructions of lines, arcs, circles, polylines, rectangles and smart-shape corner curves.
#include "drawing/geometry/EntityConstruct.h"

#include <cmath>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"
#include "kernel/GkXing.h"
#include "shell/Globals.h"

namespace {

// Absolute threshold under which a distance or an angle in radians counts as zero. It does not
// scale with the drawing; MakeRectangle tests its sides against g_dDrawingTolerance instead.
constexpr double kIdentity = 1e-7;

double Dist(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Callers pass null for a measure they do not want. The arc makers fill these outputs before
// FinishArc runs, so a written value does not prove success; only the return value does.
void Put(double* out, double value) {
  if (out) *out = value;
}

// Appends the arc to the (empty) entity path and makes the entity an arc; refuses, the entity reset,
// when the path got no segment (the arc's ends met where no arc could be built).
int FinishArc(CCadEntity& e, CPoint2D c, double r, double a0, double sweep) {
  e.AddArc(c.x, c.y, r, a0, sweep, false);
  if (e.GetPathSegmentCount(e.GetPath(1)) < 1) {
    // AddArc has already given the entity a path, so this second reset is what keeps the rule that
    // a refusal leaves no path behind.
    e.Reset(false, false);
    return 0;
  }
  e.m_nKind = KIND_ARC;
  return 1;
}

// Steps 1 and 2 shared by the arc makers from start, centre and end direction: the radius, the
// start angle and the counter-clockwise sweep in [0, 2 pi). False for a degenerate input.
bool ArcFromStartCentreEnd(CPoint2D s, CPoint2D c, CPoint2D end, double* r, double* a0, double* theta) {
  *r = Dist(c, s);
  // A start on the centre gives no radius and an end on the centre gives no direction. The end may
  // lie off the circle, since only its direction from the centre is used.
  if (*r < kIdentity || Dist(c, end) < kIdentity) return false;
  *a0 = std::atan2(s.y - c.y, s.x - c.x);
  // The raw difference can be negative: a start at pi/2 and an end at 0 give -pi/2, which is
  // normalised to 3 pi/2, the counter-clockwise way round.
  double t = std::atan2(end.y - c.y, end.x - c.x) - *a0;
  NormalizeAngleFrom(t, 0.0);
  // An end on the start ray gives no arc, whichever way the rounding fell.
  if (std::fabs(t) < kIdentity || t > 2.0 * std::numbers::pi - kIdentity) return false;
  *theta = t;
  return true;
}

}  // namespace

int MakeLine(CCadEntity& e, CPoint2D p1, CPoint2D p2, int16_t kind) {
  e.Reset(false, false);
  // For coinciding points the requested kind is dropped and the entity becomes a point, so callers
  // cannot count on getting `kind` back even though the answer is 1.
  if (Dist(p1, p2) < kIdentity) {
    e.SetPoint(p1.x, p1.y, 0, 0, 5.0, std::string(), 0.0);
    return 1;
  }
  e.SetLinePath(p1.x, p1.y, p2.x, p2.y);
  e.m_nKind = kind;
  return 1;
}

void StartPolyline(CCadEntity& e, double x, double y) {
  e.Reset(false, false);
  e.SetPath(NewPolylinePath(x, y), false, KIND_POLYLINE);
}

GkEdge* StartPolylineCap(CCadEntity& e, double x, double y, int n) {
  e.Reset(false, false);
  const GkPoint p = {x, y};
  // An open polyline of n segments has n + 1 vertices, hence the extra one. Only p is placed here;
  // the caller fills the rest through the returned path.
  e.SetPath(GkPolyBeginCap(&p, n + 1), false, KIND_POLYLINE);
  return e.GetPath(1);
}

// After the call the entity owns its path in each case. With `take` the caller must give up the
// pointer; without it the caller keeps the original and the entity holds a copy. For the entity's
// own path the flag makes no difference. The path has to be secured before the reset.
void SetPolylinePath(CCadEntity& e, GkEdge* path, bool take) {
  // The entity's own path survives the reset only when detached first.
  if (path && path == e.GetPath(1))
    path = e.DetachPath();
  else if (path && !take)
    path = GkEdgeCopy(path);
  e.Reset(false, false);
  e.SetPath(path, false, KIND_POLYLINE);
  e.RecalcPathBounds(path);
}

bool RemoveLastVertex(CCadEntity& e) {
  GkEdge* path = e.GetPath(1);
  if (e.GetType() != KIND_POLYLINE || !path || path->kind != GK_EDGE_POLY) return false;
  if (!GkPolyRemoveLast(path)) return false;
  // The kernel call edits the path directly, behind the entity's back, so the bounds and caches
  // derived from the old vertices must be renewed here.
  e.RecalcPathBounds(path);
  e.InvalidateCaches();
  return true;
}

int MakeCircle(CCadEntity& e, CPoint2D centre, double radius, double* outRadius) {
  e.Reset(false, false);
  if (radius < kIdentity || !e.SetCircle(centre.x, centre.y, radius)) return 0;
  Put(outRadius, radius);
  return 1;
}

int MakeArcThreePoints(CCadEntity& e, CPoint2D p1, CPoint2D p2, CPoint2D p3, double* radius, double* sweep,
                       double* chord) {
  e.Reset(false, false);
  // Written before the collinearity test, so the chord is set even when the arc is refused, while
  // radius and sweep stay untouched.
  Put(chord, Dist(p1, p3));
  CSegment2D arc;
  // Collinear points leave a straight path behind, which must not pass for an arc.
  if (!ArcSegmentThrough3Points(arc, p1, p2, p3) || std::fabs(arc.sweep) < kIdentity) return 0;
  // The trial segment above only decides and supplies the measures; the path itself is built here
  // from the same three points.
  e.AddArc3P(p1, p2, p3);
  e.m_nKind = KIND_ARC;
  Put(radius, arc.radius);
  Put(sweep, arc.sweep);
  return 1;
}

int MakeArcFromPoints(CCadEntity& e, CPoint2D p1, CPoint2D c, CPoint2D p2, double* radius, double* sweep,
                      double* chord) {
  e.Reset(false, false);
  double r, a0, theta;
  if (!ArcFromStartCentreEnd(p1, c, p2, &r, &a0, &theta)) return 0;
  Put(radius, r);
  Put(sweep, theta);
  Put(chord, Dist(p1, p2));
  return FinishArc(e, c, r, a0, theta);
}

int MakeArcDirected(CCadEntity& e, CPoint2D s, CPoint2D c, CPoint2D end, int sense, double* radius,
                    double* sweep, double* chord) {
  e.Reset(false, false);
  double r, a0, theta;
  if (!ArcFromStartCentreEnd(s, c, end, &r, &a0, &theta)) return 0;
  Put(radius, r);
  Put(sweep, theta);
  Put(chord, Dist(s, end));
  // Both senses end on the same ray. With theta = pi/2, a sense of 1 sweeps pi/2 and a sense of 0
  // sweeps -3 pi/2.
  return FinishArc(e, c, r, a0, sense >= 1 ? theta : -std::fabs(2.0 * std::numbers::pi - theta));
}

int MakeMinorArc(CCadEntity& e, CPoint2D s, CPoint2D c, CPoint2D end) {
  e.Reset(false, false);
  double r, a0, theta;
  if (!ArcFromStartCentreEnd(s, c, end, &r, &a0, &theta)) return 0;
  // With theta = 3 pi/2 the arc runs -pi/2 instead. The strict comparison sends theta = pi to the
  // clockwise branch.
  return FinishArc(e, c, r, a0, theta < std::numbers::pi ? theta : -(2.0 * std::numbers::pi - theta));
}

int MakeArcStartCentreSweep(CCadEntity& e, CPoint2D s, CPoint2D c, double sweep, double* radius,
                            double* outSweep, double* chord) {
  e.Reset(false, false);
  const double r = Dist(c, s);
  if (r < kIdentity || std::fabs(sweep) < kIdentity) return 0;
  const double a0 = std::atan2(s.y - c.y, s.x - c.x);
  // The end is computed only for the chord output; the arc itself is defined by a0 and the signed
  // sweep.
  const CPoint2D endPoint(c.x + r * std::cos(a0 + sweep), c.y + r * std::sin(a0 + sweep));
  Put(radius, r);
  Put(outSweep, sweep);
  Put(chord, Dist(s, endPoint));
  return FinishArc(e, c, r, a0, sweep);
}

int MakeArcChordAngle(CCadEntity& e, CPoint2D p1, CPoint2D p2, double angle, double* radius, double* outAngle,
                      double* chord) {
  e.Reset(false, false);
  const double d = Dist(p1, p2);
  if (d < kIdentity) return 0;
  // Half the chord equals r sin(angle / 2): a chord of 10 under pi/2 gives 5 / 0.7071 = 7.07. A
  // negative angle makes r negative, which is why the circles below take its absolute value.
  const double r = (d / 2.0) / std::sin(angle / 2.0);
  // An angle of 0 divides by zero and yields an infinite radius, refused here.
  if (!std::isfinite(r)) return 0;
  const GkPoint g1 = {p1.x, p1.y}, g2 = {p2.x, p2.y};
  // The centre is |r| away from both chord ends, so it lies where circles of that radius about p1
  // and p2 cross. In general there are two such points, one on each side of the chord.
  GkEdgePtr c1(GkCircleNew(&g1, std::fabs(r))), c2(GkCircleNew(&g2, std::fabs(r)));
  if (!c1 || !c2) return 0;
  double tA[2], tB[2];
  GkPoint points[2];
  int32_t kinds[2];
  unsigned char flags[2];
  const int n = GkIntersectLineArc(c1.get(), c2.get(), tA, tB, points, kinds, flags);
  if (n < 1) return 0;
  CPoint2D c(points[0].x, points[0].y);
  if (n >= 2) {
    // The first centre serves when it sees the chord under the asked angle.
    const double delta = (std::atan2(p2.y - c.y, p2.x - c.x) - std::atan2(p1.y - c.y, p1.x - c.x)) - angle;
    // Differences of atan2 values can be a full turn off, so those count as a match too.
    // Directions of 170 and -100 degrees differ by -270; for an asked 90 the delta is -360, which
    // is accepted.
    if (!(std::fabs(delta) < kIdentity || std::fabs(delta - 2.0 * std::numbers::pi) < kIdentity ||
          std::fabs(delta + 2.0 * std::numbers::pi) < kIdentity))
      c = CPoint2D(points[1].x, points[1].y);
  }
  Put(radius, r);
  Put(outAngle, angle);
  Put(chord, d);
  // MakeArcFromPoints runs counter-clockwise from its first point. For a negative angle p1 to p2
  // is clockwise about c, so swapping the ends gives the same arc with a positive sweep.
  return angle > 0.0 ? MakeArcFromPoints(e, p1, c, p2) : MakeArcFromPoints(e, p2, c, p1);
}

int MakeArcOrPolyline(CCadEntity& e, CPoint2D centre, double radius, double startAngle, double sweep, int) {
  e.Reset(false, false);
  e.AddArc(centre.x, centre.y, radius, startAngle, sweep, false);
  CSegment2D first;
  // The kind follows what the path really holds: a straight or missing first segment makes a
  // polyline, so the kind never claims an arc that is not there.
  const bool arc = e.GetSegment(first, 0, false, e.GetPath(1)) && first.IsArc();
  e.m_nKind = arc ? KIND_ARC : KIND_POLYLINE;
  return 1;
}

int MakeRectangle(CCadEntity& e, CPoint2D corner, double w, double h, double c1, double c2) {
  e.Reset(false, false);
  const double tol = g_dDrawingTolerance;
  if (std::fabs(w) < tol || std::fabs(h) < tol) return 0;
  const double x0 = corner.x, y0 = corner.y, x1 = x0 + w, y1 = y0 + h;
  // The signs point each cut into the rectangle: with w = -10 and c1 = 2 the first vertex lies at
  // x0 - 2.
  const double sx = w < 0.0 ? -1.0 : 1.0, sy = h < 0.0 ? -1.0 : 1.0;
  // Each side loses c1 at one end and c2 at the other, so both must fit together. For a 10 by 10
  // rectangle, cuts of 6 and 5 do not fit and the corners stay square.
  const bool bevelled = std::fabs(w) >= c1 + c2 && std::fabs(h) >= c1 + c2 && c1 >= tol && c2 >= tol;
  if (bevelled) {
    // Going round, c2 is cut from the side arriving at a corner and c1 from the side leaving it.
    // For a 10 by 6 rectangle at the origin with c1 = 2 and c2 = 1: (2,0), (9,0), (10,2), (10,5),
    // (8,6), (1,6), (0,4), (0,1).
    const CPoint2D v[8] = {{x0 + sx * c1, y0}, {x1 - sx * c2, y0}, {x1, y0 + sy * c1}, {x1, y1 - sy * c2},
                           {x1 - sx * c1, y1}, {x0 + sx * c2, y1}, {x0, y1 - sy * c1}, {x0, y0 + sy * c2}};
    StartPolyline(e, v[0].x, v[0].y);
    for (int i = 1; i < 8; ++i) e.AddPoint(v[i].x, v[i].y);
    // The outline is closed by repeating the first vertex, as the plain rectangle below does.
    e.AddPoint(v[0].x, v[0].y);
  } else {
    StartPolyline(e, x0, y0);
    e.AddPoint(x1, y0);
    e.AddPoint(x1, y1);
    e.AddPoint(x0, y1);
    e.AddPoint(x0, y0);
  }
  return 1;
}

int MakeCornerCurve(CCadEntity& e, CPoint2D p0, CPoint2D p1, CPoint2D p2, CPoint2D p3, CPoint2D p4, double d1,
                    double d2, int mode, const CCustomSpline* profile) {
  // The smart-shape outline builds its corners with the same curve.
  return e.MakeOutlineShape(p0, p1, p2, p3, p4, d1, d2, mode, profile) ? 1 : 0;
}
