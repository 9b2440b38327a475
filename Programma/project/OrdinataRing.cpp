// Former section sampling for the mold mesh: the lower and upper half-rings of a former's right
// half-section, custom corners span by span, and their appending to the ring with bridge points and
// the straightening of nearly straight runs.
#include <algorithm>
#include <cmath>

#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/EntityKinds.h"
#include "project/Ordinata.h"

namespace {

constexpr double kPointTolerance = 1e-7;

// Distance from p to the segment a-b when the foot of the perpendicular falls on it; -1 otherwise.
// A chord of no length is the point a.
double DistanceToChord(const CPoint2D& p, const CPoint2D& a, const CPoint2D& b) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double vx = p.x - a.x, vy = p.y - a.y;
  const double len2 = ux * ux + uy * uy;
  if (len2 <= 0.0) return std::hypot(vx, vy);
  const double t = (ux * vx + uy * vy) / len2;
  if (t < -1e-12 || t > 1.0 + 1e-12) return -1.0;
  return std::fabs(ux * vy - uy * vx) / std::sqrt(len2);
}

// The curves of the span drawing divided into their share of n points each, the last curve taking
// the rest; `skip` is the index of the axis line that takes no share (-1 for none).
void SampleSpans(CRBKCurves& spans, CPointList& out, int n, int skip) {
  const int m = spans.GetSize() - (skip >= 0 ? 1 : 0);
  if (m <= 0) return;
  const int per = n / m;
  int given = 0, seen = 0;
  for (int i = 0; i < spans.GetSize(); ++i) {
    if (i == skip) continue;
    ++seen;
    const int count = seen == m ? n - given : per;
    given += count;
    CPointList points;
    DivideIntoPoints(*spans.GetAt(i), points, count);
    for (int k = 0; k < points.GetSize(); ++k) out.AddXYTag(points.GetAt(k)->x, points.GetAt(k)->y, i);
  }
}

}  // namespace

void COrdinata::StartHalfRing() {
  m_HalfRing.RemoveAll();
  m_HalfRingCopy.RemoveAll();
  m_ScratchCurves.RemoveAll();
}

int COrdinata::SampleUpperHalfRing(int n) {
  StartHalfRing();
  if (n < 2) return 0;
  if (TipoOrdinata == kFormerQuadrilateral && TipoRound0 == kRoundCustom &&
      m_UpperSpline.CountTangentPoints() > 2) {
    const CPoint2D first = m_UpperSpline.GetAt(0)->m_ptAbs;
    const CPoint2D last = m_UpperSpline.GetLast()->m_ptAbs;
    m_UpperSpline.ToDrawing(m_ScratchCurves, first, last);
    for (int i = 0; i < m_ScratchCurves.GetSize(); ++i)
      m_ScratchCurves.GetAt(i)->Mirror(CPoint2D(0.0, 10.0), CPoint2D(0.0, -10.0));
    int axis = -1;
    if (std::fabs(last.x) > kPointTolerance) {
      axis = m_ScratchCurves.GetSize();
      MakeLine(*m_ScratchCurves.AddNew(nullptr), CPoint2D(std::fabs(last.x), last.y), CPoint2D(0.0, last.y));
      --n;
    }
    SampleSpans(m_ScratchCurves, m_HalfRing, n, axis);
    if (axis >= 0) m_HalfRing.AddXYTag(0.0, last.y, axis);
  } else {
    CPointList points;
    DivideIntoPoints(m_UpperPart, points, 2 * n - 1);
    if (points.GetSize() < n) return 0;
    for (int i = 0; i < n; ++i) m_HalfRing.AddXYTag(points.GetAt(i)->x, points.GetAt(i)->y, -1);
    m_HalfRing.GetLast()->x = 0.0;
  }
  m_HalfRingCopy = m_HalfRing;
  return 1;
}

