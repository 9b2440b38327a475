// Tangent cones, hull polygons, thickness and hull tests of Bezier pieces.
#include <cmath>

#include "kernel/GkBezier.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkPrecision.h"

namespace {

// Bounds Bezier pieces by the directions of their control legs. GkBezierTangentCone reduces the
// legs to a turning class and two extreme directions, and the rest works on those together with
// the end points: hull height as thickness, hull polygons, and the tests that tell whether two
// pieces can meet. The cone must come first, because the hull tests read class and cone as a pair
// and treat +-2 or nearly opposite sides as undecided. Nothing is kept between calls; the class
// alone travels on, as input for the parts of a piece.
double Cross(const GkPoint& u, const GkPoint& v) { return u.x * v.y - u.y * v.x; }

// The Cartesian step between neighbouring control points times both weights, found without a
// division. With weights 2 and 1 and x going from 1 to 4 the stored values are 2 and 4, and the
// result is 4*2 - 2*1 = 6 = 2*1*(4 - 1). It points along the step only while the two weights have
// the same sign.
GkPoint Leg(const GkWeightedPoint* h, int i) {
  return {h[i].x * h[i - 1].w - h[i - 1].x * h[i].w, h[i].y * h[i - 1].w - h[i - 1].y * h[i].w};
}

// Marks the cone as spanning half a turn or more, keeping the turning sense.
void Widen(int* cls) { *cls = *cls >= 1 ? 2 : -2; }

// A cone whose sides are nearly opposite: no polygon over the chord bounds the piece.
bool NearlyHalfTurn(const GkCone* cone) {
  // The zero cone of a piece shrunk to a point passes as well, as both products are 0.
  return std::fabs(Cross(cone->a, cone->b)) <= g_dGkTolerance && GkVecDot(&cone->a, &cone->b) <= 0;
}

}  // namespace

// cls is read as well as written: +-1 on entry promises a part of a convex piece and skips the
// classification. With n == 2 it is left as the caller set it.
void GkBezierTangentCone(const GkWeightedPoint* hctrl, int n, int* cls, GkCone* cone) {
  const double res = g_dGkResolution;
  if (n == 2) {
    cone->a = cone->b = Leg(hctrl, 1);
  } else if (*cls == 1 || *cls == -1) {
    // A part of a piece already known to be convex: its end legs bound the cone.
    const GkPoint first = Leg(hctrl, 1), last = Leg(hctrl, n - 1);
    if (*cls == 1) {
      cone->a = first;
      cone->b = last;
    } else {
      cone->a = last;
      cone->b = first;
    }
    // For either sense a to b should run counter-clockwise, so a negative product means the legs
    // opened past half a turn.
    if (Cross(cone->a, cone->b) < 0) *cls *= 2;
  } else {
    *cls = 0;
    // The first leg that can be normalised (L1) starts the classification.
    int f = 1;
    GkPoint df = {0, 0};
    for (; f < n; ++f) {
      const GkPoint leg = Leg(hctrl, f);
      if (GkVecNormalizeL1(&leg, &df)) break;
    }
    if (f >= n) {
      // No usable leg: the piece is a point; its cone is not meaningful.
      cone->a = cone->b = {0, 0};
      return;
    }
    int turn = -1;
    GkPoint lastLeg = df;
    for (int i = f + 1; i < n; ++i) {
      GkPoint d = Leg(hctrl, i);
      lastLeg = d;
      if (!GkVecNormalizeL1(&d, &d)) continue;
      lastLeg = d;
      const double c = Cross(df, d);
      if (c > res) {
        *cls = 1;
        cone->a = df;
        cone->b = d;
        turn = i;
        break;
      }
      // A leg within the resolution of the first one's direction decides nothing, so the search
      // goes on to the next.
      if (c < -res) {
        *cls = -1;
        cone->a = d;
        cone->b = df;
        turn = i;
        break;
      }
    }
    if (turn < 0) {
      cone->a = lastLeg;
      cone->b = df;
    } else {
      for (int i = turn + 1; i < n && (*cls == 1 || *cls == -1); ++i) {
        const GkPoint d = Leg(hctrl, i);
        const double c1 = Cross(cone->a, d), c2 = Cross(d, cone->b);
        // c1 > 0 puts d to the left of a, c2 > 0 to the right of b. With a = (1, 0) and b = (0,
        // 1), d = (-1, 1) gives 1 and -1 and becomes the new b; (1, -1) gives -1 and 1 and becomes
        // a; (-1, -1) gives -1 twice, fits neither side and widens the cone.
        if (c1 > 0 && c2 <= 0) {
          cone->b = d;
          if (c1 <= res) Widen(cls);
        } else if (c1 > 0 && c2 > 0) {
          // Inside the cone.
        } else if (c1 <= 0 && c2 <= 0) {
          Widen(cls);
        } else {
          cone->a = d;
          if (c2 <= res) Widen(cls);
        }
        if (*cls == 1 || *cls == -1) {
          const double t = Cross(Leg(hctrl, i - 1), d);
          if ((*cls == 1 && t < res) || (*cls == -1 && t > -res)) *cls = 0;
        }
      }
    }
  }
  // Unit legs make later cross products sines and distances, comparable with the tolerances. Cones
  // of class +-2 stay unscaled.
  if (*cls >= -1 && *cls <= 1) {
    GkVecNormalize(&cone->a, &cone->a);
    GkVecNormalize(&cone->b, &cone->b);
  }
}

