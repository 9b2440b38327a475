// The projects under the projects root as the projects management dialog handles them: the list,
// clone and delete, the project archives (".qvmp") written and read, the final STL's checks.
#pragma once

#include <string>
#include <vector>

#include "platform/ReadStatus.h"

class CStlFile;

struct CProjectRow {
  std::string name;
  // Descrizione with every "<BR>" as one blank.
  std::string description;
};

// Bounds of what an archive may unpack to.
inline constexpr int kMaxArchiveEntries = 4096;
inline constexpr unsigned long long kMaxArchiveEntryBytes = 256ull << 20;
inline constexpr unsigned long long kMaxArchiveBytes = 1ull << 30;
// An archive unpacking to more than this many times its own size, or to more than the ceiling, is
// unpacked only after the user agrees.
inline constexpr unsigned long long kArchiveQuestionRatio = 100;
inline constexpr unsigned long long kArchiveQuestionBytes = 256ull << 20;

// The folders directly under the projects root that hold "Settings.ini" and whose names the
// project naming rule keeps as they are, sorted by name without case.
std::vector<CProjectRow> ListProjects();

// The name a clone of the project gets: while a file or folder of the candidate exists under the
// projects root, a number of at most six characters after the last '~' that is above 0 is
// increased, otherwise "~1" is appended.
std::string MakeCloneName(const std::string& projectName);
// Copies the plain files of the project, earlier project archives left out, into a new folder
// named by MakeCloneName; the new name,
// empty when the folder or a file could not be made (what was made is removed again).
std::string CloneProject(const std::string& projectName);

// Deletes the plain files of the project folder and the folder itself when nothing else is left
// in it (sub-folders are never deleted).
void DeleteProject(const std::string& projectName);

// Writes the plain files of the folder, in name order and under their bare names, into a zip
// archive. The files are listed first; earlier project archives (".qvmp", ".qvfp", ".qvp") and the
// target itself are left out. The archive is made in the program's temporary folder and then put
// in place, so a failure leaves an existing target as it was. False when it cannot be written.
bool WriteProjectArchive(const std::string& folder, const std::string& archivePath);
// Unpacks a project archive into an empty folder. Refused, with nothing written, when the archive
// cannot be read, an entry's name is not a bare file name (control characters included), two names
// differ only in case, the entries or their sizes pass the bounds above, or there is no
// "Settings.ini". Past the question bounds the user is asked first; No gives stopped, with nothing
// written. A failure while writing removes what was written.
platform::EReadStatus ReadProjectArchive(const std::string& archivePath, const std::string& folder);

// The project name an archive's file name gives: the name without folder and extension, blanks
// trimmed, "NoName" for an empty result.
std::string ProjectNameFromArchivePath(const std::string& archivePath);
// The whole import: the name from the file, made unique under the projects root by the naming
// rule, the folder made and filled. 1 and the final name after the confirmation message; 0 after a
// refusal or a declined question, with no folder left behind.
int ImportProject(const std::string& archivePath, std::string& projectName);
// Exports the project folder into the archive; a failure is reported. 1 when written.
int ExportProject(const std::string& projectName, const std::string& archivePath);

// The recorded final STL path of the project ("NomeUltimoStlLastSalvato"): 1 when a file is
// there; 0 after the message that none was recorded or that the file is missing.
int CheckFinalStl(const std::string& projectName, std::string& path);
// CheckFinalStl, then the file read: 1 and its solids in mesh; 0 after a message.
int LoadFinalStl(const std::string& projectName, CStlFile& mesh);
