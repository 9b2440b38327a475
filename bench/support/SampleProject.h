// Shared by the project benchmarks: the sample project unpacked into scratch folders of the
// process, removed again with the object.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "shell/DataFolders.h"
#include "shell/Globals.h"

namespace benchpeer {

class SampleProjectFolders {
 public:
  // Sets the program's folders to scratch folders named after tag and unpacks the sample projects.
  explicit SampleProjectFolders(const std::string& tag)
      : m_root(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()))) {
    for (const char* sub : {"Projects", "TempProject", "Templates", "AppData", "Raster"})
      std::filesystem::create_directories(m_root / sub);
    g_strProjectsFolder = (m_root / "Projects").string() + "/";
    g_strTempProjectFolder = (m_root / "TempProject").string() + "/";
    g_strOutlineTemplatesFolder = (m_root / "Templates").string() + "/";
    g_strAppDataFolder = (m_root / "AppData").string() + "/";
    g_strRasterFolder = (m_root / "Raster").string() + "/";
    const std::string saved = g_strInstallFolder;
    g_strInstallFolder = QM_INSTALL_FOLDER;
    UnpackSampleProjects();
    g_strInstallFolder = saved;
  }
  ~SampleProjectFolders() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  SampleProjectFolders(const SampleProjectFolders&) = delete;
  SampleProjectFolders& operator=(const SampleProjectFolders&) = delete;

 private:
  std::filesystem::path m_root;
};

inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace benchpeer
