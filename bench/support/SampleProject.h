// Shared by the project benchmarks: working folders under the system temp folder with the sample
// projects of the source tree's install folder unpacked into them, and the sample's items rebuilt
// as the wizard's commit of its pages rebuilds them.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "project/CanopySlot.h"
#include "project/Fairing.h"
#include "project/Progetto.h"
#include "shell/DataFolders.h"
#include "shell/Globals.h"

namespace benchproject {

struct BenchFolders {
  // The folders named after `tag` and the process; with unpack, the sample projects in them.
  explicit BenchFolders(const std::string& tag, bool unpack = true) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("qm_" + tag + "_" + std::to_string(::getpid()));
    for (const char* sub : {"Projects", "TempProject", "Templates", "AppData", "Raster", "Temp"})
      fs::create_directories(root / sub);
    g_strProjectsFolder = (root / "Projects").string() + "/";
    g_strTempProjectFolder = (root / "TempProject").string() + "/";
    g_strOutlineTemplatesFolder = (root / "Templates").string() + "/";
    g_strAppDataFolder = (root / "AppData").string() + "/";
    g_strRasterFolder = (root / "Raster").string() + "/";
    g_strTempFolder = (root / "Temp").string() + "/";
    if (!unpack) return;
    const std::string saved = g_strInstallFolder;
    g_strInstallFolder = QM_INSTALL_FOLDER;
    UnpackSampleProjects();
    g_strInstallFolder = saved;
  }
  ~BenchFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BenchFolders(const BenchFolders&) = delete;
  BenchFolders& operator=(const BenchFolders&) = delete;
  std::filesystem::path root;
};

inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The formers' mold, then the canopy slots, fairings and slots rebuilt and drawn; 1 when all were.
inline int CommitItems(CProgetto& project) {
  return project.BuildModelUpToStage(0) && project.m_CanopySlots.ComputeAndDraw(project, 0) &&
         project.m_WingFairings.RebuildAndDraw(project, 0) &&
         project.m_RudderFairings.RebuildAndDraw(project, 0) &&
         project.m_WingSlots.RebuildAndDraw(project, 0) && project.m_RudderSlots.RebuildAndDraw(project, 0);
}

}  // namespace benchproject
