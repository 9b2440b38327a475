// Reading STL solids: normalised lines and keywords of the ASCII form, the binary triangle block.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "mesh/StlTextReader.h"
#include "mesh/StlTriangleList.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/TextEncoding.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The normalised line opens with `keyword` (lower case, words separated by one blank) as whole
// words, in any case: the keyword ends the line or a blank follows it.
bool OpensWith(std::string_view line, std::string_view keyword) {
  if (line.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (ToLowerAscii(line[i]) != keyword[i]) return false;
  return line.size() == keyword.size() || line[keyword.size()] == ' ';
}

// The line opens with a keyword of the format: a line that the keyword search must not skip.
bool OpensWithAnyKeyword(std::string_view line) {
  static constexpr std::string_view kKeywords[] = {"solid",   "facet",    "outer",   "vertex",
                                                   "endloop", "endfacet", "endsolid"};
  for (std::string_view keyword : kKeywords)
    if (OpensWith(line, keyword)) return true;
  return false;
}

// The keywords as the failure names them: each quoted, joined by '/'.
std::string QuotedKeywords(std::initializer_list<std::string_view> keywords) {
  std::string text;
  for (std::string_view keyword : keywords) {
    if (!text.empty()) text += '/';
    text += '"';
    text += keyword;
    text += '"';
  }
  return text;
}

// Names come from files written anywhere: valid UTF-8 is kept, anything else is taken as
// Windows-1252, so that the name in memory is always UTF-8.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    if (c < 0x80)
      extra = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3;
    else
      return false;
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char next = static_cast<unsigned char>(extra > 0 ? s[i + 1] : 0);
    if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next >= 0xA0) || (c == 0xF0 && next < 0x90) ||
        (c == 0xF4 && next >= 0x90))
      return false;
    i += extra + 1;
  }
  return true;
}

std::string SolidName(std::string_view raw) {
  if (IsValidUtf8(raw)) return std::string(raw);
  return platform::Cp1252ToUtf8(raw);
}

// A failing line as the message shows it: UTF-8, control bytes as '?', at most 60 bytes.
std::string LineExcerpt(std::string_view line) {
  constexpr size_t kMax = 60;
  std::string text = SolidName(line);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (text.size() <= kMax) return text;
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

float FloatAt(const uint8_t* p) {
  const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return std::bit_cast<float>(bits);
}

}  // namespace

std::string NormalizeStlLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  bool pendingBlank = false;
  for (char c : line) {
    if (IsBlank(c)) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out.push_back(' ');
    pendingBlank = false;
    out.push_back(c);
  }
  return out;
}

bool CStlTextReader::ReadLine(std::string& line) {
  if (m_pos >= m_text.size()) return false;
  size_t end = m_text.find('\n', m_pos);
  if (end == std::string_view::npos) end = m_text.size();
  m_lineText = m_text.substr(m_pos, end - m_pos);
  line = NormalizeStlLine(m_lineText);
  m_pos = end < m_text.size() ? end + 1 : end;
  ++m_line;
  return true;
}

int CStlTextReader::FindKeyword(std::initializer_list<std::string_view> keywords, std::string& rest) {
  std::string line;
  while (ReadLine(line)) {
    int index = 0;
    for (std::string_view keyword : keywords) {
      if (OpensWith(line, keyword)) {
        rest = line.size() > keyword.size() ? line.substr(keyword.size() + 1) : std::string();
        return index;
      }
      ++index;
    }
    // Out of order: a search running on past it would take the corners of another facet.
    if (OpensWithAnyKeyword(line)) {
      Fail(StlAsciiFault::unexpectedLine, m_line, QuotedKeywords(keywords), LineExcerpt(line));
      return -1;
    }
  }
  Fail(StlAsciiFault::endOfText, m_line + 1, QuotedKeywords(keywords), std::string());
  return -1;
}

bool CStlTextReader::ReadPoint(std::string_view keyword, const std::string& rest, CPoint3D& point) {
  if (ParsePoint(rest, point)) return true;
  Fail(StlAsciiFault::missingNumbers, m_line, QuotedKeywords({keyword}),
       LineExcerpt(NormalizeStlLine(m_lineText)));
  return false;
}

void CStlTextReader::Fail(StlAsciiFault fault, int line, std::string expected, std::string found) {
  m_failure.fault = fault;
  m_failure.line = line;
  m_failure.expected = std::move(expected);
  m_failure.found = std::move(found);
}

bool CStlTextReader::ParsePoint(const std::string& text, CPoint3D& point) {
  double v[3];
  const char* p = text.c_str();
  for (double& value : v) {
    char* end = nullptr;
    value = platform::StrToDoubleC(p, &end);
    if (end == p || !std::isfinite(value)) return false;
    p = end;
  }
  point.x = v[0];
  point.y = v[1];
  point.z = v[2];
  return true;
}

bool CStlTriangleList::ReadAscii(CStlTextReader& reader) {
  Clear();
  std::string rest;
  // "solid" with its name, or bare with none.
  if (!reader.ReadKeywordLine("solid", rest)) return false;
  name = SolidName(rest);
  CPoint3D normal;
  for (;;) {
    // Lines between facets (blank lines, colour or comment lines) are skipped until the next
    // facet or the end of the solid.
    const int found = reader.FindKeyword({"facet normal", "endsolid"}, rest);
    if (found < 0) return false;
    if (found == 1) return true;
    if (!reader.ReadPoint("facet normal", rest, normal)) return false;
    if (!reader.ReadKeywordLine("outer loop", rest)) return false;
    CTriangle3D& triangle = triangles.AddNew();
    for (CPoint3D& corner : triangle.vertex) {
      if (!reader.ReadKeywordLine("vertex", rest)) return false;
      if (!reader.ReadPoint("vertex", rest, corner)) return false;
    }
    if (!reader.ReadKeywordLine("endloop", rest)) return false;
    if (!reader.ReadKeywordLine("endfacet", rest)) return false;
  }
}

void CStlTriangleList::ReadBinary(platform::CBinaryStream& file) {
  const uint32_t count = platform::ReadUInt32(file);
  const uint64_t bytes = static_cast<uint64_t>(count) * 50u;
  file.Require(bytes);
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  file.ReadExact(data.data(), data.size());
  // Every coordinate is checked before the solid changes: a file with NaN or infinite corners is
  // refused as a whole instead of handing such values to the mesh code.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* corners = data.data() + 50u * i + 12u;
    for (int k = 0; k < 9; ++k)
      if (!std::isfinite(FloatAt(corners + 4 * k)))
        throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
  }
  Clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* corners = data.data() + 50u * i + 12u;
    CTriangle3D& triangle = triangles.AddNew();
    for (int c = 0; c < 3; ++c) {
      CPoint3D& v = triangle.vertex[c];
      v.x = FloatAt(corners + 12 * c);
      v.y = FloatAt(corners + 12 * c + 4);
      v.z = FloatAt(corners + 12 * c + 8);
      v.flag = 0;
    }
  }
}

int CStlTriangleArray::ReadAscii(CStlTextReader& reader) {
  int read = 0;
  for (;;) {
    CStlTriangleList& solid = AddNew();
    if (!solid.ReadAscii(reader)) {
      RemoveAt(GetSize() - 1);
      return read;
    }
    ++read;
  }
}

void CStlTriangleArray::ReadBinary(platform::CBinaryStream& file, const std::string& name) {
  auto solid = std::make_unique<CStlTriangleList>();
  solid->ReadBinary(file);
  solid->name = name;
  m_solids.push_back(std::move(solid));
}
