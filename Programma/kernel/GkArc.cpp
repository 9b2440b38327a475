// Arc edge operations over the record and its complement.
#include "kernel/GkArc.h"

#include <cmath>
#include <numbers>

#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Extends arc records, which cover parameters 0 to 1, to edges running to 2, where 1 to 2 lies on
// the complement arc; a full circle is thus a half circle with end parameter 2. A parameter above
// 1 is shifted down by one and handed to the complement, which a straight record does not have. A
// record flagged degenerate stands for its centre: it keeps a real arc from which the centre is
// computed, while its length, radius and bulge read as zero. Records from the allocating functions
// go back through GkArcRecFree.
bool IsStraight(const GkArcRec* r) { return std::fabs(4.0 * r->bulge) <= g_dGkResolution; }

// Clamps t to 0..2 and picks the record or its complement; returns the record parameter.
double Split(const GkArcRec* rec, double t, GkArcRec* local, const GkArcRec** which) {
  // Written as a negation so that NaN also becomes 0.
  if (!(t > 0.0)) t = 0.0;
  if (t > 2.0) t = 2.0;
  *which = rec;
  // 1.25 becomes 0.25 on the complement, while exactly 1 stays on the record. A straight record
  // has no complement and gets t unchanged.
  if (t > 1.0 && GkArcRecComplement(rec, local)) {
    *which = local;
    return t - 1.0;
  }
  return t;
}

bool InRange(double t, double t1, double t2) {
  return t >= t1 - g_dGkResolution && t <= t2 + g_dGkResolution;
}

bool CentreAt(const GkArcRec* rec, const GkPoint* q) {
  GkPoint c;
  GkArcRecCentre(rec, &c);
  return std::fabs(c.x - q->x) <= g_dGkTolerance && std::fabs(c.y - q->y) <= g_dGkTolerance;
}

}  // namespace

GkArcRec* GkArcRecAlloc() { return static_cast<GkArcRec*>(GkPoolAlloc(&g_gkArcRecPool, sizeof(GkArcRec))); }

void GkArcRecFree(GkArcRec* rec) { GkPoolFree(rec, &g_gkArcRecPool, nullptr); }

GkArcRec* GkArcRecAssign(const GkArcRec* src, GkArcRec* dst) {
  GkArcRecCopy(src, dst);
  dst->degenerate = src->degenerate;
  return dst;
}

GkArcRec* GkArcRecDup(const GkArcRec* rec) {
  GkArcRec* r = GkArcRecAlloc();
  if (r) GkArcRecAssign(rec, r);
  return r;
}

GkArcRec* GkArcRecComplementFlagged(const GkArcRec* rec, GkArcRec* out) {
  if (!GkArcRecComplement(rec, out)) return nullptr;
  out->degenerate = rec->degenerate;
  return out;
}

double GkArcRecSetAngles(const GkPoint* centre, double radius, double startAngle, double sweep, int sense,
                         GkArcRec* out) {
  out->degenerate = 0;
  if (std::fabs(radius) <= g_dGkTolerance) {
    // The chord is 2 * radius * s, so this radius keeps it at 0.1 times the ratio; a half circle
    // has s = 1 and radius 0.05 times the ratio. The floor of 0.01 avoids a division by zero and
    // caps the radius at 5 times the ratio.
    double s = std::fabs(std::sin(sweep * 0.5));
    if (s <= 0.01) s = 0.01;
    radius = GkGetToleranceRatio() * 0.05 / s;
    out->degenerate = 1;
  }
  // One record cannot hold a whole turn: its ends would coincide, and the bulge, the tangent of a
  // quarter of the sweep, has no finite value at 2 pi. Half a turn is stored and the complement
  // supplies the rest.
  if (sweep < 2.0 * std::numbers::pi - g_dGkResolution) {
    GkArcRecFromAngles(centre, radius, startAngle, sweep, sense, out);
    return 1.0;
  }
  GkArcRecFromAngles(centre, radius, startAngle, std::numbers::pi, sense, out);
  return 2.0;
}

