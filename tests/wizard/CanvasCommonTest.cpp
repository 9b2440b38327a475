// The canvases' shared behaviour: measuring read-outs, zoom arithmetic, the paint cache, tips and menus.
#include "wizard/CanvasCommon.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"
#include "ui/TextLabel.h"

namespace wizard {
namespace {

// The angle is that of the direction from p1 to p2, with its sign: (30, 40) gives 53.13, straight
// left 180 and straight down -90. Lengths are divided by 25.4 for inches, so 50 mm reads 1.969 in.
TEST(FormatMeasureTest, ReadsDistanceAndAngleInBothUnits) {
  struct Case {
    CPoint2D p1, p2;
    bool inches;
    const char* expected;
  } cases[] = {
      {{0, 0}, {30, 40}, false, "dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°"},
      {{0, 0}, {30, 40}, true, "dx = 1.181 in, dy = 1.575 in, d = 1.969 in, alpha = 53.13°"},
      {{10, 5}, {-2, 5}, false, "dx = -12.00 mm, dy = 0.00 mm, d = 12.00 mm, alpha = 180.00°"},
      {{10, 5}, {10, -20}, false, "dx = 0.00 mm, dy = -25.00 mm, d = 25.00 mm, alpha = -90.00°"},
      {{0, 0}, {254, 0}, true, "dx = 10.000 in, dy = 0.000 in, d = 10.000 in, alpha = 0.00°"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMeasure(c.p1, c.p2, c.inches), c.expected);
}

TEST(FormatMeasureTest, ViewerReadOutsKeepTwoDecimalsInInches) {
  EXPECT_EQ(FormatViewerMeasure({0, 0}, {30, 40}, false),
            "dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°");
  // The same segment as above with one decimal less: 40 / 25.4 = 1.5748 reads 1.57 here and 1.575
  // in FormatMeasure.
  EXPECT_EQ(FormatViewerMeasure({0, 0}, {30, 40}, true),
            "dx = 1.18 in, dy = 1.57 in, d = 1.97 in, alpha = 53.13°");
  EXPECT_EQ(FormatCursorReadout(25.4, -50.8, true), "x = 1.00 in, y = -2.00 in");
  EXPECT_EQ(FormatCursorReadout(12.345, 0, false), "x = 12.35 mm, y = 0.00 mm");
}

// The form without a unit argument reads g_pUnits, so the test swaps that global for a unit object
// of its own.
TEST(FormatMeasureTest, FollowsTheProcessDisplayUnit) {
  CRasterUnit* saved = g_pUnits;
  EXPECT_EQ(FormatMeasure({0, 0}, {1, 0}), "dx = 1.00 mm, dy = 0.00 mm, d = 1.00 mm, alpha = 0.00°");
  testsupport::ScratchFolder dir;
  const CIniFile ini(dir.File("Settings.ini"));
  CRasterUnit units(ini);
  units.SetUnitCode(1, ini);
  g_pUnits = &units;
  EXPECT_EQ(FormatMeasure({0, 0}, {25.4, 0}), "dx = 1.000 in, dy = 0.000 in, d = 1.000 in, alpha = 0.00°");
  // The local `units` dies at the end of the test, so the global must not keep pointing to it. The
  // checks above are EXPECT, which do not return early past this line.
  g_pUnits = saved;
}

TEST(OrthoTest, ShiftSnapsToTheLargerAxis) {
  const CPoint2D start(10, 20);
  struct Case {
    CPoint2D in, out;
  } cases[] = {
      {{13, 23}, {10, 23}},  // |dy| == |dx|: vertical
      {{11, 30}, {10, 30}},  // steep: vertical
      {{40, 21}, {40, 20}},  // flat: horizontal
      {{-5, 19}, {-5, 20}},
  };
  // The sizes of the differences decide, not their signs: (-5, 19) is 15 left and 1 down from the
  // start, so y goes back to 20 and x stays.
  for (const Case& c : cases) {
    const CPoint2D p = ApplyOrtho(start, c.in);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
}

TEST(MeasureToolTest, RunsThroughItsStates) {
  CMeasureTool tool;
  EXPECT_EQ(tool.OnClick({1, 1}, false), "");  // idle: clicks are not measures
  EXPECT_EQ(tool.Start(), "Click the first point of the segment to measure...");
  // Moving before the first click gives no text, as there is no point to measure from yet.
  EXPECT_EQ(tool.OnMove({5, 5}, false, false), "");
  EXPECT_EQ(tool.OnClick({0, 0}, false), "Click the second point : ");
  EXPECT_TRUE(tool.HasRubberLine());
  // The second argument is the ortho switch: from (0, 0), 41 up beats 30 across, so x snaps to 0
  // and the distance is 41, not 50.81.
  EXPECT_EQ(tool.OnMove({30, 41}, true, false),
            "Click the second point : dx = 0.00 mm, dy = 41.00 mm, d = 41.00 mm, alpha = 90.00°");
  EXPECT_EQ(tool.OnMove({30, 40}, false, false),
            "Click the second point : dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°");
  // The final read-out uses the point of the last move, (30, 40); the click's own position (99,
  // 99) is ignored. An ortho-snapped end point therefore survives the click.
  EXPECT_EQ(tool.OnClick({99, 99}, false), "dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°");
  EXPECT_EQ(tool.GetState(), CMeasureTool::IDLE);
  EXPECT_FALSE(tool.HasRubberLine());
}

TEST(ViewerMeasureTest, SecondClickEndsAndKeepsTheReadOut) {
  CViewerMeasure m;
  m.OnMove({3, 3}, false, false);
  EXPECT_EQ(m.GetReadout(), "");
  // False means that the measure goes on; the second click returns true to report its end.
  EXPECT_FALSE(m.OnClick({0, 0}));
  m.OnMove({-7, 7}, true, false);  // |dy| == |dx| with Shift: vertical
  EXPECT_EQ(m.GetCurrent().x, 0.0);
  EXPECT_EQ(m.GetReadout(), "dx = 0.00 mm, dy = 7.00 mm, d = 7.00 mm, alpha = 90.00°");
  // As in CMeasureTool, the end point is that of the last move, so (50, 50) does not alter the
  // read-out.
  EXPECT_TRUE(m.OnClick({50, 50}));
  EXPECT_EQ(m.GetState(), 0);
  m.OnMove({1, 1}, false, false);  // after the end the read-out waits for its timer
  EXPECT_EQ(m.GetReadout(), "dx = 0.00 mm, dy = 7.00 mm, d = 7.00 mm, alpha = 90.00°");
  m.ClearReadout();
  EXPECT_EQ(m.GetReadout(), "");
}

// A request on a fitted view: the fit takes 4 pixels off each side length of the 804 x 604 window,
// giving a total of 800 x 600, the same as the client area.
SZoomRequest Fitted(double factor) {
  SZoomRequest r;
  r.window = {804, 604};
  r.client = {800, 600};
  r.total = FitTotalSize(r.window, false);
  r.factor = factor;
  return r;
}

TEST(ZoomTest, OutcomesAtTheLimits) {
  struct Case {
    SPixSize total;
    double factor;
    ZoomOutcome outcome;
  } cases[] = {
      {{800, 600}, kButtonZoomOut, ZoomOutcome::Fit},  // zoom out on the fit stays fitted
      {{800, 600}, kWheelZoomOut, ZoomOutcome::Fit},
      {{1300, 1000}, kViewerZoomOut, ZoomOutcome::Zoomed},  // 866 x 666: still above the window
      {{1200, 1000}, kViewerZoomOut, ZoomOutcome::Fit},     // 799 wide: below the window
      {{21000, 900}, kZoomIn, ZoomOutcome::Zoomed},         // 31500: still below the bar
      {{21334, 900}, kZoomIn, ZoomOutcome::Unchanged},      // 32001
      {{900, 21334}, kZoomIn, ZoomOutcome::Unchanged},
      {{900, 700}, 1e12, ZoomOutcome::Unchanged},  // no integer overflow
      {{900, 700}, kZoomIn, ZoomOutcome::Zoomed},
  };
  for (const Case& c : cases) {
    SZoomRequest r = Fitted(c.factor);
    // Replaces the fitted total, while window and client keep their sizes. A result below the
    // window goes back to the fit, and one beyond the upper bar is refused in either direction.
    r.total = c.total;
    EXPECT_EQ(ComputeZoom(r).outcome, c.outcome) << c.total.cx << "x" << c.total.cy << " by " << c.factor;
  }
}

TEST(ZoomTest, HalfTheClientOrLessChangesNothing) {
  // A window far larger than its client area (the zoom tests window and client separately).
  SZoomRequest r = Fitted(kZoomIn);
  // The window is made small so that a width of 999 is not taken for one below the window, which
  // would give Fit instead of Unchanged.
  r.window = {100, 100};
  r.client = {2000, 600};
  // 666 * 1.5 = 999 is within half the client width of 2000, so the zoom is refused; 668 * 1.5 =
  // 1002 just passes.
  r.total = {666, 700};  // 999 <= 1000
  EXPECT_EQ(ComputeZoom(r).outcome, ZoomOutcome::Unchanged);
  r.total = {668, 700};  // 1002
  EXPECT_EQ(ComputeZoom(r).outcome, ZoomOutcome::Zoomed);
}

TEST(ZoomTest, KeepsThePointUnderTheCursorOrTheCentre) {
  SZoomRequest r = Fitted(kZoomIn);
  r.total = {1000, 900};
  r.scroll = {101, 33};
  r.atCursor = true;
  r.cursor = {0, 0};  // top-left: the scroll position scales, truncated
  // With the cursor at the origin, 101 * 1.5 = 151.5 becomes 151 and 33 * 1.5 = 49.5 becomes 49.
  SZoomResult z = ComputeZoom(r);
  ASSERT_EQ(z.outcome, ZoomOutcome::Zoomed);
  EXPECT_EQ(z.total.cx, 1500);
  EXPECT_EQ(z.total.cy, 1350);
  EXPECT_EQ(z.scroll.x, 151);
  EXPECT_EQ(z.scroll.y, 49);

  r.cursor = {200, 100};
  r.clientOrigin = {2, 2};  // the preview subtracts its client edge
  z = ComputeZoom(r);
  // The content point under the cursor, 101 + 200 = 301, moves to 451 after truncation. Taking off
  // the cursor and the client edge, 202, leaves a scroll of 249 that keeps the point in place.
  EXPECT_EQ(z.scroll.x, int((101 + 200) * 1.5) - 202);
  EXPECT_EQ(z.scroll.y, int((33 + 100) * 1.5) - 102);

  r.atCursor = false;
  z = ComputeZoom(r);
  // Without a cursor the centre is held: half the window, 402, goes in before scaling and half the
  // client, 400, comes off after it, so x is 754 - 400 = 354.
  EXPECT_EQ(z.scroll.x, int((402 + 101) * 1.5) - 400);
  EXPECT_EQ(z.scroll.y, int((302 + 33) * 1.5) - 300);
}

TEST(ZoomTest, WheelAndFitSizes) {
  EXPECT_EQ(WheelZoomFactor(120), kZoomIn);
  EXPECT_EQ(WheelZoomFactor(-120), kWheelZoomOut);
  // A delta of zero counts as zooming out; a positive one is needed to zoom in.
  EXPECT_EQ(WheelZoomFactor(0), kWheelZoomOut);
  // Read as a full integer this value is positive and would zoom in, so the upper bits must be
  // dropped first.
  EXPECT_EQ(WheelZoomFactor(0x0001FF88), kWheelZoomOut);  // low 16 bits signed: -120
  EXPECT_EQ(FitTotalSize({500, 400}, false).cy, 396);
  EXPECT_EQ(FitTotalSize({500, 400}, true).cx, 496);
  // The flag takes a further 16 pixels off the height, 396 to 380, and leaves the width at 496.
  EXPECT_EQ(FitTotalSize({500, 400}, true).cy, 380);
}

TEST(PaintCacheTest, FactorShrinksToAFloorThenPaintsDirectly) {
  std::vector<int> widths;
  // Stands in for making the cache bitmap: it succeeds up to maxWidth and records each width
  // tried, starting afresh on every call.
  auto upTo = [&](int maxWidth) {
    widths.clear();
    return ChooseCacheFactor({1000, 500}, [&](int w, int h) {
      widths.push_back(w);
      EXPECT_EQ(h, w / 2);
      return w <= maxWidth;
    });
  };
  EXPECT_EQ(upTo(4000), 4.0);
  EXPECT_EQ(upTo(2300), 2.25);
  EXPECT_EQ(widths, (std::vector<int>{4000, 3000, 2250}));
  EXPECT_EQ(upTo(0), 0.0);  // nothing can be made: ends, never loops
  // Each try is three quarters of the one before: 4, 3, 2.25, 1.6875 and 1.265625 times 1000,
  // truncated. The next would be 0.949, smaller than the view, and is not tried.
  EXPECT_EQ(widths, (std::vector<int>{4000, 3000, 2250, 1687, 1265}));

  const SPixRect scaled = ScaleContentRect(InitialContentRect({1920, 1080}), 1.6875);
  EXPECT_EQ(scaled.right, 3240);
  // 1080 * 1.6875 = 1822.5, truncated to 1822.
  EXPECT_EQ(scaled.bottom, 1822);
}

TEST(PaintCacheTest, CoverageAndRecentring) {
  const SPixRect content{0, 0, 4000, 3000};
  EXPECT_TRUE(CacheCovers(content, {0, 0, 3999, 2999}));
  EXPECT_FALSE(CacheCovers(content, {0, 0, 4000, 100}));  // the right edge counts as outside
  EXPECT_FALSE(CacheCovers(content, {-1, 0, 100, 100}));
  // The view's centre is (5400, 1300) after truncation. The content keeps its 4000 x 3000 size and
  // is laid around that point, from (3400, -200) to (7400, 2800), so it covers the view again.
  const SPixRect moved = CentreContentOn(content, {5000, 1000, 5801, 1601});
  EXPECT_EQ(moved.left, 5400 - 2000);
  EXPECT_EQ(moved.top, 1300 - 1500);
  EXPECT_EQ(moved.Width(), 4000);
  EXPECT_EQ(moved.Height(), 3000);
  EXPECT_TRUE(CacheCovers(moved, {5000, 1000, 5801, 1601}));
}

TEST(CrosshairTest, UprightWithDefaultsAndTurnedByTheOptions) {
  // The last two arguments set the direction of line1: (0, 1) makes it vertical, and (1, 0) below
  // lays it flat, with line2 turned along with it.
  SCrosshair h = CrosshairGeometry(100, 50, 2000, 4, 0.0, 1.0);
  EXPECT_EQ(h.line1[0].x, 100);
  EXPECT_EQ(h.line1[0].y, 2050);
  EXPECT_EQ(h.line1[1].y, -1950);
  EXPECT_EQ(h.line2[0].x, 2100);
  EXPECT_EQ(h.line2[1].x, -1900);
  EXPECT_EQ(h.line2[1].y, 50);
  EXPECT_EQ(h.box[2].x, 96);
  EXPECT_EQ(h.box[2].y, 46);
  // The box is a closed outline of five points, so the last must repeat the first.
  EXPECT_EQ(h.box[4].x, h.box[0].x);
  h = CrosshairGeometry(0, 0, 10, 1, 1.0, 0.0);
  EXPECT_EQ(h.line1[0].x, 10);
  EXPECT_EQ(h.line1[0].y, 0);
  EXPECT_EQ(h.line2[0].y, -10);
}

TEST(TipLabelTest, PlacementAndStyle) {
  // Normally the label sits 10 pixels right of and below the given point: 100 + 10 and 40 + 10.
  EXPECT_EQ(TipLabelPosition({100, 40}, 600, 10, 800).x, 110);
  EXPECT_EQ(TipLabelPosition({100, 40}, 600, 10, 800).y, 50);
  EXPECT_EQ(TipLabelPosition({100, 40}, 750, 10, 800).x, 30);  // near the right edge: to the left
  CTextLabel label;
  StyleTipLabel(label, 0);
  EXPECT_EQ(label.m_crBackground, 0xE1FFFFu);
  StyleTipLabel(label, 1);
  EXPECT_EQ(label.m_crBackground, 0xFFFF80u);
}

TEST(TipCycleTest, CyclesTheSixTipsInOrder) {
  CTipCycle tips;
  EXPECT_EQ(tips.Next(), "Tip: Use the mouse-wheel to zoom");
  EXPECT_EQ(tips.Next(), "Tip: Click the middle mouse button to Fit to screen");
  EXPECT_EQ(tips.Next(), "Tip: Click the right mouse button for menu");
  EXPECT_EQ(tips.Next(), "Tip: Double click left mouse button for full screen preview");
  EXPECT_EQ(tips.Next(), "Tip: Click 2 points with the left mouse button to measure");
  EXPECT_EQ(tips.Next(), "Tip: When taking a measure press Shift key to go to Ortho mode");
  // The seventh call wraps round to the first tip.
  EXPECT_EQ(tips.Next(), "Tip: Use the mouse-wheel to zoom");
}

TEST(ViewerMenuTest, DropsWhatTheHostCannotOffer) {
  const std::vector<int> full{ID_FIT_TO_SCREEN,    ID_ZOOM_IN,         ID_ZOOM_OUT,        0,
                              ID_SAVE_IMAGE_TS1,   ID_OPEN_IN_TESSARO, ID_FAST_FULLSCREEN, 0,
                              ID_SHOW_TIP_MESSAGE, ID_SHOW_COORDINATES};
  EXPECT_EQ(ViewerMenuCommands(true, true), full);
  std::vector<int> noFull = full;
  // Erasing one command leaves others in its group, so the zeros between the groups still have
  // entries on both sides.
  std::erase(noFull, ID_FAST_FULLSCREEN);
  EXPECT_EQ(ViewerMenuCommands(false, true), noFull);
  std::vector<int> noSibling = full;
  std::erase(noSibling, ID_OPEN_IN_TESSARO);
  EXPECT_EQ(ViewerMenuCommands(true, false), noSibling);
}

TEST(HandOffTest, CounterAdvancesAndSkipsExistingFiles) {
  std::set<std::string> existing{"/t/Temp/TessaroFile2.ts1", "/t/Temp/TessaroFile3.ts1"};
  auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
  int counter = 1;
  EXPECT_EQ(NextHandOffPath("/t/Temp/", counter, exists), "/t/Temp/TessaroFile1.ts1");
  EXPECT_EQ(counter, 2);
  // The counter stands at 2; files 2 and 3 exist, so 4 is handed out and the counter moves on to
  // 5.
  EXPECT_EQ(NextHandOffPath("/t/Temp/", counter, exists), "/t/Temp/TessaroFile4.ts1");
  EXPECT_EQ(counter, 5);
  // When each candidate exists the search must still end, and the empty path reports that no name
  // was found.
  EXPECT_EQ(NextHandOffPath("/t/Temp/", counter, [](const std::string&) { return true; }), "");
}

}  // namespace
}  // namespace wizard
