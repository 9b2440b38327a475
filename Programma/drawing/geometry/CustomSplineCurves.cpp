// Custom splines from drawn curves, their sampling and their blending.
#include "drawing/geometry/CustomSplineCurves.h"

#include <algorithm>
#include <vector>

#include "drawing/geometry/CurveSample.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CustomSpline.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/PointList.h"

namespace {

// Builds custom splines from drawn curves and blends two of them into an intermediate shape. Blend
// cuts both splines at their tangent points and hands each pair of spans to BlendSpan, which
// appends to the result so that neighbouring spans share their junction point. Spans with equally
// many points are interpolated point by point; others are first resampled by SampleSpan to a
// common count. Blending works in normalised coordinates, while sampling starts from absolute
// ones, so a spline must have its absolute positions set before it can be sampled.
double Lerp(double u, double v, double t) { return (v - u) * t + u; }

CPoint2D Lerp(CPoint2D u, CPoint2D v, double t) { return CPoint2D(Lerp(u.x, v.x, t), Lerp(u.y, v.y, t)); }

// 1/d, 0 when d is exactly 0 (the rule of CCustomSpline::Normalize).
double Scale(double d) { return d == 0.0 ? 0.0 : 1.0 / d; }

// Appends a copy of point p (every field).
void AppendCopy(CCustomSpline& s, const CSplinePoint& p) {
  CSplinePoint* q = s.AddNew();
  *q = p;
}

}  // namespace

// The spline is emptied before the entity is looked at, so a return of 0 always leaves it empty.
int FromEntity(CCustomSpline& s, const CCadEntity& e, int n) {
  s.RemoveAll();
  n = std::max(n, 0);
  CPoint2D start, end;
  double t0x = 0.0, t0y = 0.0, t1x = 0.0, t1y = 0.0;
  if (e.GetType() == KIND_SPLINE) {
    const CSplineData* data = e.GetSplineData();
    if (!data || !e.GetEndPointPt(0, &start) || !e.GetEndPointPt(1, &end)) return 0;
    t0x = data->m_dStartTanX, t0y = data->m_dStartTanY;
    t1x = data->m_dEndTanX, t1y = data->m_dEndTanY;
  } else if (e.GetType() == KIND_POLYLINE) {
    if (!e.GetEndPointPt(0, &start) || !e.GetEndPointPt(1, &end)) return 0;
    // A polyline has no tangents of its own, so its chord from start to end serves at both ends.
    t0x = t1x = end.x - start.x;
    t0y = t1y = end.y - start.y;
  } else {
    return 0;
  }
  // The tangents describe the whole curve, while n inner points cut it into n + 1 intervals: n = 3
  // scales them by 1/4.
  const double f = 1.0 / (n + 1);
  s.AddStartTangentPoint(start, CPoint2D(start.x + f * t0x, start.y + f * t0y));
  if (n > 0) {
    CPointList points;
    // Asks for both ends as well and then skips them, because they are added as tangent points: n
    // = 3 gives 5 points, of which indexes 1 to 3 are used.
    DivideIntoPoints(e, points, n + 2);
    for (int i = 1; i + 1 < points.GetSize(); ++i) s.AddPlainPoint(*points.GetAt(i));
  }
  s.AddEndTangentPoint(end, CPoint2D(end.x + f * t1x, end.y + f * t1y));
  s.Normalize();
  return 1;
}

int SampleSpan(const CCustomSpline& s, int i0, int i1, CPointList& out, int n) {
  out.RemoveAll();
  const int last = s.GetSize() - 1;
  if (n < 1 || i0 < 0 || i1 > last || i0 >= i1) return 0;
  CCadEntity curve(-1);
  CPoint2D first, final;
  if (i0 != 0 || i1 != last) {
    CPointList through;
    for (int i = i0; i <= i1; ++i) through.Add(s.GetAt(i)->m_ptAbs);
    const CSplinePoint& a = *s.GetAt(i0);
    const CSplinePoint& b = *s.GetAt(i1);
    // The span leaves its first point along that point's tangent 0 and reaches its last along that
    // point's tangent 1.
    if (!curve.SetFitSplineWithTangents(&through, a.m_dTang0X, a.m_dTang0Y, b.m_dTang1X, b.m_dTang1Y))
      return 0;
    first = s.GetAt(0)->m_ptAbs;
    final = s.GetAt(last)->m_ptAbs;
  } else {
    // The whole curve is evaluated on a copy placed where the spline stands.
    CCustomSpline placed(s);
    if (!placed.ToEntity(curve, s.GetAt(0)->m_ptAbs, s.GetAt(last)->m_ptAbs)) return 0;
    first = placed.GetAt(0)->m_ptAbs;
    final = placed.GetAt(last)->m_ptAbs;
  }
  CPointList samples;
  DivideIntoPoints(curve, samples, n);
  // The ends of the whole spline are the reference even for an inner span, so all spans share one
  // frame. With ends (10, 0) and (30, 10), the point (20, 5) becomes (0.5, 0.5); if both ends have
  // the same y, every y becomes 0.
  const double sx = Scale(final.x - first.x), sy = Scale(final.y - first.y);
  for (int k = 0; k < samples.GetSize(); ++k) {
    const CPoint2D p = *samples.GetAt(k);
    out.AddXY((p.x - first.x) * sx, (p.y - first.y) * sy, 1);
  }
  // BlendSpan indexes two sample lists side by side up to n, so a list of any other length counts
  // as a failure.
  return out.GetSize() == n ? 1 : 0;
}

