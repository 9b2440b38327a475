/*
 * Pins down file lookup, binary values and saving, using memory files and scratch folders. Typed
 * reads and writes go through one stream interface, whether the bytes sit in memory or on disk. A
 * disk save collects its data in a temporary file and replaces the target only in Close, so the
 * tests look at the target before, after and without that call. The later cases repeat the same
 * open, write and close under different conditions: leftovers of earlier saves, links, permission
 * bits and owners.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

using platform::CBinaryStream;
using platform::CDiskFile;
using platform::CFileException;
using platform::CMemoryFile;
using testsupport::ScratchFolder;

TEST(FileLookup, ExactNameFirstThenWithoutCase) {
  ScratchFolder dir;
  testsupport::WriteText(dir.File("MainDraw.TS1"), "x");
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "maindraw.ts1"), dir.File("MainDraw.TS1"));
  EXPECT_EQ(platform::FindPathNoCase(dir.File("MAINDRAW.ts1")), dir.File("MainDraw.TS1"));
  // With no match the requested path comes back as asked for, not an empty string.
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "Missing.ini"), dir.File("Missing.ini"));
  // Needs a file system that tells case apart, so that both spellings exist side by side; the
  // exact one must then win.
  testsupport::WriteText(dir.File("maindraw.ts1"), "y");
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "maindraw.ts1"), dir.File("maindraw.ts1"));
}

TEST(FileLookup, NamesFromFilesAreReducedToBareNames) {
  // Either kind of slash and a drive prefix end the folder part. A last part of ".." leaves an
  // empty name, so a result can be empty even when the input was not.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Element.stl", "Element.stl"},
               {"..\\..\\evil.txt", "evil.txt"},
               {"/etc/passwd", "passwd"},
               {"C:\\Temp\\a.bmp", "a.bmp"},
               {"..", ""},
               {"sub/..", ""},
               {"C:x.gif", "x.gif"}};
  for (const auto& c : cases) EXPECT_EQ(platform::BareFileName(c.in), c.out) << c.in;
  EXPECT_EQ(platform::NormalizeSeparators("Projects\\A\\Settings.ini"), "Projects/A/Settings.ini");
}

TEST(BinaryStream, ValuesAreLittleEndianWithFixedWidths) {
  CMemoryFile mem;
  platform::WriteInt32(mem, 0x01020304);
  platform::WriteInt16(mem, -2);
  platform::WriteDouble(mem, 1.0);
  platform::WriteUInt8(mem, 7);
  // 4 + 2 + 8 + 1 = 15 bytes without padding. -2 is 0xFFFE and gives FE FF; 1.0 is
  // 0x3FF0000000000000, so its last two bytes are F0 3F.
  const std::vector<uint8_t> expected = {4, 3, 2, 1, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 7};
  EXPECT_EQ(mem.GetData(), expected);
  // Reading and writing share one position, which stands at the end after the writes.
  mem.Seek(0);
  EXPECT_EQ(platform::ReadInt32(mem), 0x01020304);
  EXPECT_EQ(platform::ReadInt16(mem), -2);
  EXPECT_EQ(platform::ReadDouble(mem), 1.0);
  EXPECT_EQ(platform::ReadUInt8(mem), 7);
  EXPECT_THROW(platform::ReadUInt8(mem), CFileException);
}

TEST(BinaryStream, ReadsPastTheEndAndOversizedCountsThrowEndOfFile) {
  // One byte short of the four that ReadInt32 needs.
  CMemoryFile mem(std::vector<uint8_t>{1, 2, 3});
  mem.SetFileName("mem.bin");
  try {
    platform::ReadInt32(mem);
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    EXPECT_EQ(e.m_strFileName, "mem.bin");
  }
  // Position 1 of 3 leaves two bytes, so Require(2) just fits. For UINT64_MAX a test of position
  // plus count would wrap around to 0 and pass, so the huge count must be refused too.
  mem.Seek(1);
  EXPECT_NO_THROW(mem.Require(2));
  EXPECT_THROW(mem.Require(3), CFileException);
  EXPECT_THROW(mem.Require(UINT64_MAX), CFileException);
}

TEST(DiskFile, WritesReplaceTheTargetOnlyOnClose) {
  ScratchFolder dir;
  const std::string path = dir.File("data.bin");
  testsupport::WriteText(path, "old");
  {
    CDiskFile f;
    ASSERT_TRUE(f.Open(path, CDiskFile::modeWrite));
    platform::WriteInt32(f, 42);
    EXPECT_EQ(testsupport::ReadText(path), "old");
    // Destroyed without Close: the save is dropped, the old file stays.
  }
  EXPECT_EQ(testsupport::ReadText(path), "old");
  {
    CDiskFile f;
    ASSERT_TRUE(f.Open(path, CDiskFile::modeWrite));
    platform::WriteInt32(f, 42);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Close();
  }
  CDiskFile in;
  ASSERT_TRUE(in.Open(path, CDiskFile::modeRead));
  EXPECT_EQ(in.GetLength(), 4u);
  EXPECT_EQ(platform::ReadInt32(in), 42);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(DiskFile, ASaveRemovesTheTemporaryFilesOfKilledSavesOfTheSameFile) {
  namespace fs = std::filesystem;
  ScratchFolder dir;
  // Only the endings tmp123456 and tmp7 mark leftovers of this document. Seven digits, a letter in
  // the ending or another document's name keep a file from being removed.
  for (const char* name : {"doc.ts1.tmp123456", "doc.ts1.tmp7", "doc.ts1.tmp1234567", "doc.ts1.tmpx1",
                           "other.ts1.tmp5", "doc.ts1.tmp42", "doc.ts1"})
    testsupport::WriteText(dir.File(name), "x");
  // The name fits, but it is a link: both the link and the file it points to must survive.
  fs::create_symlink("other.ts1.tmp5", dir.File("doc.ts1.tmp8"));
  // A save in progress elsewhere holds its temporary file locked.
  const int busy = ::open(dir.File("doc.ts1.tmp42").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  // A flock lock belongs to the opened descriptor, so the save below meets it as a foreign lock
  // although it runs in the same process. It has to be held until after Close.
  ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);
  {
    CDiskFile f;
    ASSERT_TRUE(f.Open(dir.File("doc.ts1"), CDiskFile::modeWrite));
    platform::WriteInt32(f, 1);
    f.Close();
  }
  ::close(busy);
  EXPECT_EQ(testsupport::FolderNames(dir.Path()),
            (std::vector<std::string>{"doc.ts1", "doc.ts1.tmp1234567", "doc.ts1.tmp42", "doc.ts1.tmp8",
                                      "doc.ts1.tmpx1", "other.ts1.tmp5"}));
}

TEST(DiskFile, OpenFailuresCarryTheirCause) {
  ScratchFolder dir;
  CDiskFile f;
  // Placeholder values, which a failing Open must overwrite.
  CFileException error(0, "");
  EXPECT_FALSE(f.Open(dir.File("missing.bin"), CDiskFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_strFileName, dir.File("missing.bin"));
  // A missing folder is already reported by Open, not first by Close when the data would be lost.
  EXPECT_FALSE(f.Open(dir.File("no/such/folder/x.bin"), CDiskFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

namespace {

// A failed ASSERT leaves only this helper; the caller goes on and notices through its own checks.
void WriteThrough(const std::string& path, const std::string& text) {
  CDiskFile f;
  ASSERT_TRUE(f.Open(path, CDiskFile::modeWrite));
  f.Write(text.data(), text.size());
  f.Close();
}

}  // namespace

TEST(DiskFile, SaveThroughALinkReplacesTheTargetAndKeepsTheLink) {
  namespace fs = std::filesystem;
  // The link's text as written, relative ones resolved from the link's own folder.
  struct Case {
    const char* name;
    std::string link;
    bool chained;
  };
  ScratchFolder dir;
  fs::create_directories(dir.File("real"));
  const Case cases[] = {
      {"absolute", dir.File("real/data.bin"), false},
      {"relative", "real/data.bin", false},
      {"through a second link", "second.lnk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.File("real/data.bin");
    testsupport::WriteText(target, "old");
    // 0600 differs from the usual mode of a new file, so a replacement that forgot to copy the
    // mode would show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    if (c.chained) fs::create_symlink("real/data.bin", dir.File("second.lnk"));
    fs::create_symlink(c.link, dir.File("data.lnk"));

    WriteThrough(dir.File("data.lnk"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.File("data.lnk")));
    // The text must be unchanged: a relative link may not come back as an absolute one.
    EXPECT_EQ(fs::read_symlink(dir.File("data.lnk")).string(), c.link);
    if (c.chained) {
      EXPECT_TRUE(fs::is_symlink(dir.File("second.lnk")));
    }
    EXPECT_EQ(testsupport::ReadText(target), "new");
    EXPECT_EQ(testsupport::FileMode(target), 0600);
    // The temporary file went beside the target and is gone.
    EXPECT_EQ(testsupport::FolderNames(dir.File("real")), std::vector<std::string>{"data.bin"});

    // The next case creates links of the same names, which would fail while these exist.
    fs::remove(dir.File("data.lnk"));
    if (c.chained) fs::remove(dir.File("second.lnk"));
  }
  // A dangling link gets its target made.
  fs::create_symlink("real/made.bin", dir.File("dangling.lnk"));
  WriteThrough(dir.File("dangling.lnk"), "made");
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.lnk")));
  EXPECT_EQ(testsupport::ReadText(dir.File("real/made.bin")), "made");
  // A loop of links is refused with the path named.
  fs::create_symlink("loop.b", dir.File("loop.a"));
  // loop.a leads to loop.b and back, so following the links never reaches a file. The error names
  // the path that was passed in.
  fs::create_symlink("loop.a", dir.File("loop.b"));
  CDiskFile f;
  CFileException error(0, "");
  EXPECT_FALSE(f.Open(dir.File("loop.a"), CDiskFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_EQ(error.m_strFileName, dir.File("loop.a"));
}

TEST(DiskFile, ReplacementKeepsModeAndOwnerNewFilesGetTheDefaultMode) {
  ScratchFolder dir;
  // 0444 belongs here because the file is replaced, not opened for writing, so a read-only target
  // can still be saved and stays read-only.
  for (int mode : {0600, 0640, 0755, 0444}) {
    SCOPED_TRACE(mode);
    const std::string path = dir.File("kept.bin");
    testsupport::WriteText(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    WriteThrough(path, "new");
    EXPECT_EQ(testsupport::ReadText(path), "new");
    EXPECT_EQ(testsupport::FileMode(path), mode);
  }

  // New files get 0666 less the bits of the umask: with 027 that is 0640.
  struct NewCase {
    mode_t umask;
    int mode;
  } made[] = {{022, 0644}, {077, 0600}, {027, 0640}};
  for (const NewCase& c : made) {
    SCOPED_TRACE(c.mode);
    // The mode appears in decimal, 0644 as made420.bin; what counts is that each case gets a name
    // not used before.
    const std::string path = dir.File("made" + std::to_string(c.mode) + ".bin");
    // The umask holds for the whole process, so it is changed for this one write and put back at
    // once.
    const mode_t saved = ::umask(c.umask);
    WriteThrough(path, "x");
    ::umask(saved);
    EXPECT_EQ(testsupport::FileMode(path), c.mode);
  }

  // Only the superuser may give a file away; the owner then stays the file's.
  if (::geteuid() != 0) GTEST_SKIP() << "owner kept only where the user may set it";
  const std::string owned = dir.File("owned.bin");
  testsupport::WriteText(owned, "old");
  // Plain numbers, which need no matching account. They differ from each other so that swapped
  // user and group ids would show.
  ASSERT_EQ(::chown(owned.c_str(), 4321, 4322), 0);
  WriteThrough(owned, "new");
  struct stat st {};
  ASSERT_EQ(::stat(owned.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
}