double GkConeHullHeight(const GkPoint* s, const GkPoint* e, const GkCone* cone) {
  const GkPoint D = {e->x - s->x, e->y - s->y};
  const double L = std::hypot(D.x, D.y);
  const double k = Cross(cone->a, cone->b);
  // Distance from the chord to the point where the end tangents meet. A chord (2, 0) with legs at
  // 45 degrees below and above it has k = 1 and gives 2 / (1 * 2) = 1.
  if (k > g_dGkTolerance) return Cross(cone->a, D) * Cross(D, cone->b) / (k * L);
  // For a narrow cone the division would be unstable; the highest apex is that of the isosceles
  // triangle, L/2 * tan(angle/2), about k * L / 4.
  if (GkVecDot(&cone->a, &cone->b) > 0) return k * L * 0.25;
  return L;
}

double GkBezierThickness(const GkPoint* s, const GkPoint* e, int cls, const GkCone* cone) {
  return (cls < 2 && cls > -2) ? GkConeHullHeight(s, e, cone) : -1.0;
}

double GkBezierPieceThickness(const GkWeightedPoint* hctrl, int n, const GkPoint* s, const GkPoint* e,
                              int* cls) {
  GkCone cone;
  GkBezierTangentCone(hctrl, n, cls, &cone);
  return GkBezierThickness(s, e, *cls, &cone);
}

double GkBezierFlatness(const GkPoint* p, int n) {
  if (n <= 2) return 0.0;
  GkPoint u = {p[n - 1].x - p[0].x, p[n - 1].y - p[0].y};
  if (!GkVecNormalize(&u, &u)) return -1.0;
  double worst = 0.0;
  for (int i = 1; i <= n - 2; ++i) {
    const GkPoint v = {p[i].x - p[0].x, p[i].y - p[0].y};
    // u has unit length, so this is the distance from the infinite chord line, not from the
    // segment.
    const double dist = std::fabs(Cross(v, u));
    if (dist > worst) worst = dist;
  }
  return worst;
}

// Halves the angle only for legs of equal length; opposite legs cancel and give false.
bool GkConeBisector(const GkCone* cone, GkPoint* out) {
  const GkPoint sum = {cone->a.x + cone->b.x, cone->a.y + cone->b.y};
  return GkVecNormalize(&sum, out);
}

bool GkConeContains(const GkCone* cone, const GkPoint* v, double margin) {
  return Cross(cone->a, *v) >= -margin && Cross(*v, cone->b) >= -margin;
}

// Accepts p when the directions from s to p and from p to e both lie in the cone, which is the
// parallelogram GkHullPolygon builds for class 0.
bool GkPointInWedge(const GkPoint* s, const GkPoint* e, const GkCone* cone, const GkPoint* p, double margin) {
  const GkPoint fromStart = {p->x - s->x, p->y - s->y};
  const GkPoint toEnd = {e->x - p->x, e->y - p->y};
  return GkConeContains(cone, &fromStart, margin) && GkConeContains(cone, &toEnd, margin);
}

bool GkConesMayTouch(const GkCone* c1, const GkCone* c2) {
  const double c[4] = {Cross(c1->a, c2->a), Cross(c1->b, c2->a), Cross(c1->a, c2->b), Cross(c1->b, c2->b)};
  int pos = 0, neg = 0;
  for (double v : c) {
    // Nearly parallel legs, opposite ones included, count as touching.
    if (std::fabs(v) <= g_dGkTolerance) return true;
    if (v > 0)
      ++pos;
    else
      ++neg;
  }
  // Four equal signs put one cone wholly to one side of the other: 0 to 10 against 20 to 30
  // degrees gives four positives.
  return pos != 4 && neg != 4;
}

int GkHullPolygon(const GkPoint* s, const GkPoint* e, int cls, const GkCone* cone, GkPoint* out) {
  const double k = Cross(cone->a, cone->b);
  out[0] = *s;
  // Opposite sides would end here too, so callers rule them out with NearlyHalfTurn first.
  if (std::fabs(k) <= g_dGkTolerance) {
    out[1] = *e;
    return 2;
  }
  const GkPoint chord = {e->x - s->x, e->y - s->y};
  // Solves s + t*a + r*b = e for t by crossing with b. For the chord (2, 0) and legs at -45 and 45
  // degrees, t = 1.414, apexS = (1, -1) and apexE = (1, 1).
  const double t = Cross(chord, cone->b) / k;
  const GkPoint apexS = {s->x + t * cone->a.x, s->y + t * cone->a.y};
  const GkPoint apexE = {e->x - t * cone->a.x, e->y - t * cone->a.y};
  if (cls > 0) {
    out[1] = apexS;
    out[2] = *e;
    return 3;
  }
  // A right-turning piece leaves along b and arrives along a, so its apex is the other corner; the
  // vertices still run counter-clockwise.
  if (cls < 0) {
    out[1] = *e;
    out[2] = apexE;
    return 3;
  }
  out[1] = apexS;
  out[2] = *e;
  out[3] = apexE;
  return 4;
}

