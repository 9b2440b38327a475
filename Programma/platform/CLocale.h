// Number formatting and parsing in the "C" locale whatever the process locale is.
#pragma once

#include <cstdarg>
#include <ctime>
#include <string>

namespace platform {

// printf-style formatting with '.' as decimal separator.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args);

// strtod / strtol in the "C" locale; like the run-time functions they stop at the first
// character that cannot belong to the number and give 0 when there is none.
double StrToDoubleC(const char* text, char** end = nullptr);
long StrToLongC(const char* text, char** end = nullptr, int base = 10);
// atof / atoi semantics (leading white space, leading number, 0 when none), "C" locale.
double AtofC(const std::string& text);
int AtoiC(const std::string& text);

// strftime in the "C" locale: English month and day names whatever the process locale is. Empty
// when the text would not fit 255 bytes.
std::string FormatTimeC(const char* format, const std::tm& time);

}  // namespace platform
