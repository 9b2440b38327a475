/*
 * Checks the queries on paths (crossings, containment, nesting, point at a length, nearest point
 * and tangent, perpendicular foot) and the small constructions around them, mostly against answers
 * worked out by hand. A recurring shape is a line from (0, 0) to (10, 0) followed by a half circle
 * about (10, 5) to (10, 10), so that straight and curved segments meet. The nearest point has
 * independent references too: dense sampling of the path, and exact projection on a long zigzag.
 * Several tests preset the output variables to show that a query which fails leaves them alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/AngleUtils.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PointConstruct.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "platform/StringTable.h"
#include "support/TestSupport.h"

namespace {

constexpr double pi = std::numbers::pi;

class Query : public EntityTest {};

// IntersectWith appends, so a fresh list per call keeps the counts of separate checks apart.
CPointList Crossings(CCadEntity& a, CCadEntity& b, int extended) {
  CPointList out;
  IntersectWith(a, b, out, extended);
  return out;
}

}  // namespace

TEST_F(Query, BoundedAndExtendedCrossings) {
  CCadEntity a, b, arc, poly;
  MakeLine(a, {0, 0}, {1, 0});
  MakeLine(b, {3, -1}, {3, 1});
  EXPECT_EQ(Crossings(a, b, 0).GetSize(), 0);
  CPointList x = Crossings(a, b, 1);
  ASSERT_EQ(x.GetSize(), 1);
  EXPECT_NEAR(x.GetAt(0)->x, 3, 1e-9);
  EXPECT_EQ(x.GetAt(0)->flag, 1);
  // A quarter arc about the origin meets the line y = -5 on its full circle only.
  MakeArcStartCentreSweep(arc, {5, 0}, {0, 0}, pi / 2);
  CCadEntity low;
  // The arc covers only the quarter with x and y positive. On the whole circle y = -4 gives x² =
  // 25 - 16, so the extended search finds x = 3 and x = -3.
  MakeLine(low, {-10, -4}, {10, -4});
  EXPECT_EQ(Crossings(arc, low, 0).GetSize(), 0);
  x = Crossings(arc, low, 1);
  ASSERT_EQ(x.GetSize(), 2);
  EXPECT_NEAR(std::fabs(x.GetAt(0)->x), 3, 1e-9);
  // A polyline's end segment is prolonged along its tangent.
  auto p = Poly({{0, 0}, {2, 0}, {2, 2}});
  CCadEntity far;
  // Prolonging the last segment upwards along x = 2 meets y = 7 at (2, 7). The first segment runs
  // parallel to y = 7 and adds nothing, hence one crossing.
  MakeLine(far, {1, 7}, {3, 7});
  EXPECT_EQ(Crossings(*p, far, 0).GetSize(), 0);
  x = Crossings(*p, far, 1);
  ASSERT_EQ(x.GetSize(), 1);
  EXPECT_NEAR(x.GetAt(0)->x, 2, 1e-9);
  EXPECT_NEAR(x.GetAt(0)->y, 7, 1e-9);
  // Results are appended, never cleared.
  IntersectWith(*p, far, x, 1);
  EXPECT_EQ(x.GetSize(), 2);
}

TEST_F(Query, ContainsPointOnVerticesAndInside) {
  auto square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  CCadEntity circle;
  MakeCircle(circle, {0, 0}, 5);
  // The vertex case starts 2.5 below the corner (10, 10) and 2.5 / 0.8104, about 3.085, to its
  // left, so a ray climbing 0.8104 per unit hits the corner exactly. Changing the ray's slope
  // means changing that point too.
  const struct {
    const char* name;
    CCadEntity* e;
    CPoint2D p;
    bool inside;
  } cases[] = {
      {"square centre", square.get(), {5, 5}, true},
      {"left of the square", square.get(), {-1, 5}, false},
      {"right of the square", square.get(), {11, 5}, false},
      // The ray from here passes exactly through the vertex (10, 10): found on both segments,
      // counted once.
      {"ray through a vertex", square.get(), {10 - 10 / 0.8103727714748784 * 0.25, 7.5}, true},
      {"circle centre", &circle, {0, 0}, true},
      {"outside the circle", &circle, {4, 4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContainsPoint(*c.e, c.p), c.inside);
    // The entity and its path must give the same answer. The last case, (4, 4), lies within the
    // circle's bounding square but about 5.66 from the centre.
    EXPECT_EQ(PathContainsPoint(*c.e, c.e->GetPath(0), c.p), c.inside);
  }
}

TEST_F(Query, IslandLikeNestingThroughIsInside) {
  // A point inside the inner square of two nested squares lies inside both; as a hole of the
  // outer one it counts as outside of the pair: two crossings.
  auto outer = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  auto inner = Poly({{3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}});
  CCadEntity ray;
  // The ray ends well outside both squares. It leaves the inner one at x = 7 and the outer one at
  // x = 10, each through a side and not a corner, so each is crossed once.
  MakeLine(ray, {5, 5}, {40, 5 + 0.8103727714748784 * 20});
  EXPECT_EQ(Crossings(*outer, ray, 0).GetSize() + Crossings(*inner, ray, 0).GetSize(), 2);
  EXPECT_TRUE(IsInside(*outer, *inner));
  // The outer square again, started from another corner. The larger shape does not lie inside the
  // smaller, though it surrounds it.
  auto around = Poly({{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_FALSE(IsInside(*inner, *around));
  // Starts inside at (5, 5) and leaves through x = 10, so testing the first point alone would give
  // the wrong answer.
  auto crossing = Poly({{5, 5}, {15, 5}});
  EXPECT_FALSE(IsInside(*outer, *crossing));
  CCadEntity point;
  MakeLine(point, {2, 2}, {2, 2});
  EXPECT_TRUE(IsInside(*outer, point));
}

TEST_F(Query, SimpleClosedAndAllStraight) {
  auto square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  // The two diagonals cross at (5, 5): the path is closed but not simple.
  auto bow = Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
  auto open = Poly({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_TRUE(IsSimpleClosedPath(*square));
  EXPECT_FALSE(IsSimpleClosedPath(*bow));
  EXPECT_FALSE(IsSimpleClosedPath(*open));
  EXPECT_TRUE(IsAllStraight(*square));
  CCadEntity arc;
  MakeArcStartCentreSweep(arc, {1, 0}, {0, 0}, 1.0);
  EXPECT_FALSE(IsAllStraight(arc));
  CCadEntity line;
  MakeLine(line, {0, 0}, {1, 1});
  // False for a plain line although it is straight, so false does not mean that the entity
  // contains an arc.
  EXPECT_FALSE(IsAllStraight(line));
}

TEST_F(Query, PointAtLengthAlongAPolyline) {
  auto p = Poly({{0, 0}, {10, 0}});
  // Centre (10, 5), radius 5, from angle -pi / 2 over a sweep of pi: it continues from (10, 0) and
  // ends at (10, 10), travelling in the direction pi.
  p->AddArc(10, 5, 5, -pi / 2, pi, false);
  const double total = 10 + 5 * pi;
  // Lengths within 0.015 of either end must give the end point itself, to 1e-9, not a point 0.015
  // along the path.
  const struct {
    const char* name;
    double s;
    bool ok;
    CPoint2D at;
    double angle;
  } cases[] = {
      {"start", 0, true, {0, 0}, 0},
      {"within the tolerance of the start", 0.015, true, {0, 0}, 0},
      {"on the line", 4, true, {4, 0}, 0},
      {"half way round the arc", 10 + 2.5 * pi, true, {15, 5}, pi / 2},
      {"within the tolerance of the end", total - 0.015, true, {10, 10}, pi},
      {"exact length", total, true, {10, 10}, pi},
      {"beyond the end", total + 1, false, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The -1 values reveal a write on failure: for a length beyond the end, x must still be -1.
    double x = -1, y = -1, angle = -1;
    ASSERT_EQ(PointAtLength(*p, c.s, &x, &y, &angle), c.ok);
    if (!c.ok) {
      EXPECT_EQ(x, -1);
      continue;
    }
    EXPECT_NEAR(x, c.at.x, 1e-9);
    EXPECT_NEAR(y, c.at.y, 1e-9);
    // Angles a whole turn apart are the same direction, so pi and -pi both pass for the path's
    // end.
    EXPECT_NEAR(std::remainder(angle - c.angle, 2 * pi), 0, 1e-6);
  }
  CCadEntity line;
  MakeLine(line, {0, 0}, {1, 0});
  double x, y, angle;
  // A single line entity is refused even though 0.5 lies within its length.
  EXPECT_FALSE(PointAtLength(line, 0.5, &x, &y, &angle));
}

TEST_F(Query, TangentAtPointAndArcCentre) {
  auto p = Poly({{0, 0}, {10, 0}});
  p->AddArc(10, 5, 5, -pi / 2, pi, false);
  double x, y, angle;
  int span = -1;
  double t = -1;
  ASSERT_TRUE(GetTangentAndParamAtPoint(*p, 16, 5, &x, &y, &angle, &span, &t));
  EXPECT_NEAR(x, 15, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
  EXPECT_NEAR(angle, pi / 2, 1e-6);
  EXPECT_EQ(span, 1);
  // The parameter counts whole segments plus the fraction of the current one: the arc is segment 1
  // and (15, 5) is half way round it, giving 1.5.
  EXPECT_NEAR(t, 1.5, 1e-9);
  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 0});
  // Beyond the end the end itself is the nearest point.
  ASSERT_TRUE(GetTangentAtPoint(line, 12, 1, &x, &y, &angle));
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  ASSERT_TRUE(GetTangentAtPoint(line, 4, 3, &x, &y, &angle));
  EXPECT_NEAR(x, 4, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  CPoint2D c;
  ASSERT_TRUE(GetArcCentre(*p, 1, &c));
  EXPECT_NEAR(c.x, 10, 1e-9);
  EXPECT_NEAR(c.y, 5, 1e-9);
  // Segment 0 is straight and has no centre.
  EXPECT_FALSE(GetArcCentre(*p, 0, &c));
  CCadEntity ellipse;
  ellipse.SetEllipse(3, 4, 5, 2, 0.5);
  ASSERT_TRUE(GetArcCentre(ellipse, 0, &c));
  EXPECT_NEAR(c.x, 3, 1e-9);
  EXPECT_NEAR(c.y, 4, 1e-9);
  EXPECT_FALSE(GetArcCentre(line, 0, &c));
}

namespace {

// The nearest of 40001 points of the path evenly spread over its parameter range: the oracle of
// the nearest point.
CPoint2D DenseNearest(CCadEntity& e, CPoint2D q) {
  const GkEdge* path = e.GetPath(0);
  CPoint2D best(1e300, 1e300);
  constexpr int kSamples = 40000;
  // Both ends of the parameter range are sampled, because the nearest point of an open path may be
  // an end.
  for (int i = 0; i <= kSamples; ++i) {
    GkEdgeRef ref{};
    ref.param = path->start.param + (path->end.param - path->start.param) * i / kSamples;
    // The reference holds only a parameter so far; its span is filled in from that before the
    // point is evaluated.
    GkEdgeSpanOfParam(path, &ref);
    GkPoint p;
    if (!GkEdgePointAt(path, &ref, &p)) continue;
    if (std::hypot(p.x - q.x, p.y - q.y) < std::hypot(best.x - q.x, best.y - q.y)) best = CPoint2D(p.x, p.y);
  }
  return best;
}

}  // namespace

// Points around convex and concave corners, beyond open ends and inside curves: the nearest point
// found is as near as a dense sampling's and lies on the path; where the nearest point is one
// point, it is that point.
TEST_F(Query, NearestPointOfAPathIncludesEndsAndCorners) {
  CCadEntity line, arc, ellipticArc, ellipse;
  MakeLine(line, {0, 0}, {10, 0});
  MakeArcStartCentreSweep(arc, {5, 0}, {0, 0}, pi / 2);
  ellipticArc.SetEllipticalArc(0, 0, 4, 2, 0.0, 0.0, pi / 2, true, true);
  ellipse.SetEllipse(0, 0, 4, 2, 0.0);
  auto el = Poly({{0, 0}, {10, 0}, {10, 10}});
  auto bend = Poly({{0, 0}, {10, 0}});
  bend->AddArc(10, 5, 5, -pi / 2, pi, false);
  bend->AddPoint(0, 10);
  // The flag unique is false where two points tie. From (-3, -3) both ends of the quarter arc are
  // equally far, 8 one way and 3 the other; from (9, 1) the two sides of the L are each 1 away.
  // Only the distance is compared there, as either point is right.
  const struct {
    const char* name;
    CCadEntity* e;
    CPoint2D q;
    bool unique;
  } cases[] = {
      {"line beyond its end", &line, {12, 1}, true},
      {"line before its start", &line, {-1, -1}, true},
      {"line beside", &line, {5, 2}, true},
      {"arc beyond its start", &arc, {6, -1}, true},
      {"arc beyond its end", &arc, {-1, 7}, true},
      {"arc inside", &arc, {1, 1}, true},
      {"arc at its centre's far side", &arc, {-3, -3}, false},
      {"elliptical arc below", &ellipticArc, {0, -3}, false},
      {"elliptical arc beyond its start", &ellipticArc, {5, -1}, true},
      {"elliptical arc beyond its end", &ellipticArc, {-1, 3}, true},
      {"elliptical arc inside", &ellipticArc, {2, 1}, true},
      {"ellipse below", &ellipse, {0, -3}, true},
      {"ellipse off its axes", &ellipse, {3, 3}, true},
      {"L outside its convex corner", el.get(), {11, -1}, true},
      {"L inside its concave corner", el.get(), {9, 1}, false},
      {"L beyond its end", el.get(), {10.5, 12}, true},
      {"line meeting an arc, outside", bend.get(), {11, -1}, true},
      {"line meeting an arc, inside", bend.get(), {9, 0.5}, true},
      {"arc meeting a line, outside", bend.get(), {11, 11}, true},
      {"arc meeting a line, inside", bend.get(), {9.5, 9}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double x = 0, y = 0, angle = 0;
    ASSERT_TRUE(GetTangentAtPoint(*c.e, c.q.x, c.q.y, &x, &y, &angle));
    const CPoint2D want = DenseNearest(*c.e, c.q);
    const double d = std::hypot(x - c.q.x, y - c.q.y);
    EXPECT_NEAR(d, std::hypot(want.x - c.q.x, want.y - c.q.y), 1e-4);
    EXPECT_NEAR(DistanceToPath(*c.e, c.q.x, c.q.y), d, 1e-12);
    // The distance alone could match by chance, so the point found must also lie on the path,
    // within 1e-3 of a sample.
    const CPoint2D on = DenseNearest(*c.e, {x, y});
    EXPECT_LT(std::hypot(on.x - x, on.y - y), 1e-3);
    if (c.unique) {
      // On the L each side of 10 gets 20000 steps, 5e-4 apart, so 2e-3 covers the spacing of the
      // samples.
      EXPECT_NEAR(x, want.x, 2e-3);
      EXPECT_NEAR(y, want.y, 2e-3);
    }
  }
}

// Nearest points on paths far longer than any sample count (a zigzag of 300,000 vertices, a circle of
// radius 1e9) against their exact nearest points, and on degenerate paths, which answer not found or
// their one point, never a point they do not hold.
TEST_F(Query, NearestPointOnLongAndDegeneratePaths) {
  std::vector<CPoint2D> zig;
  // The x coordinate advances by 1 and y alternates between 0 and 0.5, so no segment has zero
  // length and the projection below never divides by zero.
  for (int i = 0; i < 300000; ++i) zig.push_back(CPoint2D(i, 0.5 * (i % 2)));
  auto zigzag = Poly(zig);
  // The exact nearest point of the zigzag: every segment's projection.
  const auto zigNearest = [&](CPoint2D q) {
    double best = HUGE_VAL;
    for (size_t i = 1; i < zig.size(); ++i) {
      const CPoint2D &a = zig[i - 1], &b = zig[i];
      const double vx = b.x - a.x, vy = b.y - a.y;
      // Clamping keeps the foot on the segment: a projection past an end becomes that end.
      const double u = std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
      best = std::min(best, std::hypot(a.x + u * vx - q.x, a.y + u * vy - q.y));
    }
    return best;
  };
  CCadEntity circle;
  // The distance to this circle is the gap between 1e9 and the distance from the centre. (3e8,
  // 4e8) is 5e8 from the centre, hence 5e8 from the circle; the offset (3, -4) points straight
  // outwards at (0.6e9, -0.8e9), hence 5.
  circle.SetCircle(0, 0, 1e9);
  const struct {
    CCadEntity* e;
    CPoint2D q;
    double want;
  } longCases[] = {
      {zigzag.get(), {299999.5, 3}, zigNearest({299999.5, 3})},
      {zigzag.get(), {150000.25, -2}, zigNearest({150000.25, -2})},
      {zigzag.get(), {-3, 0.2}, zigNearest({-3, 0.2})},
      {zigzag.get(), {200000.7, 0.4}, zigNearest({200000.7, 0.4})},
      {&circle, {-1e9 - 5, 0}, 5},
      {&circle, {3e8, 4e8}, 5e8},
      {&circle, {0.6e9 + 3, -0.8e9 - 4}, 5},
  };
  // Checks the reference itself: the last vertex is (299999, 0.5), so the gap is 0.5 across and
  // 2.5 up, and 0.25 + 6.25 = 6.5.
  EXPECT_NEAR(longCases[0].want, std::sqrt(6.5), 1e-12);
  for (const auto& c : longCases) {
    SCOPED_TRACE(testing::Message() << c.q.x << " " << c.q.y);
    double x = 0, y = 0, angle = 0;
    ASSERT_TRUE(GetTangentAtPoint(*c.e, c.q.x, c.q.y, &x, &y, &angle));
    // The tolerance grows with the distance, as a double near 1e9 cannot resolve an absolute 1e-6
    // with much to spare.
    EXPECT_NEAR(std::hypot(x - c.q.x, y - c.q.y), c.want, 1e-6 * std::max(1.0, c.want));
  }

  auto one = Poly({{1, 2}});
  auto same = Poly({{1, 2}, {1, 2}, {1, 2}});
  CCadEntity zeroEllipse, zeroSpan;
  zeroEllipse.SetEllipse(3, 4, 0, 0, 0.0);
  // Start and end parameter are both 1.0, so the arc shrinks to the point (4 * cos 1, 2 * sin 1)
  // rather than to the ellipse's centre.
  zeroSpan.SetEllipticalArc(0, 0, 4, 2, 0.0, 1.0, 1.0, true, true);
  const struct {
    CCadEntity* e;
    CPoint2D at;
  } degenerate[] = {{one.get(), {1, 2}},
                    {same.get(), {1, 2}},
                    {&zeroEllipse, {3, 4}},
                    {&zeroSpan, {4 * std::cos(1.0), 2 * std::sin(1.0)}}};
  for (const auto& c : degenerate) {
    SCOPED_TRACE(c.at.x);
    ASSERT_NE(c.e->GetPath(0), nullptr);
    double x = 1e300, y = 1e300, angle = 1e300;
    ASSERT_TRUE(GetTangentAtPoint(*c.e, 7, 9, &x, &y, &angle));
    EXPECT_NEAR(x, c.at.x, 1e-9);
    EXPECT_NEAR(y, c.at.y, 1e-9);
    // These paths have no direction of their own, yet the angle must be a number and not NaN from
    // normalising a zero vector.
    EXPECT_TRUE(std::isfinite(angle));
  }
}

TEST_F(Query, TangentPointsAndCentres) {
  CPoint2D t1{-1, -1}, t2{-1, -1};
  // From a point on the circle or inside it the query finds no pair of tangent points, and t1
  // keeps its preset value.
  EXPECT_FALSE(TangentPointsFromPoint({5, 0}, {0, 0}, 5, &t1, &t2));
  EXPECT_FALSE(TangentPointsFromPoint({1, 0}, {0, 0}, 5, &t1, &t2));
  EXPECT_EQ(t1.x, -1);
  ASSERT_TRUE(TangentPointsFromPoint({10, 0}, {0, 0}, 5, &t1, &t2));
  for (const CPoint2D& t : {t1, t2}) {
    EXPECT_NEAR(std::hypot(t.x, t.y), 5, 1e-12);
    // The radius to the tangent point is perpendicular to the line from the outer point.
    EXPECT_NEAR(t.x * (t.x - 10) + t.y * t.y, 0, 1e-12);
  }
  // Seen from (10, 0) the centre lies at pi; t1 is turned counter-clockwise from it.
  EXPECT_LT(t1.y, 0);
  // The tangents leave (10, 0) at pi plus and minus asin(5 / 10) = pi / 6, which puts t1 near
  // (2.5, -4.33) and t2 near (2.5, 4.33).
  EXPECT_GT(t2.y, 0);
  CPoint2D c;
  ASSERT_TRUE(ArcCentreFrom3Points({0, 5}, {5, 0}, {0, -5}, &c));
  EXPECT_NEAR(c.x, 0, 1e-9);
  EXPECT_NEAR(c.y, 0, 1e-9);
  // Three points on one straight line lie on no circle.
  EXPECT_FALSE(ArcCentreFrom3Points({0, 0}, {1, 1}, {2, 2}, &c));
}

TEST_F(Query, PerpendicularFootByKind) {
  CCadEntity line, circle, poly, point;
  MakeLine(line, {0, 0}, {10, 0});
  double x = -1, y = -1;
  ASSERT_TRUE(GetPerpendicularFoot(line, {4, 5}, {0, 0}, &x, &y));
  EXPECT_NEAR(x, 4, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  x = -1;
  // The foot would be (14, 0), beyond the line's end at 10. The line is not prolonged and x stays
  // as preset.
  EXPECT_FALSE(GetPerpendicularFoot(line, {14, 5}, {0, 0}, &x, &y));
  EXPECT_EQ(x, -1);
  MakeCircle(circle, {0, 0}, 5);
  // The line from (10, 0) through the centre meets the circle at (5, 0) and (-5, 0). The third
  // argument decides: (-9, 1) picks the far side, (9, 1) the near one.
  ASSERT_TRUE(GetPerpendicularFoot(circle, {10, 0}, {-9, 1}, &x, &y));
  EXPECT_NEAR(x, -5, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  ASSERT_TRUE(GetPerpendicularFoot(circle, {10, 0}, {9, 1}, &x, &y));
  EXPECT_NEAR(x, 5, 1e-9);
  auto p = Poly({{0, 0}, {10, 0}});
  p->AddArc(10, 5, 5, -pi / 2, pi, false);
  ASSERT_TRUE(GetPerpendicularFoot(*p, {30, 5}, {20, 5}, &x, &y));
  EXPECT_NEAR(x, 15, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
  MakeLine(point, {1, 1}, {1, 1});
  EXPECT_FALSE(GetPerpendicularFoot(point, {0, 0}, {0, 0}, &x, &y));
}

TEST_F(Query, AuxiliaryLinesSectorAndEndPoints) {
  CCadEntity e;
  MakeLongLineThrough(e, {0, 0}, {3, 4}, 2);
  EXPECT_NEAR(GetLength(e), 2 * (7 + 20), 1e-9);
  MakeLineCentredAt(e, {1, 1}, pi / 2, 3);
  CPoint2D a;
  e.GetEndPointPt(0, &a);
  // The first end lies 3 above the centre (1, 1), so the 3 is the half length, laid off along the
  // angle.
  EXPECT_NEAR(a.y, 4, 1e-12);
  MakeLineFromAngle(e, {1, 1}, 0, 0);
  // Without any length the result becomes a point entity, not a line with equal ends.
  EXPECT_EQ(e.GetType(), KIND_POINT);
  MakeSectorPath(e, {0, 0}, 10, 0, pi / 2);
  EXPECT_TRUE(e.IsClosed());
  // A quarter of a disc of radius 10 is 100 * pi / 4. Its outline is two radii, 20, and the arc, 5
  // * pi.
  EXPECT_NEAR(GetArea(e), 25 * pi, 1e-9);
  EXPECT_NEAR(GetLength(e), 20 + 5 * pi, 1e-9);

  CCadEntity line;
  MakeLine(line, {0, 0}, {10, 0});
  double x, y;
  // (4, 0.01) counts as on the line, so its x comes back. (4, 3) does not, and the end named by
  // the second argument is given instead: 1 for (10, 0), 0 for (0, 0).
  EXPECT_TRUE(PointOnOrEndPoint(line, 1, 4, 0.01, &x, &y));
  EXPECT_EQ(x, 4);
  EXPECT_TRUE(PointOnOrEndPoint(line, 1, 4, 3, &x, &y));
  EXPECT_EQ(x, 10);
  EXPECT_TRUE(PointOnOrEndPoint(line, 0, 4, 3, &x, &y));
  EXPECT_EQ(x, 0);
  CCadEntity empty;
  EXPECT_FALSE(PointOnOrEndPoint(empty, 0, 4, 3, &x, &y));
  // Unlike the other queries this one writes its output even when it answers false: x was 0 after
  // the call before and is now the given 4.
  EXPECT_EQ(x, 4);
}

TEST_F(Query, KindNamesFromTheStringTable) {
  // The names are looked up in this table, so it must be loaded before the loop; without it the
  // comparisons would mean nothing.
  ASSERT_TRUE(platform::LoadStringTableFile(platform::Language::English,
                                            testsupport::InstallFolder() + "../strings/en.tsv"));
  // The string is reused from case to case, so kinds 24 and 0 pass only if the old text is
  // cleared.
  std::string name = "x";
  const struct {
    int kind;
    const char* name;
  } cases[] = {{1, "Line"},
               {9, "Elliptical Arc"},
               {14, "Text"},
               {20, "Dimension"},
               {27, "External Reference file (XRef)"},
               {28, "Print area"},
               {24, ""},
               {0, ""}};
  for (const auto& c : cases) {
    GetEntityKindName(name, c.kind);
    EXPECT_EQ(name, c.name) << c.kind;
  }
}
