// CCamPostVariable and CCamPostVariables: the variable table of a post-processor description
// file, its number formats and the resolution of bracket groups (variables, ASCII codes) in the
// templates of machining-code lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CCamPostProcessor;

// The number format of a variable: "flags width [. or ,] precision" as the description file
// writes it. Text that does not follow that form (or asks for a width above kMaxWidth or a
// precision above kMaxPrecision) counts as an empty format: six decimals. The format is applied
// by our own formatter in the "C" locale; nothing of the file's text reaches printf.
struct SPostNumberFormat {
  static constexpr int kMaxWidth = 64;
  static constexpr int kMaxPrecision = 20;

  // Parses the format text; false (and the empty format) when it is not of the form above.
  bool Parse(std::string_view text);
  // Appends the number as printf's "%<format>lf" prints it: flags '-', '+', ' ', '#' and '0',
  // minimum width, precision; a comma in the text leaves the number's point a point (the caller
  // turns the points of the written text into commas).
  void Append(double value, std::string& out) const;
  // The same text written at out, which has room for kMaxText characters; returns its end.
  char* Write(double value, char* out) const;
  static constexpr size_t kMaxText = 400;
  bool operator==(const SPostNumberFormat&) const = default;

  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = 0;
  int precision = 6;
  bool comma = false;
};

// Bounds of the numbers of a description file: keyword values (line numbers, rates, lengths) and
// multipliers. A writer prints no value that is not finite or larger than kMaxPostValue.
inline constexpr double kMaxPostNumber = 1e9;
inline constexpr double kMaxPostMultiplier = 1e6;
// A multiplier nearer to 0 would print every value of its variable as 0.
inline constexpr double kMinPostMultiplier = 1e-6;
inline constexpr double kMaxPostValue = 1e12;
// Whether a keyword value or a multiplier read from a file can stand: finite and within its bounds.
bool IsValidPostNumber(double value);
bool IsValidPostMultiplier(double value);
// Whether every bracket group of the text with a multiplier field (field 4) holds a valid one; the
// first group that does not is given.
bool HasValidMultipliers(std::string_view text, std::string* badGroup = nullptr);

// The text between a group's brackets split at '|' (the brackets count as separators): field
// index exists when separators stand on both of its sides; it may be empty.
bool GetBracketField(std::string_view group, int index, std::string* out);

// One variable of the table.
class CCamPostVariable {
 public:
  CCamPostVariable(std::string name, CCamPostProcessor* owner);

  // Applies fields 1 to 4 of a bracket group: mode ('@' or '#' set the always-written flag),
  // format (when the field exists), prefix and multiplier (when not empty).
  void ParseOptions(std::string_view group);
  // Replaces line[open..close] (the group with its brackets) by the variable's text; a group
  // holding '|' is written through a copy that takes the group's options. Returns the position
  // just after the inserted text.
  size_t Substitute(std::string& line, size_t open, size_t close);

  void SetFormat(std::string_view format);
  const std::string& GetFormat() const { return m_strFormat; }
  const SPostNumberFormat& GetNumberFormat() const { return m_format; }
  // The variable's output as the copy with these options would write it, appended.
  void AppendText(std::string& out) const;

  std::string m_strName;
  int m_bAlways = 1;
  std::string m_strPrefix;
  double m_dMultiplier = 1.0;
  double m_dValue = 0.0;
  // Texts are kept in the description file's 8-bit encoding (Windows-1252), as they are written.
  std::string m_strText;
  int m_bText = 0;
  CCamPostProcessor* m_pOwner = nullptr;

 private:
  std::string m_strFormat;
  SPostNumberFormat m_format;
};

// Text written in place: the first used characters of bytes are the text, the rest is room.
struct SPostText {
  std::string bytes;
  size_t used = 0;

