// Version tags, name keys and table files shared by the drawing tables and their records.
#pragma once

#include <functional>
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

// Opens the file and runs read on it. A file that cannot be opened or ends short shows the
// standard file-error message; both give false, as does read.
bool ReadTableFile(const std::string& path, const std::function<bool(platform::CBinaryStream&)>& read);
// Writes the file through write (a temporary file renamed at the end, so a failure leaves the
// old file). A file that cannot be written shows the standard file-error message and gives false.
bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write);
