// Headless rules of the numeric and name edit fields.
#include "ui/NumEditLogic.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/CLocale.h"
#include "shell/RasterUnit.h"

namespace ui {
namespace {

bool IsDigit(char32_t ch) { return ch >= U'0' && ch <= U'9'; }

bool Contains(const std::u32string& set, char32_t ch) { return set.find(ch) != std::u32string::npos; }

// Characters a file name part may not hold (CNumEdit7).
const std::u32string kNamePartBeeps = U"*:\\|.\"<>/?";
// CNumEdit8 adds brackets, signs, the blank and quotes.
const std::u32string kIdentifierBeeps = U"()[]{}+- !~`'*:\\|.\"<>/?";

}  // namespace

CharAction FilterChar(NumEditKind kind, char32_t ch, char decimalChar, const std::u32string& forbidden,
                      const std::u32string& allowed) {
  if (ch < 32) return CharAction::Pass;
  const char32_t dec = static_cast<unsigned char>(decimalChar);
  switch (kind) {
    case NumEditKind::SignedInt:
      return IsDigit(ch) || ch == U'-' ? CharAction::Pass : CharAction::Drop;
    case NumEditKind::UnsignedInt:
      return IsDigit(ch) ? CharAction::Pass : CharAction::Drop;
    case NumEditKind::SignedDecimal:
    case NumEditKind::SignedLength:
      return IsDigit(ch) || ch == dec || ch == U'-' ? CharAction::Pass : CharAction::Drop;
    case NumEditKind::UnsignedDecimal:
    case NumEditKind::UnsignedLength:
      return IsDigit(ch) || ch == dec ? CharAction::Pass : CharAction::Drop;
    case NumEditKind::NamePart:
      return ch >= 128 || Contains(kNamePartBeeps, ch) ? CharAction::Beep : CharAction::Pass;
    case NumEditKind::Identifier:
      return ch >= 128 || Contains(kIdentifierBeeps, ch) ? CharAction::Beep : CharAction::Pass;
    case NumEditKind::CharacterSet:
      if (!forbidden.empty()) return Contains(forbidden, ch) ? CharAction::Beep : CharAction::Pass;
      if (!allowed.empty()) return Contains(allowed, ch) ? CharAction::Pass : CharAction::Beep;
      return CharAction::Pass;
  }
  return CharAction::Pass;
}

char DecimalCharacter() {
  std::string zero = platform::FormatC("%.2f", 0.0);
  return zero.size() > 1 ? zero[1] : '.';
}

long long StepInteger(long long value, StepKey key, bool nonNegative) {
  long long step = 0;
  switch (key) {
    case StepKey::PageUp:
      step = 10;
      break;
    case StepKey::PageDown:
      step = -10;
      break;
    case StepKey::Up:
      step = 1;
      break;
    case StepKey::Down:
      step = -1;
      break;
  }
  // The field is read back as an int: a step past the int range stops at its end, so the text
  // never shows a number that reads back as a different one.
  long long result = std::clamp<long long>(value + step, INT_MIN, INT_MAX);
  if (nonNegative && result < 0) result = 0;
  return result;
}

double StepDecimal(double value, StepKey key, bool nonNegative) {
  const bool up = key == StepKey::Up || key == StepKey::PageUp;
  if (std::fabs(value) < 0.0001) {
    if (up) return 1.0;
    return nonNegative ? 0.0 : -1.0;
  }
  const bool page = key == StepKey::PageUp || key == StepKey::PageDown;
  const double k = page ? 0.1 : 0.01;
  const double floor = page ? 2.5 : 0.5;
  double step = k * value;
  if (step <= floor) step = floor;
  double result = up ? value + std::fabs(step) : value - std::fabs(step);
  if (nonNegative && result <= 0.0) result = 0.0;
  return result;
}

std::string FormatDecimal(double value, int decimals) {
  // The width is bounded so a stray decimals value cannot ask for a huge text.
  int n = std::clamp(decimals, 0, 20);
  return platform::FormatC("%.*lf", n, value);
}

int ShownLengthDecimals(const CRasterUnit* units) { return units && units->IsInches() ? 3 : 2; }

std::pair<double, double> ShownLengthRange(double lo, double hi, const CRasterUnit* units) {
  const double scale = std::pow(10.0, ShownLengthDecimals(units));
  const auto toUnit = [units](double mm) { return units ? units->FromMillimetres(mm) : mm; };
  const auto toMm = [units](double shown) { return units ? units->ToMillimetres(shown) : shown; };
  // The bounds at the shown decimals, rounded inwards; a step further in where the conversion back
  // lands just outside.
  double shownLo = std::ceil(toUnit(lo) * scale - 1e-6) / scale;
  double shownHi = std::floor(toUnit(hi) * scale + 1e-6) / scale;
  if (toMm(shownLo) < lo) shownLo += 1.0 / scale;
  if (toMm(shownHi) > hi) shownHi -= 1.0 / scale;
  return {shownLo, shownHi};
}

std::string FormatLengthField(double value, int decimals, bool raw, const CRasterUnit* units) {
  if (raw) return FormatDecimal(value, decimals < 1 ? 2 : decimals);
  if (decimals < 0) return units ? units->FormatNumber(value) : platform::FormatC("%.2lf", value);
  return FormatDecimal(units ? units->FromMillimetres(value) : value, decimals);
}

std::optional<double> ParseLengthField(const std::string& text, bool raw, const CRasterUnit* units) {
  std::optional<double> value = ParseDecimalField(text);
  if (!value || raw || !units) return value;
  // A number near the double range's end overflows in the unit conversion.
  const double mm = units->ToMillimetres(*value);
  if (!std::isfinite(mm)) return std::nullopt;
  return mm;
}

std::optional<double> ParseDecimalField(const std::string& text) {
  // A comma would end the number before its decimals ("12,5" read as 12): refused instead.
  if (text.find(',') != std::string::npos) return std::nullopt;
  const double value = platform::AtofC(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ParseIntField(const std::string& text) {
  // long is 64 bits here and saturates: a value past the int range is told apart from a wrapped one.
  const long value = platform::StrToLongC(text.c_str());
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::u32string RemoveForbidden(const std::u32string& text, const std::u32string& forbidden) {
  std::u32string out;
  for (char32_t ch : text)
    if (!Contains(forbidden, ch)) out.push_back(ch);
  return out;
}

std::u32string KeepAllowed(const std::u32string& text, const std::u32string& allowed) {
  std::u32string out;
  for (char32_t ch : text)
    if (Contains(allowed, ch)) out.push_back(ch);
  return out;
}

}  // namespace ui
