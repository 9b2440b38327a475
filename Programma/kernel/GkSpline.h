// Spline records (homogeneous control points, knots, order, offset distance) as far as edges use them.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkArcRec;
struct GkLineRec;

// A cached curvature extreme of the base curve.
struct GkBreakpoint {
  double curvature;
  double param;
  int32_t span;
};

struct GkSplineRec {
  GkWeightedPoint* points;
  double* knots;
  GkBreakpoint* breakpoints;
  double offset;
  int32_t n;
  int32_t k;
  int32_t breakpointCount;
};

// Arrays for n control points and n + k knots (contents undefined); null when any allocation fails.
GkSplineRec* GkSplineRecAlloc(int n, int k);
GkSplineRec* GkSplineRecCopy(const GkSplineRec* rec);
// dst gets a copy of src's breakpoints when they are computed; false when the heap refuses.
bool GkSplineCacheCopy(const GkSplineRec* src, GkSplineRec* dst);
void GkSplineRecFree(GkSplineRec* rec);
// (knots[k-1], k-1) and (knots[n], n-1), each optional.
void GkSplineRangeRefs(const GkSplineRec* rec, GkEdgeRef* start, GkEdgeRef* end);
// Box of the control points grown by |offset|; false when a weight is not positive.
bool GkSplineBox(const GkSplineRec* rec, GkBox* box);
// Knot span of the position's parameter, walking from its stored span; false, untouched, outside the domain.
bool GkKnotSpan(int n, int k, const double* knots, GkEdgeRef* position);
// 1 - k, 2 - k, ..., n.
void GkKnotsUniform(int n, int k, double* knots);
// k zeros, 1, 2, ..., n - k + 1, the last repeated to occur k times.
void GkKnotsClamped(int n, int k, double* knots);
// Degree-1 spline of the line: knots 0, 0, 1, 1.
GkSplineRec* GkLineToSplineRec(const GkLineRec* rec);
// Rational quadratic of the arc (3, 5 or 9 control points), keeping its parameters.
GkSplineRec* GkArcToSplineRec(const GkArcRec* rec, bool fullCircle);