GkArcRec* GkArcRecNewAngles(const GkPoint* centre, double radius, double startAngle, double sweep, int sense,
                            double* endParam) {
  GkArcRec* r = GkArcRecAlloc();
  if (r) *endParam = GkArcRecSetAngles(centre, radius, startAngle, sweep, sense, r);
  return r;
}

void GkArcRecSetBulge(const GkPoint* start, const GkPoint* end, double bulge, GkArcRec* out) {
  GkArcRecFromBulge(start, end, bulge, out);
  out->degenerate = 0;
}

// Parameters 0 to 1 cover half the circle; the caller has to use 2 as the end parameter for the
// whole.
void GkCircleRecSet(const GkPoint* centre, double radius, GkArcRec* out) {
  out->degenerate = 0;
  if (std::fabs(radius) <= g_dGkTolerance) {
    radius = GkGetToleranceRatio() * 0.1;
    out->degenerate = 1;
  }
  GkArcRecHalfCircle(centre, radius, out);
}

GkArcRec* GkCircleRecNew(const GkPoint* centre, double radius) {
  GkArcRec* r = GkArcRecAlloc();
  if (r) GkCircleRecSet(centre, radius, r);
  return r;
}

void GkCircleRecSetThrough(const GkPoint* centre, const GkPoint* p, GkArcRec* out) {
  if (std::fabs(p->x - centre->x) <= g_dGkTolerance && std::fabs(p->y - centre->y) <= g_dGkTolerance) {
    GkCircleRecSet(centre, 0.0, out);
    return;
  }
  GkArcRecHalfCircleThrough(centre, p, out);
  out->degenerate = 0;
}

GkArcRec* GkCircleRecNewThrough(const GkPoint* centre, const GkPoint* p) {
  GkArcRec* r = GkArcRecAlloc();
  if (r) GkCircleRecSetThrough(centre, p, r);
  return r;
}

GkArcRec* GkArcRecNew3P(const GkPoint* first, const GkPoint* mid, const GkPoint* last) {
  GkArcRec* r = GkArcRecAlloc();
  if (!r) return nullptr;
  r->degenerate = 0;
  // For a shallow arc 4 * bulge is nearly its sweep in radians, so this also refuses points that
  // are almost in line. A refused record goes back to the pool before null is returned.
  if (!GkArcRecThrough3P(first, mid, last, r) || IsStraight(r)) {
    GkArcRecFree(r);
    return nullptr;
  }
  return r;
}

GkArcRec* GkArcRecNewCentre(const GkPoint* centre, const GkPoint* start, const GkPoint* end, int sense) {
  GkArcRec* r = GkArcRecAlloc();
  if (!r) return nullptr;
  r->degenerate = 0;
  if (!GkArcRecFromCentre(start, end, centre, sense, r)) {
    GkArcRecFree(r);
    return nullptr;
  }
  return r;
}

GkArcRec* GkArcRecNewStartDir(const GkPoint* start, const GkPoint* dir, const GkPoint* end) {
  GkArcRec* r = GkArcRecAlloc();
  if (!r) return nullptr;
  r->degenerate = 0;
  if (!GkArcRecFromStartDir(start, dir, end, r)) {
    GkArcRecFree(r);
    return nullptr;
  }
  return r;
}

// Builds the arc backwards, from end to start, then reverses it. An endDir of (1, 0) is passed as
// (-1, 0), and after the reversal the arc arrives at end along (1, 0).
GkArcRec* GkArcRecNewEndDir(const GkPoint* start, const GkPoint* end, const GkPoint* endDir) {
  const GkPoint back = {-endDir->x, -endDir->y};
  GkArcRec* r = GkArcRecNewStartDir(end, &back, start);
  if (r) GkArcRecReverse(r, r);
  return r;
}

