// The post-processor description file: defaults, the keyword readers and the loading steps.
#include "cam/toolpaths/PostProcessor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"
#include "shell/TextLines.h"

namespace {

constexpr unsigned kIdsMissingCommand = 64353;
constexpr const char* kIdsValueOutOfRange = "PostProcessorValueOutOfRange";
constexpr const char* kIdsUnclosedBracket = "PostProcessorUnclosedBracket";
constexpr const char* kIdsUnknownVariable = "PostProcessorUnknownVariable";

// Keywords that no writing step uses: their values are kept, never written.
constexpr std::string_view kKeptOnly[] = {"DRILLBANK_ON",  "DRILLBANK_OFF", "DRILL_LIST",     "DRILLCHANGE",
                                          "DRILLCHANGE_X", "DRILLCHANGE_Y", "ROTARY_A_INDEX", "CCOMP_LEFT",
                                          "CCOMP_RIGHT",   "CCOMP_OFF"};

// How a keyword's value is stored.
enum class EKeyKind { Text, Utf8Text, Block, Number, Integer, Units, EndOfLine, Format, RapidFeedRate };

// Only the member pointer that fits the kind is set. Integer, Units and Format carry none, because
// ParseLine stores their values itself.
struct SKeyword {
  const char* name;
  EKeyKind kind;
  std::string CCamPostProcessor::*text = nullptr;
  std::vector<std::string> CCamPostProcessor::*block = nullptr;
  double CCamPostProcessor::*number = nullptr;
};

using P = CCamPostProcessor;

// The readers, in the order a line is offered to them.
const SKeyword kKeywords[] = {
    {"DESCRIPTION", EKeyKind::Utf8Text, &P::m_strDescription},
    {"UNITS", EKeyKind::Units},
    {"FILE_EXTENSION", EKeyKind::Utf8Text, &P::m_strFileExtension},
    {"LINE_NUM_START", EKeyKind::Number, nullptr, nullptr, &P::m_dLineNumStart},
    {"LINE_NUM_INCREMENT", EKeyKind::Number, nullptr, nullptr, &P::m_dLineNumIncrement},
    {"LINE_NUM_MAXIMUM", EKeyKind::Number, nullptr, nullptr, &P::m_dLineNumMaximum},
    {"RAPID_FEED_RATE", EKeyKind::RapidFeedRate, nullptr, nullptr, &P::m_dRapidFeedRate},
    {"END_OF_LINE", EKeyKind::EndOfLine, &P::m_strEndOfLine},
    {"FORMAT", EKeyKind::Format},
    {"START", EKeyKind::Block, nullptr, &P::m_Start},
    {"FEED_RATE_MOVE", EKeyKind::Text, &P::m_strFeedRateMove},
    {"FIRST_FEED_RATE_MOVE", EKeyKind::Text, &P::m_strFirstFeedRateMove},
    {"RAPID_RATE_MOVE", EKeyKind::Text, &P::m_strRapidRateMove},
    {"FIRST_RAPID_RATE_MOVE", EKeyKind::Text, &P::m_strFirstRapidRateMove},
    {"FIRST_PLUNGE_RATE_MOVE", EKeyKind::Text, &P::m_strFirstPlungeRateMove},
    {"PLUNGE_RATE_MOVE", EKeyKind::Text, &P::m_strPlungeRateMove},
    {"RETRACT_MOVE", EKeyKind::Text, &P::m_strRetractMove},
    {"CW_ARC_MOVE", EKeyKind::Text, &P::m_strCwArcMove},
    {"FIRST_CW_ARC_MOVE", EKeyKind::Text, &P::m_strFirstCwArcMove},
    {"CCW_ARC_MOVE", EKeyKind::Text, &P::m_strCcwArcMove},
    {"FIRST_CCW_ARC_MOVE", EKeyKind::Text, &P::m_strFirstCcwArcMove},
    {"FEED_RATE_CHANGE", EKeyKind::Text, &P::m_strFeedRateChange},
    {"TOOLCHANGE", EKeyKind::Block, nullptr, &P::m_ToolChange},
    {"END", EKeyKind::Block, nullptr, &P::m_End},
    {"MAX_SEGMENT_LINES", EKeyKind::Integer},
    {"MIN_ARC_LENGTH", EKeyKind::Number, nullptr, nullptr, &P::m_dMinArcLength},
    {"DRILLBANK_ON", EKeyKind::Block, nullptr, &P::m_DrillBankOn},
    {"DRILLBANK_OFF", EKeyKind::Block, nullptr, &P::m_DrillBankOff},
    {"DRILL_LIST", EKeyKind::Block, nullptr, &P::m_DrillList},
    {"DRILLCHANGE", EKeyKind::Block, nullptr, &P::m_DrillChange},
    {"DRILLCHANGE_X", EKeyKind::Block, nullptr, &P::m_DrillChangeX},
    {"DRILLCHANGE_Y", EKeyKind::Block, nullptr, &P::m_DrillChangeY},
    {"ROTARY_A_INDEX", EKeyKind::Block, nullptr, &P::m_RotaryAIndex},
    {"CCOMP_LEFT", EKeyKind::Text, &P::m_strCCompLeft},
    {"CCOMP_RIGHT", EKeyKind::Text, &P::m_strCCompRight},
    {"CCOMP_OFF", EKeyKind::Text, &P::m_strCCompOff},
};

// The 74 variables of a reset: name and format; texts have none.
struct SDefaultVariable {
  const char* name;
  const char* format;
};

const SDefaultVariable kDefaultVariables[] = {
    {"X", "1.3"},
    {"Y", "1.3"},
    {"Z", "1.3"},
    {"XH", "1.3"},
    {"YH", "1.3"},
    {"ZH", "1.3"},
    {"SZ", "1.3"},
    {"Radius", "1.3"},
    {"I", "1.3"},
    {"J", "1.3"},
    {"IA", "1.3"},
    {"JA", "1.3"},
    {"ArcStartX", "1.3"},
    {"ArcStartY", "1.3"},
    {"ArcMidX", "1.3"},
    {"ArcMidY", "1.3"},
    {"S", "1.0"},
    {"F", "1.0"},
    {"FR", "1.0"},
    {"FC", "1.0"},
    {"FP", "1.0"},
    {"N", "1.0"},
    {"T", "1.0"},
    {"TP", "1.0"},
    {"TOOLDESC", nullptr},
    {"TOOLDESCU", nullptr},
    {"PATHNAME", nullptr},
    {"PATHNAMEU", nullptr},
    {"FILENAME", nullptr},
    {"FILENAMEU", nullptr},
    {"FILEDIRECTORY", nullptr},
    {"FILEDIRECTORYU", nullptr},
    {"FILEEXTENSION", nullptr},
    {"FILEEXTENSIONU", nullptr},
    {"XMIN", "1.3"},
    {"YMIN", "1.3"},
    {"ZMIN", "1.3"},
    {"XMAX", "1.3"},
    {"YMAX", "1.3"},
    {"ZMAX", "1.3"},
    {"XSIZE", "1.3"},
    {"YSIZE", "1.3"},
    {"ZSIZE", "1.3"},
    {"ZMATERIAL", "1.3"},
    {"TOOLPATHNAME", nullptr},
    {"TOOLPATHNAMEU", nullptr},
    {"AH", "1.3"},
    {"D", "1.0"},
    {"DB", "1.0"},
    {"DBX", "1.0"},
    {"DBY", "1.0"},
    {"CCL", "1.3"},
    {"CCR", "1.3"},
    {"CCO", "1.3"},
    {"COMMENT", nullptr},
    {"COMMENTU", nullptr},
    {"USER1", nullptr},
    {"USER2", nullptr},
    {"USER3", nullptr},
    {"USER4", nullptr},
    {"USER5", nullptr},
    {"USER6", nullptr},
    {"USER7", nullptr},
    {"USER8", nullptr},
    {"USER9", nullptr},
    {"USER1U", nullptr},
    {"USER2U", nullptr},
    {"USER3U", nullptr},
    {"USER4U", nullptr},
    {"USER5U", nullptr},
    {"USER6U", nullptr},
    {"USER7U", nullptr},
    {"USER8U", nullptr},
    {"USER9U", nullptr},
};
static_assert(std::size(kDefaultVariables) == 74);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value of "keyword = value" when the line starts with the keyword (case ignored) and the
// next non-blank character is '='; blanks and double quotes trimmed from both ends.
bool MatchKeyword(std::string_view line, std::string_view keyword, std::string_view* value) {
  // Only the line is upper-cased, so the keywords in the table must be in capitals. Requiring '='
  // after the name keeps prefixes apart: END does not take an END_OF_LINE line, nor DRILLCHANGE a
  // DRILLCHANGE_X line.
  if (line.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != keyword[i]) return false;
  size_t i = keyword.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != '=') return false;
  // Blanks and quotes are stripped in any mixture, so blanks just inside the quotes are lost too.
  // The value is a view into the line and must be copied before the line goes away.
  std::string_view v = line.substr(i + 1);
  while (!v.empty() && (IsBlank(v.front()) || v.front() == '"')) v.remove_prefix(1);
  while (!v.empty() && (IsBlank(v.back()) || v.back() == '"')) v.remove_suffix(1);
  *value = v;
  return true;
}

