// Layer and record table files: opening, running the table's stream form, reporting failures.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
class CBinaryStream;
}

// Opens the file and runs read on it. A file that cannot be opened or ends short shows the
// standard file-error message; both give false, as does read.
bool ReadTableFile(const std::string& path, const std::function<bool(platform::CBinaryStream&)>& read);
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
