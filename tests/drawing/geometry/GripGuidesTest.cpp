// Tracking guides of primary and secondary grips: which guides each kind adds, in which order,
// with the ortho flag and the smart-polar-45 switch.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/GripGuides.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"
#include "support/DrawingFixture.h"
#include "support/EntityBuilders.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double Q = kGuideQuarterTurn;

// One guide as the tests state it: a line by kind, point and direction, or a circle by centre
// and radius.
struct G {
  int kind;
  double x, y;
  // Direction of a line (radians, compared modulo a full turn) or radius of a circle.
  double value;
};

class GripGuides : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_oldGrid = g_Options.m_dGridAngle;
    g_Options.m_dGridAngle = 0.0;
  }
  void TearDown() override {
    g_Options.m_dGridAngle = m_oldGrid;
    EntityTest::TearDown();
  }

  void Expect(const std::vector<G>& expected, const char* name) {
    ASSERT_EQ(m_list.GetSize(), static_cast<int>(expected.size())) << name;
    for (int i = 0; i < m_list.GetSize(); ++i) {
      const CGuideLine& g = *m_list.GetAt(i);
      const G& want = expected[static_cast<size_t>(i)];
      EXPECT_EQ(g.kind, want.kind) << name << " guide " << i;
      EXPECT_NEAR(g.first.x, want.x, 1e-9) << name << " guide " << i;
      EXPECT_NEAR(g.first.y, want.y, 1e-9) << name << " guide " << i;
      if (g.geometry == 1) {
        EXPECT_NEAR(g.radius, want.value, 1e-9) << name << " guide " << i;
        continue;
      }
      double d = std::atan2(g.second.y - g.first.y, g.second.x - g.first.x) - want.value;
      d = std::remainder(d, 2.0 * pi);
      EXPECT_NEAR(d, 0.0, 1e-9) << name << " guide " << i;
    }
  }

  CGuideLineList m_list;
  CSnapSwitches m_switches;

 private:
  double m_oldGrid = 0.0;
};

std::unique_ptr<CCadEntity> Line(double x1, double y1, double x2, double y2) {
  auto e = std::make_unique<CCadEntity>(1);
  e->SetLinePath(x1, y1, x2, y2);
  e->m_nKind = KIND_LINE;
  return e;
}

TEST_F(GripGuides, LineGripsByOrthoAnd45) {
  const double a = std::atan2(5.0, 10.0);
  const struct {
    const char* name;
    double x2, y2;
    int grip, ortho, polar45;
    std::vector<G> guides;
  } cases[] = {
      {"slanted, grip 0: direction pair at the end",
       10,
       5,
       0,
       1,
       0,
       {{GUIDE_TANG, 10, 5, a},
        {GUIDE_PERP, 10, 5, a + Q},
        {GUIDE_ORTHO, 0, 0, 0},
        {GUIDE_ORTHO, 0, 0, Q},
        {GUIDE_ORTHO, 10, 5, 0},
        {GUIDE_ORTHO, 10, 5, Q}}},
      {"slanted, grip 1: direction pair at the start",
       10,
       5,
       1,
       1,
       0,
       {{GUIDE_TANG, 0, 0, a},
        {GUIDE_PERP, 0, 0, a + Q},
        {GUIDE_ORTHO, 0, 0, 0},
        {GUIDE_ORTHO, 0, 0, Q},
        {GUIDE_ORTHO, 10, 5, 0},
        {GUIDE_ORTHO, 10, 5, Q}}},
      // The horizontal ortho lines and the vertical one at the end repeat held guides.
      {"horizontal",
       10,
       0,
       0,
       1,
       0,
       {{GUIDE_TANG, 10, 0, 0}, {GUIDE_PERP, 10, 0, Q}, {GUIDE_ORTHO, 0, 0, Q}}},
      {"ortho off", 10, 5, 0, 0, 0, {{GUIDE_TANG, 10, 5, a}, {GUIDE_PERP, 10, 5, a + Q}}},
      {"ortho off, 45 on",
       10,
       5,
       0,
       0,
       1,
       {{GUIDE_TANG, 10, 5, a},
        {GUIDE_PERP, 10, 5, a + Q},
        {GUIDE_45, 0, 0, pi / 4},
        {GUIDE_45, 0, 0, 3 * pi / 4},
        {GUIDE_45, 10, 5, pi / 4},
        {GUIDE_45, 10, 5, 3 * pi / 4}}},
  };
  for (const auto& c : cases) {
    m_list.RemoveAll();
    m_switches.m_nSmartPolarSnap45 = c.polar45;
    auto line = Line(0, 0, c.x2, c.y2);
    AddType1GripGuides(*line, c.grip, &m_list, c.ortho, &m_switches);
    Expect(c.guides, c.name);
  }
  // A null list is left alone without harm.
  AddType1GripGuides(*Line(0, 0, 1, 1), 0, nullptr, 1, &m_switches);
}

