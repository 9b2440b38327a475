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
// With showProgress and more than 200,000 bytes, a progress display (63226) follows the deflating.
bool WriteZipFile(const std::string& path, const std::vector<uint8_t>& data, bool showProgress = false);

// The packed form in memory: a one-entry archive ("a.dat") of the bytes, made within a fixed
// capacity. False, archive empty, when it would not fit or the writer fails.
bool ZipToMemory(const uint8_t* data, size_t length, size_t capacity, std::vector<uint8_t>& archive);
// The first entry of an archive in memory into out, which must come out exactly `length` bytes
// long with a sound checksum; false otherwise.
bool UnzipFromMemory(const std::vector<uint8_t>& archive, size_t length, std::vector<uint8_t>& out);
