// The driver of a fuzz target built without libFuzzer: runs the input once per file named on the
// command line, and once per file below each folder named there (in name order), as libFuzzer does
// with -runs=0. Fails when a name can be neither read nor listed, or when nothing was run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return true;
}

// The regular files below a folder, in name order.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file(error)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  int ran = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path name(argv[i]);
    std::error_code error;
    if (!std::filesystem::is_directory(name, error)) {
      if (!RunFile(name)) return 1;
      ++ran;
      continue;
    }
    const std::vector<std::filesystem::path> files = FilesBelow(name, error);
    if (error) {
      std::fprintf(stderr, "cannot list %s: %s\n", name.c_str(), error.message().c_str());
      return 1;
    }
    for (const std::filesystem::path& file : files) {
      if (!RunFile(file)) return 1;
      ++ran;
    }
  }
  if (ran == 0) {
    std::fprintf(stderr, "no input was run\n");
    return 1;
  }
  std::printf("%d inputs run\n", ran);
  return 0;
}
