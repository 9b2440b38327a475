// Closed-form geometry of the arc record.
#include "kernel/GkArcRec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "kernel/GkBezier.h"
#include "kernel/GkMem.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"

namespace {

// Sine and cosine of the half included angle.
void HalfAngle(double b, double* s, double* c) {
  // These are the double-angle formulas for b = tan(sweep / 4), and q is at least 1. Bulge 0 gives
  // s = 0, c = 1; bulge 1, a half circle, gives s = 1, c = 0.
  const double q = 1.0 + b * b;
  *s = 2.0 * b / q;
  *c = (1.0 - b * b) / q;
}

// For a small bulge 4 b is the sweep in radians, so the limit is on the turn, whatever the chord
// length.
bool IsStraight(const GkArcRec* r) { return std::fabs(4.0 * r->bulge) <= g_dGkResolution; }

// A record within 0.004 rad of a full turn (bulge beyond 1000) in centre form. Its middle weight
// cos(sweep / 2) nears -1 there, where the weighted form cancels away its precision (relatively about
// bulge^2 roundings); the point at t lies at the angle mid + 2 atan(bulge (2t - 1)) from the centre.
constexpr double kCentreFormBulge = 1000.0;

// Angle(0) and Angle(1) lie 2 atan(b) to either side of mid. b keeps its sign, so on a clockwise
// record the angle falls as t grows.
struct CentreForm {
  GkPoint c;
  double r = 0.0, mid = 0.0, b = 0.0;
  double Angle(double t) const { return mid + 2.0 * std::atan(b * (2.0 * t - 1.0)); }
};

// The centre form of a record whose bulge exceeds minBulge (by default that of the evaluation).
bool CentreFormOf(const GkArcRec* rec, CentreForm* f, double minBulge = kCentreFormBulge) {
  if (!(std::fabs(rec->bulge) > minBulge)) return false;
  f->b = rec->bulge;
  f->r = GkArcRecRadius(rec);
  GkArcRecCentre(rec, &f->c);
  f->mid = std::atan2(rec->y0 - f->c.y, rec->x0 - f->c.x) + 2.0 * std::atan(f->b);
  // A zero chord gives radius 0 and a huge bulge may give an infinite one. Both are refused, and
  // the caller goes on with the weighted form.
  return f->r > 0.0 && std::isfinite(f->r) && std::isfinite(f->mid);
}

// Extends the box by the circle's extremes along the axes between the angles a1 and a2.
void ExtendByAxisExtremes(const CentreForm& f, double a1, double a2, GkBox* box) {
  constexpr double kQuarter = std::numbers::pi / 2.0;
  const double lo = std::min(a1, a2), hi = std::max(a1, a2);
  for (double k = std::ceil(lo / kQuarter); k <= std::floor(hi / kQuarter); k += 1.0) {
    // The second fmod brings a negative k into 0..3: k = -1 gives 3, the lowest point of the
    // circle.
    const int q = static_cast<int>(std::fmod(std::fmod(k, 4.0) + 4.0, 4.0));
    const GkPoint p = {f.c.x + (q == 0   ? f.r
                                : q == 2 ? -f.r
                                         : 0.0),
                       f.c.y + (q == 1   ? f.r
                                : q == 3 ? -f.r
                                         : 0.0)};
    GkBoxExtend(box, &p);
  }
}

}  // namespace

bool GkArcRecEval(const GkArcRec* rec, double t, GkPoint* point, GkPoint* deriv) {
  if (CentreForm f; CentreFormOf(rec, &f)) {
    const double a = f.Angle(t), u = f.b * (2.0 * t - 1.0);
    const double ca = std::cos(a), sa = std::sin(a);
    if (point) *point = GkPoint{f.c.x + f.r * ca, f.c.y + f.r * sa};
    if (deriv) {
      // The angle 2 atan(u) grows by 4 b / (1 + u^2) per unit of t. The sign of b turns the
      // tangent round on a clockwise record.
      const double speed = f.r * 4.0 * f.b / (1.0 + u * u);
      *deriv = GkPoint{-speed * sa, speed * ca};
    }
    return true;
  }
  double s, c;
  HalfAngle(rec->bulge, &s, &c);
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  const double u = 1.0 - t;
  const double b0 = u * u, b1 = 2.0 * t * u, b2 = t * t;
  const double den = b0 + c * b1 + b2;
  if (point) {
    // This is the middle control point already multiplied by its weight c, which keeps it finite
    // at a half circle, where c is 0. For (0, 0) to (2, 0) with bulge 1 it is (0, -1); at t = 0.5
    // den is 0.5 and the point is (1, -1), the bottom of the circle.
    const double qx = c * (rec->x0 + rec->x1) * 0.5 + s * 0.5 * dy;
    const double qy = c * (rec->y0 + rec->y1) * 0.5 - s * 0.5 * dx;
    point->x = (b0 * rec->x0 + b1 * qx + b2 * rec->x1) / den;
    point->y = (b0 * rec->y0 + b1 * qy + b2 * rec->y1) / den;
  }
  if (deriv) {
    // The derivative reduces to a mix of the chord and its left normal. At t = 0, k1 = -s, k2 = c
    // and den = 1, which is the vector of GkArcRecStartDir; t = 1 gives that of GkArcRecEndDir.
    const double k1 = s * (b2 - b0);
    const double k2 = c * (b2 + b0) + b1;
    const double d2 = den * den;
    deriv->x = (k1 * -dy + k2 * dx) / d2;
    deriv->y = (k1 * dx + k2 * dy) / d2;
  }
  return true;
}

