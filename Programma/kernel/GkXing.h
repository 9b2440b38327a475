// Intersection records of two edges, the intersection and offset entry points and their bookkeeping.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkEdge;
struct GkList;

// Kinds of GkXing::kind, also written by the intersection primitives of GkIntersect.h. Positive kinds are
// crossings and touchings (m >= 2: touching of order m), negative ones contacts of coincident stretches.
constexpr int32_t GK_XING_CROSS = 1;
constexpr int32_t GK_XING_TOUCH = 2;
// Edges touching end to end, or an end of a straight spline span lying along a line.
constexpr int32_t GK_XING_END_TO_END = -1;
// An end of a coincident stretch.
constexpr int32_t GK_XING_OVERLAP_END = -2;

// One intersection of two edges, on the kernel heap; a list of them is owned by a GkRecordListOwner.
struct GkXing {
  GkPoint point;
  // How far apart the two curves are here; of two merged records the smaller wins.
  double residual;
  GkEdgeRef first;
  GkEdgeRef second;
  // GK_XING_CROSS, GK_XING_TOUCH or a higher touching order, GK_XING_END_TO_END or GK_XING_OVERLAP_END.
  int32_t kind;
  // 1 on both records of a pair of crossings within tolerance of a tangency.
  unsigned char tangent;
};

// Merge tolerance of a record of kind m: resolution for m <= 1, its square root for 2, resolution^(1/m)
// above.
double GkXingMergeTol(int m);

// ---- Entry points ----

// Answer of the entry points below for an edge out of the kernel's range or that cannot be evaluated
// (GkEdgeUsable).
constexpr int GK_XING_REFUSED = -100;

// Records of a and b appended to list, which must hold only records of this pair; the count appended,
// or a negative code from a primitive. a == b gives the self-intersections.
int GkEdgeIntersect(const GkEdge* a, const GkEdge* b, GkList* list);
// Without the box test and the range clean-up; -1 (nothing appended) for two lines on one line or two
// arcs on one circle.
int GkEdgeIntersectAll(const GkEdge* a, const GkEdge* b, GkList* list);
// Polylines and kind-4 splines; 0 for the other kinds, GK_XING_REFUSED for an unusable edge.
int GkEdgeSelfIntersect(const GkEdge* edge, GkList* list);
// The primitive for two line or arc edges into arrays of two; -25 for the same edge twice, -4 for other
// kinds.
int GkIntersectLineArc(const GkEdge* a, const GkEdge* b, double* tA, double* tB, GkPoint* points,
                       int32_t* kinds, unsigned char* flags);

// Appends the offset of the edge by d (positive right of travel) as new edges; the number appended.
int GkEdgeOffset(const GkEdge* edge, double d, GkList* list);
// The offset as one new edge, or null (a polyline only when its offset is a single piece).
GkEdge* GkEdgeOffsetCopy(const GkEdge* edge, double d);
// Fills target with the offset of a line, arc, corner or spline edge; false when it collapses.
bool GkEdgeOffsetInto(const GkEdge* edge, double d, GkEdge* target);

// ---- Bookkeeping ----

// Adds a record or merges it into a near one (see GkXingMergeTol); true when a record was appended.
bool GkXingAdd(GkList* list, const GkEdgeRef* first, const GkEdgeRef* second, const GkPoint* point,
               double residual, int32_t kind, unsigned char tangent);
// Add-or-merge of the Bezier intersections, parameters u on the pieces' ranges [a, b]:
// 1 added, 0 merged or absorbed, -1 an existing record cancelled.
int GkXingAddOrMerge(GkList* list, double u1, double a1, double b1, int32_t span1, double u2, double a2,
                     double b2, int32_t span2, const GkPoint* point, double residual, int32_t kind);
// Appends unless one of the last n records lies at the same place: its point within tolerance of point
// and either parameter within tolerance (a negative kind then passes to it); true when appended.
bool GkXingAppendUnique(double t1, int32_t span1, double t2, int32_t span2, const GkPoint* point,
                        int32_t kind, int n, GkList* list);
// Exchanges the two sides of the last n records.
void GkXingSwapSides(GkList* list, int n);
// Drops, among the last n records, those of positive kind at the position on side 1 or 2; the number dropped.
int GkXingDropAtRef(const GkEdgeRef* pos, int side, GkList* list, int n);
// Unlinks and frees, among the last n records, those whose two parameters differ by at most the tolerance;
// the number removed.
int GkXingDropJoints(GkList* list, int n);
void GkXingSnapParams(const GkEdge* a, const GkEdge* b, GkList* list, int n);
void GkXingSnapParam(const GkEdge* edge, double tol, GkEdgeRef* pos);
int GkXingResolveOverlaps(const GkEdge* a, const GkEdge* b, double marginA, double marginB, int n,
                          GkList* list);
int GkXingClipToRanges(const GkEdge* a, const GkEdge* b, int n, GkList* list);
int GkIntersectCollinearLines(const GkEdge* a, const GkEdge* b, GkList* list);
int GkIntersectCocircularArcs(const GkEdge* a, const GkEdge* b, GkList* list);
bool GkStrictlyBetween(double v, double x, double y);
