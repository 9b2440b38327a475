// Creation and seeding of the per-user data folders.
#include "shell/DataFolders.h"

#include <minizip/unzip.h>

#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/FileLookup.h"
#include "platform/TextEncoding.h"
#include "shell/FileUtils.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Makes a folder when missing (one level). True when it was made now.
bool MakeIfMissing(const std::string& folder) {
  if (IsFolder(folder)) return false;
  std::error_code ec;
  return fs::create_directory(WithoutSlash(folder), ec);
}

// Makes `folder` (no trailing separator) whole: `fill` fills a new folder of the same name with
// `suffix` beside it (one a start that ended midway left is cleared first), which then takes the
// folder's name; a failed fill or rename leaves neither.
bool MakeWhole(const std::string& folder, const char* suffix,
               const std::function<bool(const std::string&)>& fill) {
  const std::string partial = folder + suffix;
  std::error_code ec;
  fs::remove_all(partial, ec);
  if (!fs::create_directory(partial, ec)) return false;
  if (fill(partial)) {
    fs::rename(partial, folder, ec);
    if (!ec) return true;
  }
  fs::remove_all(partial, ec);
  return false;
}

std::string FolderFromSystem(QStandardPaths::StandardLocation location) {
  QString path = QStandardPaths::writableLocation(location);
  return WithoutSlash(path.toStdString());
}

// An entry name of an archive as a safe relative path, or empty when it must be refused: an
// absolute path, a ".." part or a part that is no printable name.
std::string SafeEntryPath(const std::string& stored) {
  std::string name = platform::NormalizeSeparators(stored);
  if (name.empty() || name.front() == '/') return std::string();
  if (name.size() >= 2 && name[1] == ':') return std::string();  // a drive letter
  std::string result;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return std::string();
    if (!part.empty() && part != ".") {
      if (!IsPrintableName(part)) return std::string();
      if (!result.empty()) result += '/';
      result += part;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (!name.empty() && name.back() == '/' && !result.empty()) result += '/';
  return result;
}

bool ExtractCurrentEntry(unzFile zip, const std::string& targetFolder) {
  char rawName[1024];
  unz_file_info info{};
  if (unzGetCurrentFileInfo(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  if (info.size_filename >= sizeof rawName) return true;  // an over-long name is skipped
  std::string stored(rawName, info.size_filename);
  // Bit 11 marks UTF-8 names; older archives carry the Windows code page.
  if (!(info.flag & 0x800)) stored = platform::Cp1252ToUtf8(stored);
  std::string relative = SafeEntryPath(stored);
  if (relative.empty()) return true;

  fs::path target = fs::path(targetFolder) / relative;
  std::error_code ec;
  if (relative.back() == '/') {
    fs::create_directories(target, ec);
    return !ec;
  }
  fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target, ec);
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::FILE* out = std::fopen(target.c_str(), "wb");
  bool ok = out != nullptr;
  std::vector<char> buffer(64 * 1024);
  while (ok) {
    int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) ok = false;
  }
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  if (out && std::fclose(out) != 0) ok = false;
  return ok;
}

}  // namespace

void SetInstallFolder(const std::string& installFolder, const std::string& exeFolder) {
  g_strInstallFolder = WithSlash(installFolder);
  g_strExeFolder = WithSlash(exeFolder);
  g_strUserDataFolder = g_strInstallFolder;
  g_strAppDataFolder = g_strInstallFolder;
}

std::string SystemDocumentsFolder() { return FolderFromSystem(QStandardPaths::DocumentsLocation); }

std::string SystemAppDataFolder() { return FolderFromSystem(QStandardPaths::GenericDataLocation); }

void MakeDataFolderRoots(const std::string& documentsFolder, const std::string& appDataFolder) {
  auto available = [](const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return IsFolder(folder);
  };
  if (available(documentsFolder)) {
    g_strUserDataFolder = WithSlash(documentsFolder) + "QuorvelMold/";
    MakeIfMissing(g_strUserDataFolder);
  }
  if (available(appDataFolder)) {
    g_strAppDataFolder = WithSlash(appDataFolder) + "QuorvelMold/";
    MakeIfMissing(g_strAppDataFolder);
    g_strSharedFolder = WithSlash(appDataFolder) + "TessaroShared/";
    MakeIfMissing(g_strSharedFolder);
    CopyInstallFile(CIniFile::kSettingsFileName, false);
    CopyInstallFile("CadComm.cmd", true);
    CopyInstallFile("QuorvelMold.uni", false);
    CopyInstallFile("PSize.ini", false);
  }
}

void CopyInstallFile(const std::string& name, bool always) {
  std::string target = platform::FindFileNoCase(g_strAppDataFolder, name);
  std::string source = platform::FindFileNoCase(g_strInstallFolder, name);
  std::error_code ec;
  if (fs::equivalent(source, target, ec)) return;
  // An empty file is what a copy cut short by a full disk left: it is seeded again.
  if (!always && fs::exists(fs::symlink_status(target, ec)) && !IsCutShortCopy(source, target)) return;
  CopyFileWhole(source, target);
}