bool GkArcRecEvalDerivs(const GkArcRec* rec, double t, int n, GkPoint* out) {
  if (n <= 0) return GkArcRecEval(rec, t, &out[0], nullptr);
  if (n == 1) return GkArcRecEval(rec, t, &out[0], &out[1]);
  return GkArcRecHigherDerivs(rec, t, n, out);
}

bool GkArcRecHigherDerivs(const GkArcRec* rec, double t, int n, GkPoint* out) {
  GkWeightedPoint h[3];
  GkArcRecHomogeneous(rec, h);
  // Power form H0 + 2 (H1 - H0) t + (H2 - 2 H1 + H0) t^2.
  const GkWeightedPoint a1 = {2.0 * (h[1].x - h[0].x), 2.0 * (h[1].y - h[0].y), 2.0 * (h[1].w - h[0].w)};
  const GkWeightedPoint a2 = {h[2].x - 2.0 * h[1].x + h[0].x, h[2].y - 2.0 * h[1].y + h[0].y,
                              h[2].w - 2.0 * h[1].w + h[0].w};
  const int size = n < 2 ? 3 : n + 1;
  GkWeightedPoint* hd =
      static_cast<GkWeightedPoint*>(GkMemAlloc(static_cast<uint32_t>(size) * sizeof(GkWeightedPoint)));
  if (!hd) return false;
  // The derivatives are taken in homogeneous coordinates first and the weight is divided out
  // afterwards. The outcome is kept in ok so that hd is freed on failure too.
  GkQuadPowerEval(&h[0], &a1, &a2, t, n, hd);
  const bool ok = GkHomogToCartDerivs(hd, n, out);
  GkMemFree(hd);
  return ok;
}

void GkArcRecStartDir(const GkArcRec* rec, GkPoint* out) {
  double s, c;
  HalfAngle(rec->bulge, &s, &c);
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  // The tangent at the start is the chord turned back by half the sweep. Chord (2, 0) with bulge 1
  // gives (0, -2); GkArcRecEndDir turns it the other way, to (0, 2).
  out->x = c * dx + s * dy;
  out->y = -s * dx + c * dy;
}

void GkArcRecEndDir(const GkArcRec* rec, GkPoint* out) {
  double s, c;
  HalfAngle(rec->bulge, &s, &c);
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  out->x = c * dx - s * dy;
  out->y = s * dx + c * dy;
}

void GkArcRecMidControl(const GkArcRec* rec, GkWeightedPoint* out) {
  double s, c;
  HalfAngle(rec->bulge, &s, &c);
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  out->x = c * (rec->x0 + rec->x1) * 0.5 + s * 0.5 * dy;
  out->y = c * (rec->y0 + rec->y1) * 0.5 - s * 0.5 * dx;
  out->w = c;
}

void GkArcRecHomogeneous(const GkArcRec* rec, GkWeightedPoint* out3) {
  out3[0] = GkWeightedPoint{rec->x0, rec->y0, 1.0};
  GkArcRecMidControl(rec, &out3[1]);
  out3[2] = GkWeightedPoint{rec->x1, rec->y1, 1.0};
}

void GkArcRecCentre(const GkArcRec* rec, GkPoint* out) {
  const double b = rec->bulge;
  if (IsStraight(rec)) {
    out->x = rec->x1;
    out->y = rec->y1;
    return;
  }
  // f is the distance from the chord's middle to the centre in chord lengths, positive to the
  // left. (0, 0) to (2, 0) with b = 0.5 gives f = 0.375 and centre (1, 0.75). Past a half circle
  // its sign changes.
  const double f = (1.0 - b * b) / (4.0 * b);
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  out->x = (rec->x0 + rec->x1) * 0.5 - f * dy;
  out->y = (rec->y0 + rec->y1) * 0.5 + f * dx;
}

