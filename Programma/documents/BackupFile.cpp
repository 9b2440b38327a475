// Backup names and the exclusive, owner-only writing of backup files.
#include "documents/BackupFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool BackupBaseName(const std::string& path, std::string& base, bool folderDot) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  // The last dot sits in a folder name: in "/a.b/plan" it is at 2 and the slash at 4, so "plan"
  // has no extension.
  if (slash != std::string::npos && dot < slash) {
    if (!folderDot) return false;
    base = path;
    return true;
  }
  base = path.substr(0, dot);
  return true;
}

bool WriteBackupFile(const std::string& base, const std::string& extension,
                     const std::vector<uint8_t>& bytes) {
  const std::string target = base + extension;
  const std::string temp = target + ".temp";
  // unlink never follows a link: whatever stood there goes, and O_EXCL refuses one planted since.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  // One write may take fewer bytes than asked, so done carries the offset onward; empty bytes skip
  // the loop and give an empty file.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so that the target's name never replaces an older backup with data
  // still unwritten.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Closed after a failure too, to release the descriptor; an error here also prevents the rename.
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
