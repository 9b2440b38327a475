// Polyline records: a first part and optional chained parts continuing it.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPolyPart.h"

struct GkList;

// The first part is embedded, so the record can be used where a part is expected.
struct GkPolyRec {
  GkPolyPart part;
  GkList* chained;
};

// A new record whose first part has room for capacity vertices and the given count; null on failure.
GkPolyRec* GkPolyRecNew(int capacity, int count);
GkPolyRec* GkPolyRecFromPoints(const GkPoint* points, int n);
GkPolyRec* GkPolyRecCopy(const GkPolyRec* rec);
void GkPolyRecFree(GkPolyRec* rec);
// GkPolyRecFree as a list destructor.
void GkPolyRecFreeData(void* rec);
// Vertices over all parts, each junction counted once.
int GkPolyVertexCount(const GkPolyRec* rec);
GkPolyPart* GkPolyFirstPart(const GkPolyRec* rec);
GkPolyPart* GkPolyLastPart(const GkPolyRec* rec);
void GkPolyRecSetFirst(GkPolyRec* rec, const GkPoint* p);
// Part operations on the last part; the record, or null when they fail.
GkPolyRec* GkPolyRecAddPoint(GkPolyRec* rec, const GkPoint* p);
GkPolyRec* GkPolyRecAddArc3P(GkPolyRec* rec, const GkPoint* mid, const GkPoint* end);
GkPolyRec* GkPolyRecAddTangentArc(GkPolyRec* rec, const GkPoint* end);
GkPolyRec* GkPolyRecRemoveLast(GkPolyRec* rec);
// Segment i counted over all parts; null for i < 0 or past the end.
double* GkPolySegmentRec(const GkPolyRec* rec, int i);
bool GkPolySegment(const GkPolyRec* rec, int i, GkPoint* start, GkPoint* end, double* bulge);
double* GkPolyLastSegmentRec(const GkPolyRec* rec);
// Grows the box over the whole last segment.
void GkPolyExtendBoxLast(const GkPolyRec* rec, GkBox* box);
// Box of the parts' pieces of t1..t2.
void GkPolyBox(const GkPolyRec* rec, double t1, double t2, GkBox* box);

struct GkArcRec;
struct GkFlattenOut;
struct GkLineRec;
struct GkMatrix;

// Per-kind operations of polyline edges; t, t1, t2 are edge parameters over all parts.
// Point and derivatives 1..n at t; false when t < 0 (evaluated at 0) or no part holds t.
bool GkPolyEval(const GkPolyRec* rec, double t, int n, GkPoint* out);
bool GkPolyEvalDir(const GkPolyRec* rec, double t, GkPoint* point, GkPoint* dir);
// Curvature at t (t < 0 taken as 0); 0 when no part holds t.
double GkPolyCurvature(const GkPolyRec* rec, double t);
double GkPolyLength(const GkPolyRec* rec, double t1, double t2);
// The first part reporting a hit wins.
bool GkPolyNearPoint(const GkPolyRec* rec, double t1, double t2, const GkPoint* q, double limit, double* t,
                     double* dist);
bool GkPolyParamOfPoint(const GkPolyRec* rec, double t1, double t2, const GkPoint* q, double* t,
                        GkPoint* foot);
void GkPolyTranslate(GkPolyRec* rec, const GkPoint* v);
void GkPolyScale(GkPolyRec* rec, const GkPoint* centre, double f);
void GkPolyRotate(GkPolyRec* rec, const GkPoint* centre, double c, double s);
void GkPolyMirror(GkPolyRec* rec, const GkPoint* a, const GkPoint* normal);
void GkPolyTransform(GkPolyRec* rec, const GkMatrix* m);

// Flattening from `from` toward `to` (forward: from <= to; backward: from >= to, points from `from` down).
// count holds the points already in the arrays. True when every part finished; false when the array filled
// up (stop: where to go on) or when the walk could not write a single point.
bool GkPolyFlattenStep(const GkPolyRec* rec, double from, double to, double chordTol, bool forward,
                       GkPoint* points, GkEdgeRef* positions, int capacity, int* count, double* stop);
// One part over t1 <= t2 (global parameters, part base), walked up from t1 or down from t2.
// 1 finished, 0 full (last: where to go on).
int GkPolyPartFlattenStep(const GkPolyPart* part, double t1, double t2, int base, double chordTol,
                          bool forward, GkFlattenOut* out, double* last);

// Offsets: a new list of polyline records (GkPolyRec) offsetting each run of every part by d.
GkList* GkPolyOffsetParts(const GkPolyRec* rec, double d);
// Offset points of a straight vertex run (x, y, bulge; bulges ignored; n >= 2); the number written validly.
int GkPolyOffsetVertices(const double* vertices, int n, double d, GkPoint* out);
// Offset of a vertex with unit incoming direction a and outgoing b (each optional); false only for a
// reversal.
bool GkOffsetVertex(const GkPoint* p, const GkPoint* a, const GkPoint* b, double d, GkPoint* out);

// Intersections over all parts (GkXing records appended to list; the counts appended). The second
// operand's positions: a line's parameter with span 1; an arc's parameter over its circle 0..2 with
// span 0 or 1 (both halves searched when bothHalves is set); a polyline's own.
int GkPolyIntersectLine(const GkPolyRec* rec, const GkLineRec* line, GkList* list);
int GkPolyIntersectArc(const GkPolyRec* rec, const GkArcRec* arc, int bothHalves, GkList* list);
int GkPolyIntersectPoly(const GkPolyRec* a, const GkPolyRec* b, GkList* list);
// Pairs of parameters on the one record, the first of each pair on the earlier segment.
int GkPolySelfIntersect(const GkPolyRec* rec, GkList* list);
