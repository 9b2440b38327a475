/*
 * Drives the CAD options sheet and checks the limits, conversions and cancel rules between its
 * fields and g_Options. Each test sets options, builds the sheet on a fake view, edits fields and
 * then makes a page store them, by changing page, by OnKillActive or by OnApply. Swatch clicks
 * store at once. The pattern length is the exception to the shared options: it is read from the
 * view and written back to it.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QTabWidget>
#include <filesystem>

#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/NumEdit.h"
#include "ui/OpzioniSheet.h"

namespace {

// Holds the pattern length in place of a real view and counts the pushes, so a test can tell a
// value merely stored from one passed on to the documents.
struct FakeView : IOptionsSheetView {
  double pattern = 2.5;
  int pushes = 0;
  bool lastUndoChanged = false;
  double GetGlobalLinePatternLength() const override { return pattern; }
  void SetGlobalLinePatternLength(double length) override { pattern = length; }
  void ApplyOptionsToDocuments(bool maxUndoChanged) override {
    ++pushes;
    lastUndoChanged = maxUndoChanged;
  }
};

// Keeps the process-wide options as they were before the test.
class OptionsSheetFixture : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = g_Options; }
  void TearDown() override { g_Options = m_saved; }
  COptionsData m_saved;
  FakeView m_view;
};

CNumEdit* IntEdit(COptionsPageBase& page, int id) {
  CNumEdit* edit = page.GetIntEdit(id);
  EXPECT_NE(edit, nullptr) << id;
  return edit;
}

}  // namespace

TEST_F(OptionsSheetFixture, GripSizeIsShownDoubledAndStoredHalvedWithItsLimit) {
  g_Options.m_nGripSizePixel = 4;
  {
    // The inner block destroys the first sheet before the second is built, so the second can show
    // only what was stored.
    COpzioniSheet sheet(&m_view);
    sheet.BeginModal();
    sheet.show();
    sheet.SetActivePage(1);
    CNumEdit* grips = IntEdit(sheet.m_page2, 2120);
    EXPECT_EQ(grips->text(), "8");
    grips->setText("1");
    sheet.SetActivePage(2);  // leaving the page stores its fields
    // The field shows twice the stored size, so 4 appeared as 8. An entry of 1 ends at the minimum
    // of 2, which the next sheet shows as 4.
    EXPECT_EQ(g_Options.m_nGripSizePixel, 2);
    IntEdit(sheet.m_page2, 2117)->setText("0");
    sheet.m_page2.OnKillActive();
    EXPECT_EQ(g_Options.m_nCursorLinesLength, 1);
    EXPECT_EQ(sheet.EndModal(QDialog::Accepted), QDialog::Accepted);
  }
  COpzioniSheet again(&m_view);
  again.show();
  EXPECT_EQ(IntEdit(again.m_page2, 2120)->text(), "4");
}

TEST_F(OptionsSheetFixture, CancelAfterApplyKeepsTheAppliedValues) {
  g_Options.m_nPointSize = 5;
  g_Options.m_nMaxNumUndo = 50;
  COpzioniSheet sheet(&m_view);
  sheet.BeginModal();
  sheet.show();
  IntEdit(sheet.m_page1, 2116)->setText("20");
  sheet.m_page1.OnApply();
  // Applying stores half of the 20 shown, passes it on and makes it the value that a later cancel
  // returns to.
  EXPECT_EQ(g_Options.m_nPointSize, 10);
  EXPECT_EQ(m_view.pushes, 1);
  EXPECT_FALSE(m_view.lastUndoChanged);
  IntEdit(sheet.m_page1, 2116)->setText("40");
  sheet.m_page1.OnKillActive();
  EXPECT_EQ(g_Options.m_nPointSize, 20);
  sheet.EndModal(QDialog::Rejected);
  // Cancel takes back the 20 stored on leaving the page, but only as far as the applied 10, not to
  // the 5 from before the sheet opened. It also causes no further push.
  EXPECT_EQ(g_Options.m_nPointSize, 10);
  EXPECT_EQ(m_view.pushes, 1);
}

TEST_F(OptionsSheetFixture, UnlistedFontIsShownAndKept) {
  g_Options.m_strEditViewFontName = "No Such Family 123";
  g_Options.m_nEditViewTextHeight = 16;
  COpzioniSheet sheet(&m_view);
  sheet.show();
  EXPECT_EQ(sheet.m_page1.GetFontNameCombo()->currentText(), "No Such Family 123");
  EXPECT_EQ(sheet.m_page1.GetFontNameCombo()->GetColumnCount(), 1);
  qobject_cast<CNumEdit4*>(sheet.m_page1.GetControl(1897))->setText("12.75");
  sheet.m_page1.OnKillActive();
  EXPECT_EQ(g_Options.m_strEditViewFontName, "No Such Family 123");
  // The fraction is cut off, not rounded: 12.75 becomes 12.
  EXPECT_EQ(g_Options.m_nEditViewTextHeight, 12);
}

TEST_F(OptionsSheetFixture, PatternLengthAndRightClickDelay) {
  g_Options.m_nRightClickEnter = 0;
  COpzioniSheet sheet(&m_view);
  sheet.show();
  sheet.SetActivePage(3);
  auto* pattern = qobject_cast<CNumEdit4*>(sheet.m_page4.GetControl(1822));
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->text(), "2.5000");
  pattern->setText("0");
  CNumEdit* delay = IntEdit(sheet.m_page4, 2129);
  EXPECT_FALSE(delay->isEnabled());
  // The delay can be edited only after this button is chosen, so the click comes before the entry.
  sheet.m_page4.GetRightClickGroup()->button(1)->click();
  EXPECT_TRUE(delay->isEnabled());
  delay->setText("-7");
  sheet.m_page4.OnKillActive();
  // An entry of 0 is raised to 0.01 before it reaches the view, and the negative delay below
  // becomes 0.
  EXPECT_DOUBLE_EQ(m_view.pattern, 0.01);
  EXPECT_EQ(g_Options.m_nRightClickEnter, 1);
  EXPECT_EQ(g_Options.m_nPopUpMenuDelayMs, 0);
}

TEST_F(OptionsSheetFixture, SwatchClickTakesTheChosenColourAtOnce) {
  COpzioniSheet sheet(&m_view);
  sheet.SetColorChooser([](int& c) {
    c = 0x123456;
    return true;
  });
  sheet.show();
  sheet.m_page1.GetSwatch(2112)->OnClicked();
  EXPECT_EQ(g_Options.m_crCadBGColor, 0x123456);
  // A chooser that returns false means nothing was picked, so the option must still equal the copy
  // saved by the fixture.
  sheet.SetColorChooser([](int&) { return false; });
  sheet.m_page1.GetSwatch(2113)->OnClicked();
  EXPECT_EQ(g_Options.m_crCadEditViewBack, m_saved.m_crCadEditViewBack);
}

TEST_F(OptionsSheetFixture, SnapPageLimits) {
  COpzioniSheet sheet(&m_view);
  sheet.show();
  sheet.SetActivePage(2);
  IntEdit(sheet.m_page3, 2123)->setText("2");
  IntEdit(sheet.m_page3, 2125)->setText("-3");
  IntEdit(sheet.m_page3, 2126)->setText("1");
  // A text without digits reads as 0 and is then raised to this field's minimum of 2.
  IntEdit(sheet.m_page3, 2129)->setText("abc");
  sheet.m_page3.GetCheck(1141)->setChecked(false);
  sheet.m_page3.OnKillActive();
  EXPECT_EQ(g_Options.m_nAutosnapMarkerSizePixel, 3);
  // This field has no lower limit at zero, so -3 is stored as entered, while its neighbours are
  // raised: 2 to 3 and 1 to 2.
  EXPECT_EQ(g_Options.m_nOSnapElementsLifeSeconds, -3);
  EXPECT_EQ(g_Options.m_nOSnapElementsLifeSecondsFar, 2);
  EXPECT_EQ(g_Options.m_nSmartSnapMarkerSizePixel, 2);
  EXPECT_EQ(g_Options.m_nMultiOSnap, 0);
}

TEST_F(OptionsSheetFixture, ScreenshotOfTheViewPage) {
  COpzioniSheet sheet(&m_view);
  sheet.resize(560, 620);
  sheet.show();
  // grab renders the sheet into a pixmap at the size set above, so the picture does not depend on
  // other windows covering it.
  QImage shot = sheet.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  std::filesystem::path out = std::filesystem::current_path() / "screenshots";
  // Saving does not create folders, so the folder is made first; an existing one is no error. It
  // lies under the directory the test is run from.
  std::filesystem::create_directories(out);
  EXPECT_TRUE(shot.save(QString::fromStdString((out / "cad_options_view.png").string())));
}
