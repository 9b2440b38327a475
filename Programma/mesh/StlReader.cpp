// Reading STL solids: normalised lines and keywords of the ASCII form, the binary triangle block.
#include <algorithm>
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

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
  if constexpr (std::endian::native == std::endian::little) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return std::bit_cast<float>(bits);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plain decimal forms that exporters write ("-1.5", "2.5e-03", "7."), read exactly as strtod
// reads them in the "C" locale: at most 19 digits whose value is below 2^53 and a decimal
// exponent within +-22 give a correctly rounded product of two exact doubles. Answers false,
// with nothing consumed, for every other text (hex, inf, nan, long or extreme numbers).
bool ScanPlainNumber(const char*& text, double& value) {
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t mantissa = 0;
  int digits = 0, exponent = 0;
  const char* start = p;
  for (; IsDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  const bool hexPrefix = digits == 1 && mantissa == 0 && (*p == 'x' || *p == 'X');
  if (hexPrefix) return false;
  if (*p == '.') {
    ++p;
    for (; IsDigit(*p); ++p, ++digits, --exponent) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (p == start || (p == start + 1 && *start == '.')) return false;  // no digit at all
  if (digits > 19) return false;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    bool negativeExponent = false;
    if (*e == '+' || *e == '-') negativeExponent = *e++ == '-';
    if (IsDigit(*e)) {
      int written = 0;
      for (; IsDigit(*e); ++e) {
        if (written > 100000) return false;
        written = written * 10 + (*e - '0');
      }
      exponent += negativeExponent ? -written : written;
      p = e;
    }
  }
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double v = 0.0;
  if (mantissa != 0) {
    if (mantissa > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
    v = static_cast<double>(mantissa);
    v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
  }
  value = negative ? -v : v;
  text = p;
  return true;
}

// One number as "%lf" reads it: white space skipped, then the plain form or, for anything else,
// the C library's own conversion. Answers false when nothing converts.
bool ScanNumber(const char*& text, double& value) {
  while (IsBlank(*text)) ++text;
  if (ScanPlainNumber(text, value)) return true;
  char* end = nullptr;
  value = platform::StrToDoubleC(text, &end);
  if (end == text) return false;
  text = end;
  return true;
}

// A normal's component as exporters write it for zero-area facets: a number (finite or not, as
// "nan", "-nan", "inf" read) or the forms "1.#QNAN", "-1.#IND", "1.#INF" of some C libraries.
bool ScanNormalComponent(const char*& text) {
  double value = 0.0;
  if (!ScanNumber(text, value)) return false;
  if (*text == '#')
    while (*text != '\0' && !IsBlank(*text)) ++text;
  return true;
}

void NormalizeStlLineInto(std::string_view line, std::string& out) {
  out.clear();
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
}

}  // namespace

std::string NormalizeStlLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  NormalizeStlLineInto(line, out);
  return out;
}

CStlTextReader::CStlTextReader(std::string_view text) : m_text(text) {
  // A UTF-8 byte-order mark before the first line belongs to the encoding, not to the text.
  if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
}

bool CStlTextReader::ReadLine(std::string& line) {
  if (m_pos >= m_text.size()) return false;
  const char* begin = m_text.data() + m_pos;
  const void* newline = std::memchr(begin, '\n', m_text.size() - m_pos);
  const size_t end =
      newline ? static_cast<size_t>(static_cast<const char*>(newline) - m_text.data()) : m_text.size();
  m_lineText = m_text.substr(m_pos, end - m_pos);
  NormalizeStlLineInto(m_lineText, line);
  m_bLineEnded = end < m_text.size();
  m_pos = m_bLineEnded ? end + 1 : end;
  ++m_line;
  return true;
}