// The leading decimal number (sign, digits, fraction, exponent) of the text; 0 when there is none.
// finite is cleared for a text that the run-time conversion reads as not finite ("nan", "inf"):
// such a value is refused rather than read as 0.
double ReadDecimal(std::string_view text, bool integer, bool* finite = nullptr) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // The start is taken before the sign, so that the sign is part of the text converted at the end.
  const size_t start = i;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool any = digits();
  if (!integer && i < text.size() && text[i] == '.') {
    ++i;
    // digits() stands first so that the cursor moves past the fraction even when whole digits were
    // already found. "12." and ".5" are both numbers, a lone "." is not.
    any = digits() || any;
  }
  if (!any) {
    if (finite) *finite = std::isfinite(platform::StrToDoubleC(std::string(text.substr(start)).c_str()));
    return 0.0;
  }
  // An exponent mark without digits is given back, so "10E" and "10e+" both read as 10.
  if (!integer && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const size_t mark = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) i = mark;
  }
  // Only the scanned characters are converted, whatever follows them: "12.5 mm" gives 12.5, and
  // "0x10" gives 0 as the scan stops at the x. With integer set, "12.7" gives 12.
  return platform::StrToDoubleC(std::string(text.substr(start, i - start)).c_str());
}

}  // namespace

