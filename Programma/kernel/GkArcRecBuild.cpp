// Constructions, offsets and transforms of arc records.
#include "kernel/GkArcRec.h"

#include <cmath>

#include "kernel/GkMatrix.h"
#include "kernel/GkPrecision.h"

namespace {

// The transforms hand over finished points and the bulge by value, so out may be the record they
// read from. The degenerate flag of out is left alone.
void SetEnds(GkArcRec* out, const GkPoint& a, double bulge, const GkPoint& b) {
  out->x0 = a.x;
  out->y0 = a.y;
  out->bulge = bulge;
  out->x1 = b.x;
  out->y1 = b.y;
}

}  // namespace

GkArcRec* GkArcRecFromAngles(const GkPoint* centre, double r, double a, double w, int sense, GkArcRec* out) {
  const GkPoint start = {centre->x + r * std::cos(a), centre->y + r * std::sin(a)};
  const double e = sense == 1 ? a + w : a - w;
  const GkPoint end = {centre->x + r * std::cos(e), centre->y + r * std::sin(e)};
  // w carries no direction; sense alone sets the sign. With r = 1, a = 0, w = pi and sense 1 the
  // record runs from (1, 0) to (-1, 0) with bulge 1.
  const double b = std::tan(w / 4.0);
  SetEnds(out, start, sense == 1 ? b : -b, end);
  return out;
}

void GkArcRecFromBulge(const GkPoint* start, const GkPoint* end, double bulge, GkArcRec* out) {
  SetEnds(out, *start, bulge, *end);
}

GkArcRec* GkArcRecThrough3P(const GkPoint* start, const GkPoint* mid, const GkPoint* end, GkArcRec* out) {
  const double dx = end->x - start->x, dy = end->y - start->y;
  // The chord-relative coordinates divide by the squared chord: ends within the resolution fix no arc. A
  // shorter chord than the tolerance still does (a small arc, or one that nearly closes).
  if (std::fabs(dx) <= g_dGkResolution && std::fabs(dy) <= g_dGkResolution) return nullptr;
  const double len2 = dx * dx + dy * dy;
  const double px = mid->x - start->x, py = mid->y - start->y;
  const double u = (px * dx + py * dy) / len2;
  const double v = (dx * py - dy * px) / len2;
  double b = 0.0;
  if (std::fabs(v) > g_dGkResolution) {
    // Seen from mid, the ends span an angle with cosine proportional to -g and sine to v. Half the
    // sweep is the supplement of that angle, and b the tangent of half of this. For (0, 0), (1,
    // -1), (2, 0): v = -0.5, g = 0, root = 0.5 and b = 1.
    const double g = (1.0 - u) * u - v * v;
    const double root = std::sqrt(g * g + v * v);
    // Same value as -v / (root + g), without the cancellation for g < 0.
    b = g >= 0.0 ? -v / (root + g) : -(root - g) / v;
  }
  SetEnds(out, *start, b, *end);
  return out;
}

GkArcRec* GkArcRecFromStartDir(const GkPoint* start, const GkPoint* dir, const GkPoint* end, GkArcRec* out) {
  const double tol = g_dGkTolerance;
  SetEnds(out, *start, 0.0, *end);
  const double dx = end->x - start->x, dy = end->y - start->y;
  if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) return nullptr;
  if (std::fabs(dir->x) <= tol && std::fabs(dir->y) <= tol) return nullptr;
  // Tangent and chord differ by half the sweep, so the bulge is sin / (1 + cos) of that angle,
  // both scaled by lens. dir (0, -1) with chord (2, 0) gives 2 / 2 = 1, a half circle.
  const double lens = std::hypot(dir->x, dir->y) * std::hypot(dx, dy);
  const double den = lens + (dir->x * dx + dir->y * dy);
  // A direction back along the chord has no circle tangent to it through the end point.
  if (den <= g_dGkResolution * lens) return nullptr;
  out->bulge = (dir->x * dy - dir->y * dx) / den;
  return out;
}

