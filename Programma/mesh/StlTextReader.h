// CStlTextReader: the lines of an ASCII STL text, normalised, with the keyword search of the reader
// and the place where reading failed.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

class CPointXYZ;

// Leading and trailing white space removed, every other white-space run (tabs included) turned
// into a single blank.
std::string NormalizeStlLine(std::string_view line);

// Why an ASCII solid could not be read.
enum class StlAsciiFault {
  none,
  endOfText,       // the text ends where a keyword is expected
  unexpectedLine,  // a line opens with another keyword of the format than the one expected
  missingNumbers,  // fewer than three finite numbers follow "facet normal" or "vertex"
};

// Where and why the last read failed: `line` counts from 1 (for endOfText, the line after the
// last one); `expected` names the keywords wanted there, quoted ("\"vertex\"",
// "\"facet normal\"/\"endsolid\""); `found` is the failing line, normalised.
struct CStlAsciiFailure {
  StlAsciiFault fault = StlAsciiFault::none;
  int line = 0;
  std::string expected;
  std::string found;
};

class CStlTextReader {
 public:
  // The reader refers to text, which must outlive it. Lines end at '\n'; a '\r' before it is
  // white space and goes with the normalisation. A UTF-8 byte-order mark opening the text is
  // skipped.
  explicit CStlTextReader(std::string_view text);

  // The next normalised line; false at the end of the text.
  bool ReadLine(std::string& line);
  // Reads lines until one opens with one of `keywords` and answers its index, with the rest of
  // the line after the keyword and its blank in `rest`. Keywords are whole words compared without
  // regard to case; lines that open with no keyword of the format (blank, colour or comment
  // lines) are skipped. Answers -1, the failure noted, at the end of the text or at a line that
  // opens with another keyword of the format.
  int FindKeyword(std::initializer_list<std::string_view> keywords, std::string& rest);
  // FindKeyword for one keyword.
  bool ReadKeywordLine(std::string_view keyword, std::string& rest) {
    return FindKeyword({keyword}, rest) == 0;
  }
  // Three numbers after `keyword` on the current line, as ParsePoint reads them; false, the
  // failure noted, when they do not convert.
  bool ReadPoint(std::string_view keyword, const std::string& rest, CPointXYZ& point);
  // The three components after "facet normal": numbers, finite or not ("nan", "-inf",
  // "1.#QNAN"); false, the failure noted, when fewer than three are there.
  bool ReadNormal(const std::string& rest);

  // The "endsolid" line just found, with `endName` after its keyword: false, the failure noted
  // (end of text at that line), when the text ends inside it, that is when it is the last line,
  // no line end follows and its name is a shorter start of `solidName`, the name after "solid".
  bool CheckSolidEnd(const std::string& solidName, const std::string& endName);
  // Where and why the last search or number reading failed.
  const CStlAsciiFailure& GetFailure() const { return m_failure; }

  // Three numbers in the "C" locale separated by white space, as "%lf %lf %lf" reads them; false
  // when fewer than three convert or one is not a finite number.
  static bool ParsePoint(const std::string& text, CPointXYZ& point);

 private:
  void Fail(StlAsciiFault fault, int line, std::string expected, std::string found);

  std::string_view m_text;
  size_t m_pos = 0;
  int m_line = 0;
  std::string_view m_lineText;  // the last line read, as the text holds it
  bool m_bLineEnded = false;    // a '\n' closed the last line read
  std::string m_lineBuffer;     // the normalised line of the keyword search, reused
  CStlAsciiFailure m_failure;
};
