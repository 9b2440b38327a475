// Zoom of the CAM view: scroll zoom, model zoom past the scroll limit and back, growth of the world
// rectangle on a zoom out, zoom to a rectangle and the fixed working area.
#include <gtest/gtest.h>

#include <cmath>

#include "CamCommandLineInput.h"
#include "CamZoomSupport.h"

namespace {

void ExpectSameRect(const CExtents2D& a, const CExtents2D& b, double tolerance) {
  EXPECT_NEAR(a.left, b.left, tolerance);
  EXPECT_NEAR(a.right, b.right, tolerance);
  EXPECT_NEAR(a.top, b.top, tolerance);
  EXPECT_NEAR(a.bottom, b.bottom, tolerance);
}

// What a zoom may change.
struct SViewState {
  CExtents2D view;
  int width, height, x, y, rebuilds;
  explicit SViewState(const CViewCam& v)
      : view(v.m_Viewport.m_rcView),
        width(v.m_nTotalWidth),
        height(v.m_nTotalHeight),
        x(v.GetScrollX()),
        y(v.GetScrollY()),
        rebuilds(v.m_nRebuilds) {}
  void ExpectUnchanged(const CViewCam& v) const {
    ExpectSameRect(v.m_Viewport.m_rcView, view, 0.0);
    EXPECT_EQ(v.m_nTotalWidth, width);
    EXPECT_EQ(v.m_nTotalHeight, height);
    EXPECT_EQ(v.GetScrollX(), x);
    EXPECT_EQ(v.GetScrollY(), y);
    EXPECT_EQ(v.m_nRebuilds, rebuilds);
  }
};

}  // namespace

TEST(CamZoom, ModelZoomAndBackRestoresTheViewRectangleExactly) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  v.m_Viewport.m_nMaxScrollSize = 5000;
  const CExtents2D start = v.m_Viewport.m_rcView;
  int steps = 0;
  while (!v.m_Viewport.m_bWorldZoom && steps++ < 20) v.ZoomBy(1.5, false);
  ASSERT_TRUE(v.m_Viewport.m_bWorldZoom);
  // The scroll area stopped below the limit; the switch kept the rectangle it had.
  EXPECT_LE(v.m_nTotalWidth, 5000);
  EXPECT_GT(v.m_nTotalWidth * 1.5, 5000);
  EXPECT_EQ(v.m_Viewport.m_rcBeforeWorldZoom.left, start.left);
  EXPECT_EQ(v.m_Viewport.m_rcBeforeWorldZoom.right, start.right);
  EXPECT_LT(v.m_Viewport.m_rcView.Width(), start.Width());
  const int width = v.m_nTotalWidth;
  v.ZoomBy(1.5, false);
  v.ZoomBy(1.5, false);
  EXPECT_EQ(v.m_nTotalWidth, width);
  EXPECT_NEAR(v.m_Viewport.m_dWorldZoomFactor, 1.5 * 1.5 * 1.5, 1e-9);
  // Every model-zoom step keeps the window's centre.
  const CPoint2D centre = v.GetVisibleWorldRect().GetCenter();
  v.ZoomBy(1.0 / 1.5, false);
  EXPECT_NEAR(v.GetVisibleWorldRect().GetCenter().x, centre.x, f.Pixels(1));
  v.ZoomBy(1.0 / 1.5, false);
  ASSERT_TRUE(v.m_Viewport.m_bWorldZoom);
  v.ZoomBy(1.0 / 1.5, false);
  EXPECT_FALSE(v.m_Viewport.m_bWorldZoom);
  EXPECT_EQ(v.m_Viewport.m_dWorldZoomFactor, 1.0);
  EXPECT_EQ(v.m_Viewport.m_rcView.left, start.left);
  EXPECT_EQ(v.m_Viewport.m_rcView.right, start.right);
  EXPECT_EQ(v.m_Viewport.m_rcView.top, start.top);
  EXPECT_EQ(v.m_Viewport.m_rcView.bottom, start.bottom);
  // Zoom Extents leaves model zoom too.
  while (!v.m_Viewport.m_bWorldZoom && steps++ < 40) v.ZoomBy(1.5, false);
  ASSERT_TRUE(v.m_Viewport.m_bWorldZoom);
  v.OnZoomExtents();
  EXPECT_FALSE(v.m_Viewport.m_bWorldZoom);
  EXPECT_EQ(v.m_Viewport.m_dWorldZoomFactor, 1.0);
}

