/*
 * Exercises the numeric and filtered edit fields on two levels. The first tests call the plain
 * functions of ui that filter a character, step a value, and format or parse a text; the later
 * ones drive the widgets with key events, setText and insert, and look at the text shown and the
 * number read back. A numeric read does more than answer: it may refuse the text, report a message
 * and rewrite the field. Tests that expect this therefore keep a ScopedMessageRecorder alive
 * around the read, and those that depend on the length unit fix it first with a UnitsScope.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageRecorder.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"
#include "support/UnitsScope.h"
#include "ui/NumEdit.h"

using ui::CharAction;
using ui::NumEditKind;
using ui::StepKey;

namespace {

// sendEvent delivers before it returns and does not take ownership, so the event can live on the
// stack and the caller can check the text on its next line. The widget needs neither focus nor a
// visible window for this.
void Key(QWidget& w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

// Sends one press per character with key code 0 and the character as the event's text, so each is
// filtered against what the field holds by then. setText and insert do not take this path, which
// is why the paste tests use them instead.
void Type(QWidget& w, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&w, &press);
  }
}

}  // namespace

// There are two ways to refuse a character: the numeric kinds drop it silently, the name kinds
// answer with a beep. Control characters pass in both groups, otherwise Backspace and the paste
// shortcut would stop working.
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
  // For a character set the fourth argument lists what is refused and the fifth what is taken: 'a'
  // beeps because it is in the first list, and further down 'b' beeps because it is not among
  // 0123.
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'a', '.', U"a", U""), CharAction::Beep);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'b', '.', U"a", U""), CharAction::Pass);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'b', '.', U"", U"0123"), CharAction::Beep);
  EXPECT_EQ(ui::FilterChar(NumEditKind::CharacterSet, U'b', '.', U"", U""), CharAction::Pass);
  // The texts expected throughout these tests are written with a point, so they rely on this.
  EXPECT_EQ(ui::DecimalCharacter(), '.');
}

// Arrows move by 1 and page keys by 10. The last argument keeps the result from going below zero:
// 5 - 10 gives -5 without it and 0 with it.
TEST(NumEditLogic, IntegerSteps) {
  EXPECT_EQ(ui::StepInteger(5, StepKey::Up, false), 6);
  EXPECT_EQ(ui::StepInteger(5, StepKey::Down, false), 4);
  EXPECT_EQ(ui::StepInteger(5, StepKey::PageUp, false), 15);
  EXPECT_EQ(ui::StepInteger(5, StepKey::PageDown, false), -5);
  EXPECT_EQ(ui::StepInteger(5, StepKey::PageDown, true), 0);
  // At the ends of the int range a step stops instead of wrapping: 2147483647 + 10 stays
  // 2147483647.
  EXPECT_EQ(ui::StepInteger(2147483647, StepKey::PageUp, false), 2147483647LL);
  // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
  EXPECT_EQ(ui::StepInteger(-2147483647 - 1, StepKey::Down, false), -2147483648LL);
}

// The step grows with the size of the value. The rows fit one hundredth of it but at least 0.5 for
// arrows, and one tenth but at least 2.5 for page keys: 100 moves by 1 or 10, 10 by 0.5 or 2.5. At
// 50 and 25 the share and the minimum meet. From zero every key moves by 1, and 0.00005 already
// counts as zero, so Down gives -1.
TEST(NumEditLogic, DecimalStepTable) {
  struct Case {
    double v;
    StepKey key;
    // When set, a result below zero becomes zero: 0.3 - 0.5 would be -0.2 and is expected as 0.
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
  // Sums such as 0.2 - 0.5 are not exact in binary, so the comparison allows a few units in the
  // last place.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ui::StepDecimal(c.v, c.key, c.nonNegative), c.expected)
        << c.v << " key " << static_cast<int>(c.key);
}

TEST(NumEditLogic, LengthFieldTexts) {
  testsupport::ScratchFolder dir;
  CIniFile ini(dir.File("u.ini"));
  // The setting is written before the unit object is built from the file. Value 1 selects inches,
  // as 25.4 mm becoming 1.000 shows.
  ini.WriteInt(CRasterUnit::kSection, CRasterUnit::kKey, 1);
  CRasterUnit inches(ini);
  // The value comes in millimetres. A decimal count of -1 asks for the default of the unit: three
  // places in inches, two in millimetres.
  EXPECT_EQ(ui::FormatLengthField(25.4, -1, false, &inches), "1.000");
  EXPECT_EQ(ui::FormatLengthField(25.4, 1, false, &inches), "1.0");
  // With the flag set the value is shown as given, not converted. A count of 0 also yields the two
  // default places here, not a whole number.
  EXPECT_EQ(ui::FormatLengthField(25.4, 0, true, &inches), "25.40");
  EXPECT_EQ(ui::FormatLengthField(25.4, 3, true, &inches), "25.400");
  EXPECT_EQ(ui::FormatLengthField(25.4, -1, false, nullptr), "25.40");
  // The letters after the number do not stop the parser, and the result is in millimetres: 2 *
  // 25.4 = 50.8.
  EXPECT_DOUBLE_EQ(ui::ParseLengthField("2in", false, &inches).value(), 50.8);
  EXPECT_DOUBLE_EQ(ui::ParseLengthField("2", true, &inches).value(), 2.0);
  // A number that is finite in inches but not in millimetres gives none.
  EXPECT_FALSE(ui::ParseLengthField("1e308", false, &inches));
  // Taken as written, the number is not multiplied by 25.4 and stays below the double limit of
  // about 1.8e308.
  EXPECT_TRUE(ui::ParseLengthField("1e308", true, &inches));
}

// Texts a user can paste (pasting is never filtered): none gives a number that is not finite, or
// an integer other than the one written.
TEST(NumEditLogic, PastedTextsGiveFiniteNumbersOrNone) {
  // 0x1p1024 is hexadecimal notation for 2 to the power 1024, the first power of two beyond the
  // double range; 401 nines are beyond it too.
  const std::string refused[] = {
      "nan", "NaN(12)", "inf", "-inf", "Infinity", "1e999", "-1e999", "0x1p1024", std::string(401, '9')};
  for (const std::string& text : refused) {
    EXPECT_FALSE(ui::ParseDecimalField(text)) << text;
    EXPECT_FALSE(ui::ParseLengthField(text, false, nullptr)) << text;
    EXPECT_FALSE(ui::ParseLengthField(text, true, nullptr)) << text;
  }
  EXPECT_EQ(ui::ParseDecimalField("").value(), 0.0);
  // Reading stops at the first character that cannot belong to the number, and the rest is
  // ignored.
  EXPECT_EQ(ui::ParseDecimalField("12.5abc").value(), 12.5);
  EXPECT_EQ(ui::ParseDecimalField("1e308").value(), 1e308);
  EXPECT_EQ(ui::ParseIntField("").value(), 0);
  // The integer parser treats a text without leading digits as 0, where the decimal parser refuses
  // the same "nan".
  EXPECT_EQ(ui::ParseIntField("nan").value(), 0);
  EXPECT_EQ(ui::ParseIntField("-2147483648").value(), -2147483647 - 1);
  // One more than the largest int. The smallest int, on the line before, is still taken.
  EXPECT_FALSE(ui::ParseIntField("2147483648"));
  EXPECT_FALSE(ui::ParseIntField("4294967297"));  // would wrap to 1
  EXPECT_FALSE(ui::ParseIntField(std::string(401, '9')));
}

// The decimal count given to SetDouble stays with the field and formats each stepped value until
// the next SetDouble changes it.
TEST(NumEditWidget, DecimalFieldStepsWithItsDecimals) {
  CNumEdit3 edit;
  edit.SetDouble(100, 2);
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "101.00");
  Key(edit, Qt::Key_PageUp);
  // The page step is a tenth of the current value, not of the one first set: 101 + 10.1 = 111.1.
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

// The fields reach this in different ways. The count and decimal fields stop a downward step at
// zero, while the length field drops the sign of the result.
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
  // A negative number that is set loses its sign; it is not raised to zero.
  EXPECT_EQ(dec.text(), "4.0");
  testsupport::UnitsScope mm(0);
  CNumEdit6 len;
  len.SetLength(0.2);
  Key(len, Qt::Key_Down);
  // 0.2 - 0.5 = -0.3, shown without its sign. From zero, Down gives -1 and so 1.00 below.
  EXPECT_EQ(len.text(), "0.30");
  len.SetLength(0);
  Key(len, Qt::Key_Down);
  EXPECT_EQ(len.text(), "1.00");
}

// The step is computed in millimetres even though the field shows inches: 25.4 + 0.5 = 25.9 mm,
// which is 1.0197 in and is shown as 1.020.
TEST(NumEditWidget, LengthFieldStepsInInches) {
  testsupport::UnitsScope inches(1);
  CNumEdit5 edit;
  edit.SetLength(25.4);
  EXPECT_EQ(edit.text(), "1.000");
  Key(edit, Qt::Key_Up);  // 0.5 mm more
  EXPECT_EQ(edit.text(), "1.020");
  // The read works from the shown text, so the rounding stays in the result: 1.020 * 25.4 =
  // 25.908, not 25.9.
  EXPECT_NEAR(edit.GetLength(), 25.908, 1e-9);
  EXPECT_NEAR(edit.GetLength(true), 1.02, 1e-12);
}

// Every numeric read of the fields after a paste: a text without a usable number is refused with a
// message naming the field, the field shows its last good text again and the read answers its
// number.
TEST(NumEditWidget, PastedNonNumbersAreRefusedAtEveryRead) {
  testsupport::UnitsScope inches(1);
  // The dialog owns the fields and the label made below and deletes them at the end of the test.
  QWidget dialog;
  auto* label = new QLabel("&Chord :", &dialog);
  auto* ints = new CNumEdit(&dialog);
  auto* counts = new CNumEdit2(&dialog);
  auto* decimals = new CNumEdit3(&dialog);
  auto* positives = new CNumEdit4(&dialog);
  auto* lengths = new CNumEdit5(&dialog);
  auto* sizes = new CNumEdit6(&dialog);
  label->setBuddy(decimals);
  ints->SetFieldName("Steps");
  const std::string digits(401, '9');
  const std::vector<std::string> decimalTexts = {"nan", "inf", "-inf", "1e999", "0x1p1024", digits};
  // The converting reads get a list of their own because 1e307 is a good number when taken as
  // written, but times 25.4 it is 2.54e308 and too large for a double.
  std::vector<std::string> inchTexts = decimalTexts;
  inchTexts.push_back("1e307");  // finite in inches, not in millimetres
  // "nan" is absent here because the integer parser answers 0 for it. These texts lie outside the
  // int range, on either side.
  const std::vector<std::string> intTexts = {digits, "4294967297", "-2147483649"};
  // Each row pairs a way to fill a field with the matching read. The two length fields appear
  // twice, once converted to millimetres and once as written, since the two reads refuse different
  // texts.
  struct Read {
    CFilterEdit* field;
    std::function<void()> set;  // shows the good value
    std::function<double()> get;
    double good;
    // Only a reference is kept, so the lists must outlive the table.
    const std::vector<std::string>& pasted;
  } reads[] = {
      {ints, [&] { ints->SetInt(-7); }, [&] { return double(ints->GetInt()); }, -7, intTexts},
      {counts, [&] { counts->SetInt(7); }, [&] { return double(counts->GetInt()); }, 7, intTexts},
      {decimals, [&] { decimals->SetDouble(-12.5, 2); }, [&] { return decimals->GetDouble(); }, -12.5,
       decimalTexts},
      {positives, [&] { positives->SetDouble(12.5, 2); }, [&] { return positives->GetDouble(); }, 12.5,
       decimalTexts},
      {lengths, [&] { lengths->SetLength(25.4); }, [&] { return lengths->GetLength(); }, 25.4, inchTexts},
      {lengths, [&] { lengths->SetLength(2.5, 2, true); }, [&] { return lengths->GetLength(true); }, 2.5,
       decimalTexts},
      {sizes, [&] { sizes->SetLength(50.8); }, [&] { return sizes->GetLength(); }, 50.8, inchTexts},
      {sizes, [&] { sizes->SetLength(2.5, 2, true); }, [&] { return sizes->GetLength(true); }, 2.5,
       decimalTexts},
  };
  for (const Read& r : reads) {
    for (const std::string& text : r.pasted) {
      // A new recorder for each text lets the count below prove that one refusal gives exactly one
      // message.
      platform::ScopedMessageRecorder rec;
      r.set();
      // Taken after the good value is set and before the paste; the refusing read must bring back
      // exactly this text.
      const QString good = r.field->text();
      // insert replaces the selection. Without selecting first, the pasted text would be added to
      // the good one.
      r.field->selectAll();
      r.field->insert(QString::fromStdString(text));  // what a paste does
      const double value = r.get();
      EXPECT_DOUBLE_EQ(value, r.good) << text;
      EXPECT_EQ(r.field->text(), good) << text;
      // An assertion that ends the test, because the next check indexes the first message.
      ASSERT_EQ(rec.messages.size(), 1u) << text;
      EXPECT_NE(rec.messages[0].text.find('"' + r.field->GetFieldName().toStdString() + '"'),
                std::string::npos);
    }
  }
  // The name comes from the buddy label with the shortcut mark and the trailing colon removed.
  EXPECT_EQ(decimals->GetFieldName(), "Chord");
  EXPECT_EQ(ints->GetFieldName(), "Steps");
}

TEST(NumEditWidget, RefusalNamesTheField) {
  platform::ScopedMessageRecorder rec;
  QWidget dialog;
  auto* label = new QLabel("&Chord :", &dialog);
  auto* edit = new CNumEdit3(&dialog);
  label->setBuddy(edit);
  edit->SetDouble(3, 1);
  edit->setText("nan");
  // This call also restores the text and reports the message that the next checks look at, so it
  // has to come first.
  EXPECT_EQ(edit->GetDouble(), 3.0);
  EXPECT_EQ(edit->text(), "3.0");
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("\"Chord\""), std::string::npos) << rec.messages[0].text;
  // A good text typed afterwards is the one restored next time.
  edit->setText("4.25");
  EXPECT_EQ(edit->GetDouble(), 4.25);
  edit->setText("-inf");
  EXPECT_EQ(edit->GetDouble(), 4.25);
  EXPECT_EQ(edit->text(), "4.25");
}

// A ranged read writes to the caller's variable only when it returns true. Otherwise the variable
// stays as it was, its value is shown in the field again and one message names the field.
TEST(NumEditWidget, RangedReadsKeepTheCallersValue) {
  testsupport::UnitsScope mm(0);
  platform::ScopedMessageRecorder rec;
  CNumEdit6 size;
  size.SetFieldName("Length");
  double value = 300;
  // Both limits belong to the range, so 0.01 and 100000 are taken. "-1" is taken as 1 because this
  // field drops the sign, and 1e300 is a finite number that is simply out of range.
  struct Case {
    const char* text;
    bool taken;
    double expected;
  } cases[] = {{"0", false, 300},      {"", false, 300},      {"-1", true, 1},       {"100001", false, 300},
               {"200000", false, 300}, {"1e300", false, 300}, {"100000", true, 1e5}, {"0.01", true, 0.01}};
  for (const Case& c : cases) {
    // A taken case overwrites the variable, so it is set again for each row.
    value = 300;
    rec.messages.clear();
    size.SetLength(value);
    size.setText(c.text);
    EXPECT_EQ(size.GetLengthInRange(0.01, 1e5, &value), c.taken) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
    if (!c.taken) {
      EXPECT_EQ(size.text(), "300.00") << c.text;
      ASSERT_EQ(rec.messages.size(), 1u) << c.text;
      EXPECT_NE(rec.messages[0].text.find("\"Length\""), std::string::npos);
    }
  }
  // A text without a number is refused by the read itself, told once: the caller's value stands.
  value = 7;
  // The field last showed 300 while the caller holds 7, so the text after the refusal tells which
  // of the two is restored. It is the caller's, unlike in a read without a range.
  size.SetLength(300);
  rec.messages.clear();
  size.setText("nan");
  EXPECT_FALSE(size.GetLengthInRange(0.01, 1e5, &value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(size.text(), "7.00");
  EXPECT_EQ(rec.messages.size(), 1u);

  CNumEdit3 angle;
  double deg = 5;
  angle.setText("90");
  EXPECT_FALSE(angle.GetDoubleInRange(-89, 89, &deg));
  // No decimal count was set on this field, and the restored value gets two places.
  EXPECT_EQ(angle.text(), "5.00");
  angle.setText("-89");
  EXPECT_TRUE(angle.GetDoubleInRange(-89, 89, &deg));
  EXPECT_EQ(deg, -89);
}

// The bounds a range message shows are taken when typed back, in both units, for bounds that the
// shown decimals cannot hold.
TEST(NumEditWidget, RangeMessageBoundsTypedBackAreTaken) {
  for (int unit : {0, 1}) {
    testsupport::UnitsScope units(unit);
    platform::ScopedMessageRecorder rec;
    CNumEdit6 size;
    size.SetFieldName("Length");
    // Rounding a bound to the nearest shown decimal can put it outside the range. 1 mm is 0.03937
    // in; shown as 0.039 it would read back as 0.9906 mm, below the lower limit, and be refused.
    const std::pair<double, double> ranges[] = {
        {0.01, 1e5}, {0.001, 3.0}, {0.5, 1.0 / 3.0 + 10}, {1.0, 25.4}};
    for (const auto& [lo, hi] : ranges) {
      SCOPED_TRACE(testing::Message() << unit << " " << lo << ".." << hi);
      double value = (lo + hi) / 2;
      rec.messages.clear();
      // Larger than each upper bound in either unit, so the read has to refuse it and produce the
      // message.
      size.setText("999999999");
      ASSERT_FALSE(size.GetLengthInRange(lo, hi, &value));
      ASSERT_EQ(rec.messages.size(), 1u);
      // "... between <lo> and <hi>": the two numbers of the message, typed back.
      const std::string& text = rec.messages[0].text;
      std::vector<std::string> numbers;
      std::string current;
      // The added space closes a number that ends the message. A point counts only once a number
      // has begun, so one elsewhere in the sentence starts none.
      for (char c : text + " ") {
        if ((c >= '0' && c <= '9') || (c == '.' && !current.empty())) {
          current += c;
        } else if (!current.empty()) {
          numbers.push_back(current), current.clear();
        }
      }
      ASSERT_GE(numbers.size(), 2u) << text;
      // Only the last two numbers are used, so digits earlier in the message do no harm.
      for (const std::string& bound : {numbers[numbers.size() - 2], numbers.back()}) {
        size.setText(QString::fromStdString(bound));
        double taken = -1;
        EXPECT_TRUE(size.GetLengthInRange(lo, hi, &taken)) << bound << " in " << text;
      }
    }
  }
}

// A comma typed for the decimal point is that point; a pasted one is refused with the field named.
TEST(NumEditWidget, CommaForTheDecimalPoint) {
  for (int unit : {0, 1}) {
    testsupport::UnitsScope units(unit);
    platform::ScopedMessageRecorder rec;
    CNumEdit5 length;
    length.SetFieldName("Chord");
    Type(length, "12,5");
    EXPECT_EQ(length.text(), "12.5");
    // Read as written, without conversion, so the same number is expected for both units.
    EXPECT_NEAR(length.GetLength(true), 12.5, 1e-12);
    // A second comma has no point to stand for.
    Type(length, ",3");
    EXPECT_EQ(length.text(), "12.53");
    CNumEdit4 decimal;
    Type(decimal, "0,25");
    EXPECT_EQ(decimal.GetDouble(), 0.25);
    EXPECT_TRUE(rec.messages.empty());
    // Gives the field a good value to fall back on when the text below is refused.
    length.SetLength(7.0, 2, true);
    // setText bypasses the typing path, so the comma stays. Reading only up to it would silently
    // give 12, yet the read answers the earlier 7.
    length.setText("12,5");
    EXPECT_EQ(length.GetLength(true), 7.0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find("\"Chord\""), std::string::npos) << rec.messages[0].text;
  }
  CNumEdit ints;
  Type(ints, "1,2");
  EXPECT_EQ(ints.text(), "12") << "an integer has no decimal point";
}

// Labels that are no buddies name the field by where they stand: left in a grid row, above in a
// grid column, the form label, the item before in a box.
TEST(NumEditWidget, RefusalNamesTheFieldByTheLabelBesideIt) {
  QWidget dialog;
  auto* grid = new QGridLayout(&dialog);
  auto* left = new CNumEdit3(&dialog);
  auto* above = new CNumEdit3(&dialog);
  grid->addWidget(new QLabel("Tolerance :", &dialog), 0, 0);
  grid->addWidget(left, 0, 1);
  grid->addWidget(new QLabel("&Spacing", &dialog), 1, 2);
  grid->addWidget(above, 2, 2);
  // The form and the row are nested inside the grid, so the search for a label has to look into
  // inner layouts and not only into the dialog's own.
  auto* form = new QFormLayout;
  auto* formField = new CNumEdit3(&dialog);
  form->addRow("Width:", formField);
  grid->addLayout(form, 3, 0);
  auto* row = new QHBoxLayout;
  auto* boxField = new CNumEdit3(&dialog);
  row->addWidget(new QLabel("Depth", &dialog));
  row->addWidget(boxField);
  grid->addLayout(row, 4, 0);
  EXPECT_EQ(left->GetFieldName(), "Tolerance");
  EXPECT_EQ(above->GetFieldName(), "Spacing");
  EXPECT_EQ(formField->GetFieldName(), "Width");
  EXPECT_EQ(boxField->GetFieldName(), "Depth");
}

TEST(NumEditWidget, TypingIsFiltered) {
  CNumEdit ints;
  Type(ints, "1-2x");
  EXPECT_EQ(ints.text(), "1-2");
  // The filter judges single characters, so a minus in the middle gets through. The read then
  // stops at it and answers 1.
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
  // Setting the allowed characters also cleans the text already there: "a1b2" keeps only its
  // digits.
  EXPECT_EQ(edit.text(), "12");
  Type(edit, "x");
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(edit.GetBeepCount(), 1);
  Type(edit, "3");
  EXPECT_EQ(edit.text(), "123");

  // The digits-only set still applies here, but setText is not filtered. SetForbidden then
  // replaces that set, which is why the letters survive and only the slashes go.
  edit.setText("a/b/c");
  edit.SetForbidden("/");
  EXPECT_EQ(edit.text(), "abc");
  Type(edit, "9/");  // the allowed set was cleared
  EXPECT_EQ(edit.text(), "abc9");
  // The count runs on from the beep for "x" above: one then, one now for the slash.
  EXPECT_EQ(edit.GetBeepCount(), 2);
}
