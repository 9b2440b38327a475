// Disk and memory streams with little-endian value helpers.
#include "platform/BinaryStream.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;
constexpr int kTempNameTries = 100;

// The file that `path` names once symbolic links in its last component are followed, so a save
// replaces the link's target and leaves the link in place. A path that does not exist yet (or a
// dangling link's target) is returned as it stands. Sets errno and answers empty on failure.
std::string ResolveLinks(const std::string& path) {
  fs::path p(path);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(p, ec);
    if (status.type() == fs::file_type::not_found) return p.string();
    if (ec) {
      errno = ec.value();
      return std::string();
    }
    if (!fs::is_symlink(status)) return p.string();
    fs::path target = fs::read_symlink(p, ec);
    if (ec) {
      errno = ec.value();
      return std::string();
    }
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  errno = ELOOP;
  return std::string();
}

// True for the name of a temporary file made for `targetName`: the name, ".tmp" and 1 to 6 digits.
bool IsReplacementName(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + ".tmp";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 6 ||
      name.compare(0, prefix.size(), prefix) != 0)
    return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the temporary files that saves of `target` killed midway left beside it. A save in
// progress holds a lock on its temporary file, so only files nobody writes are taken; links and
// other kinds of file are left alone.
void RemoveStaleReplacements(const std::string& target) {
  const fs::path targetPath(target);
  const std::string targetName = targetPath.filename().string();
  std::error_code ec;
  fs::directory_iterator it(targetPath.has_parent_path() ? targetPath.parent_path() : fs::path("."), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsReplacementName(name, targetName)) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(it->path().c_str());
    ::close(fd);
  }
}

// Creates a new temporary file beside `target` that will replace it: with the permissions and,
// as far as the user may, the owner of the existing file, or the default mode for a new file.
// Answers the open descriptor and fills `tempPath`, or -1 with errno set.
int CreateReplacement(const std::string& target, std::string& tempPath) {
  struct stat existing {};
  const bool keep = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = keep ? (existing.st_mode & 07777) : 0666;
  std::random_device rd;
  for (int i = 0; i < kTempNameTries; ++i) {
    std::string temp = target + ".tmp" + std::to_string(rd() % 1000000);
    // Never through an existing name: a stale temporary file or a link planted there is skipped.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Held until the file is closed: tells a save in progress from a stale temporary file.
    static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
    if (keep) {
      // The owner as far as the user may give the file away (at least the group he belongs to),
      // then the mode: a change of owner clears set-id bits, and the umask narrowed the creation.
      static_cast<void>(::fchown(fd, existing.st_uid, existing.st_gid) == 0 ||
                        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0);
      if (::fchmod(fd, mode) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = err;
        return -1;
      }
    }
    tempPath = std::move(temp);
    RemoveStaleReplacements(target);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void CBinaryStream::ReadExact(void* buffer, size_t n) {
  if (n == 0) return;
  if (Read(buffer, n) != n) throw CFileException(CFileException::endOfFile, GetFileName());
}

void CBinaryStream::Require(uint64_t n) const {
  if (GetPosition() > GetLength() || n > Remaining())
    throw CFileException(CFileException::endOfFile, GetFileName());
}

// ---- CDiskFile

CDiskFile::~CDiskFile() { Abort(); }

bool CDiskFile::Open(const std::string& path, Mode mode, CFileException* error) {
  Abort();
  m_strPath = path;
  m_mode = mode;
  m_nLength = 0;
  if (mode == modeRead) {
    m_pFile = std::fopen(path.c_str(), "rb");
    if (m_pFile) {
      std::error_code ec;
      if (std::filesystem::is_directory(path, ec)) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        errno = EISDIR;
      } else {
        std::fseek(m_pFile, 0, SEEK_END);
        long len = std::ftell(m_pFile);
        std::fseek(m_pFile, 0, SEEK_SET);
        m_nLength = len < 0 ? 0 : static_cast<uint64_t>(len);
      }
    }
  } else {
    m_strTargetPath = ResolveLinks(path);
    int fd = m_strTargetPath.empty() ? -1 : CreateReplacement(m_strTargetPath, m_strTempPath);
    if (fd >= 0) {
      m_pFile = ::fdopen(fd, "wb");
      if (!m_pFile) {
        int err = errno;
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(m_strTempPath, ec);
        errno = err;
      }
    }
  }
  if (!m_pFile) {
    int err = errno;
    if (error) *error = CFileException(CFileException::CauseFromErrno(err), path);
    m_strTempPath.clear();
    m_strTargetPath.clear();
    return false;
  }
  return true;
}

void CDiskFile::Close() {
  if (!m_pFile) return;
  bool ok = std::fflush(m_pFile) == 0;
  // The data must be on disk before the rename replaces the old file.
  if (ok && m_mode == modeWrite) ok = ::fsync(fileno(m_pFile)) == 0;
  int err = errno;
  ok = std::fclose(m_pFile) == 0 && ok;
  m_pFile = nullptr;
  if (m_mode == modeWrite) {
    std::string temp = std::move(m_strTempPath);
    m_strTempPath.clear();
    if (ok) {
      std::error_code ec;
      std::filesystem::rename(temp, m_strTargetPath, ec);
      if (ec) {
        ok = false;
        err = ec.value();
      }
    }
    if (!ok) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw CFileException(CFileException::CauseFromErrno(err), m_strPath);
    }
  }
}

