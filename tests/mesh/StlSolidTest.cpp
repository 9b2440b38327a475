// STL solids: box maker, mirroring, scaling, bounds, point containment and the Y-symmetry test;
// smoothed normals with normal offset; silhouettes and sections.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/EdgeList.h"
#include "mesh/MeshSilhouette.h"
#include "mesh/MeshSmoother.h"
#include "mesh/StlTriangleList.h"
#include "shell/Transform3D.h"
#include "support/MeshTestSupport.h"

namespace {

bool SameCorners(const CTriangle3D& a, const CTriangle3D& b) {
  for (int c = 0; c < 3; ++c)
    if (a.vertex[c].x != b.vertex[c].x || a.vertex[c].y != b.vertex[c].y || a.vertex[c].z != b.vertex[c].z)
      return false;
  return true;
}

TEST(StlSolid, MakeBoxGivesTwelveOutwardTriangles) {
  CStlTriangleList box;
  box.triangles.Add(CPoint3D(5, 5, 5), CPoint3D(6, 5, 5), CPoint3D(5, 6, 5));
  box.MakeBox(2, 3, 4);
  ASSERT_EQ(box.GetSize(), 12);
  ExpectClosedManifold(box.triangles, "box");
  EXPECT_DOUBLE_EQ(meshtest::SignedVolume(box.triangles), 24.0);
  // Each triangle's normal points away from the box centre.
  for (int i = 0; i < 12; ++i) {
    const CPoint3D out = box.triangles[i].GetCentroid() - CPoint3D(1, 1.5, 2);
    EXPECT_GT(Dot3D(box.triangles[i].GetNormal(), out), 0) << i;
  }
  EXPECT_TRUE(
      SameCorners(box.triangles[6], CTriangle3D(CPoint3D(0, 3, 0), CPoint3D(2, 3, 4), CPoint3D(2, 3, 0))));
  const CBox3D bounds = box.GetBounds();
  EXPECT_DOUBLE_EQ(bounds.xMax, 2.0);
  EXPECT_DOUBLE_EQ(bounds.yMax, 3.0);
  EXPECT_DOUBLE_EQ(bounds.zMax, 4.0);

  // The sign of the volume follows the number of negative sizes.
  const struct {
    double a, b, c;
    bool outward;
  } signs[] = {{-2, 3, 4, false}, {-2, -3, 4, true}, {-2, -3, -4, false}};
  for (const auto& s : signs) {
    box.MakeBox(s.a, s.b, s.c);
    EXPECT_EQ(meshtest::SignedVolume(box.triangles) > 0, s.outward) << s.a << " " << s.b << " " << s.c;
  }
}

TEST(StlSolid, ContainsPointByMajorityOfThreeRays) {
  CStlTriangleList box;
  box.MakeBox(10, 10, 10);
  EXPECT_TRUE(box.ContainsPoint(CPoint3D(5, 5, 5)));  // in the planes of the faces' diagonals
  EXPECT_TRUE(box.ContainsPoint(CPoint3D(0.5, 9.5, 0.5)));
  EXPECT_FALSE(box.ContainsPoint(CPoint3D(10.0005, 5, 5)));  // inside the margin: the rays decide
  EXPECT_FALSE(box.ContainsPoint(CPoint3D(-1, 5, 5)));
  EXPECT_FALSE(box.ContainsPoint(CPoint3D(5, 5, 10.5)));

  // An L-shaped solid (two boxes' union) tells its notch from its arms.
  CStlTriangleList shape;
  meshtest::AddBox(shape.triangles, 0, 4, 0, 1, 0, 1);
  meshtest::AddBox(shape.triangles, 0, 1, 1, 4, 0, 1);
  EXPECT_TRUE(shape.ContainsPoint(CPoint3D(3, 0.5, 0.5)));
  EXPECT_TRUE(shape.ContainsPoint(CPoint3D(0.5, 3, 0.5)));
  EXPECT_FALSE(shape.ContainsPoint(CPoint3D(3, 3, 0.5)));

  // An open box (top removed): rays going up escape, the others still cross once; the majority
  // of the three votes answers.
  CStlTriangleList open;
  open.MakeBox(10, 10, 10);
  open.triangles.RemoveAt(3);
  open.triangles.RemoveAt(2);
  EXPECT_TRUE(open.ContainsPoint(CPoint3D(5, 5, 5)));
}

TEST(StlSolid, MirrorAndSymmetry) {
  CStlTriangleList solid;
  meshtest::AddBox(solid.triangles, 1, 2, 0.5, 3, -1, 1);
  meshtest::AddTetrahedron(solid.triangles);
  CStlTriangleList original;
  original.CopyFrom(solid);

  solid.MirrorY(true);
  EXPECT_DOUBLE_EQ(solid.GetBounds().yMin, -3.0);
  EXPECT_DOUBLE_EQ(solid.GetBounds().yMax, 0.0);
  EXPECT_GT(meshtest::SignedVolume(solid.triangles), 0);  // still facing outwards
  solid.MirrorY(true);
  for (int i = 0; i < solid.GetSize(); ++i)
    EXPECT_TRUE(SameCorners(solid.triangles[i], original.triangles[i])) << i;
  solid.MirrorY(false);
  EXPECT_LT(meshtest::SignedVolume(solid.triangles), 0);  // same corner order: now facing inwards

  // A mirrored copy doubles the solid, the first half unchanged, and makes it symmetric.
  CStlTriangleList half;
  meshtest::AddBox(half.triangles, 0, 4, 0, 2, 0, 1);
  EXPECT_FALSE(half.IsSymmetricY());
  half.MirrorYCopy(true);
  ASSERT_EQ(half.GetSize(), 24);
  CStlTriangleList reference;
  meshtest::AddBox(reference.triangles, 0, 4, 0, 2, 0, 1);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(SameCorners(half.triangles[i], reference.triangles[i])) << i;
  EXPECT_DOUBLE_EQ(meshtest::SignedVolume(half.triangles), 16.0);
  EXPECT_TRUE(half.IsSymmetricY());
  CStlTriangleList empty;
  empty.MirrorYCopy(true);
  EXPECT_EQ(empty.GetSize(), 0);

  // Symmetric boxes; an off-centre extent or a lopsided shape is not.
  CStlTriangleList centred;
  meshtest::AddBox(centred.triangles, 0, 5, -2, 2, 0, 1);
  EXPECT_TRUE(centred.IsSymmetricY());
  CStlTriangleList shifted;
  meshtest::AddBox(shifted.triangles, 0, 5, -2, 2.000001, 0, 1);
  EXPECT_FALSE(shifted.IsSymmetricY());
  CStlTriangleList lopsided;  // extent centred on y = 0, but its corners are not mirrored
  meshtest::AddBox(lopsided.triangles, 0, 1, -2, 2, 0, 1);
  meshtest::AddBox(lopsided.triangles, 1, 2, -2, 1, 0, 1);
  EXPECT_FALSE(lopsided.IsSymmetricY());
}

TEST(StlSolid, ScaleTransformAndCopies) {
  CStlTriangleArray list;
  CStlTriangleList& box = list.AddNew();
  box.name = "box";
  box.MakeBox(1, 2, 3);
  EXPECT_DOUBLE_EQ(box.GetBounds().yMax, 2.0);
  box.Scale(2.5);
  EXPECT_DOUBLE_EQ(box.GetBounds().yMax, 5.0);
  EXPECT_DOUBLE_EQ(box.triangles[0].GetNormal().z, -1.0);

  CTransform3D move;
  move.Translate(10, 0, -1, 0);
  list.Transform(move);
  EXPECT_DOUBLE_EQ(box.GetBounds().xMin, 10.0);
  EXPECT_DOUBLE_EQ(box.GetBounds().zMin, -1.0);

  CStlTriangleArray copy;
  copy.AddNew();
  copy.Copy(list);
  ASSERT_EQ(copy.GetSize(), 1);
  EXPECT_EQ(copy[0].name, "box");
  ASSERT_EQ(copy[0].GetSize(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_NE(&copy[0].triangles[i], &box.triangles[i]);
  box.Scale(0);
  EXPECT_DOUBLE_EQ(copy[0].GetBounds().xMax, 12.5);
}

TEST(MeshSmoother, NegativeOffsetMovesEveryCubeCornerInward) {
  CStlTriangleList cube;
  cube.MakeBox(2, 2, 2);
  CMeshSmoother smoother;
  EXPECT_EQ(smoother.SmoothNormals(cube, -0.1), 1);
  EXPECT_EQ(smoother.GetSolid(), &cube);
  for (int i = 0; i < 12; ++i) {
    for (int c = 0; c < 3; ++c) {
      const CPointXYZ& v = cube.triangles[i].vertex[c];
      for (double coordinate : {v.x, v.y, v.z}) {
        EXPECT_GT(coordinate, 0.0) << i << "/" << c;
        EXPECT_LT(coordinate, 2.0) << i << "/" << c;
      }
      EXPECT_NEAR(Length3D(cube.triangles[i].CornerNormal(c)), 1.0, 1e-12);
    }
  }
  // One term per use: at (2, 0, 0) both triangles of the face x = 2 meet, but only one of the
  // faces y = 0 and z = 0, so the normal is (2, -1, -1) / sqrt(6), not along the diagonal.
  const CPoint3D n = cube.triangles[0].CornerNormal(2);  // corner (2, 0, 0) before the move
  EXPECT_NEAR(n.x, 2 / std::sqrt(6.0), 1e-12);
  EXPECT_NEAR(n.y, -1 / std::sqrt(6.0), 1e-12);
  EXPECT_NEAR(n.z, -1 / std::sqrt(6.0), 1e-12);
  EXPECT_NEAR(cube.triangles[0].vertex[2].x, 2 - 0.2 / std::sqrt(6.0), 1e-12);
  ExpectClosedManifold(cube.triangles, "shrunk cube");
  // Bounds and face normals follow the moved corners.
  EXPECT_NEAR(cube.GetBounds().xMin, 0.1 / std::sqrt(6.0), 1e-12);
  EXPECT_LT(meshtest::SignedVolume(cube.triangles), 8.0);

  // Distance 0 leaves the corners and fills the normals.
  CStlTriangleList still;
  still.MakeBox(1, 1, 1);
  smoother.SmoothNormals(still, 0.0);
  CStlTriangleList reference;
  reference.MakeBox(1, 1, 1);
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(SameCorners(still.triangles[i], reference.triangles[i]));
    EXPECT_NEAR(Length3D(still.triangles[i].CornerNormal(0)), 1.0, 1e-12);
  }
}

TEST(MeshSmoother, OpenSurfaceBorderMovesAlongItsFaces) {
  // Two triangles of the square z = 0 facing up, a lone border: every corner moves up by 1.
  CStlTriangleList sheet;
  sheet.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(1, 1, 0));
  sheet.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 1, 0), CPoint3D(0, 1, 0));
  CMeshSmoother smoother;
  smoother.SmoothNormals(sheet, 1.0);
  for (int i = 0; i < 2; ++i)
    for (const CPointXYZ& v : sheet.triangles[i].vertex) EXPECT_DOUBLE_EQ(v.z, 1.0);
  // Shared corners welded into one vertex land on one point.
  EXPECT_EQ(sheet.triangles[0].vertex[0].ManhattanDistance(sheet.triangles[1].vertex[0]), 0.0);
}

