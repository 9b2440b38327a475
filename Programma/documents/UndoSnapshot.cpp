// Snapshot slots: filling, background compression into the packed form, expansion on use.
#include "documents/UndoSnapshot.h"

#include "documents/PackedFile.h"

CUndoSnapshot::~CUndoSnapshot() { Release(); }

// The caller must not hold the mutex given to SetLock: a worker still waiting for it could never
// clear the busy flag.
void CUndoSnapshot::WaitIdle() {
  {
    std::unique_lock lock(m_busyMutex);
    m_idle.wait(lock, [this] { return !m_bBusy; });
  }
  // The flag falls before the thread function returns, so the join covers the rest of it and
  // leaves m_worker free for the next assignment, which on a joinable thread would end in
  // std::terminate.
  if (m_worker.joinable()) m_worker.join();
}

void CUndoSnapshot::EndBusy() {
  // Changing the flag under the mutex keeps a waiter from missing the notification between its
  // test and its sleep.
  std::lock_guard lock(m_busyMutex);
  m_bBusy = false;
  m_idle.notify_all();
}

void CUndoSnapshot::Reset() {
  m_pFile.reset();
  m_nState = stateEmpty;
  m_bCompressed = m_bExpanded = false;
  m_compressed.clear();
  m_compressed.shrink_to_fit();
  m_nUncompressedLength = 0;
}

void CUndoSnapshot::Release() {
  WaitIdle();
  Reset();
}

CMioMemFile* CUndoSnapshot::NewFile(size_t growSize) {
  Release();
  m_nState = stateFilled;
  try {
    std::vector<uint8_t> buffer;
    buffer.reserve(growSize);
    m_pFile = std::make_unique<CMioMemFile>(std::move(buffer));
  } catch (const std::bad_alloc&) {
    m_pFile.reset();
  }
  return m_pFile.get();
}

bool CUndoSnapshot::HasDataNow() const {
  return m_pFile || !m_compressed.empty() || m_nUncompressedLength != 0;
}

bool CUndoSnapshot::HasData() {
  WaitIdle();
  return HasDataNow();
}

bool CUndoSnapshot::IsCompressed() {
  WaitIdle();
  return IsCompressedNow();
}

CMioMemFile* CUndoSnapshot::GetFile() {
  WaitIdle();
  if (!HasDataNow()) return nullptr;
  m_nState = stateOpened;
  if (IsCompressedNow() && !m_bExpanded) {
    std::vector<uint8_t> stream;
    if (!UnzipFromMemory(m_compressed, m_nUncompressedLength, stream)) return nullptr;
    m_pFile = std::make_unique<CMioMemFile>(std::move(stream));
    // The archive stays beside the expanded file and the slot still counts as compressed, so
    // StartCompression leaves it alone and edits to this file do not reach the archive.
    m_bExpanded = true;
    return m_pFile.get();
  }
  if (m_pFile) m_pFile->Seek(0);
  return m_pFile.get();
}

void CUndoSnapshot::StartCompression() {
  WaitIdle();
  if (!HasDataNow() || IsCompressedNow()) return;
  m_bBusy = true;
  m_worker = std::thread([this] {
    if (m_pLock) {
      std::lock_guard lock(*m_pLock);
      Compress();
    } else {
      Compress();
    }
  });
}

void CUndoSnapshot::Compress() {
  m_bBusy = true;
  if (IsCompressedNow() || !m_pFile || m_pFile->GetLength() == 0) return EndBusy();
  m_nUncompressedLength = static_cast<uint32_t>(m_pFile->GetLength());
  // 1000 bytes stay plain, 1001 go on. The length is kept in both cases, which is why
  // IsCompressedNow tests the flag too.
  if (m_nUncompressedLength <= kCompressAbove) return EndBusy();
  std::vector<uint8_t> archive;
  const std::vector<uint8_t>& stream = m_pFile->GetData();
  if (ZipToMemory(stream.data(), stream.size(), stream.size() + kCompressAbove, archive)) {
    // The reference stream points into this file, so it can go only once ZipToMemory has returned.
    m_pFile.reset();
    m_compressed = std::move(archive);
    m_nState = stateCompressed;
    m_bExpanded = false;
    m_bCompressed = true;
  }
  EndBusy();
}

bool CUndoSnapshot::WriteZipFile(const std::string& path, bool showProgress) {
  WaitIdle();
  // An expanded slot is refused too, as it still counts as compressed.
  if (IsCompressedNow() || !m_pFile || m_pFile->GetLength() == 0) return false;
  m_bBusy = true;
  m_nUncompressedLength = static_cast<uint32_t>(m_pFile->GetLength());
  const bool written = ::WriteZipFile(path, m_pFile->GetData(), showProgress);
  EndBusy();
  return written;
}
