// Single-instance lock and file locks over QLockFile.
#include "platform/InstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

// Guards names and files between processes with lock files. InstanceLock tries once and owns a
// QLockFile only after success, so an empty pointer means not held. FileLock creates its QLockFile
// in any case and waits, so callers must ask IsHeld before relying on it.
InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::LockFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder.toStdString();
}

bool InstanceLock::Acquire(const std::string& name) {
  // An earlier lock is given up first, even if the new name then cannot be taken.
  Release();
  QString folder = QString::fromStdString(LockFolder());
  QDir().mkpath(folder);
  auto lock = std::make_unique<QLockFile>(folder + "/" + QString::fromStdString(name));
  // Never stale by age: a running first copy may sit idle for days.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  m_pLock = std::move(lock);
  return true;
}

void InstanceLock::Release() {
  if (m_pLock) m_pLock->unlock();
  m_pLock.reset();
}

bool InstanceLock::IsHeld() const { return m_pLock && m_pLock->isLocked(); }

FileLock::FileLock(const std::string& path, int timeoutMs)
    : m_pLock(std::make_unique<QLockFile>(QString::fromStdString(path))) {
  // The result is not returned here; IsHeld reports it.
  m_pLock->tryLock(timeoutMs);
}

FileLock::~FileLock() {
  if (m_pLock->isLocked()) m_pLock->unlock();
}

bool FileLock::IsHeld() const { return m_pLock->isLocked(); }

}  // namespace platform
