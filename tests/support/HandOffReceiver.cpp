// A stand-in for the programs that receive hand-offs, started by the hand-off tests.
//   receiver --serve <window> <block> <out>: takes one hand-over message under the window name,
//     writes the zero-terminated text of the block to <out> and ends (at most 20 s).
//   receiver [args...]: writes its arguments, one per line, to $QM_RECEIVER_OUT, and when
//     $QM_RECEIVER_BLOCK names a block, the block's data (hand-off layout) to $QM_RECEIVER_OUT.data.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/LocalMessages.h"
#include "platform/SharedMemory.h"

namespace {

// Written whole under a temporary name first, so that a waiting test never reads half a file.
void WriteWhole(const std::string& path, const std::string& bytes) {
  {
    std::ofstream out(path + ".part", std::ios::binary);
    out << bytes;
  }
  std::filesystem::rename(path + ".part", path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--serve") {
    QCoreApplication app(argc, argv);
    const std::string block = argv[3], out = argv[4];
    platform::CMessageWindow window;
    window.onMessage = [&](uint32_t code) {
      if (code != platform::kWmUserHandOver) return;
      WriteWhole(out, platform::ReadSharedMemoryText(block).value_or("<no block>"));
      QTimer::singleShot(0, &app, &QCoreApplication::quit);
    };
    if (!window.Listen(argv[2])) return 2;
    WriteWhole(out + ".ready", "");
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return app.exec();
  }
  const char* out = std::getenv("QM_RECEIVER_OUT");
  if (!out) return 1;
  std::string args;
  for (int i = 1; i < argc; ++i) args += std::string(argv[i]) + "\n";
  // The block's data goes last: a test that sees it may read the arguments too.
  const char* block = std::getenv("QM_RECEIVER_BLOCK");
  const auto data = block ? platform::ReadSharedMemoryData(block) : std::nullopt;
  WriteWhole(out, args);
  if (block)
    WriteWhole(std::string(out) + ".data", data ? std::string(data->begin(), data->end()) : "<no block>");
  return 0;
}
