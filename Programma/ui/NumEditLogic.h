// Headless rules of the numeric and name edit fields: which typed characters pass, how the
// arrow and page keys step a value, and how the configurable field filters its text.
#pragma once

#include <optional>
#include <string>
#include <utility>

class CRasterUnit;

namespace ui {

// The nine field kinds, in the order of the classes CNumEdit .. CNumEdit9.
enum class NumEditKind {
  SignedInt,        // CNumEdit
  UnsignedInt,      // CNumEdit2
  SignedDecimal,    // CNumEdit3
  UnsignedDecimal,  // CNumEdit4
  SignedLength,     // CNumEdit5
  UnsignedLength,   // CNumEdit6
  NamePart,         // CNumEdit7
  Identifier,       // CNumEdit8
  CharacterSet,     // CNumEdit9
};

// What happens to a typed character.
enum class CharAction { Pass, Drop, Beep };

enum class StepKey { Up, Down, PageUp, PageDown };

// The decision for one typed character (a Unicode code point). Control characters (below 32)
// always pass. decimalChar is the field's decimal character; forbidden/allowed are the sets of
// CNumEdit9 (ignored by the other kinds).
CharAction FilterChar(NumEditKind kind, char32_t ch, char decimalChar = '.',
                      const std::u32string& forbidden = {}, const std::u32string& allowed = {});

// The decimal character of the "C" locale number format: the second character of 0 as "%.2f".
char DecimalCharacter();

// Integer stepping: Page Up +10, Page Down -10, Up +1, Down -1; nonNegative writes 0 instead of
// a negative result. The result stays within the int range.
long long StepInteger(long long value, StepKey key, bool nonNegative);

// Decimal stepping of CNumEdit3 to CNumEdit6 (lengths in millimetres). Near zero (|v| < 0.0001)
// Up/Page Up give 1 and Down/Page Down -1; otherwise the step is 1% (Up/Down) or 10% (pages) of
// v, at least 0.5 or 2.5. nonNegative applies the CNumEdit4 rules (0 near zero going down, 0 for
// a result that is not positive); the absolute value that CNumEdit4/6 write is the caller's.
double StepDecimal(double value, StepKey key, bool nonNegative);

// value formatted as "%.<decimals>lf" in the "C" locale (decimals bounded to 0..20).
std::string FormatDecimal(double value, int decimals);

// The decimals a length shows in the display unit: 2 for millimetres, 3 for inches.
int ShownLengthDecimals(const CRasterUnit* units);
// The range lo..hi (millimetres) in the display unit at its shown decimals (2 for millimetres, 3
// for inches), rounded inwards so that each bound, typed back as shown, lies in the range.
std::pair<double, double> ShownLengthRange(double lo, double hi, const CRasterUnit* units);

// The text a length field shows for a value (CNumEdit5::SetLength): raw shows the value
// unconverted with max(decimals, 2 when below 1); otherwise decimals below 0 give the unit's
// standard number text, else the value in the display unit with the decimals. units null
// means millimetres.
std::string FormatLengthField(double value, int decimals, bool raw, const CRasterUnit* units);
// The millimetres of a length field's text (CNumEdit5::GetLength); raw skips the conversion.
// Empty when the number, or its millimetres, is not finite (a pasted "nan", "inf", "1e999").
std::optional<double> ParseLengthField(const std::string& text, bool raw, const CRasterUnit* units);
// The leading number of a decimal field's text (0 when none); empty when it is not finite.
std::optional<double> ParseDecimalField(const std::string& text);
// The leading integer of an integer field's text (0 when none); empty when it lies outside int.
std::optional<int> ParseIntField(const std::string& text);

// The text of CNumEdit9 after SetForbidden (every forbidden character removed) or SetAllowed
// (every character outside the set removed).
std::u32string RemoveForbidden(const std::u32string& text, const std::u32string& forbidden);
std::u32string KeepAllowed(const std::u32string& text, const std::u32string& allowed);

}  // namespace ui
