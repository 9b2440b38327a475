// Reading STL solids: normalised lines and keywords of the ASCII form, the binary triangle block.
#include <bit>
#include <cmath>
#include <cstring>

#include "mesh/StlTextReader.h"
#include "mesh/StlTriangleList.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/TextEncoding.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool StartsWith(std::string_view line, std::string_view keyword) {
  return line.size() >= keyword.size() && line.compare(0, keyword.size(), keyword) == 0;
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

// The opening line of a solid: "solid " with its name, or a bare "solid" with none.
bool ReadSolidLine(CStlTextReader& reader, std::string& name) {
  std::string line;
  while (reader.ReadLine(line)) {
    if (line == "solid") {
      name.clear();
      return true;
    }
    if (StartsWith(line, "solid ")) {
      name = SolidName(std::string_view(line).substr(6));
      return true;
    }
  }
  return false;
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
  line = NormalizeStlLine(m_text.substr(m_pos, end - m_pos));
  m_pos = end < m_text.size() ? end + 1 : end;
  return true;
}

bool CStlTextReader::ReadKeywordLine(std::string_view keyword, std::string& rest) {
  std::string line;
  while (ReadLine(line)) {
    if (StartsWith(line, keyword)) {
      rest = line.substr(keyword.size());
      return true;
    }
  }
  return false;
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
  if (!ReadSolidLine(reader, name)) return false;
  std::string line;
  std::string rest;
  CPoint3D normal;
  for (;;) {
    // Lines between facets (blank lines, colour or comment lines) are skipped until the next
    // facet or the end of the solid; a facet search running past "endsolid" would merge the
    // next solid into this one.
    if (!reader.ReadLine(line)) return false;
    if (StartsWith(line, "endsolid")) return true;
    if (!StartsWith(line, "facet normal ")) continue;
    if (!CStlTextReader::ParsePoint(line.substr(13), normal)) return false;
    if (!reader.ReadKeywordLine("outer loop", rest)) return false;
    CTriangle3D& triangle = triangles.AddNew();
    for (CPoint3D& corner : triangle.vertex) {
      if (!reader.ReadKeywordLine("vertex ", rest)) return false;
      if (!CStlTextReader::ParsePoint(rest, corner)) return false;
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
