// Timed backups of the drawing documents: the backup name of a document path and the writing of
// a backup through its temporary file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The path up to the last dot of its file name (a dot in a folder name is no extension). A file
// name without a dot gives false, or, with folderDot and a dot elsewhere in the path, the whole
// path (the backup goes beside the file under its full name).
bool BackupBaseName(const std::string& path, std::string& base, bool folderDot = false);

// Writes bytes whole into base + extension + ".temp", created new and readable by the owner only
// (a stale or planted entry of that name is removed first, never written through), then renames
// it over base + extension. False, the temporary file removed and an older backup left in place,
// on any failure.
bool WriteBackupFile(const std::string& base, const std::string& extension,
                     const std::vector<uint8_t>& bytes);
