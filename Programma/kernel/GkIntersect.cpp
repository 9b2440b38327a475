// Line and arc intersection primitives, overlaps of collinear lines and cocircular arcs.
#include "kernel/GkIntersect.h"

#include <cmath>
#include <utility>

#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkLine.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"
#include "kernel/GkXing.h"

namespace {

// Finds where lines and arcs cross or touch, and where two of them on the same line or circle
// overlap. The intersection functions work on unbounded lines and whole circles, so callers must
// compare the parameters with their own ranges; a result of -1 says that both lie on one line or
// circle. The overlap functions serve that case and take the ranges directly. Results go into
// parallel arrays owned by the caller, one slot per record. Distances are compared with
// g_dGkTolerance, and most parameter comparisons use g_dGkResolution.
double L1(double x, double y) { return std::fabs(x) + std::fabs(y); }

// Arcs failing this test are too flat for the formulas that need a centre and a radius; they go to
// the GkArcRecIntersect routines instead.
bool IsArc(const GkArcRec* r) { return std::fabs(4.0 * r->bulge) > g_dGkResolution; }

// Each axis is compared separately, so points up to about 1.41 tolerances apart along a diagonal
// still count as near.
bool Near(const GkPoint& a, const GkPoint& b) {
  return std::fabs(a.x - b.x) <= g_dGkTolerance && std::fabs(a.y - b.y) <= g_dGkTolerance;
}

// A view of the caller's arrays, with n as the next free slot. Add does not check the capacity, so
// its callers must limit the number of records.
struct Records {
  double* tA;
  double* tB;
  GkPoint* points;
  int32_t* kinds;
  int n;
  void Add(double a, double b, const GkPoint& p, int32_t kind) {
    tA[n] = a;
    tB[n] = b;
    if (points) points[n] = p;
    kinds[n] = kind;
    ++n;
  }
};

// Appends to `out` the records of a and b (either may be a complement, flagged by aComp/bComp)
// whose complement parameters lie strictly inside (resolution, 1 - resolution).
void AppendRecordPairs(const GkArcRec* a, bool aComp, const GkArcRec* b, bool bComp, Records* out) {
  double ta[2], tb[2];
  GkPoint pts[2];
  int32_t kinds[2];
  const int k = GkArcRecIntersect(a, b, ta, tb, pts, kinds);
  const double res = g_dGkResolution;
  for (int i = 0; i < k && out->n < 2; ++i) {
    // The ends of a complement are also the ends of the arc itself, whose own pass covers them;
    // skipping them here avoids recording them twice.
    if (aComp && !(ta[i] > res && ta[i] < 1.0 - res)) continue;
    if (bComp && !(tb[i] > res && tb[i] < 1.0 - res)) continue;
    // A complement occupies parameters 1 to 2 of the whole circle, so 0.25 on it is stored as
    // 1.25.
    out->Add(ta[i] + (aComp ? 1.0 : 0.0), tb[i] + (bComp ? 1.0 : 0.0), pts[i], kinds[i]);
  }
}

}  // namespace

int GkIntersectLineLine(const GkLineRec* a, const GkLineRec* b, double* tA, double* tB, GkPoint* points,
                        int32_t* kinds, unsigned char* flags) {
  const double tol = g_dGkTolerance;
  if (flags) flags[0] = 0;
  const double dx = a->x1 - a->x0, dy = a->y1 - a->y0;
  const double ex = b->x1 - b->x0, ey = b->y1 - b->y0;
  const double wx = b->x0 - a->x0, wy = b->y0 - a->y0;
  const double c = ey * dx - ex * dy;
  // c is the cross product of both directions, and it is compared with the shorter line's length
  // so that the parallel test follows the size of the input. For (0,0)-(4,0) and (1,-1)-(1,1), c
  // is 8, tA is 2 / 8 = 0.25 and tB is 4 / 8 = 0.5, which gives the point (1,0).
  if (std::fabs(c) > tol * std::fmin(L1(dx, dy), L1(ex, ey))) {
    tA[0] = (wx * ey - wy * ex) / c;
    tB[0] = (wx * dy - wy * dx) / c;
    if (points) points[0] = GkPoint{a->x0 + tA[0] * dx, a->y0 + tA[0] * dy};
    kinds[0] = GK_XING_CROSS;
    return 1;
  }
  // For parallel lines this compares the distance of b's start from line a with the tolerance,
  // multiplied through by a's length to avoid a division.
  return std::fabs(wx * dy - wy * dx) <= tol * L1(dx, dy) ? -1 : 0;
}