// out needs room for n + 1 points, the position and then n derivatives. A degenerate arc gives its
// centre for whatever t, with zero derivatives.
bool GkArcEval(const GkArcRec* rec, double t, int n, GkPoint* out) {
  if (rec->degenerate) {
    GkArcRecCentre(rec, &out[0]);
    for (int k = 1; k <= n; ++k) out[k].x = out[k].y = 0.0;
    return true;
  }
  GkArcRec local;
  const GkArcRec* which;
  const double u = Split(rec, t, &local, &which);
  return GkArcRecEvalDerivs(which, u, n, out);
}

bool GkArcEvalDir(const GkArcRec* rec, double t, GkPoint* point, GkPoint* dir) {
  GkArcRec local;
  const GkArcRec* which;
  const double u = Split(rec, t, &local, &which);
  GkArcRecEval(which, u, point, dir);
  // Overwrites the point after the evaluation; dir still comes from the stored arc, so a
  // degenerate edge keeps a direction.
  if (rec->degenerate && point) GkArcRecCentre(rec, point);
  return true;
}

double GkArcLength(const GkArcRec* rec, double t1, double t2) {
  if (rec->degenerate) return 0.0;
  const double tol = g_dGkTolerance;
  GkArcRec comp, sub;
  const bool hasComp = GkArcRecComplement(rec, &comp) != nullptr;
  if (std::fabs(t1) <= tol && std::fabs(t2 - 1.0) <= tol) return GkArcRecLength(rec);
  if (std::fabs(t1) <= tol && std::fabs(t2 - 2.0) <= tol && hasComp)
    return GkArcRecLength(rec) + GkArcRecLength(&comp);
  if (t2 < 1.0 || !hasComp) {
    GkArcRecSub(rec, t1, t2, &sub);
    return GkArcRecLength(&sub);
  }
  if (t1 > 1.0) {
    GkArcRecSub(&comp, t1 - 1.0, t2 - 1.0, &sub);
    return GkArcRecLength(&sub);
  }
  // The range crosses 1: 0.5 to 1.5 is 0.5 to 1 on the record plus 0 to 0.5 on the complement.
  GkArcRecSub(rec, t1, 1.0, &sub);
  double len = GkArcRecLength(&sub);
  GkArcRecSub(&comp, 0.0, t2 - 1.0, &sub);
  return len + GkArcRecLength(&sub);
}

bool GkArcNearPoint(const GkArcRec* rec, double t1, double t2, const GkPoint* q, double limit, double* t,
                    double* dist) {
  if (rec->degenerate) {
    GkPoint c;
    GkArcRecCentre(rec, &c);
    if (t) *t = 0.5;
    // The limit is compared with the sum of the axis offsets, 7 for offsets 3 and 4, while dist
    // gets the straight distance 5. t is set even when the answer is false.
    if (std::fabs(c.x - q->x) + std::fabs(c.y - q->y) > limit) return false;
    if (dist) *dist = GkDist(&c, q);
    return true;
  }
  double tt, dd;
  if (GkArcRecNearPoint(rec, q, limit, &tt, &dd) && InRange(tt, t1, t2)) {
    if (t) *t = tt;
    if (dist) *dist = dd;
    return true;
  }
  GkArcRec comp;
  if (t2 > 1.0 + g_dGkResolution && GkArcRecComplement(rec, &comp) &&
      GkArcRecNearPoint(&comp, q, limit, &tt, &dd)) {
    tt += 1.0;
    // Both results are stored before the range test, so they count only with a true return.
    if (t) *t = tt;
    if (dist) *dist = dd;
    return InRange(tt, t1, t2);
  }
  return false;
}

