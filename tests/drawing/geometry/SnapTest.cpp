// Object-snap candidates of single entities: the generators by kind and the dispatcher's hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntitySnap.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/SnapPoint.h"
#include "drawing/model/TextStyle.h"
#include "support/DrawingFixture.h"

namespace {

constexpr double pi = std::numbers::pi;

// Fixture shared by the tests below: the snap functions append candidates to m_list and the tests
// read them back by kind. Nothing empties the list between two calls in one test, so a test either
// calls RemoveAll or indexes past the earlier candidates.
class Snap : public EntityTest {
 protected:
  // Keeps the order in which candidates were added, so index 0 is the oldest of its kind and a
  // second call's result is found at index 1.
  std::vector<std::pair<double, double>> Points(int kind) const {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < m_list.GetSize(); ++i)
      if (m_list.GetAt(i)->kind == kind) out.emplace_back(m_list.GetAt(i)->x, m_list.GetAt(i)->y);
    return out;
  }
  // The function handed to the list returns a constant 100, so whatever the list takes from it is
  // the same in every run.
  CSnapPointList m_list{[] { return int64_t{100}; }};
};

void ExpectNear(std::pair<double, double> p, double x, double y) {
  EXPECT_NEAR(p.first, x, 1e-6);
  EXPECT_NEAR(p.second, y, 1e-6);
}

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
    // One call adds at most one candidate, even where three quadrant points lie on the arc.
    ASSERT_EQ(got.size(), c.offered.empty() ? 0u : 1u);
    if (!got.empty()) ExpectNear(got[0], c.offered[0].first, c.offered[0].second);
  }
  CCadEntity elliptical(4);
  // Between the parameters 0.1 and 2.0 lies only pi / 2, about 1.571. The cursor at (9, 0) is
  // close to (10, 0), but that point is not on the arc, so the answer is (0, 5).
  elliptical.SetEllipticalArc(0, 0, 10, 5, 0, 0.1, 2.0, true, true);
  m_list.RemoveAll();
  ASSERT_TRUE(SnapQuadrant(elliptical, 9, 0, m_list));
  ASSERT_EQ(Points(SNAP_QUADRANT).size(), 1u);
  ExpectNear(Points(SNAP_QUADRANT)[0], 0, 5);
  CCadEntity circle(5);
  circle.SetCircle(1, 1, 2);
  ASSERT_TRUE(SnapQuadrant(circle, 0, 2.5, m_list));
  // Index 1, because the elliptical arc's candidate is still in the list. From (0, 2.5) the top of
  // the circle is about 1.12 away and its left point (-1, 1) about 1.80.
  ExpectNear(Points(SNAP_QUADRANT)[1], 1, 3);
}

TEST_F(Snap, LineOffersItsMiddleTwiceAndFarPointsNever) {
  auto line = Poly({{0, 0}, {10, 0}});
  line->m_nKind = KIND_LINE;
  line->SetId(7);
  // SnapToCurve passes over an entity without this flag, as the call after clearing it shows.
  line->m_wFlags |= ENTITY_DRAWN;
  // The result is 1 although three candidates are added: it is not a count. The cursor is 0.1 from
  // the line, inside the aperture of 0.5, and 4 from the start against 6 from the end, so the
  // start is the end point offered.
  EXPECT_EQ(SnapToCurve(*line, 4, 0.1, 0.5, SNAP_MID_POINT | SNAP_CENTER | SNAP_END_POINT, 0, 0, m_list, 0),
            1);
  ExpectNear(Points(SNAP_MID_POINT).at(0), 5, 0);
  ExpectNear(Points(SNAP_CENTER).at(0), 5, 0);
  ExpectNear(Points(SNAP_END_POINT).at(0), 0, 0);
  EXPECT_EQ(m_list.GetAt(0)->entity, 7);
  // Not hit, not drawn or deleted: nothing.
  EXPECT_EQ(SnapToCurve(*line, 4, 2, 0.5, SNAP_MID_POINT, 0, 0, m_list, 0), 0);
  line->m_wFlags &= ~ENTITY_DRAWN;
  EXPECT_EQ(SnapToCurve(*line, 4, 0.1, 0.5, SNAP_MID_POINT, 0, 0, m_list, 0), 0);

  // The generators start at a squared distance of 1e9.
  CSnapPointList far;
  // The end (10, 0) is 39990 away, about 1.6e9 squared, and never beats the starting value. From x
  // = 30000 it is 29990 away, about 8.99e8 squared, and does.
  EXPECT_FALSE(SnapEndPoint(*line, 40000, 0, far));
  EXPECT_EQ(far.GetSize(), 0);
  EXPECT_TRUE(SnapEndPoint(*line, 30000, 0, far));
  ExpectNear(std::pair(far.GetAt(0)->x, far.GetAt(0)->y), 10, 0);
}

