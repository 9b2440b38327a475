// "C"-locale number formatting and parsing through a thread-local locale switch.
#include "platform/CLocale.h"

#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// Formats and parses numbers and dates independently of the process locale. Parsing and time
// formatting pass the shared handle straight to the run-time functions, while vsnprintf takes no
// locale, so FormatCV switches the calling thread for the length of the call. The handle is made
// on first use and kept, since later calls share it.
locale_t CLocaleHandle() {
  static locale_t handle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return handle;
}

// Switches the calling thread to the "C" locale for its lifetime.
class ScopedCLocale {
 public:
  ScopedCLocale() : m_previous(uselocale(CLocaleHandle())) {}
  ~ScopedCLocale() { uselocale(m_previous); }

 private:
  locale_t m_previous;
};

}  // namespace

std::string FormatCV(const char* format, va_list args) {
  ScopedCLocale guard;
  char small[256];
  va_list copy;
  // The first pass uses up the copy, leaving args intact for a second one. A 255-character result
  // still fits in small with its terminator; one of 300 is formatted again into 301 bytes.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), static_cast<size_t>(n));
}

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatCV(format, args);
  va_end(args);
  return s;
}

double StrToDoubleC(const char* text, char** end) { return strtod_l(text, end, CLocaleHandle()); }

long StrToLongC(const char* text, char** end, int base) { return strtol_l(text, end, base, CLocaleHandle()); }

double AtofC(const std::string& text) { return StrToDoubleC(text.c_str()); }

int AtoiC(const std::string& text) { return static_cast<int>(StrToLongC(text.c_str())); }

std::string FormatTimeC(const char* format, const std::tm& time) {
  char text[256];
  const size_t n = strftime_l(text, sizeof text, format, &time, CLocaleHandle());
  return std::string(text, n);
}

}  // namespace platform