double GkArcRecRadius(const GkArcRec* rec) {
  if (IsStraight(rec)) return -1.0;
  const double b = rec->bulge;
  return std::hypot(rec->x1 - rec->x0, rec->y1 - rec->y0) * (1.0 + b * b) * 0.25 / std::fabs(b);
}

double GkArcRecCurvature(const GkArcRec* rec) {
  const double len = std::hypot(rec->x1 - rec->x0, rec->y1 - rec->y0);
  if (len <= g_dGkTolerance) return 0.0;
  const double b = rec->bulge;
  return 4.0 * b / ((1.0 + b * b) * len);
}

double GkArcRecLength(const GkArcRec* rec) {
  const double len = std::hypot(rec->x1 - rec->x0, rec->y1 - rec->y0);
  if (IsStraight(rec)) return len;
  const double b = rec->bulge;
  // This is radius times sweep with the 4 cancelled: a half circle over a chord of 2 gives 2 * (pi
  // / 4) * 2 = pi. At b = 0 it would be 0 / 0, hence the straight case above.
  return len * std::atan(b) * (1.0 + b * b) / b;
}

int GkArcRecSense(const GkArcRec* rec) { return rec->bulge > 0.0 ? 1 : -1; }

bool GkArcRecData(const GkArcRec* rec, GkPoint* centre, GkPoint* end, double* radius, double* startAngle,
                  double* sweep, int* sense) {
  if (end) *end = GkPoint{rec->x1, rec->y1};
  if (IsStraight(rec)) return false;
  GkPoint c;
  GkArcRecCentre(rec, &c);
  if (centre) *centre = c;
  const double r = GkArcRecRadius(rec);
  if (radius) *radius = r;
  if (r < 0.0) return false;
  if (startAngle) *startAngle = GkAngle(rec->y0 - c.y, rec->x0 - c.x);
  if (sweep) *sweep = 4.0 * std::atan(rec->bulge);
  if (sense) *sense = GkArcRecSense(rec);
  return true;
}

double GkArcRecSweepBetween(const GkArcRec* rec, double t1, double t2) {
  const double res = g_dGkResolution, b = rec->bulge;
  // The whole record and the whole circle (0 to 2) are answered directly, so parameters off by
  // rounding still give the full sweep.
  if (std::fabs(t1) <= res && std::fabs(t2 - 1.0) <= res) return std::fabs(4.0 * std::atan(b));
  if (std::fabs(t1) <= res && std::fabs(t2 - 2.0) <= res) return 2.0 * std::numbers::pi;
  if (t2 > 1.0 && t1 < 1.0)
    return std::fabs(4.0 * std::atan(GkArcSubBulge(b, t1, 1.0))) +
           std::fabs(4.0 * std::atan(GkArcSubBulge(b, 0.0, t2 - 1.0)));
  if (t2 > 1.0) return std::fabs(4.0 * std::atan(GkArcSubBulge(b, t1 - 1.0, t2 - 1.0)));
  return std::fabs(4.0 * std::atan(GkArcSubBulge(b, t1, t2)));
}

