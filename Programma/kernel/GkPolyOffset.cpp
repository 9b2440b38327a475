// Offset of a polyline part: segment offsets joined by trimming inside turns and round joints outside.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPolyPart.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"

namespace {

GkPoint LastVertex(const GkPolyPart* part) {
  return GkPoint{part->vertices[3 * (part->count - 1)], part->vertices[3 * (part->count - 1) + 1]};
}

// Trims the output's last segment and next against each other; the last segment is written back.
int TrimLast(GkPolyPart* out, GkArcRec* next) {
  double* seg = GkPolyPartLastSegment(out);
  if (!seg) return -3;
  GkArcRec prev{};
  GkPolySegLoad(seg, &prev);
  const int r = GkOffsetTrimCorner(&prev, next);
  if (r == 1) {
    seg[2] = prev.bulge;
    seg[3] = prev.x1;
    seg[4] = prev.y1;
  }
  return r;
}

// Joins the closing corner of a closed run by trimming its last and first segments.
void TrimClosing(GkPolyPart* out) {
  if (out->count < 3) return;
  double* last = GkPolyPartLastSegment(out);
  double* first = out->vertices;
  GkArcRec prev{}, next{};
  GkPolySegLoad(last, &prev);
  GkPolySegLoad(first, &next);
  if (GkOffsetTrimCorner(&prev, &next) != 1) return;
  last[2] = prev.bulge;
  last[3] = prev.x1;
  last[4] = prev.y1;
  first[0] = next.x0;
  first[1] = next.y0;
  first[2] = next.bulge;
}

}  // namespace

bool GkPolyPartOffsetStart(const GkArcRec* seg, double d, GkPoint* out) {
  GkPoint p[2], o[1];
  GkArcRecEvalDerivs(seg, 0.0, 1, p);
  if (!GkOffsetDerivs(p, d, 0, o)) return false;
  *out = o[0];
  return true;
}

int GkOffsetTrimCorner(GkArcRec* prev, GkArcRec* next) {
  double tp[2], tn[2];
  GkPoint pts[2];
  int32_t kinds[2];
  const int k = GkArcRecIntersect(prev, next, tp, tn, pts, kinds);
  if (k <= 0) return -3;
  int idx = 0;
  if (k == 2) {
    // The one later on prev must be the one earlier on next.
    idx = tp[1] > tp[0] ? 1 : 0;
    if (!(tn[idx] < tn[1 - idx])) return 0;
  }
  if (tp[idx] <= g_dGkResolution) return -1;
  if (tn[idx] >= 1.0 - g_dGkResolution) return -2;
  GkArcRecSub(prev, 0.0, tp[idx], prev);
  GkArcRecSub(next, tn[idx], 1.0, next);
  return 1;
}

int GkPolyPartOffset(const GkPolyPart* src, int s, double d, GkPolyPart* out) {
  return GkPolyPartOffsetRun(src->vertices + 3 * s, src->count - s, d, out);
}

int GkPolyPartOffsetRun(const double* v, int n, double d, GkPolyPart* out) {
  if (n < 2) return n;
  const double res = g_dGkResolution;
  const double d2 = d * d;
  GkArcRec seg{};
  GkPolySegLoad(v, &seg);
  GkPoint first = {v[0], v[1]};
  GkPolyPartOffsetStart(&seg, d, &first);
  out->count = 1;
  GkPolyPartSetFirst(out, &first);
  if (d2 == 0.0) {
    // No offset: the run is its own offset (the corner tests below divide by d^2).
    for (int i = 0; i + 1 < n; ++i) {
      GkPolySegLoad(v + 3 * i, &seg);
      if (!GkPolyPartAppendArc(out, &seg)) return i + 1;
    }
    return n;
  }
  for (int i = 0; i + 1 < n; ++i) {
    GkPolySegLoad(v + 3 * i, &seg);
    GkArcRec o{};
    if (!GkArcRecOffset(&seg, d, &o)) continue;
    if (i == 0) {
      if (!GkPolyPartAppendArc(out, &o)) return 0;
      continue;
    }
    const GkPoint last = LastVertex(out), corner = {v[3 * i], v[3 * i + 1]};
    const GkPoint a = {last.x - corner.x, last.y - corner.y};
    const GkPoint b = {o.x0 - corner.x, o.y0 - corner.y};
    const double cr = GkVecCross(&a, &b) / d2;
    const GkPoint oStart = {o.x0, o.y0};
    if (std::fabs(cr) <= res && GkVecDot(&a, &b) > 0.0) {
      if (!GkPolyPartAppendArc(out, &o)) return i + 1;
    } else if (std::fabs(cr) > res && (cr > 0.0) == (d > 0.0)) {
      // Outside of the turn: a round joint, then the segment.
      if (!GkPolyPartAppendTangentArc(out, &oStart) || !GkPolyPartAppendArc(out, &o)) return i + 1;
    } else if (std::fabs(cr) > res) {
      // Inside of the turn: both are cut back to their intersection.
      const int r = TrimLast(out, &o);
      if (r == -2 || r == 0) return i + 1;
      if (r == -3 || r == -1) return i;
      if (!GkPolyPartAppendArc(out, &o)) return i + 1;
    } else {
      // The path turns back on itself.
      if (TrimLast(out, &o) < 1) {
        if (!GkPolyPartAppendTangentArc(out, &oStart) || !GkPolyPartAppendArc(out, &o)) return i + 1;
      } else if (!GkPolyPartAppendArc(out, &o)) {
        return i + 1;
      }
    }
  }
  const GkPoint p0 = {v[0], v[1]}, pn = {v[3 * (n - 1)], v[3 * (n - 1) + 1]};
  if (std::fabs(p0.x - pn.x) > g_dGkTolerance || std::fabs(p0.y - pn.y) > g_dGkTolerance) return n;
  if (out->count < 2) return n;
  const GkPoint f = {out->vertices[0], out->vertices[1]}, l = LastVertex(out);
  const GkPoint lf = {l.x - p0.x, l.y - p0.y}, ff = {f.x - p0.x, f.y - p0.y};
  const double cr = GkVecCross(&lf, &ff) / d2;
  if (std::fabs(cr) <= res) return n;
  if ((cr > 0.0) != (d > 0.0))
    TrimClosing(out);
  else
    GkPolyPartAppendArcAbout(out, &p0, &f);
  return n;
}
