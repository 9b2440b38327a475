// Conversion between the in-memory UTF-8 and the Windows-1252 bytes of the program's files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters Windows-1252 lacks (and invalid UTF-8 sequences) become '?'.
std::string Utf8ToCp1252(std::string_view text);

// True when the bytes are well-formed UTF-8 sequences (lead bytes with their continuation bytes).
bool IsValidUtf8(std::string_view bytes);

// Appends the code point as UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, uint32_t cp);

// The capital of a Windows-1252 letter (ASCII, Latin-1 and the letters of 0x80..0x9F); other
// bytes, and letters without a capital, unchanged.
unsigned char FoldUpperCp1252(unsigned char c);

}  // namespace platform
