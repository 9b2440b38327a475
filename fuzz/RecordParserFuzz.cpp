// Fuzz target of the record parser of the text tables: any bytes, read field by field as numbers
// and texts in an order the first bytes choose, are consumed or refused with a message, never a
// crash or a loop that consumes nothing. Built for libFuzzer with clang; otherwise a plain driver
// that runs the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MessageRecorder.h"
#include "shell/RecordParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  CRecordParser parser;
  parser.m_chSeparator = static_cast<char>(data[0]);
  parser.m_chDelimiter = static_cast<char>(data[1]);
  const uint8_t order = data[2];
  std::string record(reinterpret_cast<const char*>(data + 3), size - 3);
  for (int field = 0; !record.empty(); ++field) {
    const size_t before = record.size();
    bool ok = false;
    switch ((order >> (2 * (field % 4))) & 3) {
      case 0: {
        double value = 0.0;
        ok = parser.ReadDouble(record, value);
        break;
      }
      case 1: {
        int value = 0;
        ok = parser.ReadInt(record, value);
        break;
      }
      default: {
        std::string value;
        ok = parser.ReadString(record, value);
        break;
      }
    }
    // A failed step leaves the record as it was; a successful one consumes something.
    if (!ok && record.size() != before) __builtin_trap();
    if (!ok || record.size() == before) break;
  }
  std::string out;
  parser.AppendString(out, std::string(reinterpret_cast<const char*>(data + 3), size - 3));
  parser.EndRecord(out);
  return 0;
}