int GkIntersectLineArcRec(const GkLineRec* line, const GkArcRec* arc, double* tLine, double* tArc,
                          GkPoint* points, int32_t* kinds, unsigned char* flags) {
  const double tol = g_dGkTolerance;
  if (!IsArc(arc)) {
    // The record routine takes the arc first, so both the inputs and the parameter arrays change
    // places here.
    const int n = GkArcRecIntersectLine(arc, line, tArc, tLine, points, kinds);
    for (int i = 0; flags && i < n; ++i) flags[i] = 0;
    return n;
  }
  const double dx = line->x1 - line->x0, dy = line->y1 - line->y0;
  const double dlen = std::hypot(dx, dy);
  // A line of coinciding points has no direction to step along.
  if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) return 0;
  GkPoint c, f;
  GkArcRecCentre(arc, &c);
  const double r = GkArcRecRadius(arc);
  GkLineProject(line, &c, &f);
  const double h = GkDist(&f, &c);
  if (r - h < -tol) return 0;
  // Half the chord, expressed as a line parameter. With r = 5, h = 3 and a line of length 8, half
  // the chord is 4 and s is 0.5. A line up to one tolerance outside the circle gets s = 0, which
  // avoids the root of a negative number.
  const double s = r - h <= 0.0 ? 0.0 : std::sqrt(r * r - h * h) / dlen;
  const GkPoint p1 = {f.x + s * dx, f.y + s * dy}, p2 = {f.x - s * dx, f.y - s * dy};
  GkPoint cand[2];
  int32_t kind[2];
  unsigned char flag[2] = {0, 0};
  int m;
  if (GkDist(&p1, &p2) > tol) {
    cand[0] = p1;
    cand[1] = p2;
    kind[0] = kind[1] = GK_XING_CROSS;
    // A nearly tangent line can still cut a long chord: with r = 100 and r - h = 0.00005, the
    // points are about 0.2 apart. They remain two crossings, but the flag marks them as near
    // tangency.
    if (r - h < tol) flag[0] = flag[1] = 1;
    m = 2;
  } else {
    GkMidPoint(&p1, &p2, &cand[0]);
    kind[0] = GK_XING_TOUCH;
    m = 1;
  }
  int n = 0;
  for (int i = 0; i < m; ++i) {
    double t;
    // The range 0 to 2 accepts the whole circle. A candidate that gets no parameter is dropped,
    // and n keeps the stored results contiguous.
    if (!GkArcParamOfPoint(arc, 0.0, 2.0, &cand[i], &t, nullptr)) continue;
    tArc[n] = t;
    tLine[n] = GkLineProject(line, &cand[i], nullptr);
    points[n] = cand[i];
    kinds[n] = kind[i];
    if (flags) flags[n] = flag[i];
    ++n;
  }
  return n;
}