bool GkArcParamOfPoint(const GkArcRec* rec, double t1, double t2, const GkPoint* q, double* t,
                       GkPoint* foot) {
  const double res = g_dGkResolution;
  double ta = 0.0, tb = 0.0;
  GkPoint fa = {0.0, 0.0}, fb = {0.0, 0.0};
  bool a = false, b = false;
  if (t2 > 1.0) {
    a = t1 < 1.0 && GkArcRecParamOfPoint(rec, q, &ta, &fa) && InRange(ta, t1, t2);
    GkArcRec comp;
    if (GkArcRecComplement(rec, &comp) && GkArcRecParamOfPoint(&comp, q, &tb, &fb)) {
      // On a full circle parameter 2 is the same point as 0. Leaving out the complement's end
      // gives that point the single answer 0.
      b = tb <= 1.0 - res && InRange(tb + 1.0, t1, t2);
      tb += 1.0;
    }
  } else {
    a = GkArcRecParamOfPoint(rec, q, &ta, &fa) && InRange(ta, t1, t2);
  }
  if (a && b) {
    if (GkDist(&fb, q) < GkDist(&fa, q)) a = false;
  }
  if (a || b) {
    *t = a ? ta : tb;
    if (foot) *foot = a ? fa : fb;
    return true;
  }
  // From the centre the whole arc is equally far, so the middle of the range is taken: 1 for a
  // range of 0 to 2.
  if (CentreAt(rec, q)) {
    *t = (t1 + t2) * 0.5;
    if (foot) GkArcEvalDir(rec, *t, foot, nullptr);
    return true;
  }
  return false;
}

void GkArcBox(const GkArcRec* rec, double t1, double t2, GkBox* box) {
  if (rec->degenerate) {
    GkPoint c;
    GkArcRecCentre(rec, &c);
    GkBoxFromPoint(box, &c);
    return;
  }
  if (t2 <= 1.0 + g_dGkResolution) {
    GkArcRecBoxInit(rec, t1, t2, box);
    return;
  }
  const double r = GkArcRecRadius(rec);
  // Past 1 the box of the whole circle is used, also for a part such as 0.5 to 1.5, so it may be
  // larger than the arc. Radius 2 about (1, 1) gives -1 to 3 on both axes.
  if (r >= 0.0) {
    GkPoint c;
    GkArcRecCentre(rec, &c);
    box->xmin = c.x - r;
    box->ymin = c.y - r;
    box->xmax = c.x + r;
    box->ymax = c.y + r;
    return;
  }
  GkPoint p;
  GkArcEvalDir(rec, t1, &p, nullptr);
  GkBoxFromPoint(box, &p);
  GkArcEvalDir(rec, t2, &p, nullptr);
  GkBoxExtend(box, &p);
}

bool GkArcIsDegenerate(const GkArcRec* rec) { return rec->degenerate != 0; }

double GkArcRadius(const GkArcRec* rec) { return rec->degenerate ? 0.0 : GkArcRecRadius(rec); }

double GkArcBulge(const GkArcRec* rec) { return rec->degenerate ? 0.0 : rec->bulge; }

double GkArcSweepBetween(const GkArcRec* rec, double t1, double t2) {
  return rec->degenerate ? 0.0 : GkArcRecSweepBetween(rec, t1, t2);
}

int GkArcSense(const GkArcRec* rec) { return rec->degenerate ? 0 : GkArcRecSense(rec); }

void GkArcCentre(const GkArcRec* rec, GkPoint* out) { GkArcRecCentre(rec, out); }

bool GkArcCurvature(const GkArcRec* rec, double* out) {
  if (rec->degenerate) return false;
  *out = GkArcRecCurvature(rec);
  return true;
}

int GkArcControlPoints(const GkArcRec* rec, bool fullCircle, GkWeightedPoint* out) {
  return rec->degenerate ? 0 : GkArcRecControlPoints(rec, fullCircle, out);
}

void GkArcTranslate(const GkArcRec* rec, const GkPoint* v, GkArcRec* out) {
  // Saved first, so that the flag survives when out is rec itself.
  const unsigned char flag = rec->degenerate;
  GkArcRecTranslate(rec, v, out);
  out->degenerate = flag;
}