void CDiskFile::Abort() {
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  if (!m_strTempPath.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_strTempPath, ec);
    m_strTempPath.clear();
  }
}

size_t CDiskFile::Read(void* buffer, size_t n) {
  if (!m_pFile || m_mode != modeRead) throw CFileException(CFileException::invalidFile, m_strPath);
  size_t got = std::fread(buffer, 1, n, m_pFile);
  if (got < n && std::ferror(m_pFile)) throw CFileException(CFileException::hardIO, m_strPath);
  return got;
}

void CDiskFile::Write(const void* buffer, size_t n) {
  if (!m_pFile || m_mode != modeWrite) throw CFileException(CFileException::invalidFile, m_strPath);
  if (n && std::fwrite(buffer, 1, n, m_pFile) != n)
    throw CFileException(CFileException::CauseFromErrno(errno), m_strPath);
  uint64_t pos = GetPosition();
  if (pos > m_nLength) m_nLength = pos;
}

uint64_t CDiskFile::GetPosition() const {
  if (!m_pFile) return 0;
  long p = std::ftell(m_pFile);
  return p < 0 ? 0 : static_cast<uint64_t>(p);
}

uint64_t CDiskFile::GetLength() const { return m_nLength; }

void CDiskFile::Seek(uint64_t position) {
  if (!m_pFile || std::fseek(m_pFile, static_cast<long>(position), SEEK_SET) != 0)
    throw CFileException(CFileException::badSeek, m_strPath);
}

// ---- CMemoryFile

size_t CMemoryFile::Read(void* buffer, size_t n) {
  if (m_nPos >= m_data.size()) return 0;
  size_t avail = static_cast<size_t>(m_data.size() - m_nPos);
  size_t got = n < avail ? n : avail;
  std::memcpy(buffer, m_data.data() + m_nPos, got);
  m_nPos += got;
  return got;
}

void CMemoryFile::Write(const void* buffer, size_t n) {
  if (n == 0) return;
  const auto end = static_cast<size_t>(m_nPos + n);
  // Half as much again as a large write needs, so that the small writes after it do not move it.
  if (end > m_data.capacity()) m_data.reserve(std::max(2 * m_data.capacity(), end + end / 2));
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (m_nPos == m_data.size()) {
    m_data.insert(m_data.end(), bytes, bytes + n);
  } else {
    if (end > m_data.size()) m_data.resize(end);
    std::memcpy(m_data.data() + m_nPos, buffer, n);
  }
  m_nPos += n;
}

void CMemoryFile::Seek(uint64_t position) {
  if (position > m_data.size()) throw CFileException(CFileException::badSeek, m_strName);
  m_nPos = position;
}

std::vector<uint8_t> CMemoryFile::Detach() {
  m_nPos = 0;
  return std::move(m_data);
}

// ---- values

namespace {

template <typename T>
void WriteLE(CBinaryStream& s, T v) {
  uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
  s.Write(b, sizeof(T));
}

template <typename T>
T ReadLE(CBinaryStream& s) {
  uint8_t b[sizeof(T)];
  s.ReadExact(b, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

}  // namespace

void WriteUInt8(CBinaryStream& s, uint8_t v) { WriteLE(s, v); }
void WriteInt16(CBinaryStream& s, int16_t v) { WriteLE(s, v); }
void WriteInt32(CBinaryStream& s, int32_t v) { WriteLE(s, v); }
void WriteUInt32(CBinaryStream& s, uint32_t v) { WriteLE(s, v); }
void WriteDouble(CBinaryStream& s, double v) { WriteLE(s, v); }
void WriteFloat(CBinaryStream& s, float v) { WriteLE(s, v); }
uint8_t ReadUInt8(CBinaryStream& s) { return ReadLE<uint8_t>(s); }
int16_t ReadInt16(CBinaryStream& s) { return ReadLE<int16_t>(s); }
int32_t ReadInt32(CBinaryStream& s) { return ReadLE<int32_t>(s); }
uint32_t ReadUInt32(CBinaryStream& s) { return ReadLE<uint32_t>(s); }
double ReadDouble(CBinaryStream& s) {
  const double v = ReadLE<double>(s);
  if (s.m_bFiniteDoubles && !std::isfinite(v))
    throw CFileException(CFileException::invalidFile, s.GetFileName());
  return v;
}
float ReadFloat(CBinaryStream& s) { return ReadLE<float>(s); }

}  // namespace platform
