/*
 * Exercises the prompts that ask for one number, one with decimals and one for whole numbers. Each
 * test sets the public fields, shows the dialog, changes the edit and reads the field back after
 * accept(). Input that is refused adds a recorded message, restores the edit and leaves the dialog
 * open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/MessageRecorder.h"
#include "ui/InputValueDlg.h"
#include "ui/NumEdit.h"

TEST(InputValueDlg, DecimalsDriveTextAndStepping) {
  CInputValueDlg dlg;
  dlg.m_nDecimals = 3;
  dlg.m_dValue = 1.5;
  dlg.m_strLabel1446 = "Lineweight";
  dlg.show();
  EXPECT_EQ(dlg.GetEdit()->text(), "1.500");
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  // The key goes straight to the edit, so the test does not depend on keyboard focus. The step
  // from 1.500 gives 2.000 and keeps the three decimals.
  QApplication::sendEvent(dlg.GetEdit(), &up);
  EXPECT_EQ(dlg.GetEdit()->text(), "2.000");
  dlg.accept();
  EXPECT_DOUBLE_EQ(dlg.m_dValue, 2.0);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(InputValueDlg, TextThatIsNoNumberGivesZero) {
  CInputValueExDlg dlg;
  dlg.m_nValue = 12;
  dlg.show();
  EXPECT_EQ(dlg.GetEdit()->text(), "12");
  // A lone minus sign is not refused: it counts as 0 and replaces the old 12.
  dlg.GetEdit()->setText("-");
  dlg.accept();
  EXPECT_EQ(dlg.m_nValue, 0);
}

TEST(InputValueDlg, WithoutCancelEscapeKeepsTheDialogOpen) {
  CInputValueDlg dlg;
  dlg.m_bCancelAllowed = false;
  dlg.show();
  EXPECT_FALSE(dlg.GetCancelButton()->isVisible());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // QDialog rejects on Escape by default, so the dialog has to stop the key itself when cancelling
  // is not allowed.
  QApplication::sendEvent(&dlg, &esc);
  EXPECT_TRUE(dlg.isVisible());
  CInputValueExDlg other;
  other.show();
  EXPECT_TRUE(other.GetCancelButton()->isVisible());
  other.reject();
  EXPECT_FALSE(other.isVisible());
}

// A refused paste names the question asked and leaves the prompt open for another try.
TEST(InputValueDlg, RefusedPasteNamesTheQuestionAndKeepsThePromptOpen) {
  platform::ScopedMessageRecorder rec;
  CInputValueDlg dlg;
  dlg.m_dValue = 0.35;
  dlg.m_strLabel1446 = "Lineweight :";
  dlg.show();
  dlg.GetEdit()->setText("nan");
  dlg.accept();
  ASSERT_EQ(rec.messages.size(), 1u);
  // The label's closing " :" is left out of the quoted question, as is the "?" further down.
  EXPECT_NE(rec.messages[0].text.find("\"Lineweight\""), std::string::npos) << rec.messages[0].text;
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.GetEdit()->text(), "0.35");
  dlg.GetEdit()->setText("0.5");
  dlg.accept();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_DOUBLE_EQ(dlg.m_dValue, 0.5);

  CInputValueExDlg count;
  count.m_nValue = 4;
  count.m_strLabel1446 = "Control points?";
  count.show();
  // This number is beyond the range of a 32-bit int, so it is refused and the field keeps 4.
  count.GetEdit()->setText("99999999999");
  count.accept();
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_NE(rec.messages[1].text.find("\"Control points\""), std::string::npos) << rec.messages[1].text;
  EXPECT_TRUE(count.isVisible());
  EXPECT_EQ(count.m_nValue, 4);
}