void GkArcScale(const GkArcRec* rec, const GkPoint* k, double f, GkArcRec* out) {
  const unsigned char flag = rec->degenerate;
  GkArcRecScale(rec, k, f, out);
  out->degenerate = flag;
}

void GkArcRotate(const GkArcRec* rec, const GkPoint* centre, double c, double s, GkArcRec* out) {
  const unsigned char flag = rec->degenerate;
  GkArcRecRotate(rec, centre, c, s, out);
  out->degenerate = flag;
}

void GkArcMirror(const GkArcRec* rec, const GkPoint* a, const GkPoint* n, GkArcRec* out) {
  const unsigned char flag = rec->degenerate;
  GkArcRecMirror(rec, a, n, out);
  out->degenerate = flag;
}

bool GkArcTransform(const GkArcRec* rec, const GkMatrix* m, GkArcRec* out) {
  out->degenerate = rec->degenerate;
  return GkArcRecTransform(rec, m, out);
}

bool GkArcOffset(const GkArcRec* rec, double d, GkArcRec* out) {
  if (rec->degenerate) {
    // Copied because out may be rec. A degenerate source can grow back into a real arc, hence the
    // cleared flag.
    const GkArcRec src = *rec;
    GkArcRecCopy(&src, out);
    out->degenerate = 0;
    return GkArcRecOffsetDegenerate(&src, d, out);
  }
  const GkArcRec src = *rec;
  // Radius 5 offset inward by 5 leaves 0, which fails this test; out then keeps the source's
  // radius 5 with the flag set.
  if (GkArcRecOffset(&src, d, out) && GkArcRecRadius(out) > g_dGkTolerance) {
    out->degenerate = 0;
    return true;
  }
  // The collapsed offset is the source flagged degenerate: it stands for the centre.
  GkArcRecAssign(&src, out);
  out->degenerate = 1;
  return true;
}

bool GkArcFlattenStep(const GkArcRec* rec, double from, double to, double chordTol, bool forward,
                      GkPoint* points, GkEdgeRef* positions, int capacity, int* count, double* stop) {
  const double res = g_dGkResolution;
  if (rec->degenerate) {
    GkPoint c;
    GkArcRecCentre(rec, &c);
    if (*count >= capacity) {
      *stop = from;
      return false;
    }
    // The centre is written twice, at from and at to, so that the edge still has both ends.
    points[*count] = c;
    if (positions) positions[*count] = GkEdgeRef{from, 0};
    ++*count;
    if (*count >= capacity) {
      *stop = to;
      return false;
    }
    points[*count] = c;
    if (positions) positions[*count] = GkEdgeRef{to, to > 1.0 ? 1 : 0};
    ++*count;
    *stop = to;
    return true;
  }
  GkArcRec comp;
  const bool hasComp = GkArcRecComplement(rec, &comp) != nullptr;
  auto onRec = [&](double a, double b) {
    return GkArcRecFlatten(rec, a, b, 0, chordTol, forward, points, positions, capacity, count, stop);
  };
  auto onComp = [&](double a, double b) {
    return GkArcRecFlatten(&comp, a, b, 1, chordTol, forward, points, positions, capacity, count, stop);
  };
  if (forward) {
    if (to <= 1.0 + res || !hasComp) return onRec(from, std::fmin(to, 1.0));
    // The && stops the walk when the record part fills the array, leaving stop where the next call
    // resumes. Both parts write the point at 1, so it appears twice.
    if (from < 1.0 - res) return onRec(from, 1.0) && onComp(0.0, to - 1.0);
    return onComp(from - 1.0, to - 1.0);
  }
  // Backward ranges are still passed low end first: 1.5 to 0.25 becomes 0 to 0.5 on the
  // complement, then 0.25 to 1 on the record.
  if (from <= 1.0 + res || !hasComp) return onRec(to, std::fmin(from, 1.0));
  if (to < 1.0 - res) return onComp(0.0, from - 1.0) && onRec(to, 1.0);
  return onComp(to - 1.0, from - 1.0);
}
