// Fuzz target of the ".lwe" lineweight file reader: any bytes read into a table or are refused
// with a message or a file error, the table unchanged; what was read writes out and reads back to
// the same bytes. Built for libFuzzer with clang; otherwise a plain driver that runs the files
// named on its command line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/model/LineweightTable.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"

namespace {

std::vector<uint8_t> Written(const CLineweightTable& table) {
  platform::CMemoryFile file;
  table.Write(file);
  return file.GetData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  platform::CMemoryFile file(std::vector<uint8_t>(data, data + size));
  file.SetFileName("fuzz.lwe");
  CLineweightTable table;
  const std::vector<uint8_t> fresh = Written(table);
  platform::EReadStatus status = platform::EReadStatus::internalFailure;
  try {
    status = table.Read(file);
  } catch (const platform::CFileException&) {
    if (Written(table) != fresh) __builtin_trap();
    return 0;
  }
  if (status != platform::EReadStatus::ok) {
    if (Written(table) != fresh) __builtin_trap();
    return 0;
  }
  for (int i = 0; i < table.GetCount(); ++i) table.GetName(i);
  const std::vector<uint8_t> once = Written(table);
  platform::CMemoryFile again(once);
  CLineweightTable back;
  if (back.Read(again) != platform::EReadStatus::ok || Written(back) != once) __builtin_trap();
  return 0;
}
