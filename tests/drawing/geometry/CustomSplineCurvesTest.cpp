// Custom splines from drawn curves, their sampling span by span and the blending of two splines.
#include <gtest/gtest.h>

#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/CustomSplineCurves.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CustomSpline.h"
#include "drawing/model/PointList.h"

namespace {

class CustomSplineCurves : public EntityTest {};

std::vector<int> Kinds(const CCustomSpline& s) {
  std::vector<int> out;
  for (int i = 0; i < s.GetSize(); ++i) out.push_back(s.GetAt(i)->m_nTipoPunto);
  return out;
}

// Points given by kind and absolute position; the first tangent point gets tangent 0 = t, the last
// tangent 1 = t, inner tangent points both. Normalised and left placed.
struct SPt {
  int kind;
  double x, y;
};
CCustomSpline Made(std::initializer_list<SPt> points, CPoint2D t = CPoint2D(10, 10)) {
  CCustomSpline s;
  for (const SPt& p : points) {
    CSplinePoint& q = *s.AddNew();
    q.m_nTipoPunto = p.kind;
    q.m_ptAbs = CPoint2D(p.x, p.y);
    if (p.kind == kSplinePointTangent) {
      q.m_dTang0X = q.m_dTang1X = t.x;
      q.m_dTang0Y = q.m_dTang1Y = t.y;
    }
  }
  s.Normalize();
  return s;
}

// A spline as read from a settings file: normalised data only.
CCustomSpline Unplaced(const CCustomSpline& s) {
  CCustomSpline out(s);
  for (int i = 0; i < out.GetSize(); ++i) out.GetAt(i)->m_ptAbs = CPoint2D(0, 0);
  return out;
}

}  // namespace

TEST_F(CustomSplineCurves, FromEntityTakesTheCurveEndsTangentsAndEvenPoints) {
  // A fitted spline: its own end tangents scaled by 1 / (n + 1), n plain points at even spacing.
  CCadEntity curve(-1);
  CPointList through;
  through.AddXY(0, 0, 1);
  through.AddXY(40, 30, 1);
  ASSERT_TRUE(curve.SetFitSplineWithTangents(&through, 60, 0, 0, 60));
  CPointList even;
  DivideIntoPoints(curve, even, 5);
  CCustomSpline s;
  s.m_nTag = 1;
  ASSERT_EQ(FromEntity(s, curve, 3), 1);
  EXPECT_EQ(Kinds(s), (std::vector<int>{1, 2, 2, 2, 1}));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(s.GetAt(i)->m_ptAbs.x, even.GetAt(i)->x, 1e-9) << i;
    EXPECT_NEAR(s.GetAt(i)->m_ptNorm.y, even.GetAt(i)->y / 30.0, 1e-9) << i;
  }
  EXPECT_EQ(std::tuple(s.GetAt(0)->m_dTang0X, s.GetAt(0)->m_dTang0Y), std::tuple(15.0, 0.0));
  EXPECT_EQ(std::tuple(s.GetAt(4)->m_dTang1X, s.GetAt(4)->m_dTang1Y), std::tuple(0.0, 15.0));
  EXPECT_DOUBLE_EQ(s.GetAt(0)->m_dTang0XNorm, 15.0 / 40.0);
  EXPECT_EQ(std::tuple(s.GetAt(4)->m_ptNorm.x, s.GetAt(4)->m_ptNorm.y), std::tuple(1.0, 1.0));
  EXPECT_EQ(std::tuple(s.m_bNormalized, s.m_nTag), std::tuple(1, 1));

  // A polyline: the chord as both tangents; n = 0 gives the two tangent points only, and a
  // negative n counts as 0 rather than turning the tangents round.
  auto poly = Poly({{0, 0}, {10, 0}, {10, 10}});
  ASSERT_EQ(FromEntity(s, *poly, 1), 1);
  EXPECT_EQ(Kinds(s), (std::vector<int>{1, 2, 1}));
  EXPECT_NEAR(s.GetAt(1)->m_ptAbs.x, 10, 1e-9);
  EXPECT_NEAR(s.GetAt(1)->m_ptAbs.y, 0, 1e-9);
  EXPECT_EQ(std::tuple(s.GetAt(2)->m_dTang1X, s.GetAt(2)->m_dTang1Y), std::tuple(5.0, 5.0));
  for (int n : {0, -2}) {
    ASSERT_EQ(FromEntity(s, *poly, n), 1) << n;
    EXPECT_EQ(Kinds(s), (std::vector<int>{1, 1})) << n;
    EXPECT_EQ(std::tuple(s.GetAt(0)->m_dTang0X, s.GetAt(0)->m_dTang0Y), std::tuple(10.0, 10.0)) << n;
  }

  // Other kinds empty the spline and answer 0.
  CCadEntity line(-1);
  MakeLine(line, CPoint2D(0, 0), CPoint2D(5, 5));
  EXPECT_EQ(FromEntity(s, line, 3), 0);
  EXPECT_EQ(s.GetSize(), 0);
}