bool GkArcRecParamOfPoint(const GkArcRec* rec, const GkPoint* p, double* t, GkPoint* foot) {
  const double res = g_dGkResolution;
  if (CentreForm f; CentreFormOf(rec, &f)) {
    if (std::fabs(f.c.x - p->x) <= g_dGkTolerance && std::fabs(f.c.y - p->y) <= g_dGkTolerance) {
      *t = 0.5;
      return false;
    }
    // The turn from the middle, within half a turn either way.
    const double d = std::remainder(std::atan2(p->y - f.c.y, p->x - f.c.x) - f.mid, 2.0 * std::numbers::pi);
    // This inverts CentreForm::Angle: d = 2 atan(b (2t - 1)) solved for t.
    const double tt = 0.5 * (std::tan(0.5 * d) / f.b + 1.0);
    *t = tt;
    // By now t is written even if it lies off the record; foot is not. The negated test refuses
    // NaN as well.
    if (!(tt >= -res && tt <= 1.0 + res)) return false;
    if (foot) GkArcRecEval(rec, tt, foot, nullptr);
    return true;
  }
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  const double len2 = dx * dx + dy * dy;
  // A record without a chord has no parameterisation to invert.
  if (len2 == 0.0) return false;
  const double px = p->x - rec->x0, py = p->y - rec->y0;
  const double u = (px * dx + py * dy) / len2;
  const double v = (dx * py - dy * px) / len2;
  double s, c;
  HalfAngle(rec->bulge, &s, &c);
  const double m = c * u - s * v;
  const double h = u - 0.5;
  // The root of q is the distance of p from the centre over twice the radius, so q is 1/4 on the
  // circle and 0 at the centre. For a half circle from (0, 0) to (2, 0) and p = (1, -3): m = 1.5,
  // h = 0, q = 2.25, den = 3 and t = 0.5, the radial projection.
  const double q = m * m - 2.0 * h * m * c + h * h;
  if (q < -res) return false;
  const double den = m - h + (q <= res ? 0.0 : std::sqrt(q));
  double tt;
  if (std::fabs(den) > res) {
    tt = m / den;
  } else {
    GkPoint centre;
    GkArcRecCentre(rec, &centre);
    const bool atCentre =
        std::fabs(centre.x - p->x) <= g_dGkTolerance && std::fabs(centre.y - p->y) <= g_dGkTolerance;
    if (std::fabs(m) > res || atCentre) {
      *t = 0.5;
      return false;
    }
    // Here p lies on the line from the start through the centre, beyond the centre, and m / den is
    // 0 / 0. The circle's point opposite the start has this parameter; for a half circle it is 1,
    // the end.
    tt = 1.0 / (1.0 - c);
  }
  *t = tt;
  if (tt < -res || tt > 1.0 + res) return false;
  if (foot) GkArcRecEval(rec, tt, foot, nullptr);
  return true;
}

bool GkArcRecNearPoint(const GkArcRec* rec, const GkPoint* p, double limit, double* t, double* dist) {
  GkPoint foot;
  if (!GkArcRecParamOfPoint(rec, p, t, &foot)) return false;
  // The limit applies to the L1 distance, while dist receives the value of GkDist. On a false
  // result t may have changed.
  if (std::fabs(foot.x - p->x) + std::fabs(foot.y - p->y) > limit) return false;
  if (dist) *dist = GkDist(&foot, p);
  return true;
}

void GkArcRecSub(const GkArcRec* rec, double t1, double t2, GkArcRec* out) {
  GkPoint a, b;
  GkArcRecEval(rec, t1, &a, nullptr);
  GkArcRecEval(rec, t2, &b, nullptr);
  // The bulge is read before the first write to out, which may be the same object as rec.
  const double bulge = GkArcSubBulge(rec->bulge, t1, t2);
  out->x0 = a.x;
  out->y0 = a.y;
  out->bulge = bulge;
  out->x1 = b.x;
  out->y1 = b.y;
}

void GkArcRecReverse(const GkArcRec* rec, GkArcRec* out) {
  const GkArcRec r = *rec;
  out->x0 = r.x1;
  out->y0 = r.y1;
  out->bulge = -r.bulge;
  out->x1 = r.x0;
  out->y1 = r.y0;
}

GkArcRec* GkArcRecComplement(const GkArcRec* rec, GkArcRec* out) {
  if (IsStraight(rec)) return nullptr;
  const GkArcRec r = *rec;
  out->x0 = r.x1;
  out->y0 = r.y1;
  // The rest of the turn has the quarter angle pi / 2 - x, whose tangent is 1 / tan(x). Bulge 0.5
  // (about 106 degrees) becomes 2 (about 254 degrees).
  out->bulge = 1.0 / r.bulge;
  out->x1 = r.x0;
  out->y1 = r.y0;
  return out;
}

