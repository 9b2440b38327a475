/*
 * Checks the conversion of Bezier control points into a straight-sided polyline.
 * MakeBezierPolyline fills the entity it is given and may also insert junction points into the
 * caller's list, so the tests look at both afterwards. Curve shape is judged from the entity's
 * vertices, against the control points for degree one and against the closed formula in Quad for a
 * rational quadratic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "drawing/geometry/BezierPolyline.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/PointList.h"

namespace {

class Bezier : public EntityTest {};

CPointList List(std::initializer_list<CPoint2D> points) {
  CPointList list;
  for (const CPoint2D& p : points) list.Add(p);
  return list;
}

bool HasVertex(const std::vector<CPoint2D>& v, CPoint2D p) {
  for (const CPoint2D& q : v)
    if (std::fabs(q.x - p.x) < 1e-12 && std::fabs(q.y - p.y) < 1e-12) return true;
  return false;
}

// The quadratic Bezier point at t.
CPoint2D Quad(CPoint2D a, CPoint2D b, CPoint2D c, double t) {
  const double u = 1 - t;
  return CPoint2D(u * u * a.x + 2 * u * t * b.x + t * t * c.x, u * u * a.y + 2 * u * t * b.y + t * t * c.y);
}

}  // namespace

TEST_F(Bezier, DegreeOneRunsThroughEveryPointAndJunction) {
  CPointList pts = List({{0, 0}, {10, 0}, {10, 10}});
  CCadEntity e(3);
  ASSERT_EQ(MakeBezierPolyline(e, pts, nullptr, 0, 1, 8), 1);
  EXPECT_EQ(e.GetType(), KIND_POLYLINE);
  ASSERT_EQ(pts.GetSize(), 5);  // junctions after P and after Q
  // The junctions are halfway along each side, (5, 0) and (10, 5), which turns the three points of
  // the caller's list into five.
  EXPECT_EQ(pts.GetAt(1)->x, 5.0);
  EXPECT_EQ(pts.GetAt(3)->y, 5.0);
  const auto v = Vertices(e);
  for (int i = 0; i < pts.GetSize(); ++i) EXPECT_TRUE(HasVertex(v, *pts.GetAt(i))) << i;
  EXPECT_EQ(v.back().x, 10.0);
  EXPECT_EQ(v.back().y, 10.0);
  EXPECT_TRUE(IsAllStraight(e));
}

TEST_F(Bezier, RefusesDegreesOutOfRangeAndShortLists) {
  CPointList ten;
  for (int i = 0; i < 10; ++i) ten.AddXY(i, i % 2, 1);
  CCadEntity e(4);
  // The entity starts as a circle so that the checks below prove a refusal empties it rather than
  // leaving the old shape.
  e.SetCircle(0, 0, 1);
  // Ten points are enough for degree 9, so it is the degree itself that is refused; degree 8
  // passes with the same list below.
  EXPECT_EQ(MakeBezierPolyline(e, ten, nullptr, 0, 9, 8), 0);
  EXPECT_EQ(e.GetType(), KIND_EMPTY);
  EXPECT_EQ(e.GetPath(1), nullptr);
  EXPECT_EQ(MakeBezierPolyline(e, ten, nullptr, 0, 0, 8), 0);
  // Degree 3 needs four control points. The refused list must come back without inserted
  // junctions.
  CPointList three = List({{0, 0}, {1, 1}, {2, 0}});
  EXPECT_EQ(MakeBezierPolyline(e, three, nullptr, 0, 3, 8), 0);
  EXPECT_EQ(three.GetSize(), 3);
  EXPECT_EQ(MakeBezierPolyline(e, ten, nullptr, 0, 8, 8), 1);
}

TEST_F(Bezier, QuadraticsEndAtTheLastPoint) {
  // Non-rational with three points: the junction splits it; the tail still reaches the end.
  CPointList pts = List({{0, 0}, {10, 20}, {20, 0}});
  CCadEntity e;
  ASSERT_EQ(MakeBezierPolyline(e, pts, nullptr, 0, 2, 8), 1);
  auto v = Vertices(e);
  EXPECT_EQ(v.front().x, 0.0);
  EXPECT_EQ(v.back().x, 20.0);
  EXPECT_EQ(v.back().y, 0.0);

  // Rational, one piece, unit weights: the quadratic itself, within the tolerance.
  CPointList r = List({{0, 0}, {10, 20}, {20, 0}});
  const double w[3] = {1, 1, 1};
  ASSERT_EQ(MakeBezierPolyline(e, r, w, 3, 2, kDxfSplineRational), 1);
  // No junction is inserted here, unlike in the non-rational call above.
  EXPECT_EQ(r.GetSize(), 3);
  v = Vertices(e);
  EXPECT_GT(v.size(), 8u);
  EXPECT_EQ(v.back().x, 20.0);
  for (const CPoint2D& p : v) {
    // Each vertex is a curve point: find its t by x (x is linear in t here).
    const CPoint2D q = Quad({0, 0}, {10, 20}, {20, 0}, p.x / 20);
    EXPECT_NEAR(p.y, q.y, 1e-9);
  }
}

TEST_F(Bezier, FlatPieceGivesStartMiddleEnd) {
  CPointList flat = List({{0, 0}, {5, 0.001}, {10, 0}});
  CCadEntity e;
  const double w[3] = {1, 1, 1};
  ASSERT_EQ(MakeBezierPolyline(e, flat, w, 3, 2, kDxfSplineRational), 1);
  const auto v = Vertices(e);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[1].x, 5.0, 1e-12);
  // At t = 0.5 the middle control point has weight 2 * 0.5 * 0.5, so its height of 0.001 lifts the
  // curve by 0.0005.
  EXPECT_NEAR(v[1].y, 0.0005, 1e-12);
}
