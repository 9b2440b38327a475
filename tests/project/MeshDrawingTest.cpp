// Loops and triangles as polylines and regions of a 2D drawing, and drawing entities as loops.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <tuple>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "mesh/EdgeList.h"
#include "mesh/Triangle3D.h"
#include "mesh/TriangleArray.h"
#include "project/MeshDrawing.h"

namespace {

// Returns a reference into the list. The tests use it before they add another loop and index the
// list after that.
CEdgeList& AddLoop(CFaceList& list, std::initializer_list<CPoint3D> points) {
  CEdgeList& loop = list.AddNew();
  for (const CPoint3D& p : points) loop.Add(p);
  return loop;
}

// The polyline's vertices: the start of the first segment and the end of every segment.
std::vector<std::pair<double, double>> Vertices(const CCadEntity& e) {
  // Without segments the result is empty, so a comparison fails cleanly and no missing first
  // segment is dereferenced. Otherwise n segments give n + 1 vertices.
  CSegment2DArray segments;
  std::vector<std::pair<double, double>> out;
  if (!e.GetSegments(segments, false) || segments.IsEmpty()) return out;
  out.emplace_back(segments.GetAt(0)->startX, segments.GetAt(0)->startY);
  for (int i = 0; i < segments.GetSize(); ++i)
    out.emplace_back(segments.GetAt(i)->endX, segments.GetAt(i)->endY);
  return out;
}

using V = std::vector<std::pair<double, double>>;

}  // namespace

TEST(MeshDrawing, LoopsBecomePolylinesInEachProjection) {
  CFaceList list;
  // Nine different coordinates, so that a projection using the wrong axis cannot match by chance.
  const CEdgeList& loop = AddLoop(list, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  CCadEntity xy, xz, yz;
  ToPolylineXY(loop, xy);
  ToPolylineXZ(loop, xz);
  ToPolylineYZ(loop, yz);
  EXPECT_EQ(xy.GetType(), KIND_POLYLINE);
  EXPECT_EQ(Vertices(xy), (V{{1, 2}, {4, 5}, {7, 8}}));
  EXPECT_EQ(Vertices(xz), (V{{1, 3}, {4, 6}, {7, 9}}));
  EXPECT_EQ(Vertices(yz), (V{{2, 3}, {5, 6}, {8, 9}}));
  // A single point leaves the entity alone.
  AddLoop(list, {{5, 5, 5}});
  CCadEntity untouched;
  ToPolylineXY(list[1], untouched);
  // 0 is the type of an entity nobody has filled in yet.
  EXPECT_EQ(untouched.GetType(), 0);

  CRBKCurves drawing;
  ToPolylinesXZ(list, drawing);
  // The list holds two loops, but the one with a single point adds no entity, not even an empty
  // one.
  ASSERT_EQ(drawing.GetSize(), 1);
  EXPECT_EQ(Vertices(*drawing.GetAt(0)), (V{{1, 3}, {4, 6}, {7, 9}}));
}

TEST(MeshDrawing, RegionOfTheLargestLoopWithTheOthersAsIslands) {
  CFaceList list;
  // With no loop there is nothing to make a region from, and the call reports that by returning
  // false.
  EXPECT_FALSE(ToRegion(list, *std::make_unique<CCadEntity>(), 0));
  // A hole first, the outline second: the largest loop makes the region whatever the order.
  AddLoop(list, {{4, 0, 4}, {6, 0, 4}, {6, 0, 6}, {4, 0, 6}, {4, 0, 4}});
  // The loops lie in the XZ plane with Y at 0; their areas are 2 x 2 = 4 and 10 x 10 = 100.
  AddLoop(list, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}});
  CCadEntity region;
  ASSERT_TRUE(ToRegion(list, region, 1));
  EXPECT_EQ(region.GetType(), KIND_REGION);
  EXPECT_EQ(region.GetIslandCount(), 1);
  const CExtents2D box = region.GetExtents();
  EXPECT_EQ(std::tuple(box.left, box.right), std::tuple(0.0, 10.0));
  // Taking the larger of the two keeps the check independent of which way up the box stores them.
  EXPECT_EQ(std::max(box.top, box.bottom), 10.0);
  EXPECT_EQ(list[0].GetSize(), 5);
  // ToRegion reorders the caller's list: the hole was added first, yet index 0 now has area 100.
  // Indexes taken before the call are no longer valid afterwards.
  EXPECT_NEAR(list[0].GetAbsArea(), 100.0, 1e-12) << "sorted by descending area";
}

