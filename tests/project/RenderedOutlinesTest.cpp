// Rendered outlines: built from the project drawing with the nose at the origin, then evaluated at
// stations and along slanted lines.
#include <cmath>

#include "project/Outlines.h"
#include "project/RenderedOutlines.h"
#include "support/ProjectTestSupport.h"

namespace {

using Rendered = ProjectTest;

}  // namespace

TEST_F(Rendered, DefaultSideUpperOutline) {
  CProgetto p(1, "");
  ASSERT_EQ(p.FitSideOutlinesToImages(0), 1) << "moved away from the origin first";
  // The argument 1 asks for a message on failure, so the empty message list below confirms that
  // the build went through.
  ASSERT_EQ(p.CreaCurveRenderedOutlines(1), 1);
  EXPECT_TRUE(m_messages.messages.empty());
  for (CRBKCurves* c : {&p.m_SideUpper, &p.m_SideLower, &p.m_TopRight, &p.m_TopLeft}) {
    ASSERT_EQ(c->GetSize(), 1);
    EXPECT_EQ(c->GetAt(0)->GetType(), KIND_SPLINE);
  }
  // Stations outside the outline are held to its ends: -50 answers with the nose at (0, 0), and
  // 5000 with the tail at (1000, 0).
  const struct {
    double x, ex, ey, tolerance;
  } cases[] = {{0, 0, 0, 1e-9}, {-50, 0, 0, 1e-9}, {1000, 1000, 0, 1e-9}, {5000, 1000, 0, 1e-9}};
  for (const auto& c : cases) {
    // Starts off the outline, so an output that was never written would fail the comparisons.
    CPoint2D out(-1, -1);
    ASSERT_EQ(GetOutlinePointAtX(p.m_SideUpper, c.x, out), 1) << c.x;
    EXPECT_NEAR(out.x, c.ex, c.tolerance) << c.x;
    EXPECT_NEAR(out.y, c.ey, c.tolerance) << c.x;
  }
  CPoint2D mid;
  ASSERT_EQ(GetOutlinePointAtX(p.m_SideUpper, 300, mid), 1);
  EXPECT_NEAR(mid.x, 300.0, 1e-6);
  // The drawing's 80 units scaled by 150 / 140 give about 85.7; the tolerance of 3 allows for the
  // spline not passing exactly through that height.
  EXPECT_NEAR(mid.y, 80.0 * 150.0 / 140.0, 3.0) << "480 - 400 above the nose, fitted to the 150 mm height";

  // The vertical case, a near-vertical angle and the top halves mirror each other.
  CPoint2D along;
  ASSERT_EQ(GetOutlinePointAlong(p.m_SideUpper, CPoint2D(300, -500), along, 1e-8), 1);
  // The comparison is exact: an angle of 1e-8 must be handled as vertical, giving the same result
  // as GetOutlinePointAtX. The start height of -500 has no influence.
  EXPECT_EQ(std::tuple(along.x, along.y), std::tuple(mid.x, mid.y));
  CPoint2D right, left;
  ASSERT_EQ(GetOutlinePointAtX(p.m_TopRight, 300, right), 1);
  ASSERT_EQ(GetOutlinePointAtX(p.m_TopLeft, 300, left), 1);
  EXPECT_NEAR(right.y, -left.y, 1e-6);
  EXPECT_GT(right.y, 0.0);
}

