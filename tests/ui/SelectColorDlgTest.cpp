#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/Globals.h"
#include "ui/SelectColorDlg.h"

namespace {

class SelectColorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = {g_strCaptionByLayer, g_strCaptionByBlock, g_strCaptionByBoundary};
    g_strCaptionByLayer = "ByLayer";
    g_strCaptionByBlock = "ByBlock";
    g_strCaptionByBoundary = "ByBoundary";
    m_bg = g_Options.m_crCadBGColor;
  }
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
  dlg.m_nInitialIndex = -2;
  dlg.show();
  EXPECT_EQ(dlg.GetIndexEdit()->text(), "ByBlock");
  EXPECT_TRUE(dlg.GetByBoundaryButton()->isHidden());
  dlg.GetIndexEdit()->setText("300");
  EXPECT_EQ(dlg.ParseEdit(), 255);
  dlg.GetIndexEdit()->setText("-5");
  EXPECT_EQ(dlg.ParseEdit(), 0);
  dlg.OnLButtonDown(CellCentre(dlg, 42));
  EXPECT_EQ(dlg.GetIndexEdit()->text(), "42");
  dlg.accept();
  EXPECT_EQ(dlg.m_nChosenIndex, 42);
  EXPECT_TRUE(dlg.GetTable().IsUsedLine(42));
}

TEST_F(SelectColorFixture, ByEdgeInFillModeGivesMinusOne) {
  CSelectColorDlg dlg;
  dlg.m_bFillMode = true;
  dlg.m_bShowByBlock = false;
  dlg.show();
  EXPECT_FALSE(dlg.GetByBoundaryButton()->isHidden());
  EXPECT_TRUE(dlg.GetByBlockButton()->isHidden());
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
  dlg.OnMouseMove(QPoint(grid.left() + 3, grid.top() + 5 * rowHeight + 2));
  EXPECT_EQ(dlg.GetHoveredIndex(), -1);
  EXPECT_TRUE(dlg.GetIndexInfo()->text().isEmpty());
}

TEST_F(SelectColorFixture, DoubleClickEditsOnlyCustomColoursAndTheBackground) {
  g_Options.m_crCadBGColor = 0x123456;
  CSelectColorDlg dlg;
  int asked = 0;
  dlg.m_chooseColor = [&asked](ui::COLORREF& c) {
    ++asked;
    c = 0x00ABCDEF;
    return true;
  };
  dlg.show();
  dlg.OnLButtonDblClk(CellCentre(dlg, 5));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(dlg.GetColor(5), ui::MakeRgb(0, 0, 255));
  dlg.OnLButtonDblClk(CellCentre(dlg, 10));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dlg.GetColor(10), 0x00ABCDEFu);
  dlg.OnLButtonDblClk(dlg.GetLayout().background.center());
  EXPECT_EQ(asked, 2);
  dlg.accept();
  EXPECT_EQ(g_Options.m_crCadBGColor, 0x00ABCDEF);
}
