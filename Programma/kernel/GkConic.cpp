// Conics as rational quadratic splines: ellipses, polylines of arcs, and the ellipse data of a piece.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"
#include "kernel/GkSpline.h"

namespace {

// Homogeneous control points of one polyline segment (3, or 5 past a half circle).
int SegmentControlPoints(const GkPolyRec* poly, int i, GkWeightedPoint* out) {
  GkArcRec rec;
  GkPolySegLoad(GkPolySegmentRec(poly, i), &rec);
  return GkArcRecSegControlPoints(&rec, out);
}

double Cross(const GkPoint& u, const GkPoint& v) { return u.x * v.y - u.y * v.x; }

}  // namespace

void GkEllipseControlPoints(const GkPoint* centre, double a, double b, double angle, GkWeightedPoint* points,
                            double* knots) {
  // The upper half about the origin, its middle control point at infinity (weight 0), split in two quarters.
  const GkWeightedPoint half[3] = {{a, 0.0, 1.0}, {0.0, b, 0.0}, {-a, 0.0, 1.0}};
  GkBezierSplitHalf(reinterpret_cast<const double*>(half), 3, 3, reinterpret_cast<double*>(points));
  for (int i = 5; i <= 8; ++i) points[i] = {-points[i - 4].x, -points[i - 4].y, points[i - 4].w};
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < 9; ++i) {
    const GkWeightedPoint p = points[i];
    points[i] = {c * p.x - s * p.y + p.w * centre->x, s * p.x + c * p.y + p.w * centre->y, p.w};
  }
  GkKnotsCircle(9, knots);
}

int GkPolyRationalCount(const GkPolyRec* poly) {
  const int segments = GkPolyVertexCount(poly) - 1;
  GkWeightedPoint scratch[5];
  int n = 1;
  for (int i = 0; i < segments; ++i) n += SegmentControlPoints(poly, i, scratch) - 1;
  return n;
}

void GkPolyToRational(const GkPolyRec* poly, GkWeightedPoint* points, double* knots) {
  const int segments = GkPolyVertexCount(poly) - 1;
  int at = 0, k = 0;
  knots[k++] = 0.0;
  for (int i = 0; i < segments; ++i) {
    // The segment's first point overwrites the previous segment's last one: they are the same vertex.
    const int written = SegmentControlPoints(poly, i, points + at);
    at += written - 1;
    knots[k++] = i;
    knots[k++] = i;
    if (written == 5) {
      knots[k++] = i + 0.5;
      knots[k++] = i + 0.5;
    }
  }
  for (int j = 0; j < 3; ++j) knots[k++] = segments;
}

bool GkConicEllipseData(const GkWeightedPoint* h, GkPoint* centre, double* axisA, double* axisB,
                        double* angle) {
  const double res = g_dGkResolution, tol = g_dGkTolerance;
  const double w0 = h[0].w, w1 = h[1].w, w2 = h[2].w;
  if (std::fabs(w1) <= res || w0 <= res || w2 <= res) return false;
  const double K = std::sqrt(w0 * w2) / w1;
  // K <= 1 is a parabola or a hyperbola piece.
  if (K <= 1.0 + res) return false;
  const GkPoint P0 = {h[0].x / w0, h[0].y / w0}, P1 = {h[1].x / w1, h[1].y / w1},
                P2 = {h[2].x / w2, h[2].y / w2};
  const GkPoint a = {P0.x - P1.x, P0.y - P1.y}, c = {P2.x - P1.x, P2.y - P1.y};
  const double hh = std::sqrt(K * K - 1.0), r = std::sqrt(w2 / w0), m = (1.0 / (hh * hh) + 1.0) * 0.5;
  const GkPoint C = {P1.x + m * (a.x + c.x), P1.y + m * (a.y + c.y)};
  *centre = C;

  // First axis end: the parameter where the distance from the centre is stationary.
  const double h2 = hh * hh;
  const GkPoint e = {(a.x - c.x) * h2 - a.x - c.x, (a.y - c.y) * h2 - a.y - c.y};
  const GkPoint g = {2.0 * hh * a.x, 2.0 * hh * a.y};
  const double D = GkVecDot(&g, &e);
  double u = 0.0;
  if (std::fabs(D) > tol) {
    const double F = (GkVecDot(&e, &e) - GkVecDot(&g, &g)) * 0.5;
    const double z = (-F - std::sqrt(D * D + F * F)) / D;
    const double S = std::sqrt(z * z + 1.0);
    const double s1 = (((z + S) * hh - 1.0) / K) * r + 1.0;
    const double s2 = (((z - S) * hh - 1.0) / K) * r + 1.0;
    if (std::fabs(s1) <= tol) {
      u = 1.0 / s2;
    } else if (std::fabs(s2) <= tol) {
      u = 1.0 / s1;
    } else {
      const double u1 = 1.0 / s1, u2 = 1.0 / s2;
      if (u1 > 0 && u2 > 0)
        u = u1 < u2 ? u1 : u2;
      else if (u1 > 0)
        u = u1;
      else if (u2 > 0)
        u = u2;
      else
        u = u1 > u2 ? u1 : u2;
    }
  }
  GkPoint V1;
  if (!GkBezierPointOffset(h, 3, 0.0, u, &V1)) return false;
  const GkPoint axis1 = {V1.x - C.x, V1.y - C.y};
  if (axisA) *axisA = std::hypot(axis1.x, axis1.y);
  if (angle) *angle = GkVecAngle(&axis1);
  if (!axisB) return true;

  // Second axis: where the curve crosses the line through the centre perpendicular to the first axis.
  GkPoint nrm = {-axis1.y, axis1.x};
  if (!GkVecNormalize(&nrm, &nrm)) return false;
  if (Cross(a, c) > 0) nrm = {-nrm.x, -nrm.y};
  const double q1 = Cross(a, nrm), q2 = Cross(c, nrm);
  const double K2 = K * K;
  double roots[2];
  GkRootClass cls;
  const int count =
      GkSolveBernstein2((q1 - q2) * K2 - 2.0 * q1, -(q1 + q2) * K, -(q1 - q2) * K2 - 2.0 * q2, roots, &cls);
  if (count < 1) return false;
  u = roots[0];
  if (count == 2) {
    const double ad = GkVecDot(&nrm, &a), cd = GkVecDot(&nrm, &c);
    const double E1 = (ad - cd) * K2, E2 = -(ad + cd) * K, v = 1.0 - u;
    if ((E2 * u + (E1 - 2.0 * ad) * v) * v + (v * E2 + (-E1 - 2.0 * cd) * u) * u < 0) u = roots[1];
  }
  const double up = u / ((1.0 - u) * r + u);
  GkPoint V2;
  if (!GkBezierPointOffset(h, 3, 0.0, up, &V2)) return false;
  *axisB = std::hypot(V2.x - C.x, V2.y - C.y);
  return true;
}