int COrdinata::SampleLowerHalfRing(int n) {
  StartHalfRing();
  if (n < 2) return 0;
  if (TipoOrdinata == kFormerQuadrilateral && TipoRound1 == kRoundCustom &&
      m_LowerSpline.CountTangentPoints() > 2) {
    const CPoint2D first = m_LowerSpline.GetAt(0)->m_ptAbs;
    const CPoint2D last = m_LowerSpline.GetLast()->m_ptAbs;
    int axis = -1;
    if (std::fabs(first.x) > kPointTolerance) {
      axis = 0;
      MakeLine(*m_ScratchCurves.AddNew(nullptr), CPoint2D(0.0, first.y),
               CPoint2D(std::fabs(first.x), first.y));
      --n;
      m_HalfRing.AddXYTag(0.0, first.y, 0);
    }
    m_LowerSpline.ToDrawing(m_ScratchCurves, first, last);
    SampleSpans(m_ScratchCurves, m_HalfRing, n, axis);
  } else {
    CPointList points;
    DivideIntoPoints(m_LowerPart, points, 2 * n - 1);
    if (points.GetSize() < n) return 0;
    for (int i = n - 1; i < points.GetSize(); ++i)
      m_HalfRing.AddXYTag(points.GetAt(i)->x, points.GetAt(i)->y, -1);
    m_HalfRing.GetAt(0)->x = 0.0;
  }
  m_HalfRingCopy = m_HalfRing;
  return 1;
}

int COrdinata::AppendToRing(int bridgeCount, bool splitBridge, bool straighten, double tolerance) {
  const int half = std::min(m_HalfRing.GetSize(), m_HalfRingCopy.GetSize());
  if (!m_Ring.IsEmpty() && bridgeCount >= 1 && half > 0) {
    m_nBridgeStart = m_Ring.GetSize();
    const CPoint2D a = *m_Ring.GetLast();
    const CPoint2D& h = *m_HalfRing.GetAt(0);
    const CPoint2D& c = *m_HalfRingCopy.GetAt(0);
    const CPoint2D mid((h.x + c.x) / 2.0, (h.y + c.y) / 2.0);
    if (splitBridge) {
      const int k = bridgeCount / 2;
      for (int i = 0; i < bridgeCount; ++i) {
        const CPoint2D& p = i < k ? a : mid;
        m_Ring.AddXY(p.x, p.y, 1);
      }
    } else {
      for (int i = 1; i <= bridgeCount; ++i) {
        const double t = static_cast<double>(i) / (bridgeCount + 1);
        m_Ring.AddXY(a.x + (mid.x - a.x) * t, a.y + (mid.y - a.y) * t, 1);
      }
    }
    m_nBridgeEnd = m_Ring.GetSize();
  }
  const int start = m_Ring.GetSize();
  for (int i = 0; i < half; ++i) {
    const CPoint2D& h = *m_HalfRing.GetAt(i);
    const CPoint2D& c = *m_HalfRingCopy.GetAt(i);
    m_Ring.AddXY((h.x + c.x) / 2.0, (h.y + c.y) / 2.0, 1);
  }
  if (straighten) StraightenRing(start, tolerance);
  // A point that its predecessor all but covers becomes an exact copy of it: the mesh joins ring
  // points by their exact coordinates, and a segment it does not stitch must not leave a seam.
  const int firstNew = std::max(1, std::min(start, m_nBridgeStart));
  for (int i = firstNew; i < m_Ring.GetSize(); ++i) {
    CPoint2D& p = *m_Ring.GetAt(i);
    const CPoint2D& q = *m_Ring.GetAt(i - 1);
    if (std::hypot(p.x - q.x, p.y - q.y) < kPointTolerance) {
      p.x = q.x;
      p.y = q.y;
    }
  }
  return m_HalfRing.GetSize() == m_HalfRingCopy.GetSize() ? 1 : 0;
}

void COrdinata::StraightenRing(int start, double tolerance) {
  const int last = m_Ring.GetSize() - 1;
  int a = start;
  while (a <= last) {
    const CPoint2D anchor = *m_Ring.GetAt(a);
    int e = -1;
    for (int j = a + 1; j <= last; ++j) {
      const CPoint2D& pj = *m_Ring.GetAt(j);
      if (std::fabs(pj.x - anchor.x) + std::fabs(pj.y - anchor.y) < tolerance) continue;
      bool within = true;
      for (int k = a; k < j && within; ++k) {
        const double d = DistanceToChord(*m_Ring.GetAt(k), anchor, pj);
        within = d >= 0.0 && d <= tolerance;
      }
      if (!within) {
        e = j - 1;
        break;
      }
      e = j;
    }
    if (e > a) {
      const int mid = a + (e - a) / 2;
      const CPoint2D end = *m_Ring.GetAt(e);
      for (int k = a + 1; k < e; ++k) {
        CPoint2D& p = *m_Ring.GetAt(k);
        const CPoint2D& to = k <= mid ? anchor : end;
        p.x = to.x;
        p.y = to.y;
      }
      a = e;
    } else {
      ++a;
    }
  }
}
