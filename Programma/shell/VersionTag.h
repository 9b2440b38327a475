// The block version tag written before versioned binary records, and the refusal of newer ones.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class CBinaryStream;
}

// The tag the program writes before its versioned blocks.
inline constexpr std::string_view kVersionTag = "v1.00";

// The message shown for a tag newer than the reader's own: the general one, and the one the
// drawing tables and their records show.
inline constexpr unsigned kIdsNewerVersion = 61450;
inline constexpr unsigned kIdsTableNewerVersion = 64033;

// Writes the tag as a length-prefixed string. File errors propagate as CFileException.
void WriteVersionTag(platform::CBinaryStream& file, std::string_view tag = kVersionTag);

// Shows message messageId with the file's name in place of its "%s" and the stop icon.
void ShowNewerVersion(const platform::CBinaryStream& file, unsigned messageId = kIdsNewerVersion);

// Reads a stored tag, into *stored when given (also when refused). When it compares greater
// than ownTag (byte-wise, as text), shows message messageId with the file's name and the stop
// icon and returns false; older and equal tags give true. File errors propagate as
// CFileException.
bool ReadVersionTag(platform::CBinaryStream& file, std::string_view ownTag = kVersionTag,
                    unsigned messageId = kIdsNewerVersion, std::string* stored = nullptr);
