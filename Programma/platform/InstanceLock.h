// The single-instance guard: a lock file named after the original's mutex in the runtime folder.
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

}  // namespace platform
