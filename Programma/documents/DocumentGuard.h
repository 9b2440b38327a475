// The reader/writer guard of a drawing document model: the user-interface side brackets its
// changes as a reader, the timed backup writes the model's stream as the writer; each waits while
// the other holds the model, and the test and the update of each begin form one atomic step.
#pragma once

#include <shared_mutex>

class CDocumentGuard {
 public:
  void BeginRead() { m_guard.lock_shared(); }
  void EndRead() { m_guard.unlock_shared(); }
  void BeginWrite() { m_guard.lock(); }
  void EndWrite() { m_guard.unlock(); }
  // The writer side taken only when nobody holds the model; true then.
  bool TryBeginWrite() { return m_guard.try_lock(); }

 private:
  std::shared_mutex m_guard;
};

// A reader of the guard for the scope's life.
class CReadScope {
 public:
  explicit CReadScope(CDocumentGuard& guard) : m_guard(guard) { m_guard.BeginRead(); }
  ~CReadScope() { m_guard.EndRead(); }
  CReadScope(const CReadScope&) = delete;
  CReadScope& operator=(const CReadScope&) = delete;

 private:
  CDocumentGuard& m_guard;
};
