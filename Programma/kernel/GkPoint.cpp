// Point and vector functions.
#include "kernel/GkPoint.h"

#include <cmath>

#include "kernel/GkPrecision.h"

// Does plane geometry on points, vectors and weighted points passed by pointer, keeping no state
// between calls. The angle forms of the rotations work out cosine and sine and pass them to the CS
// forms, so a caller with many points can compute the pair once. Functions that divide by a length
// first test it against the global resolution or tolerance, and answer false or a fixed value when
// it is too small.
void GkPointSet(double x, double y, GkPoint* out) {
  out->x = x;
  out->y = y;
}

void GkPointCopy(const GkPoint* p, GkPoint* out) { *out = *p; }

void GkVecSub(const GkPoint* a, const GkPoint* b, GkPoint* out) {
  const GkPoint r = {a->x - b->x, a->y - b->y};
  *out = r;
}

void GkVecNeg(const GkPoint* v, GkPoint* out) {
  const GkPoint r = {-v->x, -v->y};
  *out = r;
}

void GkVecAddScaled(const GkPoint* p, const GkPoint* v, double t, GkPoint* out) {
  const GkPoint r = {p->x + t * v->x, p->y + t * v->y};
  *out = r;
}

void GkMidPoint(const GkPoint* a, const GkPoint* b, GkPoint* out) {
  const GkPoint r = {(a->x + b->x) * 0.5, (a->y + b->y) * 0.5};
  *out = r;
}

double GkVecDot(const GkPoint* a, const GkPoint* b) { return a->x * b->x + a->y * b->y; }

double GkVecCross(const GkPoint* a, const GkPoint* b) { return a->x * b->y - a->y * b->x; }

double GkVecLength(const GkPoint* v) { return std::hypot(v->x, v->y); }

double GkDist(const GkPoint* a, const GkPoint* b) { return std::hypot(a->x - b->x, a->y - b->y); }

bool GkPointFinite(const GkPoint* p) { return std::isfinite(p->x) && std::isfinite(p->y); }

// Takes no root, so compare the result with a squared limit. From (0, 0) to (3, 4) it gives 25,
// where GkDist gives 5 and GkDistL1 gives 7.
double GkDist2(const GkPoint* a, const GkPoint* b) {
  const double dx = b->x - a->x, dy = b->y - a->y;
  return dx * dx + dy * dy;
}

double GkDistL1(const GkPoint* a, const GkPoint* b) {
  return std::fabs(a->x - b->x) + std::fabs(a->y - b->y);
}

bool GkVecNormalize(const GkPoint* v, GkPoint* out) {
  const double s = std::fabs(v->x) + std::fabs(v->y);
  if (s <= g_dGkResolution) return false;
  // Dividing by the L1 length first keeps hypot away from overflow and underflow.
  const double x = v->x / s, y = v->y / s;
  // |x| + |y| is 1 here, so h lies between about 0.707 and 1 and cannot be zero. For (3, 4), s is
  // 7, h is 5/7 and the result is (0.6, 0.8).
  const double h = std::hypot(x, y);
  out->x = x / h;
  out->y = y / h;
  return true;
}

bool GkVecNormalizeL1(const GkPoint* v, GkPoint* out) {
  const double s = std::fabs(v->x) + std::fabs(v->y);
  if (s <= g_dGkTolerance) return false;
  out->x = v->x / s;
  out->y = v->y / s;
  return true;
}

double GkVecAngle(const GkPoint* v) {
  GkPoint u;
  if (!GkVecNormalize(v, &u)) return 0.0;
  return GkAngle(u.y, u.x);
}

void GkVecRotate(const GkPoint* v, double angle, GkPoint* out) {
  GkVecRotateCS(v, std::cos(angle), std::sin(angle), out);
}

void GkVecRotateCS(const GkPoint* v, double c, double s, GkPoint* out) {
  // Both results need the old x and y, so they are built in r before out, which may be v itself,
  // is written.
  const GkPoint r = {v->x * c - v->y * s, v->y * c + v->x * s};
  *out = r;
}

void GkPointRotate(const GkPoint* p, const GkPoint* centre, double angle, GkPoint* out) {
  GkPointRotateCS(p, centre, std::cos(angle), std::sin(angle), out);
}

