// The in-place chooser: placement, items, the pick and Escape.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "cad/dialogs/ComboChooserDlg.h"

// The dialog takes the size of the given rectangle. The combo fills its width but is two pixels
// lower, 22 of 24.
TEST(ComboChooserDlg, PlacedOverTheRectangleAndClosedByThePick) {
  const std::vector<std::string> names{"Continuous", "Dashed", "Dotted"};
  CComboChooserDlg dlg(nullptr);
  dlg.m_pStrings = &names;
  dlg.m_rcPlace = QRect(40, 30, 120, 24);
  dlg.setVisible(true);
  EXPECT_EQ(dlg.size(), QSize(120, 24));
  EXPECT_EQ(dlg.GetCombo()->geometry(), QRect(0, 0, 120, 22));
  ASSERT_EQ(dlg.GetCombo()->count(), 3);
  EXPECT_EQ(dlg.GetCombo()->itemText(2), "Dotted");
  EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
  // Called directly in place of a mouse pick. Index 1 gives "Dashed", and the pick alone accepts
  // the dialog.
  dlg.OnSelEndOk(1);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_strChosen, "Dashed");
  EXPECT_EQ(dlg.m_nChosenIndex, 1);
}

TEST(ComboChooserDlg, WithoutStringsNothingIsListed) {
  CComboChooserDlg dlg(nullptr);
  dlg.m_rcPlace = QRect(0, 0, 80, 20);
  dlg.setVisible(true);
  EXPECT_EQ(dlg.GetCombo()->count(), 0);
}

TEST(ComboChooserDlg, RunAnswersTheIndexOrMinusOneForEscape) {
  const std::vector<std::string> names{"A", "B", "C"};
  // The chooser blocks until it closes, so the answer is queued before the call.
  auto pickWhenOpen = [](int index) {
    QTimer::singleShot(0, [index] {
      // The dialog is created inside the call and no pointer to it comes out, so it is looked up
      // among the visible top-level windows.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CComboChooserDlg*>(w); dlg && dlg->isVisible()) {
          // "B" has index 1 in the names.
          EXPECT_EQ(dlg->GetCombo()->currentIndex(), 1);  // the current text is shown
          if (index >= 0)
            dlg->OnSelEndOk(index);
          else
            QTest::keyClick(dlg, Qt::Key_Escape);
        }
    });
  };
  pickWhenOpen(2);
  EXPECT_EQ(RunComboChooser(names, "B", QRect(10, 10, 60, 22), nullptr), 2);
  // A negative index makes the helper press Escape, which has to come back as -1.
  pickWhenOpen(-1);
  EXPECT_EQ(RunComboChooser(names, "B", QRect(10, 10, 60, 22), nullptr), -1);
}
