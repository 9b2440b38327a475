/*
 * Drives the CAM options sheet the way a user would and checks what reaches g_Options, the
 * controls and the view. A test sets the options first, because the sheet fills its controls from
 * them, then builds the sheet on a fake view, changes controls and calls OnKillActive where a page
 * has to store its fields. Accepting the sheet with EndModal passes the options on to the view.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "shell/Globals.h"
#include "ui/NumEdit.h"
#include "ui/OpzioniCamSheet.h"

namespace {

// Counts how often the options are passed on and keeps the last undo flag. The sheet gets the
// address of the colour table, which lives as long as the fixture and so outlasts the sheets in
// the test bodies.
struct FakeCamView : IOptionsSheetView {
  int pushes = 0;
  bool lastUndoChanged = false;
  CColorTable table;
  double GetGlobalLinePatternLength() const override { return 1.0; }
  void SetGlobalLinePatternLength(double) override {}
  void ApplyOptionsToDocuments(bool maxUndoChanged) override {
    ++pushes;
    lastUndoChanged = maxUndoChanged;
  }
  CColorTable* GetColorTable() override { return &table; }
};

class CamSheetFixture : public ::testing::Test {
 protected:
  // g_Options is shared by the whole process. Without the copy, values set in one test would leak
  // into the next.
  void SetUp() override { m_saved = g_Options; }
  void TearDown() override { g_Options = m_saved; }
  COptionsData m_saved;
  FakeCamView m_view;
};

}  // namespace

TEST_F(CamSheetFixture, PagesInTabOrder) {
  COpzioniCamSheet sheet(&m_view);
  ASSERT_EQ(sheet.GetPageCount(), 6);
  // The page members are not numbered in tab order: the tests below use index 2 for m_page6 and
  // index 5 for m_page4.
  const unsigned ids[] = {508, 509, 519, 510, 512, 511};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sheet.GetPage(i)->GetTemplateId(), ids[i]);
}

TEST_F(CamSheetFixture, BackupSecondsAndUndoLimits) {
  g_Options.m_nCamBackup = 1;
  g_Options.m_nMaxNumUndo = 50;
  COpzioniCamSheet sheet(&m_view);
  sheet.BeginModal();
  sheet.show();
  sheet.SetActivePage(5);
  CNumEdit* seconds = sheet.m_page4.GetIntEdit(2126);
  ASSERT_NE(seconds, nullptr);
  EXPECT_TRUE(seconds->isEnabled());
  sheet.m_page4.GetCheck(1142)->click();
  EXPECT_FALSE(seconds->isEnabled());
  // The field is disabled by now, yet its text is still stored when the page is left, raised from
  // 5 to the minimum of 10.
  seconds->setText("5");
  sheet.m_page4.GetIntEdit(2125)->setText("0");
  sheet.m_page4.OnKillActive();
  EXPECT_EQ(g_Options.m_nSecondsBetweenBackupsCam, 10);
  EXPECT_EQ(g_Options.m_nCamBackup, 0);
  EXPECT_EQ(g_Options.m_nMaxNumUndo, 1);
  sheet.EndModal(QDialog::Accepted);
  EXPECT_EQ(m_view.pushes, 1);
  // The undo limit went from 50 to 1, the entered 0 being raised, so the view must be told that it
  // changed.
  EXPECT_TRUE(m_view.lastUndoChanged);
}

TEST_F(CamSheetFixture, ToolpathResetRestoresOnlyItsOwnFields) {
  g_Options.m_nCamShowWorkingToolpathType = 0;
  g_Options.m_nCamDottedRapidMoves = 0;
  g_Options.m_crCamPlunges = 0x111111;
  // The grip size is not one of the reset page's fields, so this 9 must survive the reset.
  g_Options.m_nCamGripSizePixel = 9;
  COpzioniCamSheet sheet(&m_view);
  sheet.show();
  sheet.SetActivePage(2);
  qobject_cast<QPushButton*>(sheet.m_page6.GetControl(1336))->click();
  EXPECT_EQ(g_Options.m_nCamShowWorkingToolpathType, 2);
  EXPECT_EQ(g_Options.m_nCamShowRapidMovesType, 1);
  EXPECT_EQ(g_Options.m_nCamDottedRapidMoves, 1);
  EXPECT_EQ(g_Options.m_crCamPlunges, 0xA4FFA4);
  EXPECT_EQ(g_Options.m_nCamGripSizePixel, 9);
  EXPECT_EQ(qobject_cast<QComboBox*>(sheet.m_page6.GetControl(2206))->currentIndex(), 2);
  EXPECT_TRUE(sheet.m_page6.GetCheck(1142)->isChecked());
}

TEST_F(CamSheetFixture, GripsResetShowsSix) {
  g_Options.m_nCamGripSizePixel = 9;
  g_Options.m_crCamBridge = 0;
  COpzioniCamSheet sheet(&m_view);
  sheet.show();
  sheet.SetActivePage(1);
  // The field shows twice the stored size: 9 appears as 18, and the 6 after the reset is stored as
  // 3.
  EXPECT_EQ(sheet.m_page2.GetIntEdit(2120)->text(), "18");
  sheet.m_page2.OnReset();
  EXPECT_EQ(sheet.m_page2.GetIntEdit(2120)->text(), "6");
  EXPECT_EQ(g_Options.m_nCamGripSizePixel, 3);
  EXPECT_EQ(g_Options.m_crCamBridge, 0x00FFFF);
}

TEST_F(CamSheetFixture, TransparencyWithoutItsItemStaysUntilPicked) {
  g_Options.m_nCamMaterialBlockTransparency = 20;
  COpzioniCamSheet sheet(&m_view);
  sheet.show();
  QComboBox* combo = sheet.m_page1.GetTransparencyCombo();
  EXPECT_EQ(combo->count(), 20);
  // No item stands for 20, so nothing is selected. Leaving the page must then keep the option
  // instead of storing the missing selection.
  EXPECT_EQ(combo->currentIndex(), -1);
  sheet.m_page1.OnKillActive();
  EXPECT_EQ(g_Options.m_nCamMaterialBlockTransparency, 20);
  combo->setCurrentIndex(5);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends it itself.
  emit combo->activated(5);
  EXPECT_EQ(g_Options.m_nCamMaterialBlockTransparency, 30);
  g_Options.m_nCamMaterialBlockTransparency = 10;
  COpzioniCamSheet again(&m_view);
  again.show();
  EXPECT_EQ(again.m_page1.GetTransparencyCombo()->currentText(), "10");
}

TEST_F(CamSheetFixture, MaterialBlockColourIsAnIndexOfTheDocumentTable) {
  g_Options.m_iCamMaterialBlockColor = 2;
  COpzioniCamSheet sheet(&m_view);
  sheet.SetColorChooser([](int& c) {
    c = 0x123456;
    return true;
  });
  // The two choosers give different results, 42 and 0x123456, so the stored option shows which one
  // a swatch called. The block colour is a table index; the background is a colour value.
  sheet.m_page1.m_chooseIndex = [](int& index) {
    EXPECT_EQ(index, 2);
    index = 42;
    return true;
  };
  sheet.show();
  CColorSwatch* block = sheet.m_page1.GetSwatch(2115);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->m_shownColor(), static_cast<int>(m_view.table.GetColor(2)));
  block->OnClicked();
  EXPECT_EQ(g_Options.m_iCamMaterialBlockColor, 42);
  sheet.m_page1.GetSwatch(2112)->OnClicked();
  EXPECT_EQ(g_Options.m_crCamBGColor, 0x123456);
}
