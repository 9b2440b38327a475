// Conversion between the in-memory UTF-8 and the Windows-1252 bytes of the program's files.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters Windows-1252 lacks (and invalid UTF-8 sequences) become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform
