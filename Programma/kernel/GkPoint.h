// Points, vectors and homogeneous points of the kernel.
#pragma once

// A two-dimensional point or vector.
struct GkPoint {
  double x, y;
};

// A homogeneous point: x and y already multiplied by the weight w.
struct GkWeightedPoint {
  double x, y, w;
};

// Outputs may be the same record as the first point or vector input.
void GkPointSet(double x, double y, GkPoint* out);
void GkPointCopy(const GkPoint* p, GkPoint* out);
void GkVecSub(const GkPoint* a, const GkPoint* b, GkPoint* out);
void GkVecNeg(const GkPoint* v, GkPoint* out);
void GkVecAddScaled(const GkPoint* p, const GkPoint* v, double t, GkPoint* out);
void GkMidPoint(const GkPoint* a, const GkPoint* b, GkPoint* out);
double GkVecDot(const GkPoint* a, const GkPoint* b);
double GkVecCross(const GkPoint* a, const GkPoint* b);
double GkVecLength(const GkPoint* v);
double GkDist(const GkPoint* a, const GkPoint* b);
double GkDist2(const GkPoint* a, const GkPoint* b);
double GkDistL1(const GkPoint* a, const GkPoint* b);
// Both coordinates finite (no NaN, no infinity).
bool GkPointFinite(const GkPoint* p);
// Unit vector of v; false, out untouched, when |x| + |y| <= resolution.
bool GkVecNormalize(const GkPoint* v, GkPoint* out);
// v / (|x| + |y|); false, out untouched, when that sum <= tolerance.
bool GkVecNormalizeL1(const GkPoint* v, GkPoint* out);
// Direction angle of v; 0 when v cannot be normalised.
double GkVecAngle(const GkPoint* v);
void GkVecRotate(const GkPoint* v, double angle, GkPoint* out);
// Counter-clockwise for s > 0.
void GkVecRotateCS(const GkPoint* v, double c, double s, GkPoint* out);
void GkPointRotate(const GkPoint* p, const GkPoint* centre, double angle, GkPoint* out);
void GkPointRotateCS(const GkPoint* p, const GkPoint* centre, double c, double s, GkPoint* out);
// Mirror about the line through a with unit normal n.
void GkPointMirror(const GkPoint* p, const GkPoint* a, const GkPoint* n, GkPoint* out);
void GkVecMirror(const GkPoint* v, const GkPoint* n, GkPoint* out);
// Parameter of the foot of p on the line a->b (0 at a, 1 at b); foot optional.
// When a and b coincide within tolerance: 0, foot a.
double GkPointProjectOnLine(const GkPoint* a, const GkPoint* b, const GkPoint* p, GkPoint* foot);
// +1 when p lies right of the direction d through a, -1 left, 0 within tolerance.
int GkPointSideOfLine(const GkPoint* p, const GkPoint* a, const GkPoint* d);
// Coordinates of p in the frame of a->b: along (0 at a, 1 at b), across (positive left).
// False, both 0, when a and b coincide within tolerance.
bool GkPointLineFrame(const GkPoint* a, const GkPoint* b, const GkPoint* p, double* along, double* across);

// Reflection of a homogeneous point across the line through p with unit normal n.
void GkHomogMirror(const GkWeightedPoint* q, const GkPoint* p, const GkPoint* n, GkWeightedPoint* out);
// True when the two homogeneous points stand for the same point within tolerance.
bool GkHomogEqual(const GkWeightedPoint* a, const GkWeightedPoint* b);