TEST_F(Snap, NodeStaysWhileTheCallReturnsZero) {
  CCadEntity point(9);
  point.SetPoint(0, 0, 0, 0, 1.0, "", 0.0);
  point.m_wFlags |= ENTITY_DRAWN;
  // Each coordinate is 0.8 off, within the aperture of 1.0, but the straight distance is about
  // 1.13. The node is added and the call still returns 0, so a caller can't read 0 as an empty
  // list. At (0.3, 0.3) the distance is about 0.42 and the call returns 1.
  EXPECT_EQ(SnapToCurve(point, 0.8, 0.8, 1.0, SNAP_NODE | SNAP_END_POINT, 0, 0, m_list, 0), 0);
  ASSERT_EQ(m_list.GetSize(), 1);
  EXPECT_EQ(m_list.GetAt(0)->kind, SNAP_NODE);
  EXPECT_EQ(SnapToCurve(point, 0.3, 0.3, 1.0, SNAP_NODE, 0, 0, m_list, 0), 1);
  EXPECT_EQ(SnapToCurve(point, 1.8, 1.8, 1.0, SNAP_NODE, 0, 0, m_list, 0), 0);
}

TEST_F(Snap, PerpendicularTangentAndTheirDeferredForms) {
  auto line = Poly({{0, 0}, {10, 0}});
  line->m_nKind = KIND_LINE;
  // With a last argument of 0 the foot is dropped from the base point (6, 5), giving (6, 0). With
  // 1 the cursor (4, 0.2) is projected instead, giving (4, 0) under the deferred kind.
  ASSERT_TRUE(SnapPerpendicular(*line, 4, 0.2, 0.5, 6, 5, m_list, 0));
  ExpectNear(Points(SNAP_PERPENDICULAR).at(0), 6, 0);
  ASSERT_TRUE(SnapPerpendicular(*line, 4, 0.2, 0.5, 6, 5, m_list, 1));
  ExpectNear(Points(SNAP_DEFERRED_PERPENDICULAR).at(0), 4, 0);
  EXPECT_FALSE(SnapTangent(*line, 4, 0.2, 0.5, 6, 5, m_list, 0));

  CCadEntity circle(2);
  circle.SetCircle(0, 0, 5);
  // The tangent points seen from (10, 0) lie at plus and minus 60 degrees, as cos = 5 / 10. The
  // cursor below the axis selects the lower one, (2.5, -4.33).
  ASSERT_TRUE(SnapTangent(circle, 2, -4, 0.5, 10, 0, m_list, 0));
  ExpectNear(Points(SNAP_TANGENT).at(0), 2.5, -5 * std::sin(pi / 3));
  ASSERT_TRUE(SnapTangent(circle, 0, 5.2, 0.5, 10, 0, m_list, 1));
  ExpectNear(Points(SNAP_DEFERRED_TANGENT).at(0), 0, 5);
  // The deferred projection passes the aperture box.
  EXPECT_FALSE(SnapTangent(circle, 0, 6, 0.5, 10, 0, m_list, 1));
}