TEST(MeshDrawing, EntitiesBecomeLoopsOfTheirSegmentEnds) {
  CCadEntity square, circle, printArea;
  StartPolyline(square, 0, 0);
  for (const auto& [x, y] : {std::pair{3.0, 0.0}, {3.0, 2.0}, {0.0, 2.0}, {0.0, 0.0}}) square.AddPoint(x, y);
  // A circle of two half arcs.
  StartPolyline(circle, 15, 10);
  // Each arc is given by start, a point on the way and end. Both lie on the circle of radius 5
  // about (10, 10).
  circle.AddArc3P({15, 10}, {10, 15}, {5, 10});
  circle.AddArc3P({5, 10}, {10, 5}, {15, 10});
  StartPolyline(printArea, 0, 0);
  printArea.AddPoint(1, 1);
  // The kind is changed after the points are in, so the entity has usable segments and is skipped
  // for its kind alone.
  printArea.m_nKind = KIND_PRINT_AREA;
  CFaceList list;
  // This loop must be gone afterwards: FromCadEntities replaces the list's content, which leaves
  // the square and the circle.
  AddLoop(list, {{9, 9, 9}});
  FromCadEntities(list, {&square, &printArea, &circle});
  ASSERT_EQ(list.GetSize(), 2);
  // Four sides give five points, the last repeating the first.
  ASSERT_EQ(list[0].GetSize(), 5);
  EXPECT_EQ(std::tuple(list[0][2].x, list[0][2].y, list[0][2].z), std::tuple(3.0, 2.0, 0.0));
  EXPECT_EQ(std::tuple(list[0][4].x, list[0][4].y, list[0][4].z), std::tuple(0.0, 0.0, 0.0));
  // The circle's arcs as chords: every point on the circle, the loop closed.
  const CEdgeList& ring = list[1];
  // Each arc contributes its end points but not the one on the way, so two arcs give three points.
  ASSERT_EQ(ring.GetSize(), 3);
  for (int i = 0; i < ring.GetSize(); ++i) {
    EXPECT_NEAR(std::hypot(ring[i].x - 10, ring[i].y - 10), 5.0, 1e-9);
    EXPECT_EQ(ring[i].z, 0.0);
  }
  // Closure is tested within a tolerance, as the ends of arcs are computed values.
  EXPECT_LT(std::hypot(ring[0].x - ring.GetLast().x, ring[0].y - ring.GetLast().y), 1e-9);
}

TEST(MeshDrawing, TriangleOutlinesAreClosedPolylinesInXY) {
  CTriangleArray triangles;
  CTriangle3D& a = triangles.AddNew();
  // The heights differ from vertex to vertex to show that Z is dropped and does not influence the
  // outline.
  a.vertex[0] = CPoint3D(0, 0, 5);
  a.vertex[1] = CPoint3D(4, 0, 6);
  a.vertex[2] = CPoint3D(0, 3, 7);
  CTriangle3D& b = triangles.AddNew();
  b.vertex[0] = CPoint3D(1, 1, 1);
  b.vertex[1] = CPoint3D(2, 1, 1);
  b.vertex[2] = CPoint3D(1, 2, 1);
  CRBKCurves drawing;
  DrawOutlines(triangles, drawing);
  ASSERT_EQ(drawing.GetSize(), 2);
  EXPECT_EQ(drawing.GetAt(0)->GetType(), KIND_POLYLINE);
  // Three corners become four vertices because the outline returns to its first corner.
  EXPECT_EQ(Vertices(*drawing.GetAt(0)), (V{{0, 0}, {4, 0}, {0, 3}, {0, 0}}));
  EXPECT_EQ(Vertices(*drawing.GetAt(1)), (V{{1, 1}, {2, 1}, {1, 2}, {1, 1}}));
  EXPECT_TRUE(drawing.GetAt(1)->IsClosed());
}
