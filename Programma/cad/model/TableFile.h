// Layer and record table files: opening, running the table's stream form, reporting failures.
#pragma once

#include <functional>
#include <string>

namespace platform {
class CBinaryStream;
}

// Opens the file and runs read on it. A file that cannot be opened or ends short shows the
// standard file-error message; both give false, as does read.
bool ReadTableFile(const std::string& path, const std::function<bool(platform::CBinaryStream&)>& read);
// Writes the file through write (a temporary file renamed at the end, so a failure leaves the
// old file). A file that cannot be written shows the standard file-error message and gives false.
bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write);
