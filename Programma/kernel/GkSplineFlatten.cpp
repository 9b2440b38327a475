// Resumable flattening of splines span by span, forwards or backwards, through the Bezier flattening.
#include <cmath>

#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineWalk.h"

namespace {

// Flattens a spline range into points, one knot span at a time, and can stop and be resumed. The
// struct keeps what stays the same during a walk plus one piece buffer that each Run overwrites.
// GkSplineFlattenWalk picks the spans in either direction and reports where it stopped,
// GkSplineFlattenRange decides whether the polynomial route applies, and GkSplineFlattenStep feeds
// the stop position back to the caller as the start of the next call.
struct SpanFlattener {
  const GkWeightedPoint* points;
  int k;
  const double* knots;
  double d;
  double tol;
  bool fwd;
  bool polynomial;
  GkFlattenOut* out;
  GkWeightedPoint* piece;

  // Flattens the span's whole piece within the window [lo, hi] (from lo forwards, from hi backwards).
  bool Run(int span, double lo, double hi, bool addEntry, double* stop) {
    // The piece is not trimmed; lo and hi select the part to flatten in spline parameters.
    GkSplineSpanPiece(points, k, knots, span, piece);
    return GkBezierFlattenWindow(piece, k, d, knots[span], knots[span + 1], lo, hi, span, tol, fwd,
                                 polynomial, addEntry, out, stop);
  }
};

}  // namespace

// Returns 1 with last at the end position, or 0 with last where the work stopped. A failed span
// lookup or allocation also returns 0, but with last equal to start, so no progress was made.
int GkSplineFlattenWalk(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                        const GkEdgeRef* start, const GkEdgeRef* end, double chordTol, bool forward,
                        bool polynomial, const GkBox* clip, GkFlattenOut* out, GkEdgeRef* last) {
  (void)clip;
  const double res = g_dGkResolution;
  GkEdgeRef S = *start, E = *end;
  if (!GkKnotSpan(n, k, knots, &S) || !GkKnotSpan(n, k, knots, &E)) {
    *last = *start;
    return 0;
  }
  GkWeightedPoint local[16];
  GkWeightedPoint* piece =
      k <= 16 ? local : static_cast<GkWeightedPoint*>(GkMemAlloc(k * sizeof(GkWeightedPoint)));
  if (!piece) {
    *last = *start;
    return 0;
  }
  SpanFlattener fl = {points, k, knots, d, chordTol, forward, polynomial, out, piece};
  const double ts = S.param, te = E.param;
  int s = S.span, e = E.span;
  double stop = ts;
  int result = 1;
  if (forward) {
    while (s < e && knots[s + 1] - res <= ts) ++s;
    // Spans that end at the start parameter were skipped above, so resuming exactly on a knot does
    // not begin with an empty piece.
    if (s == e) {
      // A stop within res of the target counts as finished, even if Run returned false.
      if (!fl.Run(s, ts, te, true, &stop) && stop < te - res) result = 0;
    } else {
      // Only the first span asks for its entry point; later spans begin where the previous one
      // ended, and the shared point would appear twice.
      bool go = fl.Run(s, ts, knots[s + 1], true, &stop);
      for (int i = s + 1; go && i < e; ++i) {
        if (knots[i + 1] - knots[i] <= res) continue;
        // s follows the span being run, because last pairs it with the stop parameter.
        s = i;
        go = fl.Run(i, knots[i], knots[i + 1], false, &stop);
      }
      if (!go) {
        result = 0;
      } else if (knots[e + 1] - knots[e] > res && te > knots[e] + res) {
        s = e;
        if (!fl.Run(e, knots[e], te, false, &stop) && stop < te - res) result = 0;
      }
    }
  } else {
    while (s > e && knots[s] + res >= ts) --s;
    // The backward walk mirrors the forward one: starting at 2.0 in a span from 2 to 3, it has
    // already moved to the span ending at 2.
    if (s == e) {
      if (!fl.Run(s, te, ts, true, &stop) && stop > te + res) result = 0;
    } else {
      bool go = fl.Run(s, knots[s], ts, true, &stop);
      for (int i = s - 1; go && i > e; --i) {
        if (knots[i + 1] - knots[i] <= res) continue;
        s = i;
        go = fl.Run(i, knots[i], knots[i + 1], false, &stop);
      }
      if (!go) {
        result = 0;
      } else if (knots[e + 1] - knots[e] > res && te < knots[e + 1] - res) {
        s = e;
        if (!fl.Run(e, te, knots[e + 1], false, &stop) && stop > te + res) result = 0;
      }
    }
  }
  *last = result ? E : GkEdgeRef{stop, s};
  if (piece != local) GkMemFree(piece);
  return result;
}

int GkSplineFlattenRange(const GkWeightedPoint* points, int n, int k, const double* knots, double d,
                         const GkEdgeRef* start, const GkEdgeRef* end, double chordTol, bool forward,
                         GkFlattenOut* out, GkEdgeRef* last) {
  // An offset curve is in general not polynomial even if its base is, because the unit normal
  // contains a square root.
  const bool polynomial = std::fabs(d) <= g_dGkResolution && GkBezierIsPolynomial(points, n);
  return GkSplineFlattenWalk(points, n, k, knots, d, start, end, chordTol, forward, polynomial, nullptr, out,
                             last);
}

// Call again with the updated pos and the same limit and direction while it returns false. A null
// limit means the end of the spline's range in the direction of travel.
bool GkSplineFlattenStep(const GkSplineRec* rec, const GkEdgeRef* limit, GkEdgeRef* pos, double chordTol,
                         bool forward, GkPoint* points, GkEdgeRef* positions, int capacity, int* count) {
  GkEdgeRef lim;
  if (limit) {
    lim = *limit;
  } else {
    GkEdgeRef s, e;
    GkSplineRangeRefs(rec, &s, &e);
    lim = forward ? e : s;
  }
  // Output continues at the incoming count, so points already in the arrays are kept.
  GkFlattenOut out = {points, positions, capacity, *count};
  GkEdgeRef last;
  const int done = GkSplineFlattenRange(rec->points, rec->n, rec->k, rec->knots, rec->offset, pos, &lim,
                                        chordTol, forward, &out, &last);
  *count = out.count;
  *pos = last;
  return done == 1;
}
