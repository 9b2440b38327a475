// The symbol chooser and the new-symbol dialog over a small library.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include "cad/dialogs/SymbolDlgs.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Symbol.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "ui/NumEdit.h"

namespace {

// "FOO" (a line) and "Wing" (two lines).
struct Library {
  // Line i runs from (0, i) to (5, i + 3), which gives the list icons something to draw. The
  // symbols are added in the order FOO, Wing, and the tests rely on that for the row numbers.
  Library() {
    for (const auto& [name, lines] : {std::pair<const char*, int>{"FOO", 1}, {"Wing", 2}}) {
      CSymbol symbol(name);
      for (int i = 0; i < lines; ++i) {
        CCadEntity& e = *symbol.m_Body.AddNew(nullptr);
        e.SetLinePath(0, i, 5, i + 3);
        e.m_nKind = KIND_LINE;
      }
      symbols.Add(symbol);
    }
  }
  // The dialogs get a pointer to this array, so each test declares the library before its dialog.
  CSymbolArray symbols;
};

}  // namespace

TEST(SelectSymbolDlg, OkTakesTheSelectedRowOrKeepsTheName) {
  Library lib;
  CSelectSymbolDlg dlg(nullptr, &lib.symbols);
  dlg.setVisible(true);
  ASSERT_EQ(dlg.GetList()->count(), 2);
  EXPECT_EQ(dlg.GetList()->item(1)->text(), "Wing");
  EXPECT_FALSE(dlg.GetList()->item(0)->icon().isNull());
  // Showing the dialog selects no row, so OK is accepted but leaves the name as it was, here
  // empty.
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_strSymbolName, "");

  CSelectSymbolDlg again(nullptr, &lib.symbols);
  again.setVisible(true);
  again.GetList()->item(1)->setSelected(true);
  again.accept();
  EXPECT_EQ(again.m_strSymbolName, "Wing");
}

TEST(NewSymbolDlg, NameRulesOfOk) {
  Library lib;
  platform::ScopedMessageRecorder rec;
  CNewSymbolDlg dlg(nullptr, &lib.symbols);
  dlg.setVisible(true);
  // The button only follows whether the field holds characters, and blanks count. The name itself
  // is judged in accept().
  EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
  EXPECT_EQ(dlg.GetNameEdit()->maxLength(), 64);

  // Blanks only: refused with 63160, the dialog stays.
  dlg.GetNameEdit()->setText("   ");
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  dlg.accept();
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, platform::LoadString(63160));
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Exclamation);
  // A refused accept() never sets the result, so it still has its initial value, which equals
  // Rejected.
  EXPECT_EQ(dlg.result(), QDialog::Rejected);

  // " Foo " beside "FOO" asks 63161: No stays, Yes closes with the trimmed name as typed.
  dlg.GetNameEdit()->setText(" Foo ");
  // The trimmed "Foo" matches "FOO" because case is ignored. Each accept() asks anew, so each
  // needs its own queued answer.
  rec.QueueAnswer(platform::IDNO);
  dlg.accept();
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_EQ(rec.messages[1].text, platform::LoadString(63161));
  EXPECT_EQ(rec.messages[1].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(rec.messages[1].icon, platform::MsgIcon::Question);
  EXPECT_TRUE(dlg.isVisible());
  rec.QueueAnswer(platform::IDYES);
  dlg.accept();
  EXPECT_EQ(rec.messages.size(), 3u);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Yes keeps the user's spelling and does not take over that of the existing symbol.
  EXPECT_EQ(dlg.m_strSymbolName, "Foo");

  dlg.GetNameEdit()->clear();
  EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
}

TEST(NewSymbolDlg, SelectingARowNamesItAndANewNameClosesWithoutAsking) {
  Library lib;
  platform::ScopedMessageRecorder rec;
  CNewSymbolDlg dlg(nullptr, &lib.symbols);
  dlg.setVisible(true);
  dlg.GetList()->setCurrentRow(1);
  EXPECT_EQ(dlg.GetNameEdit()->text(), "Wing");
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  QDir().mkpath("screenshots");
  EXPECT_TRUE(dlg.grab().save("screenshots/new_symbol_312.png"));
  // The row for Wing is still current, but the text in the field decides. "Tail" is not in the
  // library, so no question comes.
  dlg.GetNameEdit()->setText("Tail");
  dlg.accept();
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(dlg.m_strSymbolName, "Tail");
}

// A refused text names its field: every numeric field has a name.
TEST(NewSymbolDlg, EveryNumericFieldHasANameForItsMessages) {
  Library lib;
  CNewSymbolDlg dlg(nullptr, &lib.symbols);
  dlg.setVisible(true);
  // Searches the dialog's children instead of naming fields, so a numeric field added later is
  // checked as well.
  for (CFilterEdit* field : dlg.findChildren<CFilterEdit*>())
    if (field->IsNumeric())
      EXPECT_FALSE(field->GetFieldName().isEmpty()) << field->objectName().toStdString();
}
