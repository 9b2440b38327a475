// Fuzz target of the post-processor description file (".con") and of the resolution of its lines:
// any bytes load (or fail with a message), every format the file defines stays within its bounds,
// each input line resolves through ProcessLine and a short program is written, never a crash.
// Built for libFuzzer with clang; otherwise a plain driver that runs the files named on its
// command line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cam/toolpaths/PostProcessor.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  char path[] = "/tmp/qm-fuzz-conXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (written) {
    CCamPostProcessor post(false);
    post.LoadFile(path);
    for (const char* name : {"X", "Y", "Z", "N", "F", "I", "J", "Radius"}) {
      const SPostNumberFormat& f = post.m_Variables.Find(name, true)->GetNumberFormat();
      if (f.width > SPostNumberFormat::kMaxWidth || f.precision > SPostNumberFormat::kMaxPrecision)
        __builtin_trap();
    }
    // Each line of the input as a template.
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; start < text.size() && lines < 64; ++lines) {
      const size_t end = std::min(text.find('\n', start), text.size());
      std::string line = text.substr(start, end - start);
      post.m_Variables.ProcessLine(line);
      post.m_Variables.Resolve(line, EPostResolve::Brackets);
      start = end + 1;
    }
    // A short program through the loaded templates.
    std::string out = std::string(path) + ".nc";
    if (post.OpenOutput(out)) {
      CCamTool tool;
      post.SetToolpathVariables(1, 2, 30, 5, "Fuzz");
      post.Begin(tool);
      post.RapidZ(5, true);
      post.FeedXY(10, 0, true);
      post.ArcXY(0, 0, 10, 0, 4.0, 1, 10 * -0.6536436, 10 * -0.7568025, 0.01, false);
      post.ArcXY(0, 0, 10, 4.0, 1.0, -1, 10 * -0.6536436, 10 * -0.7568025, 0.01, true);
      tool.m_nToolNumber = 2;
      post.ToolChange(tool);
      post.FeedZ(-1, true);
      post.End();
      post.CloseOutput();
    }
    ::unlink(out.c_str());
  }
  ::unlink(path);
  return 0;
}
