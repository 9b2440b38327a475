// The mouse buttons of the CAD view on a fake clock: double clicks, drags that pan, windows made
// with two clicks or typed points, the zoom window, the middle button, the right button as Enter
// or context menu, and faults inside the handlers.
#include <gtest/gtest.h>

#include <algorithm>

#include "ClickTestSupport.h"
#include "shell/DiagLog.h"
#include "shell/SeException.h"

namespace {

// The record has static storage, so the pointer handed to CSeException stays valid while the
// exception unwinds out of the lambda that threw it.
const SExceptionRecord kFault{kExceptionAccessViolation, 0x1234, nullptr};

// The keyword went through the command line (the command table logs every keyword it is given).
bool Logged(const std::string& keyword) {
  // Compares whole entries, not parts of them. g_TraceList is global and keeps earlier keywords,
  // so a caller clears it before the steps it wants to judge.
  return std::find(g_TraceList.begin(), g_TraceList.end(), keyword) != g_TraceList.end();
}

}  // namespace

TEST(MouseButtons, SecondPressWithinTheDoubleClickTimeAndBelow20PixelsIsADoubleClick) {
  struct Case {
    int dx, dy;
    uint32_t ms;
    bool doubleClick;
  };
  // The distance limit holds for each axis by itself: (19, 19) is about 27 pixels away in a
  // straight line and still counts, while 20 on one axis alone does not. The time limit is
  // exclusive as well: 499 ms passes, 500 ms fails.
  for (const Case& c : {Case{19, 0, 100, true}, Case{0, 19, 100, true}, Case{20, 0, 100, false},
                        Case{0, 20, 100, false}, Case{19, 19, 499, true}, Case{0, 0, 500, false}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " after " << c.ms);
    ClickFixture f;
    g_TraceList.clear();
    // The first click picks a line, which leaves no command running.
    const CPoint2D at = f.view->ClientToWorld(200, 150);
    f.Line(at.x - 50, at.y, at.x + 50, at.y);
    SMouseInput in = f.At(200, 150);
    in.lbutton = true;
    f.view->OnLButtonDown(in);
    f.view->OnLButtonUp(f.At(200, 150));
    f.clock.Advance(c.ms);
    in = f.At(200 + c.dx, 150 + c.dy);
    in.lbutton = true;
    f.view->OnLButtonDown(in);
    // A double click with no command runs the properties keyword and arms nothing.
    EXPECT_EQ(Logged("PROPERTY"), c.doubleClick);
    EXPECT_EQ(f.view->m_bLButtonDown, c.doubleClick ? 0 : 1);
    // A plain second press overwrites the stored position, for example 220 for dx = 20. A double
    // click returns before that and leaves the 200 of the first press.
    EXPECT_EQ(f.view->m_ptLastDown[0], c.doubleClick ? 200 : 200 + c.dx);
  }
}

TEST(MouseButtons, DoubleClickDuringACommandDoesNothing) {
  ClickFixture f;
  f.Type("ID");
  ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_ID);
  g_TraceList.clear();
  SMouseInput in = f.At(200, 150);
  in.lbutton = true;
  f.view->OnLButtonDown(in);
  // Same pixel and only 10 ms later, so time and distance both qualify. The running ID command is
  // what keeps the properties keyword from being run.
  f.clock.Advance(10);
  // The record is reused, so its tick has to be brought up to the advanced clock by hand.
  in.tick = *f.clock.tick;
  f.view->OnLButtonDown(in);
  EXPECT_FALSE(Logged("PROPERTY"));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ID);
}