void BlendSpan(CCustomSpline& s, const CCustomSpline& a, int a0, int a1, const CCustomSpline& b, int b0,
               int b1, double t) {
  if (a1 - a0 == b1 - b0) {
    for (int j = a0; j <= a1; ++j) {
      const CSplinePoint* pa = a.GetAt(j);
      const CSplinePoint* pb = b.GetAt(j - a0 + b0);
      if (!pa || !pb) continue;
      // A span that continues the spline starts on its last point, the junction of the two.
      CSplinePoint& p = j == a0 && s.GetSize() > 0 ? *s.GetLast() : *s.AddNew();
      p.m_nTipoPunto = kSplinePointPlain;
      p.m_ptNorm = Lerp(pa->m_ptNorm, pb->m_ptNorm, t);
      if (pa->m_nTipoPunto != kSplinePointTangent || pb->m_nTipoPunto != kSplinePointTangent) continue;
      p.m_nTipoPunto = kSplinePointTangent;
      // The last point of a span gets no tangent 0 and the first no tangent 1. At a junction the
      // earlier span has set tangent 1 and the next one adds tangent 0 to the same point, so both
      // survive.
      if (j == a0 || j != a1) {
        p.m_dTang0XNorm = Lerp(pa->m_dTang0XNorm, pb->m_dTang0XNorm, t);
        p.m_dTang0YNorm = Lerp(pa->m_dTang0YNorm, pb->m_dTang0YNorm, t);
      }
      if (j != a0) {
        p.m_dTang1XNorm = Lerp(pa->m_dTang1XNorm, pb->m_dTang1XNorm, t);
        p.m_dTang1YNorm = Lerp(pa->m_dTang1YNorm, pb->m_dTang1YNorm, t);
      }
    }
  } else {
    // Both spans get the same number of samples, so that sample k of one pairs with sample k of
    // the other: spans of 3 and 5 intervals give 50 each.
    const int n = 10 * std::max(a1 - a0, b1 - b0);
    CPointList sa, sb;
    if (SampleSpan(a, a0, a1, sa, n) && SampleSpan(b, b0, b1, sb, n)) {
      for (int k = 0; k < n; ++k) {
        if (k == 0 && s.GetSize() > 0) continue;
        CSplinePoint& p = *s.AddNew();
        p.m_nTipoPunto = k == 0 || k == n - 1 ? kSplinePointTangent : kSplinePointPlain;
        p.m_ptNorm = Lerp(*sa.GetAt(k), *sb.GetAt(k), t);
      }
    } else {
      // The nearer span as it stands; its first point is the junction when the spline goes on.
      const bool nearB = t >= 0.5;
      const CCustomSpline& from = nearB ? b : a;
      const int i0 = nearB ? b0 : a0, i1 = nearB ? b1 : a1;
      for (int i = i0; i <= i1; ++i) {
        if (i == i0 && s.GetSize() > 0) continue;
        if (const CSplinePoint* p = from.GetAt(i)) AppendCopy(s, *p);
      }
    }
  }
  s.m_bNormalized = 1;
}

// s is emptied before a and b are read, so it must be neither of them.
void Blend(CCustomSpline& s, const CCustomSpline& a, const CCustomSpline& b, double t) {
  s.RemoveAll();
  const int count = a.CountTangentPoints();
  // Three tangent points are the fewest that give an inner junction. Tangent points at 0, 4, 9 and
  // at 0, 6, 8 pair span 0..4 with 0..6, then 4..9 with 6..8.
  if (count == b.CountTangentPoints() && count >= 3) {
    std::vector<int> ia, ib;
    a.GetTangentPointIndexes(ia);
    b.GetTangentPointIndexes(ib);
    for (int k = 0; k + 1 < count; ++k) BlendSpan(s, a, ia[k], ia[k + 1], b, ib[k], ib[k + 1], t);
  } else {
    BlendSpan(s, a, 0, a.GetSize() - 1, b, 0, b.GetSize() - 1, t);
  }
}
