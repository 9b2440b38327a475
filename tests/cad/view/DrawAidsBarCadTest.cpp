// The CAD view's drawing-aids bar: the switches it shows, and its pane in the status bar.
#include <gtest/gtest.h>

#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "cad/view/DrawAidsBarCad.h"
#include "support/ViewTestSupport.h"
#include "ui/GradientButton.h"
#include "ui/PaneStatusBar.h"

// Sets the switches before the bar is created, so the first checks cover what the bar reads from
// the view at creation, and the later ones what a refresh and a second creation do.
TEST(DrawAidsBarCad, ShowsTheViewsSwitchesAndLivesInPane352) {
  CDocCad doc;
  doc.OnNewDocument();
  CChildFrameCad frame(&doc, ScreenOf400By300());
  CViewCad& view = *frame.GetView();
  view.m_Snaps.m_nGridSnap = 0;
  view.m_Snaps.m_nOrtho = 1;
  view.m_Snaps.m_nPolarSnap = 0;
  view.m_Snaps.m_nSmartPolarSnap = 1;
  view.m_Snaps.m_nObjectSnap = 0;
  view.m_bShowGrid = 1;

  CPaneStatusBar status;
  status.SetIndicators({0, 59137, 59138});
  CDrawAidsBarCad* bar = CreateDrawAidsBar(frame.GetViewWnd(), &status, 1000);
  ASSERT_NE(bar, nullptr);
  // Three panes went in and two remain: pane 352 stands after pane 0, in place of the other two.
  EXPECT_EQ(status.GetCount(), 2);
  const int index = status.CommandToIndex(352);
  ASSERT_EQ(index, 1);
  CStatusPaneInfo info;
  ASSERT_TRUE(status.GetPaneInfoEx(index, &info));
  EXPECT_EQ(info.cxWidth, 720);
  ASSERT_TRUE(status.GetPaneInfoEx(0, &info));
  EXPECT_EQ(info.cxWidth, 540);

  EXPECT_EQ(bar->GetView(), &view);
  // Each id is paired with its expected state. Mixed values make a button wired to the wrong
  // switch show up; 1458 follows m_nOrtho and 1459 m_nPolarSnap.
  const std::pair<int, bool> expected[] = {{1877, false}, {1457, true},  {1458, true},
                                           {1459, false}, {1461, false}, {1464, true}};
  for (const auto& [id, on] : expected) {
    EXPECT_EQ(bar->GetButton(id)->GetCheck(), on) << id;
    EXPECT_EQ(bar->GetButton(id)->GetTextColor(), on ? 0xFF0000u : 0u) << id;
  }
  // A change made elsewhere is shown by UpdateDrawAidsBar.
  view.m_Snaps.m_nOrtho = 0;
  view.m_Snaps.m_nPolarSnap = 1;
  UpdateDrawAidsBar(view);
  EXPECT_FALSE(bar->GetButton(1458)->GetCheck());
  EXPECT_TRUE(bar->GetButton(1459)->GetCheck());
  EXPECT_EQ(bar->GetButton(1459)->GetTextColor(), 0xFF0000u);

  // A second activation replaces the bar; removing the pane destroys it.
  QPointer<CDrawAidsBarCad> first = bar;
  // The QPointer turns null when its object is destroyed, so it can be asked about the old bar.
  // The raw pointer bar dangles after this call and must not be used.
  CDrawAidsBarCad* second = CreateDrawAidsBar(frame.GetViewWnd(), &status, 1000);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(status.GetCount(), 2);
  EXPECT_TRUE(status.RemovePane(352));
}

TEST(DrawAidsBarCad, ABarWhoseViewIsGoneShowsNothing) {
  CPaneStatusBar status;
  status.SetIndicators({0});
  // Declared outside the block because the bar outlives the document and frame, which are
  // destroyed at its end.
  CDrawAidsBarCad* bar = nullptr;
  {
    CDocCad doc;
    doc.OnNewDocument();
    CChildFrameCad frame(&doc, ScreenOf400By300());
    frame.GetView()->m_Snaps.m_nOrtho = 1;
    bar = CreateDrawAidsBar(frame.GetViewWnd(), &status, 800);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetButton(1458)->GetCheck());
  }
  EXPECT_EQ(bar->GetView(), nullptr);
  EXPECT_EQ(bar->GetDrawAid(33756), 0);
  // With no view left, a click has nothing to switch and must simply return.
  bar->OnButton(1458);
  bar->UpdateButtons();
  // The button was checked while the view lived, so this shows that UpdateButtons cleared it.
  EXPECT_FALSE(bar->GetButton(1458)->GetCheck());
}
