// Spline records (homogeneous control points, knots, order, offset distance) as far as edges use them.
#pragma once

#include <cstdint>

#include "kernel/GkBezier.h"
#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkLineRec;

// A cached curvature extreme of the base curve.
struct GkBreakpoint {
  double curvature;
  double param;
  int32_t span;
};

struct GkSplineRec {
  GkWeightedPoint* points;
  double* knots;
  GkBreakpoint* breakpoints;
  double offset;
  int32_t n;
  int32_t k;
  int32_t breakpointCount;
};

// Arrays for n control points and n + k knots (contents undefined); null when any allocation fails.
GkSplineRec* GkSplineRecAlloc(int n, int k);
GkSplineRec* GkSplineRecCopy(const GkSplineRec* rec);
// dst gets a copy of src's breakpoints when they are computed; false when the heap refuses.
bool GkSplineCacheCopy(const GkSplineRec* src, GkSplineRec* dst);
void GkSplineRecFree(GkSplineRec* rec);
// (knots[k-1], k-1) and (knots[n], n-1), each optional.
void GkSplineRangeRefs(const GkSplineRec* rec, GkEdgeRef* start, GkEdgeRef* end);
// Box of the control points grown by |offset|; false when a weight is not positive, the box then being
// whatever the growth left (or held before), grown all the same.
bool GkSplineBox(const GkSplineRec* rec, GkBox* box);
// Knot span of the position's parameter, the stored span or the next tried first; false, untouched, outside
// the domain.
bool GkKnotSpan(int n, int k, const double* knots, GkEdgeRef* position);
// 1 - k, 2 - k, ..., n.
void GkKnotsUniform(int n, int k, double* knots);
// k zeros, 1, 2, ..., n - k + 1, the last repeated to occur k times.
void GkKnotsClamped(int n, int k, double* knots);
// Degree-1 spline of the line: knots 0, 0, 1, 1.
GkSplineRec* GkLineToSplineRec(const GkLineRec* rec);
// Rational quadratic of the arc (3, 5 or 9 control points), keeping its parameters.
GkSplineRec* GkArcToSplineRec(const GkArcRec* rec, bool fullCircle);

struct GkEdge;
struct GkList;
struct GkMatrix;
struct GkPolyRec;

// The part of a spline between two positions, as produced by GkSplineOffsetPieces.
struct GkSplinePiece {
  GkEdgeRef start;
  GkEdgeRef end;
};

// ---- Record management ----

// The part between the positions (offset 0, no breakpoints); null when start + resolution >= end.
GkSplineRec* GkSplineRecSub(const GkSplineRec* rec, const GkEdgeRef* start, const GkEdgeRef* end);
int GkSplineCount(const GkSplineRec* rec);
int GkSplineOrder(const GkSplineRec* rec);
double GkSplineOffset(const GkSplineRec* rec);
void GkSplineSetOffset(GkSplineRec* rec, double d);
// True when t1 and t2 lie inside the knot domain by more than the resolution.
bool GkSplineRangeInside(const GkSplineRec* rec, double t1, double t2);
bool GkSplineSpanOf(const GkSplineRec* rec, GkEdgeRef* pos);
// Snaps the parameter to knots[i] or knots[i + 1] when within tol of it.
void GkSnapToKnot(const GkSplineRec* rec, double tol, GkEdgeRef* pos, int i);
// Control points (x, y, 1).
void GkSplineSetPoints2D(const GkPoint* points, GkSplineRec* rec);
// Copies n + k knots, or the uniform knot vector without them.
void GkSplineSetKnots(const double* knots, GkSplineRec* rec);
void GkSplineClampedKnots(GkSplineRec* rec);
// A kind-4 edge of order 2 through the points; null when it cannot be made.
GkEdge* GkSplineEdgeFromPoints(const GkPoint* points, int n, const double* knots);
// Makes the record periodic in place and clamps both ends.
void GkSplineRecMakeClosed(GkSplineRec* rec);

// ---- Conversions ----

// Rational quadratic of all segments of the polyline, keeping its parameters.
GkSplineRec* GkPolyToSplineRec(const GkPolyRec* poly);
// Ellipse of 9 control points over 0..2; a along the rotated x axis.
GkSplineRec* GkEllipseToSplineRec(const GkPoint* centre, double a, double b, double angle);
// Centre, semi-axes and first-axis angle of the first span (outputs after the centre optional).
bool GkSplineEllipseData(const GkSplineRec* rec, GkPoint* centre, double* a, double* b, double* angle);
// Cubic interpolation with end vectors into the record's points and knots (the record holds n + 2 points).
bool GkSplineFitTangents(const GkPoint* points, int n, int knotMode, const GkPoint* startVec, int startMode,
                         const GkPoint* endVec, int endMode, GkSplineRec* rec);
// Closed cubic interpolation (the record holds n + 3 points).
bool GkSplineRecFitPoints(const GkPoint* points, int n, int mode, GkSplineRec* rec);

// Conic conversions on plain arrays: the ellipse's 9 control points and 12 knots.
void GkEllipseControlPoints(const GkPoint* centre, double a, double b, double angle, GkWeightedPoint* points,
                            double* knots);
// Number of control points of GkPolyToRational: 1 + 2 per segment + 2 per segment past a half circle.
int GkPolyRationalCount(const GkPolyRec* poly);
// Control points and knots of all segments of the polyline (the spline keeps the polyline's parameters).
void GkPolyToRational(const GkPolyRec* poly, GkWeightedPoint* points, double* knots);
// Ellipse data of one rational quadratic piece (three homogeneous points).
bool GkConicEllipseData(const GkWeightedPoint* h, GkPoint* centre, double* a, double* b, double* angle);

