// Shared helpers of the unit tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh empty folder under the system temp folder, removed with its contents at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // The folder, ending in '/'.
  const std::string& Path() const { return m_strPath; }
  // Path() + name.
  std::string File(const std::string& name) const { return m_strPath + name; }

 private:
  std::string m_strPath;
};

// The path of a fixture under tests/data/.
std::string DataPath(const std::string& name);
// The install folder of the source tree (resources/install/), ending in '/'.
std::string InstallFolder();
// Points fontconfig at the tests' configuration, which sees tests/data/fonts alone, so that text
// draws the same on every machine. Call before the Qt application object is made.
void UseBundledFontsOnly();
// Where a test leaves a file for inspection (the picture a failed comparison drew): the folder
// $QM_TEST_OUTPUT_DIR, else the build tree's test-output/, else the system temp folder, made when
// missing; never the source tree.
std::string OutputPath(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);
// The permission bits of a file (links followed), or -1 when it is missing.
int FileMode(const std::string& path);
// The names of a folder's entries, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// Makes a file unreadable to this process for the object's life: its mode becomes 0 and, when the
// process runs as root (which reads any file), the effective user becomes "nobody" with the file's
// folder opened to every user, so writes that do not need the file's content still succeed.
class ScopedUnreadableFile {
 public:
  explicit ScopedUnreadableFile(const std::string& path);
  ~ScopedUnreadableFile();
  ScopedUnreadableFile(const ScopedUnreadableFile&) = delete;
  ScopedUnreadableFile& operator=(const ScopedUnreadableFile&) = delete;

 private:
  std::string m_strPath;
  int m_nMode = 0;
  bool m_bSwitchedUser = false;
};

// Makes a folder refuse new files for the object's life: its mode becomes 0555 and, when the
// process runs as root (which writes anywhere), the effective user becomes "nobody" with the
// folder's parent opened to every user, so the folder is reached and really refuses.
class ScopedReadOnlyFolder {
 public:
  explicit ScopedReadOnlyFolder(const std::string& folder);
  ~ScopedReadOnlyFolder();
  ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
  ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

 private:
  std::string m_strFolder, m_strParent;
  int m_nMode = 0, m_nParentMode = 0;
  bool m_bSwitchedUser = false;
};

// Counts how often one file is written, as the file system reports it: another file renamed
// onto its name (a save through a temporary file) or the file closed after writing.
class FileWriteCounter {
 public:
  explicit FileWriteCounter(const std::string& path);
  ~FileWriteCounter();
  FileWriteCounter(const FileWriteCounter&) = delete;
  FileWriteCounter& operator=(const FileWriteCounter&) = delete;
  // Writes seen since construction.
  int Count();

 private:
  int m_fd = -1;
  std::string m_strName;
  int m_nCount = 0;
};

}  // namespace testsupport
