#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"
#include "support/UnitsScope.h"
#include "ui/NumEdit.h"

using ui::CharAction;
using ui::NumEditKind;
using ui::StepKey;

namespace {

void Key(QWidget& w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

void Type(QWidget& w, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&w, &press);
  }
}

}  // namespace

TEST(NumEditLogic, FiltersTypedCharactersPerKind) {
  struct Case {
    NumEditKind kind;
    char32_t ch;
    CharAction action;
  } cases[] = {
      {NumEditKind::SignedInt, U'7', CharAction::Pass},
      {NumEditKind::SignedInt, U'-', CharAction::Pass},
      {NumEditKind::SignedInt, U'.', CharAction::Drop},
      {NumEditKind::UnsignedInt, U'-', CharAction::Drop},
      {NumEditKind::SignedDecimal, U'.', CharAction::Pass},
      {NumEditKind::SignedDecimal, U'-', CharAction::Pass},
      {NumEditKind::SignedDecimal, U'e', CharAction::Drop},
      {NumEditKind::UnsignedDecimal, U'-', CharAction::Drop},
      {NumEditKind::UnsignedLength, U'.', CharAction::Pass},
      {NumEditKind::SignedLength, U'-', CharAction::Pass},
      {NumEditKind::NamePart, U'.', CharAction::Beep},
      {NumEditKind::NamePart, U' ', CharAction::Pass},
      {NumEditKind::NamePart, U'-', CharAction::Pass},
      {NumEditKind::NamePart, U'\u00e8', CharAction::Beep},
      {NumEditKind::Identifier, U' ', CharAction::Beep},
      {NumEditKind::Identifier, U'-', CharAction::Beep},
      {NumEditKind::Identifier, U'_', CharAction::Pass},
      {NumEditKind::Identifier, U'\'', CharAction::Beep},
      {NumEditKind::UnsignedInt, U'\b', CharAction::Pass},   // Backspace
      {NumEditKind::Identifier, U'\x16', CharAction::Pass},  // Ctrl+V
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::FilterChar(c.kind, c.ch), c.action)
        << "kind " << static_cast<int>(c.kind) << " char " << static_cast<unsigned>(c.ch);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'a', '.', U"a", U""), CharAction::Beep);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'b', '.', U"a", U""), CharAction::Pass);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'b', '.', U"", U"0123"), CharAction::Beep);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'b', '.', U"", U""), CharAction::Pass);
  EXPECT_EQ(ui::DecimalCharacter(), '.');
}

TEST(NumEditLogic, IntegerSteps) {
  EXPECT_EQ(ui::StepInteger(5, StepKey::Up, false), 6);
  EXPECT_EQ(ui::StepInteger(5, StepKey::Down, false), 4);
  EXPECT_EQ(ui::StepInteger(5, StepKey::PageUp, false), 15);
  EXPECT_EQ(ui::StepInteger(5, StepKey::PageDown, false), -5);
  EXPECT_EQ(ui::StepInteger(5, StepKey::PageDown, true), 0);
  EXPECT_EQ(ui::StepInteger(2147483647, StepKey::PageUp, false), 2147483647LL);
  EXPECT_EQ(ui::StepInteger(-2147483647 - 1, StepKey::Down, false), -2147483648LL);
}

TEST(NumEditLogic, DecimalStepTable) {
  struct Case {
    double v;
    StepKey key;
    bool nonNegative;
    double expected;
  } cases[] = {
      {100, StepKey::Up, false, 101},      {100, StepKey::PageUp, false, 110},
      {100, StepKey::Down, false, 99},     {100, StepKey::PageDown, false, 90},
      {10, StepKey::Up, false, 10.5},      {10, StepKey::PageDown, false, 7.5},
      {-10, StepKey::Up, false, -9.5},     {-10, StepKey::PageUp, false, -7.5},
      {50, StepKey::Up, false, 50.5},      {25, StepKey::PageUp, false, 27.5},
      {0, StepKey::Up, false, 1},          {0, StepKey::PageDown, false, -1},
      {0.00005, StepKey::Down, false, -1}, {0.3, StepKey::Down, true, 0},
      {0, StepKey::PageUp, true, 1},       {0, StepKey::Down, true, 0},
      {0.2, StepKey::Down, false, -0.3},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ui::StepDecimal(c.v, c.key, c.nonNegative), c.expected)
        << c.v << " key " << static_cast<int>(c.key);
}

