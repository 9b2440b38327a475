// Box operations.
#include "kernel/GkBox.h"

#include <cmath>

#include "kernel/GkPrecision.h"

// Builds, measures and compares axis-aligned boxes. Point sets start as a zero-size box on the
// first point and grow from there, so no empty-box value is needed. The overlap tests read the
// global tolerance at each call, so their answer follows its current value.
void GkBoxFromPoint(GkBox* box, const GkPoint* p) {
  box->xmin = box->xmax = p->x;
  box->ymin = box->ymax = p->y;
}

void GkBoxCopy(const GkBox* a, GkBox* out) { *out = *a; }

void GkBoxInflate(GkBox* box, double d) {
  box->xmin -= d;
  box->ymin -= d;
  box->xmax += d;
  box->ymax += d;
}

void GkBoxFromCentre(GkBox* box, const GkPoint* centre, double width, double height) {
  const double cx = centre ? centre->x : 0.0, cy = centre ? centre->y : 0.0;
  // The absolute values keep min <= max: width -4 about x = 0 gives -2 to 2.
  const double hw = std::fabs(width) * 0.5, hh = std::fabs(height) * 0.5;
  box->xmin = cx - hw;
  box->xmax = cx + hw;
  box->ymin = cy - hh;
  box->ymax = cy + hh;
}

void GkBoxCentre(const GkBox* a, GkPoint* out) {
  out->x = (a->xmin + a->xmax) * 0.5;
  out->y = (a->ymin + a->ymax) * 0.5;
}

double GkBoxSizeL1(const GkBox* a) {
  if (!a) return 0.0;
  return std::fabs(a->ymax - a->ymin) + std::fabs(a->xmax - a->xmin);
}

void GkBoxOfPoints(const GkPoint* points, int n, GkBox* out) {
  GkBoxFromPoint(out, &points[0]);
  for (int i = 1; i < n; ++i) GkBoxExtend(out, &points[i]);
}

GkBox* GkBoxOfWeightedPoints(const GkWeightedPoint* points, int n, GkBox* out) {
  const double res = g_dGkResolution;
  if (points[0].w <= res || points[n - 1].w <= res) return nullptr;
  for (int i = 0; i < n; ++i) {
    // Failing here leaves out holding the box of the earlier points.
    if (points[i].w <= res) return nullptr;
    const GkPoint p = {points[i].x / points[i].w, points[i].y / points[i].w};
    if (i == 0)
      GkBoxFromPoint(out, &p);
    else
      GkBoxExtend(out, &p);
  }
  return out;
}

// The margin counts once per gap, not once per box: at tolerance 0.5, sides at 1 and 1.5 still
// meet.
bool GkBoxesOverlap(const GkBox* a, const GkBox* b) { return GkBoxesOverlapBy(a, b, g_dGkTolerance); }

bool GkBoxesOverlapMargin(const GkBox* a, const GkBox* b, double extra) {
  return GkBoxesOverlapBy(a, b, g_dGkTolerance + extra);
}
