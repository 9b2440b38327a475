// The attribute input dialog (pages, rows by value type, what OK and Escape leave) and the
// attribute order dialog (header sorting, row moves).
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "cad/dialogs/AttributeInputDlg.h"
#include "cad/dialogs/AttributeOrderDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "platform/MessageRecorder.h"
#include "ui/NumEdit.h"

namespace {

// Appends one entity to the list and makes it an attribute. The tag is the same in each call, so
// tests tell attributes apart by prompt and by index, which is the order of the calls. The
// reference returned points into the entity that the list holds.
CAttributeData& AddAttribute(CRBKCurves& list, const std::string& prompt, int16_t type, bool noInput = false,
                             const std::string& value = std::string(), int16_t maxLength = 0) {
  CCadEntity& e = *list.AddNew(nullptr);
  e.SetAttribute("TAG", prompt, value, false, noInput, 0, type, maxLength, CPoint2D(0, 0), 0.0, 0.0, 2.5, 0,
                 CTextStyle());
  return *e.GetAttributeData();
}

// Reads the stored attribute, not a row of the dialog, so it shows what the dialog has written
// back so far.
CAttributeData& At(CRBKCurves& list, int i) { return *list.GetAt(i)->GetAttributeData(); }

}  // namespace

// With attributes 0 and 1 not asked, 23 remain from index 2 on. At ten rows a page that gives 10 +
// 10 + 3, so three pages, and row r of page p shows attribute 2 + 10 * p + r.
TEST(AttributeInputDlg, TwentyFiveWithTwoNotAskedMakeThreePages) {
  CRBKCurves list;
  for (int i = 0; i < 25; ++i) AddAttribute(list, "P" + std::to_string(i), ATTRIBUTE_TEXT, i < 2);
  // An attribute past the first asked one is shown whatever its flag.
  At(list, 5).m_bConstant = 1;
  CAttributeInputDlg dlg("Door", &list, nullptr);
  EXPECT_EQ(dlg.GetFirstIndex(), 2);
  EXPECT_EQ(dlg.GetPageCount(), 3);
  dlg.setVisible(true);
  EXPECT_FALSE(dlg.GetPreviousButton()->isEnabled());
  EXPECT_TRUE(dlg.GetNextButton()->isEnabled());
  EXPECT_EQ(dlg.GetRowLabel(0)->text(), "P2:");
  EXPECT_EQ(dlg.GetRowLabel(3)->text(), "P5:");
  // Visibility is only meaningful once the dialog is shown. Each true counts as 1, so the sum is
  // the number of editors in use.
  int shown = 0;
  for (int r = 0; r < 10; ++r) shown += dlg.GetRowEdit(r)->isVisible();
  EXPECT_EQ(shown, 10);

  // The row editors are reused by the next page, so this text has to reach attribute 2 before row
  // 0 is refilled for P12.
  dlg.GetRowEdit(0)->setText("first");
  dlg.GetNextButton()->click();
  EXPECT_EQ(dlg.GetCurrentPage(), 1);
  EXPECT_EQ(dlg.GetRowLabel(0)->text(), "P12:");
  EXPECT_EQ(At(list, 2).m_strValue, "first");
  dlg.GetNextButton()->click();
  EXPECT_EQ(dlg.GetCurrentPage(), 2);
  // The last page holds attributes 22, 23 and 24 only. Rows 3 to 9 must hide both label and
  // editor, or they would show leftovers of the page before.
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(dlg.GetRowLabel(r)->isVisible(), r < 3) << r;
    EXPECT_EQ(dlg.GetRowEdit(r)->isVisible(), r < 3) << r;
    EXPECT_FALSE(dlg.GetRowDate(r)->isVisible()) << r;
  }
  EXPECT_FALSE(dlg.GetNextButton()->isEnabled());
  EXPECT_TRUE(dlg.GetPreviousButton()->isEnabled());
  EXPECT_EQ(dlg.GetRowLabel(2)->text(), "P24:");

  // Escape after changing pages: the pages left are written, nothing is marked entered.
  dlg.reject();
  EXPECT_EQ(At(list, 2).m_strValue, "first");
  // Attribute 2 is covered too: its value was written by the page change, yet it does not count as
  // entered, because only OK sets the flag.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(At(list, i).m_bHasValue, 0) << i;
}

