// Each measure and query answers a moved, rotated or mirrored shape with the moved, rotated or
// mirrored answer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/AngleUtils.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PointConstruct.h"

namespace {

constexpr double pi = std::numbers::pi;

// One distance-preserving map of the plane. The mirrors flag marks a reversal of orientation,
// under which signed areas and sweeps change sign while lengths stay.
struct Motion {
  const char* name;
  std::function<CPoint2D(CPoint2D)> map;
  bool mirrors;
};

// Turns p about c by a radians, counter-clockwise for positive a: (1, 0) about the origin by pi /
// 2 becomes (0, 1).
CPoint2D Rotate(CPoint2D p, CPoint2D c, double a) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return CPoint2D(c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a));
}

// Reflects p in the line through a at the given angle: a + along * u is the foot of the
// perpendicular, and twice the foot minus p is the image. With a at the origin and angle 0, (3, 4)
// has its foot at (3, 0) and becomes (3, -4).
CPoint2D Mirror(CPoint2D p, CPoint2D a, double angle) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double dx = p.x - a.x, dy = p.y - a.y;
  const double along = dx * ux + dy * uy;
  return CPoint2D(2 * (a.x + along * ux) - p.x, 2 * (a.y + along * uy) - p.y);
}

// The identity must stay first, because MeasuresFollowTheShape takes its reference values from
// kMotions[0]. An entry that changed distances would break the expected lengths and areas.
const Motion kMotions[] = {
    {"identity", [](CPoint2D p) { return p; }, false},
    {"moved", [](CPoint2D p) { return CPoint2D(p.x + 1234.5, p.y - 678.25); }, false},
    {"moved far", [](CPoint2D p) { return CPoint2D(p.x + 25000, p.y + 31000); }, false},
    {"rotated",
     [](CPoint2D p) {
       return Rotate(p, {3, -2}, 37 * pi / 180);
     },
     false},
    {"rotated half a turn",
     [](CPoint2D p) {
       return Rotate(p, {0, 0}, pi);
     },
     false},
    {"mirrored",
     [](CPoint2D p) {
       return Mirror(p, {1, 1}, 20 * pi / 180);
     },
     true},
    {"mirrored and moved", [](CPoint2D p) { return CPoint2D(-p.x + 500, p.y - 40); }, true},
};

class Metamorphic : public EntityTest {};

// An open path: a line, a half circle bulging to the right, a line back: (0,0) (10,0) (10,10) (2,10).
std::unique_ptr<CCadEntity> Shape(const Motion& m) {
  auto e = std::make_unique<CCadEntity>(-1);
  const CPoint2D a = m.map({0, 0}), b = m.map({10, 0}), mid = m.map({15, 5}), c = m.map({10, 10}),
                 d = m.map({2, 10});
  e->AddPoint(a.x, a.y);
  e->AddPoint(b.x, b.y);
  // Three mapped points fix the arc (centre (10, 5), radius 5 before the motion), so no sweep sign
  // has to be flipped for a mirror.
  e->AddArc3P(b, mid, c);
  e->AddPoint(d.x, d.y);
  e->m_nKind = KIND_POLYLINE;
  return e;
}

std::unique_ptr<CCadEntity> ClosedShape(const Motion& m) {
  auto e = Shape(m);
  const CPoint2D a = m.map({0, 0});
  e->AddPoint(a.x, a.y);
  return e;
}

void ExpectPoint(CPoint2D got, CPoint2D expected, double tol) {
  EXPECT_NEAR(got.x, expected.x, tol);
  EXPECT_NEAR(got.y, expected.y, tol);
}

}  // namespace

TEST_F(Metamorphic, MeasuresFollowTheShape) {
  auto base = ClosedShape(kMotions[0]);
  const double length = GetLength(*base), area = GetPathArea(base->GetPath(1), false);
  ASSERT_NEAR(length, 18 + std::sqrt(104.0) + 5 * pi, 1e-9);
  // The trapezium holds 90 and the half disc 12.5 * pi; the sign is negative because the unmoved
  // outline runs counter-clockwise.
  ASSERT_NEAR(area, -(90 + 12.5 * pi), 1e-9);
  for (const Motion& m : kMotions) {
    SCOPED_TRACE(m.name);
    auto e = ClosedShape(m);
    EXPECT_NEAR(GetLength(*e), length, 1e-9);
    EXPECT_NEAR(GetArea(*e), -area, 1e-6);
    EXPECT_NEAR(GetPathArea(e->GetPath(1), false), m.mirrors ? -area : area, 1e-6);
    EXPECT_EQ(IsClockwise(e->GetPath(1)), m.mirrors);
  }
}

TEST_F(Metamorphic, QueriesFollowTheShape) {
  for (const Motion& m : kMotions) {
    SCOPED_TRACE(m.name);
    auto open = Shape(m);
    auto closed = ClosedShape(m);
    // Point at a distance and its tangent direction.
    double x, y, angle;
    // 10 along the first side plus a quarter of the circle, 5 * pi / 2, ends at (15, 5).
    ASSERT_TRUE(PointAtLength(*open, 10 + 2.5 * pi, &x, &y, &angle));
    ExpectPoint({x, y}, m.map({15, 5}), 1e-7);
    // The tangent at (15, 5) points along +y, so the image of the point one unit above gives the
    // expected direction; remainder then drops whole turns.
    const CPoint2D ahead = m.map({15, 6});
    EXPECT_NEAR(std::remainder(angle - std::atan2(ahead.y - y, ahead.x - x), 2 * pi), 0, 1e-6);
    // Containment.
    EXPECT_TRUE(ContainsPoint(*closed, m.map({12, 5})));
    EXPECT_TRUE(ContainsPoint(*closed, m.map({3, 5})));
    EXPECT_FALSE(ContainsPoint(*closed, m.map({16, 5})));
    EXPECT_FALSE(ContainsPoint(*closed, m.map({-1, 5})));
    // Crossings with a line, bounded and extended.
    CCadEntity line;
    // x = 12 lies beyond the straight sides and meets only the arc, where 4 + (y - 5)² = 25. The
    // short line stops at y = -1, below the lower crossing at about 0.417, so the bounded search
    // finds nothing.
    MakeLine(line, m.map({12, -3}), m.map({12, -1}));
    CPointList bounded, extended;
    IntersectWith(*open, line, bounded, 0);
    IntersectWith(*open, line, extended, 1);
    EXPECT_EQ(bounded.GetSize(), 0);
    ASSERT_EQ(extended.GetSize(), 2);
    CPoint2D first = *extended.GetAt(0), second = *extended.GetAt(1);
    const CPoint2D p0 = m.map({12, 5 - std::sqrt(21.0)}), p1 = m.map({12, 5 + std::sqrt(21.0)});
    // The test relies on no order of the crossings, so the one nearer p0 is put first.
    if (std::hypot(first.x - p0.x, first.y - p0.y) > std::hypot(second.x - p0.x, second.y - p0.y))
      std::swap(first, second);
    ExpectPoint(first, p0, 1e-7);
    ExpectPoint(second, p1, 1e-7);
    // Foot of the perpendicular and tangent at a point.
    ASSERT_TRUE(GetPerpendicularFoot(*open, m.map({25, 5}), m.map({20, 5}), &x, &y));
    ExpectPoint({x, y}, m.map({15, 5}), 1e-7);
    ASSERT_TRUE(GetTangentAtPoint(*open, m.map({4, -1}).x, m.map({4, -1}).y, &x, &y, &angle));
    ExpectPoint({x, y}, m.map({4, 0}), 1e-9);
    // Lengthening at both ends.
    ASSERT_EQ(Lengthen(*open, 3, 1), 1);
    ASSERT_EQ(Lengthen(*open, -2, 0), 1);
    CPoint2D s, e;
    open->GetEndPointPt(0, &s);
    open->GetEndPointPt(1, &e);
    // The start lost 2 along the first side; the end gained 3 beyond (2, 10), towards negative x.
    ExpectPoint(s, m.map({2, 0}), 1e-9);
    ExpectPoint(e, m.map({-1, 10}), 1e-9);
  }
}

TEST_F(Metamorphic, ConstructionsFollowTheirPoints) {
  for (const Motion& m : kMotions) {
    SCOPED_TRACE(m.name);
    CPoint2D t1, t2;
    ASSERT_TRUE(TangentPointsFromPoint(m.map({10, 0}), m.map({0, 0}), 5, &t1, &t2));
    // Which tangent point comes first depends on the turning sense seen from the outer point, so a
    // mirror exchanges the two.
    if (m.mirrors) std::swap(t1, t2);
    ExpectPoint(t1, m.map({2.5, -std::sqrt(18.75)}), 1e-9);
    ExpectPoint(t2, m.map({2.5, std::sqrt(18.75)}), 1e-9);
    CPoint2D c;
    ASSERT_TRUE(ArcCentreFrom3Points(m.map({0, 5}), m.map({5, 0}), m.map({0, -5}), &c));
    ExpectPoint(c, m.map({0, 0}), 1e-7);
    CCadEntity arc;
    double r = 0, sweep = 0;
    ASSERT_EQ(MakeArcThreePoints(arc, m.map({5, 0}), m.map({0, 5}), m.map({-5, 0}), &r, &sweep), 1);
    EXPECT_NEAR(r, 5, 1e-9);
    EXPECT_NEAR(sweep, m.mirrors ? -pi : pi, 1e-9);
    CCadEntity minor;
    ASSERT_EQ(MakeMinorArc(minor, m.map({5, 0}), m.map({0, 0}), m.map({0, -7})), 1);
    // Only the direction of the last point counts, not its distance 7. The shorter way round is a
    // quarter, 2.5 * pi, not 7.5 * pi.
    EXPECT_NEAR(GetLength(minor), 2.5 * pi, 1e-9);
  }
}
