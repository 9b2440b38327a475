/*
 * Checks how curves are sampled, divided and broken into simpler segments. DivideIntoPoints fills
 * a point list, PointAtX finds the point of an outline at a given x, and PlaceDivisionPoints adds
 * point entities to a drawing. EllipticalArcToArcs and Explode instead replace the shape of the
 * entity they are given, so those tests also check that its id and layer survive. The expected
 * values are worked out from lengths and angles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"

namespace {

constexpr double pi = std::numbers::pi;

class Sample : public EntityTest {};

void ExpectPoints(const CPointList& list, std::initializer_list<CPoint2D> expected, double tol = 1e-9) {
  ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
  int i = 0;
  for (const CPoint2D& p : expected) {
    EXPECT_NEAR(list.GetAt(i)->x, p.x, tol) << "point " << i;
    EXPECT_NEAR(list.GetAt(i)->y, p.y, tol) << "point " << i;
    ++i;
  }
}

}  // namespace

TEST_F(Sample, DividesLineCirclePolylineAndShortCurve) {
  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 0});
  CPointList a;
  // On an open curve the count includes both ends, so 3 points make 2 steps of 10 / 2 = 5.
  EXPECT_EQ(DivideIntoPoints(line, a, 3), 3);
  ExpectPoints(a, {{0, 0}, {5, 0}, {10, 0}});

  CCadEntity circle;
  MakeCircle(circle, {1, 2}, 5);
  CPointList b;
  // A closed curve has no second end to count: 4 points make 4 steps of a quarter turn, the first
  // landing at the top.
  EXPECT_EQ(DivideIntoPoints(circle, b, 4), 4);
  ExpectPoints(b, {{1, 7}, {-4, 2}, {1, -3}, {6, 2}});

  auto poly = Poly({{0, 0}, {3, 0}, {3, 7}});
  CPointList c;
  // Steps follow the path, not the sides. With length 10 and a step of 5, the middle point lies 3
  // along the first side and 2 up the second.
  EXPECT_EQ(DivideIntoPoints(*poly, c, 3), 3);
  ExpectPoints(c, {{0, 0}, {3, 2}, {3, 7}});
  CPointList c6;
  EXPECT_EQ(DivideIntoPoints(*poly, c6, 6), 6);
  ExpectPoints(c6, {{0, 0}, {2, 0}, {3, 1}, {3, 3}, {3, 5}, {3, 7}});

  CCadEntity arc;  // 0.8 long: sampled on its chord
  MakeArcStartCentreSweep(arc, {1, 0}, {0, 0}, 0.8);
  CPointList d;
  EXPECT_EQ(DivideIntoPoints(arc, d, 3), 3);
  ExpectPoints(d, {{1, 0}, {(1 + std::cos(0.8)) / 2, std::sin(0.8) / 2}, {std::cos(0.8), std::sin(0.8)}},
               1e-7);

  CCadEntity empty;
  CPointList e;
  EXPECT_EQ(DivideIntoPoints(empty, e, 3), 0);
  EXPECT_TRUE(e.IsEmpty());
}

TEST_F(Sample, PointAtStation) {
  auto outline = Poly({{0, 1}, {10, 3}, {20, 1}});
  CPoint2D p;
  ASSERT_TRUE(PointAtX(*outline, 0.0, &p));
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 1.0);
  ASSERT_TRUE(PointAtX(*outline, 5.0, &p));
  EXPECT_NEAR(p.x, 5.0, 1e-9);
  EXPECT_NEAR(p.y, 2.0, 1e-9);
  ASSERT_TRUE(PointAtX(*outline, 19.99, &p));
  // 19.99 is only 0.01 from the last vertex, and the vertex itself is returned, not a point
  // interpolated at 19.99.
  EXPECT_EQ(p.x, 20.0);
}

TEST_F(Sample, HalfEllipseBecomesFortyArcs) {
  CCadEntity e(7);
  e.SetLayer(3);
  e.SetEllipticalArc(0, 0, 10, 5, 0.3, 0.0, pi, true, true);
  EllipticalArcToArcs(e);
  ASSERT_EQ(e.GetType(), KIND_POLYLINE);
  EXPECT_EQ(e.GetId(), 7);
  EXPECT_EQ(e.GetLayer(), 3);
  CSegment2DArray segments;
  ASSERT_TRUE(e.GetSegments(segments, true, e.GetPath(1)));
  ASSERT_EQ(segments.GetSize(), 40);
  const double c = std::cos(0.3), s = std::sin(0.3);
  // Turns the point back by the ellipse's 0.3 rotation and puts it into u^2 / 10^2 + v^2 / 5^2,
  // which is 1 on the curve.
  auto onEllipse = [&](double x, double y) {
    const double u = x * c + y * s, v = -x * s + y * c;
    return u * u / 100 + v * v / 25;
  };
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* seg = segments.GetAt(i);
    EXPECT_TRUE(seg->IsArc()) << i;
    EXPECT_NEAR(onEllipse(seg->endX, seg->endY), 1.0, 1e-9) << i;
    // The arcs meet the ellipse at their ends; between them they only approximate it, hence the
    // wider tolerance for the middles.
    EXPECT_NEAR(onEllipse(seg->midX, seg->midY), 1.0, 2e-3) << i;
  }
  EXPECT_NEAR(segments.GetAt(39)->endX, -10 * c, 1e-9);
  EXPECT_NEAR(segments.GetAt(39)->endY, -10 * s, 1e-9);
}

TEST_F(Sample, ExplodeInPlaceKeepsIdentityWithinTolerance) {
  CCadEntity circle(12);
  circle.SetLayer(2);
  circle.SetColor(5);
  MakeCircle(circle, {3, 4}, 10);
  // Without a drawing to receive pieces, the circle itself becomes the polyline. The 0 returned
  // here does not mean failure.
  EXPECT_EQ(Explode(circle, nullptr), 0);
  ASSERT_EQ(circle.GetType(), KIND_POLYLINE);
  EXPECT_EQ(circle.GetId(), 12);
  EXPECT_EQ(circle.GetLayer(), 2);
  EXPECT_EQ(circle.GetColor(), 5);
  EXPECT_TRUE(circle.IsClosed());
  EXPECT_TRUE(IsAllStraight(circle));
  CSegment2DArray segments;
  ASSERT_TRUE(circle.GetSegments(segments, true, circle.GetPath(1)));
  EXPECT_GT(segments.GetSize(), 20);
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    EXPECT_NEAR(std::hypot(s->endX - 3, s->endY - 4), 10.0, 1e-9);
    // A chord is deepest inside the circle at its middle, so this bounds the whole chord. A dip of
    // 10 * (1 - cos(t / 2)) = 0.02 allows t of about 0.126.
    EXPECT_GT(std::hypot(s->midX - 3, s->midY - 4), 10.0 - 0.02 - 1e-9);
  }
}

namespace {

// The positions and angles of the point entities of a drawing, in order.
struct Placed {
  double x, y, angle;
};

std::vector<Placed> PlacedPoints(CRBKCurves& drawing) {
  std::vector<Placed> out;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    CPoint2D p;
    EXPECT_EQ(e->GetType(), KIND_POINT);
    if (!e->GetEndPointPt(0, &p)) continue;
    // -99.0 marks a point without point data. It matches none of the expected directions, even
    // modulo a full turn, so the comparison fails.
    out.push_back({p.x, p.y, e->GetPointData() ? e->GetPointData()->m_dAngle : -99.0});
  }
  return out;
}

}  // namespace

TEST_F(Sample, PlaceDivisionPointsCutsCurvesIntoEqualParts) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CCadEntity>()> make;
    int n;
    // A closed curve gets n points, an open one n - 1, as its ends are left out. The corner path
    // has length 12, so n = 3 steps by 4: (3, 1) lies 3 + 1 along it, (3, 5) lies 3 + 5.
    int result;
    std::vector<Placed> expected;
  };
  const auto square = [] { return Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}); };
  const auto line = [] {
    auto e = std::make_unique<CCadEntity>();
    MakeLine(*e, {0, 0}, {0, 12});
    return e;
  };
  const auto circle = [] {
    auto e = std::make_unique<CCadEntity>();
    e->SetCircle(1, 1, 2);
    return e;
  };
  const auto stairs = [] { return Poly({{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}}); };
  const auto corner = [] { return Poly({{0, 0}, {3, 0}, {3, 9}}); };
  const auto tiny = [] { return Poly({{0, 0}, {1e-7, 0}}); };
  // A point on a vertex takes the direction of the segment that ends there.
  const Case cases[] = {
      {"closed, length 40, n = 4", square, 4, 4, {{0, 0, 0}, {10, 0, 0}, {10, 10, pi / 2}, {0, 10, pi}}},
      {"line, n = 3", line, 3, 2, {{0, 4, pi / 2}, {0, 8, pi / 2}}},
      {"line, n = 1: nothing", line, 1, 0, {}},
      {"circle, n = 1: one point at angle 0", circle, 1, 1, {{3, 1, 2 * pi}}},
      {"circle, n = 4", circle, 4, 4, {{1, 3, pi / 2}, {-1, 1, pi}, {1, -1, 1.5 * pi}, {3, 1, 2 * pi}}},
      {"open polyline with a vertex on a division: one point there", stairs, 2, 1, {{5, 5, pi / 2}}},
      {"open polyline, uneven sides", corner, 3, 2, {{3, 1, pi / 2}, {3, 5, pi / 2}}},
      {"too short per part", tiny, 4, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRBKCurves drawing;
    // With a default context the points turn to the curve's direction, which the expected angles
    // rely on.
    CRenderContext ctx;
    std::unique_ptr<CCadEntity> e = c.make();
    EXPECT_EQ(PlaceDivisionPoints(*e, &drawing, c.n, ctx), c.result);
    const std::vector<Placed> placed = PlacedPoints(drawing);
    ASSERT_EQ(placed.size(), c.expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_NEAR(placed[i].x, c.expected[i].x, 1e-9) << i;
      EXPECT_NEAR(placed[i].y, c.expected[i].y, 1e-9) << i;
      // A direction of pi and of -pi are the same.
      EXPECT_NEAR(std::remainder(placed[i].angle - c.expected[i].angle, 2 * pi), 0.0, 1e-9) << i;
    }
  }
}

TEST_F(Sample, PlaceDivisionPointsTakesTheContextsPointStyle) {
  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 10});
  CRenderContext ctx;
  ctx.m_PointStyle = {1, 2, 3.5, "Valve", 0.25, 0};
  ctx.m_nNewColor = 4;
  CRBKCurves drawing;
  ASSERT_EQ(PlaceDivisionPoints(line, &drawing, 2, ctx), 1);
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& p = *drawing.GetAt(0);
  EXPECT_EQ(p.GetPointKind(), 1);
  EXPECT_EQ(p.GetPointSubKind(), 2);
  EXPECT_EQ(p.GetPointValue(), 3.5);
  EXPECT_EQ(p.GetPointLabel(), "Valve");
  // The line runs at pi / 4, so 0.25 shows that its direction was neither used nor added.
  EXPECT_EQ(p.GetPointData()->m_dAngle, 0.25) << "not aligned: the style angle alone";
  EXPECT_EQ(p.GetColor(), 4);
  // Nothing without a drawing, and nothing for kinds that have no division.
  EXPECT_EQ(PlaceDivisionPoints(line, nullptr, 2, ctx), 0);
  CCadEntity point;
  point.SetPoint(1, 1, 0, 0, 1.0, "", 0.0);
  EXPECT_EQ(PlaceDivisionPoints(point, &drawing, 3, ctx), 0);
  EXPECT_EQ(drawing.GetSize(), 1);
}
