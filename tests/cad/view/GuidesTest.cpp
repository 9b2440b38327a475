// Guide lines of the CAD view: building them without duplicates and snapping onto them.
#include <gtest/gtest.h>

#include <numbers>

#include "PickingTestSupport.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

// Builds guide lines through given points and checks how a nearby point is pulled onto them. The
// Add calls collect guides in the view's one list; SnapToGuides then changes the point it is
// given, returns 1 or 0, and leaves behind a tip text and an active mark on the guides it used.
// Offsets are turned from pixels into world lengths with PixelLength, so distances hold at the
// view's own scale.
TEST(ViewGuides, CrossingOrthoGuidesSnapToTheCrossing) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  v.AddOrthoGuides(CPoint2D(100, 100), true);
  v.AddOrthoGuides(CPoint2D(400, 300), false);
  // Two guides per call, and the false in the second call keeps the first pair.
  ASSERT_EQ(v.m_GuideLines.GetSize(), 4);
  const double px = f.PixelLength(1);
  CPoint2D p(400 + 2 * px, 100 - 3 * px);
  EXPECT_EQ(v.SnapToGuides(p), 1);
  EXPECT_NEAR(p.x, 400.0, 1e-9);
  EXPECT_NEAR(p.y, 100.0, 1e-9);
  EXPECT_EQ(v.m_strGuideTip, "Inters: Ortho/Ortho");
  int active = 0;
  for (int i = 0; i < v.m_GuideLines.GetSize(); ++i) {
    const CGuideLine& g = *v.m_GuideLines.GetAt(i);
    active += g.active;
    EXPECT_EQ(g.entity.GetColor(), g.active ? 252 : 251);
  }
  // Both guides that meet at (400, 100) are active, one from each call; the other two stay at
  // colour 251.
  EXPECT_EQ(active, 2);
  // Far from every guide: nothing, and every guide inactive again.
  CPoint2D far(700, 600);
  EXPECT_EQ(v.SnapToGuides(far), 0);
  EXPECT_EQ(v.m_strGuideTip, "");
  EXPECT_EQ(v.m_GuideLines.GetAt(0)->entity.GetColor(), 251);
}

TEST(ViewGuides, ThreeNearGuidesGiveTheNearest) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  const CPoint2D c(300, 300);
  v.AddOrthoGuides(c, true);
  v.m_GuideLines.AddGuideAtAngle(c, std::numbers::pi / 4, GUIDE_45);
  ASSERT_EQ(v.m_GuideLines.GetSize(), 3);
  const double px = f.PixelLength(1);
  // Vertical guide 0.5 px away, the 45 one about 1.06 px, the horizontal one 2 px.
  CPoint2D p(c.x + 0.5 * px, c.y + 2 * px);
  EXPECT_EQ(v.SnapToGuides(p), 1);
  EXPECT_NEAR(p.x, c.x, 1e-9);
  EXPECT_NEAR(p.y, c.y + 2 * px, 1e-9);
  EXPECT_EQ(v.m_strGuideTip, "Ortho");
}

TEST(ViewGuides, TwoClicksAtOnePointAddNoSecondSet) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  v.m_dLastSegmentAngle = std::numbers::pi / 6;
  v.AddTrackingGuides(CPoint2D(100, 100), true);
  ASSERT_EQ(v.m_GuideLines.GetSize(), 4);
  // False keeps the existing guides, so an unchanged 4 means that the repeated ones were refused.
  // The diagonals below are new directions and bring the count to 6.
  v.AddTrackingGuides(CPoint2D(100, 100), false);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 4);
  v.AddDiagonalGuides(CPoint2D(100, 100), false);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 6);
  v.ClearGuides();
  EXPECT_EQ(v.m_GuideLines.GetSize(), 0);
}

TEST(ViewGuides, EntityGuidesFollowTheEntitiesThroughThePoint) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  f.Line(0, 0, 200, 200);
  f.Line(0, 200, 200, 0);
  v.AddEntityGuides(CPoint2D(100, 100), true);
  // Tangent and perpendicular of each line: the two directions coincide pairwise.
  EXPECT_EQ(v.m_GuideLines.GetSize(), 2);
  // True starts the list afresh. Only the first line passes through (50, 50), so its tangent and
  // perpendicular make the 2.
  v.AddEntityGuides(CPoint2D(50, 50), true);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 2);
}

TEST(ViewGuides, SmartPolarSwitchGatesTheGuideSnap) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  v.AddOrthoGuides(CPoint2D(300, 300), true);
  v.m_bPointInput = 1;
  int x = 0, y = 0;
  v.WorldToClientPoint(CPoint2D(300, 300), x, y);
  // Two pixels off the vertical guide, so x comes back as 300 only if the snap acted.
  x += 2;
  CPoint2D p;
  v.m_Snaps.m_nSmartPolarSnap = 0;
  v.SnapCursor(p, x, y, false);
  EXPECT_EQ(v.m_bSmartPolarSnapped, 0);
  v.m_Snaps.m_nSmartPolarSnap = 1;
  v.SnapCursor(p, x, y, false);
  EXPECT_EQ(v.m_bSmartPolarSnapped, 1);
  EXPECT_NEAR(p.x, 300.0, 1e-9);
}
