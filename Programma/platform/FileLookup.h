// Paths of files the program names: exact match first, then a case-insensitive match.
#pragma once

#include <string>

namespace platform {

// The path of `name` inside `folder` (folder with or without a trailing '/'): the exact name when it
// exists, else the first entry whose name equals it without regard to ASCII case, else folder + name.
std::string FindFileNoCase(const std::string& folder, const std::string& name);
// Same for a full path: the folder part is taken as given, the last component is looked up.
std::string FindPathNoCase(const std::string& path);

// Backslashes of a path read from a file become '/'.
std::string NormalizeSeparators(std::string path);

// The bare file name of a name read from a file: its last component, with no separator and
// never "." or ".."; empty when nothing usable remains.
std::string BareFileName(const std::string& name);

}  // namespace platform
