// Splines against lines, axes and circles: the spline is moved into the line's frame and each knot span is
// searched for crossings of the x axis by monotonicity, Newton iteration and subdivision; circles are met as
// four rational quadratic quarters.
#include <cmath>
#include <vector>

#include "kernel/GkArc.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkSplineWalk.h"
#include "kernel/GkXing.h"

namespace {

// Beyond this depth a piece that never settles (a vanishing end weight) is given up.
constexpr int kMaxDepth = 64;

double Coord(const GkPoint& p, int coord) { return coord == 0 ? p.x : p.y; }

// Divides by the weight, so a weight of zero must be ruled out beforehand.
double CtrlCoord(const GkWeightedPoint& h, int coord) { return (coord == 0 ? h.x : h.y) / h.w; }

// The ray flag on the x coordinate in the frame: +1 keeps x >= -tolerance, -1 keeps x <= tolerance.
bool RayKeeps(int ray, double x) {
  const double tol = g_dGkTolerance;
  return !(ray > 0 && x < -tol) && !(ray < 0 && x > tol);
}

// The second curve is the x axis and its parameter is simply p.x, a distance from the frame's
// origin. The height left over, |p.y|, is passed on as the error of the hit.
int Record(GkList* list, double u, double a, double b, int32_t span, const GkPoint& p, int32_t kind) {
  return GkXingAddOrMerge(list, u, a, b, span, p.x, 0.0, 1.0, 1, &p, std::fabs(p.y), kind);
}

// Order of contact of an end lying on the axis: 1 + the control points next to it at the same height.
int EndContact(const GkWeightedPoint* h, int n, bool atStart) {
  // Heights are compared with that of the end control point and not with zero, because under an
  // offset the control points lie off the axis even when the offset curve's end is on it. Heights
  // 0, 0, 0, 3 give 3 at the start.
  const double tol = g_dGkTolerance;
  const int e = atStart ? 0 : n - 1, step = atStart ? 1 : -1;
  const double y0 = CtrlCoord(h[e], 1);
  int m = 1;
  for (int i = e + step; i >= 0 && i < n && std::fabs(CtrlCoord(h[i], 1) - y0) <= tol; i += step) ++m;
  return m;
}

// Settles one Bezier piece in the axis frame or splits it and recurses. The local parameter u runs
// over 0..1, while a and b are the spline parameters of the piece's ends. The result is the number
// of records reported, which the callers later use to find them at the list's tail.
int AxisCrossings(const GkWeightedPoint* h, int n, double d, double a, double b, int32_t span, int ray,
                  GkList* list, int depth) {
  const double tol = g_dGkTolerance;
  double lo, hi, u = 0.5;
  const int cls = GkBezierCoordinateRange(h, n, 1, &lo, &hi, &u);
  // The offset curve stays within |d| of the base curve, so the control points' height range grown
  // by |d| and the tolerance bounds it.
  if (lo > std::fabs(d) + tol || hi < -std::fabs(d) - tol) return 0;
  GkPoint S, E;
  const bool ends = GkBezierStartPoint(h, n, d, &S) && GkBezierEndPoint(h, n, d, &E);
  if ((cls == 1 || cls == -1) && ends) {
    // On a monotone piece an end on the axis is taken as its only meeting, the start being tried
    // first. A hit dropped by the ray test also ends the search of this piece.
    if (std::fabs(S.y) <= tol)
      return RayKeeps(ray, S.x) ? Record(list, 0.0, a, b, span, S, EndContact(h, n, true)) : 0;
    if (std::fabs(E.y) <= tol)
      return RayKeeps(ray, E.x) ? Record(list, 1.0, a, b, span, E, EndContact(h, n, false)) : 0;
    // A rising piece that starts above the axis or ends below it has no crossing; from heights 2
    // to 5, for example, nothing is searched. A falling piece is tested the other way round.
    if (cls == 1 ? (S.y > tol || E.y < -tol) : (S.y < -tol || E.y > tol)) return 0;
    GkBezierAxisCrossingStart(h, n, d, 1, 0.0, &u);
    // Newton works on a copy, so that when it fails u still holds the chord estimate, which then
    // serves as the split parameter below.
    double v = u;
    if (GkBezierAxisCrossingNewton(h, n, d, 1, 0.0, &v)) {
      GkPoint p;
      if (!GkBezierPointOffset(h, n, d, v, &p) || !RayKeeps(ray, p.x)) return 0;
      return Record(list, v, a, b, span, p, GK_XING_CROSS);
    }
  }
  // A piece this flat is not divided further: it either runs along the axis or is tried for a
  // touching.
  if (cls != -2 && hi - lo <= std::sqrt(tol)) {
    if (ends && std::fabs(S.y) <= tol) {
      // The piece lies along the axis: the ends of the stretch.
      if ((ray > 0 && S.x < -tol && E.x < -tol) || (ray < 0 && S.x > tol && E.x > tol)) return 0;
      // A stretch is dropped only when both its ends lie behind the ray's origin; one that reaches
      // across the origin is recorded with both ends as they are.
      return Record(list, 0.0, a, b, span, S, GK_XING_END_TO_END) +
             Record(list, 1.0, a, b, span, E, GK_XING_END_TO_END);
    }
    // The estimated multiplicity of the root becomes the kind of the record; values below 1 mean
    // that no touching was established.
    const int m = GkBezierAxisTouch(h, n, d, 1, 0.0, &u);
    GkPoint p;
    if (m < 1 || !GkBezierPointOffset(h, n, d, u, &p) || !RayKeeps(ray, p.x)) return 0;
    return Record(list, u, a, b, span, p, m);
  }
  if (depth >= kMaxDepth) return 0;
  // The two halves share the control point at the split, hence 2n - 1 points. With n = 3 the first
  // half is points 0 to 2 and the second is points 2 to 4.
  GkWeightedPoint* split = static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
  if (!split) return 0;
  // The casts rely on a weighted point being three consecutive doubles: x, y and weight.
  GkBezierSplitAt(reinterpret_cast<const double*>(h), n, 3, u, reinterpret_cast<double*>(split));
  // The local split parameter is mapped to the spline's parameter, so that both halves report
  // parameters on the whole curve. A crossing at the split itself can be met by both, as the end
  // of one and the start of the other.
  const double t = (1 - u) * a + u * b;
  int count = AxisCrossings(split + n - 1, n, d, t, b, span, ray, list, depth + 1);
  count += AxisCrossings(split, n, d, a, t, span, ray, list, depth + 1);
  GkMemFree(split);
  return count;
}

// Applies f to the last n records of the list.
template <typename F>
void ForLast(GkList* list, int n, F f) {
  // Walks backwards from the tail, so n must be the number of records the preceding search
  // appended; records that were in the list before then stay as they are.
  GkListNode* node = list->tail;
  for (int i = 0; i < n && node; ++i, node = node->prev) f(static_cast<GkXing*>(node->data));
}

// A heap copy of the control points (null when refused).
GkWeightedPoint* CopyPoints(const GkWeightedPoint* pts, int n) {
  // The callers receive const control points and move this copy instead; they release it with
  // GkMemFree.
  GkWeightedPoint* c = static_cast<GkWeightedPoint*>(GkMemAlloc(n * sizeof(GkWeightedPoint)));
  if (c)
    for (int i = 0; i < n; ++i) c[i] = pts[i];
  return c;
}

}  // namespace