// The document unit must be set before Reset runs, because Reset ends by computing the unit factor
// from it.
CCamPostProcessor::CCamPostProcessor(bool documentInInches)
    : m_bDocumentInches(documentInInches ? 1 : 0), m_Variables(this) {
  Reset();
}

CCamPostProcessor::~CCamPostProcessor() {
  // An export that did not close its output leaves no file behind.
  AbortOutput();
}

// Brings the object back to the defaults a description file starts from. The document unit
// survives, and so does the refused keyword, which LoadFile clears itself.
void CCamPostProcessor::Reset() {
  m_dLastX = m_dLastY = m_dLastZ = kNone;
  m_dCurrentX = m_dCurrentY = m_dCurrentZ = kNone;
  m_dLastF = kNone;
  m_strDescription.clear();
  m_strFileExtension.clear();
  m_bInchMachine = 0;
  m_dLineNumStart = 10.0;
  m_dLineNumIncrement = 2.0;
  m_dLineNumMaximum = 999999.0;
  m_dRapidFeedRate = -1.0;
  m_strEndOfLine.clear();
  m_nMaxSegmentLines = 1000000;
  m_dMinArcLength = 0.01;
  // Text and Block members are cleared through the keyword table, so a new keyword of these kinds
  // needs no line here. Members of the other kinds are set one by one above and do need one.
  for (const SKeyword& k : kKeywords) {
    if (k.kind == EKeyKind::Text) (this->*k.text).clear();
    if (k.kind == EKeyKind::Block) (this->*k.block).clear();
  }
  // The variables are rebuilt from the table each time, so the formats set by an earlier file do
  // not carry over to the next.
  m_Variables.Clear();
  for (const SDefaultVariable& d : kDefaultVariables) {
    CCamPostVariable* v = m_Variables.Find(d.name, true);
    if (d.format)
      v->SetFormat(d.format);
    else
      v->m_bText = 1;
  }
  // Comes after the machine unit has gone back to mm, since the factor depends on it.
  UpdateUnitFactor();
}

