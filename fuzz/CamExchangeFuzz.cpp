// Fuzz target of the CAM view's exchange-file reader: the bytes after the first word (which the
// target sets to the length of the file's own path, so that the reader goes past it) are read
// into a drag drawing for a CAM drawing in inches, CAD content prepared for CAM and CAM content
// stripped of its generated paths. Any bytes either read, with a finite base point and the
// target's units, or are refused with the base point untouched, never a crash. Built for libFuzzer with
// clang; otherwise a plain driver that runs the files named on its command line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzGuiApp.h"
#include "cam/view/CamExchange.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"

namespace {

// A private shared folder for the process's exchange file.
const std::string& SharedFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qm_cam_exchange_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made) + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureOffscreenGuiApp();
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  g_strSharedFolder = SharedFolder();
  const std::string path = CDocCadData::GetExchangeFileName();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const uint32_t length = static_cast<uint32_t>(path.size());
    out.write(reinterpret_cast<const char*>(&length), 4);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CRBKCurves target;
  target.SetUnits("inch", "in", 25.4);
  CRBKCurves drag;
  CPoint2D base(-1, -1);
  if (!ReadCamExchangeFile(drag, target, base)) {
    if (base.x != -1 || base.y != -1) __builtin_trap();
    return 0;
  }
  if (!std::isfinite(base.x) || !std::isfinite(base.y)) __builtin_trap();
  if (drag.m_dMmPerUnit != 25.4) __builtin_trap();
  return 0;
}
