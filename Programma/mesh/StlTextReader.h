// CStlTextReader: the lines of an ASCII STL text, normalised, with the keyword search of the reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CPoint3D;

// Leading and trailing white space removed, every other white-space run (tabs included) turned
// into a single blank.
std::string NormalizeStlLine(std::string_view line);

class CStlTextReader {
 public:
  // The reader refers to text, which must outlive it. Lines end at '\n'; a '\r' before it is
  // white space and goes with the normalisation.
  explicit CStlTextReader(std::string_view text) : m_text(text) {}

  // The next normalised line; false at the end of the text.
  bool ReadLine(std::string& line);
  // Skips lines until one begins with keyword (case-sensitive) and gives the rest of that line
  // after the keyword; false at the end of the text.
  bool ReadKeywordLine(std::string_view keyword, std::string& rest);

  size_t GetPosition() const { return m_pos; }
  void Seek(size_t position) { m_pos = position < m_text.size() ? position : m_text.size(); }

  // Three numbers in the "C" locale separated by white space, as "%lf %lf %lf" reads them; false
  // when fewer than three convert or one is not a finite number.
  static bool ParsePoint(const std::string& text, CPoint3D& point);

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};