int GkIntersectArcArcRec(const GkArcRec* a, const GkArcRec* b, double* tA, double* tB, GkPoint* points,
                         int32_t* kinds, unsigned char* flags) {
  const double tol = g_dGkTolerance;
  Records out = {tA, tB, points, kinds, 0};
  if (a->degenerate || b->degenerate || !IsArc(a) || !IsArc(b)) {
    const int k = GkArcRecIntersect(a, b, tA, tB, points, kinds);
    // Coincident carriers (-1) end the search before complements are tried. Otherwise the pairings
    // with complements below only fill the slots still free, up to two records.
    if (k < 0) return k;
    out.n = k;
    GkArcRec ca{}, cb{};
    const bool hasA = GkArcRecComplement(a, &ca) != nullptr;
    const bool hasB = GkArcRecComplement(b, &cb) != nullptr;
    if (hasA) AppendRecordPairs(&ca, true, b, false, &out);
    if (hasB) AppendRecordPairs(a, false, &cb, true, &out);
    if (hasA && hasB) AppendRecordPairs(&ca, true, &cb, true, &out);
    for (int i = 0; flags && i < out.n; ++i) flags[i] = 0;
    return out.n;
  }
  GkPoint c1, c2;
  GkArcRecCentre(a, &c1);
  GkArcRecCentre(b, &c2);
  const double r1 = GkArcRecRadius(a), r2 = GkArcRecRadius(b);
  const double dx = c2.x - c1.x, dy = c2.y - c1.y;
  // Concentric circles either coincide or never meet. Returning here also keeps the divisions by
  // the squared centre distance away from zero.
  if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) return std::fabs(r1 - r2) <= tol ? -1 : 0;
  const double ar = 1.0 / ((dx / r1) * (dx / r1) + (dy / r1) * (dy / r1));
  const double dd = dx * dx + dy * dy;
  // In units of the centre distance, m is how far along c1 to c2 the common chord lies, and q is
  // half its length. For r1 = r2 = 5 and centres 8 apart, ar is 0.390625, m is 0.5 and q is 0.375:
  // the points lie 4 along and 3 to either side.
  const double m = (ar + 1.0 - r2 * r2 / dd) * 0.5;
  double q = ar - m * m;
  // Circles that do not reach each other give a negative value; zero then puts both candidates on
  // the centre line, and the comparison of fa with fb below decides whether they count.
  q = q <= 0.0 ? 0.0 : std::sqrt(q);
  const GkPoint base = {c1.x + m * dx, c1.y + m * dy};
  const GkPoint cand[2] = {{base.x - q * dy, base.y + q * dx}, {base.x + q * dy, base.y - q * dx}};
  for (int i = 0; i < 2; ++i) {
    double ta, tb;
    GkPoint fa, fb;
    if (!GkArcParamOfPoint(a, 0.0, 2.0, &cand[i], &ta, &fa)) continue;
    if (!GkArcParamOfPoint(b, 0.0, 2.0, &cand[i], &tb, &fb)) continue;
    if (!Near(fa, fb)) continue;
    GkPoint mid;
    GkMidPoint(&fa, &fb, &mid);
    out.Add(ta, tb, mid, GK_XING_CROSS);
  }
  if (out.n == 2 && Near(points[0], points[1])) {
    // One touching point; the seam of a full circle keeps the parameter near 0.
    auto merge = [](double x, double y) {
      // Parameters 0.01 and 1.99 lie on either side of the seam. Their average, 1.0, would be
      // elsewhere on the circle, so 0.01 is kept.
      if (y < 0.5 && x > 1.5) return y;
      if (x < 0.5 && y > 1.5) return x;
      return (x + y) * 0.5;
    };
    GkMidPoint(&points[0], &points[1], &points[0]);
    tA[0] = merge(tA[0], tA[1]);
    tB[0] = merge(tB[0], tB[1]);
    kinds[0] = GK_XING_TOUCH;
    if (flags) flags[0] = 0;
    return 1;
  }
  if (out.n == 1) {
    if (flags) flags[0] = 0;
  } else if (out.n == 2 && flags) {
    const double d = std::sqrt(dd);
    // Two crossings are flagged when the centre distance is within tolerance of the sum or the
    // difference of the radii. For radii 5 and 3 that is near 8 or near 2.
    const bool apart =
        std::fabs(d - r1 - r2) > tol && std::fabs(d - r1 + r2) > tol && std::fabs(d + r1 - r2) > tol;
    flags[0] = flags[1] = apart ? 0 : 1;
  }
  return out.n;
}

