// Linear and quadratic root solvers and the intersections of arc records built on them.
#pragma once

#include <cstdint>

#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkLineRec;

// Classes of roots, in GkRootClass and from GkSolveLinear; a simple root of an intersection equation is a
// crossing (GK_XING_CROSS), a double one a touching (GK_XING_TOUCH).
constexpr int32_t GK_ROOT_NONE = 0;
constexpr int32_t GK_ROOT_SIMPLE = 1;
constexpr int32_t GK_ROOT_DOUBLE = 2;

// Written next to the roots: the class of the first; second GK_ROOT_SIMPLE when a second root was reported.
struct GkRootClass {
  int32_t first;
  int32_t second;
};

// a x + b = 0: 1 root; 0 when a vanishes and b does not; -1 when both vanish (within tolerance).
int GkSolveLinear(double a, double b, double* root, int32_t* cls);
// k2 t^2 + k1 t + k0 = 0: 0, 1 or 2 roots in ascending order, or -1 when every coefficient vanishes.
int GkSolveQuadratic(double k2, double k1, double k0, double* roots, GkRootClass* cls);
// a0 (1-t)^2 + 2 a1 t (1-t) + a2 t^2 = 0; roots not restricted to [0, 1].
int GkSolveBernstein2(double a0, double a1, double a2, double* roots, GkRootClass* cls);

// Intersections of two records (arrays of 2): 0..2, or -1 when both lie on one circle or line.
int GkArcRecIntersect(const GkArcRec* p, const GkArcRec* q, double* tP, double* tQ, GkPoint* points,
                      int32_t* kinds);
// Intersections of a record with a line (arrays of 2); the line overlap records when the record
// is a straight piece on the line.
int GkArcRecIntersectLine(const GkArcRec* arc, const GkLineRec* line, double* tArc, double* tLine,
                          GkPoint* points, int32_t* kinds);
// End points of the overlap of two coincident records (arrays of 2), sorted by the parameter on p;
// codes -1 (meets an end of the other) and -2 (inside the other).
int GkArcRecOverlapEnds(const GkArcRec* p, const GkArcRec* q, double* tP, double* tQ, GkPoint* points,
                        int32_t* kinds);
