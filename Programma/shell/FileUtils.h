// Shared file and path helpers: length-prefixed strings, unique names, deletions, file errors.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ReadStatus.h"

namespace platform {
class CBinaryStream;
class CFileException;
}  // namespace platform

// Writes a 32-bit little-endian length, then the text's Windows-1252 bytes (no terminating zero).
// File errors propagate as platform::CFileException.
void WriteStringToFile(platform::CBinaryStream& file, const std::string& text);
// Reads a string written by WriteStringToFile, cut at the first zero byte, as UTF-8. A stored
// length beyond the rest of the file throws CFileException(endOfFile) before anything is allocated.
std::string ReadStringFromFile(platform::CBinaryStream& file);

// The path itself when nothing of that name exists, else the first free variant: a counter of at
// most two digits after the last '_' of the base name is incremented, otherwise "_1" is appended.
std::string MakeUniqueFileName(const std::string& path);

// True when `name` matches a file-search mask: '*' any run, '?' one character, no case;
// "*.*" matches every name.
bool MatchFileMask(const std::string& name, const std::string& mask);

// Deletes the plain files of `folder` matching `mask` (no recursion). False for an empty folder
// value or after a failed deletion (nothing more is deleted after the first failure).
bool DeleteFilesByMask(const std::string& folder, const std::string& mask);
// Deletes every plain file of `folder` and, unless filesOnly, every sub-folder tree (a link is
// removed, never followed). False for an empty folder value or after a failed deletion; true
// when the folder cannot be listed.
bool DeleteFolderContents(const std::string& folder, bool filesOnly);
// DeleteFolderContents(folder, false), then removes the folder; the result is the contents'.
bool DeleteFolderTree(const std::string& folder);

// Replaces each of * blank : \ | . " < > / ? by '-'; an empty result becomes "Unnamed".
void SanitizeFileName(std::string& name);

// True when the UTF-8 name (one path component) is made of printable characters only: valid
// UTF-8 without C0 or C1 controls, DEL, bidirectional marks, embeddings, overrides or isolates
// (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) or line and paragraph separators, and
// not only blanks and dots (so neither empty, blank, "." nor "..."). Names of received files
// must pass before they are written or shown.
bool IsPrintableName(std::string_view name);

// `relative` resolved against the folder of `basePath` and normalised; an absolute `relative`
// is only normalised. Backslashes count as separators.
std::string MakeAbsolutePath(const std::string& relative, const std::string& basePath);

// False when the file's status cannot be read; else stores its modification time.
bool GetFileModificationTime(const std::string& path, std::time_t* time);

// Shows "Failure on <file>" and the text of the exception's cause in a warning box.
void ReportFileException(const std::string& fileName, const platform::CFileException& e);
// Shows "Failure on <file>" followed by `cause`, a text of the string table already formatted,
// in the same warning box.
void ReportFileFailure(const std::string& fileName, const std::string& cause);

// ---- Files of binary records (tables, colours, drawings, meshes): opening, running a stream
// form, reporting failures once ----

// A stream form's reader; file errors may propagate as CFileException.
using StreamReader = std::function<platform::EReadStatus(platform::CBinaryStream&)>;

// Runs read on an open stream. A CFileException out of it (a stream cut short, an impossible
// count) shows the standard file-error message naming name and gives reported; its invalid-file
// cause, a record the reader cannot follow, is told as data this program cannot read.
platform::EReadStatus ReadReportingErrors(platform::CBinaryStream& file, const std::string& name,
                                          const StreamReader& read);
// Opens the file and runs read on it as ReadReportingErrors does; a file that cannot be opened
// shows the standard file-error message and gives reported. Messages name name (empty: path).
platform::EReadStatus ReadTableFile(const std::string& path, const StreamReader& read,
                                    const std::string& name = std::string());
// The program-facing answer to a read of the file: true for ok. A failure the user has not been
// told about shows "Failure on <file>" with its cause: data this program cannot read (refused), a
// number that is not finite (non-finite), a failure of the program (internal failure); after one
// that was reported or stopped by the user nothing more is shown.
bool ReportReadStatus(const std::string& path, platform::EReadStatus status);
// The program-facing load of one file: ReadTableFile, then ReportReadStatus.
bool LoadTableFile(const std::string& path, const StreamReader& read);
// Writes the file through write (a temporary file renamed at the end, so a failure leaves the
// old file). A file that cannot be written shows the standard file-error message and gives false.
bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write);
