// Affine matrix functions.
#include "kernel/GkMatrix.h"

#include <cmath>

#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

// Creates, applies and classifies 2x3 affine maps. Points are mapped through a local result, so
// input and output may coincide. The columns (m0, m3) and (m1, m4) alone decide sense and
// similarity, whatever the translation.
GkMatrix* GkMatrixNew() {
  GkMatrix* m = static_cast<GkMatrix*>(GkMemAlloc(sizeof(GkMatrix)));
  if (!m) return nullptr;
  m->m[0] = 1.0;
  m->m[1] = 0.0;
  m->m[2] = 0.0;
  m->m[3] = 0.0;
  m->m[4] = 1.0;
  m->m[5] = 0.0;
  return m;
}

void GkMatrixApply(const GkPoint* p, const GkMatrix* m, GkPoint* out) {
  const double* a = m->m;
  const GkPoint r = {a[0] * p->x + a[1] * p->y + a[2], a[3] * p->x + a[4] * p->y + a[5]};
  *out = r;
}

void GkMatrixApplyW(const GkWeightedPoint* q, const GkMatrix* m, GkWeightedPoint* out) {
  const double* a = m->m;
  // Multiplying the translation by w makes x / w map like a plain point.
  const GkWeightedPoint r = {a[0] * q->x + a[1] * q->y + a[2] * q->w, a[3] * q->x + a[4] * q->y + a[5] * q->w,
                             q->w};
  *out = r;
}

void GkMatrixScaling(const GkPoint* centre, double sx, double sy, GkMatrix* out) {
  out->m[0] = sx;
  out->m[1] = 0.0;
  // Keeps the centre fixed: sx 3 and centre 2 give -4, and 3 * 2 - 4 is 2 again.
  out->m[2] = (1.0 - sx) * centre->x;
  out->m[3] = 0.0;
  out->m[4] = sy;
  out->m[5] = (1.0 - sy) * centre->y;
}

double GkMatrixDet(const GkMatrix* m) { return m->m[0] * m->m[4] - m->m[3] * m->m[1]; }

bool GkMatrixKeepsSense(const GkMatrix* m) { return GkMatrixDet(m) > 0.0; }

bool GkMatrixIsSimilarity(const GkMatrix* m) {
  const double* a = m->m;
  const double colA = a[0] * a[0] + a[3] * a[3];
  const double colB = a[1] * a[1] + a[4] * a[4];
  // Grows with the squared column lengths, so the test does not depend on scale.
  const double e = (colA + colB) * g_dGkResolution;
  return std::fabs(colA - colB) <= e && std::fabs(a[0] * a[1] + a[3] * a[4]) <= e;
}
