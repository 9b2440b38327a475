// Flattening of arc records into chords within a chord tolerance.
#include <cmath>
#include <numbers>

#include "kernel/GkArcRec.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPrecision.h"

namespace {

struct Output {
  GkPoint* points;
  GkEdgeRef* positions;
  int capacity;
  int* count;
  int base;
};

// Writes one point; true when the array is full afterwards.
bool Put(const Output& o, const GkPoint& p, double param) {
  o.points[*o.count] = p;
  if (o.positions) o.positions[*o.count] = GkEdgeRef{param, o.base};
  ++*o.count;
  return *o.count >= o.capacity;
}

// Most chords of one record: a full circle of radius 1e6 within 1e-6 needs about 2.2e6.
constexpr double kMaxChords = 1 << 22;

int ChordCount(const GkArcRec* r, double theta, double tol) {
  // No chord tolerance finer than the resolution: 0, a negative one or NaN would ask for unbounded chords,
  // and a resumed walk would never reach the end.
  tol = std::fmax(tol, g_dGkResolution);
  const double len = std::hypot(r->x1 - r->x0, r->y1 - r->y0);
  const double b = std::fabs(r->bulge);
  if (len <= g_dGkTolerance) return 1;
  double n;
  if (tol * 0.5 >= b * len) {
    n = 1.0 + std::sqrt(std::fabs(theta) * (1.0 + b * b) * len / (2.0 * tol));
  } else {
    const double x = std::sqrt(2.0 * b * tol / ((1.0 + b * b) * len));
    const double beta = x > 1.0 ? std::numbers::pi / 2.0 : std::asin(x);
    n = 1.0 + std::fabs(theta) / (2.0 * beta);
  }
  // Beyond the cap (radii far above the tolerance) the chords stay as close as the cap allows.
  return n < kMaxChords ? static_cast<int>(n) : static_cast<int>(kMaxChords);
}

// The whole record r from its start (forward) or end (backward).
bool FlattenWhole(const GkArcRec* r, double tol, bool forward, const Output& o, double* last) {
  const double s = o.base;
  const double theta = 4.0 * std::atan(r->bulge);
  const int n = ChordCount(r, theta, tol);
  const GkPoint start = {r->x0, r->y0}, end = {r->x1, r->y1};
  if (Put(o, forward ? start : end, forward ? s : s + 1.0)) {
    *last = forward ? s : s + 1.0;
    return false;
  }
  if (n > 1) {
    const double alpha = theta / n;
    GkPoint centre;
    GkArcRecCentre(r, &centre);
    GkPoint v = forward ? start : end;
    v.x -= centre.x;
    v.y -= centre.y;
    const double c = std::cos(alpha), sn = forward ? std::sin(alpha) : -std::sin(alpha);
    for (int k = 1; k < n; ++k) {
      GkVecRotateCS(&v, c, sn, &v);
      const double p = GkArcParamAfterTurn(k * alpha, r->bulge);
      const double param = forward ? s + p : s + 1.0 - p;
      if (Put(o, GkPoint{centre.x + v.x, centre.y + v.y}, param)) {
        *last = param;
        return false;
      }
    }
  }
  Put(o, forward ? end : start, forward ? s + 1.0 : s);
  *last = forward ? s + 1.0 : s;
  return true;
}

}  // namespace

bool GkArcRecFlatten(const GkArcRec* rec, double t1, double t2, int base, double chordTol, bool forward,
                     GkPoint* points, GkEdgeRef* positions, int capacity, int* count, double* last) {
  const double s = base;
  if (*count >= capacity) {
    // A backward walk resumes from its upper end.
    *last = s + (forward ? t1 : t2);
    return false;
  }
  const Output o = {points, positions, capacity, count, base};
  const bool whole = std::fabs(t1) <= g_dGkTolerance && std::fabs(t2 - 1.0) <= g_dGkTolerance;
  if (whole) return FlattenWhole(rec, chordTol, forward, o, last);
  GkArcRec sub = *rec;
  GkArcRecSub(rec, t1, t2, &sub);
  const int first = *count;
  const bool done = FlattenWhole(&sub, chordTol, forward, o, last);
  // Parameters on the sub-record map back to the record by its rational reparameterisation.
  for (int i = first; positions && i < *count; ++i)
    positions[i].param = s + GkArcChordParam(rec->bulge, positions[i].param - s, t1, t2);
  *last = s + GkArcChordParam(rec->bulge, *last - s, t1, t2);
  return done;
}
