// Resumable flattening of polyline parts and polyline records, forwards and backwards.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyWalk.h"
#include "kernel/GkPrecision.h"

namespace {

struct Segment {
  int index;
  double from, to;  // on the segment's record, from <= to
};

// Flattens one segment of the part; false when the array filled up.
bool FlattenSegment(const GkPolyPart* part, const Segment& s, int base, double tol, bool fwd,
                    GkFlattenOut* out, double* last) {
  GkArcRec rec;
  int i = s.index;
  GkPolySegLoad(GkPolyPartSegment(const_cast<GkPolyPart*>(part), &i), &rec);
  return GkArcRecFlatten(&rec, s.from, s.to, s.index + base, tol, fwd, out->points, out->positions,
                         out->capacity, &out->count, last);
}

}  // namespace

int GkPolyPartFlattenStep(const GkPolyPart* part, double t1, double t2, int base, double chordTol,
                          bool forward, GkFlattenOut* out, double* last) {
  const double res = g_dGkResolution;
  const int count = part->count;
  *last = forward ? t1 : t2;
  if (count < 1) return 1;
  const double top = base + count - 1;
  if (t1 > top + res || t2 < base - res) return 1;
  if (count == 1) {
    const GkPoint p = {part->vertices[0], part->vertices[1]};
    return GkFlattenPut(out, &p, base, base) ? 1 : 0;
  }
  const double a = t1 > base ? t1 - base : 0.0;
  const double b = t2 < top ? t2 - base : count - 1;
  int i = static_cast<int>(a), j = static_cast<int>(b);
  double fa = a - i, fb = b - j;
  // The last vertex is the end of the last segment.
  if (i >= count - 1) {
    i = count - 2;
    fa = a - i;
  }
  if (j >= count - 1) {
    j = count - 2;
    fb = b - j;
  }
  if (j < i) return 1;
  // The segments in walk order; a shared vertex is written once: the next segment rewrites it.
  int nsegs = 0;
  const int first = i, lastSeg = j;
  bool ok = true;
  auto run = [&](const Segment& s) {
    if (nsegs++ > 0 && out->count > 0) --out->count;
    ok = FlattenSegment(part, s, base, chordTol, forward, out, last);
    return ok;
  };
  if (i == j) {
    run(Segment{i, fa, fb});
  } else if (forward) {
    if (run(Segment{first, fa, 1.0})) {
      for (int k = first + 1; k < lastSeg && ok; ++k) run(Segment{k, 0.0, 1.0});
      if (ok && fb > res) run(Segment{lastSeg, 0.0, fb});
    }
  } else {
    if (fb > res) run(Segment{lastSeg, 0.0, fb});
    for (int k = lastSeg - 1; k > first && ok; --k) run(Segment{k, 0.0, 1.0});
    if (ok) run(Segment{first, fa, 1.0});
  }
  return ok ? 1 : 0;
}

bool GkPolyFlattenStep(const GkPolyRec* rec, double from, double to, double chordTol, bool forward,
                       GkPoint* points, GkEdgeRef* positions, int capacity, int* count, double* stop) {
  const double lo = from < to ? from : to, hi = from < to ? to : from;
  GkFlattenOut out = {points, positions, capacity, *count};
  const int start = out.count;
  bool done = true;
  double last = from;
  // Parts in walk order with their bases; backwards the chain is visited from its last part.
  struct Entry {
    const GkPolyPart* part;
    int base;
  };
  int nParts = 0;
  GkPolyForEachPart(rec, [&](GkPolyPart*, int) { return ++nParts > 0; });
  Entry local[8];
  Entry* parts = nParts <= 8 ? local : static_cast<Entry*>(GkMemAlloc(nParts * sizeof(Entry)));
  if (!parts) {
    *stop = from;
    return false;
  }
  int at = 0;
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int base) {
    parts[at++] = Entry{part, base};
    return true;
  });
  const double res = g_dGkResolution;
  for (int n = 0; n < nParts && done; ++n) {
    const Entry& e = parts[forward ? n : nParts - 1 - n];
    const int before = out.count;
    // A walk that meets a part only at its far end goes on in the next part, which starts with that vertex.
    if (n < nParts - 1 && (forward ? lo >= e.base + e.part->count - 1 - res : hi <= e.base + res)) continue;
    // The junction vertex ends one part and starts the next: the next part rewrites it
    // (and when it writes nothing after all, the vertex stays).
    const double top = e.base + e.part->count - 1;
    if (out.count > start && e.part->count > 0 && lo <= top && hi >= e.base) --out.count;
    if (!GkPolyPartFlattenStep(e.part, lo, hi, e.base, chordTol, forward, &out, &last)) done = false;
    if (out.count < before) out.count = before;
  }
  if (parts != local) GkMemFree(parts);
  *count = out.count;
  // A walk that wrote nothing into a buffer with room has not flattened anything.
  if (done && out.count == start) {
    *stop = from;
    return false;
  }
  *stop = done ? to : last;
  return done;
}
