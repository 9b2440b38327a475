// What the mesh boolean keeps of its operands as it works: the stitch's corners stored once each,
// B's near triangles turned in place for a subtraction and given back, the operands freed once
// the pieces are cut, and a lone solid taken from the welded pieces without a copy.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "mesh/MeshBoolean.h"
#include "mesh/MeshStitch.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"

namespace {

bool SameBits(const CPointXYZ& a, const CPointXYZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameTriangle(const CTriangle3D& t, const CPointXYZ& a, const CPointXYZ& b, const CPointXYZ& c) {
  return SameBits(t.vertex[0], a) && SameBits(t.vertex[1], b) && SameBits(t.vertex[2], c);
}

TEST(StitchPolygons, CornersSharedByPolygonsAreStoredOnceByTheirBits) {
  mesh::CStitchPolygons polygons;
  const CPointXYZ a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0), negativeZero(-0.0, 0, 0);
  polygons.AddTriangle(a, b, c, false);
  polygons.AddTriangle(c, b, d, true);
  polygons.Add({CPoint3D(negativeZero), CPoint3D(b), CPoint3D(d), CPoint3D(c)});
  // A corner equal to another but for the sign of a zero keeps its own bits.
  EXPECT_EQ(polygons.points.size(), 5u);
  EXPECT_EQ(polygons.Count(), 3u);
  EXPECT_EQ(std::vector<char>(polygons.passThrough.begin(), polygons.passThrough.end()),
            (std::vector<char>{0, 1, 0}));
  EXPECT_EQ(std::vector<size_t>(polygons.starts.begin(), polygons.starts.end()),
            (std::vector<size_t>{0, 3, 6, 10}));
  EXPECT_EQ(polygons.corners[1], polygons.corners[4]);
  EXPECT_TRUE(SameBits(polygons.Corner(6), negativeZero));
  EXPECT_FALSE(SameBits(polygons.Corner(6), polygons.Corner(0)));
  // Sealed, the list still finds its corners when more polygons come.
  polygons.Seal();
  polygons.AddTriangle(d, c, b, false);
  EXPECT_EQ(polygons.points.size(), 5u);
  EXPECT_EQ(polygons.corners[10], polygons.corners[5]);
  // Many distinct corners: each keeps its number through the table's growth.
  for (int i = 0; i < 3000; ++i) polygons.AddTriangle(CPointXYZ(i, 0.5, 2), CPointXYZ(i, 1.5, 2), a, false);
  EXPECT_EQ(polygons.points.size(), 5u + 6000u);
  for (int i = 0; i < 3000; ++i) {
    const size_t first = 13 + 3 * static_cast<size_t>(i);
    EXPECT_TRUE(SameBits(polygons.Corner(first), CPointXYZ(i, 0.5, 2))) << i;
    EXPECT_EQ(polygons.corners[first + 2], polygons.corners[0]) << i;
  }

  // The stitch reads the numbered corners: the two triangles and the quad weld into one surface.
  CTriangleArray out;
  mesh::CStitchPolygons square;
  square.AddTriangle(a, b, d, false);
  square.AddTriangle(a, d, c, false);
  mesh::StitchPolygons(square, 1e-7, out);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_TRUE(SameTriangle(out[0], a, b, d));
  EXPECT_TRUE(SameTriangle(out[1], a, d, c));
}

// Two 10 mm cubes, the second moved by (4.5, 3.5, 2.5): they cross.
void CrossingCubes(CTriangleArray& a, CTriangleArray& b) {
  meshtest::AddBox(a, 0, 10, 0, 10, 0, 10);
  meshtest::AddBox(b, 4.5, 14.5, 3.5, 13.5, 2.5, 12.5);
}

TEST(MeshBooleanOperands, ASubtractionShowsBsNearTrianglesTurnedAndGivesBBack) {
  CTriangleArray a, b;
  CrossingCubes(a, b);
  CMeshBoolean boolean;
  boolean.operation = CMeshBoolean::kSubtract;
  boolean.operandA.Assign(a);
  boolean.operandB.Assign(b);
  // B's triangles turned round, each as the list of its corners.
  std::set<std::vector<double>> turned;
  for (int i = 0; i < b.GetSize(); ++i) {
    std::vector<double> corners;
    for (int k = 2; k >= 0; --k)
      corners.insert(corners.end(), {b[i].vertex[k].x, b[i].vertex[k].y, b[i].vertex[k].z});
    turned.insert(corners);
  }
  // Prepared twice: the second time B is first given back, then turned again.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(boolean.Prepare(), EMeshStatus::ok);
    // The faces of B that reach into A's box.
    ASSERT_EQ(boolean.nearB.GetSize(), 6) << run;
    EXPECT_TRUE(boolean.nearB.IsView());
    for (int i = 0; i < boolean.nearB.GetSize(); ++i) {
      const CTriangle3D& t = boolean.nearB[i];
      std::vector<double> corners;
      for (const CPointXYZ& v : t.vertex) corners.insert(corners.end(), {v.x, v.y, v.z});
      EXPECT_EQ(turned.count(corners), 1u) << run << " " << i;
    }
  }
  // The split path's classification reads B as it was given.
  for (int side = 0; side < 2; ++side) {
    const CTriangleArray& near = side == 0 ? boolean.nearA : boolean.nearB;
    CTessList& work = side == 0 ? boolean.workA : boolean.workB;
    for (int i = 0; i < near.GetSize(); ++i) work.AddNew().CopyCorners(near[i]);
  }
  boolean.nearA.RemoveAll();
  boolean.nearB.RemoveAll();
  ASSERT_EQ(boolean.FindCrossings(), EMeshStatus::ok);
  boolean.SplitWorkingTriangles(boolean.workA);
  boolean.SplitWorkingTriangles(boolean.workB);
  ASSERT_EQ(boolean.Classify(), EMeshStatus::ok);
  ASSERT_EQ(boolean.operandB.GetSize(), b.GetSize());
  for (int i = 0; i < b.GetSize(); ++i)
    EXPECT_TRUE(SameTriangle(boolean.operandB[i], b[i].vertex[0], b[i].vertex[1], b[i].vertex[2])) << i;
}

