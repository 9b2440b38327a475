// Smooth-curve sampling of a point list, the y-at-x lookup on it, and the intersection of two
// lines or segments given by their end points.
#include <cmath>
#include <vector>

#include "drawing/model/PointList.h"
#include "drawing/model/Tolerances.h"

namespace {

// Samples per curve asked for by GetCurveY.
constexpr int kSampleTarget = 1000;
// Points nearer than this in x and in y repeat their predecessor.
constexpr double kRepeatTolerance = 1e-6;
// A span's start is not added again when the last sample lies this near in x and in y.
constexpr double kJoinTolerance = 1e-8;
// Nearer than this in x, a sample answers for the query's x.
constexpr double kLookupTolerance = 0.001;
constexpr int kJacobiSweeps = 10;

// One curve span: cubic Hermite from a start point along a chord with the end tangents.
struct SpanRecord {
  double dx, dy;
  double t0x, t0y;
  double t1x, t1y;
  int steps;
};

void SampleSpan(double x0, double y0, const SpanRecord& span, CPointList& out) {
  const CPoint2D* last = out.GetLast();
  if (!last || std::fabs(last->x - x0) >= kJoinTolerance || std::fabs(last->y - y0) >= kJoinTolerance)
    out.AddXY(x0, y0, 1);
  const int steps = span.steps > 0 ? span.steps : 1;
  for (int k = 1; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    const double h01 = (3 - 2 * t) * t * t;
    const double h10 = t * (t - 1) * (t - 1);
    const double h11 = t * t * (t - 1);
    out.AddXY(x0 + h01 * span.dx + h10 * span.t0x + h11 * span.t1x,
              y0 + h01 * span.dy + h10 * span.t0y + h11 * span.t1y, 1);
  }
}

// The tridiagonal system of the tangents, shared by x and y.
struct TangentSystem {
  std::vector<double> sub, diag, super;
};

// Jacobi iteration with a fixed number of sweeps; the result is deliberately not converged.
std::vector<double> SolveTangents(const TangentSystem& sys, const std::vector<double>& rhs) {
  const size_t n = rhs.size();
  std::vector<double> d(n), next(n);
  for (size_t i = 0; i < n; ++i) d[i] = rhs[i] / sys.diag[i];
  for (int sweep = 0; sweep < kJacobiSweeps; ++sweep) {
    for (size_t i = 0; i < n; ++i) {
      double v = rhs[i];
      if (i > 0) v -= sys.sub[i] * d[i - 1];
      if (i + 1 < n) v -= sys.super[i] * d[i + 1];
      next[i] = v / sys.diag[i];
    }
    d.swap(next);
  }
  return d;
}

}  // namespace

double CPointList::GetCurveY(double x, bool refresh) {
  if (refresh) DropSampled();
  if (!m_pSampled) BuildSampled(kSampleTarget);
  return m_pSampled->InterpolateY(x);
}

