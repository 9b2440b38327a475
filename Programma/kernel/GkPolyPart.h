// Polyline parts: growable vertex arrays (x, y, bulge) whose segments are arc records.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkLineRec;
struct GkList;
struct GkMatrix;

// Vertex i is (x, y, bulge of segment i) at vertices[3 i]; the last vertex has no bulge slot,
// so capacity n takes 3 n - 1 doubles.
struct GkPolyPart {
  double* vertices;
  int32_t count;
  int32_t capacity;
};

// Storage. part may be null for a new header; null on failure.
GkPolyPart* GkPolyPartInit(GkPolyPart* part, int capacity);
// A new vertex array for capacity (none for capacity < 1) and the count; false when the heap refuses.
bool GkPolyPartSet(GkPolyPart* part, int capacity, int count);
// The capacity of a copy: just the source's points, so that the room a polyline kept for growing is not
// repeated in each of its copies (a move list holds one per pass); the source's capacity when it is empty.
int GkPolyPartCopyCapacity(const GkPolyPart* src);
GkPolyPart* GkPolyPartCopy(const GkPolyPart* src);
// dst must have room for src's count.
void GkPolyPartCopyInto(const GkPolyPart* src, GkPolyPart* dst);
void GkPolyPartFreeData(GkPolyPart* part);
void GkPolyPartFree(GkPolyPart* part);
// Room for k more vertices (ten spare when it grows); false, part unchanged, when the heap refuses.
bool GkPolyPartReserve(GkPolyPart* part, int k);

// Building; each returns the part, or null (part unchanged) when it could not grow or the arc fails.
GkPolyPart* GkPolyPartAppendPoint(GkPolyPart* part, const GkPoint* p, double bulge);
GkPolyPart* GkPolyPartAppendLine(GkPolyPart* part, const GkPoint* p);
// A null record appends nothing and returns the part.
GkPolyPart* GkPolyPartAppendArc(GkPolyPart* part, const GkArcRec* rec);
GkPolyPart* GkPolyPartAppendArc3P(GkPolyPart* part, const GkPoint* mid, const GkPoint* end);
// Tangent to the last segment; needs two vertices.
GkPolyPart* GkPolyPartAppendTangentArc(GkPolyPart* part, const GkPoint* end);
// Arc about centre to end, in the sense that continues the last segment best.
GkPolyPart* GkPolyPartAppendArcAbout(GkPolyPart* part, const GkPoint* centre, const GkPoint* end);
// Null when the new count is below 1.
GkPolyPart* GkPolyPartDropLast(GkPolyPart* part);
void GkPolyPartFillPoints(GkPolyPart* part, const GkPoint* points, int n);
void GkPolyPartSetFirst(GkPolyPart* part, const GkPoint* p);

// Segments. A segment is addressed by its first vertex; GkPolySegLoad/Store move it to and from a record.
double* GkPolyPartSegment(GkPolyPart* part, int* i);
double* GkPolyPartLastSegment(GkPolyPart* part);
void GkPolyPartSegGet(const double* seg, GkPoint* start, GkPoint* end, double* bulge);
void GkPolySegLoad(const double* seg, GkArcRec* out);
void GkPolySegStore(const GkArcRec* rec, double* seg);
// Segment of the part-local t; t set to 0 below the part, reduced by count - 1 past its last vertex.
// False when that remainder exceeds 1 + resolution.
bool GkPolyPartLocate(const GkPolyPart* part, double* t, int* segment);

// Geometry on part-local parameters (t) or global ones with the part's base (t1, t2).
bool GkPolyPartEvalDerivs(const GkPolyPart* part, double t, int n, GkPoint* out);
bool GkPolyPartEval(const GkPolyPart* part, double t, GkPoint* point, GkPoint* deriv);
bool GkPolyPartCurvature(const GkPolyPart* part, double t, double* out);
double GkPolyPartLengthBetween(const GkPolyPart* part, double t1, double t2, double base);
bool GkPolyPartNearPoint(const GkPolyPart* part, double t1, double t2, double base, const GkPoint* q,
                         double limit, double* t, double* dist);
bool GkPolyPartParamOfPoint(const GkPolyPart* part, double t1, double t2, double base, const GkPoint* q,
                            double* t, GkPoint* foot);
bool GkPolyPartBoxInit(const GkPolyPart* part, double t1, double t2, double base, GkBox* box);
bool GkPolyPartBoxExtend(const GkPolyPart* part, double t1, double t2, double base, GkBox* box);

// Transforms in place.
void GkPolyPartTranslate(GkPolyPart* part, const GkPoint* v);
void GkPolyPartScale(GkPolyPart* part, const GkPoint* centre, double f);
void GkPolyPartRotate(GkPolyPart* part, const GkPoint* centre, double c, double s);
void GkPolyPartMirror(GkPolyPart* part, const GkPoint* a, const GkPoint* n);
void GkPolyPartTransform(GkPolyPart* part, const GkMatrix* m);

// Offset of the source vertices from s by d into out (holding one vertex); see GkPolyPartOffsetRun.
int GkPolyPartOffset(const GkPolyPart* src, int s, double d, GkPolyPart* out);
// Offsets n vertices (x, y, bulge) by d into out; returns the number consumed: n when complete,
// else where the next piece must start (relative to the first vertex).
int GkPolyPartOffsetRun(const double* vertices, int n, double d, GkPolyPart* out);
// The segment's start moved by d along the right normal of its start direction.
bool GkPolyPartOffsetStart(const GkArcRec* seg, double d, GkPoint* out);
// Trims prev (from its start) and next (to its end) to their intersection: 1 trimmed, -3 none,
// -1 at the start of prev, -2 at the end of next, 0 two intersections in conflicting order.
int GkOffsetTrimCorner(GkArcRec* prev, GkArcRec* next);

// Intersections segment by segment into GkXing records: parameters are offset + segment + local, spans the
// segment index within the part. Each adds its part's segment count to its offsets; the count appended.
// The same part twice is its self-intersection.
int GkPolyPartIntersect(const GkPolyPart* part1, int* offset1, const GkPolyPart* part2, int* offset2,
                        GkList* list);
// Pairs of segments i < j; points whose two parameters agree within tolerance are shared vertices, not kept.
int GkPolyPartSelfIntersect(const GkPolyPart* part, int* offset, GkList* list);
int GkPolyPartIntersectLine(const GkPolyPart* part, int* offset, const GkLineRec* line, GkList* list);
// bothHalves: a second pass against the complement record at parameters 1..2 (span 1).
int GkPolyPartIntersectArc(const GkPolyPart* part, int* offset, const GkArcRec* arc, int bothHalves,
                           GkList* list);
