// Fuzz target of the copy/paste exchange file's reader: any bytes are read whole into the paste
// drawing or refused as no valid exchange file (drawing emptied, base and origin untouched),
// never a crash. What was read writes a file of the same layout that reads back alike. Seed it
// with exchange files written by the views.
// Built for libFuzzer with clang; otherwise a plain driver that runs the files named on its command
// line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzGuiApp.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

namespace {

// The first word of the seeds: the length of the path the views write to.
constexpr size_t kPathLength = 31;

std::vector<uint8_t> Written(CRBKCurves& drawing, CPoint2D base, uint32_t origin) {
  drawing.SelectAll(true, 0);
  platform::CMemoryFile file;
  platform::WriteUInt32(file, kPathLength);
  drawing.Save(file, true, false);
  platform::WriteDouble(file, base.x);
  platform::WriteDouble(file, base.y);
  platform::WriteUInt32(file, origin);
  return file.GetData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts are measured with fonts; messages go to a recorder instead of stderr.
  EnsureOffscreenGuiApp();
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  platform::CMemoryFile file(std::vector<uint8_t>(data, data + size));
  CRBKCurves drawing;
  CPoint2D base(-1, -1);
  uint32_t origin = 7;
  if (CDocCadData::ReadExchangeStream(file, kPathLength, drawing, base, origin) !=
      platform::EReadStatus::ok) {
    if (!drawing.IsEmpty() || base.x != -1 || base.y != -1 || origin != 7) __builtin_trap();
    return 0;
  }
  if (!std::isfinite(base.x) || !std::isfinite(base.y) || origin > 1) __builtin_trap();
  // Only the selected entities are written: the read ones are selected first.
  const std::vector<uint8_t> first = Written(drawing, base, origin);
  platform::CMemoryFile again(first);
  CRBKCurves reread;
  CPoint2D base2;
  uint32_t origin2 = 0;
  if (CDocCadData::ReadExchangeStream(again, kPathLength, reread, base2, origin2) !=
      platform::EReadStatus::ok)
    __builtin_trap();
  if (Written(reread, base2, origin2) != first) __builtin_trap();
  return 0;
}
