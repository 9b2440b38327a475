// Flattening of Bezier pieces into a bounded point array, forwards or backwards, resumable.
//
// A piece is always halved at the same parameters, whatever part of it a walk covers: a window [lo, hi]
// only decides which of those points are written, and the window ends are written as points of their own.
// So a walk resumed from any point it wrote goes on with exactly the points an uninterrupted walk writes,
// and a backward walk writes the same points as a forward one.
#include <cmath>

#include "kernel/GkBezier.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Halvings beyond this depth accept the chord: a piece that never passes its flatness test
// (a weight vanishing inside it, or rounding at tiny scales) must not recurse without end.
constexpr int kMaxDepth = 48;

struct Walk {
  const GkWeightedPoint* piece;  // the whole piece over [pa, pb]
  int n;
  double d;
  double pa, pb;
  double lo, hi;  // the window written
  int32_t span;
  double tol;
  bool fwd;
  GkFlattenOut* out;
  double* stop;
  bool finished;  // the far window end has been written
};

// The point of the whole piece at global t (its control points at its own ends).
bool PointAt(const Walk& w, double t, GkPoint* p) {
  if (t <= w.pa) return GkBezierStartPoint(w.piece, w.n, w.d, p);
  if (t >= w.pb) return GkBezierEndPoint(w.piece, w.n, w.d, p);
  return GkBezierPointOffset(w.piece, w.n, w.d, (t - w.pa) / (w.pb - w.pa), p);
}

// Adds a point; false (stop at t) once the array is full.
bool Emit(Walk& w, const GkPoint& p, double t) {
  GkFlattenPut(w.out, &p, t, w.span);
  if (w.out->count >= w.out->capacity) {
    *w.stop = t;
    return false;
  }
  return true;
}

// A flat sub-piece [ta, tb] with its start point s and end point e: writes its exit point when it lies
// inside the window, or the far window end when the sub-piece reaches it.
bool Flat(Walk& w, double ta, double tb, const GkPoint& s, const GkPoint& e) {
  const double res = g_dGkResolution;
  if (w.fwd) {
    if (tb <= w.lo + res) return true;
    if (tb < w.hi - res) return Emit(w, e, tb);
  } else {
    if (ta >= w.hi - res) return true;
    if (ta > w.lo + res) return Emit(w, s, ta);
  }
  w.finished = true;
  const double end = w.fwd ? w.hi : w.lo;
  GkPoint p;
  if ((w.fwd ? end == tb : end == ta))
    p = w.fwd ? e : s;
  else if (!PointAt(w, end, &p))
    p = w.fwd ? e : s;
  return Emit(w, p, end);
}

// Whether [ta, tb] lies wholly outside the window (nothing of it is written).
bool Outside(const Walk& w, double ta, double tb) {
  const double res = g_dGkResolution;
  return tb <= w.lo + res || ta >= w.hi - res;
}

bool RationalStep(Walk& w, const GkWeightedPoint* h, double ta, double tb, const GkPoint& s, const GkPoint& e,
                  int cls, double thick, int depth) {
  if ((thick >= 0 && thick <= w.tol) || depth >= kMaxDepth) return Flat(w, ta, tb, s, e);
  if (Outside(w, ta, tb)) return true;
  const int n = w.n;
  GkWeightedPoint* halves = static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
  if (!halves) {
    *w.stop = w.fwd ? ta : tb;
    return false;
  }
  GkBezierSplitHalf(reinterpret_cast<const double*>(h), n, 3, reinterpret_cast<double*>(halves));
  const GkWeightedPoint* left = halves;
  const GkWeightedPoint* right = halves + n - 1;
  const double mid = (ta + tb) * 0.5;
  GkPoint m;
  bool ok;
  if (!GkBezierEndPoint(left, n, w.d, &m)) {
    // No middle point: the chord is the best that can be drawn.
    ok = Flat(w, ta, tb, s, e);
  } else {
    int clsL = cls, clsR = cls;
    const double thickL = GkBezierPieceThickness(left, n, &s, &m, &clsL);
    const double thickR = GkBezierPieceThickness(right, n, &m, &e, &clsR);
    if (w.fwd) {
      ok = RationalStep(w, left, ta, mid, s, m, clsL, thickL, depth + 1) &&
           (w.finished || RationalStep(w, right, mid, tb, m, e, clsR, thickR, depth + 1));
    } else {
      ok = RationalStep(w, right, mid, tb, m, e, clsR, thickR, depth + 1) &&
           (w.finished || RationalStep(w, left, ta, mid, s, m, clsL, thickL, depth + 1));
    }
  }
  GkMemFree(halves);
  return ok;
}

