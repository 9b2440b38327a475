// A file-size limit for the process while the scope lasts (a full disk): a write past it fails with
// EFBIG instead of raising SIGXFSZ; the limit and the signal's handler come back at the end.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class FileSizeLimitScope {
 public:
  explicit FileSizeLimitScope(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimitScope() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
  }
  FileSizeLimitScope(const FileSizeLimitScope&) = delete;
  FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;

 private:
  rlimit m_saved{};
  void (*m_savedHandler)(int) = SIG_DFL;
};

}  // namespace testsupport
