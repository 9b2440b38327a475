// The lineweight manager: new and modified codes, button states, colour associations, the unit
// names, ".lwe" files and Cancel reading back the block taken at opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <limits>

#include "cad/dialogs/LineweightDlg.h"
#include "drawing/model/LineweightTable.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "ui/ComboBoxSuper.h"
#include "ui/EditListCtrl.h"
#include "ui/SelectColorDlg.h"

namespace {

// Tests the lineweight manager on a live table: the dialog changes the table at once, and Cancel
// has to put the old state back. Widths are typed in millimetres or inches but kept as whole
// hundredths of a millimetre, so 0.25 mm is code 25. The fixture replaces the value prompt with a
// queue of answers, which tests fill before calling OnNew() or OnModify(). Whole tables are
// compared through the bytes they write.
std::vector<uint8_t> Block(const CLineweightTable& table) {
  platform::CMemoryFile file;
  table.Write(file);
  return file.Detach();
}

// Holds the table, the colour dialog and the prompt's queue. Dialogs are locals of the tests, so
// they are gone before the fixture their hook points to.
class LineweightDlg : public ::testing::Test {
 protected:
  void Open(CLineweightDlg& dlg) {
    // Each call is recorded with the value offered, before an answer overwrites it. With no answer
    // left it returns false, as a cancelled prompt would, so a test may ask just to see what the
    // prompt shows.
    dlg.m_inputValue = [this](double& value, int decimals, const std::string& unit) {
      asked.push_back({value, decimals, unit});
      if (answers.empty()) return false;
      value = answers.front();
      answers.erase(answers.begin());
      return true;
    };
    dlg.show();
    QApplication::processEvents();
  }

  struct Ask {
    double value;
    int decimals;
    std::string unit;
  };
  platform::ScopedMessageRecorder m_messages;
  CLineweightTable m_table;
  CSelectColorDlg m_colors;
  std::vector<double> answers;
  std::vector<Ask> asked;
};

}  // namespace

// The count is followed through each step: a listed code adds nothing, 33 adds one, and changing
// 33 into the listed 30 takes one away again.
TEST_F(LineweightDlg, NewAndModifiedCodes) {
  CLineweightDlg dlg(&m_table, &m_colors);
  Open(dlg);
  const int count = m_table.GetCount();
  answers = {0.25};
  dlg.OnNew();
  EXPECT_EQ(m_table.GetCount(), count) << "25 is listed already";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].decimals, 2);
  EXPECT_EQ(asked[0].unit, "mm");
  answers = {-0.33};
  dlg.OnNew();
  EXPECT_EQ(m_table.GetCount(), count + 1);
  EXPECT_NE(m_table.FindLineweight(33), -1) << "a negative entry is stored absolute";

  // Modifying 33 into the listed 30 removes the modified entry.
  dlg.SelectCode(33);
  answers = {0.30};
  dlg.OnModify();
  // The prompt is offered 33 / 100 = 0.33. The tolerance allows for rounding in the conversion.
  EXPECT_NEAR(asked.back().value, 0.33, 0.005) << "shown in millimetres";
  EXPECT_EQ(m_table.GetCount(), count);
  EXPECT_EQ(m_table.FindLineweight(33), -1);

  // Colour 5 is tied to code 40 before that code is removed from the list. The colour keeps its
  // width even though the list no longer offers it.
  m_table.m_nColorLineweights[5] = 40;
  dlg.SelectCode(40);
  dlg.OnRemove();
  EXPECT_EQ(m_table.FindLineweight(40), -1);
  EXPECT_EQ(m_table.GetColorLineweight(5), 40) << "associations stay";
  EXPECT_EQ(m_table.m_nDefaultLineweight, 25);
}

