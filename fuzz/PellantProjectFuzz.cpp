// Fuzz target of the wing-design project reader: the input is split into the settings text and
// the trailing- and leading-edge curve records (two 16-bit little-endian lengths first, the rest
// is the leading-edge file), written into a scratch folder and read. A project read gives an
// outline of at least 3 finite points; anything else is refused, never a crash. Built for
// libFuzzer with clang; otherwise a plain driver that runs the files named on its command line.
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzGuiApp.h"
#include "platform/MessageRecorder.h"
#include "project/PellantProject.h"

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureOffscreenGuiApp();
  static QTemporaryDir scratch;
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  if (size < 4) return 0;
  const size_t settingsLength = std::min<size_t>(data[0] | (data[1] << 8), size - 4);
  const size_t teLength = std::min<size_t>(data[2] | (data[3] << 8), size - 4 - settingsLength);
  const uint8_t* settings = data + 4;
  const uint8_t* te = settings + settingsLength;
  const uint8_t* le = te + teLength;
  const std::string folder = scratch.path().toStdString() + "/";
  WriteFile(folder + kPellantSettingsFile, settings, settingsLength);
  WriteFile(folder + kPellantTrailingEdgeFile, te, teLength);
  WriteFile(folder + kPellantLeadingEdgeFile, le, size - 4 - settingsLength - teLength);
  SPellantProject project;
  if (ReadPellantProject(folder, project) != platform::EReadStatus::ok) return 0;
  if (project.outline.GetSize() < 3) __builtin_trap();
  for (int i = 0; i < project.outline.GetSize(); ++i)
    if (!std::isfinite(project.outline.GetAt(i)->x) || !std::isfinite(project.outline.GetAt(i)->y))
      __builtin_trap();
  return 0;
}
