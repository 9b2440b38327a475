// Fuzz targets of the drawing tables' stream readers (linetype, hatch style, text style and
// dimension style tables, the symbol list): any bytes read into a table or are refused, with a
// message or a file error, never a crash. What was read writes out and reads back to the same
// bytes. QM_FUZZ_READER picks the reader. Built for libFuzzer with clang; otherwise a plain
// driver that runs the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"

namespace {

#if QM_FUZZ_READER == 1
using Table = CLinetypeTable;
#elif QM_FUZZ_READER == 2
using Table = CHatchStyleTable;
#elif QM_FUZZ_READER == 3
using Table = CTextStyleTable;
#elif QM_FUZZ_READER == 4
using Table = CDimStyleTable;
#else
using Table = CSymbolArray;
#endif

// The bytes the table writes; empty when the writer refuses.
std::vector<uint8_t> Written(const Table& table) {
  platform::CMemoryFile file;
  if (!table.Write(file)) return {};
  return file.GetData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Messages go to a recorder instead of stderr.
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  Table table;
  platform::CMemoryFile file(std::vector<uint8_t>(data, data + size));
  file.SetFileName("fuzz.tables");
  bool read = false;
  try {
    read = table.Read(file) == platform::EReadStatus::ok;
  } catch (const platform::CFileException&) {
    return 0;
  }
  if (!read) return 0;
  const std::vector<uint8_t> first = Written(table);
  if (first.empty()) __builtin_trap();
  Table again;
  platform::CMemoryFile copy(first);
  if (again.Read(copy) != platform::EReadStatus::ok || copy.GetPosition() != copy.GetLength())
    __builtin_trap();
  if (Written(again) != first) __builtin_trap();
  return 0;
}
