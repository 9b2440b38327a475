// Foot points of a point on an offset Bezier piece, and the location of a point on a piece by subdivision.
#include <cmath>

#include "kernel/GkBernstein.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Pieces that keep turning by half a turn are split without end otherwise.
constexpr int kMaxDepth = 40;

// Whether the end of the piece (u = 0 or 1) is a foot point of q: its direction is perpendicular to q - P.
bool EndIsFoot(const GkWeightedPoint* h, int n, double d, const GkPoint* q, bool atEnd) {
  GkPoint p, t;
  const bool formed = atEnd ? GkBezierEndPointDir(h, n, d, &p, &t) : GkBezierStartPointDir(h, n, d, &p, &t);
  if (!formed) return false;
  const GkPoint v = {p.x - q->x, p.y - q->y};
  // The bound grows with the length of the direction, so the test limits how far q lies along it
  // and not the raw dot product.
  return std::fabs(GkVecDot(&t, &v)) <= g_dGkResolution * (std::fabs(t.x) + std::fabs(t.y));
}

// Searches [a, b] depth first: a piece is rejected by its wedge, answered by its Newton foot
// point, or split in two and searched again. t and dist are written only on a hit, and either may
// be null.
bool PointOnStep(const GkWeightedPoint* h, int n, double d, const GkPoint* q, double r, double a, double b,
                 int cls, const GkPoint& s, const GkPoint& e, int depth, double* t, double* dist) {
  const double res = g_dGkResolution;
  GkCone cone;
  GkBezierTangentCone(h, n, &cls, &cone);
  double u = 0.5;
  const bool turning = cls > 1 || cls < -1;
  if (!turning) {
    if (!GkPointInWedge(&s, &e, &cone, q, r)) return false;
    bool tryPoint = true;
    if (!GkBezierFootNewton(h, n, d, q, &u)) {
      // A failed iteration that stopped inside the piece still has its u tried, which covers a
      // nearest point at a clamped end. One that ran outside gives up below depth 3, while
      // shallower pieces are halved instead.
      if (u < -res || u > 1.0 + res) {
        if (depth > 3) return false;
        u = 0.5;
        tryPoint = false;
      }
    }
    if (tryPoint) {
      GkPoint p;
      if (GkBezierPointOffset(h, n, d, u, &p)) {
        if (GkDistL1(&p, q) <= r) {
          if (t) *t = a + (b - a) * u;
          if (dist) *dist = GkDist(q, &p);
          return true;
        }
        if (depth > 3) return false;
      }
      // Each part keeps at least a tenth of the range, so a foot near an end cannot produce an
      // almost empty piece: u = 0.02 on [0, 1] splits at 0.1.
      if (u < 0.1) u = 0.1;
      if (u > 0.9) u = 0.9;
    }
  }
  if (depth >= kMaxDepth) return false;
  GkWeightedPoint* split = static_cast<GkWeightedPoint*>(GkMemAlloc((2 * n - 1) * sizeof(GkWeightedPoint)));
  if (!split) return false;
  GkBezierSplitAt(reinterpret_cast<const double*>(h), n, 3, u, reinterpret_cast<double*>(split));
  const double T = a + (b - a) * u;
  GkPoint m;
  bool found = false;
  if (GkBezierEndPoint(split, n, d, &m)) {
    // Both halves share the control point at split + n - 1, and m serves as end of one and start
    // of the other. The lower half goes first, so its hit wins.
    found = PointOnStep(split, n, d, q, r, a, T, cls, s, m, depth + 1, t, dist) ||
            PointOnStep(split + n - 1, n, d, q, r, T, b, cls, m, e, depth + 1, t, dist);
  }
  GkMemFree(split);
  return found;
}

}  // namespace

// Projects q on the chord for a first guess. With end weights 1 and 3, t = 0.5 gives u = 1.5 / 2 =
// 0.75; equal weights leave u = t.
bool GkBezierFootStart(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double* u) {
  GkPoint s, e;
  if (!GkBezierStartPoint(hctrl, n, d, &s) || !GkBezierEndPoint(hctrl, n, d, &e)) return false;
  const double t = GkPointProjectOnLine(&s, &e, q, nullptr);
  // The chord parameter mapped through the end weights, as on a rational quadratic.
  const double w0 = hctrl[0].w, w1 = hctrl[n - 1].w;
  *u = t * w1 / ((1.0 - t) * w0 + t * w1);
  return true;
}