TEST(MeshSilhouette, TopSideAndFrontOfABox) {
  CStlTriangleList box;
  box.MakeBox(4, 2, 1);
  CFaceList loops;
  loops.AddNew().Add(9, 9, 9);  // replaced
  const struct {
    int (*silhouette)(CStlTriangleList&, CFaceList&);
    int axis;
    double area;
  } views[] = {{MeshTopSilhouette, 2, 8.0}, {MeshSideSilhouette, 1, 4.0}, {MeshFrontSilhouette, 0, 2.0}};
  for (const auto& v : views) {
    ASSERT_EQ(v.silhouette(box, loops), 1);
    ASSERT_EQ(loops.GetSize(), 1) << v.axis;
    CEdgeList& loop = loops[0];
    EXPECT_EQ(loop.GetSize(), 5) << v.axis;
    EXPECT_EQ(loop[0].ManhattanDistance(loop.GetLast()), 0.0);
    EXPECT_NEAR(loop.GetAbsArea(), v.area, 1e-9) << v.axis;
    for (int i = 0; i < loop.GetSize(); ++i) {
      const double off = v.axis == 0 ? loop[i].x : v.axis == 1 ? loop[i].y : loop[i].z;
      EXPECT_EQ(off, 0.0);
    }
  }
}

TEST(MeshSilhouette, HoleGivesOuterAndInnerLoop) {
  // A square frame: four boxes around a 2 x 2 hole.
  CStlTriangleList frame;
  meshtest::AddBox(frame.triangles, 0, 6, 0, 2, 0, 1);
  meshtest::AddBox(frame.triangles, 0, 6, 4, 6, 0, 1);
  meshtest::AddBox(frame.triangles, 0, 2, 2, 4, 0, 1);
  meshtest::AddBox(frame.triangles, 4, 6, 2, 4, 0, 1);
  CFaceList loops;
  ASSERT_EQ(MeshTopSilhouette(frame, loops), 1);
  ASSERT_EQ(loops.GetSize(), 2);
  loops.SortByArea(true);
  EXPECT_NEAR(loops[0].GetAbsArea(), 4.0, 1e-9);
  EXPECT_NEAR(loops[1].GetAbsArea(), 36.0, 1e-9);

  // Facing away or edge-on only: nothing.
  CStlTriangleList down;
  down.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(0, 1, 0), CPoint3D(1, 0, 0));
  down.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 0, 1));
  ASSERT_EQ(MeshTopSilhouette(down, loops), 1);
  EXPECT_EQ(loops.GetSize(), 0);
}

