// Fuzz target of the DXF library's reader: any bytes read into a drawing or are refused, never a
// crash or an endless loop; a drawing that was read walks in full, writes, and its file reads back.
// Built for libFuzzer with clang (seed it with the files of tests/data/dxf); otherwise a plain driver
// that runs the files named on its command line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"
#include "platform/MessageRecorder.h"

namespace {

// The reader takes a path: each run writes its input to a file of this process.
std::string TempPath(const char* name) {
  return "/tmp/dxf_load_fuzz_" + std::to_string(getpid()) + "_" + name + ".dxf";
}

// Reads every entity of every list; the number of entities.
size_t WalkAll(HDXFDRAWING h) {
  size_t n = 0;
  DxfEntHeader header;
  DxfEntBody body;
  for (uint32_t id = DxfDrawingGetEntity(h, nullptr, header, body, DXF_SEEK_FIRST); id;
       id = DxfDrawingGetEntity(h, nullptr, header, body, DXF_SEEK_NEXT))
    ++n;
  DxfBlockRec block;
  for (uint32_t b = DxfDrawingGetBlock(h, DXF_SEEK_FIRST, block); b;
       b = DxfDrawingGetBlock(h, DXF_SEEK_NEXT, block))
    for (uint32_t id = DxfDrawingGetEntity(h, block.name.c_str(), header, body, DXF_SEEK_FIRST); id;
         id = DxfDrawingGetEntity(h, block.name.c_str(), header, body, DXF_SEEK_NEXT))
      ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;  // boxes answer their first button
  recorder.messages.clear();
  const std::string in = TempPath("in"), out = TempPath("out");
  std::FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  HDXFDRAWING h = DxfDrawingCreate();
  const int read = DxfLoadFile(h, 0, in, nullptr);
  if (read != 0 && read != 1) __builtin_trap();
  if (read == 1) {
    WalkAll(h);
    if (DxfSaveFile(h, out, nullptr) != 1) __builtin_trap();
    HDXFDRAWING again = DxfDrawingCreate();
    if (DxfLoadFile(again, 0, out, nullptr) != 1) __builtin_trap();
    WalkAll(again);
    DxfDrawingDestroy(again);
    std::remove(out.c_str());
  }
  if (DxfDrawingDestroy(h) != 1) __builtin_trap();
  std::remove(in.c_str());
  return 0;
}
