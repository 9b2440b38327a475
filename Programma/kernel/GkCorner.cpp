// Corner edge operations.
#include "kernel/GkCorner.h"

#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

GkCornerRec* GkCornerRecNew(const GkPoint* point, const GkPoint* in, const GkPoint* out) {
  GkCornerRec* r = static_cast<GkCornerRec*>(GkMemAlloc(sizeof(GkCornerRec)));
  if (r) *r = GkCornerRec{point->x, point->y, in->x, in->y, out->x, out->y};
  return r;
}

// The copy shares nothing with rec, which must not be null; returns null when the allocation
// fails.
GkCornerRec* GkCornerRecCopy(const GkCornerRec* rec) {
  GkCornerRec* r = static_cast<GkCornerRec*>(GkMemAlloc(sizeof(GkCornerRec)));
  if (r) *r = *rec;
  return r;
}

// Compares t with 0 and 1 within g_dGkResolution; at any other t, dir is left unwritten.
static bool Direction(const GkCornerRec* rec, double t, GkPoint* dir) {
  if (std::fabs(t) <= g_dGkResolution) {
    *dir = GkPoint{rec->inX, rec->inY};
    return true;
  }
  if (std::fabs(t - 1.0) <= g_dGkResolution) {
    *dir = GkPoint{rec->outX, rec->outY};
    return true;
  }
  return false;
}

// For n >= 0, out needs room for n + 1 entries. The point is written before t is checked, so
// out[0] is set even when the result is false.
bool GkCornerEval(const GkCornerRec* rec, double t, int n, GkPoint* out) {
  if (n < 0) return true;
  out[0] = GkPoint{rec->x, rec->y};
  if (n >= 1 && !Direction(rec, t, &out[1])) return false;
  // Entries from the second derivative on are zero at either end.
  for (int k = 2; k <= n; ++k) out[k].x = out[k].y = 0.0;
  return true;
}

// Either output may be null; without dir, t is not checked and the call succeeds.
bool GkCornerEvalDir(const GkCornerRec* rec, double t, GkPoint* point, GkPoint* dir) {
  if (point) *point = GkPoint{rec->x, rec->y};
  return dir ? Direction(rec, t, dir) : true;
}

bool GkCornerOffset(const GkCornerRec* rec, double d, GkArcRec* out) {
  if (std::fabs(d) <= g_dGkTolerance) return false;
  const GkPoint p = {rec->x, rec->y}, in = {rec->inX, rec->inY}, o = {rec->outX, rec->outY};
  const bool ok = GkArcRecCornerJoint(&p, d, &in, &o, out) != nullptr;
  out->degenerate = ok ? 0 : 1;
  return ok;
}
