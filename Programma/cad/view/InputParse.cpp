// Typed input of the command lines: points in absolute, relative, polar and direct-distance form,
// lengths with feet and inches, angles with degrees, minutes and seconds; and the CAD view's small
// readers of numbers, texts and option letters. Every number is an expression of the view's parser.
#include <charconv>
#include <cmath>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/CommandInterpreter.h"
#include "cad/view/InputParse.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/AsciiText.h"
#include "shell/SeException.h"

namespace {

// Turns typed words into numbers, lengths, angles and points. The free ParseTyped functions split
// the text and know the notations, but get their evaluator, unit conversion and base point through
// STypedInput. The view's methods fill that structure and check the results. Throughout, 0 means
// the text was not read, whereas an expression that fails or is not finite throws through
// RefuseTypedValue.
constexpr double kMmPerFoot = 304.8;
constexpr double kMmPerInch = 25.4;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerMinute = 0.016666666666666666;
constexpr double kDegreesPerSecond = 0.0002777777777777778;
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string TrimLeft(const std::string& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Removes every closing quote, so the inches part 6" is evaluated as 6.
std::string WithoutTrailingQuotes(std::string text) {
  while (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

// Keeps words that begin with a letter from being read as points. The comma is allowed so that
// ",5" can give y alone.
bool StartsPoint(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == ',' || c == '@'; }

}  // namespace

void RefuseTypedValue() { throw CTypedValueRefused(platform::LoadString("IDS_TYPED_VALUE_NOT_FINITE")); }

void RefuseNonFinite(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) RefuseTypedValue();
}

int ReadTypedValue(CVCalcParser& parser, const std::string& text, double& value) {
  // Empty text is not an error: it returns 0 and keeps the caller's value, unlike a failed
  // expression, which throws.
  if (text.empty()) return 0;
  double result = 0.0;
  // The parser shows its own box first; the word is then refused whatever the error, so that
  // neither the previous value nor the value of a first part ("2" of "2PI") is used instead.
  if (!parser.Evaluate(text, &result)) RefuseTypedValue();
  // An expression can evaluate without error and still give infinity or NaN.
  RefuseNonFinite(result);
  value = result;
  return 1;
}

int CViewCad::EvaluateValue(const std::string& text, double& value, double factor) {
  double result = 0.0;
  if (!ReadTypedValue(*m_Parser, text, result)) return 0;
  // The product needs its own check: 1e308 is finite, but times 10 it overflows. The caller's
  // value is written only after this passes.
  RefuseNonFinite(result * factor);
  value = result * factor;
  return 1;
}

// Takes plain decimal degrees only and stores radians, so 180 becomes about 3.14159. Degree,
// minute and second marks are the business of ParseAngle.
int CViewCad::EvaluateAngle(const std::string& text, double& radians) {
  double degrees = 0.0;
  if (!EvaluateValue(text, degrees, 1.0)) return 0;
  radians = degrees * kRadiansPerDegree;
  return 1;
}

int CViewCad::ReadInteger(const std::string& text, int& value) {
  std::string rest = TrimLeft(text);
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is removed.
  if (!rest.empty() && rest[0] == '+') rest.erase(0, 1);
  int result = 0;
  // Reading stops at the first character that is no digit, so "12abc" gives 12. A number too large
  // for int reports an error and leaves the value alone.
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), result);
  if (error != std::errc() || end == rest.data()) return 0;
  value = result;
  return 1;
}

int CViewCad::ReadText(const std::string& text, std::string& value) {
  const std::string trimmed = TrimChars(text, kBlanks);
  if (trimmed.empty()) return 0;
  value = trimmed;
  return 1;
}

int CViewCad::ReadOption(const std::string& text, const std::string& letters, int& index) {
  // An empty answer succeeds without touching the index, so whatever the caller put there acts as
  // the default.
  if (text.empty()) return 1;
  // Only the first character counts, and case matters: with the letters "YN", "No" gives 1 and
  // "no" is refused.
  const size_t at = letters.find(text[0]);
  if (at == std::string::npos) return 0;
  index = static_cast<int>(at);
  return 1;
}

