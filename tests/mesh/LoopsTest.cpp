// Polygon loops, loop lists and the polygon triangulation.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "mesh/EdgeList.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"

namespace {

// The loop is not closed here: callers repeat the first point at the end when they want a closed
// one.
void Fill(CEdgeList& loop, std::initializer_list<std::pair<double, double>> xy, double z = 0) {
  for (const auto& p : xy) loop.Add(p.first, p.second, z);
}

void UnitSquare(CEdgeList& loop) { Fill(loop, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}); }

// Arms 0.2 wide: its centroid lies outside, so no fan from it covers the shape.
void LShape(CEdgeList& loop) { Fill(loop, {{0, 0}, {2, 0}, {2, 0.2}, {0.2, 0.2}, {0.2, 2}, {0, 2}, {0, 0}}); }

TEST(EdgeList, UnitSquareNormalAreaAndCentroid) {
  CEdgeList square;
  UnitSquare(square);
  CPoint3D n;
  ASSERT_TRUE(square.GetNormal(n));
  EXPECT_EQ(n.z, 1);
  EXPECT_DOUBLE_EQ(square.GetAbsArea(), 1.0);
  EXPECT_DOUBLE_EQ(square.GetAreaXY(), 1.0);
  EXPECT_EQ(square.GetAreaXZ(), 0.0);
  const CPoint3D c = square.GetCentroid();
  EXPECT_DOUBLE_EQ(c.x, 0.5);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  EXPECT_EQ(c.z, 0);
  // The last argument is the answer for a point on an edge. Passing the opposite of the expected
  // result, here and in the next check, proves that the point was not merely taken for an edge
  // point.
  EXPECT_TRUE(square.ContainsPoint(CPoint3D(0.5, 0.5, 0), 0));
  EXPECT_FALSE(square.ContainsPoint(CPoint3D(1.5, 0.5, 0), 1));
  EXPECT_EQ(square.GetBox().xMax, 1);

  CEdgeList clockwise;
  // Reversing the order flips the normal, but the absolute area and the containment test must not
  // change with it.
  Fill(clockwise, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  ASSERT_TRUE(clockwise.GetNormal(n));
  EXPECT_EQ(n.z, -1);
  EXPECT_DOUBLE_EQ(clockwise.GetAbsArea(), 1.0);
  EXPECT_TRUE(clockwise.ContainsPoint(CPoint3D(0.25, 0.75, 0), 0));
}

TEST(EdgeList, TiltedLoopMeasuresInItsOwnPlane) {
  // The unit square stood up in the plane x = z: area sqrt(2), centroid on the plane.
  CEdgeList tilted;
  // Each z is set equal to x, which stretches the side along x to sqrt(2) and leaves the other at
  // 1.
  for (const auto& p : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}})
    tilted.Add(p.first, p.second, p.first);
  EXPECT_NEAR(tilted.GetAbsArea(), std::sqrt(2.0), 1e-12);
  const CPoint3D c = tilted.GetCentroid();
  EXPECT_NEAR(c.x, 0.5, 1e-12);
  EXPECT_NEAR(c.y, 0.5, 1e-12);
  EXPECT_NEAR(c.z, 0.5, 1e-12);
}

TEST(EdgeList, PointsOnEdgesAndShortLoops) {
  CEdgeList square;
  UnitSquare(square);
  EXPECT_TRUE(square.ContainsPoint(CPoint3D(1, 0.5, 0), 1));
  EXPECT_FALSE(square.ContainsPoint(CPoint3D(1, 0.5, 0), 0));
  // 1e-8 inside the edge x = 1: not on it, and inside by the winding test.
  EXPECT_FALSE(square.IsPointOnEdges(CPoint3D(1 - 1e-8, 0.5, 0)));
  EXPECT_TRUE(square.ContainsPoint(CPoint3D(1 - 1e-8, 0.5, 0), 0));
  EXPECT_FALSE(square.ContainsPoint(CPoint3D(1 + 1e-8, 0.5, 0), 1));
  // A loop does not count as inside itself.
  EXPECT_FALSE(square.ContainsLoop(square));

  CEdgeList open;
  // Without the repeated first point there is no normal and no area, and no point is contained,
  // even with 1 as the answer for edge points.
  Fill(open, {{0, 0}, {1, 0}, {0, 1}});
  CPoint3D n;
  EXPECT_FALSE(open.GetNormal(n));
  EXPECT_EQ(open.GetArea(), 0);
  EXPECT_FALSE(open.ContainsPoint(CPoint3D(0.2, 0.2, 0), 1));

  // Closing appends the first point, 3 becoming 4; a second call finds the ends equal and adds
  // nothing. A lone point is left as it is.
  open.Close();
  EXPECT_EQ(open.GetSize(), 4);
  open.Close();
  EXPECT_EQ(open.GetSize(), 4);
  CEdgeList single;
  single.Add(1, 1, 1);
  single.Close();
  EXPECT_EQ(single.GetSize(), 1);
}