TEST_F(CustomSplineCurves, SamplingASpanOrTheWholeCurve) {
  const CCustomSpline s = Made({{1, 0, 0}, {2, 30, 5}, {1, 50, 20}, {2, 60, 60}, {1, 100, 80}});
  CPointList out;
  // A partial span between tangent points: its ends are the span's ends, normalised.
  ASSERT_EQ(SampleSpan(s, 0, 2, out, 4), 1);
  ASSERT_EQ(out.GetSize(), 4);
  EXPECT_NEAR(out.GetAt(0)->x, 0.0, 1e-9);
  EXPECT_NEAR(out.GetAt(3)->x, 0.5, 1e-9);
  EXPECT_NEAR(out.GetAt(3)->y, 0.25, 1e-9);
  ASSERT_EQ(SampleSpan(s, 2, 4, out, 6), 1);
  EXPECT_NEAR(out.GetAt(0)->y, 0.25, 1e-9);
  EXPECT_NEAR(out.GetAt(5)->x, 1.0, 1e-9);
  // The whole curve through both spans.
  ASSERT_EQ(SampleSpan(s, 0, 4, out, 9), 1);
  ASSERT_EQ(out.GetSize(), 9);
  EXPECT_NEAR(out.GetAt(0)->y, 0.0, 1e-9);
  EXPECT_NEAR(out.GetAt(8)->x, 1.0, 1e-9);
  EXPECT_NEAR(out.GetAt(8)->y, 1.0, 1e-9);
  // Nothing to fit without placed positions, nor across a reversed or out-of-range span.
  EXPECT_EQ(SampleSpan(Unplaced(s), 0, 2, out, 4), 0);
  EXPECT_EQ(SampleSpan(Unplaced(s), 0, 4, out, 4), 0);
  EXPECT_EQ(SampleSpan(s, 2, 0, out, 4), 0);
  EXPECT_EQ(SampleSpan(s, 0, 5, out, 4), 0);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST_F(CustomSplineCurves, BlendingKeepsMatchingStructureAndSamplesTheRest) {
  // Same span structure (three tangent points): point by point, tangents blended, the middle
  // tangent point shared by both spans.
  const CCustomSpline a =
      Made({{1, 0, 0}, {2, 30, 5}, {1, 50, 20}, {2, 60, 60}, {1, 100, 80}}, CPoint2D(10, 0));
  const CCustomSpline b =
      Made({{1, 0, 0}, {2, 10, 20}, {1, 30, 50}, {2, 90, 60}, {1, 100, 80}}, CPoint2D(0, 10));
  CCustomSpline s;
  Blend(s, a, b, 0.25);
  ASSERT_EQ(Kinds(s), (std::vector<int>{1, 2, 1, 2, 1}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(s.GetAt(i)->m_ptNorm.x, a.GetAt(i)->m_ptNorm.x * 0.75 + b.GetAt(i)->m_ptNorm.x * 0.25);
    EXPECT_DOUBLE_EQ(s.GetAt(i)->m_ptNorm.y, a.GetAt(i)->m_ptNorm.y * 0.75 + b.GetAt(i)->m_ptNorm.y * 0.25);
  }
  EXPECT_DOUBLE_EQ(s.GetAt(0)->m_dTang0XNorm, 0.075);
  EXPECT_DOUBLE_EQ(s.GetAt(2)->m_dTang0XNorm, 0.075);
  EXPECT_DOUBLE_EQ(s.GetAt(2)->m_dTang1YNorm, 0.25 * 10.0 / 80.0);
  // The last point takes only the end tangent.
  EXPECT_EQ(s.GetAt(4)->m_dTang0XNorm, 0.0);
  EXPECT_DOUBLE_EQ(s.GetAt(4)->m_dTang1XNorm, 0.075);
  EXPECT_EQ(s.m_bNormalized, 1);

  // Two tangent points each and different counts: one span of 10 samples per interval of the
  // longer, tangent points at the ends only.
  const CCustomSpline c = Made({{1, 0, 0}, {2, 50, 10}, {1, 100, 80}});
  Blend(s, c, a, 0.5);
  ASSERT_EQ(s.GetSize(), 40);
  EXPECT_EQ(s.CountTangentPoints(), 2);
  EXPECT_EQ(std::tuple(s.GetAt(0)->m_nTipoPunto, s.GetAt(39)->m_nTipoPunto), std::tuple(1, 1));
  EXPECT_NEAR(s.GetAt(39)->m_ptNorm.x, 1.0, 1e-9);
  EXPECT_NEAR(s.GetAt(39)->m_ptNorm.y, 1.0, 1e-9);
  EXPECT_EQ(s.GetAt(0)->m_ptNorm.x, 0.0);

  // Without placed positions the nearer spline is kept as it is.
  Blend(s, Unplaced(c), a, 0.7);
  EXPECT_EQ(Kinds(s), Kinds(a));
  Blend(s, Unplaced(c), a, 0.3);
  EXPECT_EQ(Kinds(s), Kinds(c));
  EXPECT_EQ(s.GetAt(1)->m_ptNorm.x, c.GetAt(1)->m_ptNorm.x);

  // Three tangent points each, the second spans of different lengths: the first span point by
  // point, the second sampled (30 samples, the first shared with the junction).
  const CCustomSpline d =
      Made({{1, 0, 0}, {2, 10, 20}, {1, 30, 50}, {2, 60, 55}, {2, 90, 60}, {1, 100, 80}}, CPoint2D(0, 10));
  Blend(s, a, d, 0.5);
  ASSERT_EQ(s.GetSize(), 3 + 29);
  EXPECT_EQ(s.CountTangentPoints(), 3);
  EXPECT_EQ(s.GetAt(2)->m_nTipoPunto, 1);
  // Unplaced, the nearer spline's second span is copied after the junction, not on top of it.
  Blend(s, Unplaced(a), Unplaced(d), 0.5);
  EXPECT_EQ(Kinds(s), Kinds(d));
}