TEST(MouseButtons, ReleaseBelow35PixelsIsAClickFrom35ItPans) {
  // The two values on either side of the drag limit; at 34 the move leaves command and scroll
  // position as they were.
  for (const int distance : {34, 35}) {
    SCOPED_TRACE(distance);
    ClickFixture f;
    // Zoomed in, so that the view can scroll both ways.
    f.view->ZoomBy(4.0, false);
    f.view->SetScrollPosition(600, 400, false);
    SMouseInput in = f.At(150, 150);
    f.view->OnMouseMove(in);
    in.lbutton = true;
    f.view->OnLButtonDown(in);
    in = f.At(150 + distance, 150);
    in.lbutton = true;
    f.view->OnMouseMove(in);
    EXPECT_EQ(f.view->m_nCommand, distance == 35 ? CViewCad::CMD_PAN : CViewCad::CMD_PICK);
    // The drawing follows the cursor: dragging 35 pixels to the right lowers the scroll position
    // from 600 to 565.
    EXPECT_EQ(f.view->GetScrollX(), distance == 35 ? 600 - 35 : 600);
    // A held left button captures the mouse, drag or not.
    EXPECT_EQ(f.view->m_bCaptured, 1);
    f.view->OnLButtonUp(f.At(150 + distance, 150));
    if (distance == 35) {
      // The release ends the pan and skips the window step.
      EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
      EXPECT_EQ(f.view->m_nInputState, 0);
      EXPECT_EQ(f.view->m_bCaptured, 0);
    } else {
      // A click on empty space starts a selection window.
      EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_SELECT_WINDOW);
      EXPECT_EQ(f.view->m_nInputState, 2);
    }
    EXPECT_EQ(f.view->m_bLButtonDown, 0);
  }
}

TEST(MouseButtons, TwoClicksMakeAWindowLeftToRightInsideRightToLeftCrossing) {
  for (const bool leftToRight : {true, false}) {
    SCOPED_TRACE(leftToRight);
    ClickFixture f;
    // Lies wholly within the window from (100, 100) to (300, 250), so both directions select it.
    CCadEntity& inside = f.Line(150, 150, 200, 200);
    // Runs from x = 200 to x = 350 and so leaves the window through its right edge at 300. Only
    // the crossing window, drawn right to left, takes it.
    CCadEntity& crossing = f.Line(200, 120, 350, 120);
    int x1, y1, x2, y2;
    f.Pixel(CPoint2D(100, 100), x1, y1);
    f.Pixel(CPoint2D(300, 250), x2, y2);
    f.Click(leftToRight ? x1 : x2, leftToRight ? y1 : y2);
    ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_SELECT_WINDOW);
    ASSERT_EQ(f.view->m_nInputState, 2);
    f.Click(leftToRight ? x2 : x1, leftToRight ? y2 : y1);
    EXPECT_TRUE(inside.IsSelected());
    EXPECT_EQ(crossing.IsSelected(), !leftToRight);
    EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
    EXPECT_EQ(f.view->m_nInputState, 0);
    EXPECT_EQ(f.view->m_TempEntity[0].GetType(), 0);
    EXPECT_NE(f.panel.GetPanelText().find(leftToRight ? "Selected 1 objects" : "Selected 2 objects"),
              std::string::npos);
  }
}

TEST(MouseButtons, TypedPointInStateZeroStartsAndClosesAWindow) {
  ClickFixture f;
  // Fits between the typed corners (10, 20) and (100, 100). The second corner is to the right of
  // the first, so the entity must lie fully inside to be selected.
  CCadEntity& inside = f.Line(50, 50, 60, 80);
  f.Type("10,20");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_SELECT_WINDOW);
  EXPECT_EQ(f.view->m_nInputState, 2);
  EXPECT_DOUBLE_EQ(f.view->m_ptWindowFirst.x, 10.0);
  EXPECT_DOUBLE_EQ(f.view->m_ptWindowFirst.y, 20.0);
  EXPECT_EQ(f.view->m_bLButtonDown, 0);
  f.Type("100,100");
  EXPECT_TRUE(inside.IsSelected());
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
  EXPECT_EQ(f.view->m_nInputState, 0);
}

TEST(MouseButtons, ClickOnAnEntityPicksItAndEndsTheCommandState) {
  ClickFixture f;
  CCadEntity& line = f.Line(100, 100, 300, 100);
  int x, y;
  f.Pixel(CPoint2D(200, 100), x, y);
  f.Click(x, y);
  EXPECT_TRUE(line.IsGripSelected());
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
  EXPECT_EQ(f.view->m_nInputState, 0);
  // The click is the last and the base point; the reset that ends the pick removed the guides.
  EXPECT_EQ(f.view->m_bHasLastPoint, 1);
  // Pixel gives whole pixels, so the click converted back to world units can miss 200 by a
  // fraction; the pick tolerance bounds that error.
  EXPECT_NEAR(f.view->m_ptBase.x, 200.0, f.view->GetPickTolerance());
  EXPECT_EQ(f.view->m_GuideLines.GetSize(), 0);
}