TEST(EdgeList, LShapeCentroidLiesOutsideInItsPlane) {
  CEdgeList l;
  Fill(l, {{0, 0}, {2, 0}, {2, 0.2}, {0.2, 0.2}, {0.2, 2}, {0, 2}, {0, 0}}, 3.0);
  // The arms give 2 * 0.2 + 0.2 * 1.8 = 0.76. The shape is symmetric about x = y, so the centroid
  // has equal coordinates, about 0.574 each, beyond both arms' width of 0.2.
  EXPECT_NEAR(l.GetAbsArea(), 0.76, 1e-12);
  const CPoint3D c = l.GetCentroid();
  EXPECT_NEAR(c.x, c.y, 1e-12);
  EXPECT_NEAR(c.z, 3.0, 1e-12);
  EXPECT_FALSE(l.ContainsPoint(c, 1));
}

TEST(EdgeList, CollinearTriples) {
  CEdgeList square;
  UnitSquare(square);
  EXPECT_FALSE(square.HasCollinearTriple());
  CEdgeList mid;
  // The point (0.5, 0) lies in the middle of the bottom side, so the first three points form the
  // triple.
  Fill(mid, {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  EXPECT_TRUE(mid.HasCollinearTriple());
  // The triple around the closing point wraps to point 1.
  CEdgeList wrap;
  Fill(wrap, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}});
  EXPECT_TRUE(wrap.HasCollinearTriple());
}

void AddSquare(CFaceList& list, double x, double y, double size, bool clockwise = false) {
  CEdgeList& loop = list.AddNew();
  if (clockwise)
    Fill(loop, {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}, {x, y}});
  else
    Fill(loop, {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
}

TEST(FaceList, SortKeepFacingAndSeparate) {
  CFaceList list;
  AddSquare(list, 0, 0, 1);
  // Areas go in as 1, 3, 2, so neither sorting direction finds the list already in order.
  AddSquare(list, 5, 0, std::sqrt(3.0));
  AddSquare(list, 9, 0, std::sqrt(2.0));
  list.SortByArea(false);
  EXPECT_NEAR(list[0].GetAbsArea(), 3, 1e-12);
  EXPECT_NEAR(list[1].GetAbsArea(), 2, 1e-12);
  EXPECT_NEAR(list[2].GetAbsArea(), 1, 1e-12);
  list.SortByArea(true);
  EXPECT_NEAR(list[0].GetAbsArea(), 1, 1e-12);
  EXPECT_NEAR(list[2].GetAbsArea(), 3, 1e-12);

  CFaceList facing;
  AddSquare(facing, 0, 0, 1);
  AddSquare(facing, 0, 0, 2, true);
  CEdgeList& upright = facing.AddNew();
  for (const auto& p : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}})
    upright.Add(p.first, 0, p.second);
  CEdgeList& noNormal = facing.AddNew();
  Fill(noNormal, {{0, 0}, {1, 1}});
  // A zero direction filters nothing, so all four loops stay.
  facing.KeepFacing(CPoint3D());
  EXPECT_EQ(facing.GetSize(), 4);
  // The clockwise square faces -z and the upright one is perpendicular to z, so both go. The
  // two-point loop has no normal to judge by and is kept, which the size of 2 below confirms.
  facing.KeepFacing(CPoint3D(0, 0, 1));
  ASSERT_EQ(facing.GetSize(), 2);
  EXPECT_NEAR(facing[0].GetAbsArea(), 1, 1e-12);
  EXPECT_EQ(facing[1].GetSize(), 2);

  CFaceList groups, alone;
  AddSquare(groups, 0, 0, 1);
  AddSquare(groups, 10, 0, 4);
  // This square spans 11 to 13 within the one spanning 10 to 14, so the pair stays in groups while
  // the two squares that neither hold nor lie in another move to alone.
  AddSquare(groups, 11, 1, 2, true);
  AddSquare(groups, 20, 0, 1);
  groups.SeparateIsolated(alone);
  EXPECT_EQ(alone.GetSize(), 2);
  ASSERT_EQ(groups.GetSize(), 2);
  EXPECT_NEAR(groups[0].GetAbsArea(), 16, 1e-12);
  EXPECT_NEAR(groups[1].GetAbsArea(), 4, 1e-12);

  CFaceList one, out;
  AddSquare(one, 0, 0, 1);
  // A single loop is isolated too: it moves to the output and leaves the list empty.
  one.SeparateIsolated(out);
  EXPECT_EQ(one.GetSize(), 0);
  EXPECT_EQ(out.GetSize(), 1);
}

