// Fuzz target of the units list file ("QuorvelMold.uni"): any bytes give a list (possibly empty)
// whose offered records are millimetre or inch units with the offer flag, never a crash. Built
// for libFuzzer with clang; otherwise a plain driver that runs the files named on its command line.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MessageRecorder.h"
#include "shell/MaterialList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  char path[] = "/tmp/qm-fuzz-unitsXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (written) {
    const CMaterialList list(path);
    for (int record : list.GetOfferedRecords()) {
      std::string name, abbreviation;
      double factor = 0.0;
      if (!list.GetRecord(record, name, abbreviation, factor)) __builtin_trap();
      if (std::fabs(factor - 1.0) >= 1e-7 && std::fabs(factor - 25.4) >= 1e-7) __builtin_trap();
      if (!(list.GetUnits()[static_cast<size_t>(record)].offer > 0.5)) __builtin_trap();
    }
    std::string name = "x", abbreviation = "y";
    list.FindByFactor(name, abbreviation, 25.4);
  }
  ::unlink(path);
  return 0;
}