TEST_F(Snap, TangentsToCurvesThroughTheirVertices) {
  // From (0, 20) the ellipse x^2/100 + y^2/25 = 1 is touched at (+-10 sqrt(0.9375), 1.25).
  CCadEntity ellipse(4);
  ellipse.SetEllipse(0, 0, 10, 5, 0);
  // The chord joining both tangent points is 20y / 25 = 1, so y = 1.25 and x^2 / 100 = 1 - 0.0625.
  const double tx = 10 * std::sqrt(0.9375);
  ASSERT_TRUE(SnapTangent(ellipse, tx + 0.3, 1.5, 0.5, 0, 20, m_list, 0));
  const auto p = Points(SNAP_TANGENT).at(0);
  EXPECT_NEAR(p.first, tx, 0.05);
  EXPECT_NEAR(p.second, 1.25, 0.05);

  // A region's loop passes the check only where the fitted arcs hug it: a region bounded by a
  // flattened circle offers a tangent point, a square region (whose corner arcs are far from its
  // sides) none.
  CCadEntity round(6), squareRegion(7);
  auto outline = Poly({});
  // Steps of 5 degrees; i = 72 comes back to the start and closes the outline. The chords stay
  // within 0.01 of the circle of radius 10.
  for (int i = 0; i <= 72; ++i) outline->AddPoint(10 * std::cos(i * pi / 36), 10 * std::sin(i * pi / 36));
  outline->m_nKind = KIND_POLYLINE;
  ASSERT_EQ(round.MakeRegion(*outline, true), 1);
  CSnapPointList list{[] { return int64_t{100}; }};
  ASSERT_TRUE(SnapTangent(round, 5, 9, 0.5, 0, 20, list, 0));
  // Checks the tangent length from (0, 20), sqrt(20^2 - 10^2), so either of the two tangent points
  // would pass.
  EXPECT_NEAR(std::hypot(list.GetAt(0)->x, list.GetAt(0)->y - 20), std::sqrt(300.0), 0.05);
  auto square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_EQ(squareRegion.MakeRegion(*square, true), 1);
  // The cursor lies on the square's right side, so the refusal does not come from the aperture.
  EXPECT_FALSE(SnapTangent(squareRegion, 10, 5, 0.5, 30, 30, list, 0));
}

TEST_F(Snap, DistanceToPathAndTheEndSegmentsOfOpenEntities) {
  auto line = Poly({{0, 0}, {10, 0}});
  EXPECT_NEAR(DistanceToPath(*line, 4, 3), 3, 1e-12);
  EXPECT_NEAR(DistanceToPathL1(*line, 4, -3), 3, 1e-12);
  // Beyond its end the end is the nearest point.
  EXPECT_NEAR(DistanceToPath(*line, 20, 3), std::hypot(10.0, 3.0), 1e-12);

  // A polyline starting with an arc and ending straight.
  CCadEntity poly(2);
  // A half circle of radius 5 about (5, 0), the centre expected below.
  poly.AddArc3P({0, 0}, {5, 5}, {10, 0});
  poly.AddPoint(20, 0);
  poly.m_nKind = KIND_POLYLINE;
  int kind = -1;
  double cx = 0, cy = 0;
  GkEdgePtr start(GetStartSegmentEdge(poly, &kind, &cx, &cy));
  ASSERT_TRUE(start);
  EXPECT_EQ(start->kind, GK_EDGE_ARC);
  EXPECT_EQ(kind, 1);
  EXPECT_NEAR(cx, 5, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  // The same variables are reused: kind is 1 for an arc, whose centre goes to cx and cy, and 0 for
  // a straight segment.
  GkEdgePtr end(GetEndSegmentEdge(poly, &kind, &cx, &cy));
  ASSERT_TRUE(end);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(end->kind, GK_EDGE_LINE);
  CPoint2D a;
  ASSERT_TRUE(GetPathStartPoint(end.get(), &a));
  // The edge of the last segment starts at the polyline's free end (20, 0), not at the joint with
  // the arc.
  EXPECT_NEAR(a.x, 20, 1e-9);
  // Closed entities and points have none.
  auto closed = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  EXPECT_EQ(GetStartSegmentEdge(*closed, &kind, &cx, &cy), nullptr);
  CCadEntity point(3);
  point.SetPoint(1, 1, 0, 0, 1.0, "", 0.0);
  EXPECT_EQ(GetEndSegmentEdge(point, &kind, &cx, &cy), nullptr);
}

}  // namespace