TEST_F(Rendered, SlantedLineMeetsTheOutline) {
  CProgetto p(1, "");
  ASSERT_EQ(p.CreaCurveRenderedOutlines(0), 1);
  // A line through (300, 0) leaning 45 degrees meets the upper outline where y = x - 300 would
  // cross it, to the right of x = 300.
  CPoint2D out;
  // The angle is measured from the vertical, and a negative one leans to the right as y grows, so
  // -45 degrees gives the line y = x - 300.
  ASSERT_EQ(GetOutlinePointAlong(p.m_SideUpper, CPoint2D(300, 0), out, -std::numbers::pi / 4.0), 1);
  EXPECT_GT(out.x, 300.0);
  EXPECT_NEAR(out.y, out.x - 300.0, 1e-6);
  CPoint2D check;
  // A vertical lookup at the x just found must return the same height, which shows that the point
  // lies on the outline itself.
  ASSERT_EQ(GetOutlinePointAtX(p.m_SideUpper, out.x, check), 1);
  EXPECT_NEAR(check.y, out.y, 1e-6);

  // A short line far away finds nothing and leaves the output alone; so does an empty container.
  CRBKCurves empty;
  CPoint2D untouched(7, 7);
  EXPECT_EQ(GetOutlinePointAlong(empty, CPoint2D(0, 0), untouched, 0.5), 0);
  EXPECT_EQ(GetOutlinePointAtX(empty, 10, untouched), 0);
  EXPECT_EQ(std::tuple(untouched.x, untouched.y), std::tuple(7.0, 7.0));
}

TEST_F(Rendered, TwoPiecesAnswerInDrawingOrderAtTheJoint) {
  auto d = ProjectDrawing();
  // These two points mark the ends of the outline. The left one is moved to the origin, a shift of
  // (-100, -50), so the joint of the splines goes from (200, 70) to (100, 20).
  AddPointOn(*d, kLayerSideUpper, 100, 50);
  AddPointOn(*d, kLayerSideUpper, 300, 50);
  AddSplineOn(*d, kLayerSideUpper, {{100, 50}, {150, 60}, {200, 70}});
  AddSplineOn(*d, kLayerSideUpper, {{200, 70}, {250, 60}, {300, 50}});
  // A deleted point further left. If it were counted as the nose, nothing would be shifted and the
  // outline would start at (100, 50).
  AddPointOn(*d, kLayerSideUpper, 0, 0).m_nDeleted = 3;
  CRBKCurves target;
  AddPointOn(target, "0", 1, 1);
  ASSERT_EQ(BuildRenderedOutline(*d, kLayerSideUpper, target), 1);
  ASSERT_EQ(target.GetSize(), 2) << "only the splines, the old content gone";
  CPoint2D start;
  target.GetAt(0)->GetEndPointPt(0, &start);
  EXPECT_NEAR(start.x, 0.0, 1e-9);
  EXPECT_NEAR(start.y, 0.0, 1e-9);
  CPoint2D joint;
  // Both splines contain x = 100, where one ends and the other starts, and the lookup must still
  // give one answer.
  ASSERT_EQ(GetOutlinePointAtX(target, 100, joint), 1);
  EXPECT_NEAR(joint.y, 20.0, 1e-6);
}

TEST_F(Rendered, LayerWithoutItsEndPointsIsReported) {
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  // A first full build fills all four outlines, so the checks after the failure can tell an
  // emptied outline from one that was never built.
  ASSERT_EQ(p.CreaCurveRenderedOutlines(1), 1);
  ClearLayer(d, kLayerTopLeft);
  AddSplineOn(d, kLayerTopLeft, {{0, 0}, {100, -10}});
  // With 0 the failure is only returned; with 1 it is also shown as a message.
  EXPECT_EQ(p.CreaCurveRenderedOutlines(0), 0);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(p.CreaCurveRenderedOutlines(1), 0);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "Internal error in function: 'CProgetto::CreaCurveRenderedOutlines()'");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(p.m_SideLower.GetSize(), 1) << "rebuilt before the failure";
  EXPECT_EQ(p.m_TopLeft.GetSize(), 0) << "the failed one is empty";

  CRBKCurves target;
  EXPECT_EQ(BuildRenderedOutline(d, "NO_LAYER", target), 0);
  // The opposite gap: both end points are there, but no curve joins them.
  ClearLayer(d, kLayerSideUpper);
  AddPointOn(d, kLayerSideUpper, 0, 0);
  AddPointOn(d, kLayerSideUpper, 10, 0);
  EXPECT_EQ(BuildRenderedOutline(d, kLayerSideUpper, target), 0) << "end points without a spline";
}
