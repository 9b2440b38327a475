#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "drawing/model/CadEntity.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"

namespace {

class SmartShape : public EntityTest {};

CSmartShapeData Quad(double x1, double x2, double h, double size) {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(x1, 0, 1);
  s.points.AddXY(x2, h, 1);
  s.points.AddXY(x1 - x2, h, 1);
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = size;
  return s;
}

struct Corners {
  double X[5], Y[5], SX[4], SY[4], T1x[4], T2x[4], T1y[4], T2y[4];
};

Corners CornersOf(const CCadEntity& e) {
  Corners c{};
  e.GetSmartShapeCorners(c.X, c.Y, c.SX, c.SY, c.T1x, c.T2x, c.T1y, c.T2y);
  return c;
}

std::vector<CPoint2D> Vertices(CCadEntity& e) {
  CPointList list;
  std::vector<CPoint2D> out;
  if (e.GetVertices(list, e.GetPath(1)))
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(*list.GetAt(i));
  return out;
}

double Bulge(GkEdge* path, int vertex) {
  return static_cast<GkPolyRec*>(path->geometry)->part.vertices[3 * vertex + 2];
}

}  // namespace

TEST_F(SmartShape, ZeroSizesGiveTheFourWholeEdges) {
  CCadEntity e;
  EXPECT_EQ(e.SetSmartShape(Quad(10, 10, 6, 0)), 1);
  const std::vector<CPoint2D> v = Vertices(e);
  const double expected[][2] = {{0, 0}, {10, 0}, {10, 6}, {0, 6}, {0, 0}};
  ASSERT_EQ(v.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(v[i].x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(v[i].y, expected[i][1], 1e-12) << i;
  }
  EXPECT_TRUE(e.IsClosed());
  double cx = 0, cy = 0;
  e.GetSmartShapeCentre(&cx, &cy);
  EXPECT_EQ(cx, 5);
  EXPECT_EQ(cy, 3);
}

TEST_F(SmartShape, SizesAreClippedToTheWholeEdgeAndSlopeFollowsTheRightEdge) {
  CSmartShapeData s = Quad(10, 10, 6, 1);
  s.a[0] = 20;
  CCadEntity e;
  e.SetSmartShape(s);
  Corners c = CornersOf(e);
  EXPECT_EQ(c.SX[0], 10);
  EXPECT_EQ(c.X[4], 0);
  // Vertical right edge: k = 0, tangent points straight above or below the corners.
  EXPECT_EQ(c.T1x[0], 0);
  EXPECT_EQ(c.T1y[0], 1);
  EXPECT_EQ(c.T2x[1], 10);
  EXPECT_EQ(c.T2y[1], 1);
  // A slanted right edge (dx 2 over dy 8) moves the side tangent points by k = 0.25.
  e.SetSmartShape(Quad(10, 12, 8, 2));
  c = CornersOf(e);
  EXPECT_DOUBLE_EQ(c.T2x[1], 10.5);
  EXPECT_DOUBLE_EQ(c.T1x[0], -0.5);
  EXPECT_DOUBLE_EQ(c.T1x[2], 11.5);
  EXPECT_DOUBLE_EQ(c.T2x[3], -1.5);
  // A right edge of zero height takes k = 1.
  e.SetSmartShape(Quad(10, 12, 0, 2));
  c = CornersOf(e);
  EXPECT_EQ(c.SY[1], 0);
  EXPECT_EQ(c.T2x[1], 10);
}

TEST_F(SmartShape, BottomCutsAndTopCurves) {
  CSmartShapeData s = Quad(10, 10, 6, 2);
  s.m_nCornerType[0] = 0;
  s.m_nCornerType[1] = 1;
  CCadEntity e;
  e.SetSmartShape(s);
  GkEdge* path = e.GetPath(1);
  ASSERT_NE(path, nullptr);
  const std::vector<CPoint2D> v = Vertices(e);
  // Outline starts at T2 of corner 0 and runs to T1 of corner 1, then cuts straight to (10, 2).
  ASSERT_GE(v.size(), 8u);
  EXPECT_NEAR(v[0].x, 2, 1e-12);
  EXPECT_NEAR(v[1].x, 8, 1e-12);
  EXPECT_NEAR(v[2].x, 10, 1e-12);
  EXPECT_NEAR(v[2].y, 2, 1e-12);
  EXPECT_EQ(Bulge(path, 1), 0.0);
  EXPECT_NEAR(v.back().x, 2, 1e-9);
  EXPECT_NEAR(v.back().y, 0, 1e-9);
  EXPECT_NEAR(v[v.size() - 2].x, 0, 1e-9);
  EXPECT_NEAR(v[v.size() - 2].y, 2, 1e-9);
  // Corner 2's curve leaves the right edge upward and reaches the top edge heading left.
  size_t atT1 = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (std::fabs(v[i].x - 10) < 1e-9 && std::fabs(v[i].y - 4) < 1e-9) atT1 = i;
  ASSERT_GT(atT1, 0u);
  EXPECT_NEAR(v[atT1 + 1].x, 10, 0.05);
  EXPECT_GT(v[atT1 + 1].y, 4);
  EXPECT_GT(v.size(), 12u);
  double maxX = 0, maxY = 0;
  for (const CPoint2D& p : v) maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  EXPECT_LE(maxX, 10 + 1e-6);
  EXPECT_LE(maxY, 6 + 1e-6);
}

TEST_F(SmartShape, CustomSplineWithoutPointsAndUnknownTypes) {
  CSmartShapeData s = Quad(10, 10, 6, 2);
  s.m_nCornerType[0] = 2;
  s.m_nCornerType[1] = 2;
  CCadEntity e;
  e.SetSmartShape(s);
  // Every corner is a straight cut: two vertices per corner and the start repeated.
  EXPECT_EQ(Vertices(e).size(), 9u);
  s.m_nCornerType[0] = s.m_nCornerType[1] = 7;
  e.SetSmartShape(s);
  // No curves: the outline runs from tangent point to tangent point.
  EXPECT_EQ(Vertices(e).size(), 5u);
}

TEST_F(SmartShape, ThreeOrFiveCornersMakeNoPath) {
  for (int n : {3, 5}) {
    CSmartShapeData s;
    for (int i = 0; i < n; ++i) s.points.AddXY(i, i * i, 1);
    CCadEntity e;
    e.SetSmartShape(s);
    EXPECT_EQ(e.GetPath(0), nullptr) << n;
    EXPECT_FALSE(e.IsClosed());
  }
}

TEST_F(SmartShape, MissingOutlineIsRebuiltOnDemand) {
  CCadEntity e;
  e.SetSmartShape(Quad(10, 10, 6, 1));
  const GkEdgeOwner detached(e.DetachPath());
  EXPECT_EQ(e.GetPath(1), nullptr);
  ASSERT_NE(e.GetPath(0), nullptr);
  EXPECT_NEAR(e.GetExtents().right, 10, 1e-9);
}

TEST_F(SmartShape, CustomCornersFollowTheSplineWithoutPlacingTheRecordsOwn) {
  // The lower corners take a spline bulging towards the corner, the upper ones a straight cut.
  CSmartShapeData s = Quad(10, 10, 6, 2);
  s.m_nCornerType[0] = 1;
  s.m_nCornerType[1] = 2;
  CCustomSpline& spline = s.m_CustomSpline[1];
  for (const auto& [kind, x, y] :
       {std::tuple(1, 0.0, 0.0), std::tuple(2, 0.8, 0.2), std::tuple(1, 1.0, 1.0)}) {
    CSplinePoint& p = *spline.AddNew();
    p.m_nTipoPunto = kind;
    p.m_ptNorm = CPoint2D(x, y);
  }
  CCadEntity e;
  e.SetSmartShape(s);
  ASSERT_TRUE(e.IsClosed());
  // Corner 1 runs from (8, 0) on the bottom to (10, 2) on the side, through (9.6, 0.4).
  const std::vector<CPoint2D> v = Vertices(e);
  EXPECT_GT(v.size(), 12u);
  double best = 1e9;
  for (const CPoint2D& p : v) best = std::min(best, std::hypot(p.x - 9.6, p.y - 0.4));
  EXPECT_LT(best, 0.3);
  // Corner 0 is its mirror image, through (0.4, 0.4).
  best = 1e9;
  for (const CPoint2D& p : v) best = std::min(best, std::hypot(p.x - 0.4, p.y - 0.4));
  EXPECT_LT(best, 0.3);
  const CSmartShapeData* data = e.GetSmartShapeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_CustomSpline[1].GetAt(1)->m_ptAbs.x, 0.0)
      << "drawing leaves the record's spline as it was";
}