// A length no lineweight code holds (past the int range once in hundredths of a millimetre, or not a
// number) is refused with a message; a modify keeps the code it would have replaced.
TEST_F(LineweightDlg, LengthsNoCodeHoldsAreRefused) {
  CLineweightDlg dlg(&m_table, &m_colors);
  Open(dlg);
  const int count = m_table.GetCount();
  // The value 400 mm is 40000 hundredths, which an int holds easily, so the accepted range ends
  // well below that of int. The others are infinite, not a number, or far too large, and -1e20 is
  // no better once its sign is dropped.
  for (const double value : {1e300, -1e20, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 400.0}) {
    m_messages.messages.clear();
    answers = {value};
    dlg.OnNew();
    EXPECT_EQ(m_table.GetCount(), count) << value;
    ASSERT_EQ(m_messages.messages.size(), 1u) << value;
    EXPECT_EQ(m_messages.messages[0].text, "Invalid value: the number is too large or is not a number");
    m_messages.messages.clear();
    // Code 30 must survive: the new length has to be checked before the old code is taken out.
    dlg.SelectCode(30);
    answers = {value};
    dlg.OnModify();
    EXPECT_NE(m_table.FindLineweight(30), -1) << value;
    EXPECT_EQ(m_table.GetCount(), count) << value;
    EXPECT_EQ(m_messages.messages.size(), 1u) << value;
  }
}

TEST_F(LineweightDlg, ButtonStates) {
  CLineweightDlg dlg(&m_table, &m_colors);
  Open(dlg);
  QPushButton& modify = *dlg.GetButton(CLineweightDlg::IDC_MODIFY);
  QPushButton& remove = *dlg.GetButton(CLineweightDlg::IDC_REMOVE);
  QPushButton& setDefault = *dlg.GetButton(CLineweightDlg::IDC_SET_DEFAULT);
  struct Case {
    int code;
    bool modify, setDefault;
  };
  // The first row ("ByLayer"), a special code, code 0, the default 25 and an ordinary code.
  for (const Case& c : {Case{-1, false, false}, Case{-4, false, false}, Case{0, false, true},
                        Case{25, false, false}, Case{50, true, true}}) {
    dlg.SelectCode(c.code);
    EXPECT_EQ(modify.isEnabled(), c.modify) << c.code;
    EXPECT_EQ(remove.isEnabled(), c.modify) << c.code;
    EXPECT_EQ(setDefault.isEnabled(), c.setDefault) << c.code;
  }
  dlg.SelectCode(0);
  dlg.OnSetDefault();
  EXPECT_EQ(m_table.m_nDefaultLineweight, 0);
  // Row 5 is code 0, as five special codes come before the widths. The "(Default)" mark moves to
  // it.
  EXPECT_EQ(dlg.GetLineweightList()->item(5)->text().toStdString(), "  0.00 mm (Default)");

  QPushButton& apply = *dlg.GetButton(CLineweightDlg::IDC_APPLY);
  EXPECT_FALSE(apply.isEnabled()) << "no colour row selected";
  CEditListCtrl& colors = *dlg.GetColorList();
  ASSERT_EQ(colors.CountItems(), 255);
  // Rows count from 0 and colours from 1, so rows 0 and 2 are colours 1 and 3. Colour 2 between
  // them is left out to show that Apply skips rows that are not selected.
  colors.SetRowState(0, CEditListCtrl::kRowSelected);
  colors.SetRowState(2, CEditListCtrl::kRowSelected);
  // The row states were set directly, so the button is refreshed by hand. The combo changes below
  // reach it without this call.
  dlg.UpdateApplyButton();
  EXPECT_TRUE(apply.isEnabled());
  dlg.GetCombo()->setCurrentIndex(-1);
  EXPECT_FALSE(apply.isEnabled()) << "no combo item";
  // The last combo item is the widest code, 300, or 3.00 mm.
  dlg.GetCombo()->setCurrentIndex(dlg.GetCombo()->count() - 1);
  dlg.OnApply();
  EXPECT_EQ(m_table.GetColorLineweight(1), 300);
  EXPECT_EQ(m_table.GetColorLineweight(3), 300);
  EXPECT_EQ(m_table.GetColorLineweight(2), 25);
  EXPECT_EQ(colors.GetItemText(0, 1), "3.00 mm");
  EXPECT_EQ(colors.GetItemText(1, 1), "0.25 mm") << "no default suffix in the colour list";
}

