// The exception thrown by file operations, with the causes the program reports.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class CFileException : public std::runtime_error {
 public:
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  CFileException(int cause, std::string fileName);

  // The cause matching an errno value.
  static int CauseFromErrno(int err);

  int m_cause;
  std::string m_strFileName;
};

}  // namespace platform
