// Intersection of splines with each other and with themselves by bisecting their ranges of control points
// until single knot spans face each other, pruned by the boxes of the control points.
#include <cfloat>
#include <cmath>

#include "kernel/GkBSpline.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkXing.h"

namespace {

// Box of the range's control points; a weight too small to divide by leaves the box unbounded.
void SetBox(GkSplineRange* r) {
  // With an unbounded box the range cannot be pruned by position and goes on to be bisected.
  if (!GkBoxOfWeightedPoints(r->points, r->h, &r->box)) r->box = GkBox{-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX};
}

// The range starts as the full spline; k - 1 is the index of its first knot span, and Bisect keeps
// that index global as ranges shrink.
GkSplineRange Whole(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                    double te) {
  GkSplineRange r = {pts, n, k, knots, d, ts, te, k - 1, {}};
  SetBox(&r);
  return r;
}

// A range covers the parameters from knots[k - 1] to knots[h]. The comparisons are strict, so an
// edge that only touches an end of the range stays in play.
bool OutOfPlay(const GkSplineRange* r) { return r->te < r->knots[r->k - 1] || r->ts > r->knots[r->h]; }

double SpanLength(const GkSplineRange* r) { return r->knots[r->k] - r->knots[r->k - 1]; }

void Bisect(const GkSplineRange* r, GkSplineRange* left, GkSplineRange* right) {
  // Needs h > k, so that both sides keep at least one span. For h = 10 and k = 4, mid is 6 and
  // shift is 3: the left side has points 0 to 5 with three spans, the right side points 3 to 9
  // with four. They share k - 1 points and meet at knots[mid].
  const int mid = (r->h + r->k - 1) / 2;
  const int shift = mid - r->k + 1;
  *left = *r;
  left->h = mid;
  *right = *r;
  // Both sides are views into the same arrays, so the spline's points and knots must outlive them.
  right->points = r->points + shift;
  right->knots = r->knots + shift;
  right->h = r->h - shift;
  right->lo = r->lo + shift;
  SetBox(left);
  SetBox(right);
}

// The single span of the range as a piece cut to the edge's range, in new storage (null when refused).
GkWeightedPoint* SpanPiece(const GkSplineRange* r, double* a, double* b) {
  // The caller releases the piece; a and b are set only when storage was granted.
  GkWeightedPoint* h = static_cast<GkWeightedPoint*>(GkMemAlloc(r->k * sizeof(GkWeightedPoint)));
  if (h) GkSplineSpanBezier(r->points, r->k, r->knots, r->ts, r->te, h, a, b);
  return h;
}

}  // namespace

void GkSplineSpanBezier(const GkWeightedPoint* points, int k, const double* knots, double ts, double te,
                        GkWeightedPoint* out, double* start, double* end) {
  const double res = g_dGkResolution;
  double* o = reinterpret_cast<double*>(out);
  GkSpanToBezier(reinterpret_cast<const double*>(points), k, knots, 3, o);
  const double t0 = knots[k - 1], t1 = knots[k];
  double s = t0;
  // Cuts closer than the resolution to a span end are skipped, which avoids splitting off a
  // sliver.
  if (ts > t0 + res) {
    GkBezierRightPart(o, k, 3, (ts - t0) / (t1 - t0), o);
    s = ts;
  }
  *start = s;
  *end = t1;
  // After the first cut the piece starts at s, so the second ratio is taken over s to t1. A span 2
  // to 4 cut to 2.5 and 3.5 is split at 0.25 and then at 1 / 1.5 = 0.667.
  if (te < t1 - res) {
    GkBezierLeftPart(o, k, 3, (te - s) / (t1 - s), o);
    *end = te;
  }
}

int GkSplineIntersectSpline(const GkWeightedPoint* pts1, int n1, int k1, const double* knots1, double d1,
                            double ts1, double te1, const GkWeightedPoint* pts2, int n2, int k2,
                            const double* knots2, double d2, double ts2, double te2, GkList* list) {
  const GkSplineRange r1 = Whole(pts1, n1, k1, knots1, d1, ts1, te1);
  const GkSplineRange r2 = Whole(pts2, n2, k2, knots2, d2, ts2, te2);
  // The boxes enclose the control points of the base curves, while the offset curves lie up to
  // |d1| and |d2| away, so the margin must cover both distances.
  return GkSplineRangeIntersect(&r1, &r2, std::fabs(d1) + std::fabs(d2) + g_dGkTolerance, list);
}