TEST(MouseButtons, ZoomWindowFromTheMenuZoomsToTheGrownRectangle) {
  ClickFixture f;
  f.view->OnZoomWindow();
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ZOOM_WINDOW);
  EXPECT_EQ(f.view->m_nInputState, 1);
  EXPECT_NE(f.panel.GetPanelText().find("Click a corner of the area"), std::string::npos);
  int x1, y1, x2, y2;
  f.Pixel(CPoint2D(100, 100), x1, y1);
  f.Pixel(CPoint2D(200, 150), x2, y2);
  f.Click(x1, y1);
  EXPECT_EQ(f.view->m_nInputState, 2);
  EXPECT_NE(f.panel.GetPanelText().find("Pick the opposite corner"), std::string::npos);
  f.Click(x2, y2);
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
  EXPECT_EQ(f.view->m_nInputState, 0);
  // The corners' rectangle grown by 5 per cent of its width and height on each side, zoomed to.
  CExtents2D grown;
  // Built from the corners the view stored, not from the nominal (100, 100) and (200, 150),
  // because rounding to pixels shifts them slightly.
  grown.SetFromPoints(f.view->m_ptWindowFirst, f.view->m_ptWindowSecond);
  EXPECT_NEAR(grown.Width(), 100.0, 2.0);
  // For a rectangle of about 100 by 50 this adds 5 at the left and right and 2.5 at the top and
  // bottom, giving about 110 by 55.
  grown.Inflate(grown.Width() * 0.05, grown.Height() * 0.05);
  ClickFixture g;
  // A second, untouched view zooms to the same rectangle directly, so both results go through the
  // same fitting to the window and can be compared exactly.
  g.view->ZoomToRect(grown, true);
  const CExtents2D v = f.view->GetVisibleWorldRect(), expected = g.view->GetVisibleWorldRect();
  EXPECT_DOUBLE_EQ(v.left, expected.left);
  EXPECT_DOUBLE_EQ(v.top, expected.top);
  EXPECT_DOUBLE_EQ(v.Width(), expected.Width());
}

TEST(MouseButtons, MiddleDoubleClickZoomsToExtentsAndADragPansAndRestoresTheCommand) {
  ClickFixture f;
  f.Line(0, 0, 40, 30);
  f.Drawing().InvalidateExtents();
  SMouseInput in = f.At(200, 150);
  in.mbutton = true;
  f.view->OnMButtonDown(in);
  f.view->OnMButtonUp(f.At(200, 150));
  f.clock.Advance(100);
  in.tick = *f.clock.tick;
  f.view->OnMButtonDown(in);
  EXPECT_EQ(f.view->m_Viewport.m_bAtExtents, 1);
  EXPECT_LT(f.view->GetVisibleWorldRect().Width(), 100.0);

  ClickFixture g;
  g.Type("ID");
  g.view->ZoomBy(4.0, false);
  g.view->SetScrollPosition(600, 400, false);
  in = g.At(200, 150);
  in.mbutton = true;
  g.view->OnMButtonDown(in);
  in.x = 150;
  in.y = 120;
  g.view->OnMouseMove(in);
  EXPECT_EQ(g.view->m_nCommand, CViewCad::CMD_PAN);
  EXPECT_EQ(g.view->m_nSavedCommand, CViewCad::CMD_ID);
  // The cursor went 50 pixels left and 30 up, so the scroll position grows from (600, 400) to
  // (650, 430).
  EXPECT_EQ(g.view->GetScrollX(), 650);
  EXPECT_EQ(g.view->GetScrollY(), 430);
  g.view->OnMButtonUp(g.At(140, 120));
  EXPECT_EQ(g.view->m_nCommand, CViewCad::CMD_ID);
  EXPECT_EQ(g.view->m_nSavedCommand, 0);
  // The release came 10 pixels further left than the last move, and that remainder is still
  // applied: 650 becomes 660.
  EXPECT_EQ(g.view->GetScrollX(), 660);
}

