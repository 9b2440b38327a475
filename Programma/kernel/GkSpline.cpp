// Spline record management, knot vectors and the conversions of lines and arcs.
#include "kernel/GkSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/GkArc.h"
#include "kernel/GkLine.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

GkSplineRec* GkSplineRecAlloc(int n, int k) {
  GkSplineRec* r = static_cast<GkSplineRec*>(GkMemAlloc(sizeof(GkSplineRec)));
  if (!r) return nullptr;
  r->points = static_cast<GkWeightedPoint*>(GkMemAlloc(static_cast<uint32_t>(n) * sizeof(GkWeightedPoint)));
  r->knots = static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(n + k) * sizeof(double)));
  r->breakpoints = nullptr;
  r->offset = 0.0;
  r->n = n;
  r->k = k;
  r->breakpointCount = -1;
  if (!r->points || !r->knots) {
    GkSplineRecFree(r);
    return nullptr;
  }
  return r;
}

GkSplineRec* GkSplineRecCopy(const GkSplineRec* rec) {
  GkSplineRec* r = GkSplineRecAlloc(rec->n, rec->k);
  if (!r) return nullptr;
  std::memcpy(r->points, rec->points, rec->n * sizeof(GkWeightedPoint));
  std::memcpy(r->knots, rec->knots, (rec->n + rec->k) * sizeof(double));
  r->offset = rec->offset;
  if (!GkSplineCacheCopy(rec, r)) {
    GkSplineRecFree(r);
    return nullptr;
  }
  return r;
}

bool GkSplineCacheCopy(const GkSplineRec* src, GkSplineRec* dst) {
  if (src->breakpointCount < 0) return true;
  GkBreakpoint* b = static_cast<GkBreakpoint*>(
      GkMemAlloc(static_cast<uint32_t>(src->breakpointCount) * sizeof(GkBreakpoint)));
  if (!b) return false;
  if (src->breakpointCount > 0) std::memcpy(b, src->breakpoints, src->breakpointCount * sizeof(GkBreakpoint));
  GkMemFree(dst->breakpoints);
  dst->breakpoints = b;
  dst->breakpointCount = src->breakpointCount;
  return true;
}

void GkSplineRecFree(GkSplineRec* rec) {
  if (!rec) return;
  GkMemFree(rec->points);
  GkMemFree(rec->knots);
  GkMemFree(rec->breakpoints);
  GkMemFree(rec);
}

void GkSplineRangeRefs(const GkSplineRec* rec, GkEdgeRef* start, GkEdgeRef* end) {
  if (start) *start = GkEdgeRef{rec->knots[rec->k - 1], rec->k - 1};
  if (end) *end = GkEdgeRef{rec->knots[rec->n], rec->n - 1};
}

bool GkSplineBox(const GkSplineRec* rec, GkBox* box) {
  // The box is inflated even when a weight stopped the growth, so that what was grown (or the box held
  // before) still covers the offset curve as far as it goes.
  const bool whole = GkBoxOfWeightedPoints(rec->points, rec->n, box) != nullptr;
  GkBoxInflate(box, std::fabs(rec->offset));
  return whole;
}

bool GkKnotSpan(int n, int k, const double* knots, GkEdgeRef* position) {
  const double t = position->param;
  // Written so that a NaN parameter (or NaN end knots) is outside the domain too.
  if (!(t >= knots[k - 1] && t <= knots[n])) return false;
  // The span is the last one in k - 1 .. n - 1 whose first knot is at most t. The stored span and the next
  // one answer a walk along the curve at once; any other start is found by bisection.
  int span = position->span;
  const auto isSpan = [&](int s) {
    return s >= k - 1 && s <= n - 1 && knots[s] <= t && (s == n - 1 || t < knots[s + 1]);
  };
  if (!isSpan(span)) {
    if (isSpan(span + 1)) {
      ++span;
    } else {
      const double* first = std::upper_bound(knots + k - 1, knots + n, t);
      span = static_cast<int>(first - knots) - 1;
    }
  }
  position->span = span;
  return true;
}

void GkKnotsUniform(int n, int k, double* knots) {
  for (int i = 0; i < n + k; ++i) knots[i] = 1 - k + i;
}

void GkKnotsClamped(int n, int k, double* knots) {
  for (int i = 0; i < n + k; ++i) {
    int v = i - k + 1;
    if (v < 0) v = 0;
    if (v > n - k + 1) v = n - k + 1;
    knots[i] = v;
  }
}

GkSplineRec* GkLineToSplineRec(const GkLineRec* rec) {
  GkSplineRec* r = GkSplineRecAlloc(2, 2);
  if (!r) return nullptr;
  r->points[0] = GkWeightedPoint{rec->x0, rec->y0, 1.0};
  r->points[1] = GkWeightedPoint{rec->x1, rec->y1, 1.0};
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  std::memcpy(r->knots, knots, sizeof(knots));
  return r;
}

GkSplineRec* GkArcToSplineRec(const GkArcRec* rec, bool fullCircle) {
  const int n = fullCircle ? 9 : (std::fabs(rec->bulge) >= 1.0 - g_dGkResolution ? 5 : 3);
  GkSplineRec* r = GkSplineRecAlloc(n, 3);
  if (!r) return nullptr;
  if (GkArcControlPoints(rec, fullCircle, r->points) != n) {
    GkSplineRecFree(r);
    return nullptr;
  }
  static const double k3[] = {0, 0, 0, 1, 1, 1};
  static const double k5[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  static const double k9[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2, 2};
  std::memcpy(r->knots, n == 9 ? k9 : (n == 5 ? k5 : k3), (n + 3) * sizeof(double));
  return r;
}
