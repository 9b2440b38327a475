// The report list: column texts, the sort comparison, in-place editing, sorting with
// row records, and the alias list on the command catalogue.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include "platform/MessageRecorder.h"
#include "shell/CommandCatalog.h"
#include "shell/UserCommands.h"
#include "ui/EditListCtrl.h"
#include "ui/EditListLogic.h"
#include "ui/TextListCtrl.h"

namespace {

using Strings = std::vector<std::string>;

// Reads one column from top to bottom, so a single comparison checks both the cell texts and the
// row order.
Strings Column(const CEditListCtrl& list, int col) {
  Strings out;
  for (int row = 0; row < list.CountItems(); ++row) out.push_back(list.GetItemText(row, col));
  return out;
}

// A shown three-column list of rows "a".."c" with their values 10, 11, 12.
class EditList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(list.SetColumns("One,80;Two,80;Three,80"));
    for (int i = 2; i >= 0; --i) {
      // Inserting at index 0 pushes the earlier rows down. The loop therefore runs from "c" back
      // to "a", and row i ends with the text 'a' + i, "x" + i and the value 10 + i.
      const int row = list.InsertItem(0, std::string(1, static_cast<char>('a' + i)));
      list.SetItemText(row, 1, "x" + std::to_string(i));
      list.SetRowValue(row, 10 + i);
    }
    list.SetEditable(true);
    list.resize(300, 200);
    list.show();
    // Simulated clicks need the item rectangles and header positions of a laid-out window, so the
    // tests wait until it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  // Only y is centred. x lies ten pixels inside the left edge of the column, which is enough to
  // hit the cell. The row must exist, because topLevelItem() gives null past the end.
  QPoint CellCentre(int row, int col) {
    QRect r = list.visualItemRect(list.topLevelItem(row));
    return QPoint(list.header()->sectionViewportPosition(col) + 10, r.center().y());
  }
  CEditListCtrl list;
};

}  // namespace

TEST(EditListLogic, ColumnTexts) {
  // The text is split at ';', each piece at ',', and empty parts are dropped at both levels.
  // "B,,2" is thus heading and width 2, not alignment 2, and in ",30" the number becomes the
  // heading. "C" alone gets the default width 100, and only "D,20,1" has enough fields to set an
  // alignment.
  const auto cols = ui::ParseListColumns("A,50;;B,,2;C;,30;D,20,1");
  ASSERT_EQ(cols.size(), 5u);
  EXPECT_EQ(cols[0].heading, "A");
  EXPECT_EQ(cols[0].width, 50);
  EXPECT_EQ(cols[1].heading, "B");
  EXPECT_EQ(cols[1].width, 2) << "empty pieces vanish before the fields are numbered";
  EXPECT_EQ(cols[1].align, 0);
  EXPECT_EQ(cols[2].width, 100);
  EXPECT_EQ(cols[3].heading, "30");
  EXPECT_EQ(cols[4].align, 1);
  EXPECT_TRUE(ui::ParseListColumns(";;").empty());
}

TEST(EditListLogic, CellComparison) {
  // A default QLocale copies the current default, so this object has to exist before setDefault()
  // is called. Its destructor then restores the old locale for the tests that follow, however this
  // one ends.
  struct DefaultLocale {
    QLocale saved;
    ~DefaultLocale() { QLocale::setDefault(saved); }
  } keepLocale;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The signs fit a comparison by value where both texts can be read that way: as plain text
  // "10.25" would come before "2.5" and "1/2/2021" before "12/31/2020". "10" before "1e" and "ff"
  // equal to "FF" fit hexadecimal reading, 16 < 30 and 255 = 255. Plain words compare
  // case-sensitively, with "Apple" first.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"9", "10", -1},
      {"10", "1e", -1},
      {"-1", "5", 1},
      {"ff", "FF", 0},
      {"12.5%", "3%", 1},
      {"2.5", "10.25", -1},
      {"12/31/2020", "1/2/2021", -1},
      {"12/31/20", "1/2/21", -1},
      {"apple", "Apple", 1},
      {"", "a", -1},
      {"1.5", "abc", -1},
      {"abc", "abd", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::CompareListCells(c.a, c.b), c.expected) << c.a << " vs " << c.b;

  std::vector<std::string> texts{"10", "9", "1e"};
  std::vector<int> order{0, 1, 2};
  // Only the indexes move and the texts stay in place: {1, 0, 2} reads as "9", "10", "1e".
  ui::QuickSortIndexes(order, [&](int x, int y) { return ui::CompareListCells(texts[x], texts[y]); });
  EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}

