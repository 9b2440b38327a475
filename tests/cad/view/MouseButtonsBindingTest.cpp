// The view window's mouse events reach the click machine as input records: a click on empty
// space starts a selection window, a second click closes it, and a release reaches the dispatcher.
#include <gtest/gtest.h>

#include <QTest>

#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "support/ViewTestSupport.h"

TEST(MouseButtonsBinding, ViewportClicksDriveTheClickMachine) {
  CDocCad doc;
  doc.OnNewDocument();
  CChildFrameCad frame(&doc, ScreenOf400By300());
  frame.resize(400, 300);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CViewCad& view = *frame.GetView();
  QWidget* viewport = frame.GetViewWnd()->viewport();
  const QPoint first(60, 60), second(160, 120);
  QTest::mouseMove(viewport, first);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_EQ(view.m_bPressArmed, 1);
  EXPECT_EQ(view.m_nCommand, CViewCad::CMD_SELECT_WINDOW);
  EXPECT_EQ(view.m_nInputState, 2);
  EXPECT_EQ(view.m_ptLastDown[0], first.x());
  // Well after the double-click time: a second click, which closes the window.
  QTest::qWait(static_cast<int>(view.m_nDoubleClickMs) + 50);
  QTest::mouseMove(viewport, second);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(view.m_nCommand, CViewCad::CMD_PICK);
  EXPECT_EQ(view.m_nInputState, 0);
  EXPECT_EQ(view.m_bLButtonDown, 0);
  EXPECT_EQ(g_ViewClickState.bReleased, 1);
}