// The control points must already be in the frame whose x axis is searched. Here the recursion
// starts at depth 0.
int GkBezierAxisCrossings(const GkWeightedPoint* h, int n, double d, double a, double b, int32_t span,
                          int ray, GkList* list) {
  return AxisCrossings(h, n, d, a, b, span, ray, list, 0);
}

// Gives 1 for rising, -1 for falling, and 0 both for mixed directions and for a polygon level
// within the tolerance.
int GkBezierCoordinateMonotone(const GkWeightedPoint* h, int n, int coord) {
  const double tol = g_dGkTolerance;
  int sign = 0;
  for (int i = 1; i < n; ++i) {
    const double ci = coord == 0 ? h[i].x : h[i].y, cp = coord == 0 ? h[i - 1].x : h[i - 1].y;
    // Cross-multiplying compares the projected coordinates without dividing; the sign is right for
    // positive weights. From x 2, weight 1 to x 3, weight 2 it gives 3 - 4 = -1, a fall from 2 to
    // 1.5.
    const double diff = ci * h[i - 1].w - cp * h[i].w;
    if (diff > tol) {
      if (sign < 0) return 0;
      sign = 1;
    } else if (diff < -tol) {
      if (sign > 0) return 0;
      sign = -1;
    }
  }
  return sign;
}

