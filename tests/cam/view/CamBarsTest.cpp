// The CAM view's editing aids at the cursor: the tip label's text and place, the reference
// graphics from the last entered point, and the states that show neither.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CamMenuCommandTestSupport.h"
#include "cam/view/CamCommand.h"
#include "platform/CLocale.h"
#include "shell/OptionsData.h"

namespace {

struct AidsFixture : CamMenuFixture {
  AidsFixture() : CamMenuFixture(false) {
    g_bDrawCursor = true;
    g_Options.m_nShowCursorTooltip = g_Options.m_nShowReferenceLines = 1;
    view->m_nCommand = cam_command::CODE_MOVE;
    view->m_nInputState = cam_command::ST_MOVE_SECOND_POINT;
    view->m_nPointInputPhase = 1;
    view->m_TempEntity[1].m_nKind = KIND_LINE;
    view->m_nSnapKind = 0;
    view->m_bOrthoSnapped = view->m_bPolarSnapped = view->m_bSmartPolarSnapped = 0;
  }
  // The visible world rectangle's centre, and the bar offset of the reference graphics.
  CPoint2D Centre() const { return view->GetVisibleWorldRect().GetCenter(); }
  double Off() const { return 0.05 * view->GetVisibleWorldRect().Width(); }
  std::string Tip() const {
    return view->m_TipLabels.empty() ? std::string() : view->m_TipLabels[0]->m_lines[0];
  }
  int Count(int kind) {
    int n = 0;
    for (int i = 0; i < view->m_TempDrawing[4].GetSize(); ++i)
      n += view->m_TempDrawing[4].GetAt(i)->GetType() == kind;
    return n;
  }
};

}  // namespace

TEST(CamBarsEditingAids, TipNamesTheSnapInForceThenDistanceAndAngle) {
  AidsFixture f;
  const CPoint2D c = f.Centre();
  f.view->m_ptCursor = c;
  f.view->m_ptMouse = CPoint2D(c.x + 3, c.y + 4);
  f.view->m_ptLast = f.view->m_ptMouse;
  struct Case {
    std::function<void()> set;
    std::string text;
  };
  const Case cases[] = {
      {[] {}, "5.0000 < 53.13\u00B0"},
      {[&] { f.view->m_bOrthoSnapped = 1; }, "Ortho Snap : 5.0000 < 53.13\u00B0"},
      {[&] { f.view->m_bPolarSnapped = 1; }, "Polar Snap : 5.0000 < 53.13\u00B0"},
      {[&] { f.view->m_bSmartPolarSnapped = 1; }, "Smart Polar Snap : 5.0000 < 53.13\u00B0"},
      {[&] {
         f.view->m_bSmartPolarSnapped = 1;
         f.view->m_strGuideTip = "Inters: Ortho/Tang.";
       },
       "Smart Polar Snap (Inters: Ortho/Tang.) : 5.0000 < 53.13\u00B0"},
  };
  for (const Case& k : cases) {
    f.view->m_bOrthoSnapped = f.view->m_bPolarSnapped = f.view->m_bSmartPolarSnapped = 0;
    f.view->m_strGuideTip.clear();
    k.set();
    f.view->UpdateEditingAids();
    EXPECT_EQ(f.Tip(), k.text);
  }
  // Beside the mouse point, 10 pixels right and below.
  f.view->m_bSmartPolarSnapped = 0;
  f.view->UpdateEditingAids();
  int x = 0, y = 0;
  f.view->WorldToClient(f.view->m_ptMouse, x, y);
  ASSERT_EQ(f.view->m_TipLabels.size(), 1u);
  EXPECT_EQ(f.view->m_TipLabels[0]->m_x, x + 10);
  EXPECT_EQ(f.view->m_TipLabels[0]->m_y, y + 10);
  // Near the right edge it goes to the left of the point by its width.
  int rx = 0, ry = 0;
  f.view->m_ptMouse = f.view->ClientToWorld(390, 150);
  f.view->m_bOrthoSnapped = f.view->m_bPolarSnapped = f.view->m_bSmartPolarSnapped = 0;
  f.view->UpdateEditingAids();
  f.view->WorldToClient(f.view->m_ptMouse, rx, ry);
  const std::string tip = f.Tip();
  const int characters = static_cast<int>(tip.size()) - 1;  // the degree sign is two bytes
  EXPECT_EQ(f.view->m_TipLabels[0]->m_x, rx - 7 * characters);
}

TEST(CamBarsEditingAids, ReferenceGraphicsFromTheLastPoint) {
  AidsFixture f;
  const CPoint2D c = f.Centre();
  const double off = f.Off();
  f.view->m_ptLast = c;
  f.view->m_ptCursor = c;
  // At 45 degrees: base line, arc, the bar with its legs, three points and two labels.
  f.view->m_ptMouse = CPoint2D(c.x + 10 * off, c.y + 10 * off);
  f.view->UpdateEditingAids();
  EXPECT_EQ(f.Count(KIND_LINE), 4);
  EXPECT_EQ(f.Count(KIND_ARC), 1);
  EXPECT_EQ(f.Count(KIND_POINT), 3);
  ASSERT_EQ(f.view->m_TipLabels.size(), 3u);
  EXPECT_EQ(f.view->m_TipLabels[1]->m_lines[0], platform::FormatC("%.4lf", std::hypot(10 * off, 10 * off)));
  EXPECT_EQ(f.view->m_TipLabels[2]->m_lines[0], "45.00\u00B0");
  // On the horizontal: no base line.
  f.view->m_ptMouse = CPoint2D(c.x + 10 * off, c.y);
  f.view->UpdateEditingAids();
  EXPECT_EQ(f.Count(KIND_LINE), 3);
  EXPECT_EQ(f.Count(KIND_POINT), 3);
  // Within 0.1 x off of the last point: none.
  f.view->m_ptMouse = CPoint2D(c.x + 0.05 * off, c.y);
  f.view->UpdateEditingAids();
  EXPECT_EQ(f.view->m_TempDrawing[4].GetSize(), 0);
  EXPECT_EQ(f.view->m_TipLabels.size(), 1u);
}

TEST(CamBarsEditingAids, NoTipNorGraphicsInTheExcludedStates) {
  AidsFixture f;
  const CPoint2D c = f.Centre();
  f.view->m_ptLast = f.view->m_ptCursor = c;
  f.view->m_ptMouse = CPoint2D(c.x + 10 * f.Off(), c.y + 5 * f.Off());
  for (int state : {cam_command::ST_MIRROR_KEEP_ANSWER, cam_command::ST_MOVE_START_POINT}) {
    f.view->m_nInputState = state;
    f.view->UpdateEditingAids();
    EXPECT_TRUE(f.view->m_TipLabels.empty()) << state;
    EXPECT_EQ(f.view->m_TempDrawing[4].GetSize(), 0) << state;
  }
  f.view->m_nInputState = cam_command::ST_MOVE_SECOND_POINT;
  f.view->m_nPointInputPhase = 0;
  f.view->UpdateEditingAids();
  EXPECT_TRUE(f.view->m_TipLabels.empty());
  // Options off: neither.
  f.view->m_nPointInputPhase = 1;
  g_Options.m_nShowCursorTooltip = g_Options.m_nShowReferenceLines = 0;
  f.view->UpdateEditingAids();
  EXPECT_TRUE(f.view->m_TipLabels.empty());
  EXPECT_EQ(f.view->m_TempDrawing[4].GetSize(), 0);
  g_Options.m_nShowCursorTooltip = g_Options.m_nShowReferenceLines = 1;
}
