// Fuzz target of the 3D scene reader: any bytes either read into a scene or end in the file
// exception or a refused record, never a crash, an allocation the stream cannot back, or a tile
// image outside the raster folder. What was read writes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/Scene3D.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  static const std::string folder = [] {
    const std::string f = (std::filesystem::temp_directory_path() / "qm_fuzz_scene_raster/").string();
    std::filesystem::create_directories(f);
    return f;
  }();
  recorder.messages.clear();
  {
    CScene3D scene;
    scene.rasterFolder = folder;
    platform::CMemoryFile in(std::vector<uint8_t>(data, data + size));
    try {
      scene.Read(&in);
    } catch (const platform::CFileException&) {
    }
    for (const auto& group : scene.groups.items)
      for (const auto& raster : group->rasterGroups)
        for (const auto& tile : raster->tiles)
          if (!tile->path.empty() &&
              std::filesystem::path(tile->path).parent_path() != std::filesystem::path(folder).parent_path())
            __builtin_trap();
    platform::CMemoryFile out;
    if (!scene.Write(&out, 0)) __builtin_trap();
  }
  // Extracted images go with their scene.
  if (!std::filesystem::is_empty(folder)) __builtin_trap();
  return 0;
}
