// Flattening of Bezier pieces into a bounded point array, forwards or backwards, resumable.
#include <cmath>
#include <cstring>

#include "kernel/GkBezier.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Halvings beyond this depth accept the chord: a piece that never passes its flatness test
// (a weight vanishing inside it, or rounding at tiny scales) must not recurse without end.
constexpr int kMaxDepth = 48;

struct Walk {
  double d;
  int32_t span;
  double tol;
  bool fwd;
  GkFlattenOut* out;
  double* stop;
};

// Adds the exit point of a finished sub-piece; false (stop at t) once the array is full.
bool Exit(const Walk& w, const GkPoint& p, double t) {
  GkFlattenPut(w.out, &p, t, w.span);
  if (w.out->count >= w.out->capacity) {
    *w.stop = t;
    return false;
  }
  return true;
}

// s and e are the piece's start and end points (in curve order); the exit point is e forwards, s backwards.
bool RationalStep(const Walk& w, const GkWeightedPoint* h, int n, double tFrom, double tTo, const GkPoint& s,
                  const GkPoint& e, int cls, double thick, int depth) {
  const GkPoint& exit = w.fwd ? e : s;
  if ((thick >= 0 && thick <= w.tol) || depth >= kMaxDepth) return Exit(w, exit, tTo);
  GkWeightedPoint* halves = static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
  if (!halves) {
    *w.stop = tFrom;
    return false;
  }
  GkBezierSplitHalf(reinterpret_cast<const double*>(h), n, 3, reinterpret_cast<double*>(halves));
  const GkWeightedPoint* left = halves;
  const GkWeightedPoint* right = halves + n - 1;
  const double mid = (tFrom + tTo) * 0.5;
  GkPoint m;
  bool ok;
  if (!GkBezierEndPoint(left, n, w.d, &m)) {
    // No middle point: the chord is the best that can be drawn.
    ok = Exit(w, exit, tTo);
  } else {
    int clsL = cls, clsR = cls;
    const double thickL = GkBezierPieceThickness(left, n, &s, &m, &clsL);
    const double thickR = GkBezierPieceThickness(right, n, &m, &e, &clsR);
    if (w.fwd) {
      ok = RationalStep(w, left, n, tFrom, mid, s, m, clsL, thickL, depth + 1) &&
           RationalStep(w, right, n, mid, tTo, m, e, clsR, thickR, depth + 1);
    } else {
      ok = RationalStep(w, right, n, tFrom, mid, m, e, clsR, thickR, depth + 1) &&
           RationalStep(w, left, n, mid, tTo, s, m, clsL, thickL, depth + 1);
    }
  }
  GkMemFree(halves);
  return ok;
}

bool FlattenRational(const Walk& w, const GkWeightedPoint* h, int n, double tFrom, double tTo, const GkPoint& entry) {
  GkPoint exit;
  if (!(w.fwd ? GkBezierEndPoint(h, n, w.d, &exit) : GkBezierStartPoint(h, n, w.d, &exit))) {
    *w.stop = tFrom;
    return false;
  }
  int cls = 0;
  const double thick = GkBezierPieceThickness(h, n, &entry, &exit, &cls);
  return w.fwd ? RationalStep(w, h, n, tFrom, tTo, entry, exit, cls, thick, 0)
               : RationalStep(w, h, n, tFrom, tTo, exit, entry, cls, thick, 0);
}

bool CubicStep(const Walk& w, const GkPoint& p0, const GkPoint& p3, const GkPoint& d1, const GkPoint& d2,
               double tFrom, double tTo, int depth) {
  const double tol = w.tol;
  if ((std::fabs(d1.x) <= tol && std::fabs(d1.y) <= tol && std::fabs(d2.x) <= tol && std::fabs(d2.y) <= tol) ||
      depth >= kMaxDepth)
    return Exit(w, w.fwd ? p3 : p0, tTo);
  // The halves follow from the ends and second differences alone.
  const GkPoint sum = {(d1.x + d2.x) * 0.125, (d1.y + d2.y) * 0.125};
  const GkPoint m = {(p0.x + p3.x) * 0.5 - 3.0 * sum.x, (p0.y + p3.y) * 0.5 - 3.0 * sum.y};
  const GkPoint d1l = {d1.x * 0.25, d1.y * 0.25};
  const GkPoint d2r = {d2.x * 0.25, d2.y * 0.25};
  const double mid = (tFrom + tTo) * 0.5;
  if (w.fwd)
    return CubicStep(w, p0, m, d1l, sum, tFrom, mid, depth + 1) && CubicStep(w, m, p3, sum, d2r, mid, tTo, depth + 1);
  return CubicStep(w, m, p3, sum, d2r, tFrom, mid, depth + 1) && CubicStep(w, p0, m, d1l, sum, mid, tTo, depth + 1);
}

