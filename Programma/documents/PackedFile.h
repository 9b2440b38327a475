// Packed drawing files: a zip archive with one entry ("a.dat") holding the document stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class CBinaryStream;
}

// True when the first two bytes are "PK"; the position is back at 0 either way.
bool IsPackedFile(platform::CBinaryStream& file);

// The program's temporary folder (the system's when start-up has not set one) + the path's
// name with the first number n = 1, 2, ... between name and extension that names no file.
std::string MakeUniqueTempPath(const std::string& path);

// Extracts the archive's first entry, whatever its name, to MakeUniqueTempPath(path) and returns
// that path; empty when the file is no readable archive, holds no entry, or names its entry with
// an absolute path or "..".
std::string UnpackToTempFile(const std::string& path);

// Writes the bytes as the archive's one entry "a.dat" (deflated), through a temporary file beside
// the target renamed at the end, so that a failure leaves an old file untouched. False on failure.
bool WriteZipFile(const std::string& path, const std::vector<uint8_t>& data);
