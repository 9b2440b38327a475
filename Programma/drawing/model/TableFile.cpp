// The folders of table files.
#include "drawing/model/TableFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "drawing/model/NameCompare.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"

namespace fs = std::filesystem;

// Turns a stored folder path into a sorted list of its table files, maps a path back to a record
// title and picks a free file name for a record. The listing normalises the folder first, so each
// path it returns is that folder plus a bare file name.
std::string TableFolderPath(const std::string& folder) {
  std::string path = platform::NormalizeSeparators(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool ListTableFiles(const std::string& folder, const std::string& extension,
                    std::vector<std::string>* paths) {
  paths->clear();
  const std::string path = TableFolderPath(folder);
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return false;
  std::vector<std::string> names;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    const std::string name = it->path().filename().string();
    // The strict size test skips a file named exactly like the extension, and it keeps the
    // subtraction in substr from wrapping below zero.
    if (!it->is_directory(kind) && name.size() > extension.size() &&
        EqualNoCase(name.substr(name.size() - extension.size()), extension))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  for (const std::string& name : names) paths->push_back(path + name);
  return true;
}

std::string TableFileTitle(const std::string& path) { return fs::path(path).stem().string(); }

std::string FreeTableFileName(const std::string& bare, const std::string& extension,
                              const std::function<bool(const std::string&)>& taken) {
  std::string name = bare + extension;
  // With "A.x" and "A_1.x" taken the result is "A_2.x"; the loop ends only when taken returns
  // false.
  for (int i = 1; taken(name); ++i) name = bare + "_" + std::to_string(i) + extension;
  return name;
}
