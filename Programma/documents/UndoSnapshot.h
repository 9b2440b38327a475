// CUndoSnapshot: one serialised stream held in memory by an undo step, compressed on a worker
// thread into a one-entry archive ("a.dat") and expanded again on first use.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drawing/model/MioMemFile.h"

class CUndoSnapshot {
 public:
  enum State { stateEmpty = 0, stateFilled = 1, stateOpened = 2, stateCompressed = 3 };
  // Streams of this many bytes or fewer stay plain.
  static constexpr uint32_t kCompressAbove = 1000;

  CUndoSnapshot() = default;
  virtual ~CUndoSnapshot();
  CUndoSnapshot(const CUndoSnapshot&) = delete;
  CUndoSnapshot& operator=(const CUndoSnapshot&) = delete;

  // The owner's lock, which the worker holds while it compresses; set once after construction.
  void SetLock(std::mutex* lock) { m_pLock = lock; }
  // Releases what the slot holds (after a running compression ended) and makes a new empty file
  // that reserves growSize bytes. State 1.
  CMioMemFile* NewFile(size_t growSize);
  // The stream at position 0, expanded on the first call after a compression (the same file
  // afterwards); null for an empty slot or an archive that does not expand. Waits while a
  // compression runs. State 2.
  CMioMemFile* GetFile();
  // Starts the worker when the slot holds data that is not compressed; busy until it ends.
  void StartCompression();
  // The compression itself: streams over kCompressAbove bytes become the archive and the slot
  // drops its file; a stream the archive cannot take stays plain and complete.
  void Compress();
  // Writes the plain stream in the packed form; true when the file was written. False for an empty
  // or compressed slot (nothing written) and for a failed write (an old file stays as it was).
  bool WriteZipFile(const std::string& path, bool showProgress);
  // Both wait while a compression runs, as every query of the owning thread does.
  bool HasData();
  bool IsCompressed();
  // Waits for a running compression, then frees everything: state 0.
  void Release();
  bool IsBusy() const { return m_bBusy; }
  // The fields below are read on the owning thread once no compression runs (after GetFile).
  int GetState() const { return m_nState; }
  bool IsExpanded() const { return m_bExpanded; }
  const std::vector<uint8_t>& GetCompressedBytes() const { return m_compressed; }
  uint32_t GetUncompressedLength() const { return m_nUncompressedLength; }

 private:
  // Returns once no worker runs for this slot (the worker is joined).
  void WaitIdle();
  bool HasDataNow() const;
  bool IsCompressedNow() const { return m_bCompressed && m_nUncompressedLength != 0; }
  void Reset();
  void EndBusy();

  std::unique_ptr<CMioMemFile> m_pFile;
  int m_nState = stateEmpty;
  std::atomic<bool> m_bBusy{false};
  bool m_bCompressed = false;
  bool m_bExpanded = false;
  std::vector<uint8_t> m_compressed;
  uint32_t m_nUncompressedLength = 0;
  std::mutex* m_pLock = nullptr;
  std::thread m_worker;
  std::mutex m_busyMutex;
  std::condition_variable m_idle;
};
