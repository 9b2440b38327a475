// The selectable-objects filter: flags from the mask, Enable/Disable All and the mask OK builds.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>

#include "cad/dialogs/ObjectFilterDlg.h"
#include "ui/ContextHelp.h"

namespace {

// Searches all descendants of the dialog by control id and gives nullptr when no button has it.
// The callers click the result directly, so the id they pass has to belong to a button the dialog
// really builds.
QPushButton* ButtonOf(QWidget& dlg, int id) {
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (GetControlId(b) == id) return b;
  return nullptr;
}

}  // namespace

TEST(ObjectFilterDlg, FlagsFollowTheMaskAndOkRebuildsItWithThePrintSheet) {
  struct Case {
    uint32_t given;
    const char* press;  // none, "enable" or "disable"
    uint32_t expected;
  };
  // A bit in a group brings in the whole group: 0x1000 comes back as 0x7000, and 0x10000 as
  // 0x7F0000. 0x4000000 is added even after "disable", and bits above 0x07FFFFFF are cut off, as
  // the 0xFFFFFFFF case shows.
  for (const Case& c : {Case{0x1000, nullptr, 0x7000 | 0x4000000}, Case{0x1000, "disable", 0x4000000},
                        Case{0x0, "enable", 0x07FFFFFF}, Case{0x21, nullptr, 0x4000021},
                        Case{0x10000, nullptr, 0x47F0000}, Case{0xFFFFFFFF, nullptr, 0x07FFFFFF}}) {
    SCOPED_TRACE(c.given);
    CObjectFilterDlg dlg(c.given, nullptr);
    dlg.setVisible(true);
    if (c.press)
      ButtonOf(dlg, c.press[0] == 'e' ? CObjectFilterDlg::IDC_ENABLE_ALL : CObjectFilterDlg::IDC_DISABLE_ALL)
          ->click();
    ButtonOf(dlg, CContextDialog::IDOK)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nMask, c.expected);
  }
}

TEST(ObjectFilterDlg, OneTextKindChecksTextOnlyAndScreenshot) {
  CObjectFilterDlg dlg(0x1000, nullptr);
  dlg.setVisible(true);
  for (int i = 0; i < CObjectFilterDlg::kRows; ++i) {
    EXPECT_EQ(dlg.GetCheck(i)->isChecked(), CObjectFilterDlg::Rows()[static_cast<size_t>(i)].nId == 1021)
        << i;
    EXPECT_EQ(GetControlId(dlg.GetCheck(i)), CObjectFilterDlg::Rows()[static_cast<size_t>(i)].nId);
  }
  EXPECT_EQ(dlg.GetCheck(12)->text(), "Text");
  EXPECT_EQ(dlg.windowTitle(), "Selectable objects filtering :");
  // A box unchecked by hand drops its bits.
  dlg.GetCheck(12)->setChecked(false);
  dlg.GetCheck(0)->setChecked(true);
  QDir().mkpath("screenshots");
  EXPECT_TRUE(dlg.grab().save("screenshots/object_filter_362.png"));
  dlg.accept();
  // Unchecking row 12 removes 0x7000, checking row 0 adds 0x1, and 0x4000000 stays although no box
  // was touched for it.
  EXPECT_EQ(dlg.m_nMask, 0x4000001u);
}
