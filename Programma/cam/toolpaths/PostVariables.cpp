// The variable table of a post processor: number formats, bracket fields and the resolution of
// templates, compiled once per template into literal pieces and variable references.
#include "cam/toolpaths/PostVariables.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "cam/toolpaths/PostProcessor.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsUnknownVariable = 64355;
constexpr unsigned kIdsTooManyGroups = 64356;
// Groups a pass visits before the next visit stops it.
constexpr int kMaxGroupDepth = 100;
constexpr int kCodeOpenBracket = 91;
constexpr int kCodeCloseBracket = 93;

// The inner text of a group is an ASCII code: a decimal integer 1..255 in its shortest form.
bool ParseAsciiCode(std::string_view inner, int* code) {
  if (inner.empty() || inner.size() > 3 || inner[0] == '0') return false;
  int value = 0;
  for (char c : inner) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 255) return false;
  *code = value;
  return true;
}

// Where the value written for a variable is recorded in the post processor.
enum ELastSlot : int { kLastNone, kLastX, kLastY, kLastZ, kLastF };

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The variables that may carry a cutting or plunge rate.
bool IsCuttingRate(std::string_view name) {
  return EqualNoCase(name, "F") || EqualNoCase(name, "FC") || EqualNoCase(name, "FP");
}

ELastSlot LastSlotOf(std::string_view name) {
  if (EqualNoCase(name, "X") || EqualNoCase(name, "XH")) return kLastX;
  if (EqualNoCase(name, "Y") || EqualNoCase(name, "YH")) return kLastY;
  if (EqualNoCase(name, "Z") || EqualNoCase(name, "ZH")) return kLastZ;
  if (EqualNoCase(name, "F")) return kLastF;
  return kLastNone;
}

double* LastSlotAddress(CCamPostProcessor* owner, ELastSlot slot) {
  if (!owner) return nullptr;
  switch (slot) {
    case kLastX:
      return &owner->m_dLastX;
    case kLastY:
      return &owner->m_dLastY;
    case kLastZ:
      return &owner->m_dLastZ;
    case kLastF:
      return &owner->m_dLastF;
    case kLastNone:
      break;
  }
  return nullptr;
}

void RecordLast(CCamPostProcessor* owner, ELastSlot slot, double value) {
  if (double* last = LastSlotAddress(owner, slot)) *last = value;
}

// Options of a per-use group ([X||1.1|X|0.5]): those it gives replace the variable's own.
struct SUseOptions {
  bool hasFormat = false;
  std::string format;
  SPostNumberFormat parsed;
  bool hasPrefix = false;
  std::string prefix;
  bool hasMultiplier = false;
  double multiplier = 1.0;

  void Parse(std::string_view group) {
    std::string field;
    if (GetBracketField(group, 2, &field)) {
      hasFormat = true;
      format = field;
      parsed.Parse(field);
    }
    if (GetBracketField(group, 3, &field) && !field.empty()) {
      hasPrefix = true;
      prefix = field;
    }
    if (GetBracketField(group, 4, &field) && !field.empty()) {
      hasMultiplier = true;
      multiplier = platform::AtofC(field);
    }
  }
};

// Appends prefix and number; a comma anywhere in the conversion (prefix or format) makes every
// point of the written text a comma.
void AppendNumber(double value, const std::string& prefix, const SPostNumberFormat& format,
                  std::string& out) {
  const size_t at = out.size();
  if (!prefix.empty()) out += prefix;
  format.Append(value, out);
  if (format.comma || prefix.find(',') != std::string::npos)
    for (size_t i = at; i < out.size(); ++i)
      if (out[i] == '.') out[i] = ',';
}

void ShowUnknown(std::string_view name, std::string_view line) {
  platform::MessageBox(platform::FormatWithTexts(
                           kIdsUnknownVariable, {platform::Cp1252ToUtf8(name), platform::Cp1252ToUtf8(line)}),
                       platform::MsgIcon::Exclamation);
}

void ShowTooMany(std::string_view line) {
  platform::MessageBox(platform::FormatWithTexts(kIdsTooManyGroups, {platform::Cp1252ToUtf8(line)}),
                       platform::MsgIcon::Stop);
}