TEST_F(Snap, FramesRoundDimensionsInsertsAndAttributesOfferCentreAndInsertion) {
  CDimStyle style;
  CCadEntity rtf(11), radial(12), angular(13), arc(14), attribute(15);
  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(10, 5), 40, 20, 0.3, 1.0, 1.0, 1);
  radial.CreateRadialDim(CPoint2D(460, 300), CPoint2D(502.4264, 342.4264), CPoint2D(520, 370), 0.0, 0, "",
                         style, 1);
  angular.CreateAngularDim(CPoint2D(30, 200), CPoint2D(230, 200), CPoint2D(130, 373), CPoint2D(150, 290), 0.0,
                           false, "", style);
  arc.CreateArcDim(CPoint2D(90, 250), 0.3, 1.9, 60.0, CPoint2D(90, 340), 0.0, false, "", style);
  const struct {
    CCadEntity* e;
    double x, y;
  } centres[] = {{&rtf, 10, 5}, {&radial, 460, 300}, {&angular, 30, 200}, {&arc, 90, 250}};
  for (const auto& c : centres) {
    m_list.RemoveAll();
    // The cursor is 1 off in both directions, so a candidate that merely repeated the cursor would
    // fail.
    ASSERT_TRUE(SnapCenter(*c.e, c.x + 1, c.y + 1, m_list)) << c.e->GetType();
    ExpectNear(Points(SNAP_CENTER).at(0), c.x, c.y);
  }

  attribute.SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3), 0.3, 0.0,
                         2.5, 3, CTextStyle());
  m_list.RemoveAll();
  ASSERT_TRUE(SnapInsertion(attribute, 5, 5, m_list));
  ExpectNear(Points(SNAP_INSERTION).at(0), 4, 3);

  CRBKCurves drawing;
  CBlockDef* rib = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
  // A base point away from the block's origin keeps the two apart: the candidate has to be the
  // insertion point (30, 20).
  rib->m_ptBase = CPoint2D(2, 0);
  AddLine(*rib->m_pEntities, 0, 0, 20, 0);
  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*rib, false, drawing, CPoint2D(30, 20), 0, 0, 1.5, 1.5, 0.3, false);
  m_list.RemoveAll();
  ASSERT_TRUE(SnapInsertion(*insert, 31, 21, m_list));
  ExpectNear(Points(SNAP_INSERTION).at(0), 30, 20);
}

// The end points of an elliptical arc are its own ends, not the parameter-0 point of its whole ellipse:
// with the cursor on either end, that end, as the arc's drawn path ends there.
TEST_F(Snap, EllipticalArcEndsAreTheArcsOwnEnds) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  // In the last pair the end parameter is smaller than the start.
  for (const auto& [from, to] : {std::pair{0.5, 2.5}, {-1.0, 4.0}, {5.0, 0.3}}) {
    CCadEntity arc(4);
    arc.SetEllipticalArc(2, 3, 8, 3, 0.5, from, to, true, true);
    ASSERT_EQ(arc.GetType(), KIND_ELLIPTICAL_ARC);
    for (const int end : {0, 1}) {
      CPoint2D want;
      // The expected end is read from the arc's own path, so the test compares the snap with what
      // is drawn.
      ASSERT_TRUE(arc.GetEndPointPt(end, &want, arc.GetPath(0)));
      m_list.RemoveAll();
      ASSERT_TRUE(SnapEndPoint(arc, want.x + 0.01, want.y - 0.01, m_list));
      ASSERT_EQ(Points(SNAP_END_POINT).size(), 1u);
      ExpectNear(Points(SNAP_END_POINT)[0], want.x, want.y);
    }
  }
}
