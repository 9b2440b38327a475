// Packed drawing files through minizip: the first-entry extraction and the one-entry writer.
#include "documents/PackedFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "drawing/model/MioMemFile.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Both writers give their entry this name; the readers take the first entry and do not look for
// it.
constexpr const char* kEntryName = "a.dat";
// Data passes through minizip in pieces of this size because its read and write calls take an
// unsigned count, which a size_t length may exceed.
constexpr size_t kChunk = 65536;
constexpr unsigned kIdsWriting = 63226;
constexpr size_t kProgressAbove = 200000;
constexpr unsigned kIdsUnknownFormat = 62981;
// An entry inflates to at most this many times its stored size, and never beyond the cap.
constexpr uint64_t kMaxInflateRatio = 256;
// The cap takes over from the ratio at 4 MiB stored, since 4 MiB times 256 is 1 GiB.
constexpr uint64_t kMaxInflatedSize = uint64_t{1} << 30;
// Temporary names are numbered up to this; beyond, the folder is taken as unusable.
constexpr int kMaxTempNumber = 100000;
// Entries are recognised by their first four bytes.
constexpr size_t kDocumentMagicSize = 4;

// A byte buffer that minizip reads and writes through its ioapi. Writing never grows it past
// its capacity: a write that would is cut short, which the writer reports as an error.
struct MemoryArchive {
  // When writing, the size of this vector is the furthest point written so far, not the space
  // left.
  std::vector<uint8_t> bytes;
  size_t capacity = 0;
  // May lie beyond the end of bytes after a seek, so reads and writes compare it with the size
  // first.
  size_t position = 0;
};

// The stream handle is simply the opaque pointer, so the path given to minizip is ignored and the
// archive struct must outlive the zip handle. The disk variant uses it too.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<MemoryArchive*>(stream);
  // A position at or past the end gives 0 bytes; without the test the subtraction would wrap to a
  // huge count.
  const size_t n = m->position < m->bytes.size() ? std::min<size_t>(size, m->bytes.size() - m->position) : 0;
  if (n) std::memcpy(buf, m->bytes.data() + m->position, n);
  m->position += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK MemWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* m = static_cast<MemoryArchive*>(stream);
  if (m->position > m->capacity) return 0;
  // With capacity 100 and position 90, a write of 20 stores 10 bytes and answers 10, which minizip
  // sees as a failed write.
  const size_t n = std::min<size_t>(size, m->capacity - m->position);
  // The buffer grows just for bytes past its end. When minizip seeks back to complete an entry's
  // header, the rewrite leaves the size alone.
  if (m->position + n > m->bytes.size()) m->bytes.resize(m->position + n);
  if (n) std::memcpy(m->bytes.data() + m->position, buf, n);
  m->position += n;
  return static_cast<uLong>(n);
}

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->position; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<MemoryArchive*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR)
    base = m->position;
  else if (origin == ZLIB_FILEFUNC_SEEK_END)
    base = m->bytes.size();
  // While writing, a seek may go past the bytes present but not past the capacity; a gap is filled
  // with zeros by the next write's resize.
  if (base + offset > std::max(m->bytes.size(), m->capacity)) return -1;
  m->position = static_cast<size_t>(base + offset);
  return 0;
}

// Closing is left to the owner: the buffer is still needed afterwards, and a disk file must stay
// open so that WriteZipFile can choose between Close and Abort.
int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

// The returned table points to the archive without owning it.
zlib_filefunc64_def MemoryFileFuncs(MemoryArchive& archive) {
  zlib_filefunc64_def f{};
  f.zopen64_file = MemOpen;
  f.zread_file = MemRead;
  f.zwrite_file = MemWrite;
  f.ztell64_file = MemTell;
  f.zseek64_file = MemSeek;
  f.zclose_file = MemClose;
  f.zerror_file = MemError;
  f.opaque = &archive;
  return f;
}

// minizip writing into a CDiskFile opened for writing. The C library cannot carry an exception:
// the first file error is kept here and the call answers a short count or -1.
struct DiskArchive {
  CDiskFile file;
  // Once set, it stays: Guard then refuses each further action, so the cause reported is the first
  // one and not a consequence of it.
  std::optional<CFileException> error;

  template <typename F>
  bool Guard(F&& action) {
    if (error) return false;
    try {
      action();
      return true;
    } catch (const CFileException& e) {
      error = e;
      return false;
    }
  }
};

// Creating an archive from scratch reads nothing back, so there is no real read here.
uLong ZCALLBACK DiskRead(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK DiskWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* d = static_cast<DiskArchive*>(stream);
  // Answers the whole size or 0; a caught file error thus reaches minizip as a short write.
  return d->Guard([&] { d->file.Write(buf, size); }) ? size : 0;
}

ZPOS64_T ZCALLBACK DiskTell(voidpf, voidpf stream) {
  return static_cast<DiskArchive*>(stream)->file.GetPosition();
}

long ZCALLBACK DiskSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* d = static_cast<DiskArchive*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR)
    base = d->file.GetPosition();
  else if (origin == ZLIB_FILEFUNC_SEEK_END)
    base = d->file.GetLength();
  return d->Guard([&] { d->file.Seek(base + offset); }) ? 0 : -1;
}

int ZCALLBACK DiskError(voidpf, voidpf stream) { return static_cast<DiskArchive*>(stream)->error ? 1 : 0; }

zlib_filefunc64_def DiskFileFuncs(DiskArchive& archive) {
  zlib_filefunc64_def f{};
  f.zopen64_file = MemOpen;
  f.zread_file = DiskRead;
  f.zwrite_file = DiskWrite;
  f.ztell64_file = DiskTell;
  f.zseek64_file = DiskSeek;
  f.zclose_file = MemClose;
  f.zerror_file = DiskError;
  f.opaque = &archive;
  return f;
}

// Names that would place the entry elsewhere if it were extracted by name.
bool IsUnsafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() > 1 && name[1] == ':') return true;
  std::string part;
  // The loop runs one step past the last character so that the final part is tested too. "a/../b"
  // is refused at its second slash, while "a..b" passes because a whole part must equal "..".
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (part == "..") return true;
      part.clear();
    } else {
      part += name[i];
    }
  }
  return false;
}

// Closes the archive on each early return of the functions that unpack.
struct UnzCloser {
  unzFile f;
  ~UnzCloser() {
    if (f) unzClose(f);
  }
};

}  // namespace

std::string ProgramTempFolder() {
  if (!g_strTempFolder.empty()) return g_strTempFolder;
  std::error_code ec;
  std::string folder = fs::temp_directory_path(ec).string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsPackedFile(CBinaryStream& file) {
  char magic[2] = {};
  file.Seek(0);
  // A file shorter than two bytes counts as plain.
  const size_t n = file.Read(magic, 2);
  file.Seek(0);
  return n == 2 && magic[0] == 'P' && magic[1] == 'K';
}

std::string MakeUniqueTempPath(const std::string& path, const std::string& inFolder) {
  const fs::path p(path);
  const std::string folder = inFolder.empty() ? ProgramTempFolder() : inFolder;
  const std::string stem = p.stem().string();
  const std::string ext = p.extension().string();
  for (int n = 1; n < kMaxTempNumber; ++n) {
    // The folder is joined as it stands, so it must end in '/'. For "/d/plan.x" and "/tmp/" the
    // names tried are "/tmp/plan1.x", "/tmp/plan2.x" and so on.
    std::string candidate = folder + stem + std::to_string(n) + ext;
    // Taken by creating it: of processes looking at the same time, one only gets each name.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      // The empty file stays behind to hold the name until the caller writes or removes it.
      return candidate;
    }
    // Another number helps only when the name is taken; an error such as a missing folder or
    // denied access would repeat for each one.
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string UnpackToTempFile(const std::string& path, const std::string& folder,
                             std::initializer_list<std::string_view> magics) {
  UnzCloser zip{unzOpen64(path.c_str())};
  if (!zip.f || unzGoToFirstFile(zip.f) != UNZ_OK) return {};
  char name[1024] = {};
  unz_file_info64 info;
  // The size passed is one less than the zeroed buffer, so the name stays terminated even when it
  // is cut.
  if (unzGetCurrentFileInfo64(zip.f, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
    return {};
  if (IsUnsafeEntryName(name)) return {};
  // A bomb is refused by what it declares and, should it lie, by what it yields.
  const uint64_t bound =
      std::min(kMaxInflatedSize, kMaxInflateRatio * std::max<uint64_t>(info.compressed_size, 1));
  // An entry stored in 1,000 bytes may declare up to 256,000; one declaring 300,000 is refused
  // before any inflating.
  if (info.uncompressed_size > bound) return {};
  if (unzOpenCurrentFile(zip.f) != UNZ_OK) return {};
  // Nothing is written before the entry shows a document header.
  std::vector<char> buffer(kChunk);
  size_t head = 0;
  // A read may yield fewer bytes than asked for, so it repeats until four are there; an entry that
  // ends earlier is refused.
  while (head < kDocumentMagicSize) {
    const int n =
        unzReadCurrentFile(zip.f, buffer.data() + head, static_cast<unsigned>(kDocumentMagicSize - head));
    if (n <= 0) return {};
    head += static_cast<size_t>(n);
  }
  const std::string_view head4(buffer.data(), kDocumentMagicSize);
  // The comparison is with exactly four bytes, so a magic of another length cannot match.
  if (std::none_of(magics.begin(), magics.end(), [&](std::string_view m) { return head4 == m; })) return {};
  // From here on a file exists on disk, and each later failure has to go through the removal
  // below.
  const std::string temp = MakeUniqueTempPath(path, folder);
  if (temp.empty()) return {};
  CDiskFile out;
  bool ok = out.Open(temp, CDiskFile::modeWrite);
  // The header bytes already taken count towards the bound.
  uint64_t total = head;
  try {
    if (ok) out.Write(buffer.data(), head);
    while (ok) {
      const int n = unzReadCurrentFile(zip.f, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (n < 0) ok = false;
      if (n <= 0) break;
      total += static_cast<uint64_t>(n);
      if (total > bound) ok = false;
      if (ok) out.Write(buffer.data(), static_cast<size_t>(n));
    }
    // A damaged archive fails its checksum test here.
    if (unzCloseCurrentFile(zip.f) != UNZ_OK && ok) ok = false;
    // Closing stays inside the try because it can still fail with a file error, which must also
    // lead to the removal.
    if (ok) out.Close();
  } catch (const CFileException&) {
    ok = false;
  }
  if (!ok) {
    // Abort gives up the written data; the remove then deletes the placeholder that
    // MakeUniqueTempPath created.
    out.Abort();
    std::error_code ec;
    fs::remove(temp, ec);
    return {};
  }
  return temp;
}

bool WriteZipFile(const std::string& path, const std::vector<uint8_t>& data, bool showProgress,
                  CFileException* error) {
  // Through CDiskFile: a temporary file renamed over the target, links and modes kept.
  DiskArchive disk;
  // Serves as the cause when minizip fails without any file error having been recorded.
  CFileException failure(CFileException::genericException, path);
  if (!disk.file.Open(path, CDiskFile::modeWrite, &failure)) {
    if (error) *error = failure;
    return false;
  }
  zlib_filefunc64_def funcs = DiskFileFuncs(disk);
  zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &funcs);
  bool ok = zip != nullptr;
  zip_fileinfo info;
  std::memset(&info, 0, sizeof(info));
  info.tmz_date.tm_mday = 1;  // 1980-01-01: a day 0 is no date
  // The last argument asks for zip64 sizes once the data reaches 0xFFFFFFFF bytes, which the
  // 32-bit size fields cannot express.
  ok = ok && zipOpenNewFileInZip64(zip, kEntryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, data.size() >= 0xFFFFFFFFu ? 1 : 0) == ZIP_OK;
  std::unique_ptr<IProgress> progress;
  if (ok && showProgress && data.size() > kProgressAbove) {
    progress = GetUserInterface().CreateProgress(LoadString(kIdsWriting), ProgressKind::BarOnly);
    progress->SetText(LoadString(kIdsWriting));
  }
  // The display moves after more than a thirtieth of the data. For 3,000,000 bytes that is
  // 100,000, so with chunks of 65,536 it moves at every second chunk.
  const size_t update = data.size() / 30;
  size_t shown = 0;
  for (size_t at = 0; ok && at < data.size(); at += kChunk) {
    const size_t n = std::min(kChunk, data.size() - at);
    ok = zipWriteInFileInZip(zip, data.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
    if (progress && at + n - shown > update) {
      shown = at + n;
      progress->SetPosition(static_cast<long long>(shown), static_cast<long long>(data.size()));
    }
  }
  progress.reset();
  if (zip) {
    // Both closes run even after a failed write, because they release minizip's state; the second
    // also writes the central directory.
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  }
  // The target is replaced only at this point, after minizip has finished without error. A failing
  // Close is recorded by Guard and ends in the Abort below.
  if (ok && !disk.error) ok = disk.Guard([&disk] { disk.file.Close(); });
  if (ok) return true;
  disk.file.Abort();
  if (error) *error = disk.error.value_or(failure);
  return false;
}

bool ZipToMemory(const uint8_t* data, size_t length, size_t capacity, std::vector<uint8_t>& archive) {
  archive.clear();
  MemoryArchive memory;
  memory.capacity = capacity;
  // Reserving the full capacity up front means the resizes in MemWrite do not reallocate.
  memory.bytes.reserve(capacity);
  zlib_filefunc64_def funcs = MemoryFileFuncs(memory);
  zipFile zip = zipOpen2_64("a.zip", APPEND_STATUS_CREATE, nullptr, &funcs);
  if (!zip) return false;
  zip_fileinfo info;
  std::memset(&info, 0, sizeof(info));
  info.tmz_date.tm_mday = 1;  // 1980-01-01: a day 0 is no date
  bool ok = zipOpenNewFileInZip64(zip, kEntryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_BEST_SPEED, length >= 0xFFFFFFFFu ? 1 : 0) == ZIP_OK;
  for (size_t at = 0; ok && at < length; at += kChunk) {
    const size_t n = std::min(kChunk, length - at);
    ok = zipWriteInFileInZip(zip, data + at, static_cast<unsigned>(n)) == ZIP_OK;
  }
  if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
  // The central directory is written here, so the capacity must hold the zip headers as well as
  // the deflated data; if it does not fit, the result is false.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) return false;
  archive = std::move(memory.bytes);
  return true;
}

bool UnzipFromMemory(const std::vector<uint8_t>& archive, size_t length, std::vector<uint8_t>& out) {
  out.clear();
  MemoryArchive memory;
  memory.bytes = archive;
  memory.capacity = archive.size();
  zlib_filefunc64_def funcs = MemoryFileFuncs(memory);
  // Declared after memory and funcs, so it is destroyed first and closes the archive while its
  // buffer still exists.
  UnzCloser zip{unzOpen2_64("a.zip", &funcs)};
  if (!zip.f || unzGoToFirstFile(zip.f) != UNZ_OK || unzOpenCurrentFile(zip.f) != UNZ_OK) return false;
  std::vector<uint8_t> buffer(length);
  size_t got = 0;
  while (got < length) {
    const int n =
        unzReadCurrentFile(zip.f, buffer.data() + got, static_cast<unsigned>(std::min(kChunk, length - got)));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  char extra;
  // One more byte is asked for to prove that the entry ends here: with length 100, an entry of 101
  // bytes yields 1 and is refused. A short entry fails on got.
  const bool atEnd = got == length && unzReadCurrentFile(zip.f, &extra, 1) == 0;
  // The close comes first in the test so that it runs in either case; it reports a checksum
  // mismatch once the entry has been read to its end.
  if (unzCloseCurrentFile(zip.f) != UNZ_OK || !atEnd) return false;
  out = std::move(buffer);
  return true;
}

EReadStatus ReadDocumentFile(const std::string& path, const std::string& tempFolder, std::string_view magic,
                             const StreamReader& read) {
  bool packed = false;
  const EReadStatus status = ReadTableFile(path, [&](CBinaryStream& file) {
    packed = IsPackedFile(file);
    // A packed file is only recognised in this pass; its content is read below, after this stream
    // is done with.
    return packed ? EReadStatus::ok : read(file);
  });
  if (!packed || status != EReadStatus::ok) return status;
  const std::string temp = UnpackToTempFile(path, tempFolder, {magic});
  if (temp.empty()) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return EReadStatus::reported;
  }
  // Read from memory under the packed file's own name, so that references resolve against its
  // folder and messages name it.
  std::vector<uint8_t> bytes;
  {
    CDiskFile unpacked;
    if (unpacked.Open(temp, CDiskFile::modeRead)) {
      bytes.resize(unpacked.GetLength());
      // A short read leaves no bytes at all, so read meets an empty stream instead of a truncated
      // document.
      if (unpacked.Read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    }
  }
  std::error_code ec;
  // Deleted before read runs, so the temporary file is gone however the reading ends.
  fs::remove(temp, ec);
  CMemoryFile memory(std::move(bytes));
  memory.SetFileName(path);
  return ReadReportingErrors(memory, path, read);
}

bool SaveDocumentFile(const std::string& path, bool packed,
                      const std::function<void(CBinaryStream&, bool showProgress)>& write) {
  if (!packed) return WriteTableFile(path, [&write](CBinaryStream& file) { write(file, true); });
  CMioMemFile memory;
  memory.m_bFileImage = true;
  try {
    // The whole stream is built in memory before the target is opened, so an error thrown here
    // leaves an existing file untouched.
    write(memory, false);
  } catch (const CFileException& e) {
    ReportFileException(path, e);
    return false;
  }
  CFileException error(CFileException::genericException, path);
  if (WriteZipFile(path, memory.GetData(), false, &error)) return true;
  ReportFileException(path, error);
  return false;
}
