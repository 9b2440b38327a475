/*
 * Checks the measuring functions for area, orientation and length, and Lengthen, which grows or
 * shrinks an open curve at one end. Shapes are built with known dimensions, so the expected
 * figures come from plain geometry instead of from the code under test. The lengthening tests
 * apply several changes to the same entity in sequence, so each expected value depends on the
 * steps before it. A refused change must return 0 and leave the curve as it was, which is why
 * lengths are measured again after a refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdgeEval.h"
#include "support/EntityBuilders.h"

namespace {

constexpr double pi = std::numbers::pi;

class Measure : public EntityTest {};

// Two half circles of radius 5 about (cx, cy), counter-clockwise when ccw.
std::unique_ptr<CCadEntity> TwoHalfArcs(double cx, double cy, bool ccw) {
  auto e = std::make_unique<CCadEntity>(-1);
  // The sign turns both the sweeps and the second start angle. Clockwise, the second arc starts at
  // -pi and sweeps by -pi, ending at (5, 0) where the first began.
  const double s = ccw ? 1.0 : -1.0;
  e->AddArc(cx, cy, 5.0, 0.0, s * pi, false);
  e->AddArc(cx, cy, 5.0, s * pi, s * pi, false);
  e->m_nKind = KIND_POLYLINE;
  return e;
}

}  // namespace

// With false as its second argument GetPathArea is signed, positive for clockwise and negative for
// counter-clockwise; with true it gives the size alone. The shapes far from the origin must meet
// the same 1e-6 limit, which an area summed from large raw coordinates could miss through
// rounding.
TEST_F(Measure, AreaAndOrientationOfClosedPaths) {
  struct Case {
    const char* name;
    std::unique_ptr<CCadEntity> e;
    double signedArea;
  };
  Case cases[] = {
      {"square counter-clockwise", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), -100.0},
      {"square clockwise", Poly({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}), 100.0},
      {"square far from the origin", Poly({{20000, 0}, {20010, 0}, {20010, 10}, {20000, 10}, {20000, 0}}),
       -100.0},
      {"far square clockwise",
       Poly({{20000, 30000}, {20000, 30010}, {20010, 30010}, {20010, 30000}, {20000, 30000}}), 100.0},
      {"two half arcs counter-clockwise", TwoHalfArcs(0, 0, true), -25.0 * pi},
      {"two half arcs clockwise", TwoHalfArcs(0, 0, false), 25.0 * pi},
      {"two half arcs far away", TwoHalfArcs(50000, 40000, true), -25.0 * pi},
      {"open square closed by its chord", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), -100.0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(GetPathArea(c.e->GetPath(1), false), c.signedArea, 1e-6);
    EXPECT_NEAR(GetPathArea(c.e->GetPath(1), true), std::fabs(c.signedArea), 1e-6);
    EXPECT_EQ(IsClockwise(c.e->GetPath(1)), c.signedArea > 0);
    EXPECT_EQ(IsCounterClockwise(*c.e), c.signedArea < 0);
    EXPECT_NEAR(GetArea(*c.e), std::fabs(c.signedArea), 1e-6);
  }
  // A path that is not a polyline and a polyline without area count as counter-clockwise.
  CCadEntity circle;
  ASSERT_EQ(MakeCircle(circle, {0, 0}, 5), 1);
  EXPECT_TRUE(IsCounterClockwise(circle));
  // Runs out and back along the same line, so its area is zero and gives no orientation.
  EXPECT_TRUE(IsCounterClockwise(*Poly({{0, 0}, {10, 0}, {0, 0}})));
}

TEST_F(Measure, OpenArcEnclosesItsCircularSegment) {
  CCadEntity arc;
  ASSERT_EQ(MakeArcStartCentreSweep(arc, {10, 0}, {0, 0}, pi / 2), 1);
  // Sector less triangle: 78.54 - 50 = 28.54 for a quarter turn at radius 10.
  const double expected = 100.0 * (pi / 2) / 2 - 100.0 * std::cos(pi / 4) * std::sin(pi / 4);
  EXPECT_NEAR(GetArea(arc), expected, 1e-9);
  CCadEntity major;
  ASSERT_EQ(MakeArcStartCentreSweep(major, {10, 0}, {0, 0}, -1.5 * pi), 1);
  // The clockwise sweep of 270 degrees ends on the same chord from the other side, leaving the
  // rest of the disc: 314.16 - 28.54 = 285.62.
  EXPECT_NEAR(GetArea(major), 100.0 * pi - expected, 1e-9);
}

TEST_F(Measure, LengthAndAreaByKind) {
  CCadEntity circle, point, line, ellipse, empty;
  MakeCircle(circle, {3, 4}, 1.0);
  // Both ends coincide, so length and area are exactly 0.
  MakeLine(point, {1, 1}, {1, 1});
  MakeLine(line, {0, 0}, {6, 8});
  ellipse.SetEllipse(0, 0, 10, 5, 0.3);
  EXPECT_NEAR(GetLength(circle), 2 * pi, 1e-12);
  EXPECT_NEAR(GetArea(circle), pi, 1e-12);
  EXPECT_EQ(GetLength(point), 0.0);
  EXPECT_EQ(GetArea(point), 0.0);
  EXPECT_NEAR(GetLength(line), 10.0, 1e-12);
  EXPECT_EQ(GetArea(line), 0.0);
  // Ramanujan's perimeter and pi a b, as the flattened path sees them.
  EXPECT_NEAR(GetLength(ellipse), pi * (3 * 15 - std::sqrt((30 + 5) * (10 + 15))), 0.05);
  EXPECT_NEAR(GetArea(ellipse), pi * 50, 0.5);
  // An entity with nothing set measures 0 and does not fail.
  EXPECT_EQ(GetLength(empty), 0.0);
}

// The length of one entity of every kind by the table of lengths: its path's length, a circle's
// circumference, a text's and an attribute's stored width, a dimension's measured value (the angular
// one's sweep), a tolerance frame's second segment, and 0 for the kinds without one.
TEST_F(Measure, LengthOfEveryKind) {
  CRBKCurves drawing;
  streamtest::BuildEveryKind(drawing);
  std::set<int> kinds;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity& e = *drawing.GetAt(i);
    const int kind = e.GetType();
    SCOPED_TRACE(kind);
    kinds.insert(kind);
    double want = 0.0;
    switch (kind) {
      case KIND_CIRCLE:
        want = 2 * pi * 7.5;
        break;
      case KIND_TEXT:
      case KIND_PATH_TEXT:
      case KIND_ATTRIBUTE:
        // The width the layout stores (none here without fonts).
        e.GetTextData()->m_dWidth = want = 12.5;
        break;
      case KIND_DIM_LINEAR:
      case KIND_DIM_ARC:
      case KIND_DIM_ORDINATE:
      case KIND_DIM_RADIAL:
        want = e.GetDimMeasurement(nullptr);
        // Without this check a builder that left the dimension empty would let 0 match 0.
        EXPECT_GT(want, 0.0);
        break;
      case KIND_DIM_ANGULAR:
        want = e.GetAngularDimData()->m_dEndAngle - e.GetAngularDimData()->m_dStartAngle;
        EXPECT_GT(want, 0.0);
        break;
      case KIND_DIM_TOLERANCE: {
        CSegment2D s;
        // Segment indices start at 0, so 1 is the second segment of the frame.
        ASSERT_TRUE(e.GetSegment(s, 1, false));
        want = s.GetLength();
        break;
      }
      case KIND_CONSTRUCTION_LINE:
      case KIND_RAY:
      case KIND_POINT:
      case KIND_PRINT_AREA:
        break;
      default:
        // An external reference without its drawing has no path.
        want = e.GetPath(0) ? GkEdgeLength(e.GetPath(0)) : 0.0;
        if (kind != KIND_XREF) EXPECT_GT(want, 0.0);
        break;
    }
    // The limit is relative for lengths above 1 and a fixed 1e-9 below that, where a relative one
    // would shrink to nothing for the kinds of length 0.
    EXPECT_NEAR(GetLength(e), want, 1e-9 * std::max(1.0, want));
  }
  // Every kind but the unused one.
  EXPECT_EQ(kinds.size(), 27u);
}

// The second argument is the change in length, negative to shrink; the third picks the end that
// moves, 1 for the end point and 0 for the start point. The result is 1 when the curve was changed
// and 0 when it was refused.
TEST_F(Measure, LengthenLineBothWaysAndRefusal) {
  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 0});
  ASSERT_EQ(Lengthen(line, 5, 1), 1);
  EXPECT_TRUE(line.IsModified());
  CPoint2D a, b;
  line.GetEndPointPt(0, &a);
  line.GetEndPointPt(1, &b);
  EXPECT_NEAR(a.x, 0, 1e-12);
  EXPECT_NEAR(b.x, 15, 1e-12);
  // Shrinking at the start moves it forward from 0 to 3, leaving 15 - 3 = 12.
  ASSERT_EQ(Lengthen(line, -3, 0), 1);
  line.GetEndPointPt(0, &a);
  EXPECT_NEAR(a.x, 3, 1e-12);
  EXPECT_NEAR(GetLength(line), 12, 1e-12);
  // 12 - 11.99 = 0.01 is below the curve tolerance 0.02.
  EXPECT_EQ(Lengthen(line, -11.99, 1), 0);
  EXPECT_NEAR(GetLength(line), 12, 1e-12);
  EXPECT_EQ(line.GetType(), KIND_LINE);
}

TEST_F(Measure, LengthenArcKeepsItsCircle) {
  CCadEntity arc;
  ASSERT_EQ(MakeArcStartCentreSweep(arc, {10, 0}, {0, 0}, pi / 2), 1);
  // Added length divided by the radius is the added sweep: 10 pi / 4 over 10 is pi / 4, so the
  // quarter circle grows to 0.75 pi with its start unmoved.
  ASSERT_EQ(Lengthen(arc, 10 * pi / 4, 1), 1);
  CSegment2D s;
  ASSERT_TRUE(arc.GetSegment(s, 0, false));
  EXPECT_NEAR(s.sweep, 0.75 * pi, 1e-9);
  EXPECT_NEAR(s.startAngle, 0.0, 1e-9);
  // The same amount at the start turns it back to -pi / 4 and brings the sweep to pi.
  ASSERT_EQ(Lengthen(arc, 10 * pi / 4, 0), 1);
  ASSERT_TRUE(arc.GetSegment(s, 0, false));
  EXPECT_NEAR(s.startX, 10 * std::cos(pi / 4), 1e-9);
  EXPECT_NEAR(s.startY, -10 * std::sin(pi / 4), 1e-9);
  EXPECT_NEAR(s.sweep, pi, 1e-9);
  EXPECT_NEAR(s.radius, 10, 1e-9);
  // Past the full circle.
  EXPECT_EQ(Lengthen(arc, 10 * pi + 1, 1), 0);
  EXPECT_NEAR(GetLength(arc), 10 * pi, 1e-9);
}

// Growth continues the end segment in its own direction. Shrinking may use up whole segments: -12
// at the start removes the first side of 10 and 2 more of the second, so the path begins at (10,
// 2) with 8 left. A change of zero counts as success.
TEST_F(Measure, LengthenPolyline) {
  struct Case {
    const char* name;
    double delta;
    int atEnd;
    CPoint2D start, end;
    double length;
  };
  const Case cases[] = {
      {"grow at the end", 5, 1, {0, 0}, {10, 15}, 25},
      {"grow at the start", 5, 0, {-5, 0}, {10, 10}, 25},
      {"shrink at the end", -5, 1, {0, 0}, {10, 5}, 15},
      {"shrink at the start", -12, 0, {10, 2}, {10, 10}, 8},
      {"zero at the end gives an equal head", 0, 1, {0, 0}, {10, 10}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Poly({{0, 0}, {10, 0}, {10, 10}});
    ASSERT_EQ(Lengthen(*p, c.delta, c.atEnd), 1);
    CPoint2D a, b;
    p->GetEndPointPt(0, &a);
    p->GetEndPointPt(1, &b);
    EXPECT_NEAR(a.x, c.start.x, 1e-9);
    EXPECT_NEAR(a.y, c.start.y, 1e-9);
    EXPECT_NEAR(b.x, c.end.x, 1e-9);
    EXPECT_NEAR(b.y, c.end.y, 1e-9);
    EXPECT_NEAR(GetLength(*p), c.length, 1e-9);
    EXPECT_EQ(p->GetType(), KIND_POLYLINE);
  }
  auto closed = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  // A closed polyline has no free end to move.
  EXPECT_FALSE(CanLengthen(*closed));
  EXPECT_EQ(Lengthen(*closed, 1, 1), 0);
}

TEST_F(Measure, LengthenPolylineEndingInAnArc) {
  auto p = Poly({{0, 0}, {10, 0}});
  p->AddArc(10, 5, 5, -pi / 2, pi, false);
  const double before = GetLength(*p);
  ASSERT_NEAR(before, 10 + 5 * pi, 1e-9);
  // A quarter turn at radius 5 carries the end from (10, 10) on to (5, 5), for a sweep of 1.5 pi.
  ASSERT_EQ(Lengthen(*p, 5 * pi / 2, 1), 1);
  EXPECT_NEAR(GetLength(*p), before + 5 * pi / 2, 1e-9);
  CPoint2D b;
  p->GetEndPointPt(1, &b);
  EXPECT_NEAR(b.x, 5, 1e-9);
  EXPECT_NEAR(b.y, 5, 1e-9);
  // The arc would pass its full circle.
  EXPECT_EQ(Lengthen(*p, 10 * pi, 1), 0);
  // Shrinking into the arc cuts it.
  ASSERT_EQ(Lengthen(*p, -5 * pi, 1), 1);
  EXPECT_NEAR(GetLength(*p), 10 + 5 * pi / 2, 1e-9);
  p->GetEndPointPt(1, &b);
  EXPECT_NEAR(b.x, 15, 1e-9);
  EXPECT_NEAR(b.y, 5, 1e-9);
}

// The arc length of an ellipse has no closed formula, so the new end is approximated and lengths
// are compared within 0.01. The opposite end must not drift: after growing at the end, the start
// parameter is still 0.
TEST_F(Measure, LengthenEllipticalArcConverges) {
  CCadEntity arc;
  arc.SetEllipticalArc(0, 0, 20, 10, 0.0, 0.0, pi / 2, true, true);
  const double before = GetLength(arc);
  ASSERT_EQ(Lengthen(arc, 5, 1), 1);
  EXPECT_NEAR(GetLength(arc), before + 5, 0.01);
  EXPECT_NEAR(arc.GetEllipticalArcData()->m_dStart, 0.0, 1e-12);
  ASSERT_EQ(Lengthen(arc, 5, 0), 1);
  EXPECT_NEAR(GetLength(arc), before + 10, 0.01);
  // Longer than the whole ellipse.
  EXPECT_EQ(Lengthen(arc, 200, 1), 0);
  EXPECT_NEAR(GetLength(arc), before + 10, 0.01);
}

TEST_F(Measure, RegionAreaIsItsContourLessItsIslands) {
  // The contour is 22 x 14, area 308 and perimeter 72. The islands lie inside it without
  // overlapping and take away 3 x 2 = 6 and a disc of radius 5, leaving about 223.46.
  auto contour = Poly({{0, -2}, {22, -2}, {22, 12}, {0, 12}, {0, -2}});
  auto hole1 = Poly({{2, 2}, {2, 4}, {5, 4}, {5, 2}, {2, 2}});
  auto hole2 = TwoHalfArcs(15, 5, false);
  CCadEntity region(-1);
  ASSERT_EQ(region.MakeRegion(*contour, true), 1);
  EXPECT_NEAR(GetArea(region), 308.0, 1e-9);
  ASSERT_EQ(region.AddRegionIsland(*hole1, true), 1);
  ASSERT_EQ(region.AddRegionIsland(*hole2, true), 1);
  EXPECT_NEAR(GetArea(region), 308.0 - 6.0 - 25.0 * pi, 1e-9);
  // The length is the contour's alone.
  EXPECT_NEAR(GetLength(region), 72.0, 1e-9);
}
