// Fuzz target of the drawing stream reader (entity records with their tables, block definitions,
// inserts with nested attribute lists, embedded pictures, CAM blocks with their drawings of
// generated curves and bridges), in file and undo form: any bytes read into a drawing or are
// refused, with a status, a message or a file error, never a crash. What was read writes a stream
// that reads back and writes the same bytes again. Seed it with the files of tests/data/drawings.
// Built for libFuzzer with clang; otherwise a plain driver that runs the files named on its command
// line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzGuiApp.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"

namespace {

template <class File>
bool Read(CRBKCurves& drawing, const std::vector<uint8_t>& bytes) {
  File file(bytes);
  file.SetFileName("fuzz.rbk");
  try {
    return drawing.Load(file, false, true, false, false) == platform::EReadStatus::ok;
  } catch (const platform::CFileException&) {
    return false;
  }
}

template <class File>
std::vector<uint8_t> Written(CRBKCurves& drawing) {
  File file;
  drawing.Save(file, false, false);
  return file.GetData();
}

template <class File>
void RoundTrip(const std::vector<uint8_t>& input) {
  CRBKCurves drawing;
  if (!Read<File>(drawing, input)) return;
  const std::vector<uint8_t> first = Written<File>(drawing);
  CRBKCurves again;
  if (!Read<File>(again, first)) __builtin_trap();
  if (Written<File>(again) != first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts are measured with fonts; messages go to a recorder instead of stderr.
  EnsureOffscreenGuiApp();
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  const std::vector<uint8_t> input(data, data + size);
  RoundTrip<platform::CMemoryFile>(input);
  RoundTrip<CMioMemFile>(input);
  return 0;
}
