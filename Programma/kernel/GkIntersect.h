// Intersection primitives of lines and arcs: at most two results with parameters, points, kinds
// (GK_XING_CROSS, GK_XING_TOUCH, GK_XING_OVERLAP_END, GK_XING_END_TO_END of GkXing.h) and tangency flags.
#pragma once

#include <cstdint>

#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkLineRec;

// 1 (parameters on the infinite lines), 0 parallel, -1 collinear. points and flags optional.
int GkIntersectLineLine(const GkLineRec* a, const GkLineRec* b, double* tA, double* tB, GkPoint* points,
                        int32_t* kinds, unsigned char* flags);
// 0..2; arc parameters over the whole circle 0..2. flags optional.
int GkIntersectLineArcRec(const GkLineRec* line, const GkArcRec* arc, double* tLine, double* tArc,
                          GkPoint* points, int32_t* kinds, unsigned char* flags);
// 0..2, or -1 when both lie on one circle. flags optional.
int GkIntersectArcArcRec(const GkArcRec* a, const GkArcRec* b, double* tA, double* tB, GkPoint* points,
                         int32_t* kinds, unsigned char* flags);
// Overlap records (0..2) of two collinear lines within their ranges, sorted by the parameter on a.
int GkLineOverlap(const GkLineRec* a, double tA0, double tA1, const GkLineRec* b, double tB0, double tB1,
                  double* tA, double* tB, GkPoint* points, int32_t* kinds);
// Overlap records (0..4; arrays of 4) of two arcs on one circle within their ranges.
int GkArcOverlap(const GkArcRec* a, double tA0, double tA1, const GkArcRec* b, double tB0, double tB1,
                 double* tA, double* tB, GkPoint* points, int32_t* kinds);
// Whether record i, of the given kind, may be kept: no earlier record repeats its parameters
// (modulo the period 2 of a circle) when it is of kind -1.
bool GkOverlapIsNew(const double* tA, const double* tB, int32_t kind, int i);
// Sorts the four arrays together by tA, ascending and stable; returns count.
int GkSortXingArrays(double* tA, double* tB, GkPoint* points, int32_t* kinds, int count);
// True when the segments p0->p1 and q0->q1 meet within the tolerance margins.
bool GkSegmentsCross(const GkPoint* p0, const GkPoint* p1, const GkPoint* q0, const GkPoint* q1);
