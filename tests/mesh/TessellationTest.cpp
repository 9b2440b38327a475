// Contour tessellation through the GLU tessellator, cut triangles and the repair of triangle lists.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/TessItem.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"
#include "platform/MessageRecorder.h"
#include "support/MeshTestSupport.h"

namespace {

void Square(CEdgeList& loop, double x, double y, double size, bool clockwise = false, double z = 0) {
  const double xs[5] = {x, x + size, x + size, x, x};
  const double ys[5] = {y, y, y + size, y + size, y};
  for (int i = 0; i < 5; ++i) {
    const int k = clockwise ? 4 - i : i;
    loop.Add(xs[k], ys[k], z);
  }
}

class Tessellation : public ::testing::Test {
 protected:
  CTriangleArray& Out() { return m_tessellator.GetTriangles(); }
  CContourTessellator m_tessellator;
  platform::ScopedMessageRecorder m_recorder;
};

TEST_F(Tessellation, SquareGivesTwoTriangles) {
  CEdgeList square;
  Square(square, 0, 0, 1);
  EXPECT_EQ(m_tessellator.TessellatePolygon(square, nullptr), 1);
  ASSERT_EQ(Out().GetSize(), 2);
  EXPECT_DOUBLE_EQ(meshtest::TotalArea(Out()), 1.0);
  for (int i = 0; i < 2; ++i) EXPECT_GT(Out()[i].GetNormal().z, 0.99);
  EXPECT_TRUE(m_recorder.messages.empty());
}

TEST_F(Tessellation, SquareWithAHoleOfEitherWinding) {
  for (bool holeClockwise : {true, false}) {
    CEdgeList outer;
    Square(outer, 0, 0, 4);
    CFaceList holes;
    Square(holes.AddNew(), 1, 1, 2, holeClockwise);
    m_tessellator.TessellatePolygon(outer, &holes);
    // Opposite winding: a hole of 8 triangles; the same winding counts 2 there and is filled.
    EXPECT_EQ(Out().GetSize(), holeClockwise ? 8 : 10) << holeClockwise;
    EXPECT_DOUBLE_EQ(meshtest::TotalArea(Out()), holeClockwise ? 12.0 : 16.0);

    CFaceList both;
    Square(both.AddNew(), 0, 0, 4);
    Square(both.AddNew(), 1, 1, 2, holeClockwise);
    m_tessellator.TessellateFaces(both, nullptr);
    EXPECT_DOUBLE_EQ(meshtest::TotalArea(Out()), holeClockwise ? 12.0 : 16.0);
  }
}

TEST_F(Tessellation, OutlineOfOverlappingAndDisjointSquares) {
  CFaceList overlapping;
  Square(overlapping.AddNew(), 0, 0, 2);
  Square(overlapping.AddNew(), 1, 1, 2);
  EXPECT_EQ(m_tessellator.OutlineFaces(overlapping), 1);
  CFaceList& outlines = m_tessellator.GetOutlines();
  ASSERT_EQ(outlines.GetSize(), 1);
  CEdgeList& union_ = outlines[0];
  EXPECT_EQ(union_.GetSize(), 9);  // eight corners, the first repeated
  EXPECT_TRUE(union_[0].IsEqual(union_.GetLast()));
  EXPECT_NEAR(union_.GetAbsArea(), 7.0, 1e-12);
  EXPECT_EQ(Out().GetSize(), 0);

  CFaceList disjoint;
  Square(disjoint.AddNew(), 0, 0, 1);
  Square(disjoint.AddNew(), 5, 0, 1);
  m_tessellator.OutlineFaces(disjoint);
  EXPECT_EQ(m_tessellator.GetOutlines().GetSize(), 2);
}

TEST_F(Tessellation, TriangleRingIsFannedAroundItsCentroid) {
  CTriangle3D reference(CPoint3D(0, 0, 0), CPoint3D(3, 0, 0), CPoint3D(0, 3, 0));
  CFaceList ring;
  CEdgeList& loop = ring.AddNew();
  for (const auto& p : {std::pair{0.0, 0.0}, {1.5, 0.0}, {3.0, 0.0}, {0.0, 3.0}, {0.0, 0.0}})
    loop.Add(p.first, p.second, 0);
  EXPECT_TRUE(CContourTessellator::IsTriangleRing(loop, reference));
  m_tessellator.TessellateFaces(ring, &reference);
  ASSERT_EQ(Out().GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Out()[i].vertex[2].x, 1.0);

  m_tessellator.Reset();
  EXPECT_EQ(m_tessellator.TessellateFace(loop, &reference, false), 1);
  EXPECT_EQ(Out().GetSize(), 4);
}

TEST_F(Tessellation, LoopsFacingAwayFromTheReferenceAreDropped) {
  CTriangle3D reference(CPoint3D(0, 0, 0), CPoint3D(10, 0, 0), CPoint3D(0, 10, 0));
  CFaceList loops;
  Square(loops.AddNew(), 1, 1, 1);
  Square(loops.AddNew(), 5, 1, 1, true);
  m_tessellator.TessellateFaces(loops, &reference);
  EXPECT_EQ(loops.GetSize(), 1);
  EXPECT_DOUBLE_EQ(meshtest::TotalArea(Out()), 1.0);
}

TEST_F(Tessellation, StraightThroughVertexGoesToTheOwnTriangulator) {
  // The point halfway along the bottom keeps the own triangulator's centroid fan: 5 triangles.
  CEdgeList loop;
  for (const auto& p : {std::pair{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}, {0.0, 0.0}})
    loop.Add(p.first, p.second, 0);
  ASSERT_TRUE(loop.HasCollinearTriple());
  EXPECT_EQ(m_tessellator.TessellateFace(loop, nullptr, false), 1);
  ASSERT_EQ(Out().GetSize(), 5);
  EXPECT_DOUBLE_EQ(meshtest::TotalArea(Out()), 4.0);

  m_tessellator.Reset();
  CEdgeList square;
  Square(square, 0, 0, 2);
  m_tessellator.TessellateFace(square, nullptr, false);
  EXPECT_EQ(Out().GetSize(), 2);  // GLU
  m_tessellator.Reset();
  m_tessellator.TessellateFace(square, nullptr, true);
  EXPECT_EQ(Out().GetSize(), 4);  // own fan
}

TEST_F(Tessellation, ContourWithHolesAtScale) {
  // A 2000-point circle with three square holes: the area is the disc's less the holes'.
  CEdgeList outer;
  const int n = 2000;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * 3.141592653589793 * (i % n) / n;
    outer.Add(50 * std::cos(a), 50 * std::sin(a), 0);
  }
  CFaceList holes;
  for (int k = 0; k < 3; ++k) Square(holes.AddNew(), -30 + 20 * k, -5, 10, true);
  m_tessellator.TessellatePolygon(outer, &holes);
  EXPECT_NEAR(meshtest::TotalArea(Out()), outer.GetAbsArea() - 300, 1e-6);
  for (int i = 0; i < Out().GetSize(); ++i) ASSERT_FALSE(Out()[i].HasCoincidentVertices());
}

