// The cursor tooltip and the reference lines of a rubber line on a CAD view without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "CommandLineSupport.h"
#include "cad/view/CursorTip.h"
#include "shell/Globals.h"

namespace {

// Puts the view into the base step of MOVE with a horizontal rubber line of length 100, tooltip on
// and reference lines off. A test then changes one flag or the line and calls Tip() or
// BuildCursorTip(), which rebuilds the labels from the view's current state.
struct TipFixture : CommandLineFixture {
  TipFixture() {
    g_bDrawCursor = true;
    g_Options.m_nShowCursorTooltip = 1;
    g_Options.m_nShowReferenceLines = 0;
    view->m_nCommand = CViewCad::CMD_MOVE;
    view->m_nInputState = CViewCad::STATE_MOVE_BASE;
    view->m_nRubberMode = 1;
    Rubber(CPoint2D(0, 0), CPoint2D(100, 0));
  }
  ~TipFixture() { g_Options = options; }
  void Rubber(CPoint2D base, CPoint2D cursor) {
    // Both base points and the cursor must agree with the line handed to SetRubberLine, so tests
    // go through here instead of setting one of them alone.
    view->m_ptBase = view->m_ptRubberBase = base;
    view->m_ptCursor = cursor;
    view->SetRubberLine(base);
  }
  std::string Tip() {
    view->BuildCursorTip();
    return view->m_TipLabels.empty() ? std::string("<none>") : view->m_TipLabels[0]->m_lines.at(0);
  }
  // The distance, 5% of the visible world width, at which the reference lines are expected beside
  // the rubber line. It depends on the zoom, so the tests compute it instead of writing a number.
  double W() const { return 0.05 * view->GetVisibleWorldRect().Width(); }
  // This initializer runs before the constructor body, so it keeps the options as they were before
  // the fixture changes them, and the destructor can put them back.
  COptionsData options = g_Options;
};

}  // namespace

TEST(CursorTip, DistanceAngleAndTheAidThatPlacedTheCursor) {
  TipFixture f;
  EXPECT_EQ(f.Tip(), "100.0000 < 0.00\u00B0");
  EXPECT_EQ(f.view->m_TipLabels[0]->m_crBackground, 0xE1FFFFu);
  f.view->m_bOrthoSnapped = 1;
  EXPECT_EQ(f.Tip(), "Ortho Snap : 100.0000 < 0.00\u00B0");
  f.view->m_bRadialSnapped = 1;
  // With both flags set the radial aid is named first, whichever was set first.
  EXPECT_EQ(f.Tip(), "Radial Snap / Ortho Snap : 100.0000 < 0.00\u00B0");
  f.view->m_bOrthoSnapped = 0;
  EXPECT_EQ(f.Tip(), "Radial Snap : 100.0000 < 0.00\u00B0");
  f.view->m_bRadialSnapped = 0;
  f.view->m_bSmartPolarSnapped = 1;
  f.view->m_strGuideTip = "45\u00B0";
  EXPECT_EQ(f.Tip(), "Smart Polar Snap (45\u00B0) : 100.0000 < 0.00\u00B0");
  f.view->m_bSmartPolarSnapped = 0;
  f.view->m_Deferred.tangent = 1;
  EXPECT_EQ(f.Tip(), "Deferred Tangent Snap : 100.0000 < 0.00\u00B0");
  f.Rubber(CPoint2D(0, 0), CPoint2D(-3, -4));
  f.view->m_Deferred.tangent = 0;
  // The angle is signed: a line to (-3, -4) has length 5 and reads -126.87, not 233.13.
  EXPECT_EQ(f.Tip(), "5.0000 < -126.87\u00B0");
}

