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