TEST_F(GripGuides, VerticalGuidesUseTheQuarterTurnLiteral) {
  CCadEntity point(1);
  point.SetPoint(0, 0, 0, 0, 0.0, "", 0.0);
  AddType1GripGuides(point, 0, &m_list, 0, &m_switches);
  // A point gets its ortho pair even with the ortho flag off.
  Expect({{GUIDE_ORTHO, 0, 0, 0}, {GUIDE_ORTHO, 0, 0, Q}}, "point");
  const double ratio = GkGetToleranceRatio();
  EXPECT_EQ(m_list.GetAt(1)->second.x, ratio * std::cos(1.570796326794897));
  EXPECT_NE(m_list.GetAt(1)->second.x, ratio * std::cos(pi / 2));
}

TEST_F(GripGuides, PolylineVerticesAndArcs) {
  auto poly = Poly({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
  const struct {
    int grip;
    std::vector<G> guides;
  } cases[] = {{0, {{GUIDE_TANG, 0, 0, 0}}},
               {1, {{GUIDE_TANG, 0, 0, 0}, {GUIDE_TANG, 10, 0, pi / 2}}},
               {3, {{GUIDE_TANG, 10, 10, 0}}}};
  for (const auto& c : cases) {
    m_list.RemoveAll();
    AddType1GripGuides(*poly, c.grip, &m_list, 0, &m_switches);
    Expect(c.guides, "polyline");
  }
  // An arc's guide is its circle, whatever the grip; ortho pairs at both ends.
  CCadEntity arc(2);
  arc.SetArcFromAngles(0, 0, 5, 0, pi / 2);
  arc.m_nKind = KIND_ARC;
  m_list.RemoveAll();
  AddType1GripGuides(arc, 1, &m_list, 1, &m_switches);
  Expect({{GUIDE_CIRCLE, 0, 0, 5},
          {GUIDE_ORTHO, 5, 0, 0},
          {GUIDE_ORTHO, 5, 0, Q},
          {GUIDE_ORTHO, 0, 5, 0},
          {GUIDE_ORTHO, 0, 5, Q}},
         "arc");
}

TEST_F(GripGuides, RegionGripOnAnIslandUsesTheIslandsSides) {
  CCadEntity region(3);
  ASSERT_TRUE(MakeTwoIslandRegion(region));
  // Contour vertices are grips 0 to 4; the first island's vertex 1 is grip 5.
  AddType1GripGuides(region, 5, &m_list, 0, &m_switches);
  ASSERT_EQ(m_list.GetSize(), 2);
  int horizontal = 0, vertical = 0;
  for (int i = 0; i < 2; ++i) {
    const CGuideLine& g = *m_list.GetAt(i);
    EXPECT_EQ(g.kind, GUIDE_TANG);
    // Sides of the island from (2, 2) to (8, 8), not of the 30 x 10 contour.
    if (g.first.y == g.second.y && (g.first.y == 2 || g.first.y == 8)) ++horizontal;
    if (g.first.x == g.second.x && (g.first.x == 2 || g.first.x == 8)) ++vertical;
  }
  EXPECT_EQ(horizontal, 1);
  EXPECT_EQ(vertical, 1);
}

TEST_F(GripGuides, KindsWithoutPrimaryGuides) {
  CCadEntity circle(4);
  circle.SetCircle(0, 0, 3);
  circle.m_nKind = KIND_CIRCLE;
  CCadEntity ellipse(5);
  ellipse.SetEllipse(0, 0, 4, 2, 0.3);
  for (CCadEntity* e : {&circle, &ellipse}) {
    AddType1GripGuides(*e, 0, &m_list, 1, &m_switches);
    EXPECT_EQ(m_list.GetSize(), 0) << e->GetType();
  }
}

TEST_F(GripGuides, SecondaryGrips) {
  auto line = Line(0, 0, 10, 5);
  line->BuildSecondaryGrips(nullptr);
  const double back = std::atan2(-5.0, -10.0);
  AddType2GripGuides(*line, 0, &m_list, 0, &m_switches);
  Expect({{GUIDE_TANG, 5, 2.5, back}, {GUIDE_PERP, 5, 2.5, back + Q}}, "line midpoint");
  m_list.RemoveAll();
  // At or past the grip count: nothing.
  AddType2GripGuides(*line, 1, &m_list, 1, &m_switches);
  EXPECT_EQ(m_list.GetSize(), 0);

  CCadEntity circle(4);
  circle.SetCircle(1, 2, 3);
  circle.m_nKind = KIND_CIRCLE;
  circle.BuildSecondaryGrips(nullptr);
  m_switches.m_nSmartPolarSnap45 = 1;
  AddType2GripGuides(circle, 0, &m_list, 0, &m_switches);
  EXPECT_EQ(m_list.GetSize(), 0) << "circle, ortho off: not even the 45 pair";
  AddType2GripGuides(circle, 0, &m_list, 1, &m_switches);
  Expect({{GUIDE_ORTHO, 1, 2, 0},
          {GUIDE_ORTHO, 1, 2, Q},
          {GUIDE_45, 1, 2, pi / 4},
          {GUIDE_45, 1, 2, 3 * pi / 4}},
         "circle centre");
  m_switches.m_nSmartPolarSnap45 = 0;

  // Arc midpoint: the radial line through the centre, then the ortho pair at the centre.
  CCadEntity arc(2);
  arc.SetArcFromAngles(0, 0, 5, 0, pi / 2);
  arc.m_nKind = KIND_ARC;
  arc.BuildSecondaryGrips(nullptr);
  m_list.RemoveAll();
  AddType2GripGuides(arc, 0, &m_list, 1, &m_switches);
  Expect({{GUIDE_PERP, 0, 0, pi / 4}, {GUIDE_ORTHO, 0, 0, 0}, {GUIDE_ORTHO, 0, 0, Q}}, "arc midpoint");

  // Ellipse: the centre grip always gets its ortho pair; an axis grip the major axis line.
  CCadEntity ellipse(5);
  ellipse.SetEllipse(1, 1, 4, 2, 0.3);
  ellipse.BuildSecondaryGrips(nullptr);
  m_list.RemoveAll();
  AddType2GripGuides(ellipse, 0, &m_list, 0, &m_switches);
  Expect({{GUIDE_ORTHO, 1, 1, 0}, {GUIDE_ORTHO, 1, 1, Q}}, "ellipse centre");
  m_list.RemoveAll();
  AddType2GripGuides(ellipse, 2, &m_list, 0, &m_switches);
  Expect({{GUIDE_TANG, 1, 1, 0.3}}, "ellipse axis");
}

TEST_F(GripGuides, PolylineMidpointFollowsTheTangent) {
  // A straight segment, then a half circle from (10, 0) to (10, 10) about (10, 5).
  auto poly = Poly({{0, 0}, {10, 0}});
  poly->AddArc(10, 5, 5, -pi / 2, pi, false);
  poly->BuildSecondaryGrips(nullptr);
  ASSERT_EQ(poly->m_Grips.GetSize(), 2);
  AddType2GripGuides(*poly, 1, &m_list, 0, &m_switches);
  ASSERT_EQ(m_list.GetSize(), 2);
  const CGuideLine& tangent = *m_list.GetAt(0);
  // At the arc's midpoint (15, 5) the tangent is vertical and the perpendicular radial.
  EXPECT_NEAR(tangent.first.x, 15, 1e-6);
  EXPECT_NEAR(tangent.first.y, 5, 1e-6);
  EXPECT_NEAR(tangent.second.x - tangent.first.x, 0.0, 1e-9);
  EXPECT_EQ(m_list.GetAt(1)->kind, GUIDE_PERP);
  EXPECT_NEAR(m_list.GetAt(1)->second.y - m_list.GetAt(1)->first.y, 0.0, 1e-9);
}

// Dimensions with hand-set data: the guides come from the stored points and angles.
TEST_F(GripGuides, DimensionGrips) {
  CCadEntity linear(6);
  auto lin = std::make_unique<CLinearDimData>();
  lin->m_ptOrigin1 = CPoint2D(0, 0), lin->m_ptOrigin2 = CPoint2D(10, 0);
  lin->m_ptTip1 = CPoint2D(0, 5), lin->m_ptTip2 = CPoint2D(10, 5), lin->m_ptText = CPoint2D(5, 5);
  linear.m_nKind = KIND_DIM_LINEAR;
  linear.m_pData = std::move(lin);

  CCadEntity radial(7);
  auto rad = std::make_unique<CRadialDimData>();
  rad->m_dRadius = 5, rad->m_dTextDistance = 8, rad->m_ptTextPos = CPoint2D(10, 2);
  radial.m_nKind = KIND_DIM_RADIAL;
  radial.m_pData = std::move(rad);

  CCadEntity arcDim(8);
  auto arc = std::make_unique<CArcDimData>();
  arc->m_dRadius = 4, arc->m_dDimRadius = 6, arc->m_dStartAngle = 0, arc->m_dEndAngle = pi / 2;
  arcDim.m_nKind = KIND_DIM_ARC;
  arcDim.m_pData = std::move(arc);

  CCadEntity angular(9);
  auto ang = std::make_unique<CAngularDimData>();
  ang->m_dRadius = 6, ang->m_dStartAngle = 0, ang->m_dEndAngle = pi / 2;
  angular.m_nKind = KIND_DIM_ANGULAR;
  angular.m_pData = std::move(ang);

  CCadEntity ordinate(10);
  auto ord = std::make_unique<COrdinateDimData>();
  ord->m_ptDatum = CPoint2D(-3, -3), ord->m_ptFeature = CPoint2D(1, 1), ord->m_ptLeaderEnd = CPoint2D(4, 6);
  ordinate.m_nKind = KIND_DIM_ORDINATE;
  ordinate.m_pData = std::move(ord);

  for (CCadEntity* e : {&arcDim, &angular}) {
    e->m_Grips.AddXY(1, 1, 1);
    e->m_Grips.AddXY(0, 0, 1);
  }

  // A leader (0, 0), (4, 4), (10, 4) with an annotation at 0.2: two midpoints, then the landing.
  CCadEntity leader(12);
  auto lead = std::make_unique<CLeaderData>();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 4.0}, {10.0, 4.0}}) lead->AddXY(x, y, 1);
  lead->m_dAnnotationAngle = 0.2;
  leader.m_nKind = KIND_DIM_LEADER;
  leader.m_pData = std::move(lead);
  for (int i = 0; i < 3; ++i) leader.m_Grips.AddXY(0, 0, 1);

  const struct {
    const char* name;
    CCadEntity* e;
    int type, grip, ortho;
    std::vector<G> guides;
  } cases[] = {
      {"linear, dimension-line end", &linear, 1, 2, 1, {}},
      {"linear, text",
       &linear,
       1,
       4,
       0,
       {{GUIDE_TANG, 0, 5, 0}, {GUIDE_PERP, 0, 5, Q}, {GUIDE_PERP, 10, 5, Q}, {GUIDE_PERP, 5, 5, Q}}},
      {"radial, circle point",
       &radial,
       1,
       0,
       0,
       {{GUIDE_TANG, 5, 0, 0}, {GUIDE_PERP, 5, 0, Q}, {GUIDE_PERP, 0, 0, Q}, {GUIDE_CIRCLE, 0, 0, 5}}},
      {"radial, past its grips", &radial, 1, 3, 1, {}},
      {"arc, third of the sweep", &arcDim, 1, 4, 1, {{GUIDE_TANG, 0, 0, pi / 6}}},
      {"ordinate, ortho off",
       &ordinate,
       1,
       0,
       0,
       {{GUIDE_ORTHO, 1, 1, 0}, {GUIDE_ORTHO, 1, 1, Q}, {GUIDE_ORTHO, 4, 6, 0}, {GUIDE_ORTHO, 4, 6, Q}}},
      {"arc, centre handle", &arcDim, 2, 1, 0, {{GUIDE_TANG, 0, 0, 0}, {GUIDE_PERP, 0, 0, Q}}},
      // The angular dimension adds the bisector's pair.
      {"angular, centre handle",
       &angular,
       2,
       1,
       0,
       {{GUIDE_TANG, 0, 0, 0},
        {GUIDE_PERP, 0, 0, Q},
        {GUIDE_TANG, 0, 0, pi / 4},
        {GUIDE_PERP, 0, 0, pi / 4 + Q}}},
      {"ordinate, no secondary grips held", &ordinate, 2, 1, 0, {}},
      {"leader, first midpoint",
       &leader,
       2,
       0,
       1,
       {{GUIDE_TANG, 2, 2, -3 * pi / 4},
        {GUIDE_PERP, 2, 2, -pi / 4},
        {GUIDE_ORTHO, 2, 2, 0},
        {GUIDE_ORTHO, 2, 2, Q}}},
      {"leader, second midpoint", &leader, 2, 1, 0, {{GUIDE_TANG, 7, 4, pi}, {GUIDE_PERP, 7, 4, pi + Q}}},
      {"leader, landing",
       &leader,
       2,
       2,
       0,
       {{GUIDE_TANG, 10, 4, 0.2},
        {GUIDE_PERP, 10, 4, 0.2 + Q},
        {GUIDE_TANG, 10, 4, pi},
        {GUIDE_PERP, 10, 4, pi + Q}}},
  };
  for (const auto& c : cases) {
    m_list.RemoveAll();
    if (c.type == 1)
      AddType1GripGuides(*c.e, c.grip, &m_list, c.ortho, &m_switches);
    else
      AddType2GripGuides(*c.e, c.grip, &m_list, c.ortho, &m_switches);
    Expect(c.guides, c.name);
  }
}