TEST(MouseButtons, RightReleaseIsEnterWhenQuickWithoutShiftElseTheMenu) {
  struct Case {
    int option;
    uint32_t ms;
    bool shift;
    bool enter;
  };
  // 200 ms is still quick and 201 ms is not. Shift brings up the menu even after 50 ms, and so
  // does option 0.
  for (const Case& c : {Case{1, 200, false, true}, Case{1, 201, false, false}, Case{1, 50, true, false},
                        Case{0, 50, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.ms << " " << c.shift);
    ClickFixture f;
    // g_Options is global, so each case sets the option itself and doesn't inherit the previous
    // one.
    g_Options.m_nRightClickEnter = c.option;
    int menus = 0;
    // Takes the place of the real menu, counts its calls and returns 0, after which no command is
    // started.
    f.view->m_fnTrackContextMenu = [&](const std::vector<std::pair<unsigned, std::string>>&, int x, int y) {
      EXPECT_EQ(x, 120);
      EXPECT_EQ(y, 80);
      ++menus;
      return 0u;
    };
    // The keyword is left in the panel without Enter, so ID starts only if the right click acts as
    // Enter.
    f.panel.SetPanelText(f.panel.GetPanelText() + "ID");
    SMouseInput in = f.At(120, 80, c.shift);
    in.rbutton = true;
    f.view->OnRButtonDown(in);
    f.clock.Advance(c.ms);
    f.view->OnRButtonUp(f.At(120, 80, c.shift));
    EXPECT_EQ(menus, c.enter ? 0 : 1);
    EXPECT_EQ(f.view->m_nCommand, c.enter ? CViewCad::CMD_ID : CViewCad::CMD_PICK);
  }
}

TEST(MouseButtons, FaultInAHandlerResetsTheCommandAndLeavesTheViewUsable) {
  ClickFixture f;
  f.Type("ID");
  ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_ID);
  f.view->m_fnTrackContextMenu = [](const std::vector<std::pair<unsigned, std::string>>&, int,
                                    int) -> unsigned {
    throw CSeException(kExceptionAccessViolation, &kFault);
  };
  SMouseInput in = f.At(100, 100);
  in.rbutton = true;
  f.view->OnRButtonDown(in);
  // Far beyond the 200 ms limit, so the release goes to the menu hook, which throws.
  f.clock.Advance(1000);
  f.view->OnRButtonUp(f.At(100, 100));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
  EXPECT_EQ(f.view->m_nInputState, 0);
  EXPECT_EQ(f.view->m_bBusy, 0);

  // A fault inside the dispatcher of a left release: the button state is cleared all the same.
  CCadEntity& a = f.Line(100, 100, 300, 300);
  // Crosses the first line at (200, 200). A click there finds two candidates, so the view asks the
  // chooser hook, which throws.
  f.Line(100, 300, 300, 100);
  f.view->m_DialogHooks.m_fnChooseObject = [](const std::vector<int32_t>&, const std::vector<int>&) -> int {
    throw CSeException(kExceptionAccessViolation, &kFault);
  };
  int x, y;
  f.Pixel(CPoint2D(200, 200), x, y);
  f.Click(x, y);
  EXPECT_EQ(f.view->m_bLButtonDown, 0);
  EXPECT_EQ(f.view->m_bPressAccepted, 1);
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
  EXPECT_FALSE(a.IsSelected());
  // The view goes on working: a click on one line picks it.
  f.view->m_DialogHooks.m_fnChooseObject = nullptr;
  // Only the first line passes through (120, 120); the other is at y = 280 there, so no choice is
  // needed.
  f.Pixel(CPoint2D(120, 120), x, y);
  f.Click(x, y);
  EXPECT_TRUE(a.IsSelected());
}

TEST(MouseButtons, ReleaseWithoutAnArmedPressIsIgnored) {
  ClickFixture f;
  // No press came first, so the release must neither start a selection window nor record a last
  // point.
  f.view->OnLButtonUp(f.At(100, 100));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
  EXPECT_EQ(f.view->m_nInputState, 0);
  EXPECT_EQ(f.view->m_bHasLastPoint, 0);
}

TEST(MouseButtons, PressesAreNotedInTheSharedClickState) {
  ClickFixture f;
  SMouseInput in = f.At(33, 44);
  in.rbutton = true;
  f.view->OnRButtonDown(in);
  EXPECT_EQ(g_ViewClickState.nX, 33);
  EXPECT_EQ(g_ViewClickState.nY, 44);
  EXPECT_EQ(g_ViewClickState.nButton, 3);
  // The press clears the flag and the release below sets it again. The state is global, so a value
  // left by an earlier click must not survive the press.
  EXPECT_EQ(g_ViewClickState.bReleased, 0);
  f.view->m_fnTrackContextMenu = [](const std::vector<std::pair<unsigned, std::string>>&, int, int) {
    return 0u;
  };
  f.view->OnRButtonUp(f.At(33, 44));
  EXPECT_EQ(g_ViewClickState.bReleased, 1);
}