// The factor goes from document units to mm, then to inches for an inch machine. An inch document
// on a mm machine gives 25.4, a mm document on an inch machine gives kMmToInch. It does not follow
// m_bInchMachine by itself, so it has to be called again after that flag changes.
void CCamPostProcessor::UpdateUnitFactor() {
  m_dUnitFactor = m_bDocumentInches ? 25.4 : 1.0;
  if (m_bInchMachine) m_dUnitFactor *= kMmToInch;
}

// Offers one line to the readers in table order, and the first that takes it ends the search.
// Blank lines, lines starting with ';' and lines that match no keyword are passed over without a
// message.
void CCamPostProcessor::ParseLine(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() == ';') return;
  for (const SKeyword& k : kKeywords) {
    std::string_view value;
    if (!MatchKeyword(line, k.name, &value)) continue;
    const bool number = k.kind == EKeyKind::Number || k.kind == EKeyKind::RapidFeedRate;
    bool finite = true;
    // ReadDecimal returns 0 for "nan", which could pass as a valid number, so the finite flag has
    // to be tested as well.
    const bool validNumber = !number || (IsValidPostNumber(ReadDecimal(value, false, &finite)) && finite);
    // Only the first refused keyword is remembered, for a single message. The multiplier test
    // applies to values of every kind, not just numbers. Parsing goes on and the value is still
    // stored; LoadFile discards it all afterwards.
    if (m_strRefusedKeyword.empty() && (!validNumber || !HasValidMultipliers(value)))
      m_strRefusedKeyword = k.name;
    switch (k.kind) {
      // A repeated Text keyword replaces the earlier value, while each Block line is appended, so
      // a block keeps its lines in file order. Both stay raw here, with their brackets unresolved.
      case EKeyKind::Text:
        (this->*k.text).assign(value);
        return;
      case EKeyKind::Utf8Text:
        this->*k.text = platform::Cp1252ToUtf8(value);
        return;
      case EKeyKind::Block:
        (this->*k.block).emplace_back(value);
        return;
      case EKeyKind::Number:
        this->*k.number = ReadDecimal(value, false);
        return;
      case EKeyKind::RapidFeedRate:
        this->*k.number = ReadDecimal(value, false);
        // The variable FR follows the rapid feed rate as soon as its line is read.
        m_Variables.SetNumber("FR", this->*k.number, false);
        return;
      case EKeyKind::Integer:
        // The clamp comes before the cast because converting a double outside the int range is
        // undefined: 10000000000 becomes INT_MAX.
        m_nMaxSegmentLines =
            static_cast<int>(std::clamp(ReadDecimal(value, true), double(INT_MIN), double(INT_MAX)));
        return;
      case EKeyKind::Units: {
        // The unit is compared as a whole, in any case: "Inch" is taken, "inches" is not. A
        // refused unit leaves the flag as it was, which is mm after a reset or the unit of an
        // earlier UNITS line. Only the flag changes here; LoadFile computes the factor once all
        // lines are read.
        std::string upper(value);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "MM") {
          m_bInchMachine = 0;
          return;
        }
        if (upper == "INCH") {
          m_bInchMachine = 1;
          return;
        }
        // Not taken: the later readers may still take the line.
        break;
      }
      case EKeyKind::EndOfLine:
        // This text is resolved in place as it is read, unlike the Text and Block values.
        m_strEndOfLine.assign(value);
        m_Variables.Resolve(m_strEndOfLine, EPostResolve::AsciiCodes);
        return;
      case EKeyKind::Format:
        m_Variables.DefineFormat(value);
        return;
    }
  }
}