// Five attributes fit on one page. Each brings its own case: a length limit, a prompt with its own
// colon, an empty prompt, a date, and a decimal text that is no number.
TEST(AttributeInputDlg, RowsByTypeAndTheValuesOkStores) {
  CRBKCurves list;
  AddAttribute(list, "Code", ATTRIBUTE_TEXT, false, "R1", 4);
  AddAttribute(list, "Count:", ATTRIBUTE_INTEGER);
  AddAttribute(list, "", ATTRIBUTE_DECIMAL);
  AddAttribute(list, "When", ATTRIBUTE_DATE, false, "3/14/2024");
  AddAttribute(list, "Bad", ATTRIBUTE_DECIMAL);
  CAttributeInputDlg dlg("Part", &list, nullptr);
  dlg.setVisible(true);
  // One page: no page buttons.
  EXPECT_FALSE(dlg.GetNextButton()->isVisible());
  EXPECT_FALSE(dlg.GetPreviousButton()->isVisible());
  EXPECT_EQ(dlg.GetRowLabel(0)->text(), "Code:");
  // A prompt that already ends in a colon does not get a second one, and an empty prompt stays
  // empty instead of showing a lone colon.
  EXPECT_EQ(dlg.GetRowLabel(1)->text(), "Count:");
  EXPECT_EQ(dlg.GetRowLabel(2)->text(), "");
  EXPECT_EQ(dlg.GetRowEdit(0)->text(), "R1");
  EXPECT_EQ(dlg.GetRowEdit(0)->maxLength(), 4);
  EXPECT_FALSE(dlg.GetRowEdit(3)->isVisible());
  EXPECT_TRUE(dlg.GetRowDate(3)->isVisible());
  // The stored text is read as month/day/year: 3/14/2024 is 14 March.
  EXPECT_EQ(dlg.GetRowDate(3)->date(), QDate(2024, 3, 14));
  // The whole-number row keeps only digits as typed.
  QTest::keyClicks(dlg.GetRowEdit(1), "1a2");
  // The keys are sent one by one, so the editor's own filtering sees the letter and drops it:
  // "1a2" leaves "12".
  EXPECT_EQ(dlg.GetRowEdit(1)->text(), "12");
  dlg.GetRowEdit(2)->setText("2.5");
  // A lone point can be put in the box but has no numeric value. OK stores it as zero.
  dlg.GetRowEdit(4)->setText(".");
  dlg.GetRowDate(3)->setDate(QDate(2025, 1, 2));
  QDir().mkpath("screenshots");
  EXPECT_TRUE(dlg.grab().save("screenshots/attribute_input_463.png"));
  dlg.accept();
  EXPECT_EQ(At(list, 0).m_strValue, "R1");
  EXPECT_EQ(At(list, 1).m_strValue, "12");
  // Decimals are stored with six places, so 2.5 becomes 2.500000 and the lone point 0.000000.
  EXPECT_EQ(At(list, 2).m_strValue, "2.500000");
  // Month and day are written without leading zeros, in the same order in which they are read.
  EXPECT_EQ(At(list, 3).m_strValue, "1/2/2025");
  EXPECT_EQ(At(list, 4).m_strValue, "0.000000");
  // OK marks each of the five as entered, including "Code", whose text was not touched.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(list, i).m_bHasValue, 1) << i;
}

