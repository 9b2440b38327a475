// Version tags and name keys shared by the drawing tables and their records.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class CBinaryStream;
}

// The message the drawing tables show for a tag newer than their own.
inline constexpr unsigned kIdsTableNewerVersion = 64033;

// Reads a block's tag into *stored (when given). A tag that compares greater than ownTag
// (byte-wise, as text) shows message 64033 with the file's name and the stop icon and gives
// false. File errors propagate as CFileException.
bool ReadTableTag(platform::CBinaryStream& file, std::string_view ownTag,
                  std::string* stored = nullptr);

// The name with its letters in upper case, Windows-1252 letters included: the key under which
// the tables find names without regard to case.
std::string TableNameKey(const std::string& name);
// True when the two names are equal without regard to case.
bool EqualNoCase(const std::string& a, const std::string& b);
