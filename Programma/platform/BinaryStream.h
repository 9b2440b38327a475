// Byte streams of the program's binary files (disk and memory) and little-endian value I/O.
// Reads past the end and failed writes throw CFileException.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileException.h"

namespace platform {

class CBinaryStream {
 public:
  virtual ~CBinaryStream() = default;
  // Reads up to n bytes; returns how many were read (fewer only at the end).
  virtual size_t Read(void* buffer, size_t n) = 0;
  virtual void Write(const void* buffer, size_t n) = 0;
  virtual uint64_t GetPosition() const = 0;
  virtual uint64_t GetLength() const = 0;
  virtual void Seek(uint64_t position) = 0;
  // Name reported in file errors.
  virtual std::string GetFileName() const = 0;

  uint64_t Remaining() const { return GetLength() - GetPosition(); }
  // Reads exactly n bytes or throws endOfFile.
  void ReadExact(void* buffer, size_t n);
  // Throws endOfFile unless n more bytes remain; called before allocating for a stored count.
  void Require(uint64_t n) const;

  // While set (see CFiniteValuesScope), ReadDouble refuses NaN and infinities with invalidFile.
  bool m_bFiniteDoubles = false;
};

// Makes the stream refuse non-finite doubles for the scope's life: records whose geometry no
// program writes that way (NaN corners, infinite radii) end the read instead of hanging later work.
class CFiniteValuesScope {
 public:
  explicit CFiniteValuesScope(CBinaryStream& stream) : m_stream(stream), m_bWas(stream.m_bFiniteDoubles) {
    stream.m_bFiniteDoubles = true;
  }
  ~CFiniteValuesScope() { m_stream.m_bFiniteDoubles = m_bWas; }
  CFiniteValuesScope(const CFiniteValuesScope&) = delete;
  CFiniteValuesScope& operator=(const CFiniteValuesScope&) = delete;

 private:
  CBinaryStream& m_stream;
  bool m_bWas;
};

// A file on disk. Opened for writing, it writes a temporary file beside the target that
// Close() renames over it, so a failed save leaves the old file untouched. A symbolic link is
// followed: its target is replaced and the link stays. The replacement keeps the old file's
// permissions and, where the user may, its owner; a new file gets the default mode. Temporary
// files of the same target left by a save killed midway are removed when the next save opens.
class CDiskFile : public CBinaryStream {
 public:
  enum Mode { modeRead, modeWrite };
  CDiskFile() = default;
  ~CDiskFile() override;
  CDiskFile(const CDiskFile&) = delete;
  CDiskFile& operator=(const CDiskFile&) = delete;

  // Returns false and fills *error (when given) on failure.
  bool Open(const std::string& path, Mode mode, CFileException* error = nullptr);
  // Flushes and, for writing, replaces the target; throws on failure.
  void Close();
  // Drops a file opened for writing without touching the target.
  void Abort();
  bool IsOpen() const { return m_pFile != nullptr; }

  size_t Read(void* buffer, size_t n) override;
  void Write(const void* buffer, size_t n) override;
  uint64_t GetPosition() const override;
  uint64_t GetLength() const override;
  void Seek(uint64_t position) override;
  std::string GetFileName() const override { return m_strPath; }

 private:
  std::FILE* m_pFile = nullptr;
  Mode m_mode = modeRead;
  std::string m_strPath;
  std::string m_strTempPath;
  std::string m_strTargetPath;  // m_strPath with its symbolic links followed
  uint64_t m_nLength = 0;
};

// A growable memory file.
class CMemoryFile : public CBinaryStream {
 public:
  CMemoryFile() = default;
  explicit CMemoryFile(std::vector<uint8_t> data) : m_data(std::move(data)) {}

  size_t Read(void* buffer, size_t n) override;
  void Write(const void* buffer, size_t n) override;
  uint64_t GetPosition() const override { return m_nPos; }
  uint64_t GetLength() const override { return m_data.size(); }
  void Seek(uint64_t position) override;
  std::string GetFileName() const override { return m_strName; }
  void SetFileName(std::string name) { m_strName = std::move(name); }

  const std::vector<uint8_t>& GetData() const { return m_data; }
  std::vector<uint8_t> Detach();

 private:
  std::vector<uint8_t> m_data;
  uint64_t m_nPos = 0;
  std::string m_strName;
};

// Little-endian values with the program's widths.
void WriteUInt8(CBinaryStream& s, uint8_t v);
void WriteInt16(CBinaryStream& s, int16_t v);
void WriteInt32(CBinaryStream& s, int32_t v);
void WriteUInt32(CBinaryStream& s, uint32_t v);
void WriteDouble(CBinaryStream& s, double v);
void WriteFloat(CBinaryStream& s, float v);
uint8_t ReadUInt8(CBinaryStream& s);
int16_t ReadInt16(CBinaryStream& s);
int32_t ReadInt32(CBinaryStream& s);
uint32_t ReadUInt32(CBinaryStream& s);
double ReadDouble(CBinaryStream& s);
float ReadFloat(CBinaryStream& s);

}  // namespace platform