TEST_F(EditList, ColumnsCarryColoursOfEveryRow) {
  EXPECT_EQ(list.GetColumnCount(), 3);
  list.SetCellColors(1, 1, 0x0000FF, 0x00FF00);
  // The new column lands in front of "Two", whose texts and colours move from index 1 to 2. The
  // colour vectors of each row must grow at the same place, or a colour would end up on the
  // neighbouring column.
  EXPECT_EQ(list.InsertColumn(1, "New", 2, 40), 1);
  EXPECT_EQ(list.GetColumnAlign(1), 2);
  EXPECT_EQ(Column(list, 2), (Strings{"x0", "x1", "x2"}));
  for (int row = 0; row < 3; ++row) {
    ASSERT_EQ(list.GetRowRecord(row)->textColors.size(), 4u);
    EXPECT_EQ(list.GetRowRecord(row)->textColors[1], CEditListCtrl::DefaultTextColor());
  }
  EXPECT_EQ(list.GetRowRecord(1)->backColors[2], 0x00FF00u);
  // Deleting shifts the other way: the green background returns from index 2 to 1 and the vectors
  // shrink back to three entries.
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetRowRecord(1)->backColors[1], 0x00FF00u);
  EXPECT_EQ(list.GetRowRecord(1)->textColors.size(), 3u);
}

TEST_F(EditList, HeaderClicksSortAndRowsTakeTheirRecords) {
  QSignalSpy sorted(&list, &CEditListCtrl::sorted);
  list.SetItemText(0, 0, "10");
  list.SetItemText(1, 0, "9");
  list.SetItemText(2, 0, "1e");
  // Row 0 is now recognisable by its colours and by its value 10, so the test can follow its
  // record through the sort.
  list.SetCellColors(0, 2, 0x123456, 0x654321);
  // The header is a scroll area of its own and takes mouse events on its viewport, so the click is
  // sent there.
  const auto clickHeader = [this](int col) {
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {},
                      QPoint(list.header()->sectionViewportPosition(col) + 5, 5));
  };
  // Ascending order is 9, 10, 1e. The old row 0 moves to row 1 and must bring its value 10, its
  // colours and its "x0" along.
  clickHeader(0);
  EXPECT_EQ(Column(list, 0), (Strings{"9", "10", "1e"}));
  EXPECT_EQ(list.GetRowValue(1), 10u) << "the value moves with its row";
  EXPECT_EQ(list.GetRowRecord(1)->textColors[2], 0x123456u);
  EXPECT_EQ(Column(list, 1), (Strings{"x1", "x0", "x2"}));
  // A second click on the same column reverses the order.
  clickHeader(0);
  EXPECT_EQ(Column(list, 0), (Strings{"1e", "10", "9"}));
  EXPECT_FALSE(list.IsSortAscending());
  // Another column starts ascending again, whatever direction the last one had.
  clickHeader(1);
  EXPECT_TRUE(list.IsSortAscending());
  EXPECT_EQ(Column(list, 1), (Strings{"x0", "x1", "x2"}));
  ASSERT_EQ(sorted.count(), 3);
  // This is the second argument of the second signal, the direction of the descending click.
  EXPECT_EQ(sorted[1][1].toBool(), false);
  list.SetItemText(0, 0, "z");
  EXPECT_EQ(list.GetSortColumn(), -1) << "changing a text clears the sort";
}

