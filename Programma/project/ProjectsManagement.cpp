// The projects under the projects root: listing, cloning, deleting, the project archives and the
// recorded final STL.
#include "project/ProjectsManagement.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "documents/PackedFile.h"
#include "mesh/StlFile.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/FileUtils.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFileName = "Settings.ini";
constexpr const char* kMsgImported = "ProjectImported";
constexpr const char* kMsgArchiveRefused = "ProjectArchiveRefused";
constexpr const char* kMsgExportFailed = "ProjectExportFailed";
constexpr const char* kMsgArchiveLarge = "ProjectArchiveLarge";
constexpr const char* kMsgNoFinalStl = "FinalStlNotSaved";
constexpr const char* kMsgFinalStlMissing = "FinalStlMissing";
constexpr const char* kMsgFinalStlInvalid = "FinalStlNotValid";
// A clone's counter after '~' is read only from this many characters.
constexpr size_t kMaxCloneCounterChars = 6;
// The archive's own name kept in its temporary file's name, in bytes.
constexpr size_t kMaxTemporaryStemBytes = 64;

std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A project archive's extension: such a file in a project folder is an earlier export, never a
// part of the project.
bool IsArchiveName(const std::string& name) {
  const std::string ext = Lower(fs::path(name).extension().string());
  return ext == ".qvmp" || ext == ".qvfp" || ext == ".qvp";
}

// The files of a folder that belong to the project (plain files and links to them, read through
// the link), in name order: earlier exports and the file at `except` (when it lies in the folder)
// are left out.
std::vector<std::string> ProjectFiles(const std::string& folder, const std::string& except = std::string()) {
  std::vector<std::string> names;
  for (const std::string& name : CProgetto::ListProjectFiles(folder)) {
    std::error_code ec;
    if (IsArchiveName(name)) continue;
    if (!except.empty() && fs::equivalent(fs::path(WithoutSlash(folder)) / name, except, ec)) continue;
    names.push_back(name);
  }
  return names;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A stored entry name that is a plain file name: no separator or drive, printable characters only
// (IsPrintableName: no control or bidirectional character, not blank, not only dots).
bool IsBareName(const std::string& name) {
  return IsPrintableName(name) && name.find_first_of("/\\:") == std::string::npos;
}

struct SArchiveEntry {
  std::string name;
  unsigned long long size = 0;
};

// Walks the archive's directory: every entry must have a bare, distinct name and a bounded size.
bool ListEntries(unzFile zip, std::vector<SArchiveEntry>& entries) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return false;
  if (global.number_entry == 0 || global.number_entry > static_cast<ZPOS64_T>(kMaxArchiveEntries))
    return false;
  std::set<std::string> seen;
  unsigned long long total = 0;
  int status = unzGoToFirstFile(zip);
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    if (status != UNZ_OK) return false;
    char raw[512];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.size_filename >= sizeof raw) return false;
    std::string name(raw, info.size_filename);
    // Bit 11 marks UTF-8 names; older archives carry the Windows code page.
    if (!(info.flag & 0x800)) name = platform::Cp1252ToUtf8(name);
    if (!IsBareName(name) || !seen.insert(Lower(name)).second) return false;
    if (info.uncompressed_size > kMaxArchiveEntryBytes) return false;
    total += info.uncompressed_size;
    if (total > kMaxArchiveBytes) return false;
    entries.push_back({name, info.uncompressed_size});
    status = unzGoToNextFile(zip);
  }
  return true;
}

// Writes the current entry to path; false when it cannot be read in full, passes its stated size
// or cannot be written.
bool ExtractEntry(unzFile zip, const SArchiveEntry& entry, const std::string& path) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool ok = out != nullptr;
  unsigned long long written = 0;
  std::vector<char> buffer(64 * 1024);
  while (ok) {
    const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    written += static_cast<unsigned long long>(n);
    // The stated size bounds the inflation: a bomb stops here.
    if (written > entry.size)
      ok = false;
    else if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n))
      ok = false;
  }
  // A bad checksum shows at the close.
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  if (out && std::fclose(out) != 0) ok = false;
  return ok && written == entry.size;
}

// An archive that unpacks to far more than its own size, or past the ceiling, is unpacked only when
// the user agrees.
bool AcceptUnpackedSize(const std::string& archivePath, const std::vector<SArchiveEntry>& entries) {
  unsigned long long total = 0;
  for (const SArchiveEntry& e : entries) total += e.size;
  std::error_code ec;
  const unsigned long long own = fs::file_size(archivePath, ec);
  if (ec) return false;
  if (total <= kArchiveQuestionBytes && total <= kArchiveQuestionRatio * std::max(own, 1ull)) return true;
  const double mb = 1.0 / (1024.0 * 1024.0);
  const std::string text =
      platform::FormatC(platform::LoadString(kMsgArchiveLarge).c_str(), archivePath.c_str(),
                        static_cast<double>(own) * mb, static_cast<double>(total) * mb);
  return platform::MessageBox(text, platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
         platform::IDYES;
}

void RemoveFolderFiles(const std::string& folder) {
  PurgeFolderFiles(folder, "*.*");
  std::error_code ec;
  fs::remove(WithoutSlash(folder), ec);
}

}  // namespace