int CViewCad::ParseLength(const std::string& text, double& length) {
  const int read = ParseTypedLength(TypedInput(), text, length);
  // The check comes after the conversion to drawing units, which can overflow although each part
  // was finite.
  RefuseNonFinite(length);
  return read;
}

int CViewCad::ParseAngle(const std::string& text, double& degrees) {
  const int read = ParseTypedAngle(TypedInput(), text, degrees);
  RefuseNonFinite(degrees);
  return read;
}

int CViewCad::ParseCoordinate(const std::string& typed, double& x, double& y) {
  try {
    // Parts in feet and inches or relative to the base point can overflow on their own.
    double px = x, py = y;
    const int read = ParseTypedCoordinate(TypedInput(), typed, px, py);
    if (read) RefuseNonFinite(px, py);
    // The results are copied back only after the check, so a refused point leaves x and y as they
    // were.
    x = px;
    y = py;
    return read;
  } catch (const CSeException& e) {
    RecoverFromException("CViewCad::ParseCoordinate - " + typed, e);
  }
  // Reached after a caught exception: the input counts as dealt with, and the coordinates are
  // unchanged.
  return 1;
}

STypedInput CViewCad::TypedInput() {
  STypedInput input;
  input.reference = m_ptBase;
  input.mmToUnits = [this](double mm) {
    CDocCadData* data = GetDocData();
    // Without a document there is no drawing unit to convert to, so millimetres pass through
    // unchanged.
    return data ? data->GetDrawing().MmToUnits(mm, 1.0) : mm;
  };
  input.evaluate = [this](const std::string& text, double& value) {
    return EvaluateValue(text, value, 1.0) != 0;
  };
  return input;
}

bool IsTypedPointWord(const std::string& word) {
  // "10<45", "3,4" and "@5" pass; a bare "25" does not, although ParseTypedCoordinate can read it
  // as a distance.
  return word.find_first_of(",<>") != std::string::npos || TrimLeft(word).rfind('@', 0) == 0;
}

int ParseTypedLength(const STypedInput& input, const std::string& text, double& length) {
  length = 0.0;
  auto evaluate = [&](const std::string& part, double& value) {
    // An empty part counts as zero, so 5' needs no inches.
    return part.empty() || input.evaluate(part, value);
  };
  const size_t apostrophe = text.find('\'');
  if (apostrophe != std::string::npos) {
    double feet = 0.0, inches = 0.0;
    bool ok = evaluate(text.substr(0, apostrophe), feet);
    if (ok) ok = evaluate(WithoutTrailingQuotes(text.substr(apostrophe + 1)), inches);
    // For 5'6" this gives 5 * 304.8 + 6 * 25.4 = 1676.4 mm, which is then converted to drawing
    // units.
    length = input.mmToUnits(feet * kMmPerFoot + inches * kMmPerInch);
    return ok;
  }
  if (text.find('"') != std::string::npos) {
    double inches = 0.0;
    const bool ok = evaluate(WithoutTrailingQuotes(text), inches);
    length = input.mmToUnits(inches * kMmPerInch);
    return ok;
  }
  // A number without marks is already in drawing units and is not converted.
  double value = 0.0;
  if (!input.evaluate(text, value)) return 0;
  length = value;
  return 1;
}

