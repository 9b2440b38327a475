#include <gtest/gtest.h>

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
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "Missing.ini"), dir.File("Missing.ini"));
  testsupport::WriteText(dir.File("maindraw.ts1"), "y");
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "maindraw.ts1"), dir.File("maindraw.ts1"));
}

TEST(FileLookup, NamesFromFilesAreReducedToBareNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Element.stl", "Element.stl"},     {"..\\..\\evil.txt", "evil.txt"},
               {"/etc/passwd", "passwd"},          {"C:\\Temp\\a.bmp", "a.bmp"},
               {"..", ""},                         {"sub/..", ""},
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
  const std::vector<uint8_t> expected = {4, 3, 2, 1, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 7};
  EXPECT_EQ(mem.GetData(), expected);
  mem.Seek(0);
  EXPECT_EQ(platform::ReadInt32(mem), 0x01020304);
  EXPECT_EQ(platform::ReadInt16(mem), -2);
  EXPECT_EQ(platform::ReadDouble(mem), 1.0);
  EXPECT_EQ(platform::ReadUInt8(mem), 7);
  EXPECT_THROW(platform::ReadUInt8(mem), CFileException);
}

TEST(BinaryStream, ReadsPastTheEndAndOversizedCountsThrowEndOfFile) {
  CMemoryFile mem(std::vector<uint8_t>{1, 2, 3});
  mem.SetFileName("mem.bin");
  try {
    platform::ReadInt32(mem);
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    EXPECT_EQ(e.m_strFileName, "mem.bin");
  }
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

TEST(DiskFile, OpenFailuresCarryTheirCause) {
  ScratchFolder dir;
  CDiskFile f;
  CFileException error(0, "");
  EXPECT_FALSE(f.Open(dir.File("missing.bin"), CDiskFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_strFileName, dir.File("missing.bin"));
  EXPECT_FALSE(f.Open(dir.File("no/such/folder/x.bin"), CDiskFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}
