// Checks that stay on in Release builds: a failed check reports its file, line and message to
// the check sink and evaluates to false, so the caller takes its failure path.
#pragma once

#include <functional>

namespace platform {

// Receives failed checks; the default writes "file:line: check failed: message" to stderr.
using CheckSink = std::function<void(const char* file, int line, const char* message)>;

// Binds the sink for the process; an empty one restores the default. Answers the previous sink.
CheckSink SetCheckSink(CheckSink sink);

// Reports a failed check through the sink.
void ReportCheckFailure(const char* file, int line, const char* message);

}  // namespace platform

// True when cond holds; otherwise reports message with the file and line, and is false.
#define QM_CHECK(cond, message) \
  (static_cast<bool>(cond) ? true : (::platform::ReportCheckFailure(__FILE__, __LINE__, (message)), false))
