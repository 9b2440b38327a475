// Fuzz target of the packed drawing files (zip archives): any bytes are unpacked to a temporary
// file or refused, never a crash, an entry written outside the temporary folder or an unbounded
// inflation. Built for libFuzzer with clang; otherwise a plain driver that runs the files named on
// its command line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "documents/PackedFile.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  char path[] = "/tmp/qm-fuzz-packedXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (written) {
    platform::CDiskFile file;
    if (file.Open(path, platform::CDiskFile::modeRead) && IsPackedFile(file)) {
      file.Close();
      const std::string unpacked = UnpackToTempFile(path);
      if (!unpacked.empty()) {
        std::error_code ec;
        if (!std::filesystem::equivalent(std::filesystem::path(unpacked).parent_path(),
                                         std::filesystem::temp_directory_path(), ec))
          __builtin_trap();
        std::filesystem::remove(unpacked, ec);
      }
    }
  }
  ::unlink(path);
  return 0;
}