void MakeDataSubFolders(const std::function<void(TableFolder)>& tableReady) {
  const std::string& D = g_strUserDataFolder;
  const std::string& A = g_strAppDataFolder;
  const std::string& I = g_strInstallFolder;
  auto copyMissing = [&](const std::string& folder, const char* source) {
    CopySeedFiles(WithoutSlash(I + source), WithoutSlash(folder));
  };
  // Filled only when made now: the folder is filled under another name and appears whole, so a
  // seeding that fails (a full disk) leaves no folder and is done again at the next start. An
  // existing folder holding an empty seed file was left by an older, cut-short seeding: its empty
  // seed files are copied again, while a file the user deleted there stays deleted.
  auto seeded = [&](std::string& value, const std::string& path, const char* source) {
    value = path;
    const std::string from = WithoutSlash(I + source);
    if (IsFolder(value)) {
      RepairCutShortSeedFiles(from, WithoutSlash(value));
      return;
    }
    MakeWhole(WithoutSlash(value), ".seeding",
              [&](const std::string& partial) { return CopyFolderFiles("*.*", from, partial, false); });
  };
  auto table = [&](std::string& value, const std::string& path, const char* source, TableFolder which) {
    seeded(value, path, source);
    if (tableReady) tableReady(which);
  };

  g_strTempFolder = D + "Temp/";
  MakeIfMissing(g_strTempFolder);
  g_strTempProjectFolder = D + "TempProject/";
  MakeIfMissing(g_strTempProjectFolder);
  g_strProjectsFolder = D + "Projects/";
  MakeIfMissing(g_strProjectsFolder);
  UnpackSampleProjects();
  g_strOutlineTemplatesFolder = D + "OutlineTemplates/";
  MakeIfMissing(g_strOutlineTemplatesFolder);
  copyMissing(g_strOutlineTemplatesFolder, "InstOutlineTemplates");
  g_strPicsFolder = A + "Pics/";
  MakeIfMissing(g_strPicsFolder);
  copyMissing(g_strPicsFolder, "InstPics");
  g_strImagesFolder = D + "Images/";
  MakeIfMissing(g_strImagesFolder);
  copyMissing(g_strImagesFolder, "InstImages");
  g_strUserCommandsFolder = A + "UserCommands/";
  MakeIfMissing(g_strUserCommandsFolder);
  // Shipped inside the install folder, which is never written at run time.
  g_strHtmlHelpFolder = I + "HtmlHelp/";
  table(g_strLinePatternsFolder, D + "LinePatterns/", "LinePatterns", TableFolder::LinePatterns);
  table(g_strHatchStylesFolder, D + "HatchStyles/", "HatchStyles", TableFolder::HatchStyles);
  table(g_strTextStylesFolder, D + "TextStyles/", "TextStyles", TableFolder::TextStyles);
  table(g_strDimensionStylesFolder, D + "DimensionStyles/", "DimensionStyles", TableFolder::DimensionStyles);
  table(g_strSymbolsFolder, D + "Symbols/", "Symbols", TableFolder::Symbols);
  seeded(g_strPostProcessorFolder, D + "PostProcessor/", "InstPostProcessor");
  seeded(g_strToolsDBFolder, D + "ToolsDB/", "InstToolsDB");
  g_strRasterFolder = A + "Raster/";
  MakeIfMissing(g_strRasterFolder);
}

void UnpackSampleProjects() {
  std::string source = g_strInstallFolder + "InstProgetti";
  std::error_code ec;
  fs::directory_iterator it(source, ec);
  if (ec) return;
  std::vector<fs::path> archives;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (it->symlink_status(sec).type() == fs::file_type::directory) continue;
    if (MatchFileMask(it->path().filename().string(), "*.qvmp")) archives.push_back(it->path());
  }
  for (const fs::path& archive : archives) {
    const std::string folder =
        WithoutSlash(ProjectFolderFromName(g_strProjectsFolder, archive.stem().string()));
    if (fs::exists(fs::symlink_status(folder, ec))) continue;
    // Unpacked beside its place and moved there whole, so that a failed unpack (a full disk)
    // leaves no project behind and the next start tries again. The folder rule turns every '.'
    // of a project name into '-': no project folder has this name.
    MakeWhole(folder, ".unpacking",
              [&](const std::string& partial) { return UnpackArchive(archive.string(), partial + "/"); });
  }
}

bool UnpackArchive(const std::string& archivePath, const std::string& targetFolder) {
  unzFile zip = unzOpen64(archivePath.c_str());
  if (!zip) return false;
  bool ok = true;
  unz_global_info global{};
  if (unzGetGlobalInfo(zip, &global) != UNZ_OK) {
    unzClose(zip);
    return false;
  }
  int status = unzGoToFirstFile(zip);
  for (uLong i = 0; i < global.number_entry && status == UNZ_OK; ++i) {
    if (!ExtractCurrentEntry(zip, targetFolder)) ok = false;
    status = unzGoToNextFile(zip);
  }
  unzClose(zip);
  return ok;
}

void SanitizeProjectFolderName(std::string& name) {
  auto trim = [](const std::string& s) {
    const char* blanks = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
  };
  // The Windows-1252 form gives one byte, hence one '-', per character.
  std::string folder = trim(platform::Utf8ToCp1252(name));
  for (char& c : folder) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u > 0x7F) {
      c = '-';
      continue;
    }
    switch (c) {
      case '*':
      case ':':
      case '\\':
      case '|':
      case '"':
      case '<':
      case '>':
      case '/':
      case '?':
      case '.':
        c = '-';
        break;
      default:
        break;
    }
  }
  name = trim(folder);
}

std::string ProjectFolderFromName(const std::string& root, const std::string& name) {
  std::string folder = name;
  SanitizeProjectFolderName(folder);
  // An empty name would otherwise name the projects root itself.
  if (folder.empty()) folder = "Unnamed";
  return WithSlash(root) + folder + "/";
}
