// Fuzz target of the project archive import: any bytes are unpacked into an empty folder or
// refused, never a crash, a file written outside that folder, a name with a folder part or an
// unbounded inflation; a refused archive leaves the folder empty.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/MessageRecorder.h"
#include "project/ProjectsManagement.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  char root[] = "/tmp/qm-fuzz-archiveXXXXXX";
  if (!::mkdtemp(root)) return 0;
  const std::string archive = std::string(root) + "/in.qvmp";
  const std::string folder = std::string(root) + "/Project/";
  std::error_code ec;
  fs::create_directory(folder, ec);
  if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (written) {
      const platform::EReadStatus status = ReadProjectArchive(archive, folder);
      unsigned long long total = 0;
      int files = 0;
      for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().parent_path() != fs::path(folder).parent_path())
          __builtin_trap();
        total += entry.file_size();
        ++files;
      }
      if (status != platform::EReadStatus::ok && files != 0) __builtin_trap();
      if (total > kMaxArchiveBytes) __builtin_trap();
      // Nothing besides the archive and the folder may appear next to them.
      int siblings = 0;
      for (const auto& entry : fs::directory_iterator(root, ec)) (void)entry, ++siblings;
      if (siblings != 2) __builtin_trap();
    }
  }
  fs::remove_all(root, ec);
  return 0;
}
