// The CAM drawing-aids bar: pane 503 of the status bar, the switches it shows, a click that runs
// the view's toggle and gives the focus back to the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>

#include "cam/document/DocCamData.h"
#include "cam/view/ChildFrameCam.h"
#include "cam/view/DocCam.h"
#include "cam/view/DrawAidsBarCam.h"
#include "ui/GradientButton.h"
#include "ui/PaneStatusBar.h"

namespace {

// The view's toggles as the menu commands make them: the aids each one excludes go off.
void Toggle(CViewCam& view, unsigned id) {
  CSnapSwitches& s = view.m_Snaps;
  switch (id) {
    case 33756:
      s.m_nOrtho = !s.m_nOrtho;
      if (s.m_nOrtho) s.m_nGridSnap = s.m_nPolarSnap = s.m_nSmartPolarSnap = 0;
      break;
    case 33211:
      s.m_nPolarSnap = !s.m_nPolarSnap;
      if (s.m_nPolarSnap) s.m_nGridSnap = s.m_nOrtho = 0;
      break;
    default:
      break;
  }
}

}  // namespace

TEST(DrawAidsBarCam, OrthoClickedWithPolarOnLeavesOnlyOrtho) {
  CDocCam doc;
  ASSERT_TRUE(doc.NewProject(SCamJob()));
  CChildFrameCam frame(&doc, nullptr);
  frame.resize(800, 600);
  frame.show();
  QApplication::setActiveWindow(&frame);
  QApplication::processEvents();
  CViewCam& view = *frame.GetView();
  view.m_Snaps = CSnapSwitches();
  view.m_Snaps.m_nSmartPolarSnap = 0;
  view.m_Snaps.m_nObjectSnap = 0;
  view.m_Snaps.m_nPolarSnap = 1;
  view.m_bShowGrid = 0;
  std::vector<unsigned> ran;
  view.m_fnMenuCommand = [&](unsigned id) {
    ran.push_back(id);
    Toggle(view, id);
  };

  CPaneStatusBar status;
  status.SetIndicators({0, 59137, 59138});
  CDrawAidsBarCam* bar = CreateDrawAidsBarCam(frame.m_pView, &status, 1000);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(view.m_pDrawAidsBar, bar);
  EXPECT_EQ(bar->GetTemplateId(), 503u);
  EXPECT_EQ(status.GetCount(), 2);
  const int index = status.CommandToIndex(503);
  ASSERT_EQ(index, 1);
  CStatusPaneInfo info;
  ASSERT_TRUE(status.GetPaneInfoEx(index, &info));
  EXPECT_EQ(info.cxWidth, 720);
  ASSERT_TRUE(status.GetPaneInfoEx(0, &info));
  EXPECT_EQ(info.cxWidth, 500);
  EXPECT_TRUE(bar->GetButton(1459)->GetCheck());

  frame.m_pEditPanel->setFocus();
  QApplication::processEvents();
  bar->GetButton(1458)->click();
  QApplication::processEvents();
  EXPECT_EQ(ran, std::vector<unsigned>{33756});
  const int ids[] = {1464, 1461, 1459, 1458, 1877, 1457};
  for (int id : ids) {
    const bool on = id == 1458;
    EXPECT_EQ(bar->GetButton(id)->GetCheck(), on) << id;
    EXPECT_EQ(bar->GetButton(id)->GetTextColor(), on ? 0xFF0000u : 0u) << id;
  }
  EXPECT_TRUE(frame.m_pView->hasFocus());
  QDir().mkpath("screenshots");
  EXPECT_TRUE(bar->grab().save("screenshots/draw_aids_bar_503.png"));

  // A switch changed without a refresh shows at the next event reaching the bar; the view's
  // refresh brings the colours too.
  view.m_Snaps.m_nGridSnap = 1;
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(bar, &enter);
  EXPECT_TRUE(bar->GetButton(1877)->GetCheck());
  EXPECT_EQ(bar->GetButton(1877)->GetTextColor(), 0u);
  view.UpdateDrawAidsBar();
  EXPECT_EQ(bar->GetButton(1877)->GetTextColor(), 0xFF0000u);

  // Removing the pane deletes the bar, and the view forgets it.
  QPointer<CDrawAidsBarCam> alive = bar;
  EXPECT_TRUE(status.RemovePane(503));
  QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(view.m_pDrawAidsBar, nullptr);
  view.UpdateDrawAidsBar();
}