// "00" to "99": the digits of a number written two at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes k (below 10^19) right-aligned so that it ends at end; returns the first digit written.
// At least minDigits digits (leading zeros).
char* WriteDigitsBackward(uint64_t k, int minDigits, char* end) {
  char* p = end;
  while (k >= 100) {
    const auto pair = static_cast<size_t>(k % 100) * 2;
    k /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + pair, 2);
  }
  if (k >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + static_cast<size_t>(k) * 2, 2);
  } else {
    *--p = static_cast<char>('0' + k);
  }
  while (end - p < minDigits) *--p = '0';
  return p;
}

constexpr uint64_t kPow10Int[] = {1ULL,
                                  10ULL,
                                  100ULL,
                                  1000ULL,
                                  10000ULL,
                                  100000ULL,
                                  1000000ULL,
                                  10000000ULL,
                                  100000000ULL,
                                  1000000000ULL,
                                  10000000000ULL,
                                  100000000000ULL,
                                  1000000000000ULL,
                                  10000000000000ULL,
                                  100000000000000ULL,
                                  1000000000000000ULL,
                                  10000000000000000ULL,
                                  100000000000000000ULL,
                                  1000000000000000000ULL,
                                  10000000000000000000ULL};

// The number of decimal digits of k (1 for 0): log10 from the bit length, then one comparison.
int DigitCount(uint64_t k) {
  const int guess = static_cast<int>((std::bit_width(k | 1) * 1233) >> 12);
  return std::max(1, guess + (k >= kPow10Int[guess] ? 1 : 0));
}

// k / 10^precision, the point and precision decimals, ending at end; returns the first character.
// One case per precision, so that the divisions are by constants and the decimals are written
// in a fixed number of steps.
template <int Precision>
char* WriteFixedBackward(uint64_t k, char* end) {
  constexpr uint64_t kScale = kPow10Int[Precision];
  uint64_t decimals = k % kScale;
  char* q = end;
  for (int i = 0; i < Precision / 2; ++i) {
    q -= 2;
    std::memcpy(q, kDigitPairs + static_cast<size_t>(decimals % 100) * 2, 2);
    decimals /= 100;
  }
  if constexpr (Precision % 2 == 1) *--q = static_cast<char>('0' + decimals);
  *--q = '.';
  return WriteDigitsBackward(k / kScale, 1, q);
}

char* WriteFixedBackward(uint64_t k, int precision, char* end) {
  switch (precision) {
    case 1:
      return WriteFixedBackward<1>(k, end);
    case 2:
      return WriteFixedBackward<2>(k, end);
    case 3:
      return WriteFixedBackward<3>(k, end);
    case 4:
      return WriteFixedBackward<4>(k, end);
    case 5:
      return WriteFixedBackward<5>(k, end);
    case 6:
      return WriteFixedBackward<6>(k, end);
    case 7:
      return WriteFixedBackward<7>(k, end);
    case 8:
      return WriteFixedBackward<8>(k, end);
    case 9:
      return WriteFixedBackward<9>(k, end);
    case 10:
      return WriteFixedBackward<10>(k, end);
    default:
      return WriteDigitsBackward(k, 1, end);
  }
}

// The scaled value a * 10^precision (precision at most 10) rounded to an integer, when that
// rounding agrees with printf's: below 10^12 and away from a half. False otherwise, also for
// infinities and NaN.
bool RoundScaled(double a, int precision, uint64_t* k) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  const double t = a * kPow10[precision];
  if (!(t < 1e12)) return false;
  // Below 10^12: the signed conversions are single instructions.
  const auto whole = static_cast<int64_t>(t);
  const double frac = t - static_cast<double>(whole);
  if (!(std::fabs(frac - 0.5) > 1e-3)) return false;
  *k = static_cast<uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  return true;
}