int GkSplineRangeIntersect(const GkSplineRange* r1, const GkSplineRange* r2, double margin, GkList* list) {
  const double res = g_dGkResolution;
  if (OutOfPlay(r1) || OutOfPlay(r2)) return 0;
  if (!GkBoxesOverlapMargin(&r1->box, &r2->box, margin)) return 0;
  // These are the spans beyond the first, so zero marks a range with a single span.
  const int spans1 = r1->h - r1->k, spans2 = r2->h - r2->k;
  if (spans1 == 0 && spans2 == 0) {
    // Repeated knots leave spans of no length, which carry no curve and would make the cut ratios
    // divide by zero.
    if (SpanLength(r1) <= res || SpanLength(r2) <= res) return 0;
    double a1, b1, a2, b2;
    GkWeightedPoint* h1 = SpanPiece(r1, &a1, &b1);
    GkWeightedPoint* h2 = SpanPiece(r2, &a2, &b2);
    int n = 0;
    if (h1 && h2)
      n = GkBezierIntersect(h1, r1->k, r1->d, a1, b1, r1->lo, h2, r2->k, r2->d, a2, b2, r2->lo, list);
    GkMemFree(h1);
    GkMemFree(h2);
    return n;
  }
  GkSplineRange left, right;
  // The range with more spans is divided, the first on a tie. The one chosen therefore has at
  // least two spans, as Bisect needs.
  if (spans1 >= spans2) {
    Bisect(r1, &left, &right);
    // The language leaves open which of the two calls runs first, so the order of their records in
    // the list must not be relied on.
    return GkSplineRangeIntersect(&left, r2, margin, list) + GkSplineRangeIntersect(&right, r2, margin, list);
  }
  Bisect(r2, &left, &right);
  return GkSplineRangeIntersect(r1, &left, margin, list) + GkSplineRangeIntersect(r1, &right, margin, list);
}

int GkSplineSelfIntersect(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                          double te, GkList* list) {
  const GkSplineRange r = Whole(pts, n, k, knots, d, ts, te);
  return GkSplineRangeSelfIntersect(&r, list);
}

int GkSplineRangeSelfIntersect(const GkSplineRange* r, GkList* list) {
  if (OutOfPlay(r)) return 0;
  // A control polygon turning by less than half a turn cannot cross itself.
  int cls = 0;
  GkCone cone;
  GkBezierTangentCone(r->points, r->h, &cls, &cone);
  if (cls >= -1 && cls <= 1) return 0;
  // Here the single span still turns too far to be ruled out, so the test passes to its Bezier
  // piece, which can be halved further.
  if (r->h == r->k) {
    if (SpanLength(r) <= g_dGkResolution) return 0;
    double a, b;
    GkWeightedPoint* h = SpanPiece(r, &a, &b);
    if (!h) return 0;
    const int n = GkBezierSelfIntersect(h, r->k, r->d, a, b, r->lo, list);
    GkMemFree(h);
    return n;
  }
  GkSplineRange left, right;
  Bisect(r, &left, &right);
  int n = GkSplineRangeSelfIntersect(&left, list);
  GkSplineRange wide = left;
  // The parent's box also encloses the right side's control points, so the first box test cannot
  // discard this pair; boxes computed by later bisections prune as usual.
  wide.box = r->box;
  // Both sides carry the same offset, hence twice its size in the margin.
  const int across = GkSplineRangeIntersect(&wide, &right, 2 * std::fabs(r->d) + g_dGkTolerance, list);
  // The common joint of the two ranges is no self-intersection.
  n += across - GkXingDropJoints(list, across);
  return n + GkSplineRangeSelfIntersect(&right, list);
}

int GkBezierSelfIntersect(const GkWeightedPoint* h, int n, double d, double a, double b, int32_t span,
                          GkList* list) {
  GkIsectPiece piece;
  if (!GkIsectPieceInit(&piece, h, n, d, a, b, span)) return 0;
  return GkBezierSelfIntersectStep(&piece, list);
}

int GkBezierSelfIntersectStep(const GkIsectPiece* piece, GkList* list) {
  if (piece->cls >= -1 && piece->cls <= 1) return 0;
  GkIsectPiece left, right;
  GkWeightedPoint* block = nullptr;
  if (!GkBezierHalve(piece, &left, &right, &block)) return 0;
  // Crossings come from three sources: within the left half, between the halves, and within the
  // right half. The recursion ends at pieces whose class lies between -1 and 1.
  int n = GkBezierSelfIntersectStep(&left, list);
  const GkWeightedPoint* r = right.h;
  // The first leg of the right half's control polygon, multiplied by both weights to avoid a
  // division. It gives the direction at the joint, along which the two hulls are tested for
  // separation.
  const GkPoint H = {r[1].x * r[0].w - r[0].x * r[1].w, r[1].y * r[0].w - r[0].y * r[1].w};
  if (!GkHullsSeparatedAlong(&left.S, &left.E, left.cls, &left.cone, &right.S, &right.E, right.cls,
                             &right.cone, &H)) {
    const int across = GkBezierIntersectStep(&left, &right, list);
    // Joints are dropped directly after the halves are intersected, before the right half adds
    // records of its own.
    n += across - GkXingDropJoints(list, across);
  }
  n += GkBezierSelfIntersectStep(&right, list);
  // The control points of both halves lie in this block, so it must last until the right half's
  // recursion has returned.
  GkMemFree(block);
  return n;
}

// Only the parameters of the two positions are used; their span indices play no part.
int GkSplineRecSelfIntersect(const GkSplineRec* rec, const GkEdgeRef* ts, const GkEdgeRef* te, GkList* list) {
  return GkSplineSelfIntersect(rec->points, rec->n, rec->k, rec->knots, rec->offset, ts->param, te->param,
                               list);
}

int GkSplineRecIntersectSpline(const GkSplineRec* a, const GkEdgeRef* ts1, const GkEdgeRef* te1,
                               const GkSplineRec* b, const GkEdgeRef* ts2, const GkEdgeRef* te2,
                               GkList* list) {
  return GkSplineIntersectSpline(a->points, a->n, a->k, a->knots, a->offset, ts1->param, te1->param,
                                 b->points, b->n, b->k, b->knots, b->offset, ts2->param, te2->param, list);
}
