// Case folding of table names over their Windows-1252 bytes.
#include "cad/model/NameCompare.h"

#include <algorithm>

#include "platform/TextEncoding.h"

namespace {

unsigned char FoldLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  // Latin-1 capitals, the multiplication sign excepted.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
  }
}

unsigned char FoldUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // Latin-1 small letters, the division sign and sharp s (which has no capital) excepted.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

int CompareNoCase(const std::string& a, const std::string& b) {
  // Plain ASCII names, the common case, need no conversion.
  const bool ascii = IsAscii(a) && IsAscii(b);
  const std::string x = ascii ? a : platform::Utf8ToCp1252(a);
  const std::string y = ascii ? b : platform::Utf8ToCp1252(b);
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    const int cx = FoldLower(static_cast<unsigned char>(x[i]));
    const int cy = FoldLower(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx - cy;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

std::string UpperNoCase(const std::string& name) {
  if (IsAscii(name)) {
    std::string out = name;
    for (char& c : out) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
    return out;
  }
  std::string bytes = platform::Utf8ToCp1252(name);
  for (char& c : bytes) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
  return platform::Cp1252ToUtf8(bytes);
}