GkArcRec* GkArcRecFromCentre(const GkPoint* start, const GkPoint* end, const GkPoint* centre, int sense,
                             GkArcRec* out) {
  const GkPoint s = {start->x - centre->x, start->y - centre->y};
  const GkPoint e = {end->x - centre->x, end->y - centre->y};
  const double s2 = s.x * s.x + s.y * s.y;
  const double e2 = e.x * e.x + e.y * e.y;
  const bool ccw = sense == 1;
  if (std::fabs(s2 - e2) <= g_dGkTolerance) {
    const double g = e.x * s.x + e.y * s.y + s2;
    GkPoint mid;
    if (g_dGkResolution * s2 >= std::fabs(g) || g <= 0.0) {
      // End opposite the start: the middle point is a quarter turn from the start.
      mid = ccw ? GkPoint{centre->x - s.y, centre->y + s.x} : GkPoint{centre->x + s.y, centre->y - s.x};
    } else {
      // With equal radii |s + e|^2 is 2 g, so k brings s + e to the length of the radius.
      double k = std::sqrt(s2 * 0.5 / g);
      const double cr = s.x * e.y - s.y * e.x;
      // s + e points into the smaller arc; when the sense asks for the larger one, k is negated.
      // From (1, 0) to (0, -1) counter-clockwise about the origin cr is -1, and mid becomes about
      // (-0.71, 0.71).
      if ((ccw && cr <= 0.0) || (!ccw && cr > 0.0)) k = -k;
      mid = GkPoint{centre->x + k * (s.x + e.x), centre->y + k * (s.y + e.y)};
    }
    return GkArcRecThrough3P(start, &mid, end, out);
  }
  // With unequal radii the arc starts at right angles to the start radius and still reaches end,
  // but its centre is no longer the given one.
  GkPoint t = ccw ? GkPoint{-s.y, s.x} : GkPoint{s.y, -s.x};
  GkVecNormalizeL1(&t, &t);
  return GkArcRecFromStartDir(start, &t, end, out);
}

void GkArcRecHalfCircle(const GkPoint* centre, double r, GkArcRec* out) {
  SetEnds(out, GkPoint{centre->x + r, centre->y}, 1.0, GkPoint{centre->x - r, centre->y});
}

void GkArcRecHalfCircleThrough(const GkPoint* centre, const GkPoint* p, GkArcRec* out) {
  SetEnds(out, *p, 1.0, GkPoint{2.0 * centre->x - p->x, 2.0 * centre->y - p->y});
}

GkArcRec* GkArcRecCornerJoint(const GkPoint* corner, double r, const GkPoint* in, const GkPoint* outDir,
                              GkArcRec* out) {
  GkPoint p, q;
  if (!GkVecNormalize(in, &p) || !GkVecNormalize(outDir, &q)) return nullptr;
  const GkPoint start = {corner->x + r * p.y, corner->y - r * p.x};
  const GkPoint end = {corner->x + r * q.y, corner->y - r * q.x};
  const double cs = p.x * q.x + p.y * q.y;
  const double sn = p.x * q.y - p.y * q.x;
  double b;
  // Both forms equal tan(turn / 4), and each is used where its denominator is at least 1; at a
  // U-turn the first would be 0 / 0. A left quarter turn gives 1 / (sqrt(2) + 1), about 0.414. An
  // exact U-turn takes bulge 1.
  if (cs >= 0.0) {
    b = sn / (std::sqrt(2.0 * (1.0 + cs)) + 1.0 + cs);
  } else {
    const double sigma = sn < 0.0 ? -1.0 : 1.0;
    b = (sigma * std::sqrt(2.0 * (1.0 - cs)) - sn) / (1.0 - cs);
  }
  SetEnds(out, start, b, end);
  return out;
}

