// Packed drawing files: a zip archive with one entry ("a.dat") holding the document stream.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "shell/FileUtils.h"

namespace platform {
class CBinaryStream;
class CFileException;
}  // namespace platform

// True when the first two bytes are "PK"; the position is back at 0 either way.
bool IsPackedFile(platform::CBinaryStream& file);

// The program's temporary folder, ending in '/' (the system's when start-up has not set one).
std::string ProgramTempFolder();

// The folder (the program's temporary folder when empty, the system's when start-up has not set
// one) + the path's name with the first number n = 1, 2, ... between name and extension that
// names no file. The file is created there, empty and exclusively, so that no other caller, in
// this or another process, gets the same name; the caller owns it and removes it. Empty when the
// folder cannot take a new file.
std::string MakeUniqueTempPath(const std::string& path, const std::string& folder = std::string());

// Extracts the archive's first entry, whatever its name, to MakeUniqueTempPath(path, folder) and
// returns that path; empty, with no file left, when the file is no readable archive, holds no
// entry, names its entry with an absolute path or "..", or the entry does not start with one of
// the magics.
std::string UnpackToTempFile(const std::string& path, const std::string& folder = std::string(),
                             std::initializer_list<std::string_view> magics = {"ts1V"});

// Writes the bytes as the archive's one entry "a.dat" (deflated) through CDiskFile (a temporary
// file renamed over the target, links and modes kept), so that a failure leaves an old file
// untouched. False on failure, with the file error's cause in *error when given.
// With showProgress and more than 200,000 bytes, a progress display (63226) follows the deflating.
bool WriteZipFile(const std::string& path, const std::vector<uint8_t>& data, bool showProgress = false,
                  platform::CFileException* error = nullptr);

// The packed form in memory: a one-entry archive ("a.dat") of the bytes, made within a fixed
// capacity. False, archive empty, when it would not fit or the writer fails.
bool ZipToMemory(const uint8_t* data, size_t length, size_t capacity, std::vector<uint8_t>& archive);
// The first entry of an archive in memory into out, which must come out exactly `length` bytes
// long with a sound checksum; false otherwise.
bool UnzipFromMemory(const std::vector<uint8_t>& archive, size_t length, std::vector<uint8_t>& out);

// Reads a document file through read: a plain file directly, a packed one (first bytes "PK")
// through its single entry, which must start with magic, unpacked into tempFolder (the program's
// temporary folder when empty), read from memory under the file's own name and deleted. A packed
// file that cannot be unpacked shows "Unknown file format"; file errors show the standard message.
platform::EReadStatus ReadDocumentFile(const std::string& path, const std::string& tempFolder,
                                       std::string_view magic, const StreamReader& read);

// Saves a document file through write (the stream, with or without progress): plain through a
// temporary file renamed over the path, or packed (the stream as a file image in memory, then
// WriteZipFile). A failure shows the file error, leaves an existing file as it was and gives false.
bool SaveDocumentFile(const std::string& path, bool packed,
                      const std::function<void(platform::CBinaryStream&, bool showProgress)>& write);