TEST(AttributeInputDlg, NothingToAskLeavesTheFirstIndexMinusOne) {
  CRBKCurves list;
  AddAttribute(list, "A", ATTRIBUTE_TEXT, true);
  CAttributeInputDlg dlg("Door", &list, nullptr);
  EXPECT_EQ(dlg.GetFirstIndex(), -1);
  // A null list is accepted and gives the same answer as a list with nothing to ask.
  CAttributeInputDlg none("Door", nullptr, nullptr);
  EXPECT_EQ(none.GetFirstIndex(), -1);
  // The binding does not open the dialog then.
  CAttributeInputBinding binding;
  // Nobody would close a modal dialog here, so the call must return by itself. The flag still at 0
  // shows that the marking done by OK did not happen.
  binding.AskValues("Door", list);
  EXPECT_EQ(At(list, 0).m_bHasValue, 0);
}

namespace {

// Copies one cell per row in the dialog's present row order. The column must exist in each row,
// because the index is not checked.
std::vector<std::string> Column(const CAttributeOrderDlg& dlg, size_t column) {
  std::vector<std::string> out;
  for (const CAttributeOrderDlg::SRow& r : dlg.GetRows()) out.push_back(r.texts[column]);
  return out;
}

}  // namespace

TEST(AttributeOrderDlg, HeaderClicksSortAndFlip) {
  CAttributeOrderDlg dlg(nullptr);
  dlg.SetColumns({"Tag", "Prompt"});
  // The data numbers differ even where the tags are equal, so a row can be followed through the
  // sorts.
  dlg.SetRows({{{"b", "2"}, 20}, {{"a", "3"}, 10}, {{"C", "1"}, 30}, {{"a", "0"}, 11}});
  dlg.setVisible(true);
  dlg.OnHeaderClick(0);
  EXPECT_TRUE(dlg.IsAscending());
  // Byte order: upper case first.
  EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"C", "a", "a", "b"}));
  dlg.OnHeaderClick(0);
  EXPECT_FALSE(dlg.IsAscending());
  EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"b", "a", "a", "C"}));
  // A click on another column starts ascending again, although the previous sort was descending.
  dlg.OnHeaderClick(1);
  EXPECT_TRUE(dlg.IsAscending());
  EXPECT_EQ(Column(dlg, 1), (std::vector<std::string>{"0", "1", "2", "3"}));
  // Rows move whole: texts and data.
  const std::vector<CAttributeOrderDlg::SRow> rows = dlg.GetRows();
  EXPECT_EQ(rows[0].texts[0], "a");
  // Prompt "0" came in with tag "a" and data 11, prompt "3" with data 10. Sorting only the texts
  // would break these pairs.
  EXPECT_EQ(rows[0].data, 11);
  EXPECT_EQ(rows[3].data, 10);
}

TEST(AttributeOrderDlg, MovesAndRefusedMovesBeep) {
  platform::ScopedMessageRecorder rec;
  CAttributeOrderDlg dlg(nullptr);
  dlg.SetColumns({"Tag"});
  dlg.SetRows({{{"A"}, 1}, {{"B"}, 2}, {{"C"}, 3}});
  dlg.setVisible(true);
  dlg.OnMoveUp();  // nothing selected: nothing, no beep
  EXPECT_EQ(rec.m_nBeepCount, 0);
  // Row 1 is "B". The selection travels with it, so the moves below all act on "B" without
  // selecting again.
  dlg.GetList()->topLevelItem(1)->setSelected(true);
  dlg.OnMoveTop();
  EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_TRUE(dlg.GetList()->topLevelItem(0)->isSelected());
  // "B" is now first, so moving up and moving to the top are each refused with one beep and leave
  // the order alone.
  dlg.OnMoveUp();
  EXPECT_EQ(rec.m_nBeepCount, 1);
  dlg.OnMoveTop();
  EXPECT_EQ(rec.m_nBeepCount, 2);
  // From B, A, C the row goes to the end, giving A, C, B. Moving down from there is the third
  // refusal, and one step up gives A, B, C.
  dlg.OnMoveBottom();
  EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"A", "C", "B"}));
  dlg.OnMoveDown();
  EXPECT_EQ(rec.m_nBeepCount, 3);
  dlg.OnMoveUp();
  EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(dlg.GetRows()[1].data, 2);
}
