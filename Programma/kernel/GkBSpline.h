// B-spline numerics on plain arrays: knot spans, de Boor, Bezier form of a span, knot insertion,
// extraction, banded solvers, knot vectors and cubic interpolation.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"
#include "kernel/GkSpline.h"

// Control points are n points of d doubles; a knot vector of order k holds n + k non-decreasing doubles
// and the curve runs over knots[k-1]..knots[n]. Span j (k-1 <= j <= n-1) is knots[j]..knots[j+1].
// Local span data: the k control points from j - k + 1 and the 2k knots from j - k + 1, whose span is
// knots[k-1]..knots[k].

// The knot span search GkKnotSpan and the uniform and clamped knot vectors live with the spline record.

// Point and derivatives 1..nd of a span at t into out (nd + 1 points of d); orders above k - 1 are zero.
bool GkSpanEval(const double* ctrl, int k, const double* knots, int d, double t, int nd, double* out);
// tri: k levels of k points, level 0 holding the control points. Fills the triangle and turns levels
// k-2 .. k-1-nd into derivatives (derivative r is the first point of level k-1-r).
void GkDeBoorTriangle(double* tri, int k, const double* knots, int d, double t, int nd);
// The k Bezier control points of the span knots[k-1]..knots[k]; out may be ctrl.
void GkSpanToBezier(const double* ctrl, int k, const double* knots, int d, double* out);
void GkSpanClampStart(const double* ctrl, int k, const double* knots, int d, double* out);
void GkSpanClampEnd(const double* ctrl, int k, const double* knots, int d, double* out);
// One knot insertion of t into the local span: k points in, k + 1 points out.
void GkInsertKnotLocal(const double* ctrl, int k, const double* knots, int d, double t, double* out);
// Rewrites the first k control points and knots so that the spline starts at the position's parameter;
// the arrays must start at the local data of the position's span. work: k + 1 points.
void GkSplineCutStart(int k, int d, const GkEdgeRef* start, double* ctrl, double* knots, double* work);
// Rewrites the last k control points and knots so that the spline ends at the position's parameter.
void GkSplineCutEnd(int k, int d, const GkEdgeRef* end, double* ctrl, int n, double* knots, double* work);
// The nOut control points and nOut + k knots of the part between the two positions (either optional).
bool GkSplineExtract(const double* ctrl, int k, const double* knots, int d, const GkEdgeRef* start,
                     const GkEdgeRef* end, double* out, int nOut, double* knotsOut);

// Tridiagonal system: diagonal D(n), sub-diagonal L (L[i-1] = A(i, i-1)), super-diagonal U (U[i] = A(i,
// i+1)), right-hand sides R and solution X (n rows of d). No pivoting: a pivot within resolution of 0 fails.
bool GkTridiagSolve(const double* D, const double* L, const double* U, const double* R, int n, int d,
                    double* X);
// Pivots p (n) and multipliers m (n - 1) of the Crout elimination.
bool GkTridiagFactor(const double* D, const double* L, const double* U, int n, double* p, double* m);
void GkTridiagSubst(const double* p, const double* m, const double* L, const double* R, int n, int d,
                    double* X);
// Cyclic system: L and U hold n entries, L[n-1] = A(0, n-1) and U[n-1] = A(n-1, 0).
bool GkCyclicTridiagSolve(const double* D, const double* L, const double* U, const double* R, int n, int d,
                          double* X);
// Pivots p (n), multipliers m (n - 1), last-column fill c (n) and last-row multipliers r (n - 1).
bool GkCyclicTridiagFactor(const double* D, const double* L, const double* U, int n, double* p, double* m,
                           double* c, double* r);
void GkCyclicTridiagSubst(const double* p, const double* m, const double* c, const double* r, const double* U,
                          const double* R, int n, int d, double* X);

// Knot vectors.
// The rational quadratic circle's knots for 3, 5 or (any other count) 9 control points.
void GkKnotsCircle(int nCtrl, double* knots);

// Knot modes of interpolation: 0 centripetal, 1 uniform, 2 clamped uniform, 3 chord length, 4 the caller's.
enum {
  GK_KNOTS_CENTRIPETAL = 0,
  GK_KNOTS_UNIFORM = 1,
  GK_KNOTS_CLAMPED = 2,
  GK_KNOTS_CHORD = 3,
  GK_KNOTS_GIVEN = 4
};
// End-vector modes: 0 estimated, 1 the given derivative, 2 the given direction only.
enum { GK_END_ESTIMATED = 0, GK_END_DERIVATIVE = 1, GK_END_DIRECTION = 2 };

// Knots of the open cubic with N control points through the N - 2 points.
bool GkInterpKnots(const GkPoint* points, int N, int mode, double* knots);
// Knots of the closed cubic with N control points through the N - 3 points (modes 0..3).
bool GkInterpKnotsClosed(const GkPoint* points, int N, int mode, double* knots);
// Open cubic (N control points, N + 4 knots) through the N - 2 points with the end vectors
// (optional unless their mode asks for them).
bool GkSplineInterpolate(const GkPoint* points, int N, int knotMode, const GkPoint* startVec, int startMode,
                         const GkPoint* endVec, int endMode, GkPoint* ctrl, double* knots);
// Closed C2 cubic (N control points) through the N - 3 points and back to the first.
bool GkSplineInterpolateClosed(const GkPoint* points, int N, int knotMode, GkPoint* ctrl, double* knots);