TEST_F(GripGuides, FrameCornerTakesItsTwoSides) {
  CCadEntity rtf(11);
  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(0, 0), 10, 4, 0.3, 1.0, 0.0, 0);
  ASSERT_EQ(rtf.GetType(), KIND_RTF_TEXT);
  CSegment2D first, last;
  ASSERT_TRUE(rtf.GetSegment(first, 0, false));
  ASSERT_TRUE(rtf.GetSegment(last, 3, false));
  AddType1GripGuides(rtf, 0, &m_list, 1, &m_switches);
  // The line of frame segment 0, the line of frame segment 3 into corner 0, the ortho pair there.
  Expect(
      {{GUIDE_TANG, first.endX, first.endY, std::atan2(first.startY - first.endY, first.startX - first.endX)},
       {GUIDE_TANG, last.startX, last.startY,
        std::atan2(first.startY - last.startY, first.startX - last.startX)},
       {GUIDE_ORTHO, first.startX, first.startY, 0},
       {GUIDE_ORTHO, first.startX, first.startY, Q}},
      "corner 0");
  // The sides of the frame lie along the rotation.
  EXPECT_NEAR(std::remainder(std::atan2(first.endY - first.startY, first.endX - first.startX) - 0.3, pi / 2),
              0.0, 1e-9);
  m_list.RemoveAll();
  AddType1GripGuides(rtf, 4, &m_list, 1, &m_switches);
  EXPECT_EQ(m_list.GetSize(), 0);
}

}  // namespace

