// Axis-aligned boxes and positions on edges.
#pragma once

#include <cmath>
#include <cstdint>

#include "kernel/GkPoint.h"

struct GkBox {
  double xmin, ymin, xmax, ymax;
};

// A position on an edge: parameter and the index of the span that holds it.
struct GkEdgeRef {
  double param;
  int32_t span;
};

// std::fmin and std::fmax, inline: a NaN gives way to the other operand, otherwise the result of minsd/maxsd.
inline double GkMinNum(double a, double b) { return a != a ? b : (b != b ? a : (a < b ? a : b)); }
inline double GkMaxNum(double a, double b) { return a != a ? b : (b != b ? a : (a > b ? a : b)); }

void GkBoxFromPoint(GkBox* box, const GkPoint* p);
inline void GkBoxExtend(GkBox* box, const GkPoint* p) {
  if (p->x < box->xmin)
    box->xmin = p->x;
  else if (p->x > box->xmax)
    box->xmax = p->x;
  if (p->y < box->ymin)
    box->ymin = p->y;
  else if (p->y > box->ymax)
    box->ymax = p->y;
}
// out may be a or b.
inline void GkBoxUnion3(const GkBox* a, const GkBox* b, GkBox* out) {
  const GkBox r = {GkMinNum(a->xmin, b->xmin), GkMinNum(a->ymin, b->ymin), GkMaxNum(a->xmax, b->xmax),
                   GkMaxNum(a->ymax, b->ymax)};
  *out = r;
}
inline void GkBoxUnion(GkBox* box, const GkBox* other) { GkBoxUnion3(box, other, box); }
void GkBoxCopy(const GkBox* a, GkBox* out);
// Grows every side by d (a negative d shrinks, unchecked).
void GkBoxInflate(GkBox* box, double d);
// Box of |width| x |height| about centre, or about the origin when centre is null.
void GkBoxFromCentre(GkBox* box, const GkPoint* centre, double width, double height);
void GkBoxCentre(const GkBox* a, GkPoint* out);
// Width plus height; 0 for null.
double GkBoxSizeL1(const GkBox* a);
// n >= 1.
void GkBoxOfPoints(const GkPoint* points, int n, GkBox* out);
// Box of the Cartesian points of n >= 1 homogeneous points; null as soon as a weight is <= resolution
// (the first and last weights are checked before anything is written).
GkBox* GkBoxOfWeightedPoints(const GkWeightedPoint* points, int n, GkBox* out);
// Largest coordinate the kernel works with. Beyond it neighbouring doubles lie more than 1e-4 apart, so no
// iteration toward a resolution could end; edges and points reaching past it are refused.
constexpr double GK_COORD_LIMIT = 1e12;
// Every coordinate finite and within GK_COORD_LIMIT.
inline bool GkPointUsable(const GkPoint* p) {
  // Written so that NaN fails every comparison and is refused.
  return std::fabs(p->x) <= GK_COORD_LIMIT && std::fabs(p->y) <= GK_COORD_LIMIT;
}
inline bool GkBoxUsable(const GkBox* box) {
  const GkPoint lo{box->xmin, box->ymin}, hi{box->xmax, box->ymax};
  return GkPointUsable(&lo) && GkPointUsable(&hi);
}
inline bool GkBoxesOverlapBy(const GkBox* a, const GkBox* b, double m) {
  return b->xmin - m <= a->xmax && a->xmin - m <= b->xmax && b->ymin - m <= a->ymax && a->ymin - m <= b->ymax;
}
// Overlap within the tolerance.
bool GkBoxesOverlap(const GkBox* a, const GkBox* b);
bool GkBoxesOverlapMargin(const GkBox* a, const GkBox* b, double extra);
