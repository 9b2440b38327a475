// Line records and line edge operations.
#include "kernel/GkLine.h"

#include <cmath>

#include "kernel/GkMatrix.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

// Keeps a line as its two end points, with parameter 0 at the first and 1 at the second, and
// evaluates, measures, projects on, moves and flattens it. Parameters outside 0 to 1 continue the
// line beyond its ends, and nothing here clamps them. Records come from a shared pool and go back
// to it through GkLineRecFree; creating or copying one gives null if the pool supplies none.
// Functions with an out record compute the whole result before storing it, so out may be the
// source record, as the in-place edge operations require.
static GkPoint P0(const GkLineRec* r) { return GkPoint{r->x0, r->y0}; }
static GkPoint P1(const GkLineRec* r) { return GkPoint{r->x1, r->y1}; }
static void SetPoints(GkLineRec* r, const GkPoint& a, const GkPoint& b) {
  r->x0 = a.x;
  r->y0 = a.y;
  r->x1 = b.x;
  r->y1 = b.y;
}

GkLineRec* GkLineRecAlloc() {
  return static_cast<GkLineRec*>(GkPoolAlloc(&g_gkLineRecPool, sizeof(GkLineRec)));
}

void GkLineRecFree(GkLineRec* rec) { GkPoolFree(rec, &g_gkLineRecPool, nullptr); }

GkLineRec* GkLineRecNew(const GkPoint* p0, const GkPoint* p1) {
  GkLineRec* r = GkLineRecAlloc();
  if (r) SetPoints(r, *p0, *p1);
  return r;
}

GkLineRec* GkLineRecCopy(const GkLineRec* rec) {
  GkLineRec* r = GkLineRecAlloc();
  if (r) *r = *rec;
  return r;
}

// out needs room for n + 1 points: the position, then the derivatives up to order n. A negative n
// writes nothing and still succeeds.
bool GkLineEval(const GkLineRec* rec, double t, int n, GkPoint* out) {
  if (n < 0) return true;
  // Weighting both ends gives exactly the stored end points at t = 0 and t = 1; adding t times the
  // difference could miss the second by rounding.
  out[0].x = (1.0 - t) * rec->x0 + t * rec->x1;
  out[0].y = (1.0 - t) * rec->y0 + t * rec->y1;
  if (n >= 1) {
    out[1].x = rec->x1 - rec->x0;
    out[1].y = rec->y1 - rec->y0;
  }
  for (int k = 2; k <= n; ++k) out[k].x = out[k].y = 0.0;
  return true;
}

// Either output may be null. dir is not normalized; its length is that of the whole line.
void GkLineEvalDir(const GkLineRec* rec, double t, GkPoint* point, GkPoint* dir) {
  if (point) {
    point->x = t * rec->x1 + (1.0 - t) * rec->x0;
    point->y = t * rec->y1 + (1.0 - t) * rec->y0;
  }
  if (dir) {
    dir->x = rec->x1 - rec->x0;
    dir->y = rec->y1 - rec->y0;
  }
}

double GkLineProject(const GkLineRec* rec, const GkPoint* q, GkPoint* foot) {
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  // A line this short has no usable direction, so the start point stands for it, and the division
  // below cannot meet a zero length.
  if (std::fabs(dx) <= g_dGkTolerance && std::fabs(dy) <= g_dGkTolerance) {
    if (foot) *foot = P0(rec);
    return 0.0;
  }
  // For (0,0)-(4,0) and q = (1,3) this is 4 / 16 = 0.25, with the foot at (1,0). A q beyond the
  // ends gives a value below 0 or above 1.
  const double t = ((q->x - rec->x0) * dx + (q->y - rec->y0) * dy) / (dx * dx + dy * dy);
  if (foot) {
    foot->x = rec->x0 + t * dx;
    foot->y = rec->y0 + t * dy;
  }
  return t;
}

// The result is signed: it is negative when t2 is less than t1.
double GkLineLength(const GkLineRec* rec, double t1, double t2) {
  return std::hypot(rec->x1 - rec->x0, rec->y1 - rec->y0) * (t2 - t1);
}

void GkLineOffset(const GkLineRec* rec, double d, GkLineRec* out) {
  GkPoint u = {rec->x1 - rec->x0, rec->y1 - rec->y0};
  GkVecNormalize(&u, &u);
  // A positive d shifts to the right of the direction: for a line along +x and d = 2, the offset
  // is (0,-2).
  const double ox = d * u.y, oy = -d * u.x;
  const GkLineRec r = {rec->x0 + ox, rec->y0 + oy, rec->x1 + ox, rec->y1 + oy};
  *out = r;
}

