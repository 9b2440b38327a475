// Bezier pieces: evaluation, subdivision, Bernstein products, tangent cones and hulls,
// foot points, flattening and quadrature.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

// A piece of order n is n control values of dimension m stored one after another; homogeneous
// pieces (hctrl) are GkWeightedPoints (x*w, y*w, w). An offset piece stands for P(u) + d*N(u),
// N the unit normal to the right of the direction of travel.

// ---- Arrays of homogeneous points (n points; out may be the input) ----

struct GkMatrix;

// (x, y) -> (x, y, 1).
void GkPointsToWeighted(const GkPoint* points, int n, GkWeightedPoint* out);
// (X, Y, W) -> (X - W v.x, Y - W v.y, W).
void GkWeightedTranslateNeg(const GkWeightedPoint* points, int n, const GkPoint* v, GkWeightedPoint* out);
// Rotation about centre by the angle of cosine c and sine s.
void GkWeightedRotate(const GkWeightedPoint* points, int n, const GkPoint* centre, double c, double s,
                      GkWeightedPoint* out);
// Reflection across the line through a with unit normal.
void GkWeightedMirror(const GkWeightedPoint* points, int n, const GkPoint* a, const GkPoint* normal,
                      GkWeightedPoint* out);
void GkWeightedTransform(const GkWeightedPoint* points, int n, const GkMatrix* m, GkWeightedPoint* out);

// ---- Evaluation and subdivision ----

// Point and derivatives 1..k at u into out (k + 1 entries of m doubles); orders >= n are zero.
// False only when work storage cannot be had.
bool GkBezierEvalDerivs(const double* ctrl, int n, int m, double u, int k, double* out);
// Split at 1/2 / at u into 2n - 1 entries: left half 0..n-1, right half n-1..2n-2.
void GkBezierSplitHalf(const double* ctrl, int n, int m, double* out);
void GkBezierSplitAt(const double* ctrl, int n, int m, double u, double* out);
// The piece restricted to [0, u] / [u, 1], reparameterised to [0, 1] (n entries; out may be ctrl).
void GkBezierLeftPart(const double* ctrl, int n, int m, double u, double* out);
void GkBezierRightPart(const double* ctrl, int n, int m, double u, double* out);
// True when every weight is within resolution of 1 (true for n < 1).
bool GkBezierIsPolynomial(const GkWeightedPoint* hctrl, int n);

// Cartesian point and derivatives 0..k of the offset curve at u; false where it is degenerate.
bool GkBezierEvalOffset(const GkWeightedPoint* hctrl, int n, double d, double u, int k, GkPoint* out);
bool GkBezierPointOffset(const GkWeightedPoint* hctrl, int n, double d, double u, GkPoint* out);
// Point and derivatives 0..k of the polynomial cubic p[0..3]; orders >= 4 are zero.
void GkCubicEvalDerivs(const GkPoint* p, double u, int k, GkPoint* out);
// First non-degenerate homogeneous direction at u = 0 / u = 1, in the direction of travel.
bool GkBezierStartTangent(const GkWeightedPoint* hctrl, int n, GkPoint* out);
bool GkBezierEndTangent(const GkWeightedPoint* hctrl, int n, GkPoint* out);
// End points of the offset curve; false when the end weight <= resolution or no direction exists.
bool GkBezierStartPoint(const GkWeightedPoint* hctrl, int n, double d, GkPoint* out);
bool GkBezierEndPoint(const GkWeightedPoint* hctrl, int n, double d, GkPoint* out);
// End point and (unnormalised) end direction; false without a direction even for d = 0.
bool GkBezierStartPointDir(const GkWeightedPoint* hctrl, int n, double d, GkPoint* point, GkPoint* dir);
bool GkBezierEndPointDir(const GkWeightedPoint* hctrl, int n, double d, GkPoint* point, GkPoint* dir);
// Signed curvature of the offset curve at u (positive turning counter-clockwise).
bool GkBezierCurvatureOffset(const GkWeightedPoint* hctrl, int n, double d, double u, double* out);

// ---- Bernstein products (degrees add up) ----

// p + q - 1 coefficients of a * b.
bool GkBernsteinProduct(const double* a, int p, const double* b, int q, double* out);
// p + q - 1 coefficients of the dot product of two 2D pieces.
bool GkBernsteinDot(const GkPoint* a, int p, const GkPoint* b, int q, double* out);
// p + q - 1 pairs (value, weight): X_A X_B + Y_A Y_B and W_A W_B.
bool GkBernsteinDotWeighted(const GkWeightedPoint* a, int p, const GkWeightedPoint* b, int q, double* out);
// 2n - 3 coefficients of H = (X'W - XW', Y'W - YW').
bool GkBezierHodographWeighted(const GkWeightedPoint* hctrl, int n, GkPoint* out);
// 2q - 3 coefficients of cross(D, D').
bool GkBernsteinCross(const GkPoint* d, int q, double* out);

// ---- Tangent cones and hulls ----

