// Arc edges: arc records with full circles (parameters 1..2 on the complement) and degenerate arcs.
#pragma once

#include "kernel/GkArcRec.h"
#include "kernel/GkBox.h"

struct GkMatrix;

// Pooled allocation counted in g_gkArcRecPool.
GkArcRec* GkArcRecAlloc();
void GkArcRecFree(GkArcRec* rec);
// Copies the five doubles and the degenerate flag; returns dst.
GkArcRec* GkArcRecAssign(const GkArcRec* src, GkArcRec* dst);
// A new record equal to rec, flag included; null when the pool refuses.
GkArcRec* GkArcRecDup(const GkArcRec* rec);
// The complement with rec's flag; null for a straight record.
GkArcRec* GkArcRecComplementFlagged(const GkArcRec* rec, GkArcRec* out);

// Fills out; returns the end parameter: 1, or 2 for a full circle (sweep >= 2 pi - resolution).
// A radius within tolerance of 0 makes a degenerate arc about the centre.
double GkArcRecSetAngles(const GkPoint* centre, double radius, double startAngle, double sweep, int sense,
                         GkArcRec* out);
GkArcRec* GkArcRecNewAngles(const GkPoint* centre, double radius, double startAngle, double sweep, int sense,
                            double* endParam);
void GkArcRecSetBulge(const GkPoint* start, const GkPoint* end, double bulge, GkArcRec* out);
// First half of the circle; a radius within tolerance of 0 makes a degenerate circle.
void GkCircleRecSet(const GkPoint* centre, double radius, GkArcRec* out);
GkArcRec* GkCircleRecNew(const GkPoint* centre, double radius);
void GkCircleRecSetThrough(const GkPoint* centre, const GkPoint* p, GkArcRec* out);
GkArcRec* GkCircleRecNewThrough(const GkPoint* centre, const GkPoint* p);
// Null when the points coincide or are collinear (no arc passes through them).
GkArcRec* GkArcRecNew3P(const GkPoint* first, const GkPoint* mid, const GkPoint* last);
GkArcRec* GkArcRecNewCentre(const GkPoint* centre, const GkPoint* start, const GkPoint* end, int sense);
GkArcRec* GkArcRecNewStartDir(const GkPoint* start, const GkPoint* dir, const GkPoint* end);
GkArcRec* GkArcRecNewEndDir(const GkPoint* start, const GkPoint* end, const GkPoint* endDir);

// Per-kind operations; t, t1, t2 are arc edge parameters (0..2).
bool GkArcEval(const GkArcRec* rec, double t, int n, GkPoint* out);
bool GkArcEvalDir(const GkArcRec* rec, double t, GkPoint* point, GkPoint* dir);
double GkArcLength(const GkArcRec* rec, double t1, double t2);
bool GkArcNearPoint(const GkArcRec* rec, double t1, double t2, const GkPoint* q, double limit, double* t,
                    double* dist);
bool GkArcParamOfPoint(const GkArcRec* rec, double t1, double t2, const GkPoint* q, double* t, GkPoint* foot);
void GkArcBox(const GkArcRec* rec, double t1, double t2, GkBox* box);
bool GkArcIsDegenerate(const GkArcRec* rec);
double GkArcRadius(const GkArcRec* rec);
double GkArcBulge(const GkArcRec* rec);
double GkArcSweepBetween(const GkArcRec* rec, double t1, double t2);
int GkArcSense(const GkArcRec* rec);
void GkArcCentre(const GkArcRec* rec, GkPoint* out);
bool GkArcCurvature(const GkArcRec* rec, double* out);
int GkArcControlPoints(const GkArcRec* rec, bool fullCircle, GkWeightedPoint* out);
void GkArcTranslate(const GkArcRec* rec, const GkPoint* v, GkArcRec* out);
void GkArcScale(const GkArcRec* rec, const GkPoint* k, double f, GkArcRec* out);
void GkArcRotate(const GkArcRec* rec, const GkPoint* centre, double c, double s, GkArcRec* out);
void GkArcMirror(const GkArcRec* rec, const GkPoint* a, const GkPoint* n, GkArcRec* out);
bool GkArcTransform(const GkArcRec* rec, const GkMatrix* m, GkArcRec* out);
// Always true for a proper source; an offset that collapses gives the source flagged degenerate.
bool GkArcOffset(const GkArcRec* rec, double d, GkArcRec* out);
// Bounded-array flattening from `from` toward `to` (forward: from <= to; backward: from >= to).
bool GkArcFlattenStep(const GkArcRec* rec, double from, double to, double chordTol, bool forward,
                      GkPoint* points, GkEdgeRef* positions, int capacity, int* count, double* stop);
