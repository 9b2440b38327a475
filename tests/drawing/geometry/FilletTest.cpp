#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/Fillet.h"
#include "drawing/model/Segment2D.h"

namespace {

constexpr double pi = std::numbers::pi;

class Fillet : public EntityTest {};

}  // namespace

TEST_F(Fillet, PerpendicularLinesGetTheInnerCentre) {
  CCadEntity a, b;
  MakeLine(a, {0, 0}, {10, 0});
  MakeLine(b, {0, 10}, {0, 1});  // stops short of the corner: extended to it
  int ok1 = 0, ok2 = 0, side1 = -1, side2 = -1;
  CPoint2D z, t1, t2, x;
  ASSERT_EQ(ComputeFillet(a, b, {6, 0.3}, {0.2, 6}, 2.0, &ok1, &ok2, &z, &t1, &t2, &side1, &side2, &x), 1);
  EXPECT_NEAR(z.x, 2.0, 1e-6);
  EXPECT_NEAR(z.y, 2.0, 1e-6);
  EXPECT_NEAR(t1.x, 2.0, 1e-6);
  EXPECT_NEAR(t1.y, 0.0, 1e-9);
  EXPECT_NEAR(t2.x, 0.0, 1e-9);
  EXPECT_NEAR(t2.y, 2.0, 1e-6);
  EXPECT_EQ(ok1, 1);
  EXPECT_EQ(ok2, 1);
  EXPECT_EQ(side1, 0);
  EXPECT_EQ(side2, 1);
  EXPECT_NEAR(x.x, 0.0, 1e-9);
  EXPECT_NEAR(x.y, 0.0, 1e-9);
  // Neither input changed.
  EXPECT_NEAR(GetLength(b), 9.0, 1e-12);
}

TEST_F(Fillet, ParallelLinesAndOtherKindsAreRefused) {
  CCadEntity a, b;
  MakeLine(a, {0, 0}, {10, 0});
  MakeLine(b, {0, 5}, {10, 5});
  int ok1 = 0, ok2 = 0, side1 = 0, side2 = 0;
  CPoint2D z, t1, t2, x;
  EXPECT_EQ(ComputeFillet(a, b, {5, 0}, {5, 5}, 1.0, &ok1, &ok2, &z, &t1, &t2, &side1, &side2, &x), 0);
  CCadEntity circle;
  MakeCircle(circle, {0, 0}, 3);
  EXPECT_FALSE(CanFillet(circle));
  EXPECT_EQ(ComputeFillet(circle, a, {3, 0}, {5, 0}, 1.0, &ok1, &ok2, &z, &t1, &t2, &side1, &side2, &x), 0);
}

TEST_F(Fillet, LastCornerOfARectangleGoesToTheFront) {
  auto rect = Poly({{0, 0}, {10, 0}, {10, 6}, {0, 6}, {0, 0}});
  CSegment2DArray list;
  ASSERT_TRUE(rect->GetSegments(list, false, rect->GetPath(1)));
  ASSERT_EQ(FilletSegmentCorner(*rect, list, 3, 1.0), 1);
  ASSERT_EQ(list.GetSize(), 5);
  const CSegment2D* arc = list.GetAt(0);
  EXPECT_TRUE(arc->IsArc());
  EXPECT_NEAR(arc->radius, 1.0, 1e-6);
  EXPECT_NEAR(std::fabs(arc->sweep), pi / 2, 1e-6);
  EXPECT_NEAR(arc->startX, 0.0, 1e-6);
  EXPECT_NEAR(arc->startY, 1.0, 1e-6);
  EXPECT_NEAR(arc->endX, 1.0, 1e-6);
  EXPECT_NEAR(arc->endY, 0.0, 1e-6);
  EXPECT_NEAR(list.GetAt(4)->endY, 1.0, 1e-6);  // the left side now stops at the arc
  EXPECT_NEAR(list.GetAt(1)->startX, 1.0, 1e-6);

  CCadEntity notPolyline;
  MakeLine(notPolyline, {0, 0}, {1, 0});
  EXPECT_EQ(FilletSegmentCorner(notPolyline, list, 1, 1.0), 0);
  EXPECT_EQ(list.GetSize(), 5);
}

TEST_F(Fillet, ExtendingToAPoint) {
  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 0});
  ASSERT_EQ(ExtendToPoint(line, {12, 5}, 1), 1);  // beside the line: the distance counts, not the point
  CPoint2D end;
  line.GetEndPointPt(1, &end);
  EXPECT_NEAR(end.x, 13.0, 1e-12);
  EXPECT_EQ(end.y, 0.0);
  EXPECT_TRUE(line.IsModified());

  CCadEntity arc;
  MakeArcStartCentreSweep(arc, {5, 0}, {0, 0}, pi / 2);
  ASSERT_EQ(ExtendToPoint(arc, {-8, 8}, 1), 1);
  EXPECT_NEAR(GetLength(arc), 5 * 3 * pi / 4, 1e-9);

  auto poly = Poly({{0, 0}, {10, 0}, {10, 10}});
  ASSERT_EQ(ExtendToPoint(*poly, {10, 4}, 1), 1);  // on the path: cut there
  EXPECT_NEAR(GetLength(*poly), 14.0, 1e-9);
  ASSERT_EQ(ExtendToPoint(*poly, {-3, 1}, 0), 1);  // off the path: the first segment grows
  EXPECT_NEAR(GetLength(*poly), 14.0 + std::hypot(13, 1) - 10, 1e-9);
  ASSERT_EQ(ExtendToPoint(*poly, {10, 9}, 1), 1);
  EXPECT_NEAR(Vertices(*poly).back().y, 9.0, 1e-9);

  // An elliptical arc (4 by 2, a quarter) extended towards a point below its ellipse ends at the
  // ellipse's nearest point, (0, -2); its start then goes to the ellipse's point nearest (-5, 0.5),
  // (-3.969792, 0.245332), found on the ellipse as drawn (within the flattening tolerance).
  CCadEntity quarter;
  quarter.SetEllipticalArc(0, 0, 4, 2, 0.0, 0.0, pi / 2, true, true);
  ASSERT_EQ(ExtendToPoint(quarter, {0, -3}, 1), 1);
  CPoint2D far;
  ASSERT_TRUE(quarter.GetEndPointPt(1, &far));
  EXPECT_NEAR(far.x, 0.0, 1e-6);
  EXPECT_NEAR(far.y, -2.0, 1e-6);
  ASSERT_EQ(ExtendToPoint(quarter, {-5, 0.5}, 0), 1);
  ASSERT_TRUE(quarter.GetEndPointPt(0, &far));
  EXPECT_NEAR(std::hypot(far.x / 4, far.y / 2), 1.0, 1e-9);
  EXPECT_LT(std::hypot(far.x + 3.969792, far.y - 0.245332), 0.03);

  CCadEntity circle;
  MakeCircle(circle, {0, 0}, 1);
  EXPECT_EQ(ExtendToPoint(circle, {2, 0}, 1), 0);
}