  std::string_view View() const { return std::string_view(bytes.data(), used); }
  // Room for n more characters at the returned position (bytes.data() + used).
  char* Reserve(size_t n) {
    if (bytes.size() - used < n) Grow(n);
    return bytes.data() + used;
  }
  void Append(std::string_view text);
  void Grow(size_t n);
};

// What keeps a template from being written as it stands.
enum class EPostTemplateFault { none, unclosedBracket, unknownVariable };

// Which bracket groups a resolution pass replaces.
enum class EPostResolve {
  // Variables and every ASCII code but 91 and 93 (those wait for the bracket pass).
  Variables,
  // Every ASCII code 1..255, no variables (END_OF_LINE as it is read).
  AsciiCodes,
  // Only the codes 91 and 93: the last pass over a resolved line.
  Brackets,
};

class CCamPostVariables {
 public:
  explicit CCamPostVariables(CCamPostProcessor* owner);
  ~CCamPostVariables();
  CCamPostVariables(const CCamPostVariables&) = delete;
  CCamPostVariables& operator=(const CCamPostVariables&) = delete;

  void Clear();
  // The variable of that name (case matters) or null; with create a missing one is made.
  CCamPostVariable* Find(std::string_view name, bool create);
  // The FORMAT keyword: field 0 names the variable (made when missing), fields 1 to 4 as in
  // CCamPostVariable::ParseOptions. Nothing without a name.
  void DefineFormat(std::string_view group);
  // Stores the value, times the owner's unit factor when convert is set; a number variable.
  CCamPostVariable* SetNumber(std::string_view name, double value, bool convert);
  // Stores the text (UTF-8, kept in Windows-1252); a text variable.
  CCamPostVariable* SetText(std::string_view name, std::string_view text);
  // A text destination takes the source's text, a number destination its value.
  void CopyValue(std::string_view destination, std::string_view source);
  int GetCount() const { return static_cast<int>(m_map.size()); }
  // The first fault of a template: a '[' that no ']' closes before the next '[', or a group naming
  // a variable the table does not hold (its name in *name). Groups of ASCII codes and groups
  // without a name are no fault.
  EPostTemplateFault CheckTemplate(std::string_view tpl, std::string* name) const;

  // Resolves the line in place from position start (Variables pass): at most 101 bracket groups
  // are visited; the visit after them shows 64356 and leaves the rest. A name no variable has
  // shows 64355 and stays as written.
  void ProcessLine(std::string& line, size_t start = 0, int depth = 0);
  // One pass of the given kind over text (Brackets and AsciiCodes: with the same 101-group bound).
  void Resolve(std::string& text, EPostResolve pass);
  // Appends to out the template resolved as ProcessLine and then the bracket pass would leave it.
  // Templates are compiled once (found again by their address, then by their text) and kept
  // while the table keeps its variables.
  void ResolveTemplate(const std::string& tpl, SPostText& out);
  void ResolveTemplate(const std::string& tpl, std::string& out);

  // Grows whenever a variable is made or the table cleared: compiled templates follow it.
  uint64_t GetGeneration() const { return m_nGeneration; }

 private:
  struct SCompiled;
  struct SHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  SCompiled Compile(std::string_view tpl, size_t start, int depth, EPostResolve pass);
  // Appends the program's text; false when that text cannot hold '['.
  bool Emit(const SCompiled& program, SPostText& out);
  // Resolves into a whole string (ProcessLine and the other passes).
  void EmitInto(const SCompiled& program, std::string& text);

  CCamPostProcessor* m_pOwner;
  std::unordered_map<std::string, std::unique_ptr<CCamPostVariable>, SHash, std::equal_to<>> m_map;
  std::unordered_map<std::string, std::unique_ptr<SCompiled>, SHash, std::equal_to<>> m_compiled;
  // Programs last used, by template address: the lookup of a line is one comparison of text.
  struct SRecent {
    const std::string* key = nullptr;
    SCompiled* program = nullptr;
  };
  std::array<SRecent, 16> m_recent{};
  uint64_t m_nGeneration = 0;
};