bool PolyStep(const Walk& w, const GkPoint* p, int n, double tFrom, double tTo, double flat, int depth) {
  if ((flat >= 0 && flat <= w.tol) || depth >= kMaxDepth) return Exit(w, w.fwd ? p[n - 1] : p[0], tTo);
  GkPoint* halves = static_cast<GkPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkPoint)));
  if (!halves) {
    *w.stop = tFrom;
    return false;
  }
  GkBezierSplitHalf(reinterpret_cast<const double*>(p), n, 2, reinterpret_cast<double*>(halves));
  const GkPoint* left = halves;
  const GkPoint* right = halves + n - 1;
  // Far from flat, a half is taken as a quarter as far from its chord as its parent.
  const bool far = flat >= 8.0 * w.tol;
  const double flatL = far ? flat * 0.25 : GkBezierFlatness(left, n);
  const double flatR = far ? flat * 0.25 : GkBezierFlatness(right, n);
  const double mid = (tFrom + tTo) * 0.5;
  bool ok;
  if (w.fwd)
    ok = PolyStep(w, left, n, tFrom, mid, flatL, depth + 1) && PolyStep(w, right, n, mid, tTo, flatR, depth + 1);
  else
    ok = PolyStep(w, right, n, tFrom, mid, flatR, depth + 1) && PolyStep(w, left, n, mid, tTo, flatL, depth + 1);
  GkMemFree(halves);
  return ok;
}

bool FlattenPolyStart(const Walk& w, const GkPoint* p, int n, double tFrom, double tTo) {
  if (n == 4) {
    const GkPoint d1 = {p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y};
    const GkPoint d2 = {p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y};
    return CubicStep(w, p[0], p[3], d1, d2, tFrom, tTo, 0);
  }
  return PolyStep(w, p, n, tFrom, tTo, GkBezierFlatness(p, n), 0);
}

bool FlattenPoly(const Walk& w, const GkWeightedPoint* h, int n, double tFrom, double tTo, bool addEntry) {
  GkFlattenOut* out = w.out;
  if (out->count >= out->capacity) {
    *w.stop = tFrom;
    return false;
  }
  GkPoint local[16];
  GkPoint* p = n <= 16 ? local : static_cast<GkPoint*>(GkMemAlloc(n * sizeof(GkPoint)));
  if (!p) {
    *w.stop = tFrom;
    return false;
  }
  for (int i = 0; i < n; ++i) p[i] = {h[i].x, h[i].y};
  if (addEntry) GkFlattenPut(out, w.fwd ? &p[0] : &p[n - 1], tFrom, w.span);
  bool ok;
  if (out->count < out->capacity) {
    ok = FlattenPolyStart(w, p, n, tFrom, tTo);
  } else {
    *w.stop = tFrom;
    ok = false;
  }
  if (p != local) GkMemFree(p);
  return ok;
}

}  // namespace

bool GkFlattenPut(GkFlattenOut* out, const GkPoint* p, double t, int32_t span) {
  if (out->count >= out->capacity) return false;
  out->points[out->count] = *p;
  if (out->positions) out->positions[out->count] = GkEdgeRef{t, span};
  ++out->count;
  return true;
}

bool GkBezierFlatten(const GkWeightedPoint* hctrl, int n, double d, double tFrom, double tTo, int32_t span,
                     double tol, bool forwards, bool polynomial, bool addEntry, GkFlattenOut* out, double* stop) {
  const Walk w = {d, span, tol, forwards, out, stop};
  if (polynomial) return FlattenPoly(w, hctrl, n, tFrom, tTo, addEntry);
  if (addEntry && out->count >= out->capacity) {
    *stop = tFrom;
    return false;
  }
  GkPoint entry;
  const bool haveEntry =
      forwards ? GkBezierStartPoint(hctrl, n, d, &entry) : GkBezierEndPoint(hctrl, n, d, &entry);
  if (haveEntry && addEntry) GkFlattenPut(out, &entry, tFrom, span);
  if (!haveEntry || out->count >= out->capacity) {
    *stop = tFrom;
    return false;
  }
  return FlattenRational(w, hctrl, n, tFrom, tTo, entry);
}