TEST(CursorTip, PlacedRightOfTheCursorOrLeftAtTheEdge) {
  TipFixture f;
  const std::string tip = f.Tip();
  int x = 0, y = 0;
  f.view->WorldToClientPoint(f.view->m_ptCursor, x, y);
  // The width is 7 pixels for each character, here 112. The degree sign takes two bytes in UTF-8,
  // so counting bytes would give 17 characters and a label 7 pixels too wide.
  const int width = 7 * 16;  // "100.0000 < 0.00°" is 16 characters
  ASSERT_EQ(tip, "100.0000 < 0.00\u00B0");
  const CTextLabel& label = *f.view->m_TipLabels[0];
  EXPECT_EQ(label.m_y, y + 10);
  EXPECT_EQ(label.m_x, x + 10 + width > f.view->GetClientWidth() ? x - width : x + 10);
  // Five pixels from the left edge there is room on the right, so this label has to take the
  // right-hand place whatever the first one did.
  f.Rubber(CPoint2D(0, 0), f.view->ClientToWorld(5, 5));
  f.Tip();
  f.view->WorldToClientPoint(f.view->m_ptCursor, x, y);
  EXPECT_EQ(f.view->m_TipLabels[0]->m_x, x + 10);
}

// A cursor far off the drawing has its pixel clamped to the int range: the label's column stays in it.
TEST(CursorTip, LabelOfAFarCursorStaysInTheIntRange) {
  const int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  // Two characters are 14 pixels wide. The column top + 10 does not fit in an int, so the label
  // goes to the left, at top - 14.
  EXPECT_EQ(TipLabelX(top, "ab", 200), top - 14);
  // An empty text has width 0, so the left-hand place is the cursor column itself; top - 5 + 10
  // would already overflow.
  EXPECT_EQ(TipLabelX(top - 5, "", 200), top - 5);
  EXPECT_EQ(TipLabelX(bottom, "ab", 200), bottom + 10);
  // The right end would be bottom + 24, past the client width of bottom + 20, so the label goes
  // left. There bottom - 14 is below the int range and is held at bottom.
  EXPECT_EQ(TipLabelX(bottom, "ab", bottom + 20), bottom);
  // The client pixel of a point far off the drawing stays clamped, whatever the scroll position.
  TipFixture f;
  int x = 0, y = 0;
  f.view->WorldToClientPoint(CPoint2D(1e300, -1e300), x, y);
  // World y grows upwards and client y downwards, so a y of -1e300 ends at the largest pixel, as x
  // does.
  EXPECT_EQ(x, top);
  EXPECT_EQ(y, top);
  f.view->WorldToClientPoint(CPoint2D(-1e300, 1e300), x, y);
  EXPECT_LT(x, bottom / 2);
  EXPECT_LT(y, bottom / 2);
}

TEST(CursorTip, NothingWithoutRubberLineOrInQuietStates) {
  TipFixture f;
  f.view->m_nRubberMode = 0;
  // Leaves an entity behind as if from an earlier build: BuildCursorTip has to empty this drawing
  // even when it then shows nothing.
  f.view->m_TempDrawing[4].AddNew(nullptr);
  EXPECT_EQ(f.Tip(), "<none>");
  EXPECT_TRUE(f.view->m_TempDrawing[4].IsEmpty());
  f.view->m_nRubberMode = 1;
  // The rubber line is back on, so the input state alone suppresses the tip here.
  f.view->m_nInputState = 245;
  EXPECT_EQ(f.Tip(), "<none>");
  f.view->m_nInputState = CViewCad::STATE_MOVE_BASE;
  g_bDrawCursor = false;
  EXPECT_EQ(f.Tip(), "<none>");
  g_bDrawCursor = true;
  g_Options.m_nShowCursorTooltip = 0;
  EXPECT_EQ(f.Tip(), "<none>");
}