TEST(CamZoom, AZoomOutPastTheWindowGrowsTheWorldRectangle) {
  struct SCase {
    double factor;
    int percent;
  };
  // p = truncate(1 / f x 100 - 100).
  for (const SCase c : {SCase{0.666, 50}, SCase{0.7, 42}, SCase{0.91, 9}}) {
    CamZoomFixture f;
    CViewCam& v = *f.view;
    f.ShowWorld(0, 0, 400, 300, 410, 310);
    const CPoint2D centre = v.ClientToWorld(200, 150);
    const int rebuilds = v.m_nRebuilds;
    v.ZoomBy(c.factor, false);
    EXPECT_NEAR(v.m_Viewport.m_rcView.Width(), 400.0 * (1 + 2 * c.percent / 100.0), 1e-9) << c.factor;
    EXPECT_NEAR(v.m_Viewport.m_rcView.Height(), 300.0 * (1 + 2 * c.percent / 100.0), 1e-9) << c.factor;
    // The scroll area stays; the point at the client centre stays there.
    EXPECT_EQ(v.m_nTotalWidth, 410);
    const CPoint2D after = v.ClientToWorld(200, 150);
    EXPECT_NEAR(after.x, centre.x, f.Pixels(1));
    EXPECT_NEAR(after.y, centre.y, f.Pixels(1));
    EXPECT_DOUBLE_EQ(f.pendingZoom, c.factor * 0.8);
    EXPECT_EQ(f.zoomRepaints, 1);
    EXPECT_EQ(v.m_nRebuilds, rebuilds + 1);
  }
}

TEST(CamZoom, ScrollZoomKeepsTheAnchorAndOneIsAZoomOut) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  const CPoint2D centre = v.ClientToWorld(200, 150);
  v.m_Viewport.m_bAtExtents = 1;
  v.ZoomBy(1.0, false);
  // The zoom-out path keeps the extents flag and, at the window size, the scroll area.
  EXPECT_EQ(v.m_Viewport.m_bAtExtents, 1);
  EXPECT_EQ(v.m_nTotalWidth, 400);
  v.ZoomBy(1.5, false);
  EXPECT_EQ(v.m_Viewport.m_bAtExtents, 0);
  EXPECT_EQ(v.m_nTotalWidth, 600);
  EXPECT_EQ(v.m_nTotalHeight, 450);
  EXPECT_DOUBLE_EQ(f.pendingZoom, 1.5);
  EXPECT_NEAR(v.ClientToWorld(200, 150).x, centre.x, f.Pixels(1));
  EXPECT_NEAR(v.ClientToWorld(200, 150).y, centre.y, f.Pixels(1));
  // The wheel keeps the point under the cursor.
  const CPoint2D under = v.ClientToWorld(50, 60);
  v.OnMouseWheel(120, 50, 60);
  EXPECT_EQ(v.m_nTotalWidth, 900);
  EXPECT_NEAR(v.ClientToWorld(50, 60).x, under.x, f.Pixels(1));
  EXPECT_NEAR(v.ClientToWorld(50, 60).y, under.y, f.Pixels(1));
}

TEST(CamZoom, ARectangleIsShownWholeAndCentred) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  CExtents2D tall;
  tall.Set(100, 100, 150, 250);
  v.ZoomToRect(tall, true);
  // k = min(400 / 50, 300 / 150) = 2: the whole height, centred, with more than the width.
  EXPECT_EQ(v.m_nTotalWidth, 800);
  EXPECT_EQ(v.m_nTotalHeight, 600);
  CExtents2D expected;
  expected.Set(25, 100, 225, 250);
  ExpectSameRect(v.GetVisibleWorldRect(), expected, f.Pixels(1));
}

TEST(CamZoom, ARectangleWithoutAreaChangesNothing) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  v.ZoomBy(1.5, false);
  const SViewState before(v);
  CExtents2D point;
  point.Set(120, 80, 120, 80);
  v.ZoomToRect(point, true);
  CExtents2D flat;
  flat.Set(100, 80, 180, 80);
  v.ZoomToRect(flat, true);
  before.ExpectUnchanged(v);
  // A typed window height of 0 about a centre is asked for again.
  f.Type("ZOOM");
  f.Type("C");
  f.Type("100,100");
  ASSERT_EQ(v.m_nInputState, 210);
  const std::string prompt = v.m_strPrompt;
  f.Type("0");
  EXPECT_EQ(v.m_nInputState, 210);
  EXPECT_EQ(f.panel.GetLastLine(), prompt);
  before.ExpectUnchanged(v);
}