TEST_F(EditList, ClicksKeysAndCommits) {
  QSignalSpy edited(&list, &CEditListCtrl::itemEdited);
  // A first click selects, a second one edits the cell under the pointer.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
  // Row 1 was not selected before, so this click is used up by selecting it.
  EXPECT_FALSE(list.IsEditing());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
  ASSERT_TRUE(list.IsEditing());
  EXPECT_EQ(list.GetEditColumn(), 1);
  // Unchanged: nothing sent; Tab in the last column wraps to column 0.
  QTest::keyClick(list.GetEditCtrl(), Qt::Key_Tab);
  EXPECT_EQ(list.GetEditColumn(), 2);
  QTest::keyClick(list.GetEditCtrl(), Qt::Key_Tab);
  EXPECT_EQ(list.GetEditColumn(), 0);
  EXPECT_EQ(edited.count(), 0);
  list.GetEditCtrl()->setText("B2");
  // Down stores the text first and then opens the same column one row lower: the signal names row
  // 1 while the editor already stands in row 2.
  QTest::keyClick(list.GetEditCtrl(), Qt::Key_Down);
  EXPECT_EQ(list.GetItemText(1, 0), "B2");
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toInt(), 1);
  EXPECT_EQ(list.GetEditRow(), 2);
  // Down on the last row keeps the edit; Escape cancels.
  QTest::keyClick(list.GetEditCtrl(), Qt::Key_Down);
  EXPECT_EQ(list.GetEditRow(), 2);
  list.GetEditCtrl()->setText("lost");
  QTest::keyClick(list.GetEditCtrl(), Qt::Key_Escape);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(list.GetItemText(2, 0), "c");
  // A right click commits a running edit and never starts one.
  ASSERT_TRUE(list.EditSubItem(0, 1));
  list.GetEditCtrl()->setText("r");
  // Two left clicks on one cell would open an editor, so the second right click shows that the
  // button matters and not just the selection.
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, CellCentre(0, 1));
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, CellCentre(0, 1));
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(list.GetItemText(0, 1), "r");
  // Column 3 is one past the last of the three columns.
  EXPECT_FALSE(list.EditSubItem(0, 3));
  EXPECT_EQ(list.DeleteRows(), 3);
}

TEST_F(EditList, RowStates) {
  // The first argument picks the rows by their present state, the second is the state to set, and
  // the result counts the rows picked.
  EXPECT_EQ(list.SetRowsState(CEditListCtrl::kRowAll, CEditListCtrl::kRowSelected), 3);
  // The filter sees the result of the line before: all three rows are selected, so three are
  // changed.
  EXPECT_EQ(list.SetRowsState(CEditListCtrl::kRowSelected, CEditListCtrl::kRowNotSelected), 3);
  EXPECT_TRUE(list.SetRowState(2, CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused));
  // Selection and focus are reported side by side, and "not selected" and "not focused" have flags
  // of their own. A plain row therefore does not read as 0.
  EXPECT_EQ(list.GetRowState(2), CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused);
  EXPECT_EQ(list.GetRowState(0), CEditListCtrl::kRowNotSelected | CEditListCtrl::kRowNotFocused);
  // A filter of 0 picks no row. As a new state, 0 is refused even for an existing row.
  EXPECT_EQ(list.SetRowsState(0, CEditListCtrl::kRowSelected), 0);
  EXPECT_FALSE(list.SetRowState(1, 0));
  EXPECT_FALSE(list.SetRowState(7, CEditListCtrl::kRowSelected));
}

