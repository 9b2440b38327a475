// The per-user data folders: their path values, creation and seeding from the install folder.
#pragma once

#include <functional>
#include <string>

// Sets the install folder (the folder of the program's seed files, ending in '/') and the
// executable's folder; the user data and application data folders start out on the install folder.
void SetInstallFolder(const std::string& installFolder, const std::string& exeFolder);

// The documents folder and the generic data folder of the system, each without trailing
// separator; empty when the system names none.
std::string SystemDocumentsFolder();
std::string SystemAppDataFolder();

// First step of the data folders. documentsFolder and appDataFolder are the system's folders
// (empty when missing; a missing folder is created when possible). Sets g_strUserDataFolder to
// <documents>/QuorvelMold/, g_strAppDataFolder to <appdata>/QuorvelMold/ and g_strSharedFolder to
// <appdata>/TessaroShared/, then copies the seed files: the settings seed, "QuorvelMold.uni" and
// "PSize.ini" only when missing, "CadComm.cmd" always. A missing root leaves the install folder.
void MakeDataFolderRoots(const std::string& documentsFolder, const std::string& appDataFolder);

// Copies the install folder's file `name` into the application data folder: always replacing
// when `always`, else only when the application data folder lacks it or holds it empty (a copy
// cut short). The copy replaces the target whole or not at all. Failures are silent.
void CopyInstallFile(const std::string& name, bool always);

// The sub-folders whose tables are loaded right after the folder is handled.
enum class TableFolder { LinePatterns, HatchStyles, TextStyles, DimensionStyles, Symbols };

// Second step: sets every sub-folder value, makes the missing folders and seeds them (outline
// templates, pictures and images get their missing and empty files at every start; the table,
// post-processor and tools folders are filled only when made now, and appear only once filled
// whole; the sample projects are unpacked).
// `tableReady` is called after each table folder is handled.
void MakeDataSubFolders(const std::function<void(TableFolder)>& tableReady = {});

// Unpacks every "*.qvmp" archive of the install folder's "InstProgetti/" into a new project
// folder under g_strProjectsFolder; an existing project folder of that name is never touched. A
// project folder appears only once its archive is unpacked whole: an archive that cannot be read
// or written out in full leaves nothing, and is unpacked again at the next start.
void UnpackSampleProjects();

// Extracts a zip archive into an existing folder. Entries with an absolute path or a ".."
// component are skipped; entries with sub-paths create their sub-folders. False when the
// archive cannot be opened or an entry could not be written.
bool UnpackArchive(const std::string& archivePath, const std::string& targetFolder);

// The folder-name rule of project names: the name trimmed, each of * : \ | " < > / ? and '.' and
// each character outside ASCII replaced by one '-', trimmed again. The result may be empty.
void SanitizeProjectFolderName(std::string& name);
// The folder of a project named `name` under `root` by that rule; an empty result becomes
// "Unnamed". Ends in '/'.
std::string ProjectFolderFromName(const std::string& root, const std::string& name);
