/*
 * Checks the editing of single entities by their vertices: cutting off the part before or after a
 * point, deleting and inserting vertices, and stretching listed ones. Each test builds an entity,
 * applies one or more edits and reads the result back through end points, vertices, grips or the
 * entity's data record. The trim, delete and insert functions return 1 when they change the entity
 * and 0 when they refuse, and the tests look at the geometry after a refusal too where it matters.
 * Edits within a test often build on each other, so vertex indexes refer to the state left by the
 * previous step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdgeEval.h"

namespace {

constexpr double pi = std::numbers::pi;

class VertexEdit : public EntityTest {};

// Turns a point on the entity into the parameter and span that the trim functions take; note that
// the reference holds t first and the span second. EXPECT is used because ASSERT can't return from
// a function with a result, so after a failure {0, 0} is still handed on.
GkEdgeRef ParamAt(CCadEntity& e, double x, double y) {
  int span = 0;
  double t = 0.0;
  EXPECT_TRUE(e.GetParamOfPoint(&span, &t, x, y, nullptr));
  return GkEdgeRef{t, span};
}

// End 0 is the start and end 1 the finish, so a reversed entity fails. A failing ASSERT leaves
// only this helper; the calling test goes on.
void ExpectEnds(CCadEntity& e, CPoint2D s, CPoint2D end) {
  CPoint2D a, b;
  ASSERT_TRUE(e.GetEndPointPt(0, &a));
  ASSERT_TRUE(e.GetEndPointPt(1, &b));
  EXPECT_NEAR(a.x, s.x, 1e-9);
  EXPECT_NEAR(a.y, s.y, 1e-9);
  EXPECT_NEAR(b.x, end.x, 1e-9);
  EXPECT_NEAR(b.y, end.y, 1e-9);
}

}  // namespace

TEST_F(VertexEdit, CuttingCircleOpensAtAngleZero) {
  CCadEntity after;
  MakeCircle(after, {2, 1}, 4);
  // The point (2, 5) is at 90 degrees. Cutting the start keeps 90 to 360 degrees, three quarters
  // of the circle, and cutting the end keeps 0 to 90, one quarter; (6, 1) at angle zero is the
  // other end both times.
  ASSERT_EQ(TrimStartAt(after, ParamAt(after, 2, 5)), 1);
  EXPECT_EQ(after.GetType(), KIND_ARC);
  ExpectEnds(after, {2, 5}, {6, 1});
  EXPECT_NEAR(GetLength(after), 1.5 * pi * 4, 1e-9);

  CCadEntity before;
  MakeCircle(before, {2, 1}, 4);
  ASSERT_EQ(TrimEndAt(before, ParamAt(before, 2, 5)), 1);
  ExpectEnds(before, {6, 1}, {2, 5});
  EXPECT_NEAR(GetLength(before), 0.5 * pi * 4, 1e-9);
}

TEST_F(VertexEdit, CuttingLinesArcsAndPolylines) {
  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 0});
  // Parameter 0 of the line's single span, number 1, is its start: nothing is cut off, yet the
  // call succeeds. Parameter 1 cuts off everything, and the entity becomes a point.
  ASSERT_EQ(TrimStartAt(line, GkEdgeRef{0.0, 1}), 1);
  ExpectEnds(line, {0, 0}, {10, 0});
  ASSERT_EQ(TrimStartAt(line, GkEdgeRef{1.0, 1}), 1);
  EXPECT_EQ(line.GetType(), KIND_POINT);

  CCadEntity arc;
  // The negative sweep runs clockwise from (5, 0) through (0, -5) to (-5, 0), so cutting at the
  // bottom leaves a quarter, 2.5 pi long.
  MakeArcStartCentreSweep(arc, {5, 0}, {0, 0}, -pi);
  ASSERT_EQ(TrimEndAt(arc, ParamAt(arc, 0, -5)), 1);
  ExpectEnds(arc, {5, 0}, {0, -5});
  EXPECT_NEAR(GetLength(arc), 2.5 * pi, 1e-9);

  auto poly = Poly({{0, 0}, {4, 0}, {4, 4}});
  ASSERT_EQ(TrimStartAt(*poly, ParamAt(*poly, 1, 0)), 1);
  ExpectEnds(*poly, {1, 0}, {4, 4});
  EXPECT_NEAR(GetLength(*poly), 7.0, 1e-9);

  // An entity that was given no geometry can't be cut.
  CCadEntity text;
  EXPECT_EQ(TrimStartAt(text, GkEdgeRef{0.0, 0}), 0);
}

TEST_F(VertexEdit, DeletingVertices) {
  auto p = Poly({{0, 0}, {10, 0}});
  p->AddArc(10, 5, 5, -pi / 2, pi, false);
  p->AddPoint(0, 10);
  // Vertex 1, (10, 0), starts the half circle and holds its bulge. Once vertex 0 is gone that
  // vertex has index 0, and the bulge must have moved with it unchanged.
  const double arcBulge = Bulge(p->GetPath(1), 1);
  ASSERT_EQ(DeleteVertex(*p, 0), 1);
  auto v = Vertices(*p);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].x, 10.0);
  EXPECT_EQ(Bulge(p->GetPath(1), 0), arcBulge);
  ASSERT_EQ(DeleteVertex(*p, 2), 1);
  v = Vertices(*p);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1].y, 10.0);
  // Two vertices are the least an open polyline keeps; the refused call leaves both.
  EXPECT_FALSE(CanDeleteVertex(*p));
  EXPECT_EQ(DeleteVertex(*p, 0), 0);
  EXPECT_EQ(Vertices(*p).size(), 2u);

  auto q = Poly({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(DeleteVertex(*q, 3), 0);
  EXPECT_EQ(DeleteVertex(*q, -1), 0);
}

TEST_F(VertexEdit, InsertingPolylineVertices) {
  auto open = Poly({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(InsertVertex(*open, {10, 0}), 0);  // on an existing vertex
  // A click 1e-10 from a vertex counts as being on it.
  EXPECT_EQ(InsertVertex(*open, {10.0000000001, 0.0}), 0);
  // The vertex is placed where the click was, at (4, 1), and not at its projection (4, 0) on the
  // side.
  ASSERT_EQ(InsertVertex(*open, {4, 1}), 1);
  auto v = Vertices(*open);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[1].x, 4.0);
  EXPECT_EQ(v[1].y, 1.0);
  ASSERT_EQ(InsertVertex(*open, {10.5, 11}), 1);  // nearer the end than the path
  v = Vertices(*open);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[4].x, 10.5);

  auto closed = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  ASSERT_EQ(InsertVertex(*closed, {-1, -0.5}), 0);  // projects nowhere, closed: no end option
  // The slanted closing side is nearest, about 0.71 away against 5 and 6 for the others. The new
  // vertex therefore gets index 3 and the closing vertex moves on to 4.
  ASSERT_EQ(InsertVertex(*closed, {5, 6}), 1);
  v = Vertices(*closed);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[3].x, 5.0);
  EXPECT_EQ(v[4].x, 0.0);
}

TEST_F(VertexEdit, SplineVertexGoesBetweenItsNeighbours) {
  CCadEntity s;
  CPointList pts;
  for (CPoint2D p : {CPoint2D(0, 0), CPoint2D(10, 5), CPoint2D(20, 0), CPoint2D(30, 5)}) pts.Add(p);
  ASSERT_TRUE(s.SetFitSpline(&pts));
  // Near the start of the first span, where a span index less two would be negative.
  GkPoint q = {1.0, 0.0}, foot;
  GkEdgeRef at{};
  ASSERT_TRUE(GkEdgeParamOfPoint(s.GetPath(1), &q, &at, &foot));
  // Lifting the foot by 0.3 puts the click beside the curve. The defining point is still inserted
  // between (0, 0) and (10, 5), at the clicked position.
  ASSERT_EQ(InsertVertex(s, CPoint2D(foot.x, foot.y + 0.3)), 1);
  const CSplineData* data = s.GetSplineData();
  ASSERT_EQ(data->points.GetSize(), 5);
  EXPECT_EQ(data->points.GetAt(0)->x, 0.0);
  EXPECT_NEAR(data->points.GetAt(1)->x, foot.x, 1e-12);
  EXPECT_EQ(data->points.GetAt(2)->x, 10.0);
  EXPECT_EQ(InsertVertex(s, CPoint2D(10, 5)), 0);  // on a defining point
  ASSERT_EQ(DeleteVertex(s, 1), 1);
  EXPECT_EQ(s.GetSplineData()->points.GetSize(), 4);
  EXPECT_EQ(s.GetSplineData()->points.GetAt(1)->x, 10.0);
}

TEST_F(VertexEdit, StretchMovesListedVerticesOncePerListing) {
  CCadEntity line(1);
  ASSERT_EQ(MakeLine(line, CPoint2D(0, 0), CPoint2D(10, 0)), 1);
  // Index 1 is listed twice and moves twice, from 10 to 12. A caller that wants one move must list
  // an index once.
  StretchVertices(line, 1, 0, {1, 1});
  CPoint2D s, e;
  ASSERT_TRUE(line.GetEndPointPt(0, &s));
  ASSERT_TRUE(line.GetEndPointPt(1, &e));
  EXPECT_EQ(std::pair(s.x, e.x), std::pair(0.0, 12.0));
  EXPECT_EQ(line.GetType(), KIND_LINE);
  StretchVertices(line, 0, 3, {0});
  ASSERT_TRUE(line.GetEndPointPt(0, &s));
  EXPECT_EQ(std::pair(s.x, s.y), std::pair(0.0, 3.0));

  auto poly = Poly({{0, 0}, {5, 0}, {5, 5}});
  // Index 7 is beyond the three vertices and is ignored, while vertex 1 still moves to (6, 1).
  StretchVertices(*poly, 1, 1, {1, 7});
  const std::vector<CPoint2D> v = Vertices(*poly);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(std::pair(v[1].x, v[1].y), std::pair(6.0, 1.0));
  EXPECT_EQ(std::pair(v[2].x, v[2].y), std::pair(5.0, 5.0));
  EXPECT_TRUE(poly->IsModified());
}

TEST_F(VertexEdit, StretchRefusesSplinePointsMeetingTheirNeighbours) {
  const struct {
    uint32_t index;
    double dx, dy;
    bool moves;
  } cases[] = {
      {0, 20, 0, false}, {2, -10, 5, false}, {0, 10, 5.01, false}, {1, 0, 1, true}, {0, -1, 0, true}};
  for (const auto& c : cases) {
    CPointList pts;
    pts.AddXY(0, 0, 1);
    pts.AddXY(10, 5, 1);
    pts.AddXY(20, 0, 1);
    CCadEntity spline(2);
    ASSERT_TRUE(spline.SetFitSpline(&pts));
    StretchVertices(spline, c.dx, c.dy, {c.index});
    const CPoint2D* p = spline.GetSplineData()->points.GetAt(static_cast<int>(c.index));
    const CPoint2D* was = pts.GetAt(static_cast<int>(c.index));
    EXPECT_EQ(p->x == was->x + c.dx && p->y == was->y + c.dy, c.moves) << c.index << " " << c.dx;
    EXPECT_EQ(spline.GetSplineData()->points.GetSize(), 3);
  }
}

// A region takes a vertex on the loop nearest the click and gives one up, each only where the
// region stays valid: a click on a vertex, or a deletion that would cut the island, changes nothing.
TEST_F(VertexEdit, RegionVerticesAreInsertedAndDeletedWhereTheRegionStaysValid) {
  auto outline = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  auto hole = Poly({{12, 12}, {12, 18}, {18, 18}, {18, 12}, {12, 12}});
  CCadEntity region(3);
  ASSERT_EQ(region.MakeRegion(*outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(*hole, true), 1);
  ASSERT_TRUE(CanDeleteVertex(region));
  ASSERT_TRUE(CanInsertVertex(region));
  CPointList grips;
  region.GetGrips(grips, 1);
  // The square gives five grips, its closing vertex included, and the island four.
  ASSERT_EQ(grips.GetSize(), 9);
  // Beside the contour's first side: the clicked point becomes its second vertex.
  ASSERT_EQ(InsertVertex(region, {10, -0.5}), 1);
  region.GetGrips(grips, 1);
  ASSERT_EQ(grips.GetSize(), 10);
  EXPECT_EQ(grips.GetAt(1)->x, 10.0);
  EXPECT_EQ(grips.GetAt(1)->y, -0.5);
  // Beside the island: the vertex goes into the island.
  ASSERT_EQ(InsertVertex(region, {15, 18.5}), 1);
  region.GetGrips(grips, 1);
  ASSERT_EQ(grips.GetSize(), 11);
  // Outside a corner, the nearest point is the vertex: refused.
  EXPECT_EQ(InsertVertex(region, {-1, -1}), 0);
  // Takes out (10, -0.5) again, which brings the corner (20, 20) back to index 2 for the next
  // deletion.
  ASSERT_EQ(DeleteVertex(region, 1), 1);
  region.GetGrips(grips, 1);
  ASSERT_EQ(grips.GetSize(), 10);
  // Without the corner (20, 20) the contour would cut the island: refused.
  EXPECT_EQ(DeleteVertex(region, 2), 0);
  region.GetGrips(grips, 1);
  EXPECT_EQ(grips.GetSize(), 10);
  EXPECT_EQ(grips.GetAt(2)->x, 20.0);
  EXPECT_EQ(grips.GetAt(2)->y, 20.0);
  // A triangle without islands has no vertex to spare.
  auto triangle = Poly({{0, 0}, {10, 0}, {0, 10}, {0, 0}});
  CCadEntity small(4);
  ASSERT_EQ(small.MakeRegion(*triangle, true), 1);
  EXPECT_FALSE(CanDeleteVertex(small));
  EXPECT_EQ(DeleteVertex(small, 0), 0);
}

// A square with a triangular island: the square's vertices may go down to three, the island's none,
// though the square still has a vertex to spare; no loop is left with two sides.
TEST_F(VertexEdit, EachLoopOfARegionKeepsThreeSides) {
  auto outline = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  auto hole = Poly({{5, 5}, {10, 5}, {5, 10}, {5, 5}});
  CCadEntity region(3);
  ASSERT_EQ(region.MakeRegion(*outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(*hole, true), 1);
  ASSERT_TRUE(CanDeleteVertex(region));
  // Indexes 0 .. 4 are the square's (its closing vertex included), 5 .. 7 the island's.
  for (int i : {5, 6, 7}) {
    EXPECT_EQ(DeleteVertex(region, i), 0) << i;
    EXPECT_EQ(region.GetPathSegmentCount(region.GetIsland(0)->GetPath(1)), 3) << i;
  }
  // Removing (20, 20) is possible here: the new side x + y = 20 still passes outside the island,
  // whose corners sum to 15 at most. Both loops then have three sides, and nothing more can be
  // deleted.
  ASSERT_EQ(DeleteVertex(region, 2), 1);
  EXPECT_EQ(region.GetPathSegmentCount(region.GetPath(1)), 3);
  EXPECT_FALSE(CanDeleteVertex(region));
}

TEST_F(VertexEdit, StretchRegionKeepsLoopsClosedAndChecksTheResult) {
  auto outline = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  auto hole = Poly({{5, 5}, {5, 10}, {10, 10}, {10, 5}, {5, 5}});
  CCadEntity region(3);
  ASSERT_EQ(region.MakeRegion(*outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(*hole, true), 1);
  CPointList before;
  region.GetGrips(before, 1);
  ASSERT_EQ(before.GetSize(), 9);
  // Index 4 is the contour's closing vertex. The start, index 0, must move along with it or the
  // loop would open, so both end up at (-1, -2).
  EXPECT_EQ(StretchRegionVertices(region, -1, -2, {4}), 1);
  CPointList after;
  region.GetGrips(after, 1);
  for (int i = 0; i < after.GetSize(); ++i) {
    const bool moved = i == 0 || i == 4;
    EXPECT_EQ(after.GetAt(i)->x, before.GetAt(i)->x - (moved ? 1 : 0)) << i;
    EXPECT_EQ(after.GetAt(i)->y, before.GetAt(i)->y - (moved ? 2 : 0)) << i;
  }
  // The island's closing vertex (running index 8) takes its start along; pushed out it fails.
  EXPECT_EQ(StretchRegionVertices(region, 30, 0, {8}), 0);
  region.GetGrips(after, 1);
  EXPECT_EQ(after.GetAt(8)->x, before.GetAt(8)->x + 30);
  CCadEntity notRegion(4);
  EXPECT_EQ(StretchRegionVertices(notRegion, 1, 1, {0}), 0);
}

TEST_F(VertexEdit, StretchMovesFramesWholeAndLeaderVerticesWithTheirRecords) {
  CCadEntity rtf(5);
  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(10, 5), 40, 20, 0.3, 1.0, 1.0, 1);
  // One listed corner moves the whole frame: the centre goes from (10, 5) to (15, 2), and the size
  // is not stretched.
  StretchVertices(rtf, 5, -3, {2});
  EXPECT_EQ(std::pair(rtf.GetRtfTextData()->m_ptCenter.x, rtf.GetRtfTextData()->m_ptCenter.y),
            std::pair(15.0, 2.0));
  // The frame is the one its record makes: rebuilding it changes nothing.
  const std::vector<CPoint2D> frame = Vertices(rtf);
  rtf.RegenerateRtfTextFrame();
  const std::vector<CPoint2D> rebuilt = Vertices(rtf);
  ASSERT_EQ(frame.size(), rebuilt.size());
  for (size_t i = 0; i < frame.size(); ++i) {
    EXPECT_NEAR(frame[i].x, rebuilt[i].x, 1e-12);
    EXPECT_NEAR(frame[i].y, rebuilt[i].y, 1e-12);
  }

  CCadEntity raster(6);
  auto picture = std::make_unique<CRasterData>();
  picture->m_ptCenter = CPoint2D(30, 20);
  picture->m_dWidth = 40;
  picture->m_dHeight = 20;
  picture->m_dRotation = 0.25;
  raster.m_pData = std::move(picture);
  raster.m_nKind = KIND_RASTER_IMAGE;
  // The record was filled in by hand, so the frame has to be built from it before there are
  // corners to stretch.
  raster.RebuildRasterFrame();
  StretchVertices(raster, -10, 4, {0});
  EXPECT_EQ(std::pair(raster.GetRasterData()->m_ptCenter.x, raster.GetRasterData()->m_ptCenter.y),
            std::pair(20.0, 24.0));

  CCadEntity leader(7);
  CPointList vertices;
  vertices.AddXY(0, 0, 1);
  vertices.AddXY(10, 10, 1);
  vertices.AddXY(20, 10, 1);
  leader.CreateLeader(vertices, false, CDimStyle(), CLeaderOptions());
  // An index beyond the vertices is left out; the leader is rebuilt through the moved vertex.
  StretchVertices(leader, 2, 3, {1, 9});
  const CLeaderData& d = *leader.GetLeaderData();
  EXPECT_EQ(std::pair(d.GetAt(1)->x, d.GetAt(1)->y), std::pair(12.0, 13.0));
  EXPECT_EQ(std::pair(d.GetAt(2)->x, d.GetAt(2)->y), std::pair(20.0, 10.0));
  const std::vector<CPoint2D> path = Vertices(leader);
  bool through = false;
  // The comparison is exact: the rebuilt path has to contain the moved vertex itself, not just
  // pass near it.
  for (const CPoint2D& p : path) through = through || (p.x == 12.0 && p.y == 13.0);
  EXPECT_TRUE(through);
}