// Newton's method on f = P' · (P - q), whose derivative is P' · P' + P'' · (P - q). On failure u
// keeps its last value, which PointOnStep goes on to use.
bool GkBezierFootNewton(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double* u) {
  if (!GkBezierFootStart(hctrl, n, d, q, u)) return false;
  const double tol = g_dGkTolerance;
  GkPoint p[3];
  for (int it = 0; it < 10; ++it) {
    if (!GkBezierEvalOffset(hctrl, n, d, *u, 2, p)) return false;
    const GkPoint v = {p[0].x - q->x, p[0].y - q->y};
    const double f = GkVecDot(&p[1], &v);
    const double speed2 = GkVecDot(&p[1], &p[1]);
    double div = speed2 + GkVecDot(&p[2], &v);
    // Where the full derivative vanishes, the squared speed alone still gives a usable step,
    // unless it vanishes too.
    if (std::fabs(div) <= tol) {
      if (std::fabs(speed2) <= tol) return false;
      div = speed2;
    }
    const double step = f / div;
    *u -= step;
    // The first step is clamped however far it overshoots; later ones may pass an end by at most
    // 0.2.
    if (*u > 1.0) {
      if (it > 0 && *u > 1.2) return false;
      *u = 1.0;
    } else if (*u < 0.0) {
      if (it > 0 && *u < -0.2) return false;
      *u = 0.0;
    }
    // The step is measured before clamping, so an iterate held at an end by a large step does not
    // count as converged.
    if (std::fabs(step) <= g_dGkResolution) return true;
  }
  return false;
}

// Works on the squared distance from q as a rational function with 2n - 1 coefficient pairs.
// Without an offset its minimum is taken directly; otherwise each stationary point is checked on
// the offset curve.
bool GkBezierFootPoint(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double* u,
                       GkPoint* point, double* dist) {
  const double res = g_dGkResolution;
  const int np = 2 * n - 1;
  GkWeightedPoint* moved =
      static_cast<GkWeightedPoint*>(GkMemAlloc(n * sizeof(GkWeightedPoint) + np * 2 * sizeof(double)));
  if (!moved) return false;
  double* pairs = reinterpret_cast<double*>(moved + n);
  GkWeightedTranslateNeg(hctrl, n, q, moved);
  bool found = false;
  double sq = 0.0;
  if (GkBernsteinDotWeighted(moved, n, moved, n, pairs)) {
    if (std::fabs(d) <= res) {
      // A minimum at an end may only be where the piece stops, so it must also pass the
      // perpendicular test.
      if (GkRationalExtreme(pairs, np, false, u, &sq) == 1) {
        if (*u <= res)
          found = EndIsFoot(hctrl, n, d, q, false);
        else if (*u >= 1.0 - res)
          found = EndIsFoot(hctrl, n, d, q, true);
        else
          found = true;
      }
    } else {
      // The offset curve's normals are those of the base curve: its foot points are among the
      // stationary points of the base distance.
      GkList* list = GkListNew();
      if (list) {
        GkRationalStationaryPoints(pairs, np, 0.0, 1.0, 0, list);
        for (GkListNode* node = list->head; node; node = node->next) {
          const GkStationaryRec* rec = static_cast<const GkStationaryRec*>(node->data);
          GkPoint o[3];
          if (!GkBezierEvalOffset(hctrl, n, d, rec->t, 2, o)) continue;
          const GkPoint v = {o[0].x - q->x, o[0].y - q->y};
          // This is half the second derivative of the squared distance; values not above zero are
          // maxima or flat spots and are skipped.
          if (GkVecDot(&o[1], &o[1]) + GkVecDot(&v, &o[2]) <= 0) continue;
          const double dd = GkVecDot(&v, &v);
          // The strict comparison keeps the earlier of two equally near points.
          if (!found || dd < sq) {
            found = true;
            sq = dd;
            *u = rec->t;
          }
        }
        GkListFree(list, GkMemFree);
      }
    }
  }
  GkMemFree(moved);
  if (!found) return false;
  if (dist) *dist = sq > 0 ? std::sqrt(sq) : 0.0;
  // u and dist are already written here, even if forming the point fails.
  if (point) return GkBezierPointOffset(hctrl, n, d, *u, point);
  return true;
}

bool GkBezierPointOn(const GkWeightedPoint* hctrl, int n, double d, const GkPoint* q, double r, double a,
                     double b, double* t, double* dist) {
  GkPoint s, e;
  if (!GkBezierStartPoint(hctrl, n, d, &s) || !GkBezierEndPoint(hctrl, n, d, &e)) return false;
  return PointOnStep(hctrl, n, d, q, r, a, b, 0, s, e, 0, t, dist);
}