// ---- Per-kind operations of the spline edges (positions carry the knot span) ----

bool GkSplineRecEval(const GkSplineRec* rec, GkEdgeRef* pos, int m, GkPoint* out);
bool GkSplineRecEvalDir(const GkSplineRec* rec, GkEdgeRef* pos, GkPoint* point, GkPoint* dir);
bool GkSplineRecCurvature(const GkSplineRec* rec, GkEdgeRef* pos, double* out);
bool GkSplineRecParamOfPoint(const GkSplineRec* rec, const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q,
                             GkEdgeRef* pos, GkPoint* foot);
bool GkSplineRecNearPoint(const GkSplineRec* rec, const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q,
                          double limit, GkEdgeRef* pos, double* dist);
// Integral of the integrand (first derivatives) between the positions.
bool GkSplineRecLength(const GkSplineRec* rec, const GkEdgeRef* a, const GkEdgeRef* b, GkIntegrand integrand,
                       void* context, double tol, double* out);
// Flattening from pos toward the limit (the edge's end forwards, its start backwards when none is given).
// True when the limit was reached; pos then or on a full array holds where the walk stopped.
bool GkSplineFlattenStep(const GkSplineRec* rec, const GkEdgeRef* limit, GkEdgeRef* pos, double chordTol,
                         bool forward, GkPoint* points, GkEdgeRef* positions, int capacity, int* count);

// Transformations of the control points in place.
void GkSplineTranslate(GkSplineRec* rec, const GkPoint* v);
// X := s X + W k.x (the edge level passes k = (1 - s) centre); the offset follows |s|.
void GkSplineScale(GkSplineRec* rec, const GkPoint* k, double s);
void GkSplineRotate(GkSplineRec* rec, const GkPoint* centre, double c, double s);
// Reflection; the offset changes sign.
void GkSplineMirror(GkSplineRec* rec, const GkPoint* a, const GkPoint* normal);
// False, nothing changed, for an offset spline and a matrix that is not a similarity.
bool GkSplineTransform(GkSplineRec* rec, const GkMatrix* m);

// ---- Breakpoints and offset pieces ----

// The breakpoint count, computing the cache on first use (-1 when it cannot be computed).
int GkSplineBreakpoints(GkSplineRec* rec);
GkBreakpoint* GkBreakpointNew(double param, int32_t span, double curvature);
// Appends GkSplinePieces covering where the curve offset by d + e is regular; the list's element count.
int GkSplineOffsetPieces(GkSplineRec* rec, const GkEdgeRef* start, const GkEdgeRef* end, double e,
                         GkList* list);
bool GkSplinePieceAdd(GkList* list, const GkEdgeRef* start, const GkEdgeRef* end);

// ---- Whole-spline numerics on the record's fields ----

bool GkSplineEvalDerivs(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                        GkEdgeRef* pos, int m, GkPoint* out);
bool GkSplineEvalDir(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                     GkEdgeRef* pos, GkPoint* point, GkPoint* dir);
bool GkSplineParamOfPoint(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                          const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q, GkEdgeRef* pos,
                          GkPoint* foot);
// With dist given, a hit must be nearer than *dist on entry (the running best).
bool GkSplineNearPoint(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                       const GkEdgeRef* a, const GkEdgeRef* b, const GkPoint* q, double limit, GkEdgeRef* pos,
                       double* dist);
bool GkSplineIntegrate(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                       const GkEdgeRef* a, const GkEdgeRef* b, int order, int m, double tol,
                       GkIntegrand integrand, void* context, double* sum);
// Appends GkBreakpoints of the curvature extremes; their number, or -1 when storage runs out.
int GkSplineCurvatureExtremes(const GkWeightedPoint* points, int n, int k, const double* knots, GkList* list);
bool GkSplineOffsetCurvature(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                             GkEdgeRef* pos, double* out);
// 1 when a cusp of the further offset by d2 was found between a and b (the result position).
int GkSplineOffsetCusp(const GkWeightedPoint* points, int n, int k, const double* knots, double d1, double d2,
                       const GkEdgeRef* a, const GkEdgeRef* b, GkEdgeRef* result);
bool GkSplineCuspNewton(const GkWeightedPoint* points, int n, int k, const double* knots, double e1,
                        double e2, const GkEdgeRef* a, const GkEdgeRef* b, const GkEdgeRef* start,
                        GkEdgeRef* result);

// Curvature extremes of one span's piece (order n >= 3) over global [a, b]; sign carries the sign of the
// curvature derivative from span to span. Return the number of records appended.
int GkBezierCurvatureExtremesPoly(const GkWeightedPoint* hctrl, int n, double a, double b, int32_t span,
                                  int* sign, GkList* list);
int GkBezierCurvatureExtremesRational(const GkWeightedPoint* hctrl, int n, double a, double b, int32_t span,
                                      int* sign, GkList* list);
bool GkCurvatureExtremeAppend(const GkWeightedPoint* hctrl, int n, double u, double a, double b, int32_t span,
                              GkList* list);

// ---- Flattening on plain arrays ----

// Spline from start to end (backwards from end to start when forward is false); last is where to resume.
// 1 when finished, 0 when the array filled up.
int GkSplineFlattenRange(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                         const GkEdgeRef* start, const GkEdgeRef* end, double chordTol, bool forward,
                         GkFlattenOut* out, GkEdgeRef* last);
int GkSplineFlattenWalk(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                        const GkEdgeRef* start, const GkEdgeRef* end, double chordTol, bool forward,
                        bool polynomial, const GkBox* clip, GkFlattenOut* out, GkEdgeRef* last);