TEST(TextListCtrl, AliasesFromTheCatalogueAndUserCommands) {
  CCommandCatalog catalog;
  // The three vectors run in parallel: index 0 is the command "LINE" with the description "Lines"
  // in group 1. They must keep the same length and order.
  catalog.m_Names = {"LINE", "MOVE", "ZOOM ALL", "ARC"};
  catalog.m_Descriptions = {"Lines", "Moves", "Zoom", "Arcs"};
  catalog.m_Groups = {1, 2, 6, 1};
  CUserCommandMenu users;
  users.m_Names = {"M_DOIT"};
  users.m_ScriptFiles = {"s.vbs"};
  users.m_Functions = {"doit"};
  users.m_Languages = {0};
  users.m_MenuNames = {"Do it"};
  CCommandAliasesDlg aliases;
  // The two maps mirror each other, one entry per pair in each direction, so every change of an
  // alias has to reach both.
  aliases.m_AliasToCommand = {{"L", "LINE"}, {"D", "M_DOIT"}};
  aliases.m_CommandToAlias = {{"LINE", "L"}, {"M_DOIT", "D"}};

  // The list works on these objects through pointers. They are declared before it and so are
  // destroyed after it.
  CTextListCtrl list(nullptr, &catalog, &aliases, &users);
  list.SetupColumns();
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.headerItem()->text(1).toStdString(), "Alias");
  EXPECT_EQ(list.columnWidth(2), 350);
  // -1 lists catalogue and user commands together in name order, 0 only the user commands and 1
  // the catalogue's group 1. "ZOOM ALL" does not appear in the full list.
  list.FillItems(-1);
  EXPECT_EQ(Column(list, 0), (Strings{"ARC", "LINE", "MOVE", "M_DOIT"}));
  EXPECT_EQ(Column(list, 1), (Strings{"", "L", "", "D"}));
  EXPECT_EQ(list.GetItemText(3, 2), "Do it");
  list.FillItems(0);
  EXPECT_EQ(Column(list, 0), (Strings{"M_DOIT"}));
  list.FillItems(1);
  EXPECT_EQ(Column(list, 0), (Strings{"ARC", "LINE"}));

  // The recorder has to be in place before an alias is refused, so that the messages can be
  // counted and compared as text.
  platform::ScopedMessageRecorder recorder;
  // Goes the way of a user: open the alias cell, replace the text, commit. The result tells
  // whether the alias was taken.
  const auto type = [&list](int row, const char* text) {
    EXPECT_TRUE(list.EditSubItem(row, 1));
    list.GetEditCtrl()->setText(text);
    return list.OnItemEdited(true);
  };
  EXPECT_FALSE(list.EditSubItem(0, 0)) << "only the alias column";
  // The text is trimmed and put in upper case before it is stored, so " ab " becomes "AB" in the
  // cell and in both maps.
  EXPECT_TRUE(type(0, " ab "));
  EXPECT_EQ(list.GetItemText(0, 1), "AB");
  EXPECT_EQ(aliases.m_AliasToCommand.at("AB"), "ARC");
  EXPECT_EQ(aliases.m_CommandToAlias.at("ARC"), "AB");
  // The checks use the upper-case form too: "move" meets the command MOVE, although the list shows
  // only group 1 at this point, and "L" is already the alias of LINE.
  EXPECT_FALSE(type(0, "move"));
  EXPECT_FALSE(type(0, "L"));
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0].text,
            "You cannot use this Alias, this name is already included in commands list");
  EXPECT_EQ(recorder.messages[1].text, "You cannot use this Alias, it's already use by LINE command");
  EXPECT_EQ(list.GetItemText(0, 1), "AB");
  // An empty text removes the alias. Both directions lose the LINE pair, and the pair of ARC
  // stays.
  EXPECT_TRUE(type(1, ""));
  EXPECT_EQ(aliases.m_AliasToCommand.count("L"), 0u);
  EXPECT_EQ(aliases.m_CommandToAlias.count("LINE"), 0u);
  EXPECT_EQ(aliases.m_AliasToCommand.count("AB"), 1u);

  // Typed letters turn upper case as they are typed, in every edit of the reused editor.
  for (int edit = 0; edit < 2; ++edit) {
    ASSERT_TRUE(list.EditSubItem(1, 1));
    QLineEdit* editor = list.GetEditCtrl();
    editor->clear();
    QTest::keyClicks(editor, "mv");
    EXPECT_EQ(editor->text().toStdString(), "MV") << edit;
    // The cursor must stay behind the typed letters, or changing them to upper case would disturb
    // the next key.
    EXPECT_EQ(editor->cursorPosition(), 2);
    // false drops the typed text, so the second pass finds the same cell and reopens the editor.
    list.OnItemEdited(false);
  }
}