bool GkBezierCoordinateExtremes(const GkWeightedPoint* h, int n, int coord, int cls, double* min, int* iMin,
                                double* max, int* iMax) {
  const double res = g_dGkResolution;
  if (h[0].w <= res || h[n - 1].w <= res) return false;
  // A monotone polygon has its extremes at its ends, so only the end weights are needed and no
  // scan is made.
  if (cls == 1 || cls == -1) {
    const int lo = cls == 1 ? 0 : n - 1, hi = n - 1 - lo;
    *min = CtrlCoord(h[lo], coord);
    *iMin = lo;
    *max = CtrlCoord(h[hi], coord);
    *iMax = hi;
    return true;
  }
  for (int i = 0; i < n; ++i) {
    if (h[i].w <= res) return false;
    const double c = CtrlCoord(h[i], coord);
    if (i == 0 || c < *min) {
      *min = c;
      *iMin = i;
    }
    if (i == 0 || c > *max) {
      *max = c;
      *iMax = i;
    }
  }
  return true;
}

// Returns the direction from GkBezierCoordinateMonotone, or -2 when the weights allow no range.
int GkBezierCoordinateRange(const GkWeightedPoint* h, int n, int coord, double* min, double* max, double* u) {
  int cls = GkBezierCoordinateMonotone(h, n, coord);
  int iMin = 0, iMax = 0;
  if (!GkBezierCoordinateExtremes(h, n, coord, cls, min, &iMin, max, &iMax)) {
    *u = 0.5;
    return -2;
  }
  // For a monotone piece u is left as the caller set it. Otherwise it becomes the split parameter
  // below: with n = 5, the minimum at point 1 and the maximum at point 4, point 1 is nearer the
  // middle and u is 0.25. The limits 0.1 and 0.9 keep either half from shrinking to nothing.
  if (cls != 0) return cls;
  // Split at the extreme nearer the middle of the polygon.
  const int i = std::abs(2 * iMin - n + 1) < std::abs(2 * iMax - n + 1) ? iMin : iMax;
  *u = std::fmin(std::fmax(static_cast<double>(i) / (n - 1), 0.1), 0.9);
  return cls;
}

bool GkBezierAxisCrossingStart(const GkWeightedPoint* h, int n, double d, int coord, double level,
                               double* u) {
  GkPoint S, E;
  if (!GkBezierStartPoint(h, n, d, &S) || !GkBezierEndPoint(h, n, d, &E)) {
    *u = 0.5;
    return false;
  }
  const double cs = Coord(S, coord), ce = Coord(E, coord);
  // The chord between the offset curve's ends is cut at the level: coordinates -1 and 3 with level
  // 0 give 0.25. The result is kept away from the ends because it may also be used to split the
  // piece.
  const double v = ce != cs ? (level - cs) / (ce - cs) : 0.5;
  *u = std::fmin(std::fmax(v, 0.1), 0.9);
  return true;
}