TEST(NumEditLogic, LengthFieldTexts) {
  testsupport::ScratchFolder dir;
  CIniFile ini(dir.File("u.ini"));
  ini.WriteInt(CRasterUnit::kSection, CRasterUnit::kKey, 1);
  CRasterUnit inches(ini);
  EXPECT_EQ(ui::FormatLengthField(25.4, -1, false, &inches), "1.000");
  EXPECT_EQ(ui::FormatLengthField(25.4, 1, false, &inches), "1.0");
  EXPECT_EQ(ui::FormatLengthField(25.4, 0, true, &inches), "25.40");
  EXPECT_EQ(ui::FormatLengthField(25.4, 3, true, &inches), "25.400");
  EXPECT_EQ(ui::FormatLengthField(25.4, -1, false, nullptr), "25.40");
  EXPECT_DOUBLE_EQ(ui::ParseLengthField("2in", false, &inches), 50.8);
  EXPECT_DOUBLE_EQ(ui::ParseLengthField("2", true, &inches), 2.0);
}

TEST(NumEditWidget, DecimalFieldStepsWithItsDecimals) {
  CNumEdit3 edit;
  edit.SetDouble(100, 2);
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "101.00");
  Key(edit, Qt::Key_PageUp);
  EXPECT_EQ(edit.text(), "111.10");
  edit.SetDouble(10, 2);
  Key(edit, Qt::Key_PageDown);
  EXPECT_EQ(edit.text(), "7.50");
  edit.SetDouble(-10, 2);
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "-9.50");
  edit.SetDouble(1.5, 3);
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "2.000");
}

TEST(NumEditWidget, NonNegativeFieldsNeverShowNegatives) {
  CNumEdit2 count;
  count.SetInt(5);
  Key(count, Qt::Key_PageDown);
  EXPECT_EQ(count.text(), "0");
  CNumEdit4 dec;
  dec.SetDouble(0.3, 2);
  Key(dec, Qt::Key_Down);
  EXPECT_EQ(dec.text(), "0.00");
  Key(dec, Qt::Key_PageUp);
  EXPECT_EQ(dec.text(), "1.00");
  dec.SetDouble(-4, 1);
  EXPECT_EQ(dec.text(), "4.0");
  testsupport::UnitsScope mm(0);
  CNumEdit6 len;
  len.SetLength(0.2);
  Key(len, Qt::Key_Down);
  EXPECT_EQ(len.text(), "0.30");
  len.SetLength(0);
  Key(len, Qt::Key_Down);
  EXPECT_EQ(len.text(), "1.00");
}

TEST(NumEditWidget, LengthFieldStepsInInches) {
  testsupport::UnitsScope inches(1);
  CNumEdit5 edit;
  edit.SetLength(25.4);
  EXPECT_EQ(edit.text(), "1.000");
  Key(edit, Qt::Key_Up);  // 0.5 mm more
  EXPECT_EQ(edit.text(), "1.020");
  EXPECT_NEAR(edit.GetLength(), 25.908, 1e-9);
  EXPECT_NEAR(edit.GetLength(true), 1.02, 1e-12);
}

TEST(NumEditWidget, TypingIsFiltered) {
  CNumEdit ints;
  Type(ints, "1-2x");
  EXPECT_EQ(ints.text(), "1-2");
  EXPECT_EQ(ints.GetInt(), 1);

  CNumEdit7 name;
  Type(name, "ab.c");
  EXPECT_EQ(name.text(), "abc");
  EXPECT_EQ(name.GetBeepCount(), 1);

  CNumEdit8 ident;
  Type(ident, "a b");
  EXPECT_EQ(ident.text(), "ab");
  EXPECT_EQ(ident.GetBeepCount(), 1);

  CNumEdit3 dec;
  Type(dec, "abc");
  EXPECT_EQ(dec.text(), "");
  EXPECT_EQ(dec.GetBeepCount(), 0);  // dropped silently
}

TEST(NumEditWidget, CharacterSetFieldFiltersTextAndTyping) {
  CNumEdit9 edit;
  edit.setText("a1b2");
  edit.SetAllowed("0123456789");
  EXPECT_EQ(edit.text(), "12");
  Type(edit, "x");
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(edit.GetBeepCount(), 1);
  Type(edit, "3");
  EXPECT_EQ(edit.text(), "123");

  edit.setText("a/b/c");
  edit.SetForbidden("/");
  EXPECT_EQ(edit.text(), "abc");
  Type(edit, "9/");  // the allowed set was cleared
  EXPECT_EQ(edit.text(), "abc9");
  EXPECT_EQ(edit.GetBeepCount(), 2);
}
