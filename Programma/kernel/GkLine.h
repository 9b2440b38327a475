// Line records and the per-kind operations of line edges.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkMatrix;

// A straight segment: point(t) = (1 - t) P0 + t P1.
struct GkLineRec {
  double x0, y0;
  double x1, y1;
};

// Pooled allocation counted in g_gkLineRecPool.
GkLineRec* GkLineRecAlloc();
void GkLineRecFree(GkLineRec* rec);
// A new record, or null.
GkLineRec* GkLineRecNew(const GkPoint* p0, const GkPoint* p1);
GkLineRec* GkLineRecCopy(const GkLineRec* rec);

// Point and derivatives 1..n at t (n < 0 writes nothing); always true.
bool GkLineEval(const GkLineRec* rec, double t, int n, GkPoint* out);
// Point and direction P1 - P0, each optional.
void GkLineEvalDir(const GkLineRec* rec, double t, GkPoint* point, GkPoint* dir);
// Parameter of the foot of q on the infinite line (0 and P0 for a line of coinciding points).
double GkLineProject(const GkLineRec* rec, const GkPoint* q, GkPoint* foot);
double GkLineLength(const GkLineRec* rec, double t1, double t2);
// The parallel line at distance d, right of travel for d > 0. out may be rec.
void GkLineOffset(const GkLineRec* rec, double d, GkLineRec* out);
// True when the foot of q lies in t1..t2 (with a margin) and within limit of q.
bool GkLineNearPoint(const GkLineRec* rec, double t1, double t2, const GkPoint* q, double limit, double* t,
                     double* dist);
void GkLineBox(const GkLineRec* rec, double t1, double t2, GkBox* box);
void GkLineTranslate(const GkLineRec* rec, const GkPoint* v, GkLineRec* out);
// Each point p becomes s p + k.
void GkLineScale(const GkLineRec* rec, const GkPoint* k, double s, GkLineRec* out);
void GkLineRotate(const GkLineRec* rec, const GkPoint* centre, double c, double s, GkLineRec* out);
void GkLineMirror(const GkLineRec* rec, const GkPoint* a, const GkPoint* n, GkLineRec* out);
void GkLineTransform(const GkLineRec* rec, const GkMatrix* m, GkLineRec* out);
// Writes point(t1) and point(t2) while the capacity lasts (count in/out); stop: where to resume.
// True when both were written.
bool GkLineFlattenStep(const GkLineRec* rec, double t1, double t2, GkPoint* points, GkEdgeRef* positions,
                       int capacity, int* count, double* stop);
