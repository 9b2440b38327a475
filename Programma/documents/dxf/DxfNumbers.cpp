// Numbers of DXF groups: parsing through the platform's "C"-locale conversions, and a fast exact "%f".
#include "documents/dxf/DxfNumbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/CLocale.h"

int DxfToInt(const std::string& value) {
  const long v = platform::StrToLongC(value.c_str());
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

double DxfToReal(const std::string& value) {
  // A DXF number is decimal: the hexadecimal form the C conversion also takes reads as no number.
  size_t i = value.find_first_not_of(" \t");
  if (i != std::string::npos && (value[i] == '+' || value[i] == '-')) ++i;
  if (i != std::string::npos && i + 1 < value.size() && value[i] == '0' && (value[i + 1] | 0x20) == 'x')
    return std::numeric_limits<double>::quiet_NaN();
  return platform::StrToDoubleC(value.c_str());
}

bool DxfIsRealCode(int code) {
  return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
         (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059);
}

bool DxfIsNonFiniteGroup(int code, const std::string& value) {
  return DxfIsRealCode(code) && !std::isfinite(DxfToReal(value));
}

void DxfAppendReal(std::string& out, double value) {
  // Fast path: |value| * 1e6 rounded to an integer, when that product is far enough from a tie that
  // its own rounding error cannot change the result; the exact conversion otherwise.
  const double a = std::fabs(value);
  if (a < 1e9) {
    const double s = a * 1e6;
    const double r = std::nearbyint(s);
    // Twice the spacing of doubles near s bounds the product's rounding error.
    if (std::fabs(std::fabs(s - r) - 0.5) > s * 4.5e-16) {
      uint64_t n = static_cast<uint64_t>(r);
      char buf[32];
      char* p = buf + sizeof buf;
      for (int i = 0; i < 6; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
      *--p = '.';
      do *--p = static_cast<char>('0' + n % 10);
      while ((n /= 10) != 0);
      if (std::signbit(value)) *--p = '-';
      out.append(p, buf + sizeof buf);
      return;
    }
  }
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (res.ec == std::errc())
    out.append(buf, res.ptr);
  else
    out.append(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
}