// Every case of the formatter: padding, long and rounding-critical numbers, infinities and NaN.
char* WriteGeneral(const SPostNumberFormat& f, double value, char* out) {
  const bool left = f.left, plus = f.plus, space = f.space, alternate = f.alternate, zero = f.zero;
  const int width = f.width, precision = f.precision;
  // Sign, digits and padding as printf's %f; the digits of |value| come from an exact integer
  // rounding when the scaled value is far enough from a half, else from std::to_chars, which
  // rounds like printf. The digits are written into the buffer with room on both sides, for the
  // sign before them and the point of the alternate form after them.
  char buffer[408];
  char* digits = buffer + 1;
  size_t n = 0;
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  const bool finite = std::isfinite(a);
  if (!finite) {
    std::memcpy(digits, std::isnan(a) ? "nan" : "inf", 3);
    n = 3;
  } else {
    uint64_t k = 0;
    if (precision <= 10 && RoundScaled(a, precision, &k)) {
      // All digits of k with at least one before the decimals, then the whole digits move one
      // place left for the point.
      char* end = buffer + 48;
      char* p = WriteDigitsBackward(k, precision + 1, end);
      if (precision > 0) {
        char* point = end - precision;
        for (char* q = p; q < point; ++q) q[-1] = *q;
        point[-1] = '.';
        --p;
      }
      digits = p;
      n = static_cast<size_t>(end - p);
    } else {
      const auto r =
          std::to_chars(digits, buffer + sizeof buffer - 1, a, std::chars_format::fixed, precision);
      n = static_cast<size_t>(r.ptr - digits);
    }
    if (alternate && precision == 0) digits[n++] = '.';
  }
  const char sign = negative ? '-' : plus ? '+' : space ? ' ' : '\0';
  const size_t body = n + (sign ? 1 : 0);
  const size_t pad = static_cast<size_t>(width) > body ? static_cast<size_t>(width) - body : 0;
  if (pad == 0) {
    if (sign) *--digits = sign;
    std::memcpy(out, digits, body);
    return out + body;
  }
  if (!left && !(zero && finite)) out = std::fill_n(out, pad, ' ');
  if (sign) *out++ = sign;
  if (!left && zero && finite) out = std::fill_n(out, pad, '0');
  std::memcpy(out, digits, n);
  out += n;
  if (left) out = std::fill_n(out, pad, ' ');
  return out;
}

}  // namespace

// ---- SPostNumberFormat

bool SPostNumberFormat::Parse(std::string_view text) {
  *this = SPostNumberFormat();
  SPostNumberFormat f;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-')
      f.left = true;
    else if (c == '+')
      f.plus = true;
    else if (c == ' ')
      f.space = true;
    else if (c == '#')
      f.alternate = true;
    else if (c == '0')
      f.zero = true;
    else
      break;
  }
  auto digits = [&](int limit, int* value) {
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      v = v * 10 + (text[i] - '0');
      if (v > limit) return false;
    }
    *value = static_cast<int>(v);
    return true;
  };
  if (!digits(kMaxWidth, &f.width)) return false;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    f.comma = text[i] == ',';
    ++i;
    if (!digits(kMaxPrecision, &f.precision)) return false;
  }
  if (i != text.size()) return false;
  *this = f;
  return true;
}

void SPostNumberFormat::Append(double value, std::string& out) const {
  char text[kMaxText];
  out.append(text, static_cast<size_t>(Write(value, text) - text));
}

char* SPostNumberFormat::Write(double value, char* out) const {
  // The common case on a straight path: the text, no wider than its own length, written from
  // the right once its length is known.
  uint64_t k = 0;
  if (precision <= 10 && RoundScaled(std::fabs(value), precision, &k)) {
    const int count = std::max(DigitCount(k), precision + 1);
    const char sign = std::signbit(value) ? '-' : plus ? '+' : space ? ' ' : '\0';
    const size_t length = static_cast<size_t>(count) + (precision > 0 || alternate ? 1 : 0) + (sign ? 1 : 0);
    if (length >= static_cast<size_t>(width)) {
      char* end = out + length;
      char* q = end;
      if (precision == 0 && alternate) *--q = '.';
      WriteFixedBackward(k, precision, q);
      if (sign) *out = sign;
      return end;
    }
  }
  return WriteGeneral(*this, value, out);
}

// ---- Bracket fields

bool IsValidPostNumber(double value) { return std::fabs(value) <= kMaxPostNumber; }

