// Fuzz target of the CAM file reader (.ts2): QM_FUZZ_READER 1 reads the bytes as a document
// stream, 2 opens them as a file on disk (plain or packed). Any bytes either read into a model or
// are refused with a message, never a crash; a model that was read writes a stream that reads
// back with the same entities and toolpaths. Built for libFuzzer with clang; otherwise a plain
// driver that runs the files named on its command line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cam/document/DocCamData.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

namespace {

// References inside the input load nothing: the reader must not reach other files.
int ReadStream(CDocCamData& doc, std::vector<uint8_t> bytes) {
  doc.AttachDrawing(std::string(), nullptr);
  doc.GetDrawing().m_pEmbeddedHost = nullptr;
  platform::CMemoryFile file(std::move(bytes));
  file.SetFileName("fuzz.ts2");
  return doc.ReadStream(file, false);
}

#if QM_FUZZ_READER != 1
int OpenFile(CDocCamData& doc, const uint8_t* data, size_t size) {
  char path[] = "/tmp/qm-fuzz-camXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return -1;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  const int result = written ? doc.Open(path, true, false) : -1;
  ::unlink(path);
  return result;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  CDocCamData doc;
#if QM_FUZZ_READER == 1
  const int read = ReadStream(doc, std::vector<uint8_t>(data, data + size));
#else
  const int read = OpenFile(doc, data, size);
  if (read < 0) return 0;
#endif
  if (read != 0 && read != 1) __builtin_trap();
  if (read == 0 && recorder.messages.empty()) __builtin_trap();
  if (read == 0 && (doc.GetDrawing().GetSize() != 0 || doc.m_Toolpaths.GetSize() != 0)) __builtin_trap();
  if (read == 1) {
    platform::CMemoryFile out;
    doc.WriteStream(out, false);
    CDocCamData again;
    if (ReadStream(again, out.Detach()) != 1) __builtin_trap();
    if (again.GetDrawing().GetSize() != doc.GetDrawing().CountValid()) __builtin_trap();
    if (again.m_Toolpaths.GetSize() != doc.m_Toolpaths.GetSize()) __builtin_trap();
  }
  CDocCadData::ResetOpenGuards();
  return 0;
}