namespace {

// True when p lies on the guide: on its line, or on its circle.
bool OnGuide(const CGuideLine& g, CPoint2D p) {
  if (g.geometry == 1) return std::fabs(std::hypot(p.x - g.first.x, p.y - g.first.y) - g.radius) < 1e-9;
  const double dx = g.second.x - g.first.x, dy = g.second.y - g.first.y;
  const double length = std::hypot(dx, dy);
  return length > 0.0 && std::fabs((p.x - g.first.x) * dy - (p.y - g.first.y) * dx) / length < 1e-9;
}

}  // namespace

TEST_F(GripGuides, EveryPrimaryGripOfEveryGuidedKindLiesOnOneOfItsGuides) {
  // The grips a drag collects reach the guide rows: each grip point of a kind with primary-grip
  // guides lies on a guide of its own, except where the rows add none.
  CRBKCurves d;
  streamtest::BuildEveryKind(d);
  const auto withoutGuide = [](int kind, int grip) {
    return (kind == KIND_DIM_LINEAR && (grip == 2 || grip == 3)) || (kind == KIND_PRINT_AREA && grip >= 4) ||
           (kind == KIND_DIM_TOLERANCE && grip == 0);
  };
  int checked = 0;
  for (int k = 0; k < d.GetSize(); ++k) {
    CCadEntity& e = *d.GetAt(k);
    const int kind = e.GetType();
    if (kind == KIND_CONSTRUCTION_LINE || kind == KIND_RAY || kind == KIND_CIRCLE || kind == KIND_SPLINE ||
        kind == KIND_ELLIPSE || kind == KIND_ELLIPTICAL_ARC || kind == KIND_SMART_SHAPE)
      continue;
    CPointList grips;
    e.GetGrips(grips, 1);
    // The builders' external reference has loaded no drawing and so shows no grip.
    if (kind != KIND_XREF) {
      EXPECT_GT(grips.GetSize(), 0) << "kind " << kind;
    }
    for (int i = 0; i < grips.GetSize(); ++i) {
      if (withoutGuide(kind, i)) continue;
      m_list.RemoveAll();
      AddType1GripGuides(e, i, &m_list, 1, &m_switches);
      bool on = false;
      for (int n = 0; n < m_list.GetSize() && !on; ++n) on = OnGuide(*m_list.GetAt(n), *grips.GetAt(i));
      EXPECT_TRUE(on) << "kind " << kind << " grip " << i << " of " << m_list.GetSize() << " guides";
      ++checked;
    }
  }
  EXPECT_GT(checked, 40);
}
