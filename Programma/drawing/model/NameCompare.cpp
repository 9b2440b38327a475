// Case folding of table names over their Windows-1252 bytes.
#include "drawing/model/NameCompare.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/TextEncoding.h"

namespace {

unsigned char FoldLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  // Latin-1 capitals, the multiplication sign excepted.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A:
      return 0x9A;  // S caron
    case 0x8C:
      return 0x9C;  // OE
    case 0x8E:
      return 0x9E;  // Z caron
    case 0x9F:
      return 0xFF;  // Y diaeresis
    default:
      return c;
  }
}

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes of the UTF-8 character starting at pos: a malformed sequence counts as one byte.
size_t CharLength(const std::string& s, size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  const size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (pos + n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80) return 1;
  return n;
}

// The Windows-1252 byte of a UTF-8 character, -1 when the set lacks it.
int Cp1252Byte(std::string_view ch) {
  if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80) return static_cast<unsigned char>(ch[0]);
  const std::string byte = platform::Utf8ToCp1252(ch);
  // The conversion writes '?' for what the set lacks; a real '?' is ASCII and handled above.
  if (byte.size() != 1 || byte[0] == '?') return -1;
  return static_cast<unsigned char>(byte[0]);
}

// Sort weights of a name: the folded Windows-1252 byte of each character the set has, the
// UTF-8 bytes + 0x100 of the others, so that those follow the whole set in code point order.
std::vector<int> LowerWeights(const std::string& s) {
  std::vector<int> weights;
  weights.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    const size_t n = CharLength(s, pos);
    const std::string_view ch(s.data() + pos, n);
    const int byte = Cp1252Byte(ch);
    if (byte >= 0)
      weights.push_back(FoldLower(static_cast<unsigned char>(byte)));
    else
      for (char c : ch) weights.push_back(0x100 + static_cast<unsigned char>(c));
    pos += n;
  }
  return weights;
}

int CompareAscii(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = FoldLower(static_cast<unsigned char>(a[i]));
    const int cb = FoldLower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareNoCase(const std::string& a, const std::string& b) {
  // Plain ASCII names, the common case, need no conversion.
  if (IsAscii(a) && IsAscii(b)) return CompareAscii(a, b);
  const std::vector<int> x = LowerWeights(a);
  const std::vector<int> y = LowerWeights(b);
  const auto [ix, iy] = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
  if (ix != x.end() && iy != y.end()) return *ix - *iy;
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

std::string UpperNoCase(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (size_t pos = 0; pos < name.size();) {
    const size_t n = CharLength(name, pos);
    const std::string_view ch(name.data() + pos, n);
    const int byte = Cp1252Byte(ch);
    if (byte < 0)
      out += ch;
    else if (byte < 0x80)
      out += static_cast<char>(platform::FoldUpperCp1252(static_cast<unsigned char>(byte)));
    else
      out += platform::Cp1252ToUtf8(
          std::string(1, static_cast<char>(platform::FoldUpperCp1252(static_cast<unsigned char>(byte)))));
    pos += n;
  }
  return out;
}