TEST_F(Tessellation, EachTessellatorKeepsItsOwnResult) {
  CEdgeList square;
  Square(square, 0, 0, 1);
  CFaceList overlapping;
  Square(overlapping.AddNew(), 0, 0, 2);
  Square(overlapping.AddNew(), 1, 1, 2);
  m_tessellator.TessellatePolygon(square, nullptr);
  CContourTessellator other;
  other.OutlineFaces(overlapping);
  ASSERT_EQ(Out().GetSize(), 2);
  EXPECT_DOUBLE_EQ(meshtest::TotalArea(Out()), 1.0);
  EXPECT_EQ(m_tessellator.GetOutlines().GetSize(), 0);
  ASSERT_EQ(other.GetOutlines().GetSize(), 1);
  EXPECT_NEAR(other.GetOutlines()[0].GetAbsArea(), 7.0, 1e-12);
  EXPECT_EQ(other.GetTriangles().GetSize(), 0);
}

CTessItem& Item(CTessList& list) {
  CTessItem& t = list.AddNew();
  t.vertex[0] = CPoint3D(0, 0, 0);
  t.vertex[1] = CPoint3D(4, 0, 0);
  t.vertex[2] = CPoint3D(0, 4, 0);
  return t;
}

TEST(TessItem, CutSegmentsAndPointsAreChecked) {
  CTessList list;
  CTessItem& t = Item(list);
  EXPECT_EQ(t.regionId, -1);
  t.AddCutSegment(CPoint3D(1, 1, 0), CPoint3D(2, 1, 0), false);
  t.AddCutSegment(CPoint3D(1, 1, 0), CPoint3D(2, 1, 0), false);
  EXPECT_EQ(t.GetCutCount(), 1);
  t.AddCutSegment(CPoint3D(2, 1, 0), CPoint3D(1, 1, 0), false);
  EXPECT_EQ(t.GetCutCount(), 2);
  t.AddCutSegment(CPoint3D(0, 0, 0), CPoint3D(4, 0, 0), true);  // corner to corner
  t.AddCutSegment(CPoint3D(1, 0, 0), CPoint3D(2, 0, 0), true);  // along an edge
  EXPECT_EQ(t.GetCutCount(), 2);
  t.AddCutSegment(CPoint3D(3, 0, 0), CPoint3D(3, 0, 0), true);  // a point on an edge, once
  EXPECT_EQ(t.GetCutCount(), 3);
  t.AddCutSegment(CPoint3D(1, 2, 0), CPoint3D(1, 2.5, 0), true);
  EXPECT_EQ(t.GetCutCount(), 5);

  t.AddCutPoint(CPoint3D(0, 4, 0));  // corner
  t.AddCutPoint(CPoint3D(2, 1, 0));  // end of a stored segment
  EXPECT_EQ(t.GetCutCount(), 5);
  t.AddCutPoint(CPoint3D(0.5, 0.5, 0));
  EXPECT_EQ(t.GetCutCount(), 6);
  t.RemoveRedundantCutPoints();
  EXPECT_EQ(t.GetCutCount(), 6);
  t.RemoveCutPoints();
  EXPECT_EQ(t.GetCutCount(), 4);
}