bool IsValidPostMultiplier(double value) {
  return std::fabs(value) <= kMaxPostMultiplier && std::fabs(value) >= kMinPostMultiplier;
}

bool HasValidMultipliers(std::string_view text, std::string* badGroup) {
  for (size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
    const size_t close = text.find(']', open);
    if (close == std::string_view::npos) break;
    const std::string_view group = text.substr(open, close + 1 - open);
    std::string field;
    if (GetBracketField(group, 4, &field) && !field.empty() &&
        !IsValidPostMultiplier(platform::AtofC(field))) {
      if (badGroup) badGroup->assign(group);
      return false;
    }
  }
  return true;
}

bool GetBracketField(std::string_view group, int index, std::string* out) {
  // Field i lies between separator i and separator i + 1; '[', ']' and '|' separate.
  int separator = -1;
  size_t begin = 0;
  for (size_t i = 0; i < group.size(); ++i) {
    const char c = group[i];
    if (c != '[' && c != ']' && c != '|') continue;
    ++separator;
    if (separator == index) {
      begin = i + 1;
    } else if (separator == index + 1) {
      if (out) out->assign(group.substr(begin, i - begin));
      return true;
    }
  }
  return false;
}

// ---- CCamPostVariable

CCamPostVariable::CCamPostVariable(std::string name, CCamPostProcessor* owner)
    : m_strName(std::move(name)), m_pOwner(owner) {}

void CCamPostVariable::SetFormat(std::string_view format) {
  m_strFormat.assign(format);
  m_format.Parse(format);
}

void CCamPostVariable::ParseOptions(std::string_view group) {
  std::string field;
  if (GetBracketField(group, 1, &field) && !field.empty() && (field[0] == '@' || field[0] == '#'))
    m_bAlways = 1;
  if (GetBracketField(group, 2, &field)) SetFormat(field);
  if (GetBracketField(group, 3, &field) && !field.empty()) m_strPrefix = field;
  if (GetBracketField(group, 4, &field) && !field.empty()) m_dMultiplier = platform::AtofC(field);
}

void CCamPostVariable::AppendText(std::string& out) const {
  if (m_bText) {
    out += m_strText;
    return;
  }
  const double value = m_dValue * m_dMultiplier;
  if (!(std::fabs(value) <= kMaxPostValue)) {
    if (m_pOwner) m_pOwner->RefuseValue(m_strName);
    return;
  }
  AppendNumber(value, m_strPrefix, m_format, out);
}

size_t CCamPostVariable::Substitute(std::string& line, size_t open, size_t close) {
  const std::string_view group(line.data() + open, close + 1 - open);
  std::string text;
  if (group.find('|') != std::string_view::npos) {
    CCamPostVariable copy(*this);
    copy.ParseOptions(group);
    copy.AppendText(text);
  } else {
    AppendText(text);
  }
  if (!m_bText) RecordLast(m_pOwner, LastSlotOf(m_strName), m_dValue);
  line.replace(open, close + 1 - open, text);
  return open + text.size();
}

// ---- CCamPostVariables

// A template resolved once: literal text, variable references (with per-use options), unknown
// names and the bound of visited groups, in order.
struct CCamPostVariables::SCompiled {
  enum EKind { kLiteral, kVariable, kUnknown, kLimit };
  static constexpr size_t kShortLiteral = 16;
  static constexpr size_t kCachedText = 32;
  struct SOp {
    explicit SOp(EKind k, std::string t = std::string(), std::string r = std::string(),
                 std::string n = std::string())
        : kind(k), text(std::move(t)), rest(std::move(r)), name(std::move(n)) {}
    EKind kind;
    // Literal: the text. Unknown: the group as written. Limit: the rest of the line.
    std::string text;
    // Unknown: the line from the group on, for the message, and the name.
    std::string rest;
    std::string name;
    CCamPostVariable* variable = nullptr;
    std::unique_ptr<SUseOptions> options;
    // Variable: where the written value is recorded in the post processor, or null.
    double* last = nullptr;
    // Literal: a text of at most kShortLiteral characters, padded, copied as one block.
    char shortText[kShortLiteral] = {};
    // Variable: the number last written (its bits and format) and its text, copied again while
    // they stay the same (a height or a feed rate over many lines).
    mutable uint64_t cachedBits = 0;
    mutable SPostNumberFormat cachedFormat;
    mutable size_t cachedLength = 0;
    mutable char cachedText[kCachedText];
  };
  std::vector<SOp> ops;
  // Some literal holds '[': the emitted text then goes through the bracket pass.
  bool literalBracket = false;
  uint64_t generation = 0;
  std::string source;