int CStlTextReader::FindKeyword(std::initializer_list<std::string_view> keywords, std::string& rest) {
  std::string& line = m_lineBuffer;
  while (ReadLine(line)) {
    int index = 0;
    for (std::string_view keyword : keywords) {
      if (OpensWith(line, keyword)) {
        if (line.size() > keyword.size())
          rest.assign(line, keyword.size() + 1);
        else
          rest.clear();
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

bool CStlTextReader::ReadPoint(std::string_view keyword, const std::string& rest, CPointXYZ& point) {
  if (ParsePoint(rest, point)) return true;
  Fail(StlAsciiFault::missingNumbers, m_line, QuotedKeywords({keyword}),
       LineExcerpt(NormalizeStlLine(m_lineText)));
  return false;
}

bool CStlTextReader::CheckSolidEnd(const std::string& solidName, const std::string& endName) {
  const bool cut = !m_bLineEnded && !endName.empty() && endName.size() < solidName.size() &&
                   solidName.compare(0, endName.size(), endName) == 0;
  if (!cut) return true;
  Fail(StlAsciiFault::endOfText, m_line, QuotedKeywords({"endsolid " + solidName}), std::string());
  return false;
}

void CStlTextReader::Fail(StlAsciiFault fault, int line, std::string expected, std::string found) {
  m_failure.fault = fault;
  m_failure.line = line;
  m_failure.expected = std::move(expected);
  m_failure.found = std::move(found);
}

bool CStlTextReader::ReadNormal(const std::string& rest) {
  const char* p = rest.c_str();
  for (int k = 0; k < 3; ++k) {
    if (!ScanNormalComponent(p)) {
      Fail(StlAsciiFault::missingNumbers, m_line, QuotedKeywords({"facet normal"}),
           LineExcerpt(NormalizeStlLine(m_lineText)));
      return false;
    }
  }
  return true;
}

bool CStlTextReader::ParsePoint(const std::string& text, CPointXYZ& point) {
  double v[3];
  const char* p = text.c_str();
  for (double& value : v)
    if (!ScanNumber(p, value) || !std::isfinite(value)) return false;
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
  const std::string rawName = rest;
  for (;;) {
    // Lines between facets (blank lines, colour or comment lines) are skipped until the next
    // facet or the end of the solid.
    const int found = reader.FindKeyword({"facet normal", "endsolid"}, rest);
    if (found < 0) return false;
    if (found == 1) return reader.CheckSolidEnd(rawName, rest);
    // The normal is read and dropped: corners define it, and a non-finite one (written for
    // zero-area facets) is no reason to refuse the solid.
    if (!reader.ReadNormal(rest)) return false;
    if (!reader.ReadKeywordLine("outer loop", rest)) return false;
    CTriangle3D& triangle = triangles.AddNew();
    for (CPointXYZ& corner : triangle.vertex) {
      if (!reader.ReadKeywordLine("vertex", rest)) return false;
      if (!reader.ReadPoint("vertex", rest, corner)) return false;
    }
    if (!reader.ReadKeywordLine("endloop", rest)) return false;
    if (!reader.ReadKeywordLine("endfacet", rest)) return false;
  }
}

void CStlTriangleList::ReadBinary(platform::CBinaryStream& file) {
  const uint32_t count = platform::ReadUInt32(file);
  // The count is held to what the stream holds before anything is allocated.
  file.Require(static_cast<uint64_t>(count) * 50u);
  if (count > static_cast<uint32_t>(INT32_MAX))
    throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
  CTriangleArray read;
  read.Reserve(static_cast<int>(count));
  // The payload comes in slices of a fixed size that stay in the cache while they are
  // converted; a whole-payload buffer would add 50 bytes a triangle to the peak memory.
  constexpr uint32_t kSlice = 4096;
  std::vector<uint8_t> data(static_cast<size_t>(std::min(count, kSlice)) * 50u);
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(count - done, kSlice);
    file.ReadExact(data.data(), static_cast<size_t>(n) * 50u);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* corners = data.data() + 50u * i + 12u;
      float f[9];
      for (int k = 0; k < 9; ++k) f[k] = FloatAt(corners + 4 * k);
      // A file with NaN or infinite corners is refused as a whole instead of handing such
      // values to the mesh code.
      bool finite = true;
      for (float v : f) finite &= std::isfinite(v);
      if (!finite) throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
      read.Add(CPoint3D(f[0], f[1], f[2]), CPoint3D(f[3], f[4], f[5]), CPoint3D(f[6], f[7], f[8]));
    }
    done += n;
  }
  Clear();
  triangles.Swap(read);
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
