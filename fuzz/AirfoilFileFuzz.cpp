// Fuzz target of the airfoil coordinate file reader (CPointList::ReadFromTextFile), the reader of
// the ".dat" files that the fairing and slot dialogs load: the input is written as a file and
// read. Every point read is finite; a file that cannot be read leaves the list empty. Built for
// libFuzzer with clang; otherwise a plain driver that runs the files named on its command line.
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "drawing/model/PointList.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir scratch;
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  const std::string path = scratch.path().toStdString() + "/foil.dat";
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CPointList points;
  points.AddXY(1.0, 2.0, 1);
  std::string header;
  if (!points.ReadFromTextFile(path, &header)) {
    if (points.GetSize() != 0) __builtin_trap();
    return 0;
  }
  for (int i = 0; i < points.GetSize(); ++i)
    if (!std::isfinite(points.GetAt(i)->x) || !std::isfinite(points.GetAt(i)->y)) __builtin_trap();
  return 0;
}
