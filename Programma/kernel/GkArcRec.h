// The arc record (start, bulge, end) and its closed-form geometry, constructions, offsets and transforms.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkMatrix;

// A circular arc or straight piece over parameters 0..1: a rational quadratic with weights 1, c, 1.
// bulge = tan(sweep / 4), positive counter-clockwise. The first five doubles are also the layout of a
// polyline segment. The degenerate flag belongs to the arc edge layer; the record operations ignore it.
struct GkArcRec {
  double x0, y0;
  double bulge;
  double x1, y1;
  unsigned char degenerate;
};

// Record geometry. Parameters outside 0..1 extrapolate along the circle.
bool GkArcRecEval(const GkArcRec* rec, double t, GkPoint* point, GkPoint* deriv);
bool GkArcRecEvalDerivs(const GkArcRec* rec, double t, int n, GkPoint* out);
// n >= 2; false when its work array cannot be had or the weight vanishes.
bool GkArcRecHigherDerivs(const GkArcRec* rec, double t, int n, GkPoint* out);
// Directions at the ends, as long as the chord.
void GkArcRecStartDir(const GkArcRec* rec, GkPoint* out);
void GkArcRecEndDir(const GkArcRec* rec, GkPoint* out);
void GkArcRecHomogeneous(const GkArcRec* rec, GkWeightedPoint* out3);
void GkArcRecMidControl(const GkArcRec* rec, GkWeightedPoint* out);
// The centre; the end point for a straight record.
void GkArcRecCentre(const GkArcRec* rec, GkPoint* out);
// The radius; -1 for a straight record.
double GkArcRecRadius(const GkArcRec* rec);
double GkArcRecCurvature(const GkArcRec* rec);
double GkArcRecLength(const GkArcRec* rec);
// +1 for b > 0, else -1.
int GkArcRecSense(const GkArcRec* rec);
// Each output optional; false for a straight record (the end point is written all the same).
bool GkArcRecData(const GkArcRec* rec, GkPoint* centre, GkPoint* end, double* radius, double* startAngle,
                  double* sweep, int* sense);
// Absolute sweep between two arc edge parameters (0..2 convention).
double GkArcRecSweepBetween(const GkArcRec* rec, double t1, double t2);
// Parameter of the point (foot optional); true when it lies in [-resolution, 1 + resolution].
bool GkArcRecParamOfPoint(const GkArcRec* rec, const GkPoint* p, double* t, GkPoint* foot);
// True when the foot lies on the record and within limit (L1) of p.
bool GkArcRecNearPoint(const GkArcRec* rec, const GkPoint* p, double limit, double* t, double* dist);
// The part between t1 and t2; out may be rec.
void GkArcRecSub(const GkArcRec* rec, double t1, double t2, GkArcRec* out);
void GkArcRecReverse(const GkArcRec* rec, GkArcRec* out);
// The rest of the circle in the same sense; null for a straight record.
GkArcRec* GkArcRecComplement(const GkArcRec* rec, GkArcRec* out);
void GkArcRecBoxInit(const GkArcRec* rec, double t1, double t2, GkBox* box);
// Grows the box by the part t1..t2 without its start point.
void GkArcRecBoxExtend(const GkArcRec* rec, double t1, double t2, GkBox* box);
// Parameters (at most 2) where the coordinate (axis 0 x, 1 y) has an extreme.
int GkArcRecAxisExtremes(const GkArcRec* rec, int axis, double* params);
// 3 control points, or 5 when |b| > 1 - resolution.
int GkArcRecSegControlPoints(const GkArcRec* rec, GkWeightedPoint* out);
// 3 or 5 control points, or 9 for a full circle.
int GkArcRecControlPoints(const GkArcRec* rec, bool fullCircle, GkWeightedPoint* out);
// Copies the five doubles.
void GkArcRecCopy(const GkArcRec* rec, GkArcRec* out);

// Constructions; none allocates. Sense 1 is counter-clockwise, any other value clockwise.
GkArcRec* GkArcRecFromAngles(const GkPoint* centre, double r, double a, double w, int sense, GkArcRec* out);
void GkArcRecFromBulge(const GkPoint* start, const GkPoint* end, double bulge, GkArcRec* out);
// Null when start and end coincide within tolerance; a straight record for collinear points.
GkArcRec* GkArcRecThrough3P(const GkPoint* start, const GkPoint* mid, const GkPoint* end, GkArcRec* out);
// Arc leaving start along dir to end. Null (bulge 0 written) when start and end coincide, dir is null,
// or dir points back along the chord.
GkArcRec* GkArcRecFromStartDir(const GkPoint* start, const GkPoint* dir, const GkPoint* end, GkArcRec* out);
GkArcRec* GkArcRecFromCentre(const GkPoint* start, const GkPoint* end, const GkPoint* centre, int sense,
                             GkArcRec* out);
void GkArcRecHalfCircle(const GkPoint* centre, double r, GkArcRec* out);
void GkArcRecHalfCircleThrough(const GkPoint* centre, const GkPoint* p, GkArcRec* out);
// Round joint of radius r about a corner; null when a direction cannot be normalised.
GkArcRec* GkArcRecCornerJoint(const GkPoint* corner, double r, const GkPoint* in, const GkPoint* outDir,
                              GkArcRec* out);
// Concentric offset (d > 0 right of travel); false for a zero chord or an inverted arc.
bool GkArcRecOffset(const GkArcRec* rec, double d, GkArcRec* out);
// out already holds the same arc: it becomes the concentric arc of radius |d|; null without a radius.
GkArcRec* GkArcRecScaleToRadius(const GkArcRec* rec, double d, GkArcRec* out);
// Offset of an arc standing for its centre; true when the new arc lies away from the centre of curvature.
bool GkArcRecOffsetDegenerate(const GkArcRec* rec, double d, GkArcRec* out);

// Transforms; out may be rec.
void GkArcRecTranslate(const GkArcRec* rec, const GkPoint* v, GkArcRec* out);
// start, end := f point + k.
void GkArcRecScale(const GkArcRec* rec, const GkPoint* k, double f, GkArcRec* out);
void GkArcRecRotate(const GkArcRec* rec, const GkPoint* centre, double c, double s, GkArcRec* out);
void GkArcRecMirror(const GkArcRec* rec, const GkPoint* a, const GkPoint* n, GkArcRec* out);
// Only for a similarity; false, nothing written, otherwise.
bool GkArcRecTransform(const GkArcRec* rec, const GkMatrix* m, GkArcRec* out);

// Flattening of the record part t1..t2 within chordTol, forward or backward, into the bounded arrays.
// Parameters written are base + record parameter, spans base. True when finished; false when full,
// with last the parameter to resume from.
bool GkArcRecFlatten(const GkArcRec* rec, double t1, double t2, int base, double chordTol, bool forward,
                     GkPoint* points, GkEdgeRef* positions, int capacity, int* count, double* last);