bool CubicStep(Walk& w, const GkPoint& p0, const GkPoint& p3, const GkPoint& d1, const GkPoint& d2, double ta,
               double tb, int depth) {
  const double tol = w.tol;
  if ((std::fabs(d1.x) <= tol && std::fabs(d1.y) <= tol && std::fabs(d2.x) <= tol &&
       std::fabs(d2.y) <= tol) ||
      depth >= kMaxDepth)
    return Flat(w, ta, tb, p0, p3);
  if (Outside(w, ta, tb)) return true;
  // The halves follow from the ends and second differences alone.
  const GkPoint sum = {(d1.x + d2.x) * 0.125, (d1.y + d2.y) * 0.125};
  const GkPoint m = {(p0.x + p3.x) * 0.5 - 3.0 * sum.x, (p0.y + p3.y) * 0.5 - 3.0 * sum.y};
  const GkPoint d1l = {d1.x * 0.25, d1.y * 0.25};
  const GkPoint d2r = {d2.x * 0.25, d2.y * 0.25};
  const double mid = (ta + tb) * 0.5;
  if (w.fwd)
    return CubicStep(w, p0, m, d1l, sum, ta, mid, depth + 1) &&
           (w.finished || CubicStep(w, m, p3, sum, d2r, mid, tb, depth + 1));
  return CubicStep(w, m, p3, sum, d2r, mid, tb, depth + 1) &&
         (w.finished || CubicStep(w, p0, m, d1l, sum, ta, mid, depth + 1));
}

bool PolyStep(Walk& w, const GkPoint* p, double ta, double tb, double flat, int depth) {
  const int n = w.n;
  if ((flat >= 0 && flat <= w.tol) || depth >= kMaxDepth) return Flat(w, ta, tb, p[0], p[n - 1]);
  if (Outside(w, ta, tb)) return true;
  GkPoint* halves = static_cast<GkPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkPoint)));
  if (!halves) {
    *w.stop = w.fwd ? ta : tb;
    return false;
  }
  GkBezierSplitHalf(reinterpret_cast<const double*>(p), n, 2, reinterpret_cast<double*>(halves));
  const GkPoint* left = halves;
  const GkPoint* right = halves + n - 1;
  // Far from flat, a half is taken as a quarter as far from its chord as its parent.
  const bool far = flat >= 8.0 * w.tol;
  const double flatL = far ? flat * 0.25 : GkBezierFlatness(left, n);
  const double flatR = far ? flat * 0.25 : GkBezierFlatness(right, n);
  const double mid = (ta + tb) * 0.5;
  bool ok;
  if (w.fwd)
    ok = PolyStep(w, left, ta, mid, flatL, depth + 1) &&
         (w.finished || PolyStep(w, right, mid, tb, flatR, depth + 1));
  else
    ok = PolyStep(w, right, mid, tb, flatR, depth + 1) &&
         (w.finished || PolyStep(w, left, ta, mid, flatL, depth + 1));
  GkMemFree(halves);
  return ok;
}

bool FlattenPoly(Walk& w) {
  const int n = w.n;
  GkPoint local[16];
  GkPoint* p = n <= 16 ? local : static_cast<GkPoint*>(GkMemAlloc(n * sizeof(GkPoint)));
  if (!p) {
    *w.stop = w.fwd ? w.lo : w.hi;
    return false;
  }
  for (int i = 0; i < n; ++i) p[i] = {w.piece[i].x, w.piece[i].y};
  bool ok;
  if (n == 4) {
    const GkPoint d1 = {p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y};
    const GkPoint d2 = {p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y};
    ok = CubicStep(w, p[0], p[3], d1, d2, w.pa, w.pb, 0);
  } else {
    ok = PolyStep(w, p, w.pa, w.pb, GkBezierFlatness(p, n), 0);
  }
  if (p != local) GkMemFree(p);
  return ok;
}

bool FlattenRational(Walk& w) {
  GkPoint s, e;
  if (!GkBezierStartPoint(w.piece, w.n, w.d, &s) || !GkBezierEndPoint(w.piece, w.n, w.d, &e)) {
    *w.stop = w.fwd ? w.lo : w.hi;
    return false;
  }
  int cls = 0;
  const double thick = GkBezierPieceThickness(w.piece, w.n, &s, &e, &cls);
  return RationalStep(w, w.piece, w.pa, w.pb, s, e, cls, thick, 0);
}

}  // namespace

bool GkFlattenPut(GkFlattenOut* out, const GkPoint* p, double t, int32_t span) {
  if (out->count >= out->capacity) return false;
  out->points[out->count] = *p;
  if (out->positions) out->positions[out->count] = GkEdgeRef{t, span};
  ++out->count;
  return true;
}

bool GkBezierFlattenWindow(const GkWeightedPoint* hctrl, int n, double d, double pa, double pb, double lo,
                           double hi, int32_t span, double tol, bool forwards, bool polynomial, bool addEntry,
                           GkFlattenOut* out, double* stop) {
  Walk w = {hctrl, n, d, pa, pb, lo, hi, span, tol, forwards, out, stop, false};
  const double entryT = forwards ? lo : hi;
  if (addEntry) {
    if (out->count >= out->capacity) {
      *stop = entryT;
      return false;
    }
    GkPoint entry;
    if (!PointAt(w, entryT, &entry)) {
      *stop = entryT;
      return false;
    }
    if (!Emit(w, entry, entryT)) return false;
  } else if (out->count >= out->capacity) {
    *stop = entryT;
    return false;
  }
  return polynomial ? FlattenPoly(w) : FlattenRational(w);
}

bool GkBezierFlatten(const GkWeightedPoint* hctrl, int n, double d, double tFrom, double tTo, int32_t span,
                     double tol, bool forwards, bool polynomial, bool addEntry, GkFlattenOut* out,
                     double* stop) {
  const double lo = forwards ? tFrom : tTo, hi = forwards ? tTo : tFrom;
  return GkBezierFlattenWindow(hctrl, n, d, lo, hi, lo, hi, span, tol, forwards, polynomial, addEntry, out,
                               stop);
}