  void Literal(std::string_view s) {
    if (s.empty()) return;
    if (!ops.empty() && ops.back().kind == kLiteral)
      ops.back().text.append(s);
    else
      ops.emplace_back(kLiteral, std::string(s));
  }

  // The short copies of the literals and the bracket flag.
  void Finish() {
    for (SOp& op : ops) {
      if (op.kind != kLiteral) continue;
      if (op.text.find('[') != std::string::npos) literalBracket = true;
      if (op.text.size() <= kShortLiteral) std::memcpy(op.shortText, op.text.data(), op.text.size());
    }
  }
};

CCamPostVariables::CCamPostVariables(CCamPostProcessor* owner) : m_pOwner(owner) {}

CCamPostVariables::~CCamPostVariables() = default;

void CCamPostVariables::Clear() {
  m_recent.fill(SRecent());
  m_compiled.clear();
  m_map.clear();
  ++m_nGeneration;
}

CCamPostVariable* CCamPostVariables::Find(std::string_view name, bool create) {
  const auto it = m_map.find(name);
  if (it != m_map.end()) return it->second.get();
  if (!create) return nullptr;
  ++m_nGeneration;
  auto variable = std::make_unique<CCamPostVariable>(std::string(name), m_pOwner);
  CCamPostVariable* raw = variable.get();
  m_map.emplace(std::string(name), std::move(variable));
  return raw;
}

EPostTemplateFault CCamPostVariables::CheckTemplate(std::string_view tpl, std::string* name) const {
  for (size_t pos = 0;;) {
    const size_t open = tpl.find('[', pos);
    if (open == std::string_view::npos) return EPostTemplateFault::none;
    const size_t close = tpl.find(']', open + 1);
    if (close == std::string_view::npos || tpl.find('[', open + 1) < close)
      return EPostTemplateFault::unclosedBracket;
    pos = close + 1;
    const std::string_view group = tpl.substr(open, close + 1 - open);
    int code = 0;
    if (ParseAsciiCode(group.substr(1, group.size() - 2), &code)) continue;
    std::string field;
    if (!GetBracketField(group, 0, &field) || field.empty() || m_map.find(field) != m_map.end()) continue;
    *name = field;
    return EPostTemplateFault::unknownVariable;
  }
}

void CCamPostVariables::DefineFormat(std::string_view group) {
  std::string name;
  if (!GetBracketField(group, 0, &name) || name.empty()) return;
  Find(name, true)->ParseOptions(group);
}

CCamPostVariable* CCamPostVariables::SetNumber(std::string_view name, double value, bool convert) {
  CCamPostVariable* v = Find(name, true);
  v->m_dValue = convert && m_pOwner ? value * m_pOwner->m_dUnitFactor : value;
  v->m_bText = 0;
  return v;
}

CCamPostVariable* CCamPostVariables::SetText(std::string_view name, std::string_view text) {
  CCamPostVariable* v = Find(name, true);
  v->m_strText = platform::Utf8ToCp1252(text);
  v->m_bText = 1;
  return v;
}

void CCamPostVariables::CopyValue(std::string_view destination, std::string_view source) {
  CCamPostVariable* from = Find(source, true);
  CCamPostVariable* to = Find(destination, true);
  if (to->m_bText)
    to->m_strText = from->m_strText;
  else
    to->m_dValue = from->m_dValue;
}

