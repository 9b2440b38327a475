// Files of binary records (tables, colours, drawings): opening, running a stream form, reporting
// failures once; the folders of table files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ReadStatus.h"

namespace platform {
class CBinaryStream;
}

// A stream form's reader; file errors may propagate as CFileException.
using StreamReader = std::function<platform::EReadStatus(platform::CBinaryStream&)>;

// Runs read on an open stream. A CFileException out of it (a stream cut short, an impossible
// count) shows the standard file-error message naming name and gives reported.
platform::EReadStatus ReadReportingErrors(platform::CBinaryStream& file, const std::string& name,
                                          const StreamReader& read);
// Opens the file and runs read on it as ReadReportingErrors does; a file that cannot be opened
// shows the standard file-error message and gives reported. Messages name name (empty: path).
platform::EReadStatus ReadTableFile(const std::string& path, const StreamReader& read,
                                    const std::string& name = std::string());
// The program-facing answer to a read of the file: true for ok. A failure the user has not been
// told about (refused, non-finite, internal failure) shows the invalid-file message; after one
// that was reported or stopped by the user nothing more is shown.
bool ReportReadStatus(const std::string& path, platform::EReadStatus status);
// The program-facing load of one file: ReadTableFile, then ReportReadStatus.
bool LoadTableFile(const std::string& path, const StreamReader& read);
// Writes the file through write (a temporary file renamed at the end, so a failure leaves the
// old file). A file that cannot be written shows the standard file-error message and gives false.
bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write);

// The folder of table files with one trailing '/' (backslashes of a stored path become '/').
std::string TableFolderPath(const std::string& folder);
// The full paths of the plain files of folder whose names end in extension (any case), sorted
// by name without regard to case. False, with *paths empty, when the folder does not exist.
bool ListTableFiles(const std::string& folder, const std::string& extension, std::vector<std::string>* paths);
// The file's name without folder and extension: the name of the record a table file holds.
std::string TableFileTitle(const std::string& path);
