/*
 * Checks the functions that rewrite paths in place: reversing, merging vertices, cutting spikes,
 * closing, and turning arcs into chords or chords into arcs. A test builds an entity, often with
 * Poly and AddArc, runs an operation and reads the result back from the same entity. Bulges and
 * lengths needed for comparison are therefore read before the call. Where an operation answers 1
 * or 0, that tells whether it changed the path, and many tests also pass a path that has to be
 * left alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkEdgeEval.h"

namespace {

constexpr double pi = std::numbers::pi;

class Rework : public EntityTest {};

// ASSERT_EQ leaves only this helper, so the calling test goes on after a wrong count. The count
// comes first because the loop indexes v by the expected list.
void ExpectVertices(CCadEntity& e, std::initializer_list<CPoint2D> expected) {
  const auto v = Vertices(e);
  ASSERT_EQ(v.size(), expected.size());
  int i = 0;
  for (const CPoint2D& p : expected) {
    EXPECT_NEAR(v[i].x, p.x, 1e-9) << "vertex " << i;
    EXPECT_NEAR(v[i].y, p.y, 1e-9) << "vertex " << i;
    ++i;
  }
}

}  // namespace

TEST_F(Rework, ReversePathSwapsEndsAndBulges) {
  CCadEntity arc;
  MakeArcStartCentreSweep(arc, {10, 0}, {0, 0}, pi / 2);
  const double b = Bulge(arc.GetPath(1), 0);
  ReversePath(arc);
  ExpectVertices(arc, {{0, 10}, {10, 0}});
  EXPECT_NEAR(Bulge(arc.GetPath(1), 0), -b, 1e-15);

  auto p = Poly({{0, 0}, {10, 0}});
  // The arc starts at angle -pi / 2 of its circle, which is the last vertex (10, 0), and ends at
  // (10, 10). The path thus has three vertices, with the arc as segment 1.
  p->AddArc(10, 5, 5, -pi / 2, pi, false);
  const double arcBulge = Bulge(p->GetPath(1), 1);
  const double length = GetLength(*p);
  ReversePath(*p);
  ExpectVertices(*p, {{10, 10}, {10, 0}, {0, 0}});
  EXPECT_NEAR(Bulge(p->GetPath(1), 0), -arcBulge, 1e-15);
  EXPECT_EQ(Bulge(p->GetPath(1), 1), 0.0);
  EXPECT_NEAR(GetLength(*p), length, 1e-9);

  // The reversed copy is a separate edge, owned by the GkEdgePtr. As p now starts at (10, 10), the
  // copy runs from (0, 0) again.
  GkEdgePtr back(ReversedPolylinePath(p->GetPath(1)));
  ASSERT_TRUE(back);
  CCadEntity reader;
  CPoint2D s, e;
  GetPathStartPoint(back.get(), &s);
  GetPathEndPoint(back.get(), &e);
  EXPECT_NEAR(s.x, 0, 1e-9);
  EXPECT_NEAR(e.y, 10, 1e-9);
  EXPECT_NEAR(GkEdgeLength(back.get()), length, 1e-9);
}

TEST_F(Rework, ReverseDirectionAndConvertByKind) {
  CCadEntity line;
  MakeLine(line, {1, 2}, {3, 4});
  ReverseDirection(line);
  CPoint2D s;
  line.GetEndPointPt(0, &s);
  EXPECT_EQ(s.x, 3);
  CCadEntity spline;
  CPointList pts;
  pts.AddXY(0, 0, 1);
  pts.AddXY(5, 5, 1);
  pts.AddXY(10, 0, 1);
  // The start tangent is (1, 0), the end tangent (0, -1). Reversing swaps and negates them: (0, 1)
  // at the new start, (-1, 0) at the new end.
  ASSERT_TRUE(spline.SetFitSplineWithTangents(&pts, 1, 0, 0, -1));
  ReverseDirection(spline);
  ASSERT_EQ(spline.GetType(), KIND_SPLINE);
  EXPECT_EQ(spline.GetSplineData()->points.GetAt(0)->x, 10);
  EXPECT_EQ(spline.GetSplineData()->m_dStartTanY, 1);
  EXPECT_EQ(spline.GetSplineData()->m_dEndTanX, -1);

  CCadEntity arc;
  MakeArcStartCentreSweep(arc, {10, 0}, {0, 0}, pi / 2);
  ASSERT_EQ(ConvertToPolyline(arc), 1);
  EXPECT_EQ(arc.GetType(), KIND_POLYLINE);
  EXPECT_NEAR(GetLength(arc), 5 * pi, 1e-9);
  ASSERT_EQ(ConvertToPolyline(line), 1);
  EXPECT_EQ(line.GetType(), KIND_POLYLINE);
  ExpectVertices(line, {{3, 4}, {1, 2}});
  CCadEntity point;
  MakeLine(point, {1, 1}, {1, 1});
  EXPECT_EQ(ConvertToPolyline(point), 0);
  CCadEntity ellipse;
  ellipse.SetEllipse(0, 0, 4, 2, 0);
  ASSERT_EQ(ConvertToPolyline(ellipse), 1);
  EXPECT_TRUE(IsAllStraight(ellipse));
  EXPECT_TRUE(ellipse.IsClosed());
}

TEST_F(Rework, SimplifyMergesCollinearRuns) {
  // The closing joint is examined only after another merge.
  auto square = Poly({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}});
  // The start (5, 0) lies on the middle of a side, but no inner vertex can be merged, so all six
  // vertices stay.
  EXPECT_EQ(SimplifyPolyline(*square, 0.02), 0);
  EXPECT_EQ(Vertices(*square).size(), 6u);

  // A run with a zero-length-like short piece and a vertex 0.01 off the chord.
  auto run = Poly({{0, 0}, {3, 0}, {3, 5e-8}, {6, 0.01}, {10, 0}, {10, 10}});
  ASSERT_EQ(SimplifyPolyline(*run, 0.02), 1);
  ExpectVertices(*run, {{0, 0}, {10, 0}, {10, 10}});

  // An arc between two straight runs ends both; the arc stays.
  auto arcs = Poly({{0, 0}, {5, 0}, {10, 0}});
  arcs->AddArc(10, 5, 5, -pi / 2, pi, false);
  arcs->AddPoint(5, 10);
  arcs->AddPoint(0, 10);
  ASSERT_EQ(SimplifyPolyline(*arcs, 0.02), 1);
  // (5, 0) and (5, 10) go, one from each run. (10, 0) and (10, 10) stay, because the arc's bulge
  // only fits between its own ends.
  ExpectVertices(*arcs, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  CSegment2D s;
  ASSERT_TRUE(arcs->GetSegment(s, 1, false));
  EXPECT_TRUE(s.IsArc());

  // With a merge done, a collinear closing joint goes too.
  auto closed = Poly({{5, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}});
  // Merging (7, 0) lets the closing joint at (5, 0) be examined. It goes too, so the path now
  // starts and ends at (0, 0), with five vertices instead of seven.
  ASSERT_EQ(SimplifyPolyline(*closed, 0.02), 1);
  ExpectVertices(*closed, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
}

TEST_F(Rework, SpikesGoOutAndComeBack) {
  auto p = Poly({{0, 0}, {5, 5}, {0, 0.001}, {10, 0}, {10, 10}});
  // The path runs out to (5, 5) and returns to 0.001 from its start, within 0.02. The tip and the
  // first vertex go; the return point becomes the start.
  ASSERT_EQ(RemoveSpikes(*p, 0.02), 1);
  ExpectVertices(*p, {{0, 0.001}, {10, 0}, {10, 10}});
  // The last and first segment form a pair on an open polyline too.
  auto wrap = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {10, 0.01}, {3, 3}});
  // The last segment leaves (10, 0.01) and the first arrives at (10, 0), 0.01 apart. The vertices
  // (3, 3) and (0, 0) between them go, though they are not close to each other.
  ASSERT_EQ(RemoveSpikes(*wrap, 0.02), 1);
  ExpectVertices(*wrap, {{10, 0}, {10, 10}, {0, 10}, {10, 0.01}});
  auto clean = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  EXPECT_EQ(RemoveSpikes(*clean, 0.02), 0);
  auto few = Poly({{0, 0}, {5, 0}, {0, 0}, {7, 0}});
  // This path also goes out to (5, 0) and back, but with four vertices it is left as it is.
  EXPECT_EQ(RemoveSpikes(*few, 0.02), 0);
}

TEST_F(Rework, ShrinkTangentArcBulgesByAtMostOnePercent) {
  // A slot: straight, half circle, straight, half circle; every arc meets straight sides smoothly.
  auto slot = Poly({{0, 0}, {20, 0}});
  slot->AddArc(20, 5, 5, -pi / 2, pi, false);
  slot->AddPoint(0, 10);
  slot->AddArc(0, 5, 5, pi / 2, pi, false);
  const double b1 = Bulge(slot->GetPath(1), 1), b3 = Bulge(slot->GetPath(1), 3);
  ASSERT_EQ(ShrinkTangentArcBulges(*slot, 0.016), 1);
  // f = 1 - 0.02 / (20 * 1) = 0.999.
  EXPECT_NEAR(Bulge(slot->GetPath(1), 1), 0.999 * b1, 1e-12);
  EXPECT_NEAR(Bulge(slot->GetPath(1), 3), 0.999 * b3, 1e-12);
  // A half circle has bulge 1. At 0.999 the sweep is 4 * atan(0.999), about pi - 0.002, so each
  // end turns by only 0.001 and the joint stays smooth.
  EXPECT_TRUE(IsSmoothAtVertex(slot->GetPath(1), 0, 0.016));
  // A tiny reference length would take more than 1 %: held at 0.99.
  auto tiny = Poly({{0, 0}, {0.1, 0}});
  tiny->AddArc(0.1, 5, 5, -pi / 2, pi, false);
  tiny->AddPoint(0, 10);
  tiny->AddPoint(0, 0);
  const double b = Bulge(tiny->GetPath(1), 1);
  // With 0.1 in place of 20 the factor would be 1 - 0.02 / (0.1 * 1) = 0.8, so the limit of 0.99
  // takes over.
  ASSERT_EQ(ShrinkTangentArcBulges(*tiny, 0.016), 1);
  EXPECT_NEAR(Bulge(tiny->GetPath(1), 1), 0.99 * b, 1e-12);
  auto square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  EXPECT_EQ(ShrinkTangentArcBulges(*square, 0.016), 0);
}

TEST_F(Rework, CoincidentVerticesOnePerCall) {
  auto p = Poly({{0, 0}, {5, 0}});
  GkEdge* path = p->GetPath(1);
  // Raw vertices: the entity's own AddPoint would drop them.
  const GkPoint same = {5, 0}, end = {5, 5};
  GkPolyAddPoint(path, &same);
  GkPolyAddPoint(path, &same);
  GkPolyAddPoint(path, &end);
  ASSERT_EQ(GkPolyGetVertexCount(path), 5);
  // The path holds (5, 0) three times. One call removes one vertex, so a caller has to repeat it
  // until it returns false.
  EXPECT_TRUE(PolyRemoveCoincidentVertices(path));
  EXPECT_EQ(GkPolyGetVertexCount(path), 4);
  // The end parameter is the vertex count less one and has to follow the removal: 4 vertices,
  // parameter 3.
  EXPECT_EQ(path->end.param, 3.0);
  EXPECT_TRUE(PolyRemoveCoincidentVertices(path));
  EXPECT_EQ(GkPolyGetVertexCount(path), 3);
  EXPECT_FALSE(PolyRemoveCoincidentVertices(path));
  EXPECT_NEAR(GkEdgeLength(path), 10, 1e-12);

  auto two = Poly({{2, 3}});
  const GkPoint again = {2, 3 + 5e-8};
  GkPolyAddPoint(two->GetPath(1), &again);
  // Vertices 5e-8 apart count as one. That leaves a single vertex, which makes no segment, so the
  // entity becomes a point.
  ASSERT_EQ(RemoveCoincidentVertices(*two), 1);
  EXPECT_EQ(two->GetType(), KIND_POINT);
  EXPECT_EQ(two->GetPointValue(), 5.0);
}

TEST_F(Rework, ClosingVertexAndMinorClosingArc) {
  auto open = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 1}});
  // With 1 the last vertex moves onto the first; with 0, as below, the first moves onto the last.
  // No vertex is added.
  ASSERT_EQ(CloseOpenPath(*open, 1), 1);
  ExpectVertices(*open, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  EXPECT_EQ(CloseOpenPath(*open, 1), 0);
  auto open2 = Poly({{0, 1}, {10, 0}, {10, 10}, {0, 0}});
  ASSERT_EQ(CloseOpenPath(*open2, 0), 1);
  ExpectVertices(*open2, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});

  auto nearly = Poly({{0, 0}, {10, 0}, {10, 10}, {0.015, 0}});
  ASSERT_EQ(SnapClosingVertex(*nearly), 1);
  ExpectVertices(*nearly, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});

  // Two straight sides from the arc's end round the corner at the origin to its start, closed by
  // an arc of radius 5 about the origin.
  const struct {
    const char* name;
    CPoint2D first, corner, last;
    double startAngle, sweep;
    int changed;
    // The expected sweep. The other way round between the same ends differs by a full turn: 1.5 *
    // pi - 2 * pi = -0.5 * pi. At exactly pi neither way is shorter, so the arc stays.
    double after;
  } cases[] = {
      {"long counter-clockwise", {5, 0}, {0, 0}, {0, 5}, pi / 2, 1.5 * pi, 1, -0.5 * pi},
      {"long clockwise", {0, 5}, {0, 0}, {5, 0}, 0, -1.5 * pi, 1, 0.5 * pi},
      {"exactly half a turn", {-5, 0}, {0, 0}, {5, 0}, 0, pi, 0, pi},
      {"short already", {5, 0}, {0, 0}, {0, 5}, pi / 2, -0.5 * pi, 0, -0.5 * pi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Poly({c.first, c.corner, c.last});
    p->AddArc(0, 0, 5, c.startAngle, c.sweep, false);
    ASSERT_TRUE(p->IsClosed());
    EXPECT_EQ(UseMinorClosingArc(*p), c.changed);
    CSegment2D s;
    ASSERT_TRUE(p->GetSegment(s, p->GetSegmentCount() - 1, false));
    EXPECT_NEAR(s.sweep, c.after, 1e-9);
    EXPECT_EQ(p->GetSegmentCount(), 3);
    EXPECT_TRUE(p->IsClosed());
  }
  auto straight = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  EXPECT_EQ(UseMinorClosingArc(*straight), 0);
}

TEST_F(Rework, FlattenArcsKeepsEndsAndDirection) {
  auto p = Poly({{0, 0}, {10, 0}});
  p->AddArc(10, -5, 5, pi / 2, -pi, false);  // clockwise half circle down to (10, -10)
  p->AddPoint(0, -10);
  ASSERT_EQ(FlattenArcs(*p, 0.02), 1);
  EXPECT_EQ(p->GetType(), KIND_POLYLINE);
  EXPECT_TRUE(IsAllStraight(*p));
  const auto v = Vertices(*p);
  ASSERT_GT(v.size(), 20u);
  EXPECT_NEAR(v[1].x, 10, 1e-12);
  EXPECT_GT(v[2].x, 10);  // heads out to the right of the chord, clockwise
  EXPECT_NEAR(v.back().x, 0, 1e-12);
  EXPECT_NEAR(v.back().y, -10, 1e-12);
  EXPECT_NEAR(GetLength(*p), 20 + 5 * pi, 0.05);
  CCadEntity line;
  MakeLine(line, {0, 0}, {1, 0});
  EXPECT_EQ(FlattenArcs(line, 0.02), 0);
}

TEST_F(Rework, SimplifyRegionWorksOnTheContourAndEachIsland) {
  auto contour = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  // Only the second island has a collinear vertex to merge.
  auto plain = Poly({{2, 2}, {2, 6}, {6, 6}, {6, 2}, {2, 2}});
  auto runs = Poly({{10, 10}, {10, 16}, {13, 16}, {16, 16}, {16, 10}, {10, 10}});
  CCadEntity region(-1);
  ASSERT_EQ(region.MakeRegion(*contour, true), 1);
  ASSERT_EQ(region.AddRegionIsland(*plain, true), 1);
  ASSERT_EQ(region.AddRegionIsland(*runs, true), 1);
  // The result is 1 although only the second island loses a vertex, (13, 16); one change anywhere
  // in the region is enough.
  EXPECT_EQ(SimplifyRegion(region, 0.02), 1);
  EXPECT_EQ(Vertices(region).size(), 5u);
  EXPECT_EQ(Vertices(*region.GetIsland(0)).size(), 5u);
  ExpectVertices(*region.GetIsland(1), {{10, 10}, {10, 16}, {16, 16}, {16, 10}, {10, 10}});
  // Nothing left to merge.
  EXPECT_EQ(SimplifyRegion(region, 0.02), 0);
  EXPECT_EQ(SimplifyRegion(*contour, 0.02), 0);
}

TEST_F(Rework, ReduceVerticesFlattensOnlyPolylines) {
  auto p = Poly({{0, 0}, {10, 0}});
  p->AddArc(10, -5, 5, pi / 2, -pi, false);
  ASSERT_EQ(ReduceVertices(*p, 0.05), 1);
  EXPECT_TRUE(IsAllStraight(*p));
  EXPECT_NEAR(GetLength(*p), 10 + 5 * pi, 0.1);
  CCadEntity arc;
  MakeArcStartCentreSweep(arc, {10, 0}, {0, 0}, pi / 2);
  // An arc entity is refused and keeps its kind, although the same curve inside a polyline is
  // flattened.
  EXPECT_EQ(ReduceVertices(arc, 0.05), 0);
  EXPECT_EQ(arc.GetType(), KIND_ARC);
}

TEST_F(Rework, ProcessArcSegmentsJoinsRunsOnACircleIntoArcs) {
  // A straight lead-in, then 24 chords of a quarter circle of radius 50 about (0, 0).
  auto p = Poly({{50, -20}, {50, 0}});
  // i starts at 1 because (50, 0) is already in the path. A chord spans 3.75 degrees and dips 50 *
  // (1 - cos(1.875 degrees)), about 0.027, inside the circle, below the tolerance of 0.1.
  for (int i = 1; i <= 24; ++i) p->AddPoint(50 * std::cos(pi / 2 * i / 24), 50 * std::sin(pi / 2 * i / 24));
  const double before = GetLength(*p);
  ASSERT_EQ(ProcessArcSegments(*p, 0.1), 1);
  EXPECT_FALSE(IsAllStraight(*p));
  EXPECT_LT(Vertices(*p).size(), 6u);
  EXPECT_NEAR(GetLength(*p), 20 + 25 * pi, 0.05);
  // An arc is longer than its chords, here by about 0.014 in all, so the length has to grow.
  EXPECT_GT(GetLength(*p), before);
  auto shortPath = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(ProcessArcSegments(*shortPath, 0.1), 0) << "fewer than 5 vertices";
  EXPECT_EQ(Vertices(*shortPath).size(), 4u);
}

// A text along a spline, an ellipse or an elliptical arc (made as the entity model makes it, at the
// document precision) is laid out on the arcs recognised in the flattened guide: its guide has arc
// segments, keeps the curve's length within the tolerance and its characters sit on the curve.
TEST_F(Rework, PathTextOnACurveGuideIsLaidOutOnArcs) {
  CPointList points;
  for (int i = 0; i <= 6; ++i) points.AddXY(40 * std::cos(pi / 12 * i), 40 * std::sin(pi / 12 * i), 1);
  CCadEntity spline(1), ellipse(2), arc(3);
  ASSERT_TRUE(spline.SetFitSpline(&points));
  ellipse.SetEllipse(0, 0, 40, 25, 0.3);
  arc.SetEllipticalArc(5, 5, 30, 30, 0.0, 0.2, 2.5, true, true);
  for (CCadEntity* guide : {&spline, &ellipse, &arc}) {
    SCOPED_TRACE(guide->GetType());
    CCadEntity text(9);
    CTextStyle style;
    // Set before SetPathText, which makes the guide, and kept to the end of this pass, so the
    // drawing below runs at the same precision.
    testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
    text.SetPathText("ARCS", 2.0, 0, style, *guide);
    ASSERT_EQ(text.GetType(), KIND_PATH_TEXT);
    EXPECT_FALSE(IsAllStraight(text));
    EXPECT_NEAR(GetLength(text), GetLength(*guide), 0.05);
    ASSERT_EQ(text.DrawPathText(nullptr), 1);
    const CShapeRecordList* placed = text.GetDashCache();
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->GetSize(), 4);
    for (int i = 0; i < placed->GetSize(); ++i) {
      // Record positions are relative to the list's origin, which has to be added before measuring
      // against the guide.
      const CPoint2D at(placed->GetOrigin().x + placed->GetAt(i)->m_x1,
                        placed->GetOrigin().y + placed->GetAt(i)->m_y1);
      EXPECT_LT(DistanceToPath(*guide, at.x, at.y), 0.05) << i;
    }
  }
}

TEST_F(Rework, ClosingMovesTheEndAsItsGripDragDoesAndKeepsAnArcThroughItsMiddle) {
  CCadEntity open(4);
  open.AddPoint(0, 0);
  open.AddPoint(10, 0);
  open.AddArc3P(CPoint2D(), CPoint2D(14, 8), CPoint2D(1, 0.5));
  open.m_nKind = KIND_POLYLINE;
  CSegment2D before;
  ASSERT_TRUE(open.GetSegment(before, 1, true, open.GetPath(1)));
  ASSERT_TRUE(before.IsArc());
  ASSERT_EQ(CloseOpenPath(open, 1), 1);
  CSegment2D after;
  ASSERT_TRUE(open.GetSegment(after, 1, true, open.GetPath(1)));
  ASSERT_TRUE(after.IsArc());
  // The arc is fitted again through its old middle to the start it now closes on.
  EXPECT_NEAR(after.endX, 0.0, 1e-12);
  EXPECT_NEAR(after.endY, 0.0, 1e-12);
  // The start (10, 0), the old middle and the new end (0, 0) fix the new circle. Moving the end
  // while keeping the old bulge would not in general pass through that middle.
  EXPECT_NEAR(std::hypot(before.midX - after.centerX, before.midY - after.centerY), after.radius, 1e-9);
  EXPECT_NEAR(std::hypot(after.startX - after.centerX, after.startY - after.centerY), after.radius, 1e-9);
  EXPECT_TRUE(open.IsClosed());
}