void Borders(CTessItem& t) {
  for (int k = 0; k < 3; ++k) t.AddBorderSegment(t.vertex[k], t.vertex[(k + 1) % 3]);
}

TEST(TessItem, LoopsTracedFromBordersAndCuts) {
  CTessList list;
  CTessItem& plain = Item(list);
  Borders(plain);
  plain.CollectLoopSegments();
  CFaceList loops;
  EXPECT_EQ(plain.BuildLoops(loops, true), 1);
  ASSERT_EQ(loops.GetSize(), 1);
  EXPECT_EQ(loops[0].GetSize(), 4);

  // A cut from edge to edge, stored both ways: the borders split at its ends give two loops.
  CTessItem& cut = Item(list);
  const CPoint3D a(2, 0, 0), b(0, 2, 0);
  cut.AddCutSegment(a, b, true);
  cut.AddBorderSegment(CPoint3D(0, 0, 0), a);
  cut.AddBorderSegment(a, CPoint3D(4, 0, 0));
  cut.AddBorderSegment(CPoint3D(4, 0, 0), CPoint3D(0, 4, 0));
  cut.AddBorderSegment(CPoint3D(0, 4, 0), b);
  cut.AddBorderSegment(b, CPoint3D(0, 0, 0));
  cut.CollectLoopSegments();
  CFaceList pieces;
  const int found = cut.BuildLoops(pieces, true) + cut.BuildLoops(pieces, false);
  ASSERT_EQ(found, 2);
  EXPECT_DOUBLE_EQ(pieces[0].GetAbsArea() + pieces[1].GetAbsArea(), 8.0);
  EXPECT_EQ(cut.GetLoopSegmentCount(), 0);

  // A cut line that ends inside the triangle traces no loop of its own.
  CTessItem& dangling = Item(list);
  dangling.AddLoopSegment(CPoint3D(1, 1, 0), CPoint3D(2, 1, 0), 0);
  CFaceList none;
  EXPECT_EQ(dangling.BuildLoops(none, false), 0);
  EXPECT_EQ(none.GetSize(), 0);

  auto items = list.DetachAll();
  EXPECT_EQ(list.GetSize(), 0);
  ASSERT_EQ(items.size(), 3u);
  CTessList other;
  for (auto& item : items) other.Adopt(std::move(item));
  EXPECT_EQ(other.GetAt(1)->GetCutCount(), 2);
}

TEST(CloseMesh, ClosedBoxIsLeftAlone) {
  CTriangleArray box;
  meshtest::AddBox(box, 0, 1, 0, 1, 0, 1);
  CVertexWeldMap map;
  map.Build(box, false);
  EXPECT_TRUE(box.CloseMesh(map));
  EXPECT_EQ(box.GetSize(), 12);
}

