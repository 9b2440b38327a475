#include "platform/FileException.h"

#include <cerrno>

namespace platform {

CFileException::CFileException(int cause, std::string fileName)
    : std::runtime_error("file error " + std::to_string(cause) + " on " + fileName),
      m_cause(cause),
      m_strFileName(std::move(fileName)) {}

int CFileException::CauseFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EBUSY:
      return sharingViolation;
    case ESPIPE:
      return badSeek;
    case EIO:
      return hardIO;
    case ENOSPC:
    case EDQUOT:
      return diskFull;
    default:
      return genericException;
  }
}

}  // namespace platform
