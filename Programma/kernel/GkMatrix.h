// The kernel's 2x3 affine matrix.
#pragma once

#include "kernel/GkPoint.h"

// Row-major affine map: x' = m0 x + m1 y + m2; y' = m3 x + m4 y + m5.
struct GkMatrix {
  double m[6];
};

// A new identity matrix on the kernel heap (release with GkMemFree), or null when the heap refuses.
GkMatrix* GkMatrixNew();
// out may be p.
void GkMatrixApply(const GkPoint* p, const GkMatrix* m, GkPoint* out);
// The translation is scaled by the weight; out may be q.
void GkMatrixApplyW(const GkWeightedPoint* q, const GkMatrix* m, GkWeightedPoint* out);
// Scaling by sx, sy about centre.
void GkMatrixScaling(const GkPoint* centre, double sx, double sy, GkMatrix* out);
double GkMatrixDet(const GkMatrix* m);
// True when the determinant is positive.
bool GkMatrixKeepsSense(const GkMatrix* m);
// True when the two columns have equal length and are orthogonal (reflections included).
bool GkMatrixIsSimilarity(const GkMatrix* m);