TEST(CloseMesh, FillsMissingFacesAndTurnsWrongTriangles) {
  const struct {
    const char* name;
    int removeFirst, removeCount, flip, added;
  } cases[] = {
      {"missing-face", 2, 2, -1, 2}, {"missing-triangle", 5, 1, -1, 1}, {"flipped-triangle", 0, 0, 7, 0}};
  for (const auto& c : cases) {
    CTriangleArray box;
    meshtest::AddBox(box, 0, 2, 0, 3, 0, 4);
    for (int i = 0; i < c.removeCount; ++i) box.RemoveAt(c.removeFirst);
    if (c.flip >= 0) std::swap(box[c.flip].vertex[1], box[c.flip].vertex[2]);
    const int before = box.GetSize();
    CVertexWeldMap map;
    map.Build(box, false);
    EXPECT_TRUE(box.CloseMesh(map)) << c.name;
    EXPECT_EQ(box.GetSize(), before + c.added) << c.name;
    ExpectClosedManifold(box, c.name);
    EXPECT_NEAR(meshtest::SignedVolume(box), 24.0, 1e-9) << c.name;
  }
}

TEST(CloseMesh, FillsEveryHoleItCan) {
  // Four separate triangular holes: the bottom and the top of two boxes.
  CTriangleArray boxes;
  meshtest::AddBox(boxes, 0, 1, 0, 1, 0, 1);
  meshtest::AddBox(boxes, 3, 5, 0, 1, 0, 1);
  for (int index : {14, 12, 2, 0}) boxes.RemoveAt(index);
  CVertexWeldMap map;
  map.Build(boxes, false);
  EXPECT_TRUE(boxes.CloseMesh(map));
  EXPECT_EQ(boxes.GetSize(), 24);
  ExpectClosedManifold(boxes, "four-holes");
  EXPECT_NEAR(meshtest::SignedVolume(boxes), 3.0, 1e-12);
}

TEST(CloseMesh, HolesTouchingAtTwoCornersAreClosedEachOnItsOwn) {
  // A 4 x 4 x 2 box whose top face lacks two dart-shaped holes, (A, L, B, P) and (A, Q, B, R);
  // between them the lens (A, P, B) + (A, B, Q) stays, touching the rest of the top only at A
  // and B. Chaining open edges by their end points alone may pass from one hole into the other
  // at A or B and fill the rhombus (L, A, R, B) over the lens.
  const CPoint3D A(0, 1, 1), B(0, -1, 1), P(-1, 0, 1), Q(1, 0, 1), L(-1.5, 0, 1), R(1.5, 0, 1);
  const CPoint3D c1(-2, -2, 1), c2(2, -2, 1), c3(2, 2, 1), c4(-2, 2, 1);
  const CPoint3D top[][3] = {{c1, B, L},  {c1, c2, B}, {c2, R, B},  {c2, c3, R}, {c3, A, R},
                             {c3, c4, A}, {c4, L, A},  {c4, c1, L}, {A, P, B},   {A, B, Q}};
  for (int rotation = 0; rotation < 4; ++rotation) {
    SCOPED_TRACE(rotation);
    CTriangleArray mesh;
    meshtest::AddBox(mesh, -2, 2, -2, 2, -1, 1);
    // Drop the box's own top (the two triangles facing +z) and put the holed top in their place,
    // starting the list at a different triangle each time.
    for (int i = mesh.GetSize() - 1; i >= 0; --i) {
      const CTriangle3D& t = mesh[i];
      if (t.vertex[0].z == 1 && t.vertex[1].z == 1 && t.vertex[2].z == 1) mesh.RemoveAt(i);
    }
    for (int k = 0; k < 10; ++k) {
      const auto& t = top[(k + rotation * 3) % 10];
      mesh.Add(t[0], t[1], t[2]);
    }
    CVertexWeldMap map;
    map.Build(mesh, false);
    EXPECT_TRUE(mesh.CloseMesh(map));
    ExpectClosedManifold(mesh, "touching-holes");
    // Every triangle of the top faces up and together they cover the square once.
    double topArea = 0.0;
    for (int i = 0; i < mesh.GetSize(); ++i) {
      CTriangle3D& t = mesh[i];
      if (t.vertex[0].z != 1 || t.vertex[1].z != 1 || t.vertex[2].z != 1) continue;
      const double cross = (t.vertex[1].x - t.vertex[0].x) * (t.vertex[2].y - t.vertex[0].y) -
                           (t.vertex[1].y - t.vertex[0].y) * (t.vertex[2].x - t.vertex[0].x);
      EXPECT_GT(cross, 0.0) << i;
      topArea += std::fabs(cross) / 2.0;
    }
    EXPECT_NEAR(topArea, 16.0, 1e-9);
    EXPECT_NEAR(meshtest::SignedVolume(mesh), 32.0, 1e-9);
  }
}

}  // namespace
