#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/CornerRounding.h"

namespace {

class CornerRounding : public EntityTest {};

const double kQuarter = std::tan(std::numbers::pi / 8);  // bulge of a quarter turn to the left
const double kPhi = (1 + std::sqrt(5.0)) / 2;

void SetBulge(CCadEntity& e, int segment, double b) {
  static_cast<GkPolyRec*>(e.GetPath(1)->geometry)->part.vertices[3 * segment + 2] = b;
}
void SetVertex(CCadEntity& e, int vertex, CPoint2D p) {
  double* v = static_cast<GkPolyRec*>(e.GetPath(1)->geometry)->part.vertices;
  v[3 * vertex] = p.x;
  v[3 * vertex + 1] = p.y;
}

// The closed 100 x 60 rectangle at the origin, counter-clockwise from (10, 0), with corners of
// radius 10: segments 1, 3, 5 and 7 are the arcs.
std::unique_ptr<CCadEntity> RoundedRectangle() {
  auto e = Poly({{10, 0}, {90, 0}, {100, 10}, {100, 50}, {90, 60}, {10, 60}, {0, 50}, {0, 10}, {10, 0}});
  for (int s = 1; s < 8; s += 2) SetBulge(*e, s, kQuarter);
  return e;
}

void ExpectPoint(CPoint2D got, CPoint2D want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

}  // namespace

TEST_F(CornerRounding, TheFourArcsOfARoundedRectangleAreItsCornersWithTheirRadius) {
  auto e = RoundedRectangle();
  const auto corners = FindRoundedCorners(*e);
  ASSERT_EQ(corners.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i].segment, 2 * i + 1);
    EXPECT_NEAR(corners[i].radius, 10.0, 1e-9);
  }
  // A bulge written with six decimals still rounds its corner.
  SetBulge(*e, 3, 0.414214);
  EXPECT_EQ(FindRoundedCorners(*e).size(), 4u);
  // An arc that meets a side at a kink is no rounded corner; nor is an arc at an open end.
  SetBulge(*e, 3, 2 * kQuarter);
  EXPECT_EQ(FindRoundedCorners(*e).size(), 3u);
  auto open = Poly({{0, 0}, {10, 0}, {20, 10}, {20, 20}});
  SetBulge(*open, 1, kQuarter);
  ASSERT_EQ(FindRoundedCorners(*open).size(), 1u);
  EXPECT_NEAR(FindRoundedCorners(*open)[0].radius, 10.0, 1e-9);
  SetBulge(*open, 0, kQuarter);
  EXPECT_TRUE(FindRoundedCorners(*open).empty());
}

TEST_F(CornerRounding, AMovedSideIsRoundedAgainWithTheSameRadius) {
  auto e = RoundedRectangle();
  const auto corners = FindRoundedCorners(*e);
  // The right side's lower end moves out: it now runs from (120, 10) to (100, 50).
  SetVertex(*e, 2, {120, 10});
  EXPECT_EQ(RoundCorners(*e, corners), 4);
  const auto v = Vertices(*e);
  ASSERT_EQ(v.size(), 9u);
  // The bottom and the new right side meet at (125, 0) turning by atan2(2, -1); the tangent points
  // lie r tan(turn / 2) = 10 phi from there.
  ExpectPoint(v[1], {125 - 10 * kPhi, 0}, "bottom tangent point");
  ExpectPoint(v[2], {125 - 10 * kPhi / std::sqrt(5.0), 20 * kPhi / std::sqrt(5.0)}, "right tangent point");
  EXPECT_NEAR(Bulge(e->GetPath(1), 1), std::tan(std::atan2(2.0, -1.0) / 4), 1e-12);
  // Every corner is tangent again with radius 10; the untouched ones kept their vertices.
  const auto again = FindRoundedCorners(*e);
  ASSERT_EQ(again.size(), 4u);
  for (const SRoundedCorner& c : again) EXPECT_NEAR(c.radius, 10.0, 1e-9) << c.segment;
  ExpectPoint(v[5], {10, 60}, "top left unchanged");
  ExpectPoint(v[0], v[8], "closed");
  // The box follows: the bottom right arc, centred 10 above its tangent point, reaches furthest.
  EXPECT_NEAR(e->GetPath(1)->box.xmax, 135 - 10 * kPhi, 1e-6);

  // A tangent point slid along its own side goes back where the radius puts it.
  auto slid = RoundedRectangle();
  SetVertex(*slid, 2, {100, 30});
  EXPECT_EQ(RoundCorners(*slid, corners), 4);
  ExpectPoint(Vertices(*slid)[2], {100, 10}, "slid back");
  EXPECT_NEAR(Bulge(slid->GetPath(1), 1), kQuarter, 1e-12);
}

TEST_F(CornerRounding, ACornerWithoutRoomOrWithParallelSidesIsLeftAlone) {
  struct Case {
    const char* name;
    int vertex;
    CPoint2D moved;
  };
  // No room: the right side shrinks to (100, 10)-(100, 5), pointing away from both its corners.
  // Parallel: the right side turned back onto the bottom's direction and the top's.
  for (const Case& c : {Case{"no room", 3, {100, 5}}, Case{"parallel", 2, {200, 50}}}) {
    auto e = RoundedRectangle();
    const auto corners = FindRoundedCorners(*e);
    SetVertex(*e, c.vertex, c.moved);
    const auto before = Vertices(*e);
    EXPECT_EQ(RoundCorners(*e, corners), 2) << c.name;  // the two left corners, already in place
    const auto after = Vertices(*e);
    for (int i = 1; i <= 4; ++i) ExpectPoint(after[i], before[i], c.name);
    EXPECT_NEAR(Bulge(e->GetPath(1), 1), kQuarter, 1e-15) << c.name;
    EXPECT_NEAR(Bulge(e->GetPath(1), 3), kQuarter, 1e-15) << c.name;
  }
}
