// The block version tag written before versioned binary records, and the refusal of newer ones.
#pragma once

#include <string_view>

namespace platform {
class CBinaryStream;
}

// The tag the program writes before its versioned blocks.
inline constexpr std::string_view kVersionTag = "v1.00";

// Writes the tag as a length-prefixed string. File errors propagate as CFileException.
void WriteVersionTag(platform::CBinaryStream& file, std::string_view tag = kVersionTag);

// Reads a stored tag. When it compares greater than ownTag (byte-wise, as text), shows message
// 61450 with the file's name and the stop icon and returns false; older and equal tags give true.
// File errors propagate as CFileException.
bool ReadVersionTag(platform::CBinaryStream& file, std::string_view ownTag = kVersionTag);
