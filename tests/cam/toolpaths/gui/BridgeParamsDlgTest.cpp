// Dialog 507: the values shown with the view's decimals, OK only with a switch on, the values
// raised to the minima.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "cam/toolpaths/gui/BridgeParamsDlg.h"
#include "drawing/model/RBKCurves.h"

namespace {

void Show(QDialog& dialog) {
  dialog.show();
  QApplication::processEvents();
}

// Gives null when the id is not that of a line edit, so callers must pass the id of an edit.
QLineEdit* Edit(const CBridgeParamsDlg& dialog, int id) {
  return qobject_cast<QLineEdit*>(dialog.GetControl(id));
}

}  // namespace

TEST(BridgeParamsDlg, OkNeedsASwitchAndValuesAreRaisedToTheMinima) {
  CRBKCurves drawing;
  SBridgeDlgView view;
  view.m_pDrawing = &drawing;
  CBridgeParamsDlg dialog(&view, nullptr);
  // Set before Show, because opening copies the members into the edits. With one decimal 3.26 is
  // shown rounded, as 3.3.
  dialog.m_dLength = 3.26;
  dialog.m_dHeight = 1.5;
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), "Bridges parameters...");
  EXPECT_EQ(Edit(dialog, CBridgeParamsDlg::IDC_LENGTH)->text(), "3.3");
  EXPECT_EQ(Edit(dialog, CBridgeParamsDlg::IDC_HEIGHT)->text(), "1.5");
  EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetControl(CBridgeParamsDlg::IDC_HEIGHT_UNIT))->text(), "mm");
  auto* applyLength = qobject_cast<QCheckBox*>(dialog.GetControl(CBridgeParamsDlg::IDC_APPLY_LENGTH));
  auto* applyHeight = qobject_cast<QCheckBox*>(dialog.GetControl(CBridgeParamsDlg::IDC_APPLY_HEIGHT));
  QWidget* ok = dialog.GetControl(CContextDialog::IDOK);
  ASSERT_TRUE(applyLength && applyHeight && ok);
  EXPECT_TRUE(ok->isEnabled());
  // Length off, height on: one switch is enough for OK. Turning height off as well disables it.
  applyLength->click();
  EXPECT_TRUE(ok->isEnabled());
  applyHeight->click();
  EXPECT_FALSE(ok->isEnabled());
  // Height goes back on so that OK is available again, which leaves the two switches in different
  // states to read back after accept().
  applyHeight->click();
  Edit(dialog, CBridgeParamsDlg::IDC_LENGTH)->setText("0.1");
  Edit(dialog, CBridgeParamsDlg::IDC_HEIGHT)->setText("0");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.m_bApplyLength);
  EXPECT_TRUE(dialog.m_bApplyHeight);
  // The length is raised from 0.1 to 0.5 although its switch is off. The test sets no minima on
  // the view, so its initial ones apply.
  EXPECT_DOUBLE_EQ(dialog.m_dLength, 0.5);
  EXPECT_DOUBLE_EQ(dialog.m_dHeight, 0.1);
}
