// Fuzz target of the STL reader: any bytes either read into solids or are refused with the file
// message, never a crash. Built for libFuzzer with clang; otherwise a plain driver that runs the
// files named on its command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "mesh/StlFile.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Messages go to a recorder instead of stderr.
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  CStlFile stl;
  const int read = stl.ReadFromBytes(std::vector<uint8_t>(data, data + size), "fuzz.stl");
  // Read: at most one message (an ASCII file cut inside a later solid keeps the solids before
  // it and says where). Refused: one message and no solid.
  if (read == 1 && (stl.GetSize() == 0 || recorder.messages.size() > 1)) __builtin_trap();
  if (read == 0 && (stl.GetSize() != 0 || recorder.messages.size() != 1)) __builtin_trap();
  for (int i = 0; i < stl.GetSize(); ++i) {
    CStlTriangleList& solid = *stl.GetAt(i);
    solid.GetBounds();
    CStlFile copy;
    copy = stl;
  }
  return 0;
}