// The lines must already be known to be collinear, and both ranges must ascend, because inA and
// inB test between the lower and upper bound.
int GkLineOverlap(const GkLineRec* a, double tA0, double tA1, const GkLineRec* b, double tB0, double tB1,
                  double* tA, double* tB, GkPoint* points, int32_t* kinds) {
  const double res = g_dGkResolution;
  GkPoint a0, a1, b0, b1;
  GkLineEvalDir(a, tA0, &a0, nullptr);
  GkLineEvalDir(a, tA1, &a1, nullptr);
  GkLineEvalDir(b, tB0, &b0, nullptr);
  GkLineEvalDir(b, tB1, &b1, nullptr);
  auto inB = [&](const GkPoint& x, double* u) {
    *u = GkLineProject(b, &x, nullptr);
    return tB0 <= *u && *u <= tB1;
  };
  auto inA = [&](const GkPoint& x, double* t) {
    *t = GkLineProject(a, &x, nullptr);
    return tA0 <= *t && *t <= tA1;
  };
  // Directions are compared along the axis on which a extends further, where the sign of the run
  // is least affected by rounding.
  const bool alongX = std::fabs(a1.y - a0.y) < std::fabs(a1.x - a0.x);
  const double runA = alongX ? a1.x - a0.x : a1.y - a0.y;
  const double runB = alongX ? b1.x - b0.x : b1.y - b0.y;
  const bool same = (runA > 0.0) == (runB > 0.0);
  Records r = {tA, tB, points, kinds, 0};
  double u, t;
  // A range that shrinks to one point can yield at most one record, so it is settled before the
  // general case.
  if (Near(a0, a1)) {
    if (Near(b0, b1)) {
      if (Near(a0, b0)) r.Add(tA0, tB0, a0, GK_XING_OVERLAP_END);
    } else if (inB(a0, &u)) {
      r.Add(tA0, u, a0, GK_XING_OVERLAP_END);
    }
    return r.n;
  }
  if (Near(b0, b1)) {
    if (inA(b0, &t)) r.Add(t, tB0, b0, GK_XING_OVERLAP_END);
    return r.n;
  }
  if (inB(a0, &u)) r.Add(tA0, u, a0, GK_XING_OVERLAP_END);
  if (inB(a1, &u)) r.Add(tA1, u, a1, GK_XING_OVERLAP_END);
  // Two records at one parameter on a stand for one touching point; at the end where the
  // lines meet it is a touch end to end.
  auto merged = [&](bool fromB0) {
    if (r.n != 2 || std::fabs(tA[0] - tA[1]) > res) return false;
    // If both lines run the same way, b's start can meet a end to end only at tA1; if they run
    // against each other, only at tA0. For b's end it is the other way round.
    const double meet = fromB0 ? (same ? tA1 : tA0) : (same ? tA0 : tA1);
    // The duplicate's slot is freed even when this is not an end-to-end touch. With a over 0 to 1
    // and b covering its first half, a's start and b's start coincide at 0; dropping the second
    // leaves room for b's end at 0.5.
    r.n = 1;
    if (std::fabs(tA[0] - meet) <= res) {
      kinds[0] = GK_XING_END_TO_END;
      return true;
    }
    return false;
  };
  if (r.n < 2 && inA(b0, &t)) {
    r.Add(t, tB0, b0, GK_XING_OVERLAP_END);
    if (merged(true)) return 1;
  }
  if (r.n < 2 && inA(b1, &t)) {
    r.Add(t, tB1, b1, GK_XING_OVERLAP_END);
    if (merged(false)) return 1;
  }
  if (r.n == 1 && same) kinds[0] = GK_XING_END_TO_END;
  return GkSortXingArrays(tA, tB, points, kinds, r.n);
}

int GkArcOverlap(const GkArcRec* a, double tA0, double tA1, const GkArcRec* b, double tB0, double tB1,
                 double* tA, double* tB, GkPoint* points, int32_t* kinds) {
  const double res = g_dGkResolution;
  const bool fullA = std::fabs(tA0) <= res && std::fabs(tA1 - 2.0) <= res;
  const bool fullB = std::fabs(tB0) <= res && std::fabs(tB1 - 2.0) <= res;
  const bool any = fullA || fullB;
  auto kindAt = [&](double u, double lo, double hi) -> int32_t {
    // With a full circle on either side, a range end is just the seam, so it is not reported as
    // two arcs meeting.
    if (any) return GK_XING_OVERLAP_END;
    return (std::fabs(u - lo) <= res || std::fabs(u - hi) <= res) ? GK_XING_END_TO_END : GK_XING_OVERLAP_END;
  };
  int n = 0;
  auto add = [&](double ta, double tb, const GkPoint& p, int32_t kind) {
    tA[n] = ta;
    tB[n] = tb;
    points[n] = p;
    kinds[n] = kind;
    // The record is written first and counted only if it is new, so the next call overwrites a
    // rejected one. At most four calls are made, which is why arrays of four suffice.
    if (GkOverlapIsNew(tA, tB, kind, n)) ++n;
  };
  GkPoint p;
  double u;
  GkArcEvalDir(a, tA0, &p, nullptr);
  if (GkArcParamOfPoint(b, tB0, tB1, &p, &u, nullptr)) add(tA0, u, p, kindAt(u, tB0, tB1));
  GkArcEvalDir(a, tA1, &p, nullptr);
  if (GkArcParamOfPoint(b, tB0, tB1, &p, &u, nullptr)) add(tA1, u, p, kindAt(u, tB0, tB1));
  // For two full circles, the two ends of a already describe the overlap, so b's ends are not
  // added.
  if (fullA && fullB && n == 2) return GkSortXingArrays(tA, tB, points, kinds, n);
  GkArcEvalDir(b, tB0, &p, nullptr);
  if (GkArcParamOfPoint(a, tA0, tA1, &p, &u, nullptr)) add(u, tB0, p, kindAt(u, tA0, tA1));
  GkArcEvalDir(b, tB1, &p, nullptr);
  if (GkArcParamOfPoint(a, tA0, tA1, &p, &u, nullptr)) add(u, tB1, p, kindAt(u, tA0, tA1));
  // When start pairs with start and end with end, both records are relabelled as overlap ends.
  // Pairs joining one arc's start to the other's end stay end to end.
  if (n == 2 && kinds[0] == GK_XING_END_TO_END && kinds[1] == GK_XING_END_TO_END &&
      std::fabs(tA[0] - tA0) <= res && std::fabs(tB[0] - tB0) <= res && std::fabs(tA[1] - tA1) <= res &&
      std::fabs(tB[1] - tB1) <= res)
    kinds[0] = kinds[1] = GK_XING_OVERLAP_END;
  return GkSortXingArrays(tA, tB, points, kinds, n);
}