int GkArcRecAxisExtremes(const GkArcRec* rec, int axis, double* params) {
  // Past a half turn the two extremes beside the middle crowd toward t = 0.5 (1 / b apart), closer than
  // the quadratic solver tells apart as the arc nearly closes: they come from the centre form instead.
  if (CentreForm f; CentreFormOf(rec, &f, 1.0)) {
    int count = 0;
    for (double at :
         {axis == 0 ? 0.0 : std::numbers::pi / 2.0, axis == 0 ? std::numbers::pi : -std::numbers::pi / 2.0}) {
      const double d = std::remainder(at - f.mid, 2.0 * std::numbers::pi);
      const double t = 0.5 * (std::tan(0.5 * d) / f.b + 1.0);
      if (t >= -g_dGkResolution && t <= 1.0 + g_dGkResolution) params[count++] = t;
    }
    if (count == 2 && params[1] < params[0]) std::swap(params[0], params[1]);
    return count;
  }
  double s, c;
  HalfAngle(rec->bulge, &s, &c);
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  double a0, a1, a2;
  // The coefficients are those of the derivative's numerator in GkArcRecEval; its denominator is a
  // square and adds no root. For chord (2, 0), bulge 1 and axis 1 they are -2, 0, 2, scaled to
  // -0.5, 0, 0.5, with the root t = 0.5.
  if (axis == 0) {
    a0 = c * dx + s * dy;
    a1 = dx;
    a2 = c * dx - s * dy;
  } else {
    a0 = c * dy - s * dx;
    a1 = dy;
    a2 = c * dy + s * dx;
  }
  // The coefficients scale with the chord, and their sum with the chord times the gap of an arc near a
  // full turn: brought to a sum of 1 they stay above the solver's tolerance at any size or precision.
  const double sum = std::fabs(a0) + std::fabs(a1) + std::fabs(a2);
  if (!(sum > 0.0) || !std::isfinite(sum)) return 0;
  double roots[2];
  GkRootClass cls;
  const int n = GkSolveBernstein2(a0 / sum, a1 / sum, a2 / sum, roots, &cls);
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (roots[i] >= -g_dGkResolution && roots[i] <= 1.0 + g_dGkResolution) params[count++] = roots[i];
  return count;
}

void GkArcRecBoxInit(const GkArcRec* rec, double t1, double t2, GkBox* box) {
  GkPoint p;
  GkArcRecEval(rec, t1, &p, nullptr);
  GkBoxFromPoint(box, &p);
  // GkArcRecBoxExtend leaves out the start, so the box must already hold the point at t1.
  GkArcRecBoxExtend(rec, t1, t2, box);
}

void GkArcRecBoxExtend(const GkArcRec* rec, double t1, double t2, GkBox* box) {
  GkPoint p;
  GkArcRecEval(rec, t2, &p, nullptr);
  GkBoxExtend(box, &p);
  if (CentreForm f; CentreFormOf(rec, &f, 1.0)) {
    ExtendByAxisExtremes(f, f.Angle(t1), f.Angle(t2), box);
    return;
  }
  for (int axis = 0; axis < 2; ++axis) {
    double params[2];
    const int n = GkArcRecAxisExtremes(rec, axis, params);
    for (int i = 0; i < n; ++i) {
      // Extremes outside the part are dropped. This test needs t1 <= t2, whereas the centre form
      // above sorts its two angles.
      if (params[i] >= t1 - g_dGkResolution && params[i] <= t2 + g_dGkResolution) {
        GkArcRecEval(rec, params[i], &p, nullptr);
        GkBoxExtend(box, &p);
      }
    }
  }
}

int GkArcRecSegControlPoints(const GkArcRec* rec, GkWeightedPoint* out) {
  GkWeightedPoint h[3];
  GkArcRecHomogeneous(rec, h);
  if (std::fabs(rec->bulge) > 1.0 - g_dGkResolution) {
    // The middle weight is 0 or negative past a half circle: split into two quadratics.
    GkBezierSplitHalf(&h[0].x, 3, 3, &out[0].x);
    // The two halves share their middle point, so 3 + 3 control points take 5 places in out.
    return 5;
  }
  out[0] = h[0];
  out[1] = h[1];
  out[2] = h[2];
  return 3;
}

int GkArcRecControlPoints(const GkArcRec* rec, bool fullCircle, GkWeightedPoint* out) {
  if (!fullCircle) return GkArcRecSegControlPoints(rec, out);
  GkWeightedPoint h[3];
  GkArcRecHomogeneous(rec, h);
  GkBezierSplitHalf(&h[0].x, 3, 3, &out[0].x);
  GkArcRec comp = *rec;
  // A straight record has no complement and keeps its own 5 points. Otherwise the complement runs
  // from the record's end back to its start, so out[8] closes the circle.
  if (!GkArcRecComplement(rec, &comp)) return 5;
  GkArcRecHomogeneous(&comp, h);
  // The complement's first point overwrites the shared fifth point.
  GkBezierSplitHalf(&h[0].x, 3, 3, &out[4].x);
  return 9;
}

void GkArcRecCopy(const GkArcRec* rec, GkArcRec* out) {
  // The degenerate flag of out keeps its old value.
  out->x0 = rec->x0;
  out->y0 = rec->y0;
  out->bulge = rec->bulge;
  out->x1 = rec->x1;
  out->y1 = rec->y1;
}
