// The sink of failed checks.
#include "platform/Check.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

CheckSink& Sink() {
  static CheckSink sink;
  return sink;
}

}  // namespace

CheckSink SetCheckSink(CheckSink sink) {
  std::lock_guard lock(SinkMutex());
  CheckSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

void ReportCheckFailure(const char* file, int line, const char* message) {
  CheckSink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = Sink();
  }
  if (sink)
    sink(file, line, message);
  else
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, message);
}

}  // namespace platform