TEST_F(LineweightDlg, InchesRenameTheCodes) {
  CLineweightDlg dlg(&m_table, &m_colors);
  Open(dlg);
  dlg.GetUnitRadio(1)->setChecked(true);
  EXPECT_TRUE(m_table.m_bInches);
  QListWidget& list = *dlg.GetLineweightList();
  // Finds the row by the code stored with it, since the texts are what the unit switch changes. A
  // code that is not listed gives an empty text.
  const auto text = [&](int code) {
    for (int row = 0; row < list.count(); ++row)
      if (list.item(row)->data(Qt::UserRole).toInt() == code) return list.item(row)->text().toStdString();
    return std::string();
  };
  // 0.25 mm / 25.4 = 0.0098, shown as 0.010, and 0.05 mm / 25.4 = 0.00197, shown as 0.002. Names
  // without a width, such as "ByLayer", stay as they are.
  EXPECT_EQ(text(25), "  0.010'' (Default)");
  EXPECT_EQ(text(5), "  0.002''");
  EXPECT_EQ(text(-1), "  ByLayer");
  EXPECT_EQ(dlg.GetColorList()->GetItemText(0, 1), "0.010''");
  // With no answers the prompt counts as cancelled, but its decimals and unit are still recorded.
  answers = {};
  dlg.OnNew();
  EXPECT_EQ(asked.back().decimals, 3);
  EXPECT_EQ(asked.back().unit, "in");
}

TEST_F(LineweightDlg, CancelGivesBackTheOpeningBlock) {
  const std::string file = (std::filesystem::temp_directory_path() / "h75_weights.lwe").string();
  {
    // This table differs from a fresh one in code count, default and print switch, so loading its
    // file visibly replaces the state.
    CLineweightTable other;
    other.m_codes.resize(8);
    other.m_nDefaultLineweight = 50;
    other.m_bPrintByColor = true;
    ASSERT_TRUE(other.SaveFile(file));
  }
  // Taken before the dialog exists, so it is independent of the copy the dialog keeps for Cancel.
  const std::vector<uint8_t> opening = Block(m_table);
  ASSERT_EQ(opening.size(), 599u);
  CLineweightDlg dlg(&m_table, &m_colors);
  Open(dlg);
  m_messages.QueueOpenFile(file);
  dlg.OnLoad();
  EXPECT_EQ(m_table.GetCount(), 8);
  EXPECT_TRUE(dlg.GetPrintByColorCheck()->isChecked());
  EXPECT_EQ(m_messages.openPrompts.at(0).filter, "Lineweights file (*.lwe)|*.lwe||");
  EXPECT_EQ(m_messages.openPrompts.at(0).defaultExtension, ".lwe");
  answers = {1.5};
  dlg.OnNew();
  dlg.SelectCode(150);
  dlg.OnRemove();
  dlg.GetUnitRadio(1)->setChecked(true);
  dlg.OnSelectAllColors(true);
  dlg.OnApply();
  // Makes sure the edits really changed the table; otherwise the comparison after Cancel would
  // prove nothing.
  EXPECT_NE(Block(m_table), opening);
  dlg.reject();
  EXPECT_EQ(Block(m_table), opening);
  EXPECT_FALSE(m_table.m_bInches);
  std::filesystem::remove(file);
}

// The selected code and the screen switch are read from the table after OK: the code goes to
// m_nChosenLineweight and the cleared check box to m_bDisplay.
TEST_F(LineweightDlg, OkTakesTheSelectedCodeAndTheSwitches) {
  CLineweightDlg dlg(&m_table, &m_colors);
  Open(dlg);
  const auto folder = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(
      dlg.grab().toImage().save(QString::fromStdString((folder / "lineweight_manager.png").string())));
  dlg.SelectCode(70);
  dlg.GetApplyScreenCheck()->setChecked(false);
  dlg.accept();
  EXPECT_EQ(m_table.m_nChosenLineweight, 70);
  EXPECT_FALSE(m_table.m_bDisplay);
}