bool GkOverlapIsNew(const double* tA, const double* tB, int32_t kind, int i) {
  // Only end-to-end records are checked for repeats. Record i must already be in the arrays, since
  // it is compared with those before it.
  if (kind != GK_XING_END_TO_END || i < 1) return true;
  const double res = g_dGkResolution;
  auto same = [res](double x, double y) {
    const double d = std::fabs(x - y);
    // Parameters 0 and 2 are the same point of a circle, so a difference of 2 counts as equal.
    return d <= res || std::fabs(d - 2.0) <= res;
  };
  for (int j = 0; j < i; ++j)
    if (same(tA[j], tA[i]) && same(tB[j], tB[i])) return false;
  return true;
}

int GkSortXingArrays(double* tA, double* tB, GkPoint* points, int32_t* kinds, int count) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < count; ++i) {
      // The strict comparison leaves equal parameters in their order, which keeps the sort stable
      // and lets the loop end.
      if (tA[i] > tA[i + 1]) {
        std::swap(tA[i], tA[i + 1]);
        std::swap(tB[i], tB[i + 1]);
        if (points) std::swap(points[i], points[i + 1]);
        std::swap(kinds[i], kinds[i + 1]);
        swapped = true;
      }
    }
  }
  return count;
}

bool GkSegmentsCross(const GkPoint* p0, const GkPoint* p1, const GkPoint* q0, const GkPoint* q1) {
  const double tol = g_dGkTolerance;
  const double dx = p1->x - p0->x, dy = p1->y - p0->y;
  const double ex = q1->x - q0->x, ey = q1->y - q0->y;
  const double wx = q0->x - p0->x, wy = q0->y - p0->y;
  const double l1d = L1(dx, dy), l1e = L1(ex, ey);
  // A segment of coinciding end points: whether it lies on the other segment within tolerance.
  if (l1d == 0.0 || l1e == 0.0) {
    const GkPoint* pt = l1d == 0.0 ? p0 : q0;
    const GkPoint* s0 = l1d == 0.0 ? q0 : p0;
    const GkPoint* s1 = l1d == 0.0 ? q1 : p1;
    GkPoint foot;
    const double t = GkPointProjectOnLine(s0, s1, pt, &foot);
    return t >= 0.0 && t <= 1.0 && GkDist(&foot, pt) <= tol;
  }
  // The tolerance is a distance, while t and u are fractions of a segment, so it is divided by
  // each segment's length. A tolerance of 0.01 on a horizontal segment of length 10 allows 0.001
  // beyond either end.
  const double mA = tol / l1d, mB = tol / l1e;
  const double c = ey * dx - ex * dy;
  if (std::fabs(c) > tol) {
    const double t = (wx * ey - wy * ex) / c;
    const double u = (wx * dy - wy * dx) / c;
    return t >= -mA && t <= 1.0 + mA && u >= -mB && u <= 1.0 + mB;
  }
  if (std::fabs(wx * dy - wy * dx) > tol) return false;
  // Parallel segments on one line are compared along the axis with the larger extents, which also
  // keeps dk from being zero whenever possible.
  const bool useY =
      std::fabs(wx) + std::fabs(ex) + std::fabs(dx) <= std::fabs(wy) + std::fabs(ey) + std::fabs(dy);
  const double dk = useY ? dy : dx;
  if (dk == 0.0) return false;
  const double s0 = (useY ? wy : wx) / dk;
  const double s1 = s0 + (useY ? ey : ex) / dk;
  auto inside = [&](double s) { return s >= -mB && s <= 1.0 + mB; };
  // The last two tests catch q covering all of p, where neither end of q is inside. With p from 0
  // to 4 and q from -1 to 5, s0 is -0.25 and s1 is 1.25.
  return inside(s0) || inside(s1) || (s0 <= mB && s1 >= 1.0 - mB) || (s1 <= mB && s0 >= 1.0 - mB);
}
