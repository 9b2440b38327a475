// Intersections of arc records with arc records and lines through one quadratic in Bernstein form.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"
#include "kernel/GkXing.h"

namespace {

// Root classes are written as crossing kinds: a simple root is a crossing, a double one a touching.
static_assert(GK_ROOT_SIMPLE == GK_XING_CROSS && GK_ROOT_DOUBLE == GK_XING_TOUCH);

void HalfAngle(double b, double* s, double* c) {
  const double q = 1.0 + b * b;
  *s = 2.0 * b / q;
  *c = (1.0 - b * b) / q;
}

// This is the limit below which GkArcRecCentre and GkArcRecRadius return substitutes, so only
// records that pass have centres and radii worth comparing.
bool IsArc(const GkArcRec* r) { return std::fabs(4.0 * r->bulge) > g_dGkResolution; }

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Adds an overlap end unless it repeats an earlier one (GK_XING_END_TO_END only).
void AddEnd(double* tP, double* tQ, GkPoint* points, int32_t* kinds, int* n, double p, double q,
            const GkPoint& x, int32_t kind) {
  // The candidate is written to the next place before it is tested, so the arrays need that place
  // even when the count does not advance.
  tP[*n] = p;
  tQ[*n] = q;
  points[*n] = x;
  kinds[*n] = kind;
  if (GkOverlapIsNew(tP, tQ, kind, *n)) ++*n;
}

int32_t EndCode(double u) {
  const double res = g_dGkResolution;
  return (std::fabs(u) <= res || std::fabs(u - 1.0) <= res) ? GK_XING_END_TO_END : GK_XING_OVERLAP_END;
}

}  // namespace

int GkArcRecIntersect(const GkArcRec* p, const GkArcRec* q, double* tP, double* tQ, GkPoint* points,
                      int32_t* kinds) {
  const double tol = g_dGkTolerance;
  const double l1p = std::fabs(p->x1 - p->x0) + std::fabs(p->y1 - p->y0);
  const double l1q = std::fabs(q->x1 - q->x0) + std::fabs(q->y1 - q->y0);
  // F, the longer chord, is parametrised; G is implicit. The output arrays follow the arguments.
  const bool pIsF = l1p > l1q;
  const GkArcRec* f = pIsF ? p : q;
  const GkArcRec* g = pIsF ? q : p;
  double* tF = pIsF ? tP : tQ;
  double* tG = pIsF ? tQ : tP;
  // Dividing by this length makes the coefficients independent of the records' size. It vanishes
  // only when both chords do.
  const double len = std::hypot(l1p, l1q);
  if (len <= tol) return 0;
  const double k = 1.0 / len;
  const double px = k * (f->x0 - g->x0), py = k * (f->y0 - g->y0);
  const double qx = k * (f->x1 - g->x0), qy = k * (f->y1 - g->y0);
  const double dx = k * (g->x1 - g->x0), dy = k * (g->y1 - g->y0);
  double sF, cF, sG, cG;
  HalfAngle(f->bulge, &sF, &cF);
  HalfAngle(g->bulge, &sG, &cG);
  // The function is zero on the whole circle of G, taken from its start as origin. For d = (2, 0)
  // and bulge 1 it reads x^2 + y^2 - 2x. With sG = 0 only the cross product remains, the equation
  // of a line.
  auto implicit = [&](double yx, double yy) {
    return sG * (yx * yx + yy * yy - (dx * yx + dy * yy)) + cG * Cross(yx, yy, dx, dy);
  };
  const double e0 = implicit(px, py), e2 = implicit(qx, qy);
  const double pxq = Cross(px, py, qx, qy), pdq = px * qx + py * qy;
  const double dq = dx * qx + dy * qy, dp = dx * px + dy * py;
  const double qxd = Cross(qx, qy, dx, dy), pxd = Cross(px, py, dx, dy);
  // e1 is twice the middle Bernstein coefficient, hence the factor 0.5 in the solver call. For a
  // straight F it reduces to the mixed term of p and q.
  const double e1 = (2.0 * (pxq * sF + pdq * cF) - (dq + dp) * cF + (qxd - pxd) * sF) * sG +
                    ((qxd + pxd) * cF + (dq - dp) * sF) * cG;
  double roots[2];
  GkRootClass cls;
  const int nr = GkSolveBernstein2(e0, e1 * 0.5, e2, roots, &cls);
  if (nr < 0) {
    // The equation holds everywhere: both on one circle or one line, or only seemingly so.
    if (IsArc(p) && IsArc(q)) {
      GkPoint cp, cq;
      GkArcRecCentre(p, &cp);
      GkArcRecCentre(q, &cq);
      const bool same = std::fabs(cp.x - cq.x) <= tol && std::fabs(cp.y - cq.y) <= tol &&
                        std::fabs(GkArcRecRadius(p) - GkArcRecRadius(q)) <= tol;
      return same ? -1 : 0;
    }
    // At least one record is straight here, so the chords are compared instead of centres. Divided
    // by la, axe is how far G's chord strays sideways from F's direction.
    const double ax = f->x1 - f->x0, ay = f->y1 - f->y0, ex = g->x1 - g->x0, ey = g->y1 - g->y0;
    const double la = std::hypot(ax, ay), le = std::hypot(ex, ey);
    const double axe = std::fabs(Cross(ax, ay, ex, ey));
    if (axe <= la * tol) return std::fabs(Cross(px, py, ax, ay)) <= la * tol ? -1 : 0;
    if (axe > le * tol) return 0;
    return std::fabs(Cross(px, py, ex, ey)) <= le * tol ? -1 : 0;
  }
  int n = 0;
  for (int i = 0; i < nr; ++i) {
    const double t = roots[i];
    if (t < 0.0 || t > 1.0) continue;
    GkPoint x;
    GkArcRecEval(f, t, &x, nullptr);
    double u;
    // The equation knows G's full circle, so a root may fall on the part outside the record.
    // Inverting the point on G drops it and supplies G's parameter.
    if (!GkArcRecParamOfPoint(g, &x, &u, nullptr)) continue;
    tF[n] = t;
    tG[n] = u;
    points[n] = x;
    // The class goes with the root's index i, not with n, since an earlier root may have been
    // skipped.
    kinds[n] = i == 0 ? cls.first : cls.second;
    ++n;
  }
  return n;
}