TEST(CursorTip, ReferenceLinesOfAVerticalRubberLine) {
  TipFixture f;
  g_Options.m_nShowCursorTooltip = 0;
  g_Options.m_nShowReferenceLines = 1;
  f.Rubber(CPoint2D(0, 0), CPoint2D(0, 10));
  f.view->BuildCursorTip();
  const double w = f.W();
  // The line must be long enough on this zoom to get reference lines at all; the next test shows a
  // line of 0.05 * w getting none.
  ASSERT_GT(10.0, 0.1 * w);
  const CRBKCurves& refs = f.view->m_TempDrawing[4];
  ASSERT_EQ(refs.GetSize(), 8);
  // A failed ASSERT_TRUE leaves only the lambda, so the checks after the call still run.
  auto ends = [](const CCadEntity& e, CPoint2D a, CPoint2D b) {
    CPoint2D s, t;
    ASSERT_TRUE(e.GetEndPointPt(0, &s) && e.GetEndPointPt(1, &t));
    EXPECT_NEAR(s.x, a.x, 1e-9);
    EXPECT_NEAR(s.y, a.y, 1e-9);
    EXPECT_NEAR(t.x, b.x, 1e-9);
    EXPECT_NEAR(t.y, b.y, 1e-9);
  };
  EXPECT_EQ(refs.GetAt(0)->GetType(), KIND_LINE);
  ends(*refs.GetAt(0), {0, 0}, {10, 0});
  // The arc has the rubber line's length as its radius and runs from the horizontal line's end to
  // the cursor, spanning the measured angle.
  EXPECT_EQ(refs.GetAt(1)->GetType(), KIND_ARC);
  ends(*refs.GetAt(1), {10, 0}, {0, 10});
  ends(*refs.GetAt(2), {0, 0}, {-w, 0});
  ends(*refs.GetAt(3), {0, 10}, {-w, 10});
  ends(*refs.GetAt(4), {-w, 0}, {-w, 10});
  for (int i = 5; i < 8; ++i) EXPECT_EQ(refs.GetAt(i)->GetType(), KIND_POINT);
  EXPECT_TRUE(refs.GetAt(0)->IsSelected());
  EXPECT_FALSE(refs.GetAt(5)->IsSelected());
  ASSERT_EQ(f.view->m_TipLabels.size(), 2u);
  const CTextLabel& length = *f.view->m_TipLabels[0];
  const CTextLabel& angle = *f.view->m_TipLabels[1];
  EXPECT_EQ(length.m_lines.at(0), "10.0000");
  EXPECT_EQ(angle.m_lines.at(0), "90.00\u00B0");
  EXPECT_EQ(angle.m_crBackground, 0xFFFF80u);
  int x = 0, y = 0;
  // The length label hangs on the middle of the offset line, halfway between (-w, 0) and (-w, 10).
  f.view->WorldToClientPoint(CPoint2D(-w, 5), x, y);
  EXPECT_EQ(length.m_x, x - 25);
  EXPECT_EQ(length.m_y, y - 10);
  // The angle label hangs on the middle of the arc, at 45 degrees for this line of 90.
  const double half = std::numbers::pi / 4;
  f.view->WorldToClientPoint(CPoint2D(10 * std::cos(half), 10 * std::sin(half)), x, y);
  // A radius above 2 * w leaves room inside the arc, so the label is shifted left; a smaller one
  // pushes it to the right.
  EXPECT_EQ(angle.m_x, 10 > 2 * w ? x - 15 : x + 5);
  EXPECT_EQ(angle.m_y, y - 10);
}

TEST(CursorTip, SmallAngleLabelBelowTheHorizontalAndShortLinesGetNone) {
  TipFixture f;
  g_Options.m_nShowCursorTooltip = 0;
  g_Options.m_nShowReferenceLines = 1;
  const double a = 5 * std::numbers::pi / 180;
  f.Rubber(CPoint2D(0, 0), CPoint2D(20 * std::cos(a), 20 * std::sin(a)));
  f.view->BuildCursorTip();
  const double w = f.W();
  ASSERT_EQ(f.view->m_TipLabels.size(), 2u);
  EXPECT_EQ(f.view->m_TipLabels[1]->m_lines.at(0), "5.00\u00B0");
  int x = 0, y = 0;
  // At 5 degrees the label would lie on the lines, so it is expected w / 3 below the horizontal
  // one.
  f.view->WorldToClientPoint(CPoint2D(20, -w / 3), x, y);
  EXPECT_EQ(f.view->m_TipLabels[1]->m_y, y - 10);
  f.Rubber(CPoint2D(0, 0), CPoint2D(0.05 * w, 0));
  f.view->BuildCursorTip();
  EXPECT_TRUE(f.view->m_TempDrawing[4].IsEmpty());
  EXPECT_TRUE(f.view->m_TipLabels.empty());
}