bool GkLineNearPoint(const GkLineRec* rec, double t1, double t2, const GkPoint* q, double limit, double* t,
                     double* dist) {
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0.0) return false;
  const double tt = ((q->x - rec->x0) * dx + (q->y - rec->y0) * dy) / len2;
  const double g = std::fabs(dx) <= std::fabs(dy) ? dy : dx;
  // The limit becomes a parameter margin through the larger component, which is nonzero because
  // len2 is. For a line along x of length 10 and limit 1, m is 0.1, so a foot at 1.05 still passes
  // with t2 = 1.
  const double m = limit / std::fabs(g);
  if (tt < t1 - m || tt > t2 + m) return false;
  // t is stored before the distance test, so it may have changed even when the result is false;
  // dist is set only on success.
  if (t) *t = tt;
  const double dd = std::hypot(rec->x0 + tt * dx - q->x, rec->y0 + tt * dy - q->y);
  if (dd > limit) return false;
  if (dist) *dist = dd;
  return true;
}

void GkLineBox(const GkLineRec* rec, double t1, double t2, GkBox* box) {
  GkPoint a, b;
  GkLineEvalDir(rec, t1, &a, nullptr);
  GkLineEvalDir(rec, t2, &b, nullptr);
  // A straight piece reaches its extremes at its ends, so two points give the whole box, whichever
  // of t1 and t2 is larger.
  GkBoxFromPoint(box, &a);
  GkBoxExtend(box, &b);
}

void GkLineTranslate(const GkLineRec* rec, const GkPoint* v, GkLineRec* out) {
  const GkLineRec r = {rec->x0 + v->x, rec->y0 + v->y, rec->x1 + v->x, rec->y1 + v->y};
  *out = r;
}

// k is the offset added after scaling, not the centre; GkEdgeScale prepares it as (1 - f) times
// the centre.
void GkLineScale(const GkLineRec* rec, const GkPoint* k, double s, GkLineRec* out) {
  const GkLineRec r = {s * rec->x0 + k->x, s * rec->y0 + k->y, s * rec->x1 + k->x, s * rec->y1 + k->y};
  *out = r;
}

void GkLineRotate(const GkLineRec* rec, const GkPoint* centre, double c, double s, GkLineRec* out) {
  GkPoint a = P0(rec), b = P1(rec);
  GkPointRotateCS(&a, centre, c, s, &a);
  GkPointRotateCS(&b, centre, c, s, &b);
  SetPoints(out, a, b);
}

void GkLineMirror(const GkLineRec* rec, const GkPoint* a, const GkPoint* n, GkLineRec* out) {
  GkPoint p = P0(rec), q = P1(rec);
  GkPointMirror(&p, a, n, &p);
  GkPointMirror(&q, a, n, &q);
  SetPoints(out, p, q);
}

// An affine map keeps lines straight, so mapping the two ends is enough.
void GkLineTransform(const GkLineRec* rec, const GkMatrix* m, GkLineRec* out) {
  GkPoint p = P0(rec), q = P1(rec);
  GkMatrixApply(&p, m, &p);
  GkMatrixApply(&q, m, &q);
  SetPoints(out, p, q);
}

bool GkLineFlattenStep(const GkLineRec* rec, double t1, double t2, GkPoint* points, GkEdgeRef* positions,
                       int capacity, int* count, double* stop) {
  // count runs on across calls that fill the same arrays. A false result means they are full, and
  // stop then holds the parameter of the first point that was not stored: t1 here, or t2 if only
  // one fitted.
  if (*count >= capacity) {
    *stop = t1;
    return false;
  }
  // Near the line's start the stored point is used unchanged, so that neighbouring pieces meet
  // without rounding gaps; the end near 1 is treated likewise.
  if (std::fabs(t1) <= g_dGkResolution)
    points[*count] = P0(rec);
  else
    GkLineEvalDir(rec, t1, &points[*count], nullptr);
  if (positions) positions[*count] = GkEdgeRef{t1, 1};
  ++*count;
  if (*count >= capacity) {
    *stop = t2;
    return false;
  }
  if (std::fabs(t2 - 1.0) <= g_dGkResolution)
    points[*count] = P1(rec);
  else
    GkLineEvalDir(rec, t2, &points[*count], nullptr);
  if (positions) positions[*count] = GkEdgeRef{t2, 1};
  ++*count;
  *stop = t2;
  return true;
}
