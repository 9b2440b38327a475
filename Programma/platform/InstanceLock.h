// Lock files between processes: the single-instance guard, named after the original's mutex in
// the runtime folder, and the lock that serialises the writers of one file.
#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace platform {

class InstanceLock {
 public:
  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock "<runtime folder>/<name>" without waiting. False when another live process
  // (or another InstanceLock of this process) holds it; a lock left by a dead process is taken over.
  bool Acquire(const std::string& name);
  // Gives the lock up (nothing when not held).
  void Release();
  bool IsHeld() const;

  // The folder that holds the lock files: the user's runtime folder, else the temp folder.
  static std::string LockFolder();

 private:
  std::unique_ptr<QLockFile> m_pLock;
};

// Holds the lock file `path` for the object's life, waiting up to `timeoutMs` while another
// process (or another FileLock) holds it; a lock left by a dead process is taken over. Not held
// when it could not be taken in time or the folder refuses the lock file.
class FileLock {
 public:
  explicit FileLock(const std::string& path, int timeoutMs = 5000);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool IsHeld() const;

 private:
  std::unique_ptr<QLockFile> m_pLock;
};

}  // namespace platform