bool GkArcRecOffset(const GkArcRec* rec, double d, GkArcRec* out) {
  const double dx = rec->x1 - rec->x0, dy = rec->y1 - rec->y0;
  if (std::fabs(dx) <= g_dGkTolerance && std::fabs(dy) <= g_dGkTolerance) return false;
  const double k = d / std::hypot(dx, dy);
  const double b = rec->bulge, q = 1.0 + b * b;
  const double s = 2.0 * b / q, c = (1.0 - b * b) / q;
  // The end directions are as long as the chord, so their right-hand normals times k have length
  // d. The sweep stays, and so does the bulge. An inverted arc is still written to out before
  // false is returned.
  const GkPoint start = {rec->x0 + k * (c * dy - s * dx), rec->y0 + k * (-s * dy - c * dx)};
  const GkPoint end = {rec->x1 + k * (s * dx + c * dy), rec->y1 + k * (s * dy - c * dx)};
  SetEnds(out, start, b, end);
  // The offset radius stays positive exactly when k s > -1/2.
  return k * s > g_dGkResolution - 0.5;
}

GkArcRec* GkArcRecScaleToRadius(const GkArcRec* rec, double d, GkArcRec* out) {
  out->bulge = rec->bulge;
  GkPoint o;
  GkArcRecCentre(out, &o);
  const double r = GkArcRecRadius(out);
  // The negated test catches the -1 of a straight record, a zero radius and NaN. out has its new
  // bulge by then.
  if (!(r > 0.0)) return nullptr;
  const double f = d / r;
  const GkPoint start = {f * rec->x0 + (1.0 - f) * o.x, f * rec->y0 + (1.0 - f) * o.y};
  const GkPoint end = {f * rec->x1 + (1.0 - f) * o.x, f * rec->y1 + (1.0 - f) * o.y};
  SetEnds(out, start, rec->bulge, end);
  return out;
}

bool GkArcRecOffsetDegenerate(const GkArcRec* rec, double d, GkArcRec* out) {
  // Right of travel leads away from the centre on a counter-clockwise arc and towards it on a
  // clockwise one.
  const double dd = rec->bulge > 0.0 ? d : -d;
  if (!GkArcRecScaleToRadius(rec, dd, out)) return false;
  return dd > 0.0;
}

void GkArcRecTranslate(const GkArcRec* rec, const GkPoint* v, GkArcRec* out) {
  SetEnds(out, GkPoint{rec->x0 + v->x, rec->y0 + v->y}, rec->bulge, GkPoint{rec->x1 + v->x, rec->y1 + v->y});
}

void GkArcRecScale(const GkArcRec* rec, const GkPoint* k, double f, GkArcRec* out) {
  // A uniform factor keeps the sweep. A negative f acts as a half turn, not a mirroring, so the
  // bulge keeps its sign.
  SetEnds(out, GkPoint{f * rec->x0 + k->x, f * rec->y0 + k->y}, rec->bulge,
          GkPoint{f * rec->x1 + k->x, f * rec->y1 + k->y});
}

void GkArcRecRotate(const GkArcRec* rec, const GkPoint* centre, double c, double s, GkArcRec* out) {
  GkPoint a = {rec->x0, rec->y0}, b = {rec->x1, rec->y1};
  GkPointRotateCS(&a, centre, c, s, &a);
  GkPointRotateCS(&b, centre, c, s, &b);
  SetEnds(out, a, rec->bulge, b);
}

void GkArcRecMirror(const GkArcRec* rec, const GkPoint* a, const GkPoint* n, GkArcRec* out) {
  GkPoint p = {rec->x0, rec->y0}, q = {rec->x1, rec->y1};
  GkPointMirror(&p, a, n, &p);
  GkPointMirror(&q, a, n, &q);
  SetEnds(out, p, -rec->bulge, q);
}

bool GkArcRecTransform(const GkArcRec* rec, const GkMatrix* m, GkArcRec* out) {
  if (!GkMatrixIsSimilarity(m)) return false;
  GkPoint p = {rec->x0, rec->y0}, q = {rec->x1, rec->y1};
  GkMatrixApply(&p, m, &p);
  GkMatrixApply(&q, m, &q);
  // A similarity maps circles to circles; a negative determinant means a reflection, which
  // reverses the sense as in GkArcRecMirror.
  SetEnds(out, p, GkMatrixDet(m) > 0.0 ? rec->bulge : -rec->bulge, q);
  return true;
}