// Plain Newton on the offset curve's coordinate; u is written only on success.
bool GkBezierAxisCrossingNewton(const GkWeightedPoint* h, int n, double d, int coord, double level,
                                double* u) {
  const double res = g_dGkResolution;
  double v = *u;
  for (int it = 0; it < 10; ++it) {
    GkPoint D[2];
    if (!GkBezierEvalOffset(h, n, d, v, 1, D)) return false;
    const double f = Coord(D[0], coord) - level, f1 = Coord(D[1], coord);
    // With a vanishing derivative no step can be formed, and the caller has to subdivide.
    if (std::fabs(f1) <= res) return false;
    const double step = f / f1;
    v -= step;
    if (v > 1) {
      // The first step may overshoot by any amount and is brought back to the end. Later steps may
      // leave 0..1 by at most 0.2 before the search is given up.
      if (it > 0 && v > 1.2) return false;
      v = 1;
    } else if (v < 0) {
      if (it > 0 && v < -0.2) return false;
      v = 0;
    }
    if (std::fabs(step) <= res) {
      *u = v;
      return true;
    }
  }
  return false;
}

// Newton iteration for a multiple root, with each step scaled by an estimate mu of the
// multiplicity. For (t - 0.3)^2 from t = 0.5, q1 is 0.1, q2 is 0.2 and mu is 2, so one step lands
// on 0.3. Returns the multiplicity found in the first pass, or a value below 1 when there is none
// to report.
int GkBezierAxisTouch(const GkWeightedPoint* h, int n, double d, int coord, double level, double* u) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  double v = 0.5, best = 0.5, bestF = 0.0, prevStep = 1.0, prevMu = -1.0;
  int m = 0;
  for (int it = 0; it < 10; ++it) {
    GkPoint D[3];
    if (!GkBezierEvalOffset(h, n, d, v, 2, D)) return 0;
    const double f = Coord(D[0], coord) - level, f1 = Coord(D[1], coord), f2 = Coord(D[2], coord);
    // The parameter of smallest distance is remembered, since the iteration may have to stop at a
    // worse one.
    if (it == 0 || std::fabs(f) < bestF) {
      best = v;
      bestF = std::fabs(f);
    }
    // Near a multiple root the derivatives vanish as well, so the quotients below cannot be
    // formed; the best parameter so far decides whether the level was reached.
    if (std::fabs(f1) <= tol || std::fabs(f2) <= tol) {
      if (bestF > tol) return -1;
      *u = best;
      return m;
    }
    const double q1 = f / f1, q2 = f1 / f2, mu = q2 / (q2 - q1);
    // The initial prevStep of 1 keeps this test from firing in the first pass.
    if (std::fabs(prevStep) <= 1e-8 && std::fabs(mu - prevMu) >= 0.2) {
      // The multiplicity estimate does not settle.
      if (bestF > tol) return 0;
      *u = best;
      return m;
    }
    if (it == 0) m = static_cast<int>(std::floor(mu + 0.5));
    const double step = -mu * q1;
    v = std::fmin(std::fmax(v + step, 0.0), 1.0);
    prevStep = step;
    prevMu = mu;
    if (std::fabs(step) <= res) {
      *u = v;
      return m;
    }
  }
  return 0;
}

int GkSplineRangeAxisCrossings(const GkWeightedPoint* pts, int n, int k, const double* knots, double d,
                               double ts, double te, int ray, GkList* list) {
  // The span k - 1 is only a starting value; the parameters define the range.
  const GkEdgeRef a = {ts, k - 1}, b = {te, k - 1};
  int count = 0;
  GkSplineWalkSpans(pts, n, k, knots, &a, &b, false,
                    [&](const GkWeightedPoint* piece, double ta, double tb, int span) {
                      // A span's piece has order k and therefore k control points, so k is passed
                      // as the point count. Since ta and tb are the piece's own limits, the
                      // records carry parameters of the whole spline.
                      count += GkBezierAxisCrossings(piece, k, d, ta, tb, span, ray, list);
                      return true;
                    });
  return count;
}

