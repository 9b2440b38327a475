// Fuzz target of the CAD drawing file reader: any bytes either read into a model or are refused
// with a message, never a crash; a model that was read writes a stream that reads back. Built for
// libFuzzer with clang; otherwise a plain driver that runs the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/model/RBKCurves.h"
#include "documents/DocCadData.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

namespace {

// References inside the input load nothing: the reader must not reach other files.
int ReadInto(CDocCadData& doc, std::vector<uint8_t> bytes) {
  doc.AttachDrawing(std::string(), nullptr);
  doc.GetDrawing().m_pEmbeddedHost = nullptr;
  platform::CMemoryFile file(std::move(bytes));
  file.SetFileName("fuzz.ts1");
  return doc.ReadStream(file, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  CDocCadData doc;
  const int read = ReadInto(doc, std::vector<uint8_t>(data, data + size));
  if (read != 0 && read != 1) __builtin_trap();
  if (read == 0 && recorder.messages.empty()) __builtin_trap();
  if (read == 1) {
    platform::CMemoryFile out;
    doc.WriteStream(out, false);
    CDocCadData again;
    if (ReadInto(again, out.Detach()) != 1) __builtin_trap();
    if (again.GetDrawing().GetSize() != doc.GetDrawing().CountValid()) __builtin_trap();
  }
  return 0;
}