TEST(MeshSilhouette, SectionsOfABox) {
  CStlTriangleList box;
  box.MakeBox(4, 2, 6);
  CMeshSilhouette builder;
  CFaceList loops;
  ASSERT_EQ(builder.SectionXY(box, CPoint3D(0, 0, 3), loops), 1);
  ASSERT_EQ(loops.GetSize(), 1);
  CEdgeList& loop = loops[0];
  EXPECT_LT(loop[0].ManhattanDistance(loop.GetLast()), 1e-7);
  EXPECT_NEAR(loop.GetAbsArea(), 8.0, 1e-9);
  for (int i = 0; i < loop.GetSize(); ++i) {
    EXPECT_DOUBLE_EQ(loop[i].z, 3.0);
    const bool onSide = std::fabs(loop[i].x) < 1e-12 || std::fabs(loop[i].x - 4) < 1e-12 ||
                        std::fabs(loop[i].y) < 1e-12 || std::fabs(loop[i].y - 2) < 1e-12;
    EXPECT_TRUE(onSide) << i;
  }
  ASSERT_EQ(builder.SectionYZ(box, CPoint3D(1, 0, 0), loops), 1);
  ASSERT_EQ(loops.GetSize(), 1);
  EXPECT_NEAR(loops[0].GetAbsArea(), 12.0, 1e-9);
  ASSERT_EQ(builder.SectionXZ(box, CPoint3D(0, 0.5, 0), loops), 1);
  EXPECT_NEAR(loops[0].GetAbsArea(), 24.0, 1e-9);

  // Missing the solid, or cutting only one or two triangles: 0 and an emptied list.
  EXPECT_EQ(builder.SectionXY(box, CPoint3D(0, 0, 7), loops), 0);
  EXPECT_EQ(loops.GetSize(), 0);
  CStlTriangleList two;
  two.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 0, 2));
  two.triangles.Add(CPoint3D(1, 0, 0), CPoint3D(1, 0, 2), CPoint3D(0, 0, 2));
  loops.AddNew();
  EXPECT_EQ(builder.Section(two, CPoint3D(0, 0, 1), CPoint3D(0, 0, 1), loops), 0);
  EXPECT_EQ(loops.GetSize(), 0);

  // Two separate boxes: each contour closes into its own loop.
  CStlTriangleList pair;
  meshtest::AddBox(pair.triangles, 0, 1, 0, 1, 0, 1);
  meshtest::AddBox(pair.triangles, 5, 6, 0, 1, 0, 1);
  ASSERT_EQ(builder.SectionXY(pair, CPoint3D(0, 0, 0.5), loops), 1);
  ASSERT_EQ(loops.GetSize(), 2);
  EXPECT_NEAR(loops[0].GetAbsArea() + loops[1].GetAbsArea(), 2.0, 1e-9);
}

}  // namespace