int ParseTypedAngle(const STypedInput& input, const std::string& text, double& degrees) {
  degrees = 0.0;
  const size_t d = text.find('D');
  const bool hasMinutes = text.find('\'') != std::string::npos;
  const bool hasSeconds = text.find('"') != std::string::npos;
  // Only a capital D marks degrees. Without any mark the whole text is one expression in decimal
  // degrees, and empty text is a valid angle of 0.
  if (d == std::string::npos && !hasMinutes && !hasSeconds) {
    double value = 0.0;
    if (text.empty()) return 1;
    if (!input.evaluate(text, value)) return 0;
    degrees = value;
    return 1;
  }
  // The parts are cut off from left to right, each from what the previous cut left over. For
  // 30D15'36" they are 30, 15 and 36, which add up to 30 + 0.25 + 0.01 = 30.26 degrees.
  std::string rest = text, parts[3];
  if (d != std::string::npos) {
    parts[0] = text.substr(0, d);
    rest = text.substr(d + 1);
  }
  if (hasMinutes) {
    const size_t at = rest.find('\'');
    parts[1] = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
  }
  if (hasSeconds) parts[2] = rest.substr(0, rest.find('"'));
  double values[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i)
    if (!parts[i].empty() && !input.evaluate(parts[i], values[i])) return 0;
  degrees = values[2] * kDegreesPerSecond + values[1] * kDegreesPerMinute + values[0];
  return 1;
}

int ParseTypedCoordinate(const STypedInput& input, const std::string& typed, double& x, double& y) {
  std::string text = TrimLeft(typed);
  if (text.empty() || !StartsPoint(text[0])) return 0;
  const bool relative = text[0] == '@';
  if (relative) {
    text = TrimLeft(text.substr(1));
    if (text.empty()) return 0;
  }
  const CPoint2D& ref = input.reference;
  // A part that is given and evaluates; an empty part does not count.
  auto read = [&](const std::string& part, double& value, bool angle) {
    // The parsers accept empty text as zero or refuse it, depending on the kind, so emptiness is
    // tested separately to tell a missing part from a typed 0.
    const bool ok = angle ? ParseTypedAngle(input, part, value) : ParseTypedLength(input, part, value);
    return ok && !part.empty();
  };
  const size_t comma = text.find(',');
  const size_t polar = text.find_first_of("<>");
  // The comma is looked for first, so text that also holds an angle bracket is still split as an
  // x,y pair.
  if (comma != std::string::npos) {
    double vx = 0.0, vy = 0.0;
    const bool okX = read(text.substr(0, comma), vx, false);
    const bool okY = read(TrimLeft(text.substr(comma + 1)), vy, false);
    if (relative) {
      // A missing part means no offset: "@5," from the base point (10, 20) gives (15, 20).
      x = ref.x + (okX ? vx : 0.0);
      y = ref.y + (okY ? vy : 0.0);
    } else {
      // In absolute form a missing part keeps the incoming coordinate: ",7" with x at 3 gives (3,
      // 7).
      if (okX) x = vx;
      if (okY) y = vy;
    }
  } else if (polar != std::string::npos) {
    double distance = 0.0, angle = 0.0;
    const bool okD = read(text.substr(0, polar), distance, false);
    const bool okA = okD && ParseTypedAngle(input, TrimLeft(text.substr(polar + 1)), angle);
    if (okD && okA) {
      const double dx = distance * std::cos(angle * kRadiansPerDegree);
      const double dy = distance * std::sin(angle * kRadiansPerDegree);
      // "@10<90" from the base point (2, 3) gives (2, 13) up to rounding; without the @ the same
      // text is measured from the origin and gives (0, 10).
      x = relative ? ref.x + dx : dx;
      y = relative ? ref.y + dy : dy;
    } else if (relative) {
      x = ref.x;
      y = ref.y;
    }
  } else {
    double distance = 0.0;
    if (read(text, distance, false)) {
      // A lone distance is laid off from the base point towards the incoming x and y. With base
      // (0, 0) and incoming (3, 4), typing 10 gives (6, 8). If both points coincide, atan2 returns
      // 0 and the direction is along positive x.
      const double a = std::atan2(y - ref.y, x - ref.x);
      x = ref.x + distance * std::cos(a);
      y = ref.y + distance * std::sin(a);
    }
  }
  // Text that starts like a point counts as read even if a part gave no value; that part then
  // follows the rules of its branch.
  return 1;
}
