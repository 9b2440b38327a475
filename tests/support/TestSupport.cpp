/*
 * Gives tests scratch folders, whole-file reads and writes, fixture and output paths, and scoped
 * changes to permissions. The two permission scopes record the old mode through FileMode before
 * changing it and, as root, also switch the effective user, which affects the whole process; their
 * destructors take the user back first, then restore the mode. The write counter lets the kernel
 * queue events from its construction on and tallies them when asked.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

ScratchFolder::ScratchFolder() {
  std::random_device rd;
  // create_directory answers false for a name already taken, so an existing folder is never
  // adopted; another random name is tried instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() / ("qm_test_" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      m_strPath = p.string() + "/";
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(m_strPath, ec);
}

std::string DataPath(const std::string& name) { return std::string(QM_TEST_DATA_DIR) + name; }

std::string InstallFolder() { return QM_INSTALL_FOLDER; }

void UseBundledFontsOnly() { ::setenv("FONTCONFIG_FILE", QM_TEST_FONTCONFIG_FILE, 1); }

std::string OutputPath(const std::string& name) {
  std::vector<fs::path> folders;
  if (const char* env = std::getenv("QM_TEST_OUTPUT_DIR"); env && *env) folders.emplace_back(env);
  folders.emplace_back(QM_TEST_OUTPUT_DIR);
  folders.push_back(fs::temp_directory_path() / "qm_test_output");
  // Tested with is_directory, since create_directories also answers false for a folder that was
  // already there.
  for (const fs::path& folder : folders) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::is_directory(folder, ec)) return (folder / name).string();
  }
  return (folders.back() / name).string();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path) {
  auto bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

int FileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  // Keeps the setuid, setgid and sticky bits beside the rwx ones, so that a later chmod can
  // restore them too.
  return static_cast<int>(st.st_mode & 07777);
}

ScopedUnreadableFile::ScopedUnreadableFile(const std::string& path)
    : m_strPath(path), m_nMode(FileMode(path)) {
  ::chmod(path.c_str(), 0);
  if (::geteuid() == 0) {
    ::chmod(fs::path(path).parent_path().c_str(), 0777);
    // The real user stays root, which lets the destructor switch back. The folder is opened before
    // this, while the process still has root's rights.
    if (::seteuid(65534) != 0) throw std::runtime_error("cannot switch to an unprivileged user");
    m_bSwitchedUser = true;
  }
}

ScopedUnreadableFile::~ScopedUnreadableFile() {
  // Root comes back before the chmod, which needs the file's owner or root. A destructor cannot
  // throw, and later tests must not run as the wrong user, so failure aborts.
  if (m_bSwitchedUser && ::seteuid(0) != 0) std::abort();
  ::chmod(m_strPath.c_str(), static_cast<mode_t>(m_nMode));
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder(const std::string& folder)
    : m_strFolder(fs::path(folder).lexically_normal().string()) {
  // For "/tmp/a/" parent_path gives "/tmp/a"; without the slash it gives "/tmp", the real parent.
  if (!m_strFolder.empty() && m_strFolder.back() == '/') m_strFolder.pop_back();
  m_strParent = fs::path(m_strFolder).parent_path().string();
  m_nMode = FileMode(m_strFolder);
  m_nParentMode = FileMode(m_strParent);
  ::chmod(m_strFolder.c_str(), 0555);
  if (::geteuid() == 0) {
    ::chmod(m_strParent.c_str(), 0777);
    if (::seteuid(65534) != 0) throw std::runtime_error("cannot switch to an unprivileged user");
    m_bSwitchedUser = true;
  }
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder() {
  if (m_bSwitchedUser && ::seteuid(0) != 0) std::abort();
  ::chmod(m_strFolder.c_str(), static_cast<mode_t>(m_nMode));
  ::chmod(m_strParent.c_str(), static_cast<mode_t>(m_nParentMode));
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

FileWriteCounter::FileWriteCounter(const std::string& path) {
  const fs::path p(path);
  m_strName = p.filename().string();
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Watches the folder, since a watch on the file would stay with the old inode after a rename.
  // The close of a differently named temporary file is not counted, its rename onto the name is.
  if (m_fd < 0 || ::inotify_add_watch(m_fd, p.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
    throw std::runtime_error("cannot watch " + path);
}

FileWriteCounter::~FileWriteCounter() {
  if (m_fd >= 0) ::close(m_fd);
}

int FileWriteCounter::Count() {
  // The kernel queues the events before the writing call returns, so all are there to read.
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    // The descriptor is non-blocking, so an empty queue returns -1 and ends the loop. m_nCount
    // keeps the total; a later call adds just the new events.
    ssize_t got = ::read(m_fd, buffer, sizeof(buffer));
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && m_strName == event->name) ++m_nCount;
      // Records vary in length, as len includes the name's null padding: a 16-byte header with len
      // 16 moves at by 32.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return m_nCount;
}

}  // namespace testsupport
