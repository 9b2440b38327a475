// Spline control polygons to polylines.
#include "drawing/geometry/BezierPolyline.h"

#include <cmath>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "shell/Globals.h"

namespace {

// Turns a spline's control points into a polyline by cutting them into Bezier pieces and halving
// each until it is flat enough. MakeBezierPolyline sets up the pieces and weights,
// FlattenBezierPiece recurses over the halves that SubdivideBezier computes, and Append collects
// the points in curve order on the entity's path.
CPoint2D Mid(CPoint2D a, CPoint2D b) { return CPoint2D((a.x + b.x) / 2.0, (a.y + b.y) / 2.0); }

void Append(CCadEntity& e, CPoint2D p) {
  if (!e.GetPath(1))
    StartPolyline(e, p.x, p.y);
  else
    e.AddPoint(p.x, p.y);
}

// |dx| + |dy| from p to its foot on the chord a-b; a foot past either end counts as not flat.
bool NearChord(CPoint2D a, CPoint2D b, CPoint2D p, double tol) {
  const double vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
  // A chord shorter than 1e-12 has no usable direction, so the distance to its start is measured
  // instead.
  if (l2 < 1e-24) return std::fabs(p.x - a.x) + std::fabs(p.y - a.y) <= tol;
  const double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / l2;
  // For a chord from (0, 0) to (10, 0), the point (11, 0) has t = 1.1 and forces another halving
  // although it lies on the line.
  if (t < 0.0 || t > 1.0) return false;
  return std::fabs(p.x - (a.x + t * vx)) + std::fabs(p.y - (a.y + t * vy)) <= tol;
}

}  // namespace

std::vector<CPoint2D> SubdivideBezier(const std::vector<CPoint2D>& P, int s, const double* w, int d) {
  std::vector<CPoint2D> out;
  const int count = static_cast<int>(P.size());
  if (s < 0 || s + d >= count) return out;
  out = {P[s], P[s + d]};
  std::vector<CPoint2D> in(P.begin() + s, P.begin() + s + d + 1);
  for (int level = 0;; ++level) {
    std::vector<CPoint2D> t{in.front()};
    for (int k = 0; k + 1 < static_cast<int>(in.size()); ++k) {
      // Weights 1 and 3 on x = 0 and 4 give 3 instead of the midpoint 2. A zero sum falls back to
      // the midpoint, which avoids dividing by zero.
      const double sum = level == 0 && w ? w[k] + w[k + 1] : 0.0;
      if (sum != 0.0) {
        t.emplace_back((in[k].x * w[k] + in[k + 1].x * w[k + 1]) / sum,
                       (in[k].y * w[k] + in[k + 1].y * w[k + 1]) / sum);
      } else {
        t.push_back(Mid(in[k], in[k + 1]));
      }
    }
    t.push_back(in.back());
    if (level + 1 >= d) {
      out.insert(out.begin() + out.size() / 2, t[t.size() / 2]);
      return out;
    }
    // Each level adds one point from either side towards the middle. For degree 2 and A, B, C,
    // level 0 makes A, AB, BC, C, and level 1 puts the midpoint of AB and BC between them, giving
    // five points.
    out.insert(out.begin() + level + 1, t[level + 1]);
    out.insert(out.begin() + (out.size() - level - 1), t[t.size() - level - 2]);
    in = std::move(t);
  }
}

void FlattenBezierPiece(CCadEntity& e, const std::vector<CPoint2D>& P, int s, const double* w, int d,
                        double tol, int depth) {
  Append(e, P[s]);
  const std::vector<CPoint2D> H = SubdivideBezier(P, s, w, d);
  const int n = static_cast<int>(H.size());
  if (n < 2) return;
  bool flat = true;
  // At depth 7 the test is skipped and flat stays true, which ends the recursion whatever the
  // tolerance.
  if (depth + 1 < 8) {
    for (int i = 1; i + 1 < n && flat; ++i) flat = NearChord(H.front(), H.back(), H[i], tol);
  }
  // The halves pass no weights because the first subdivision has already worked them into H. The
  // second half starts at n / 2, the point both share.
  if (!flat) FlattenBezierPiece(e, H, 0, nullptr, d, tol, depth + 1);
  Append(e, H[n / 2]);
  if (!flat) FlattenBezierPiece(e, H, n / 2, nullptr, d, tol, depth + 1);
  Append(e, P[s + d]);
}

int MakeBezierPolyline(CCadEntity& e, CPointList& points, const double* weights, int weightCount, int degree,
                       int flags) {
  e.Reset(false, false);
  const int d = degree;
  if (d < 1 || d > 8 || points.GetSize() < d + 1) return 0;
  e.m_nKind = KIND_POLYLINE;
  const double tol = g_dDrawingTolerance;
  const bool rational = (flags & kDxfSplineRational) != 0;
  if (!rational) {
    for (int i = d - 1; i + d - 1 < points.GetSize() && i + 1 < points.GetSize(); i += d + 1)
      points.InsertAt(i + 1, Mid(*points.GetAt(i), *points.GetAt(i + 1)));
  }
  std::vector<CPoint2D> P;
  for (int i = 0; i < points.GetSize(); ++i) P.push_back(*points.GetAt(i));
  const int count = static_cast<int>(P.size());
  std::vector<double> w(d + 1, 1.0);
  int end = 0;
  // Neighbouring pieces share an end point, hence the step of d. With degree 3 and nine points the
  // pieces are 0 to 3 and 3 to 6; end stays at 6 and points 6 to 8 remain as a piece of degree 2.
  for (int k = 0, s = 0; s + d < count; ++k, s += d) {
    for (int j = 0; j <= d; ++j) {
      const int index = rational ? s + j : s + j - k;
      // In a non-rational spline both ends of a piece keep weight 1.0; only its inner points read
      // the table.
      const bool inner = rational || (j > 0 && j < d);
      w[j] = weights && inner && s + j < weightCount && index >= 0 ? weights[index] : 1.0;
    }
    FlattenBezierPiece(e, P, s, w.data(), d, tol, 0);
    end = s + d;
  }
  // The points past the last whole piece would be lost: they finish the curve as one piece of
  // lower degree, so that the polyline ends where the spline does.
  if (end < count - 1) FlattenBezierPiece(e, P, end, nullptr, count - 1 - end, tol, 0);
  if (e.GetPath(1)) return 1;
  e.m_nKind = KIND_EMPTY;
  return 0;
}