int GkSplineAxisCrossings(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                          double te, const GkPoint* p, int ray, GkList* list) {
  GkWeightedPoint* moved = CopyPoints(pts, n);
  if (!moved) return 0;
  // Moving p to the origin leaves the curve parameters unchanged, so only the points have to be
  // moved back afterwards. The axis parameter stays the x distance from p.
  GkWeightedTranslateNeg(moved, n, p, moved);
  const int count = GkSplineRangeAxisCrossings(moved, n, k, knots, d, ts, te, ray, list);
  GkMemFree(moved);
  ForLast(list, count, [p](GkXing* x) {
    x->point.x += p->x;
    x->point.y += p->y;
  });
  return count;
}

int GkSplineIntersectLine(const GkWeightedPoint* pts, int n, int k, const double* knots, double d, double ts,
                          double te, const GkLineRec* line, GkList* list) {
  const GkPoint p0 = {line->x0, line->y0};
  const double vx = line->x1 - line->x0, vy = line->y1 - line->y0;
  const double L = std::hypot(vx, vy);
  // A line this short has no usable direction, and the division by L below depends on this exit.
  if (L <= g_dGkTolerance) return 0;
  const double c = vx / L, s = vy / L;
  // The spline in the line's frame: the line runs along x from the origin.
  GkWeightedPoint* frame = CopyPoints(pts, n);
  if (!frame) return 0;
  // Turning about p0 by the reverse of the line's angle and then moving p0 to the origin is a
  // rigid motion, so the offset d needs no change.
  GkWeightedRotate(frame, n, &p0, c, -s, frame);
  GkWeightedTranslateNeg(frame, n, &p0, frame);
  // Ray 0 keeps hits on both sides, so the line is treated as unbounded and its parameter may fall
  // outside 0..1.
  const int count = GkSplineRangeAxisCrossings(frame, n, k, knots, d, ts, te, 0, list);
  GkMemFree(frame);
  ForLast(list, count, [&](GkXing* x) {
    const GkPoint q = x->point;
    // Undoes the motion and turns the distance into a line parameter. For the line from (1, 1) to
    // (4, 5), L is 5; a hit at x = 2.5 in the frame becomes the point (2.5, 3) with parameter 0.5.
    x->point = {p0.x + c * q.x - s * q.y, p0.y + s * q.x + c * q.y};
    x->second.param /= L;
  });
  return count;
}

int GkBezierIntersectCircleQuarters(const GkWeightedPoint* h, int k, double d, double a, double b,
                                    int32_t span, const GkWeightedPoint* circle, GkList* list) {
  int count = 0;
  // Neighbouring quarters share a control point. Quarter 3 uses points 6 to 8 and covers the
  // circle's parameters 1.5 to 2.
  for (int i = 0; i < 4; ++i)
    count += GkBezierIntersect(h, k, d, a, b, span, circle + 2 * i, 3, 0.0, i / 2.0, (i + 1) / 2.0, i, list);
  return count;
}

