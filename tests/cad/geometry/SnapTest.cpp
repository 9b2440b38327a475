// Object-snap candidates of single entities: the generators by kind and the dispatcher's hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "GeometryTestUtil.h"
#include "cad/geometry/EntitySnap.h"
#include "cad/model/SnapPoint.h"

namespace {

// Each test shapes one entity, calls a generator such as SnapQuadrant directly or goes through
// SnapToCurve, and reads the candidates from a snap list. The generators append, so a test that
// counts or indexes points must clear the list or allow for earlier ones. SnapToCurve takes a mask
// of kinds and finds only entities flagged as drawn and near enough to the cursor.
constexpr double pi = std::numbers::pi;

class Snap : public EntityTest {
 protected:
  // Keeps the order of the list, so an index into the result follows the order in which points of
  // that kind were added.
  std::vector<std::pair<double, double>> Points(int kind) const {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < m_list.GetSize(); ++i)
      if (m_list.GetAt(i)->kind == kind) out.emplace_back(m_list.GetAt(i)->x, m_list.GetAt(i)->y);
    return out;
  }
  CSnapPointList m_list{[] { return int64_t{100}; }};
};

void ExpectNear(std::pair<double, double> p, double x, double y) {
  EXPECT_NEAR(p.first, x, 1e-6);
  EXPECT_NEAR(p.second, y, 1e-6);
}

// A quadrant point at the very end of an arc does not count: the quarter from 0 to 90 degrees
// offers nothing, the half circle only its top.
TEST_F(Snap, QuadrantsInsideArcsOnly) {
  const struct {
    double start, sweep;
    std::vector<std::pair<double, double>> offered;
  } arcs[] = {{0, pi / 2, {}}, {0, pi, {{0, 10}}}, {-pi / 4, 1.5 * pi, {{10, 0}, {0, 10}, {-10, 0}}}};
  for (const auto& c : arcs) {
    CCadEntity arc(3);
    arc.SetArcFromAngles(0, 0, 10, c.start, c.sweep);
    arc.m_nKind = KIND_ARC;
    m_list.RemoveAll();
    // The cursor at the centre is equally far from every quadrant point: the first one wins.
    EXPECT_EQ(SnapQuadrant(arc, 0, 0, m_list), !c.offered.empty()) << c.sweep;
    const auto got = Points(SNAP_QUADRANT);
    ASSERT_EQ(got.size(), c.offered.empty() ? 0u : 1u);
    if (!got.empty()) ExpectNear(got[0], c.offered[0].first, c.offered[0].second);
  }
  CCadEntity elliptical(4);
  elliptical.SetEllipticalArc(0, 0, 10, 5, 0, 0.1, 2.0, true, true);
  m_list.RemoveAll();
  // The cursor is nearest to (10, 0), but that point lies at parameter 0, outside 0.1 to 2.0. Only
  // (0, 5), at half of pi, is inside.
  ASSERT_TRUE(SnapQuadrant(elliptical, 9, 0, m_list));
  ASSERT_EQ(Points(SNAP_QUADRANT).size(), 1u);
  ExpectNear(Points(SNAP_QUADRANT)[0], 0, 5);
  CCadEntity circle(5);
  circle.SetCircle(1, 1, 2);
  ASSERT_TRUE(SnapQuadrant(circle, 0, 2.5, m_list));
  // The list was not cleared, so the circle's point is the second one.
  ExpectNear(Points(SNAP_QUADRANT)[1], 1, 3);
}