TEST(MeshBooleanOperands, FreedOnceCutPiecesHoldTheResultKeptWithoutCrossings) {
  struct CCase {
    const char* name;
    double shift;
    bool crossing;
    size_t solids;
    double volume;
  };
  // Shifted by 4.5: the cubes cross; by 2.5 with a small B: B lies inside A, a void.
  for (const CCase& c : {CCase{"crossing", 4.5, true, 1, 1000.0 - 5.5 * 6.5 * 7.5},
                         CCase{"nested", 2.5, false, 1, 1000.0 - 8.0}}) {
    CTriangleArray a, b;
    meshtest::AddBox(a, 0, 10, 0, 10, 0, 10);
    if (c.crossing)
      meshtest::AddBox(b, c.shift, c.shift + 10, 3.5, 13.5, 2.5, 12.5);
    else
      meshtest::AddBox(b, c.shift, c.shift + 2, 2.5, 4.5, 2.5, 4.5);
    CMeshBoolean boolean;
    boolean.operation = CMeshBoolean::kSubtract;
    boolean.operandA.Assign(a);
    boolean.operandB.Assign(b);
    ASSERT_EQ(boolean.Prepare(), EMeshStatus::ok) << c.name;
    ASSERT_EQ(boolean.SelectPieces(), EMeshStatus::ok) << c.name;
    EXPECT_EQ(boolean.crossingPairs != 0, c.crossing) << c.name;
    EXPECT_EQ(boolean.operandA.IsEmpty(), c.crossing) << c.name;
    EXPECT_EQ(boolean.operandB.IsEmpty(), c.crossing) << c.name;
    ASSERT_EQ(boolean.Assemble(), EMeshStatus::ok) << c.name;
    ASSERT_EQ(boolean.solids.size(), c.solids) << c.name;
    double volume = 0.0;
    for (const auto& solid : boolean.solids) {
      ExpectClosedManifold(*solid, c.name);
      volume += meshtest::SignedVolume(*solid);
    }
    EXPECT_NEAR(volume, c.volume, 1e-9) << c.name;
  }
}

// The welded pieces of one solid and stray triangles: the solid keeps its triangles in the order
// they join, the strays go; two solids are each copied out.
TEST(MeshBooleanOperands, ALoneSolidIsTakenFromThePiecesAndStraysDropped) {
  CTriangleArray tetra;
  const CPoint3D p0(0, 0, 0), p1(10, 0, 0), p2(0, 10, 0), p3(0, 0, 10);
  tetra.Add(p0, p2, p1);
  tetra.Add(p0, p1, p3);
  tetra.Add(p1, p2, p3);
  tetra.Add(p0, p3, p2);
  for (bool second : {false, true}) {
    CMeshBoolean boolean;
    boolean.operation = CMeshBoolean::kUnion;
    boolean.crossingPairs = 1;
    boolean.output.Add(CPoint3D(50, 0, 0), CPoint3D(51, 0, 0), CPoint3D(50, 1, 0));
    for (int i : {2, 0, 3, 1}) boolean.output.Add(tetra[i].vertex[0], tetra[i].vertex[1], tetra[i].vertex[2]);
    boolean.output.Add(CPoint3D(60, 0, 0), CPoint3D(61, 0, 0), CPoint3D(60, 1, 0));
    if (second)
      for (int i = 0; i < 4; ++i) {
        const CTriangle3D& t = tetra[i];
        boolean.output.Add(CPoint3D(t.vertex[0].x + 30, t.vertex[0].y, t.vertex[0].z),
                           CPoint3D(t.vertex[1].x + 30, t.vertex[1].y, t.vertex[1].z),
                           CPoint3D(t.vertex[2].x + 30, t.vertex[2].y, t.vertex[2].z));
      }
    ASSERT_EQ(boolean.Assemble(), EMeshStatus::ok);
    ASSERT_EQ(boolean.solids.size(), second ? 2u : 1u);
    for (const auto& solid : boolean.solids) {
      ASSERT_EQ(solid->GetSize(), 4);
      ExpectClosedManifold(*solid, second ? "two" : "one");
      EXPECT_NEAR(meshtest::SignedVolume(*solid), 1000.0 / 6.0, 1e-9);
    }
    // The first solid starts from the first of its triangles listed: tetra[2].
    const CTriangle3D& first = (*boolean.solids[0])[0];
    EXPECT_TRUE(SameTriangle(first, tetra[2].vertex[0], tetra[2].vertex[1], tetra[2].vertex[2]));
    EXPECT_TRUE(boolean.output.IsEmpty());
  }
}

}  // namespace