TEST(CamZoom, AFixedWorkingAreaBoundsTheZoom) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  CDocCamData& data = *f.doc.GetData();
  data.m_bFixedWorkArea = true;
  data.m_rcWorkArea.Set(0, 0, 400, 300);
  const SViewState before(v);
  CExtents2D outside;
  outside.Set(350, 100, 450, 200);
  v.ZoomToRect(outside, true);
  before.ExpectUnchanged(v);
  CExtents2D inside;
  inside.Set(100, 100, 200, 175);
  v.ZoomToRect(inside, true);
  EXPECT_EQ(v.m_nTotalWidth, 1600);
  // ZOOM C: a window reaching past the area is not shown; one inside it is, centred.
  const SViewState zoomed(v);
  v.ZoomCentred(CPoint2D(390, 150), 50);
  zoomed.ExpectUnchanged(v);
  // Past the view's own area the area grows, within the fixed one.
  f.ShowWorld(100, 50, 300, 200, 400, 300);
  v.ZoomCentred(CPoint2D(45, 100), 60);
  const CExtents2D shown = v.GetVisibleWorldRect();
  EXPECT_NEAR((shown.left + shown.right) / 2, 45, f.Pixels(1));
  EXPECT_NEAR((shown.bottom + shown.top) / 2, 100, f.Pixels(1));
  EXPECT_NEAR(shown.Height(), 60, f.Pixels(2));
  EXPECT_GE(v.m_Viewport.m_rcView.left, 0);
  EXPECT_GE(v.m_Viewport.m_rcView.bottom, 0);
  EXPECT_LE(v.m_Viewport.m_rcView.right, 400);
  EXPECT_LE(v.m_Viewport.m_rcView.top, 300);
  // Growing past the area turns into Zoom Extents.
  f.pendingZoom = 0.5;
  v.m_Viewport.m_bAtExtents = 0;
  EXPECT_EQ(v.EnlargeWorkingArea(300), 0);
  EXPECT_EQ(v.m_Viewport.m_bAtExtents, 1);
  EXPECT_EQ(f.pendingZoom, 1.0);
}

TEST(CamZoom, DynamicZoomMovesAndSizesAFrameThenShowsIt) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  const CExtents2D start = v.GetVisibleWorldRect();
  f.Type("ZOOM");
  f.Type("D");
  ASSERT_EQ(v.m_nInputState, 211);
  // The frame keeps the starting view's aspect, shrunk until it fits the extents now shown.
  const CExtents2D shown = v.GetVisibleWorldRect();
  EXPECT_LE(v.m_rcDynZoom.Width(), shown.Width() + 1e-9);
  EXPECT_LE(v.m_rcDynZoom.Height(), shown.Height() + 1e-9);
  EXPECT_NEAR(v.m_rcDynZoom.Width() / v.m_rcDynZoom.Height(), start.Width() / start.Height(), 1e-9);
  EXPECT_NEAR(v.m_dDynZoomWidth, v.m_rcDynZoom.Width(), 1e-9);
  EXPECT_NEAR(v.m_ptDynZoomCenter.x, (start.left + start.right) / 2, f.Pixels(1));
  // A click switches to sizing with the pointer on the frame's right edge, and back.
  ClickAt(v, 0, 0);
  EXPECT_EQ(v.m_nInputState, 212);
  EXPECT_NEAR(v.m_ptMouse.x, v.m_ptDynZoomCenter.x + v.m_dDynZoomWidth / 2, 1e-9);
  ClickAt(v, 0, 0);
  EXPECT_EQ(v.m_nInputState, 211);
  // Moving the pointer carries the frame; Enter shows the frame and ends the command.
  v.OnMouseMove(215, 155);
  const CPoint2D centre = v.m_ptDynZoomCenter;
  const double width = v.m_dDynZoomWidth;
  const double height = width * v.m_rcDynZoom.Height() / v.m_rcDynZoom.Width();
  EXPECT_NE(centre.x, v.m_rcDynZoom.GetCenter().x);
  f.Type("");
  EXPECT_EQ(v.m_nCommand, 0);
  // The whole frame is shown, as wide as the window allows.
  const CExtents2D result = v.GetVisibleWorldRect();
  const double tol = f.Pixels(1);
  EXPECT_LE(result.left, centre.x - width / 2 + tol);
  EXPECT_GE(result.right, centre.x + width / 2 - tol);
  EXPECT_LE(result.bottom, centre.y - height / 2 + tol);
  EXPECT_GE(result.top, centre.y + height / 2 - tol);
  EXPECT_NEAR(result.Width(), width, f.Pixels(2));
  // Escape goes back to the frame's starting rectangle.
  f.Type("ZOOM");
  f.Type("D");
  const CExtents2D frame = v.m_rcDynZoom;
  v.OnCommand(ID_ESCAPE);
  EXPECT_EQ(v.m_nCommand, 0);
  const CExtents2D back = v.GetVisibleWorldRect();
  EXPECT_NEAR((back.left + back.right) / 2, (frame.left + frame.right) / 2, f.Pixels(1));
  EXPECT_NEAR(back.Width(), frame.Width(), f.Pixels(2));
}
