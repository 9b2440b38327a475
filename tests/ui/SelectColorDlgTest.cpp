/*
 * Drives the colour dialog by calling its mouse handlers, buttons and edit field directly, then
 * checks the texts it shows and the results it leaves behind. Input members are set before show(),
 * the points passed to the handlers come from the dialog's own layout, and accept() runs before
 * the chosen index or the global background is read. The combo and swatch checks work on a dialog
 * that is not shown, since they use only its colour table and fill methods. Captions and
 * background colour are program-wide globals, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/SelectColorDlg.h"

namespace {

class SelectColorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order here, layer, block, boundary, is the one TearDown() relies on when it restores by
    // position.
    m_saved = {g_strCaptionByLayer, g_strCaptionByBlock, g_strCaptionByBoundary};
    g_strCaptionByLayer = "ByLayer";
    g_strCaptionByBlock = "ByBlock";
    g_strCaptionByBoundary = "ByBoundary";
    m_bg = g_Options.m_crCadBGColor;
  }
  // Runs even when an ASSERT ends a test body early, so changed globals do not leak into later
  // tests.
  void TearDown() override {
    g_strCaptionByLayer = m_saved[0];
    g_strCaptionByBlock = m_saved[1];
    g_strCaptionByBoundary = m_saved[2];
    g_Options.m_crCadBGColor = m_bg;
  }
  std::array<std::string, 3> m_saved;
  int m_bg = 0;
};

QPoint CellCentre(const CSelectColorDlg& dlg, int index) {
  return ui::ColorCellRect(dlg.GetLayout(), index).center();
}

}  // namespace

TEST_F(SelectColorFixture, EditTextGivesTheChosenIndex) {
  CSelectColorDlg dlg;
  // Must be set before show(): -2 is the value for ByBlock, and the edit field is expected to open
  // with that caption instead of a number.
  dlg.m_nInitialIndex = -2;
  dlg.show();
  EXPECT_EQ(dlg.GetIndexEdit()->text(), "ByBlock");
  EXPECT_TRUE(dlg.GetByBoundaryButton()->isHidden());
  // Numbers outside the range are clamped, not refused: 300 becomes 255 and -5 becomes 0.
  dlg.GetIndexEdit()->setText("300");
  EXPECT_EQ(dlg.ParseEdit(), 255);
  dlg.GetIndexEdit()->setText("-5");
  EXPECT_EQ(dlg.ParseEdit(), 0);
  dlg.OnLButtonDown(CellCentre(dlg, 42));
  EXPECT_EQ(dlg.GetIndexEdit()->text(), "42");
  dlg.accept();
  EXPECT_EQ(dlg.m_nChosenIndex, 42);
  // Accepting a numbered colour also marks it as used for lines in the table, which is the mark
  // the line colour combos list.
  EXPECT_TRUE(dlg.GetTable().IsUsedLine(42));
}

TEST_F(SelectColorFixture, ByEdgeInFillModeGivesMinusOne) {
  CSelectColorDlg dlg;
  dlg.m_bFillMode = true;
  dlg.m_bShowByBlock = false;
  dlg.show();
  EXPECT_FALSE(dlg.GetByBoundaryButton()->isHidden());
  EXPECT_TRUE(dlg.GetByBlockButton()->isHidden());
  // The boundary button writes a caption into the edit field; accept() must turn that text back
  // into -1.
  dlg.GetByBoundaryButton()->click();
  EXPECT_EQ(dlg.GetIndexEdit()->text(), "ByBoundary");
  dlg.accept();
  EXPECT_EQ(dlg.m_nChosenIndex, -1);
}

TEST_F(SelectColorFixture, HoverShowsIndexAndRgbButNotInTheGap) {
  CSelectColorDlg dlg;
  dlg.show();
  dlg.OnMouseMove(CellCentre(dlg, 21));
  EXPECT_EQ(dlg.GetIndexInfo()->text(), "Color index: 21");
  EXPECT_EQ(dlg.GetRgbInfo()->text(), "Red, Green, Blue:    255, 159, 127");
  const QRect grid = dlg.GetLayout().grid;
  int rowHeight = (grid.height() - 5) / 10;
  // The five pixels left out of rowHeight lie between the fifth and sixth rows. Five row heights
  // plus 2 lands inside that gap, so no cell may be reported and the info text must be cleared.
  dlg.OnMouseMove(QPoint(grid.left() + 3, grid.top() + 5 * rowHeight + 2));
  EXPECT_EQ(dlg.GetHoveredIndex(), -1);
  EXPECT_TRUE(dlg.GetIndexInfo()->text().isEmpty());
}

TEST_F(SelectColorFixture, DoubleClickEditsOnlyCustomColoursAndTheBackground) {
  g_Options.m_crCadBGColor = 0x123456;
  CSelectColorDlg dlg;
  int asked = 0;
  // Stands in for the colour chooser, so no modal window opens; returning true means a colour was
  // picked, and the counter shows whether the dialog asked at all.
  dlg.m_chooseColor = [&asked](COLORREF& c) {
    ++asked;
    c = 0x00ABCDEF;
    return true;
  };
  dlg.show();
  dlg.OnLButtonDblClk(CellCentre(dlg, 5));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(dlg.GetColor(5), MakeRgb(0, 0, 255));
  dlg.OnLButtonDblClk(CellCentre(dlg, 10));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dlg.GetColor(10), 0x00ABCDEFu);
  dlg.OnLButtonDblClk(dlg.GetLayout().background.center());
  EXPECT_EQ(asked, 2);
  dlg.accept();
  EXPECT_EQ(g_Options.m_crCadBGColor, 0x00ABCDEF);
}

TEST_F(SelectColorFixture, ColourCombosListShownAndUsedColours) {
  CSelectColorDlg dlg;
  // The flag separates the two kinds of use: 42, marked with false, appears in the line combo
  // only, while 77, marked with true, appears in both combos.
  dlg.GetTable().MarkUsed(42, false);
  dlg.GetTable().MarkUsed(77, true);
  CComboBoxSuper combo;
  dlg.FillColorCombo(&combo, 3, false);
  // ByLayer, ByBlock, 1..9, 42, 77, "more Colors...."
  ASSERT_EQ(combo.count(), 14);
  EXPECT_EQ(combo.itemText(0), "  ByLayer");
  EXPECT_EQ(combo.GetItemValue(0), -1);
  // Images 0 to 8 belong to colours 1 to 9, so ByLayer with layer colour 3 shares image 2. Colours
  // 42 and 77 add images 9 and 10, which makes 11 in all.
  EXPECT_EQ(combo.GetItemRecord(0)->image, 2);
  EXPECT_EQ(combo.GetItemValue(1), -2);
  EXPECT_EQ(combo.itemText(2), "  Red");
  EXPECT_EQ(combo.GetItemValue(11), 42);
  EXPECT_EQ(combo.itemText(11), "  Color 42");
  EXPECT_EQ(combo.GetItemRecord(11)->image, 9);
  EXPECT_EQ(combo.GetItemValue(13), -4);
  EXPECT_EQ(combo.GetImageList().size(), 11u);
  combo.setCurrentIndex(1);
  dlg.FillColorCombo(&combo, 3, true);
  // With true the combo lists ByLayer, ByBlock and all 255 colours, 257 entries, and the earlier
  // ByBlock selection survives the refill.
  EXPECT_EQ(combo.count(), 257);
  EXPECT_EQ(combo.currentText(), "  ByBlock");

  CComboBoxSuper fill;
  dlg.FillFillColorCombo(&fill, false);
  ASSERT_EQ(fill.count(), 12);  // ByBoundary, 1..9, 77, more
  EXPECT_EQ(fill.itemText(0), "  ByBoundary");
  EXPECT_EQ(fill.GetItemValue(10), 77);

  CComboBoxSuper every;
  dlg.FillComboAll(&every);
  EXPECT_EQ(every.count(), 255);
  EXPECT_EQ(every.GetItemValue(254), 255);
}

TEST_F(SelectColorFixture, SwatchBitmapHasOutlineAndSplit) {
  CSelectColorDlg dlg;
  // A margin of 3 in a 20 pixel image puts the black outline at 3 and at 16 (20 - 3 - 1); pixel 17
  // is background again.
  QImage red = dlg.GetTable().CreateColorBitmap(1, 20, 20, 3, true, qRgb(1, 2, 3));
  EXPECT_EQ(red.pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_EQ(red.pixel(3, 3), qRgb(0, 0, 0));
  EXPECT_EQ(red.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(red.pixel(16, 16), qRgb(0, 0, 0));
  EXPECT_EQ(red.pixel(17, 17), qRgb(1, 2, 3));
  QImage split = dlg.GetTable().CreateColorBitmap(7, 20, 20, 3, true, qRgb(1, 2, 3));
  // Colour 7 is split along the diagonal, black at the upper right and white at the lower left.
  EXPECT_EQ(split.pixel(14, 6), qRgb(0, 0, 0));
  EXPECT_EQ(split.pixel(6, 14), qRgb(255, 255, 255));
}
