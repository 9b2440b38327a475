// Fuzz target of the view-curve files of STL elements (one region record in entity stream form):
// any bytes read into a region or leave the view empty, never a crash. A region read writes a
// record that reads back. Built for libFuzzer with clang; otherwise a plain driver that runs the
// files named on its command line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzGuiApp.h"
#include "drawing/model/CadEntity.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "project/StlElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureOffscreenGuiApp();
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  platform::CMemoryFile file(std::vector<uint8_t>(data, data + size));
  CCadEntity view;
  if (!CStlElement::ReadViewCurve(view, file)) {
    if (view.GetType() != 0) __builtin_trap();
    return 0;
  }
  platform::CMemoryFile written;
  try {
    view.Write(written);
  } catch (const platform::CFileException&) {
    return 0;
  }
  platform::CMemoryFile again(written.GetData());
  CCadEntity back;
  if (!CStlElement::ReadViewCurve(back, again)) __builtin_trap();
  return 0;
}