bool GkPolygonBoxesOverlap(const GkPoint* v1, int n1, const GkPoint* v2, int n2) {
  GkBox b1, b2;
  GkBoxOfPoints(v1, n1, &b1);
  GkBoxOfPoints(v2, n2, &b2);
  return GkBoxesOverlap(&b1, &b2);
}

bool GkHullsMayMeet(const GkPoint* s1, const GkPoint* e1, int cls1, const GkCone* cone1, const GkPoint* s2,
                    const GkPoint* e2, int cls2, const GkCone* cone2) {
  if (cls1 > 1 || cls1 < -1 || cls2 > 1 || cls2 < -1) return true;
  if (NearlyHalfTurn(cone1) || NearlyHalfTurn(cone2)) return true;
  // At most four vertices each: the storage is local and cannot fail.
  GkPoint h1[4], h2[4];
  const int n1 = GkHullPolygon(s1, e1, cls1, cone1, h1);
  const int n2 = GkHullPolygon(s2, e2, cls2, cone2, h2);
  if (!GkPolygonBoxesOverlap(h1, n1, h2, n2)) return false;
  for (int i = 0; i < n1; ++i)
    for (int j = 0; j < n2; ++j)
      if (GkSegmentsCross(&h1[i], &h1[(i + 1) % n1], &h2[j], &h2[(j + 1) % n2])) return true;
  // With no edges crossing, the hulls can only meet if one lies inside the other, so one vertex of
  // each is enough.
  return GkPointInConvexPolygon(h1, n1, s2) || GkPointInConvexPolygon(h2, n2, s1);
}

void GkPolygonCrossRange(const GkPoint* v, int n, const GkPoint* dir, double* minOut, double* maxOut) {
  double lo = 0, hi = 0;
  for (int i = 0; i < n; ++i) {
    const double c = Cross(v[i], *dir);
    if (i == 0 || c < lo) lo = c;
    if (i == 0 || c > hi) hi = c;
  }
  *minOut = lo;
  *maxOut = hi;
}

bool GkHullsSeparatedAlong(const GkPoint* s1, const GkPoint* e1, int cls1, const GkCone* cone1,
                           const GkPoint* s2, const GkPoint* e2, int cls2, const GkCone* cone2,
                           const GkPoint* v) {
  // False here means undecided, just as true does in GkHullsMayMeet.
  if (cls1 >= 2 || cls1 <= -2 || cls2 >= 2 || cls2 <= -2) return false;
  if (NearlyHalfTurn(cone1) || NearlyHalfTurn(cone2)) return false;
  GkPoint h1[4], h2[4];
  const int n1 = GkHullPolygon(s1, e1, cls1, cone1, h1);
  const int n2 = GkHullPolygon(s2, e2, cls2, cone2, h2);
  double min1, max1, min2, max2;
  GkPolygonCrossRange(h1, n1, v, &min1, &max1);
  GkPolygonCrossRange(h2, n2, v, &min2, &max2);
  // The cross products scale with |v|, a homogeneous leg that shrinks with every halving: the overlap
  // allowed is the tolerance as a distance across v.
  const double tol = g_dGkTolerance * std::hypot(v->x, v->y);
  // With tol = 0.001 the ranges [0, 1] and [0.9995, 2] still count as separated, since 0.999 <=
  // 0.9995.
  return max2 - tol <= min1 || max1 - tol <= min2;
}

bool GkSameSideOrOn(const GkPoint* a, const GkPoint* b, const GkPoint* e, const GkPoint* p) {
  const GkPoint d = {b->x - a->x, b->y - a->y};
  const int se = GkPointSideOfLine(e, a, &d);
  const int sp = GkPointSideOfLine(p, a, &d);
  return se == 0 || sp == 0 || se == sp;
}

// Comparing sides with the opposite vertex makes either orientation work; the border counts as
// inside.
bool GkPointInTriangle(const GkPoint* a, const GkPoint* b, const GkPoint* e, const GkPoint* p) {
  return GkSameSideOrOn(a, b, e, p) && GkSameSideOrOn(e, a, b, p) && GkSameSideOrOn(b, e, a, p);
}

bool GkPointInConvexPolygon(const GkPoint* v, int n, const GkPoint* p) {
  // A fan from v[0], which relies on convexity; a two-vertex hull has no triangle and gives false.
  for (int i = 2; i < n; ++i)
    if (GkPointInTriangle(&v[0], &v[i - 1], &v[i], p)) return true;
  return false;
}
