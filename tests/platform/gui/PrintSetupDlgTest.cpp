// The print setup dialog: the block's printer, paper and orientation shown; the choice written back
// into the block with its other fields kept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "platform/gui/PrintSetupDlg.h"

using namespace platform;

TEST(PrintSetupDlg, ShowsTheBlockAndWritesTheChoiceBack) {
  DevModeBlock block{};
  SetDevModeName(block, "Office printer");
  SetDevModeOrientation(block, kOrientationPortrait);
  SetDevModeShort(block, kDevModePaperSizeOffset, 9);
  SetDevModeFormName(block, "A4");
  SetDevModeShort(block, kDevModeQualityOffset, 600);
  SetDevModeShort(block, kDevModeCopiesOffset, 3);
  CPrintSetupDlg dialog(block, {"Plotter", "Draft"}, nullptr);
  // The block's printer, missing from the list, comes first and is chosen.
  ASSERT_EQ(dialog.m_pPrinter->count(), 3);
  EXPECT_EQ(dialog.m_pPrinter->itemText(0).toStdString(), "Office printer");
  EXPECT_EQ(dialog.m_pPrinter->currentIndex(), 0);
  EXPECT_EQ(dialog.m_pPaper->currentText().toStdString(), "A4");
  EXPECT_TRUE(dialog.m_pPortrait->isChecked());
  EXPECT_EQ(dialog.GetDevMode(), block);

  dialog.m_pPrinter->setCurrentIndex(dialog.m_pPrinter->findText("Plotter"));
  dialog.m_pPaper->setCurrentIndex(dialog.m_pPaper->findText("A5"));
  dialog.m_pLandscape->setChecked(true);
  const DevModeBlock chosen = dialog.GetDevMode();
  EXPECT_EQ(GetDevModeName(chosen), "Plotter");
  EXPECT_EQ(GetDevModeOrientation(chosen), kOrientationLandscape);
  EXPECT_EQ(GetDevModeShort(chosen, kDevModePaperSizeOffset), 11);
  EXPECT_EQ(GetDevModeFormName(chosen), "A5");
  EXPECT_EQ(GetDevModeShort(chosen, kDevModeQualityOffset), 600);
  EXPECT_EQ(GetDevModeShort(chosen, kDevModeCopiesOffset), 3);

  // A listed printer is not repeated; a paper code the dialog does not know leaves the first size.
  DevModeBlock listed{};
  SetDevModeName(listed, "Draft");
  SetDevModeShort(listed, kDevModePaperSizeOffset, 300);
  CPrintSetupDlg other(listed, {"Plotter", "Draft"}, nullptr);
  EXPECT_EQ(other.m_pPrinter->count(), 2);
  EXPECT_EQ(other.m_pPrinter->currentText().toStdString(), "Draft");
  EXPECT_EQ(other.m_pPaper->currentIndex(), 0);
}
