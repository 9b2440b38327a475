// Fuzz target of the expression parser: any typed line gives a value or a reported error, never a
// crash or a stack overflow; a failure leaves the caller's value alone and records no answer.
// Built for libFuzzer with clang; otherwise a plain driver that runs the files named on its
// command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/dialogs/VCalcParser.h"
#include "cad/dialogs/VCalcParserException.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CVCalcParser parser;
  // Lines split at line breaks run one after the other on the same parser (variables, answers).
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    const int answers = parser.GetAnswerCount();
    double value = 1234.5;
    const bool ok = parser.Evaluate(line, &value);
    if (ok != (parser.GetAnswerCount() == answers + 1)) __builtin_trap();
    if (!ok && (value != 1234.5 || (line.empty() != recorder.messages.empty()))) __builtin_trap();
    recorder.messages.clear();
    start = end + 1;
  }
  // The raw bytes as the scanner sees them.
  try {
    parser.Compute(text);
  } catch (const CVCalcParserException& e) {
    if (e.GetPosition() < 0 || e.GetPosition() > static_cast<int>(text.size())) __builtin_trap();
  }
  return 0;
}