namespace {

// Parameters strictly inside (ts, te) where the raw offset by d turns back (a cusp: 1 + d kappa changes
// sign), found between samples of each knot span.
std::vector<double> OffsetCusps(const GkWeightedPoint* pts, int n, int k, const double* knots, double d,
                                double ts, double te) {
  std::vector<double> out;
  if (d == 0.0 || !(te > ts)) return out;
  const double res = g_dGkResolution;
  // Gives the factor 1 + d kappa from the curvature of the base curve, hence the offset 0 in the
  // call. With d = -2, a curvature going from 0.4 to 0.6 changes it from 0.2 to -0.2.
  auto regular = [&](double t, double* f) {
    GkEdgeRef pos = {t, k - 1};
    double kappa;
    if (!GkKnotSpan(n, k, knots, &pos) || !GkSplineOffsetCurvature(pts, n, k, knots, 0.0, &pos, &kappa))
      return false;
    *f = 1.0 + d * kappa;
    return true;
  };
  // The range is cut at the distinct knots inside it; repeated knots are skipped, so no cut
  // interval is empty.
  std::vector<double> cuts{ts};
  for (int i = k; i < n; ++i)
    if (knots[i] > cuts.back() && knots[i] < te) cuts.push_back(knots[i]);
  cuts.push_back(te);
  constexpr int kPerSpan = 16;
  double lastT = ts, lastF = 0.0;
  bool have = regular(ts, &lastF);
  for (size_t i = 0; i + 1 < cuts.size(); ++i)
    for (int j = 1; j <= kPerSpan; ++j) {
      const double t = cuts[i] + (cuts[i + 1] - cuts[i]) * j / kPerSpan;
      double f;
      // A sample without a curvature is passed over, and the last good one remains the start of
      // the bracket.
      if (!regular(t, &f)) continue;
      if (have && (f < 0.0) != (lastF < 0.0)) {
        GkEdgeRef a = {lastT, k - 1}, b = {t, k - 1}, c;
        // A cusp is kept only when it lies more than the resolution inside the range and beyond
        // the previous one. The list therefore stays ascending and the pieces cut at it have a
        // positive length.
        if (GkKnotSpan(n, k, knots, &a) && GkKnotSpan(n, k, knots, &b) &&
            GkSplineOffsetCusp(pts, n, k, knots, 0.0, d, &a, &b, &c) && c.param > ts + res &&
            c.param < te - res && (out.empty() || c.param > out.back() + res))
          out.push_back(c.param);
      }
      lastT = t;
      lastF = f;
      have = true;
    }
  return out;
}

}  // namespace

int GkSplineIntersectCircle(const GkWeightedPoint* pts, int n, int k, const double* knots, double d,
                            double ts, double te, const GkArcRec* arc, GkList* list) {
  GkWeightedPoint circle[9];
  // The whole circle is searched, not just the arc's own extent, so records can lie on the rest of
  // the circle, with parameters over 0..2.
  if (GkArcControlPoints(arc, true, circle) != 9) return 0;
  GkBox box;
  GkArcBox(arc, 0.0, 2.0, &box);
  // A raw offset is searched piece by piece between its cusps: the piece search follows a curve that runs
  // one way, and across a cusp it loses crossings near the turn.
  std::vector<double> cuts = OffsetCusps(pts, n, k, knots, d, ts, te);
  cuts.insert(cuts.begin(), ts);
  cuts.push_back(te);
  int count = 0;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    GkEdgeRef a = {cuts[i], k - 1}, b = {cuts[i + 1], k - 1};
    // Replaces the provisional span k - 1 by the one that holds the parameter.
    GkKnotSpan(n, k, knots, &a);
    GkKnotSpan(n, k, knots, &b);
    GkSplineWalkSpans(pts, n, k, knots, &a, &b, false,
                      [&](const GkWeightedPoint* piece, double ta, double tb, int span) {
                        GkBox pieceBox;
                        // The piece's box covers only the base curve, so the overlap test needs
                        // the margin |d| before the costlier quarter search may be skipped.
                        if (GkBoxOfWeightedPoints(piece, k, &pieceBox) &&
                            GkBoxesOverlapMargin(&pieceBox, &box, std::fabs(d)))
                          count += GkBezierIntersectCircleQuarters(piece, k, d, ta, tb, span, circle, list);
                        return true;
                      });
  }
  return count;
}

// Only the parameters of the two positions are used; their stored spans are ignored and looked up
// again.
int GkSplineRecIntersectLine(const GkSplineRec* rec, const GkEdgeRef* ts, const GkEdgeRef* te,
                             const GkLineRec* line, GkList* list) {
  return GkSplineIntersectLine(rec->points, rec->n, rec->k, rec->knots, rec->offset, ts->param, te->param,
                               line, list);
}

int GkSplineRecIntersectArc(const GkSplineRec* rec, const GkEdgeRef* ts, const GkEdgeRef* te,
                            const GkArcRec* arc, GkList* list) {
  return GkSplineIntersectCircle(rec->points, rec->n, rec->k, rec->knots, rec->offset, ts->param, te->param,
                                 arc, list);
}