std::vector<CProjectRow> ListProjects() {
  std::vector<CProjectRow> rows;
  std::error_code ec;
  for (fs::directory_iterator it(WithoutSlash(g_strProjectsFolder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code sec;
    if (!it->is_directory(sec)) continue;
    const std::string name = it->path().filename().string();
    // Only a folder the rule maps to itself is the project of its name.
    std::string ruled = name;
    CProgetto::SanitizeProjectName(ruled);
    if (ruled != name) continue;
    if (!Exists(CProgetto::GetSettingsPath(name, 0))) continue;
    rows.push_back({name, CProgetto::GetProjectDescription(name)});
  }
  std::sort(rows.begin(), rows.end(),
            [](const CProjectRow& a, const CProjectRow& b) { return Lower(a.name) < Lower(b.name); });
  return rows;
}

std::string MakeCloneName(const std::string& projectName) {
  std::string candidate = projectName;
  while (Exists(g_strProjectsFolder + candidate)) {
    const size_t tilde = candidate.rfind('~');
    const size_t digits = tilde == std::string::npos ? 0 : candidate.size() - tilde - 1;
    const int number = tilde == std::string::npos ? 0 : std::atoi(candidate.c_str() + tilde + 1);
    if (tilde != std::string::npos && digits <= kMaxCloneCounterChars && number > 0)
      candidate = candidate.substr(0, tilde + 1) + std::to_string(number + 1);
    else
      candidate += "~1";
  }
  return candidate;
}

std::string CloneProject(const std::string& projectName) {
  const std::string source = CProgetto::GetProjectFolder(projectName);
  const std::string clone = MakeCloneName(projectName);
  const std::string target = g_strProjectsFolder + clone;
  std::error_code ec;
  if (!fs::create_directory(target, ec)) return std::string();
  for (const std::string& name : ProjectFiles(source)) {
    if (!fs::copy_file(WithoutSlash(source) + "/" + name, target + "/" + name,
                       fs::copy_options::overwrite_existing, ec)) {
      RemoveFolderFiles(target + "/");
      return std::string();
    }
  }
  return clone;
}

void DeleteProject(const std::string& projectName) {
  const std::string folder = CProgetto::GetProjectFolder(projectName);
  if (WithoutSlash(folder) == WithoutSlash(g_strProjectsFolder)) return;
  PurgeFolderFiles(folder, "*.*");
  std::error_code ec;
  // Only an empty folder goes: sub-folders keep it on disk.
  fs::remove(WithoutSlash(folder), ec);
}

namespace {

// An entry's date as archives store it: the file's modification time in local time, held to the
// years an archive can hold (1980 to 2107); 1980-01-01 when the time cannot be read.
tm_zip EntryDate(const fs::path& file) {
  tm_zip date{};
  date.tm_year = 1980;
  date.tm_mday = 1;
  std::error_code ec;
  const auto written = fs::last_write_time(file, ec);
  if (ec) return date;
  const std::time_t t = std::chrono::system_clock::to_time_t(fs::file_time_type::clock::to_sys(written));
  std::tm local{};
  if (!localtime_r(&t, &local)) return date;
  if (local.tm_year + 1900 < 1980) return date;
  if (local.tm_year + 1900 > 2107) {
    date = {59, 59, 23, 31, 11, 2107};
    return date;
  }
  date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
          static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
          static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
  return date;
}

// Adds the files to a new archive at path; false when any step fails.
bool ZipFiles(const std::string& folder, const std::vector<std::string>& names, const std::string& path) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  std::vector<char> buffer(64 * 1024);
  for (const std::string& name : names) {
    std::FILE* in = std::fopen((WithoutSlash(folder) + "/" + name).c_str(), "rb");
    if (!in) {
      ok = false;
      break;
    }
    zip_fileinfo info{};
    info.tmz_date = EntryDate(fs::path(WithoutSlash(folder)) / name);
    // Names are written in the Windows code page, as the program's archives always were.
    const std::string stored = platform::Utf8ToCp1252(name);
    ok = zipOpenNewFileInZip64(zip, stored.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
    while (ok) {
      const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
      if (n == 0) break;
      ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    if (!ok) break;
  }
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  return ok;
}

// Puts the finished temporary file at target: renamed when both lie on one file system, otherwise
// copied through a replacement file beside the target. The temporary is gone either way.
bool MoveIntoPlace(const std::string& temporary, const std::string& target) {
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (!ec) return true;
  bool ok = false;
  platform::CDiskFile in, out;
  if (in.Open(temporary, platform::CDiskFile::modeRead) && out.Open(target, platform::CDiskFile::modeWrite)) {
    try {
      std::vector<char> buffer(64 * 1024);
      for (size_t n; (n = in.Read(buffer.data(), buffer.size())) > 0;) out.Write(buffer.data(), n);
      out.Close();
      ok = true;
    } catch (const platform::CFileException&) {
      out.Abort();
    }
  }
  in.Abort();
  fs::remove(temporary, ec);
  return ok;
}

// The name of an archive's temporary file: its own name cut to a few dozen bytes at a character
// boundary, so that with the number that makes it unique it stays within a file name's 255 bytes
// whatever the project's name.
std::string TemporaryArchiveName(const std::string& archivePath) {
  std::string stem = fs::path(archivePath).stem().string();
  size_t cut = std::min(stem.size(), kMaxTemporaryStemBytes);
  while (cut > 0 && cut < stem.size() && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  stem.resize(cut);
  return stem + ".qvmp.tmp";
}

}  // namespace

bool WriteProjectArchive(const std::string& folder, const std::string& archivePath) {
  // The files are listed before anything is written, and the archive is made in the program's
  // temporary folder: an export into the project folder never reads itself.
  const std::vector<std::string> names = ProjectFiles(folder, archivePath);
  const std::string temporary = MakeUniqueTempPath(TemporaryArchiveName(archivePath));
  const bool ok = ZipFiles(folder, names, temporary);
  std::error_code ec;
  if (!ok) {
    fs::remove(temporary, ec);
    return false;
  }
  return MoveIntoPlace(temporary, archivePath);
}

platform::EReadStatus ReadProjectArchive(const std::string& archivePath, const std::string& folder) {
  unzFile zip = unzOpen64(archivePath.c_str());
  if (!zip) return platform::EReadStatus::refused;
  std::vector<SArchiveEntry> entries;
  bool ok = ListEntries(zip, entries);
  ok = ok && std::any_of(entries.begin(), entries.end(),
                         [](const SArchiveEntry& e) { return Lower(e.name) == Lower(kSettingsFileName); });
  if (!ok) {
    unzClose(zip);
    return platform::EReadStatus::refused;
  }
  if (!AcceptUnpackedSize(archivePath, entries)) {
    unzClose(zip);
    return platform::EReadStatus::stopped;
  }
  int status = unzGoToFirstFile(zip);
  for (const SArchiveEntry& entry : entries) {
    ok = status == UNZ_OK && ExtractEntry(zip, entry, WithoutSlash(folder) + "/" + entry.name);
    if (!ok) break;
    status = unzGoToNextFile(zip);
  }
  unzClose(zip);
  if (ok) return platform::EReadStatus::ok;
  PurgeFolderFiles(folder, "*.*");
  return platform::EReadStatus::refused;
}

std::string ProjectNameFromArchivePath(const std::string& archivePath) {
  std::string name = fs::path(archivePath).filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  const char* blanks = " \t";
  const size_t b = name.find_first_not_of(blanks);
  name = b == std::string::npos ? std::string() : name.substr(b, name.find_last_not_of(blanks) - b + 1);
  return name.empty() ? "NoName" : name;
}

int ImportProject(const std::string& archivePath, std::string& projectName) {
  platform::WaitCursor wait;
  std::string name = ProjectNameFromArchivePath(archivePath);
  std::string folder;
  // A name the rule reduces to nothing takes the empty file name's.
  if (!CProgetto::MakeUniqueProjectName(name, folder)) {
    name = "NoName";
    CProgetto::MakeUniqueProjectName(name, folder);
  }
  std::error_code ec;
  const platform::EReadStatus status = fs::create_directory(WithoutSlash(folder), ec)
                                           ? ReadProjectArchive(archivePath, folder)
                                           : platform::EReadStatus::refused;
  if (status != platform::EReadStatus::ok) {
    RemoveFolderFiles(folder);
    // The user declined a large archive: nothing more to say.
    if (status == platform::EReadStatus::stopped) return 0;
    platform::MessageBox(platform::FormatWithPath(kMsgArchiveRefused, archivePath), platform::MsgIcon::Stop);
    return 0;
  }
  projectName = name;
  platform::MessageBox(platform::FormatC(platform::LoadString(kMsgImported).c_str(), name.c_str()),
                       platform::MsgIcon::Information);
  return 1;
}

int ExportProject(const std::string& projectName, const std::string& archivePath) {
  platform::WaitCursor wait;
  if (WriteProjectArchive(CProgetto::GetProjectFolder(projectName), archivePath)) return 1;
  platform::MessageBox(platform::FormatWithPath(kMsgExportFailed, archivePath), platform::MsgIcon::Stop);
  return 0;
}

int CheckFinalStl(const std::string& projectName, std::string& path) {
  path = CProgetto(0, projectName).NomeUltimoStlLastSalvato;
  if (path.empty()) {
    platform::MessageBox(platform::LoadString(kMsgNoFinalStl), platform::MsgIcon::Information);
    return 0;
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    platform::MessageBox(platform::FormatWithPath(kMsgFinalStlMissing, path), platform::MsgIcon::Information);
    return 0;
  }
  return 1;
}

int LoadFinalStl(const std::string& projectName, CStlFile& mesh) {
  std::string path;
  if (!CheckFinalStl(projectName, path)) return 0;
  // Load reports a file it cannot read; a file without a solid is reported here.
  if (!mesh.Load(path)) return 0;
  if (mesh.GetSize() == 0) {
    platform::MessageBox(platform::FormatWithPath(kMsgFinalStlInvalid, path), platform::MsgIcon::Stop);
    return 0;
  }
  return 1;
}
