// Where and which way machining runs: restarting closed paths, the start-point command by kind
// and the direction command.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cam/toolpaths/MachiningStart.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Segment2D.h"
#include "support/EntityFixture.h"

namespace {

constexpr double pi = std::numbers::pi;

class MachiningStart : public EntityTest {};

void Polyline(CCadEntity& e, std::initializer_list<CPoint2D> points) {
  e.SetPath(nullptr, false, KIND_POLYLINE);
  for (const CPoint2D& p : points) e.AddPoint(p.x, p.y);
  e.m_nKind = KIND_POLYLINE;
}

struct Seg {
  double x0, y0, x1, y1;
  bool arc;
};

std::vector<Seg> Segments(const CCadEntity& e) {
  CSegment2DArray segments;
  std::vector<Seg> out;
  if (!e.GetSegments(segments, false, e.GetPath(1))) return out;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    out.push_back({s->startX, s->startY, s->endX, s->endY, s->IsArc()});
  }
  return out;
}

void ExpectSegments(const CCadEntity& e, const std::vector<Seg>& want) {
  const std::vector<Seg> got = Segments(e);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x0, want[i].x0, 1e-9);
    EXPECT_NEAR(got[i].y0, want[i].y0, 1e-9);
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-9);
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-9);
  }
}

TEST_F(MachiningStart, ClosedSquareRestarts) {
  // Sides: first (0,0)-(10,0), second up, third (10,10)-(0,10), fourth down.
  CCadEntity square(1);
  Polyline(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_TRUE(SetMachiningStart(square, CPoint2D(5, 10)));
  ExpectSegments(square, {{5, 10, 0, 10, false},
                          {0, 10, 0, 0, false},
                          {0, 0, 10, 0, false},
                          {10, 0, 10, 10, false},
                          {10, 10, 5, 10, false}});
  EXPECT_NEAR(GetLength(square), 40, 1e-9);
  EXPECT_TRUE(square.IsClosed());
  // At a vertex: four segments, rotated.
  CCadEntity atVertex(2);
  Polyline(atVertex, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_TRUE(SetMachiningStart(atVertex, CPoint2D(10, 10)));
  ExpectSegments(
      atVertex, {{10, 10, 0, 10, false}, {0, 10, 0, 0, false}, {0, 0, 10, 0, false}, {10, 0, 10, 10, false}});
  // Within "TollUnits" (0.02) of the start: unchanged, and success.
  ASSERT_TRUE(SetMachiningStart(atVertex, CPoint2D(9.985, 10)));
  EXPECT_NEAR(Segments(atVertex)[0].x0, 10, 1e-12);
  EXPECT_NEAR(Segments(atVertex)[0].y0, 10, 1e-12);
  // A point off the path: failure, unchanged.
  EXPECT_FALSE(SetMachiningStart(atVertex, CPoint2D(5, 5)));
  EXPECT_NEAR(Segments(atVertex)[0].y0, 10, 1e-12);
  EXPECT_EQ(Segments(atVertex).size(), 4u);
}

TEST_F(MachiningStart, ArcSegmentsStayArcs) {
  // A slot: straight bottom, half circle on the right, straight top, half circle on the left.
  CCadEntity slot(1);
  Polyline(slot, {{0, 0}, {20, 0}});
  slot.AddArc(20, 5, 5, -pi / 2, pi, false);
  slot.AddPoint(0, 10);
  slot.AddArc(0, 5, 5, pi / 2, pi, false);
  const double length = GetLength(slot);
  const double area = GetPathArea(slot.GetPath(1), false);
  // The rightmost point of the right arc, its angular middle.
  ASSERT_TRUE(SetMachiningStart(slot, CPoint2D(25, 5)));
  const std::vector<Seg> s = Segments(slot);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_TRUE(s[0].arc);
  EXPECT_NEAR(s[0].x0, 25, 1e-9);
  EXPECT_NEAR(s[0].y1, 10, 1e-9);
  EXPECT_TRUE(s[4].arc);
  EXPECT_NEAR(s[4].x1, 25, 1e-9);
  EXPECT_NEAR(s[4].y1, 5, 1e-9);
  EXPECT_NEAR(GetLength(slot), length, 1e-7);
  EXPECT_NEAR(GetPathArea(slot.GetPath(1), false), area, 1e-6);
}

TEST_F(MachiningStart, CirclesLinesAndOpenCurves) {
  // A circle becomes two counter-clockwise half arcs from the chosen point.
  CCadEntity circle(1);
  circle.SetCircle(0, 0, 10);
  ASSERT_TRUE(SetMachiningStart(circle, CPoint2D(-10, 0)));
  EXPECT_EQ(circle.GetType(), KIND_POLYLINE);
  ExpectSegments(circle, {{-10, 0, 10, 0, true}, {10, 0, -10, 0, true}});
  EXPECT_TRUE(IsCounterClockwise(circle, circle.GetPath(1)));
  EXPECT_NEAR(GetLength(circle), 20 * pi, 1e-7);
  // Elsewhere on the circle: three arcs, still counter-clockwise from the point.
  CCadEntity other(2);
  other.SetCircle(0, 0, 10);
  ASSERT_TRUE(SetMachiningStart(other, CPoint2D(0, 10)));
  ExpectSegments(other, {{0, 10, -10, 0, true}, {-10, 0, 10, 0, true}, {10, 0, 0, 10, true}});
  EXPECT_TRUE(IsCounterClockwise(other, other.GetPath(1)));
  // An open polyline is reversed whatever the point; a line swaps its ends.
  CCadEntity open(3);
  Polyline(open, {{0, 0}, {10, 0}, {10, 5}});
  ASSERT_TRUE(SetMachiningStart(open, CPoint2D(100, 100)));
  ExpectSegments(open, {{10, 5, 10, 0, false}, {10, 0, 0, 0, false}});
  CCadEntity line(4);
  line.SetLinePath(1, 2, 3, 4);
  line.m_nKind = KIND_LINE;
  ASSERT_TRUE(SetMachiningStart(line, CPoint2D(0, 0)));
  CPoint2D start;
  ASSERT_TRUE(line.GetEndPointPt(0, &start));
  EXPECT_EQ(start.x, 3);
  EXPECT_EQ(start.y, 4);
  // An arc swaps its ends too, whatever the point, and keeps its circle.
  CCadEntity arc(6);
  arc.SetArcFromAngles(0, 0, 10, 0, pi / 2);
  arc.m_nKind = KIND_ARC;
  ASSERT_TRUE(SetMachiningStart(arc, CPoint2D(50, 50)));
  ASSERT_TRUE(arc.GetEndPointPt(0, &start, arc.GetPath(1)));
  EXPECT_NEAR(start.x, 0, 1e-9);
  EXPECT_NEAR(start.y, 10, 1e-9);
  ASSERT_TRUE(arc.GetEndPointPt(1, &start, arc.GetPath(1)));
  EXPECT_NEAR(start.x, 10, 1e-9);
  EXPECT_NEAR(start.y, 0, 1e-9);
  EXPECT_NEAR(GetLength(arc), 5 * pi, 1e-9);
  // The direction command turns it back.
  ASSERT_TRUE(ReverseMachiningDirection(arc, CPoint2D()));
  ASSERT_TRUE(arc.GetEndPointPt(0, &start, arc.GetPath(1)));
  EXPECT_NEAR(start.x, 10, 1e-9);
  EXPECT_NEAR(start.y, 0, 1e-9);
  EXPECT_NEAR(GetLength(arc), 5 * pi, 1e-9);
  EXPECT_EQ(arc.GetType(), KIND_ARC);
  // Kinds it does not handle.
  CCadEntity point(5);
  point.SetPoint(1, 1, 0, 0, 5.0, "", 0.0);
  EXPECT_FALSE(SetMachiningStart(point, CPoint2D(1, 1)));
  EXPECT_FALSE(ReverseMachiningDirection(point, CPoint2D(1, 1)));
}

TEST_F(MachiningStart, RegionsChooseTheNearestContour) {
  CCadEntity outline(10), hole(11);
  Polyline(outline, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  Polyline(hole, {{40, 40}, {40, 60}, {60, 60}, {60, 40}, {40, 40}});
  CCadEntity region(1);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  // Near the island: the island restarts, the contour stays.
  ASSERT_TRUE(SetMachiningStart(region, CPoint2D(50, 60)));
  CPoint2D start;
  ASSERT_TRUE(region.GetIsland(0)->GetEndPointPt(0, &start, region.GetIsland(0)->GetPath(1)));
  EXPECT_NEAR(start.x, 50, 1e-9);
  EXPECT_NEAR(start.y, 60, 1e-9);
  ASSERT_TRUE(region.GetEndPointPt(0, &start, region.GetPath(1)));
  EXPECT_NEAR(start.x, 0, 1e-9);
  // Near the contour: the contour restarts.
  ASSERT_TRUE(SetMachiningStart(region, CPoint2D(100, 30)));
  ASSERT_TRUE(region.GetEndPointPt(0, &start, region.GetPath(1)));
  EXPECT_NEAR(start.x, 100, 1e-9);
  EXPECT_NEAR(start.y, 30, 1e-9);
  // The direction command reverses only the designated contour.
  const double island = GetPathArea(region.GetIsland(0)->GetPath(1), false);
  const double contour = GetPathArea(region.GetPath(1), false);
  ASSERT_TRUE(ReverseMachiningDirection(region, CPoint2D(45, 45)));
  EXPECT_NEAR(GetPathArea(region.GetIsland(0)->GetPath(1), false), -island, 1e-9);
  EXPECT_NEAR(GetPathArea(region.GetPath(1), false), contour, 1e-9);
  ASSERT_TRUE(ReverseMachiningDirection(region, CPoint2D(1, 50)));
  EXPECT_NEAR(GetPathArea(region.GetPath(1), false), -contour, 1e-9);
}

TEST_F(MachiningStart, DirectionByKind) {
  CCadEntity circle(1);
  circle.SetCircle(5, 5, 2);
  ASSERT_TRUE(ReverseMachiningDirection(circle, CPoint2D()));
  EXPECT_EQ(circle.GetType(), KIND_POLYLINE);
  EXPECT_FALSE(IsCounterClockwise(circle, circle.GetPath(1)));
  CPoint2D start;
  ASSERT_TRUE(circle.GetEndPointPt(0, &start, circle.GetPath(1)));
  EXPECT_NEAR(start.x, 7, 1e-9);
  EXPECT_NEAR(start.y, 5, 1e-9);
  CCadEntity open(2);
  Polyline(open, {{0, 0}, {10, 0}, {10, 5}});
  ASSERT_TRUE(ReverseMachiningDirection(open, CPoint2D()));
  ExpectSegments(open, {{10, 5, 10, 0, false}, {10, 0, 0, 0, false}});
}

}  // namespace
