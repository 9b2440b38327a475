// Packed drawing files through minizip: the first-entry extraction and the one-entry writer.
#include "documents/PackedFile.h"

#include <unzip.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "platform/BinaryStream.h"
#include "shell/Globals.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr const char* kEntryName = "a.dat";
constexpr size_t kChunk = 65536;

std::string TempFolder() {
  if (!g_strTempFolder.empty()) return g_strTempFolder;
  std::error_code ec;
  std::string folder = fs::temp_directory_path(ec).string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Names that would place the entry elsewhere if it were extracted by name.
bool IsUnsafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() > 1 && name[1] == ':') return true;
  std::string part;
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

struct UnzCloser {
  unzFile f;
  ~UnzCloser() {
    if (f) unzClose(f);
  }
};

}  // namespace

bool IsPackedFile(CBinaryStream& file) {
  char magic[2] = {};
  file.Seek(0);
  const size_t n = file.Read(magic, 2);
  file.Seek(0);
  return n == 2 && magic[0] == 'P' && magic[1] == 'K';
}

std::string MakeUniqueTempPath(const std::string& path) {
  const fs::path p(path);
  const std::string folder = TempFolder();
  const std::string stem = p.stem().string();
  const std::string ext = p.extension().string();
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::string candidate = folder + stem + std::to_string(n) + ext;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

std::string UnpackToTempFile(const std::string& path) {
  UnzCloser zip{unzOpen64(path.c_str())};
  if (!zip.f || unzGoToFirstFile(zip.f) != UNZ_OK) return {};
  char name[1024] = {};
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(zip.f, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) return {};
  if (IsUnsafeEntryName(name)) return {};
  if (unzOpenCurrentFile(zip.f) != UNZ_OK) return {};
  const std::string temp = MakeUniqueTempPath(path);
  CDiskFile out;
  bool ok = out.Open(temp, CDiskFile::modeWrite);
  std::vector<char> buffer(kChunk);
  try {
    while (ok) {
      const int n = unzReadCurrentFile(zip.f, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (n < 0) ok = false;
      if (n <= 0) break;
      out.Write(buffer.data(), static_cast<size_t>(n));
    }
    // A damaged archive fails its checksum test here.
    if (unzCloseCurrentFile(zip.f) != UNZ_OK) ok = false;
    if (ok) out.Close();
  } catch (const CFileException&) {
    ok = false;
  }
  if (!ok) {
    out.Abort();
    return {};
  }
  return temp;
}

bool WriteZipFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::random_device rd;
  const std::string temp = path + ".tmp" + std::to_string(rd() % 1000000);
  zipFile zip = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  zip_fileinfo info;
  std::memset(&info, 0, sizeof(info));
  bool ok = zipOpenNewFileInZip64(zip, kEntryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, data.size() >= 0xFFFFFFFFu ? 1 : 0) == ZIP_OK;
  for (size_t at = 0; ok && at < data.size(); at += kChunk) {
    const size_t n = std::min(kChunk, data.size() - at);
    ok = zipWriteInFileInZip(zip, data.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
  }
  if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  std::error_code ec;
  if (ok) {
    fs::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}
