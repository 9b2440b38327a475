// The linetype library's files: safe file names and a rewrite that loses nothing on failure.
#include <filesystem>

#include "cad/dialogs/LinetypesDlg.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/TableFile.h"
#include "platform/FileLookup.h"

namespace fs = std::filesystem;

std::vector<std::string> LinetypeFileNames(const CLinetypeTable& library) {
  std::vector<std::string> files;
  std::set<std::string> taken;  // upper-cased: names that differ in case only are one file on Windows
  for (int i = 0; i < library.GetCount(); ++i) {
    const std::string& name = library.GetAt(i)->m_strName;
    if (name.empty()) {
      files.emplace_back();
      continue;
    }
    // Names come from the name edit and from opened drawings: only a bare name inside the folder.
    std::string bare = platform::BareFileName(name);
    if (bare.empty()) bare = CLinetypeDef().m_strName;
    const std::string file = FreeTableFileName(
        bare, GetLinetypeFileExt(),
        [&taken](const std::string& candidate) { return taken.count(UpperNoCase(candidate)) > 0; });
    taken.insert(UpperNoCase(file));
    files.push_back(file);
  }
  return files;
}

bool WriteLinetypeLibrary(const CLinetypeTable& library, const std::string& folder,
                          const std::set<std::string>& dropped) {
  const std::string path = TableFolderPath(folder);
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  const std::vector<std::string> files = LinetypeFileNames(library);
  std::set<std::string> written;
  for (int i = 0; i < library.GetCount(); ++i) {
    if (files[static_cast<size_t>(i)].empty()) continue;
    if (!library.GetAt(i)->SaveToFile(path + files[static_cast<size_t>(i)])) return false;
    written.insert(UpperNoCase(files[static_cast<size_t>(i)]));
  }
  bool ok = true;
  for (const std::string& file : dropped) {
    const std::string bare = platform::BareFileName(file);
    if (bare.empty() || written.count(UpperNoCase(bare))) continue;
    std::error_code removed;
    fs::remove(path + bare, removed);
    ok = ok && !removed;
  }
  return ok;
}
