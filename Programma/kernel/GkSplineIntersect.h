// Intersections involving splines: two Bezier pieces, spline ranges with each other and with themselves,
// splines against lines, axes and circles. Results are GkXing records appended to the caller's list;
// each operation returns the net number of records it added.
#pragma once

#include <cstdint>

#include "kernel/GkBezier.h"
#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkLineRec;
struct GkList;
struct GkSplineRec;

// ---- Two Bezier pieces ----

// An offset Bezier piece in the recursion: local u in [0, 1] maps to a + (b - a) u.
struct GkIsectPiece {
  const GkWeightedPoint* h;
  int n;
  double d;
  double a, b;
  int32_t span;
  int cls;
  GkCone cone;
  GkPoint S, E;
  double th;  // thickness, -1 when none can be given
};

int GkBezierIntersect(const GkWeightedPoint* h1, int p, double d1, double a1, double b1, int32_t span1,
                      const GkWeightedPoint* h2, int q, double d2, double a2, double b2, int32_t span2,
                      GkList* list);
// +1 the same control points in the same order, -1 in reverse order, 0 otherwise.
int GkBezierCoincide(const GkWeightedPoint* h1, int p, double d1, const GkWeightedPoint* h2, int q,
                     double d2);
// Classifies the piece (class 0 first), forms its end points and thickness; false when an end point fails.
bool GkIsectPieceInit(GkIsectPiece* piece, const GkWeightedPoint* h, int n, double d, double a, double b,
                      int32_t span);
int GkBezierIntersectStep(const GkIsectPiece* p1, const GkIsectPiece* p2, GkList* list);
// Both halves into new storage (*block, 2n - 1 points, released by the caller with GkMemFree).
bool GkBezierHalve(const GkIsectPiece* piece, GkIsectPiece* left, GkIsectPiece* right,
                   GkWeightedPoint** block);
bool GkBezierCrossingQuick(const GkIsectPiece* p1, double tol1, const GkIsectPiece* p2, double tol2,
                           double* u1, double* u2, double* residual, GkPoint* point);
bool GkBezierNewton2(const GkIsectPiece* p1, double u1, double tol1, const GkIsectPiece* p2, double u2,
                     double tol2, double* u1Out, double* u2Out);
int GkBezierEndGame(const GkIsectPiece* p1, const GkIsectPiece* p2, GkList* list);
int GkBezierEndGameStep(const GkIsectPiece* p1, const GkIsectPiece* p2, GkList* list);
// On pieces rotated to run along x: multiplicity (> 0), 0 no convergence, -1 no contact.
int GkBezierTangentContact(const GkIsectPiece* r1, double tol1, const GkIsectPiece* r2, double tol2,
                           double* u1, double* u2);
int GkBezierTangentNewton(const GkIsectPiece* g, double uG, double tolG, const GkIsectPiece* f, double uF,
                          double tolF, double* uGOut, double* uFOut);
// Parameter pairs of the ends of the common stretch of two rotated pieces (0, 1 or 2).
int GkBezierOverlapEnds(const GkIsectPiece* r1, const GkIsectPiece* r2, double* u1, double* u2);

// ---- Spline ranges ----

// A run of h control points of a spline of order k with its knots (h + k values); lo is the global index of
// its first knot span; ts, te the edge's parameter range.
struct GkSplineRange {
  const GkWeightedPoint* points;
  int h;
  int k;
  const double* knots;
  double d;
  double ts, te;
  int lo;
  GkBox box;
};

int GkSplineIntersectSpline(const GkWeightedPoint* pts1, int n1, int k1, const double* knots1, double d1,
                            double ts1, double te1, const GkWeightedPoint* pts2, int n2, int k2,
                            const double* knots2, double d2, double ts2, double te2, GkList* list);
int GkSplineRangeIntersect(const GkSplineRange* r1, const GkSplineRange* r2, double margin, GkList* list);
// Pairs of parameters on the one spline, the first the smaller.
int GkSplineSelfIntersect(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                          double te, GkList* list);
int GkSplineRangeSelfIntersect(const GkSplineRange* r, GkList* list);
// The span's piece (k points into out) cut to [ts, te]; its global start and end parameters.
void GkSplineSpanBezier(const GkWeightedPoint* points, int k, const double* knots, double ts, double te,
                        GkWeightedPoint* out, double* start, double* end);
int GkBezierSelfIntersect(const GkWeightedPoint* h, int n, double d, double a, double b, int32_t span,
                          GkList* list);
int GkBezierSelfIntersectStep(const GkIsectPiece* piece, GkList* list);

// ---- Lines, axes and circles ----

// Second parameters: the line's own (0..1 over p0..p1, span 1), the circle's 0..2 (spans 0..3 by quarter).
int GkSplineIntersectLine(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                          double te, const GkLineRec* line, GkList* list);
// Crossings of the line through p parallel to x; ray +1 keeps x >= p.x - tolerance, -1 x <= p.x + tolerance.
// The second parameter is the x offset from p.
int GkSplineAxisCrossings(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                          double te, const GkPoint* p, int ray, GkList* list);
int GkSplineRangeAxisCrossings(const GkWeightedPoint* pts, int n, int k, const double* knots, double d,
                               double ts, double te, int ray, GkList* list);
int GkBezierAxisCrossings(const GkWeightedPoint* h, int n, double d, double a, double b, int32_t span,
                          int ray, GkList* list);
// Class +1 / -1 (monotone y), 0, or -2 (a weight <= resolution); min and max of y/w; u a split parameter.
int GkBezierCoordinateRange(const GkWeightedPoint* h, int n, int coord, double* min, double* max, double* u);
int GkBezierCoordinateMonotone(const GkWeightedPoint* h, int n, int coord);
bool GkBezierCoordinateExtremes(const GkWeightedPoint* h, int n, int coord, int cls, double* min, int* iMin,
                                double* max, int* iMax);
bool GkBezierAxisCrossingStart(const GkWeightedPoint* h, int n, double d, int coord, double level, double* u);
bool GkBezierAxisCrossingNewton(const GkWeightedPoint* h, int n, double d, int coord, double level,
                                double* u);
// Multiplicity of a touching point (>= 1), 0 failure, -1 no touch.
int GkBezierAxisTouch(const GkWeightedPoint* h, int n, double d, int coord, double level, double* u);
int GkSplineIntersectCircle(const GkWeightedPoint* pts, int n, int k, const double* knots, double d,
                            double ts, double te, const GkArcRec* arc, GkList* list);
int GkBezierIntersectCircleQuarters(const GkWeightedPoint* h, int k, double d, double a, double b,
                                    int32_t span, const GkWeightedPoint* circle, GkList* list);

// ---- Per-kind operations of spline edges (positions ts, te) ----

int GkSplineRecSelfIntersect(const GkSplineRec* rec, const GkEdgeRef* ts, const GkEdgeRef* te, GkList* list);
int GkSplineRecIntersectLine(const GkSplineRec* rec, const GkEdgeRef* ts, const GkEdgeRef* te,
                             const GkLineRec* line, GkList* list);
int GkSplineRecIntersectArc(const GkSplineRec* rec, const GkEdgeRef* ts, const GkEdgeRef* te,
                            const GkArcRec* arc, GkList* list);
int GkSplineRecIntersectSpline(const GkSplineRec* a, const GkEdgeRef* ts1, const GkEdgeRef* te1,
                               const GkSplineRec* b, const GkEdgeRef* ts2, const GkEdgeRef* te2,
                               GkList* list);