// Turning classes: +1 convex turning left, -1 convex turning right, 0 straight or wavy,
// +-2 the directions span half a turn or more (the cone is meaningless).
struct GkCone {
  GkPoint a;  // clockwise-most leg direction
  GkPoint b;  // counter-clockwise-most leg direction
};

void GkBezierTangentCone(const GkWeightedPoint* hctrl, int n, int* cls, GkCone* cone);
double GkConeHullHeight(const GkPoint* s, const GkPoint* e, const GkCone* cone);
// Hull height when |cls| < 2, else -1.
double GkBezierThickness(const GkPoint* s, const GkPoint* e, int cls, const GkCone* cone);
double GkBezierPieceThickness(const GkWeightedPoint* hctrl, int n, const GkPoint* s, const GkPoint* e,
                              int* cls);
// Largest distance of the inner control points from the chord; 0 for n <= 2, -1 for a null chord.
double GkBezierFlatness(const GkPoint* p, int n);
bool GkConeBisector(const GkCone* cone, GkPoint* out);
bool GkConeContains(const GkCone* cone, const GkPoint* v, double margin);
bool GkPointInWedge(const GkPoint* s, const GkPoint* e, const GkCone* cone, const GkPoint* p, double margin);
// False only when the two cones are strictly apart.
bool GkConesMayTouch(const GkCone* c1, const GkCone* c2);
// Writes 2, 3 or 4 hull vertices and returns their number.
int GkHullPolygon(const GkPoint* s, const GkPoint* e, int cls, const GkCone* cone, GkPoint* out);
bool GkPolygonBoxesOverlap(const GkPoint* v1, int n1, const GkPoint* v2, int n2);
bool GkHullsMayMeet(const GkPoint* s1, const GkPoint* e1, int cls1, const GkCone* cone1, const GkPoint* s2,
                    const GkPoint* e2, int cls2, const GkCone* cone2);
bool GkHullsSeparatedAlong(const GkPoint* s1, const GkPoint* e1, int cls1, const GkCone* cone1,
                           const GkPoint* s2, const GkPoint* e2, int cls2, const GkCone* cone2,
                           const GkPoint* v);
void GkPolygonCrossRange(const GkPoint* v, int n, const GkPoint* dir, double* minOut, double* maxOut);
bool GkPointInConvexPolygon(const GkPoint* v, int n, const GkPoint* p);
bool GkPointInTriangle(const GkPoint* a, const GkPoint* b, const GkPoint* e, const GkPoint* p);
bool GkSameSideOrOn(const GkPoint* a, const GkPoint* b, const GkPoint* e, const GkPoint* p);

// ---- Foot points and point location ----

// Foot of the perpendicular from q to the offset piece; u, point and distance out (the last two optional).
bool GkBezierFootPoint(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double* u,
                       GkPoint* point, double* dist);
// True when the offset piece over global [a, b] passes within r (L1) of q; global parameter and distance out.
bool GkBezierPointOn(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double r, double a,
                     double b, double* t, double* dist);
bool GkBezierFootNewton(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double* u);
bool GkBezierFootStart(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double* u);

// ---- Flattening ----

// Bounded output of a flattening walk: points and optional positions written in step.
struct GkFlattenOut {
  GkPoint* points;
  GkEdgeRef* positions;  // optional
  int32_t capacity;
  int32_t count;  // entries already used
};

// Adds a point with its position; false (nothing written) when the array is full.
bool GkFlattenPut(GkFlattenOut* out, const GkPoint* p, double t, int32_t span);

// Flattens the piece walked from tFrom to tTo (backwards when tFrom > tTo). True when it reached tTo
// with room left; false when the array filled up, stop then holds the parameter of the last point
// added (tFrom when not even the entry point fitted).
bool GkBezierFlatten(const GkWeightedPoint* hctrl, int n, double d, double tFrom, double tTo, int32_t span,
                     double tol, bool forwards, bool polynomial, bool addEntry, GkFlattenOut* out,
                     double* stop);

// The piece spans global [pa, pb] and is halved over that whole range; only the window [lo, hi] inside it is
// written (walked from lo forwards, from hi backwards), its ends as points of their own. A walk resumed from
// a point it wrote thus continues with the very points of an uninterrupted walk. Results as GkBezierFlatten.
bool GkBezierFlattenWindow(const GkWeightedPoint* hctrl, int n, double d, double pa, double pb, double lo,
                           double hi, int32_t span, double tol, bool forwards, bool polynomial, bool addEntry,
                           GkFlattenOut* out, double* stop);

// ---- Quadrature ----

// Integrand: the offset curve's point and derivatives 0..k (global parameter) -> m doubles.
typedef void (*GkIntegrand)(const GkPoint* derivs, double* values, void* context);

// Integral over global [a, b] of each component, adaptive Gauss-Legendre; false when storage runs out.
bool GkBezierIntegrate(const GkWeightedPoint* hctrl, int n, double d, double a, double b, int k, int m,
                       double tol, GkIntegrand integrand, void* context, double* result);