// Goes through the stored values in table order and stops at the first fault, so the user sees one
// message at most. Only Text and Block values are templates; the other kinds add nothing to the
// list and pass.
bool CCamPostProcessor::CheckTemplates(const std::string& path) const {
  for (const SKeyword& k : kKeywords) {
    // The names are compared by content, since the list holds string views. These keywords are
    // skipped because a fault in a value that is never written need not refuse the file.
    if (std::find(std::begin(kKeptOnly), std::end(kKeptOnly), k.name) != std::end(kKeptOnly)) continue;
    std::vector<std::string> values;
    if (k.kind == EKeyKind::Text) values.push_back(this->*k.text);
    if (k.kind == EKeyKind::Block) values = this->*k.block;
    for (const std::string& value : values) {
      std::string name;
      const EPostTemplateFault fault = m_Variables.CheckTemplate(value, &name);
      if (fault == EPostTemplateFault::none) continue;
      // Templates are kept in the file's Windows-1252 bytes, so the value and the variable name
      // are converted to UTF-8 just for the message.
      const std::string shown = platform::Cp1252ToUtf8(value);
      platform::MessageBox(
          fault == EPostTemplateFault::unclosedBracket
              ? platform::FormatWithTexts(kIdsUnclosedBracket, {k.name, path, shown})
              : platform::FormatWithTexts(kIdsUnknownVariable,
                                          {k.name, path, platform::Cp1252ToUtf8(name), shown}),
          platform::MsgIcon::Stop);
      return false;
    }
  }
  return true;
}

// The order matters, because a source may itself have been filled a line earlier. With
// FEED_RATE_MOVE alone, the rapid move takes it, the first rapid move takes that, and the retract
// move takes it from there. The arc moves have no fallback to the feed move, so CW_ARC_MOVE and
// CCW_ARC_MOVE stay empty unless the file gives them.
void CCamPostProcessor::FillEmptyTemplates() {
  const auto fill = [](std::string& target, const std::string& source) {
    if (target.empty()) target = source;
  };
  fill(m_strFirstFeedRateMove, m_strFeedRateMove);
  fill(m_strRapidRateMove, m_strFeedRateMove);
  fill(m_strFirstRapidRateMove, m_strRapidRateMove);
  fill(m_strFirstCwArcMove, m_strCwArcMove);
  fill(m_strFirstCcwArcMove, m_strCcwArcMove);
  fill(m_strPlungeRateMove, m_strFeedRateMove);
  // The source is the first feed move, not the plunge move: a file that gives only
  // PLUNGE_RATE_MOVE and FEED_RATE_MOVE gets the feed text for its first plunge.
  fill(m_strFirstPlungeRateMove, m_strFirstFeedRateMove);
  fill(m_strRetractMove, m_strFirstRapidRateMove);
}

// Reads a description file over fresh defaults and returns 1, or 0 after a failure. The reset
// comes before the reading, so a file that cannot be read still wipes the previous settings.
int CCamPostProcessor::LoadFile(const std::string& path) {
  Reset();
  std::vector<std::string> lines;
  if (!ReadTextLinesReporting(path, lines)) return 0;
  m_strRefusedKeyword.clear();
  for (const std::string& line : lines) ParseLine(line);
  // The values are already stored at this point, so a refusal has to reset the object again to
  // leave the defaults rather than a half-accepted file.
  if (!m_strRefusedKeyword.empty()) {
    platform::MessageBox(platform::FormatWithTexts(kIdsValueOutOfRange, {m_strRefusedKeyword, path}),
                         platform::MsgIcon::Stop);
    Reset();
    return 0;
  }
  // A template that cannot be written as it stands refuses the file, once, before any line.
  if (!CheckTemplates(path)) {
    Reset();
    return 0;
  }
  // The UNITS line may stand anywhere in the file, so the factor is computed only after the last
  // line.
  UpdateUnitFactor();
  int result = 1;
  const std::pair<const char*, const std::string*> required[] = {{"DESCRIPTION", &m_strDescription},
                                                                 {"FILE_EXTENSION", &m_strFileExtension},
                                                                 {"FEED_RATE_MOVE", &m_strFeedRateMove}};
  // Only the first missing command is reported. Unlike the refusals above, this one does not
  // reset: the values read stay in place, the empty templates are still filled and N is still set,
  // but the result is 0.
  for (const auto& [keyword, value] : required) {
    if (!value->empty()) continue;
    platform::MessageBox(platform::FormatWithTexts(kIdsMissingCommand, {keyword, path}),
                         platform::MsgIcon::Stop);
    result = 0;
    break;
  }
  FillEmptyTemplates();
  // N takes its first value only now, because LINE_NUM_START may come on any line or be absent, in
  // which case the default of 10 applies.
  m_Variables.SetNumber("N", m_dLineNumStart, false);
  return result;
}
