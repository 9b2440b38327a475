// Tracking guides of the CAM view: building the list and snapping the cursor onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CamZoomSupport.h"
#include "shell/Globals.h"

namespace {

constexpr double kPi = std::numbers::pi;

int ActiveGuides(const CGuideLineList& list) {
  int n = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CGuideLine& g = *list.GetAt(i);
    EXPECT_EQ(g.entity.GetColor(), g.active ? 252 : 251) << i;
    n += g.active;
  }
  return n;
}

}  // namespace

TEST(CamGuides, TwoGuidesInReachMoveThePointToTheirCrossing) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  ASSERT_GT(g_Options.m_nPickBoxSizePixel, 1);
  v.AddOrthoGuides(CPoint2D(0, 0), true);
  v.m_dLastSegmentAngle = kPi / 4;
  // Tang. along y = x - 100, Perp. across it, and the ortho pair through (200, 100).
  v.AddTrackingGuides(CPoint2D(200, 100), false);
  ASSERT_EQ(v.m_GuideLines.GetSize(), 6);
  EXPECT_EQ(v.m_GuideLines.GetAt(2)->kind, GUIDE_TANG);
  EXPECT_EQ(v.m_GuideLines.GetAt(3)->kind, GUIDE_PERP);

  // Half a pixel above the horizontal guide, a third of a pixel beside the diagonal one.
  CPoint2D p(100 + f.Pixels(1), f.Pixels(0.5));
  EXPECT_EQ(v.SnapToGuides(p), 1);
  EXPECT_NEAR(p.x, 100.0, 1e-9);
  EXPECT_NEAR(p.y, 0.0, 1e-9);
  EXPECT_EQ(v.m_strGuideTip, "Inters: Ortho/Tang.");
  EXPECT_EQ(ActiveGuides(v.m_GuideLines), 2);
  EXPECT_TRUE(v.m_GuideLines.GetAt(0)->active);
  EXPECT_TRUE(v.m_GuideLines.GetAt(2)->active);

  // One guide in reach: onto it, with its name.
  CPoint2D q(200 + f.Pixels(1), 250);
  EXPECT_EQ(v.SnapToGuides(q), 1);
  EXPECT_NEAR(q.x, 200.0, 1e-9);
  EXPECT_NEAR(q.y, 250.0, 1e-9);
  EXPECT_EQ(v.m_strGuideTip, "Ortho");
  EXPECT_TRUE(v.m_GuideLines.GetAt(5)->active);
  EXPECT_EQ(ActiveGuides(v.m_GuideLines), 1);
}

TEST(CamGuides, APointerOutOfReachIsNotMovedAndClearsTheText) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  v.AddOrthoGuides(CPoint2D(100, 100), true);
  CPoint2D near(100 + f.Pixels(1), 250);
  ASSERT_EQ(v.SnapToGuides(near), 1);
  ASSERT_EQ(v.m_strGuideTip, "Ortho");
  const double reach = 2.0 * g_Options.m_nPickBoxSizePixel;
  // Just beyond 2 x "PickBoxSizePixel" from both guides.
  const CPoint2D start(100 + f.Pixels(reach + 0.5), 100 + f.Pixels(reach + 0.5));
  CPoint2D p = start;
  EXPECT_EQ(v.SnapToGuides(p), 0);
  EXPECT_EQ(p.x, start.x);
  EXPECT_EQ(p.y, start.y);
  EXPECT_EQ(v.m_strGuideTip, "");
  EXPECT_EQ(ActiveGuides(v.m_GuideLines), 0);
}

TEST(CamGuides, TheCursorUpdateSnapsOntoGuidesOnlyWithSmartPolar) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  v.m_Snaps.m_nObjectSnap = 0;
  v.m_Snaps.m_nGridSnap = 0;
  v.AddOrthoGuides(CPoint2D(200, 100), true);
  v.m_bWantPoint = 1;
  int x = 0, y = 0;
  v.WorldToClient(CPoint2D(202, 180), x, y);
  CPoint2D p;
  v.m_Snaps.m_nSmartPolarSnap = 0;
  v.SnapPoint(p, x, y, false);
  EXPECT_EQ(v.m_bSmartPolarSnapped, 0);
  EXPECT_NEAR(p.x, 202.0, f.Pixels(1));
  v.WorldToClient(CPoint2D(202, 180), x, y);
  v.m_Snaps.m_nSmartPolarSnap = 1;
  v.SnapPoint(p, x, y, false);
  EXPECT_EQ(v.m_bSmartPolarSnapped, 1);
  EXPECT_NEAR(p.x, 200.0, 1e-9);
  EXPECT_EQ(v.m_strGuideTip, "Ortho");
  // Not while no point is wanted.
  v.m_bWantPoint = 0;
  v.WorldToClient(CPoint2D(202, 180), x, y);
  v.SnapPoint(p, x, y, false);
  EXPECT_EQ(v.m_bSmartPolarSnapped, 0);
}

TEST(CamGuides, ListsRefuseDuplicatesAndFollowEntitiesAndClicks) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  v.AddOrthoGuides(CPoint2D(50, 50), true);
  v.AddOrthoGuides(CPoint2D(50, 50), false);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 2);
  v.AddDiagonalGuides(CPoint2D(50, 50), false);
  ASSERT_EQ(v.m_GuideLines.GetSize(), 4);
  EXPECT_EQ(v.m_GuideLines.GetAt(3)->kind, GUIDE_45);
  v.ClearGuides();
  EXPECT_EQ(v.m_GuideLines.GetSize(), 0);

  // A line at 30 degrees through the point: its tangent and normal; nothing elsewhere.
  f.Line(0, 0, 200 * std::cos(kPi / 6), 200 * std::sin(kPi / 6));
  const CPoint2D on(100 * std::cos(kPi / 6), 100 * std::sin(kPi / 6));
  v.AddTangentGuides(on, true);
  ASSERT_EQ(v.m_GuideLines.GetSize(), 2);
  EXPECT_EQ(v.m_GuideLines.GetAt(0)->kind, GUIDE_TANG);
  EXPECT_EQ(v.m_GuideLines.GetAt(1)->kind, GUIDE_PERP);
  const CGuideLine& t = *v.m_GuideLines.GetAt(0);
  EXPECT_NEAR(std::atan2(t.second.y - t.first.y, t.second.x - t.first.x), kPi / 6, 1e-9);
  v.AddTangentGuides(CPoint2D(300, 10), true);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 0);

  // A click with no command running: horizontal and vertical through the mouse point, plus the
  // diagonals with the 45-degree aid.
  v.m_ptMouse = CPoint2D(120, 80);
  v.m_Snaps.m_nSmartPolarSnap45 = 1;
  v.OnLButtonDown(0, 10, 10);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 4);
}

TEST(CamGuides, GripGuidesComeFromThePickedGrips) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  CCadEntity& line = f.Line(10, 10, 110, 10);
  v.AddGuidesFromGrips(true);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 0);
  CGripHitLists hits;
  hits.primaryIds = {line.GetId()};
  hits.primaryIndexes = {1};
  v.m_fnGripHits = [&hits] { return &hits; };
  v.AddGuidesFromGrips(true);
  EXPECT_GT(v.m_GuideLines.GetSize(), 0);
  // An entity no longer in the drawing is skipped.
  hits.primaryIds = {line.GetId() + 1000};
  v.AddGuidesFromGrips(true);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 0);
}
