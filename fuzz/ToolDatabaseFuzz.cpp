// Fuzz target of the tool database reader (".too" files: tool lists nested in tool records): any
// bytes read into a tool tree or are refused, with a status, a message or a file error, never a
// crash. What was read writes a stream that reads back and writes the same bytes again. Seed it
// with resources/install/InstToolsDB/Default.too. Built for libFuzzer with clang; otherwise a plain
// driver that runs the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"

namespace {

bool Read(CCamToolArray& tools, const std::vector<uint8_t>& bytes) {
  platform::CMemoryFile file(bytes);
  file.SetFileName("fuzz.too");
  try {
    return tools.Read(file) == platform::EReadStatus::ok;
  } catch (const platform::CFileException&) {
    return false;
  }
}

std::vector<uint8_t> Written(const CCamToolArray& tools) {
  platform::CMemoryFile file;
  tools.Write(file);
  return file.GetData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  CCamToolArray tools;
  if (!Read(tools, std::vector<uint8_t>(data, data + size))) return 0;
  const std::vector<uint8_t> first = Written(tools);
  CCamToolArray again;
  if (!Read(again, first)) __builtin_trap();
  if (Written(again) != first) __builtin_trap();
  return 0;
}
