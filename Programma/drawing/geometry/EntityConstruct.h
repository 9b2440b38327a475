// Constructions that turn an entity into a line, arc, circle, polyline, rectangle or smart-shape
// corner curve. Each first resets the entity (its id and style stay; geometry, per-kind data and
// CAM data go), answers 1 on success and 0 on refusal, and shows no message; a refusal leaves the
// entity reset (kind 0, no path).
#pragma once

#include <cstdint>

#include "drawing/model/EntityKinds.h"
#include "drawing/model/Point2D.h"

class CCadEntity;
class CCustomSpline;
struct GkEdge;

// A straight path from p1 to p2 with the given kind; two points closer than 1e-7 make a point
// entity (kind 10) at p1 of point kind 0, sub-kind 0, value 5.0 and an empty label. Always 1.
int MakeLine(CCadEntity& e, CPoint2D p1, CPoint2D p2, int16_t kind = KIND_LINE);
// Kind 6 with the single vertex (x, y).
void StartPolyline(CCadEntity& e, double x, double y);
// Kind 6 with a new polyline path at (x, y) with room for n + 1 vertices; returns that path, which
// the entity owns.
GkEdge* StartPolylineCap(CCadEntity& e, double x, double y, int n);
// Kind 6 with the path: taken over when `take` is set, else a copy.
void SetPolylinePath(CCadEntity& e, GkEdge* path, bool take);
// Takes back the last vertex of a polyline (kind 6); other kinds and a single vertex are left
// alone. True when a vertex went.
bool RemoveLastVertex(CCadEntity& e);

// Kind 5 about the centre; refused for a radius below 1e-7. The outputs of these makers are
// optional.
int MakeCircle(CCadEntity& e, CPoint2D centre, double radius, double* outRadius = nullptr);
// Kind 4 from p1 through p2 to p3; the chord is |p3 - p1|, radius and sweep those of the arc.
// Three collinear (or coinciding) points make no arc: refused, the entity left reset.
int MakeArcThreePoints(CCadEntity& e, CPoint2D p1, CPoint2D p2, CPoint2D p3, double* radius = nullptr,
                       double* sweep = nullptr, double* chord = nullptr);
// Counter-clockwise arc from p1 about c to the ray c -> p2; chord |p2 - p1|. Refused when p1 or
// p2 lies on the centre or the sweep is 0.
int MakeArcFromPoints(CCadEntity& e, CPoint2D p1, CPoint2D c, CPoint2D p2, double* radius = nullptr,
                      double* sweep = nullptr, double* chord = nullptr);
// As MakeArcFromPoints, clockwise when sense < 1; the sweep output is the counter-clockwise one
// whatever the sense.
int MakeArcDirected(CCadEntity& e, CPoint2D s, CPoint2D c, CPoint2D end, int sense, double* radius = nullptr,
                    double* sweep = nullptr, double* chord = nullptr);
// The shorter of the two arcs from s about c to the ray c -> end; exactly half a turn runs
// clockwise.
int MakeMinorArc(CCadEntity& e, CPoint2D s, CPoint2D c, CPoint2D end);
// Arc from s about c by the signed sweep; chord from s to the arc's end.
int MakeArcStartCentreSweep(CCadEntity& e, CPoint2D s, CPoint2D c, double sweep, double* radius = nullptr,
                            double* outSweep = nullptr, double* chord = nullptr);
// Arc through p1 and p2 with the included angle (negative: stored from p2); the radius output is
// negative for a negative angle.
int MakeArcChordAngle(CCadEntity& e, CPoint2D p1, CPoint2D p2, double angle, double* radius = nullptr,
                      double* outAngle = nullptr, double* chord = nullptr);
// The arc about the centre as the entity path builds it: kind 6 when it came out straight (nearly
// flat), else kind 4. The sweep's sign gives the turning sense. Always 1.
int MakeArcOrPolyline(CCadEntity& e, CPoint2D centre, double radius, double startAngle, double sweep,
                      int sense);
// Closed polyline of width w and height h from the corner (negative sizes span leftwards or
// downwards); corners bevelled by c1 and c2 when both reach the curve tolerance and fit the
// sides. Refused when |w| or |h| is below the curve tolerance.
int MakeRectangle(CCadEntity& e, CPoint2D corner, double w, double h, double c1, double c2);
// The rounding of smart-shape corner p0 between the side from p1 and the side to p3, from the
// tangent point p2 to the tangent point p4: mode 0 a fit spline with end tangents 2 d1 and 2 d2
// long along the sides, mode 1 a straight cut, mode 2 the corner profile (a straight cut when it
// yields nothing). 0 for other modes.
int MakeCornerCurve(CCadEntity& e, CPoint2D p0, CPoint2D p1, CPoint2D p2, CPoint2D p3, CPoint2D p4, double d1,
                    double d2, int mode, const CCustomSpline* profile);