void CPointList::BuildSampled(int target) {
  if (m_pSampled) return;
  if (GetSize() >= target) {
    m_pSampled = std::make_unique<CPointList>(*this);
    return;
  }
  if (GetSize() > 1) {
    int kept = 0;
    int j = 1;
    while (j < GetSize()) {
      const CPoint2D& k = *m_points[kept];
      const CPoint2D& p = *m_points[j];
      if (std::fabs(p.x - k.x) < kRepeatTolerance && std::fabs(p.y - k.y) < kRepeatTolerance)
        RemoveAt(j);
      else
        kept = j++;
    }
  }
  const int n = GetSize();
  auto sampled = std::make_unique<CPointList>();
  if (n < 2) {
    m_pSampled = std::move(sampled);
    return;
  }

  std::vector<double> dx(n - 1), dy(n - 1), r(n - 1);
  std::vector<double> len(n - 1);
  for (int i = 0; i + 1 < n; ++i) {
    dx[i] = m_points[i + 1]->x - m_points[i]->x;
    dy[i] = m_points[i + 1]->y - m_points[i]->y;
    len[i] = std::sqrt(dx[i] * dx[i] + dy[i] * dy[i]);
  }
  for (int i = 0; i + 2 < n; ++i) r[i] = len[i] / len[i + 1];
  r[n - 2] = 1.0;

  TangentSystem sys{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  std::vector<double> rhsX(n), rhsY(n);
  sys.diag[0] = 2.0;
  sys.super[0] = r[0];
  rhsX[0] = 3 * dx[0];
  rhsY[0] = 3 * dy[0];
  for (int i = 1; i + 1 < n; ++i) {
    const double q = r[i - 1];
    sys.sub[i] = 1.0;
    sys.diag[i] = 2 * q * (q + 1);
    sys.super[i] = q * q * r[i];
    rhsX[i] = 3 * (q * q * dx[i] + dx[i - 1]);
    rhsY[i] = 3 * (q * q * dy[i] + dy[i - 1]);
  }
  sys.sub[n - 1] = 1.0;
  sys.diag[n - 1] = 2 * r[n - 2];
  rhsX[n - 1] = 3 * dx[n - 2];
  rhsY[n - 1] = 3 * dy[n - 2];
  const std::vector<double> tx = SolveTangents(sys, rhsX);
  const std::vector<double> ty = SolveTangents(sys, rhsY);

  const int steps = target / n + 1;
  for (int i = 0; i + 1 < n; ++i) {
    const SpanRecord span{dx[i], dy[i], tx[i], ty[i], tx[i + 1] * r[i], ty[i + 1] * r[i], steps};
    SampleSpan(m_points[i]->x, m_points[i]->y, span, *sampled);
  }
  m_pSampled = std::move(sampled);
}

double CPointList::InterpolateY(double x) const {
  double fallbackX = 999.0, fallbackY = 0.0;
  for (int i = GetSize() - 2; i >= 0; --i) {
    const CPoint2D& p = *m_points[i];
    if (std::fabs(p.x - x) < kLookupTolerance) return p.y;
    if (p.x < x) {
      const CPoint2D& q = *m_points[i + 1];
      if (std::fabs(q.x - p.x) < kLookupTolerance) return p.y;
      return p.y + (q.y - p.y) / (q.x - p.x) * (x - p.x);
    }
    if (p.x < fallbackX) {
      fallbackX = p.x;
      fallbackY = p.y;
    }
  }
  return fallbackY;
}

namespace {

// Half-open band of the bounded test: the double just above 1e-6.
constexpr double kBoundBand = 1.0000000000000002e-6;
// Rounds of moving touching end points before the touch is taken as final; with coordinates
// so large that a step of 1e-5 no longer changes them, the rounds would never end.
constexpr int kMaxTouchRounds = 16;

bool Within(double v, double a, double b) {
  return v >= std::fmin(a, b) - kBoundBand && v <= std::fmax(a, b) + kBoundBand;
}

bool Near(const CPoint2D& p, double x, double y) {
  return std::fabs(p.x - x) < kEmptyTolerance && std::fabs(p.y - y) < kEmptyTolerance;
}

// Moves p by the step along its segment towards q.
void StepTowards(CPoint2D& p, const CPoint2D& q) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  p.x += kEmptyTolerance * dx / len;
  p.y += kEmptyTolerance * dy / len;
}

// Ids identify a point's source; 0 (points built from bare coordinates) identifies nothing.
bool SameSource(const CPoint2D& a, const CPoint2D& b) { return a.id != 0 && a.id == b.id; }

// Steps 1 to 4: the meeting point of the carrier lines, or of an overlap.
bool MeetLines(const CPoint2D& a1, const CPoint2D& a2, const CPoint2D& b1, const CPoint2D& b2,
               bool allowOverlap, double* ox, double* oy) {
  const double e = kEmptyTolerance;
  if (std::fabs(a1.x - a2.x) < e && std::fabs(a1.y - a2.y) < e) return false;
  if (std::fabs(b1.x - b2.x) < e && std::fabs(b1.y - b2.y) < e) return false;
  const double dxa = a2.x - a1.x, dya = a2.y - a1.y;
  const double dxb = b2.x - b1.x, dyb = b2.y - b1.y;

  if (std::fabs(dxa) > e && std::fabs(dxb) > e) {
    const double ma = dya / dxa, mb = dyb / dxb;
    const double ca = a1.y - ma * a1.x, cb = b1.y - mb * b1.x;
    if (std::fabs(ma - mb) >= e) {
      *ox = (cb - ca) / (ma - mb);
      *oy = (cb * ma - mb * ca) / (ma - mb);
      return true;
    }
    if (!allowOverlap || std::fabs(ca - cb) >= e) return false;
    if (SameSource(a1, b1) || SameSource(a2, b2)) return false;
    const double loA = std::fmin(a1.x, a2.x), hiA = std::fmax(a1.x, a2.x);
    const double loB = std::fmin(b1.x, b2.x), hiB = std::fmax(b1.x, b2.x);
    if (loB <= hiA + e && loA <= hiB + e) {
      *ox = (loA + hiB) / 2;
      *oy = ma * *ox + ca;
      return true;
    }
    return false;
  }

  if (std::fabs(dya) > e && std::fabs(dyb) > e) {
    const double ka = dxa / dya, kb = dxb / dyb;
    const double ea = a1.x - ka * a1.y, eb = b1.x - kb * b1.y;
    if (std::fabs(ka - kb) < e) return false;
    *oy = (eb - ea) / (ka - kb);
    *ox = (eb * ka - kb * ea) / (ka - kb);
    return true;
  }
  // A vertical against a horizontal segment.
  *ox = std::fabs(dxa) < e ? a1.x : b1.x;
  *oy = std::fabs(dya) < e ? a1.y : b1.y;
  return true;
}

}  // namespace

bool IntersectSegments(CPoint2D& a1, CPoint2D& a2, CPoint2D& b1, CPoint2D& b2, double out[2],
                       bool allowOverlap, bool bounded) {
  for (int round = 0; round < kMaxTouchRounds; ++round) {
    double x, y;
    if (!MeetLines(a1, a2, b1, b2, allowOverlap, &x, &y)) return false;
    if (bounded &&
        !(Within(x, a1.x, a2.x) && Within(x, b1.x, b2.x) && Within(y, a1.y, a2.y) && Within(y, b1.y, b2.y)))
      return false;
    bool moved = false;
    if (bounded && !allowOverlap) {
      // Touching at an end point does not count: shorten the touching ends and test again.
      if (Near(a1, x, y)) StepTowards(a1, a2), moved = true;
      if (Near(a2, x, y)) StepTowards(a2, a1), moved = true;
      if (Near(b1, x, y)) StepTowards(b1, b2), moved = true;
      if (Near(b2, x, y)) StepTowards(b2, b1), moved = true;
    }
    if (!moved) {
      out[0] = x;
      out[1] = y;
      return true;
    }
  }
  return false;
}

bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double out[2], bool allowOverlap, bool bounded) {
  CPoint2D a1(x1, y1, 1), a2(x2, y2, 1), b1(x3, y3, 1), b2(x4, y4, 1);
  return IntersectSegments(a1, a2, b1, b2, out, allowOverlap, bounded);
}