TEST_F(Snap, LineOffersItsMiddleTwiceAndFarPointsNever) {
  auto line = Poly({{0, 0}, {10, 0}});
  line->m_nKind = KIND_LINE;
  line->SetId(7);
  line->m_wFlags |= ENTITY_DRAWN;
  EXPECT_EQ(SnapToCurve(*line, 4, 0.1, 0.5, SNAP_MID_POINT | SNAP_CENTER | SNAP_END_POINT, 0, 0, m_list, 0), 1);
  ExpectNear(Points(SNAP_MID_POINT).at(0), 5, 0);
  ExpectNear(Points(SNAP_CENTER).at(0), 5, 0);
  // From x = 4 the start is 4 away and the end 6, so the start wins.
  ExpectNear(Points(SNAP_END_POINT).at(0), 0, 0);
  EXPECT_EQ(m_list.GetAt(0)->entity, 7);
  // Not hit, not drawn or deleted: nothing.
  EXPECT_EQ(SnapToCurve(*line, 4, 2, 0.5, SNAP_MID_POINT, 0, 0, m_list, 0), 0);
  line->m_wFlags &= ~ENTITY_DRAWN;
  EXPECT_EQ(SnapToCurve(*line, 4, 0.1, 0.5, SNAP_MID_POINT, 0, 0, m_list, 0), 0);

  // The generators start at a squared distance of 1e9.
  CSnapPointList far;
  // The end at x = 10 is 39990 away, about 1.6e9 squared and past the limit; from 30000 it is
  // about 9.0e8 and is taken.
  EXPECT_FALSE(SnapEndPoint(*line, 40000, 0, far));
  EXPECT_EQ(far.GetSize(), 0);
  EXPECT_TRUE(SnapEndPoint(*line, 30000, 0, far));
  ExpectNear(std::pair(far.GetAt(0)->x, far.GetAt(0)->y), 10, 0);
}

TEST_F(Snap, NodeStaysWhileTheCallReturnsZero) {
  CCadEntity point(9);
  point.SetPoint(0, 0, 0, 0, 1.0, "", 0.0);
  point.m_wFlags |= ENTITY_DRAWN;
  // The cursor is within 1.0 on each axis but about 1.13 away in a straight line: the node is
  // listed although the call returns 0.
  EXPECT_EQ(SnapToCurve(point, 0.8, 0.8, 1.0, SNAP_NODE | SNAP_END_POINT, 0, 0, m_list, 0), 0);
  ASSERT_EQ(m_list.GetSize(), 1);
  EXPECT_EQ(m_list.GetAt(0)->kind, SNAP_NODE);
  EXPECT_EQ(SnapToCurve(point, 0.3, 0.3, 1.0, SNAP_NODE, 0, 0, m_list, 0), 1);
  EXPECT_EQ(SnapToCurve(point, 1.8, 1.8, 1.0, SNAP_NODE, 0, 0, m_list, 0), 0);
}

TEST_F(Snap, PerpendicularTangentAndTheirDeferredForms) {
  auto line = Poly({{0, 0}, {10, 0}});
  line->m_nKind = KIND_LINE;
  // The last argument selects the form. With 0 the foot is dropped from (6, 5) and lands at x = 6;
  // with 1 the cursor itself is projected, landing at x = 4.
  ASSERT_TRUE(SnapPerpendicular(*line, 4, 0.2, 0.5, 6, 5, m_list, 0));
  ExpectNear(Points(SNAP_PERPENDICULAR).at(0), 6, 0);
  ASSERT_TRUE(SnapPerpendicular(*line, 4, 0.2, 0.5, 6, 5, m_list, 1));
  ExpectNear(Points(SNAP_DEFERRED_PERPENDICULAR).at(0), 4, 0);
  EXPECT_FALSE(SnapTangent(*line, 4, 0.2, 0.5, 6, 5, m_list, 0));

  CCadEntity circle(2);
  circle.SetCircle(0, 0, 5);
  ASSERT_TRUE(SnapTangent(circle, 2, -4, 0.5, 10, 0, m_list, 0));
  // From (10, 0) the radius to the touching point makes an angle with cosine 5/10, so 60 degrees.
  // Of the two points (2.5, ±4.33) the cursor picks the lower one.
  ExpectNear(Points(SNAP_TANGENT).at(0), 2.5, -5 * std::sin(pi / 3));
  ASSERT_TRUE(SnapTangent(circle, 0, 5.2, 0.5, 10, 0, m_list, 1));
  ExpectNear(Points(SNAP_DEFERRED_TANGENT).at(0), 0, 5);
  // The deferred projection passes the aperture box.
  EXPECT_FALSE(SnapTangent(circle, 0, 6, 0.5, 10, 0, m_list, 1));
}

}  // namespace