CCamPostVariables::SCompiled CCamPostVariables::Compile(std::string_view tpl, size_t start, int depth,
                                                        EPostResolve pass) {
  SCompiled program;
  program.generation = m_nGeneration;
  start = std::min(start, tpl.size());
  program.Literal(tpl.substr(0, start));
  size_t pos = start;
  for (;; ++depth) {
    if (depth > kMaxGroupDepth) {
      program.ops.emplace_back(SCompiled::kLimit, std::string(tpl.substr(pos)));
      return program;
    }
    const size_t open = tpl.find('[', pos);
    if (open == std::string_view::npos) break;
    const size_t close = tpl.find(']', open + 1);
    if (close == std::string_view::npos) break;
    program.Literal(tpl.substr(pos, open - pos));
    pos = close + 1;
    const std::string_view group = tpl.substr(open, close + 1 - open);
    const std::string_view inner = group.substr(1, group.size() - 2);
    int code = 0;
    if (ParseAsciiCode(inner, &code)) {
      const bool bracket = code == kCodeOpenBracket || code == kCodeCloseBracket;
      const bool replace = pass == EPostResolve::AsciiCodes || (pass == EPostResolve::Brackets) == bracket;
      if (replace) {
        const char c = static_cast<char>(code);
        program.Literal(std::string_view(&c, 1));
      } else {
        program.Literal(group);
      }
      continue;
    }
    std::string name;
    if (pass != EPostResolve::Variables || !GetBracketField(group, 0, &name) || name.empty()) {
      program.Literal(group);
      continue;
    }
    CCamPostVariable* variable = Find(name, false);
    if (!variable) {
      program.ops.emplace_back(SCompiled::kUnknown, std::string(group), std::string(tpl.substr(open)), name);
      continue;
    }
    SCompiled::SOp op(SCompiled::kVariable);
    op.variable = variable;
    op.last = LastSlotAddress(m_pOwner, LastSlotOf(variable->m_strName));
    if (group.find('|') != std::string_view::npos) {
      op.options = std::make_unique<SUseOptions>();
      op.options->Parse(group);
    }
    program.ops.push_back(std::move(op));
  }
  program.Literal(tpl.substr(pos));
  program.Finish();
  return program;
}

void SPostText::Append(std::string_view text) {
  std::memcpy(Reserve(text.size()), text.data(), text.size());
  used += text.size();
}

void SPostText::Grow(size_t n) { bytes.resize(std::max(bytes.size() * 2, used + n + 256)); }