int GkArcRecIntersectLine(const GkArcRec* arc, const GkLineRec* line, double* tArc, double* tLine,
                          GkPoint* points, int32_t* kinds) {
  const double res = g_dGkResolution;
  const double l1 = std::fabs(line->x1 - line->x0) + std::fabs(line->y1 - line->y0);
  // A line without a direction gives no equation to solve.
  if (l1 <= g_dGkTolerance) return 0;
  const double ex = (line->x1 - line->x0) / l1, ey = (line->y1 - line->y0) / l1;
  const double f0 = Cross(arc->x0 - line->x0, arc->y0 - line->y0, ex, ey);
  const double f2 = Cross(arc->x1 - line->x0, arc->y1 - line->y0, ex, ey);
  double s, c;
  HalfAngle(arc->bulge, &s, &c);
  const double de = (arc->x1 - arc->x0) * ex + (arc->y1 - arc->y0) * ey;
  double roots[2];
  GkRootClass cls;
  // The outer coefficients measure the arc's ends against the line, the middle one its weighted
  // control point. For (0, 0) to (2, 0) with bulge 1 and the line y = -1 run in +x they are -1, 1,
  // -1: a double root at t = 0.5, touching at (1, -1).
  const int nr = GkSolveBernstein2(f0, (de * s + (f0 + f2) * c) * 0.5, f2, roots, &cls);
  if (nr < 0) {
    // All of the arc lies on the line, so it is straight and its chord can stand for it.
    const GkLineRec chord = {arc->x0, arc->y0, arc->x1, arc->y1};
    return GkLineOverlap(&chord, 0.0, 1.0, line, 0.0, 1.0, tArc, tLine, points, kinds);
  }
  int n = 0;
  for (int i = 0; i < nr; ++i) {
    const double t = roots[i];
    if (t < -res || t > 1.0 + res) continue;
    GkArcRecEval(arc, t, &points[n], nullptr);
    tArc[n] = t;
    // The line's parameter is not tested against 0..1: hits beyond its ends are returned too.
    tLine[n] = GkLineProject(line, &points[n], nullptr);
    kinds[n] = i == 0 ? cls.first : cls.second;
    ++n;
  }
  return n;
}

int GkArcRecOverlapEnds(const GkArcRec* p, const GkArcRec* q, double* tP, double* tQ, GkPoint* points,
                        int32_t* kinds) {
  const double res = g_dGkResolution;
  // Only ends are tested, so the result bounds a common part only if both records lie on one
  // circle or line.
  int n = 0;
  int pEnds = 0;
  const GkPoint ps = {p->x0, p->y0}, pe = {p->x1, p->y1};
  double u;
  if (GkArcRecParamOfPoint(q, &ps, &u, nullptr)) {
    const int before = n;
    AddEnd(tP, tQ, points, kinds, &n, 0.0, u, ps, EndCode(u));
    pEnds += n - before;
  }
  if (GkArcRecParamOfPoint(q, &pe, &u, nullptr)) {
    const int before = n;
    AddEnd(tP, tQ, points, kinds, &n, 1.0, u, pe, EndCode(u));
    pEnds += n - before;
  }
  if (pEnds == 2) {
    // P's end was found at Q's start although P also began there, which happens when Q nearly
    // closes. It is moved to Q's end, parameter 1, and both entries become overlap ends.
    if (kinds[0] == GK_XING_END_TO_END && kinds[1] == GK_XING_END_TO_END && std::fabs(tP[0]) <= res &&
        std::fabs(tQ[0]) <= res && std::fabs(tP[1] - 1.0) <= res && std::fabs(tQ[1]) <= res) {
      tQ[1] = 1.0;
      kinds[0] = kinds[1] = GK_XING_OVERLAP_END;
    }
    return GkSortXingArrays(tP, tQ, points, kinds, n);
  }
  const GkPoint qs = {q->x0, q->y0}, qe = {q->x1, q->y1};
  int added = 0;
  // Q's ends fill what P's left open. The test n < 2 also keeps the trial write of AddEnd within
  // the first two places.
  if (n < 2 && GkArcRecParamOfPoint(p, &qs, &u, nullptr)) {
    const int before = n;
    AddEnd(tP, tQ, points, kinds, &n, u, 0.0, qs, EndCode(u));
    added += n - before;
  }
  if (n < 2 && GkArcRecParamOfPoint(p, &qe, &u, nullptr)) {
    const int before = n;
    AddEnd(tP, tQ, points, kinds, &n, u, 1.0, qe, EndCode(u));
    added += n - before;
  }
  if (added == 2 && kinds[0] == GK_XING_END_TO_END && kinds[1] == GK_XING_END_TO_END) {
    const bool startsMeet = std::fabs(tP[0]) <= res && std::fabs(tQ[0]) <= res;
    const bool endsMeet = std::fabs(tP[1] - 1.0) <= res && std::fabs(tQ[1] - 1.0) <= res;
    // Starts and ends that meet pairwise mean the records coincide, not that they merely touch at
    // two ends.
    if (startsMeet && endsMeet) kinds[0] = kinds[1] = GK_XING_OVERLAP_END;
  }
  return GkSortXingArrays(tP, tQ, points, kinds, n);
}
