// Edge operations of the contour layer: preparing edges for chaining, joining consecutive pieces,
// short-piece tests, middle positions and trimmed copies.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkEdge;
struct GkLineRec;
struct GkList;

// Splits full circles into two half arcs and polylines into one edge per segment, in place.
// True when anything changed.
bool GkEdgesPrepareForChaining(GkList* edges);
// Moves a's end (in sense senseA) and b's start (in senseB) onto one meeting point. Lines and arcs only.
bool GkJoinEdges(GkEdge* a, int senseA, GkEdge* b, int senseB);
// Refits the line record through p1 at t1 and p2 at t2 (unchanged when t1 and t2 are within resolution).
void GkLineSetThrough(GkLineRec* rec, const GkPoint* p1, const GkPoint* p2, double t1, double t2);
// Refits the arc record (parameters 0..1) so that, in the piece's sense, it runs from the new start point
// to its kept far end (at parameter farParam) with the far end's tangent kept.
void GkArcMoveStart(GkArcRec* rec, const GkPoint* point, double farParam, int sense);
void GkArcMoveEnd(GkArcRec* rec, const GkPoint* point, double farParam, int sense);
// Whether the piece is too short to keep (lines: length <= limit; arcs: by chord and sagitta).
bool GkEdgeIsShort(GkEdge* edge, double limit);
void GkEdgeMidPosition(const GkEdge* edge, GkEdgeRef* pos);
bool GkEdgeMidPoint(const GkEdge* edge, GkPoint* point);
bool GkEdgeMidPointDir(const GkEdge* edge, int sense, GkPoint* point, GkPoint* dir);
// Copy of the edge limited to from..to (null: the edge's own end); null when that length is within tolerance.
GkEdge* GkEdgeTrimmedCopy(const GkEdge* edge, const GkEdgeRef* from, const GkEdgeRef* to);