void GkPointRotateCS(const GkPoint* p, const GkPoint* centre, double c, double s, GkPoint* out) {
  const double dx = p->x - centre->x, dy = p->y - centre->y;
  const GkPoint r = {centre->x + dx * c - dy * s, centre->y + dy * c + dx * s};
  *out = r;
}

void GkPointMirror(const GkPoint* p, const GkPoint* a, const GkPoint* n, GkPoint* out) {
  // k is minus twice the signed distance from the line, which holds only for a unit n. With a at
  // the origin, n = (0, 1) and p = (3, 2), k is -4 and the image is (3, -2).
  const double k = -2.0 * ((p->x - a->x) * n->x + (p->y - a->y) * n->y);
  const GkPoint r = {p->x + k * n->x, p->y + k * n->y};
  *out = r;
}

void GkVecMirror(const GkPoint* v, const GkPoint* n, GkPoint* out) {
  const double k = -2.0 * (v->x * n->x + v->y * n->y);
  const GkPoint r = {v->x + k * n->x, v->y + k * n->y};
  *out = r;
}

double GkPointProjectOnLine(const GkPoint* a, const GkPoint* b, const GkPoint* p, GkPoint* foot) {
  const double ux = b->x - a->x, uy = b->y - a->y;
  // A line of coinciding points has no direction: its foot is its one point.
  if (std::fabs(ux) <= g_dGkTolerance && std::fabs(uy) <= g_dGkTolerance) {
    if (foot) *foot = *a;
    return 0.0;
  }
  // t is not clamped to the segment: for a = (0, 0), b = (4, 0) and p = (6, 3) it is 24 / 16 =
  // 1.5, with the foot at (6, 0).
  const double t = ((p->x - a->x) * ux + (p->y - a->y) * uy) / (ux * ux + uy * uy);
  if (foot) {
    foot->x = a->x + t * ux;
    foot->y = a->y + t * uy;
  }
  return t;
}

int GkPointSideOfLine(const GkPoint* p, const GkPoint* a, const GkPoint* d) {
  // c grows with the length of d, so the tolerance is a true distance only when d is a unit
  // vector.
  const double c = (p->x - a->x) * d->y - (p->y - a->y) * d->x;
  if (c > g_dGkTolerance) return 1;
  if (c < -g_dGkTolerance) return -1;
  return 0;
}

bool GkPointLineFrame(const GkPoint* a, const GkPoint* b, const GkPoint* p, double* along, double* across) {
  const double ux = b->x - a->x, uy = b->y - a->y;
  if (std::fabs(ux) <= g_dGkTolerance && std::fabs(uy) <= g_dGkTolerance) {
    *along = 0.0;
    *across = 0.0;
    return false;
  }
  const double vx = p->x - a->x, vy = p->y - a->y;
  // Dividing by the squared length makes across a fraction of the segment length too, not a
  // distance. For a = (0, 0), b = (4, 0) and p = (2, 2), both results are 0.5, and the distance is
  // 0.5 * 4 = 2.
  const double len2 = ux * ux + uy * uy;
  *along = (ux * vx + uy * vy) / len2;
  *across = (ux * vy - uy * vx) / len2;
  return true;
}

void GkHomogMirror(const GkWeightedPoint* q, const GkPoint* p, const GkPoint* n, GkWeightedPoint* out) {
  // p is scaled by the weight to match q, which avoids a division by w. With p at the origin and n
  // = (0, 1), (6, 4, 2) becomes (6, -4, 2), that is (3, 2) becomes (3, -2).
  const double e = -2.0 * ((q->x - p->x * q->w) * n->x + (q->y - p->y * q->w) * n->y);
  const GkWeightedPoint r = {q->x + e * n->x, q->y + e * n->y, q->w};
  *out = r;
}

bool GkHomogEqual(const GkWeightedPoint* a, const GkWeightedPoint* b) {
  // Cross-multiplying compares x / w and y / w without dividing: (2, 4, 2) and (1, 2, 1) are
  // equal. The tolerance therefore applies to differences scaled by both weights.
  return std::fabs(a->x * b->w - a->w * b->x) <= g_dGkTolerance &&
         std::fabs(a->y * b->w - b->y * a->w) <= g_dGkTolerance;
}
