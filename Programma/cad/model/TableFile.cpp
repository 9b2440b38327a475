// Files of binary records: reading and writing with their failures reported, table folders.
#include "cad/model/TableFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cad/model/NameCompare.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"

namespace fs = std::filesystem;

// Runs stream readers and writers so that a CFileException becomes a message and a status or
// false; other exceptions pass through. LoadTableFile chains ReadTableFile, which reports file
// errors itself, with ReportReadStatus, which speaks up just for statuses still unreported, so one
// failure gives one message.
platform::EReadStatus ReadReportingErrors(platform::CBinaryStream& file, const std::string& name,
                                          const StreamReader& read) {
  try {
    return read(file);
  } catch (const platform::CFileException& e) {
    ReportFileException(name, e);
    return platform::EReadStatus::reported;
  }
}

platform::EReadStatus ReadTableFile(const std::string& path, const StreamReader& read, const std::string& name) {
  const std::string& shown = name.empty() ? path : name;
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, shown);
  if (!file.Open(path, platform::CDiskFile::modeRead, &error)) {
    ReportFileException(shown, error);
    return platform::EReadStatus::reported;
  }
  return ReadReportingErrors(file, shown, read);
}

bool ReportReadStatus(const std::string& path, platform::EReadStatus status) {
  if (platform::IsUnreported(status))
    ReportFileException(path, platform::CFileException(platform::CFileException::invalidFile, path));
  return status == platform::EReadStatus::ok;
}

bool LoadTableFile(const std::string& path, const StreamReader& read) {
  return ReportReadStatus(path, ReadTableFile(path, read));
}

bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write) {
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, path);
  if (!file.Open(path, platform::CDiskFile::modeWrite, &error)) {
    ReportFileException(path, error);
    return false;
  }
  try {
    write(file);
    // Close stays inside the try so that a file error while finishing is reported and gives false,
    // like one while writing.
    file.Close();
    return true;
  } catch (const platform::CFileException& e) {
    file.Abort();
    ReportFileException(path, e);
    return false;
  }
}

std::string TableFolderPath(const std::string& folder) {
  std::string path = platform::NormalizeSeparators(folder);
  // An empty folder stays empty, since a lone '/' would mean the root; ListTableFiles relies on
  // this to refuse it.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool ListTableFiles(const std::string& folder, const std::string& extension, std::vector<std::string>* paths) {
  paths->clear();
  const std::string path = TableFolderPath(folder);
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return false;
  std::vector<std::string> names;
  // With ec an iteration error ends the loop instead of throwing; the names found so far are still
  // returned with true.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec so that a failed type query on one entry does not stop the listing.
    std::error_code kind;
    const std::string name = it->path().filename().string();
    // The size test is strict so that a bare extension is no table file: for ".tst", "a.TST" (5 >
    // 4) passes and ".tst" (4) does not.
    if (!it->is_directory(kind) && name.size() > extension.size() &&
        EqualNoCase(name.substr(name.size() - extension.size()), extension))
      names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the order repeatable.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  for (const std::string& name : names) paths->push_back(path + name);
  return true;
}

// Drops just the last extension: "dir/a.b.tst" gives "a.b".
std::string TableFileTitle(const std::string& path) { return fs::path(path).stem().string(); }