bool CCamPostVariables::Emit(const SCompiled& program, SPostText& out) {
  // Written in place at p. Literals never follow literals (Compile joins them), so every other
  // piece makes room for itself and a short literal after it, which is then copied unchecked.
  // A message about the line shows the text written for it so far.
  constexpr size_t kShort = SCompiled::kShortLiteral;
  const size_t lineStart = out.used;
  char* p = out.Reserve(kShort);
  char* limit = out.bytes.data() + out.bytes.size();
  bool bracket = program.literalBracket;
  const auto room = [&](size_t need) {
    need += kShort;
    if (static_cast<size_t>(limit - p) >= need) return;
    out.used = static_cast<size_t>(p - out.bytes.data());
    p = out.Reserve(need);
    limit = out.bytes.data() + out.bytes.size();
  };
  const auto text = [&](const std::string& t) {
    room(t.size());
    std::memcpy(p, t.data(), t.size());
    p += t.size();
  };
  const auto lineSoFar = [&] {
    return std::string(out.bytes.data() + lineStart, static_cast<size_t>(p - out.bytes.data()) - lineStart);
  };
  for (const SCompiled::SOp& op : program.ops) {
    switch (op.kind) {
      case SCompiled::kLiteral:
        if (op.text.size() <= kShort) {
          std::memcpy(p, op.shortText, kShort);
          p += op.text.size();
        } else {
          text(op.text);
        }
        break;
      case SCompiled::kVariable: {
        const CCamPostVariable& v = *op.variable;
        if (v.m_bText) {
          text(v.m_strText);
          bracket = bracket || v.m_strText.find('[') != std::string::npos;
          break;
        }
        const SUseOptions* o = op.options.get();
        const double value = v.m_dValue * (o && o->hasMultiplier ? o->multiplier : v.m_dMultiplier);
        const std::string& prefix = o && o->hasPrefix ? o->prefix : v.m_strPrefix;
        const SPostNumberFormat& format = o && o->hasFormat ? o->parsed : v.GetNumberFormat();
        // A value no controller could read is not written; the output then fails.
        if (!(std::fabs(value) <= kMaxPostValue)) {
          if (m_pOwner) m_pOwner->RefuseValue(v.m_strName);
          break;
        }
        room(prefix.size() + SPostNumberFormat::kMaxText);
        // Prefixes are a few characters: copied and looked at in one pass.
        char* const at = p;
        bool comma = format.comma;
        for (const char c : prefix) {
          *p++ = c;
          comma = comma || c == ',';
          bracket = bracket || c == '[';
        }
        const auto bits = std::bit_cast<uint64_t>(value);
        if (op.cachedLength && bits == op.cachedBits && format == op.cachedFormat) {
          std::memcpy(p, op.cachedText, SCompiled::kCachedText);
          p += op.cachedLength;
        } else {
          // The room asked for covers a whole copy block after the number's start.
          char* const number = p;
          p = format.Write(value, p);
          op.cachedLength = static_cast<size_t>(p - number);
          if (op.cachedLength <= SCompiled::kCachedText) {
            std::memcpy(op.cachedText, number, SCompiled::kCachedText);
            op.cachedBits = bits;
            op.cachedFormat = format;
          } else {
            op.cachedLength = 0;
          }
        }
        if (comma) std::replace(at, p, '.', ',');
        if (op.last) *op.last = v.m_dValue;
        if (value == 0.0 && m_pOwner && IsCuttingRate(v.m_strName))
          m_pOwner->NoteZeroFeed(EqualNoCase(v.m_strName, "F"));
        break;
      }
      case SCompiled::kUnknown:
        bracket = true;
        ShowUnknown(op.name, lineSoFar() + op.rest);
        text(op.text);
        break;
      case SCompiled::kLimit:
        bracket = true;
        ShowTooMany(lineSoFar() + op.text);
        text(op.text);
        break;
    }
  }
  out.used = static_cast<size_t>(p - out.bytes.data());
  return bracket;
}

void CCamPostVariables::EmitInto(const SCompiled& program, std::string& text) {
  SPostText out;
  Emit(program, out);
  out.bytes.resize(out.used);
  text.swap(out.bytes);
}

void CCamPostVariables::ProcessLine(std::string& line, size_t start, int depth) {
  EmitInto(Compile(line, start, depth, EPostResolve::Variables), line);
}

void CCamPostVariables::Resolve(std::string& text, EPostResolve pass) {
  if (pass == EPostResolve::Variables) {
    ProcessLine(text);
    return;
  }
  if (text.find('[') == std::string::npos) return;
  EmitInto(Compile(text, 0, 0, pass), text);
}

void CCamPostVariables::ResolveTemplate(const std::string& tpl, SPostText& out) {
  // The compiled program is found by the template's address (a slot of m_recent), else by its text.
  SRecent& recent = m_recent[(reinterpret_cast<uintptr_t>(&tpl) / sizeof(std::string)) % m_recent.size()];
  SCompiled* program = recent.program;
  if (recent.key != &tpl || program->generation != m_nGeneration || program->source != tpl) {
    auto it = m_compiled.find(tpl);
    if (it == m_compiled.end()) it = m_compiled.emplace(tpl, std::make_unique<SCompiled>()).first;
    program = it->second.get();
    // Compiled again in place when variables were made since: the addresses noted stay valid.
    if (program->source != tpl || program->generation != m_nGeneration) {
      *program = Compile(tpl, 0, 0, EPostResolve::Variables);
      program->source = tpl;
    }
    recent = SRecent{&tpl, program};
  }
  const size_t start = out.used;
  if (!Emit(*program, out)) return;
  const std::string_view written = out.View().substr(start);
  if (written.find('[') == std::string_view::npos) return;
  std::string line(written);
  Resolve(line, EPostResolve::Brackets);
  out.used = start;
  out.Append(line);
}

void CCamPostVariables::ResolveTemplate(const std::string& tpl, std::string& out) {
  SPostText text;
  ResolveTemplate(tpl, text);
  out.append(text.View());
}