TEST(Triangulation, ConvexSquareFansAroundItsCentre) {
  CEdgeList square;
  UnitSquare(square);
  CTriangleArray triangles;
  ASSERT_TRUE(square.Triangulate(triangles));
  // One triangle per side, with the centroid (0.5, 0.5) as the last vertex of each, and all
  // turning the way the loop does.
  ASSERT_EQ(triangles.GetSize(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(triangles[i].vertex[2].x, 0.5);
    EXPECT_GT(triangles[i].GetNormal().z, 0.99);
  }
  EXPECT_DOUBLE_EQ(meshtest::TotalArea(triangles), 1.0);

  CEdgeList triangle;
  Fill(triangle, {{0, 0}, {1, 0}, {0, 1}, {0, 0}});
  CTriangleArray one;
  // A triangle is passed on as one piece, not fanned into three around its centroid.
  EXPECT_TRUE(triangle.FanTriangulate(one, true));
  EXPECT_EQ(one.GetSize(), 1);
}

TEST(Triangulation, LShapeIsCutAtItsReflexCorner) {
  CEdgeList l;
  LShape(l);
  CTriangleArray fan;
  EXPECT_FALSE(l.FanTriangulate(fan, true));

  for (bool reversed : {false, true}) {
    CEdgeList shape;
    if (reversed) {
      // The first and last points are equal, so the copy run backwards is closed as well.
      for (int i = l.GetSize() - 1; i >= 0; --i) shape.Add(l[i]);
    } else {
      LShape(shape);
    }
    CTriangleArray triangles;
    ASSERT_TRUE(shape.Triangulate(triangles)) << reversed;
    // The area sum alone could hide an overlap that makes up for a gap; together with the checks
    // below, that each piece faces the loop's normal and has its centroid in the shape, it is much
    // stronger.
    EXPECT_NEAR(meshtest::TotalArea(triangles), 0.76, 1e-12) << reversed;
    CPoint3D n;
    shape.GetNormal(n);
    for (int i = 0; i < triangles.GetSize(); ++i) {
      // The comparison is with the loop's own normal because the reversed shape faces -z.
      EXPECT_GT(Dot3D(triangles[i].GetNormal(), n), 0.99) << i;
      EXPECT_TRUE(shape.ContainsPoint(triangles[i].GetCentroid(), 1)) << i;
    }
  }
}

TEST(Triangulation, CopyRangeClosesThePiece) {
  CEdgeList l;
  LShape(l);
  CEdgeList piece;
  // Both ends of the range are included: points 1, 2 and 3, then point 1 again to close, make 4.
  // The range 1 to 2 below has only two distinct points and is refused.
  EXPECT_TRUE(piece.CopyRange(l, 1, 3));
  EXPECT_EQ(piece.GetSize(), 4);
  EXPECT_TRUE(piece[3].IsEqual(l[1]));
  CEdgeList tooShort;
  EXPECT_FALSE(tooShort.CopyRange(l, 1, 2));
}

}  // namespace
