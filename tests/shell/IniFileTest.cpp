// Settings file access: defaults, number forms, limits, removal, case and encoding on disk.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

TEST(IniFile, MissingFileKeyAndSectionGiveDefaults) {
  ScratchFolder dir;
  CIniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.GetInt("S", "k", 7), 7);
  EXPECT_EQ(ini.GetString("S", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.GetDouble("S", "k", 2.5), 2.5);
  // The default of GetDouble passes through "%.8lf".
  EXPECT_EQ(ini.GetDouble("S", "k", 1e-9), 0.0);
  EXPECT_EQ(ini.GetDouble("S", "k", 0.123456789), 0.12345679);
  EXPECT_FALSE(testsupport::Exists(dir.File("none.ini")));

  WriteText(dir.File("a.ini"), "[S]\r\nother=1\r\n");
  CIniFile a(dir.File("a.ini"));
  EXPECT_EQ(a.GetInt("S", "k", -3), -3);
  EXPECT_EQ(a.GetInt("T", "other", -4), -4);
}

TEST(IniFile, NumbersAreWrittenInTheProgramsForms) {
  ScratchFolder dir;
  CIniFile ini(dir.File("n.ini"));
  ASSERT_TRUE(ini.WriteDouble("Num", "two", 2.0));
  ASSERT_TRUE(ini.WriteDouble("Num", "fine", 0.123456789));
  ASSERT_TRUE(ini.WriteInt("Num", "neg", -42));
  EXPECT_EQ(ReadText(dir.File("n.ini")), "[Num]\r\ntwo=2.00000000\r\nfine=0.12345679\r\nneg=-42\r\n");
  EXPECT_EQ(ini.GetDouble("Num", "fine", 0), 0.12345679);
  EXPECT_EQ(ini.GetInt("Num", "neg", 0), -42);
  EXPECT_EQ(ini.GetString("Num", "two", ""), "2.00000000");
}

TEST(IniFile, ValuesAreReadLikeTheProfileCalls) {
  ScratchFolder dir;
  WriteText(dir.File("v.ini"),
            "[V]\n"
            "  spaced  =   12 apples  \n"
            "text=abc\n"
            "empty=\n"
            "quoted=\"  q  \"\n"
            "num=3.5e1xyz\n"
            "dup=first\n"
            "dup=second\n"
            "[V]\n"
            "late=1\n");
  CIniFile ini(dir.File("v.ini"));
  struct Case {
    const char* key;
    int asInt;
    double asDouble;
    const char* asString;
  } cases[] = {
      {"spaced", 12, 12.0, "12 apples"}, {"text", 0, 0.0, "abc"},      {"empty", 99, 0.0, ""},
      {"quoted", 0, 0.0, "  q  "},       {"num", 3, 35.0, "3.5e1xyz"}, {"dup", 0, 0.0, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.GetInt("V", c.key, 99), c.asInt);
    EXPECT_EQ(ini.GetDouble("V", c.key, 99.0), c.asDouble);
    EXPECT_EQ(ini.GetString("V", c.key, "-"), c.asString);
  }
  // Only the first of two sections of one name is searched.
  EXPECT_EQ(ini.GetInt("V", "late", -1), -1);
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndKeepTheirSpelling) {
  ScratchFolder dir;
  WriteText(dir.File("c.ini"), "[Options]\r\nGridSizeX=5\r\n");
  CIniFile ini(dir.File("c.ini"));
  EXPECT_EQ(ini.GetInt("OPTIONS", "gridsizex", 0), 5);
  ASSERT_TRUE(ini.WriteInt("options", "GRIDSIZEX", 6));
  ASSERT_TRUE(ini.WriteInt("OPTIONS", "New", 1));
  EXPECT_EQ(ReadText(dir.File("c.ini")), "[Options]\r\nGridSizeX=6\r\nNew=1\r\n");
  // Letters outside ASCII fold too (Windows-1252 upper and lower case).
  ASSERT_TRUE(ini.WriteString("Città", "Perché", "sì"));
  EXPECT_EQ(ini.GetString("CITTÀ", "PERCHÉ", ""), "sì");
}

TEST(IniFile, FileIsWindows1252OnDisk) {
  ScratchFolder dir;
  CIniFile ini(dir.File("e.ini"));
  ASSERT_TRUE(ini.WriteString("S", "name", "Ala à € ☃"));
  EXPECT_EQ(ReadText(dir.File("e.ini")), "[S]\r\nname=Ala \xE0 \x80 ?\r\n");
  EXPECT_EQ(ini.GetString("S", "name", ""), "Ala à € ?");
  WriteText(dir.File("w.ini"), "[S]\nk=caf\xE9\n");
  EXPECT_EQ(CIniFile(dir.File("w.ini")).GetString("S", "k", ""), "café");
}

TEST(IniFile, LongValuesAreCutTo998Characters) {
  ScratchFolder dir;
  CIniFile ini(dir.File("l.ini"));
  ASSERT_TRUE(ini.WriteString("S", "long", std::string(1200, 'x')));
  EXPECT_EQ(ini.GetString("S", "long", ""), std::string(998, 'x'));
  // The limit counts characters, not UTF-8 bytes.
  std::string accented;
  for (int i = 0; i < 1000; ++i) accented += "é";
  ASSERT_TRUE(ini.WriteString("S", "acc", accented));
  EXPECT_EQ(ini.GetString("S", "acc", ""), accented.substr(0, 998 * 2));
}

TEST(IniFile, NullValueRemovesKeyNullKeyRemovesSection) {
  ScratchFolder dir;
  WriteText(dir.File("r.ini"), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  CIniFile ini(dir.File("r.ini"));
  ASSERT_TRUE(ini.WriteString("a", "X", std::nullopt));
  EXPECT_EQ(ReadText(dir.File("r.ini")), "[A]\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(ini.WriteString("A", "y2", "new"));
  EXPECT_EQ(ReadText(dir.File("r.ini")), "[A]\r\ny=2\r\ny2=new\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(ini.WriteString("A", std::nullopt, std::nullopt));
  EXPECT_EQ(ReadText(dir.File("r.ini")), "[B]\r\nz=3\r\n");
  EXPECT_EQ(ini.GetInt("A", "y", -1), -1);
  EXPECT_EQ(ini.GetInt("B", "z", -1), 3);
}

TEST(IniFile, TwoObjectsOnOneFileSeeEachOthersWrites) {
  ScratchFolder dir;
  CIniFile one(dir.File("shared.ini"));
  CIniFile two(dir.File("shared.ini"));
  EXPECT_EQ(two.GetInt("S", "k", 0), 0);
  ASSERT_TRUE(one.WriteInt("S", "k", 1));
  EXPECT_EQ(two.GetInt("S", "k", 0), 1);
  ASSERT_TRUE(two.WriteInt("S", "k", 22));
  EXPECT_EQ(one.GetInt("S", "k", 0), 22);
  // A change made behind the engine's back is seen as well.
  WriteText(dir.File("shared.ini"), "[S]\r\nk=333\r\n");
  EXPECT_EQ(one.GetInt("S", "k", 0), 333);
}

TEST(IniFile, WriteIntoMissingFolderFailsAndNamesCannotBreakTheFile) {
  ScratchFolder dir;
  EXPECT_FALSE(CIniFile(dir.File("no/such.ini")).WriteInt("S", "k", 1));
  CIniFile ini(dir.File("h.ini"));
  EXPECT_FALSE(ini.WriteString("S]\n[T", "k", "v"));
  EXPECT_FALSE(ini.WriteString("S", "k=x", "v"));
  ASSERT_TRUE(ini.WriteString("S", "k", "line1\nline2"));
  EXPECT_EQ(ini.GetString("S", "k", ""), "line1 line2");
}

TEST(IniFile, WriteThroughALinkKeepsTheLinkAndThePrivateMode) {
  namespace fs = std::filesystem;
  ScratchFolder dir;
  fs::create_directories(dir.File("private"));
  WriteText(dir.File("private/settings.ini"), "[S]\r\nk=1\r\n");
  fs::permissions(dir.File("private/settings.ini"), fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  fs::create_symlink("private/settings.ini", dir.File("QuorvelMold.ini"));
  CIniFile ini(dir.File("QuorvelMold.ini"));
  ASSERT_TRUE(ini.WriteInt("S", "k", 2));
  EXPECT_TRUE(fs::is_symlink(dir.File("QuorvelMold.ini")));
  EXPECT_EQ(testsupport::FileMode(dir.File("private/settings.ini")), 0600);
  EXPECT_EQ(ReadText(dir.File("private/settings.ini")), "[S]\r\nk=2\r\n");
  EXPECT_EQ(ini.GetInt("S", "k", 0), 2);
}

TEST(IniFile, BatchWritesTheFileOnceAndReadsSeeItsPendingWrites) {
  ScratchFolder dir;
  const std::string path = dir.File("b.ini");
  WriteText(path, "[S]\r\nk=1\r\n");
  testsupport::FileWriteCounter writes(path);
  CIniFile ini(path);
  CIniFile other(path);
  {
    CIniFile::CBatch batch(ini);
    ASSERT_TRUE(ini.WriteInt("S", "k", 2));
    ASSERT_TRUE(other.WriteString("T", "name", "x"));
    {
      // A nested batch leaves the write to the outer one.
      CIniFile::CBatch inner(other);
      ASSERT_TRUE(other.WriteDouble("S", "d", 0.5));
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(other.GetInt("S", "k", 0), 2);
    EXPECT_EQ(ini.GetString("T", "name", ""), "x");
    EXPECT_EQ(ini.GetDouble("S", "d", 0.0), 0.5);
    EXPECT_EQ(ReadText(path), "[S]\r\nk=1\r\n");
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(writes.Count(), 1);
    // Writes after the batch's end go to the file at once again.
    ASSERT_TRUE(ini.WriteInt("S", "after", 3));
    EXPECT_EQ(writes.Count(), 2);
  }
  EXPECT_EQ(writes.Count(), 2);
  EXPECT_EQ(ReadText(path), "[S]\r\nk=2\r\nd=0.50000000\r\nafter=3\r\n\r\n[T]\r\nname=x\r\n");
  EXPECT_EQ(CIniFile(path).GetString("T", "name", ""), "x");

  // A batch whose writes change nothing writes nothing; one ended by its destructor writes.
  {
    CIniFile::CBatch batch(ini);
    ASSERT_TRUE(ini.WriteString("S", "missing", std::nullopt));
    ASSERT_TRUE(ini.WriteString("None", std::nullopt, std::nullopt));
  }
  EXPECT_EQ(writes.Count(), 2);
  {
    CIniFile::CBatch batch(ini);
    ASSERT_TRUE(ini.WriteString("T", std::nullopt, std::nullopt));
  }
  EXPECT_EQ(writes.Count(), 3);
  EXPECT_EQ(ReadText(path), "[S]\r\nk=2\r\nd=0.50000000\r\nafter=3\r\n\r\n");
}

TEST(IniFile, BatchedWritesGiveTheBytesOfSingleWrites) {
  // Every kind of write, in an order that has later writes depend on earlier ones.
  struct Write {
    const char* section;
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
  } const writes[] = {
      {"options", "GRIDSIZEX", "6"},
      {"Options", "New", "1"},
      {"Options", "new", "2"},
      {"Settings", std::nullopt, std::nullopt},
      {"Fresh", "a", "1"},
      {"Fresh", "b", "2"},
      {"Options", "Unknown", std::nullopt},
      {"Options", "Unknown", "back"},
      {"Città", "Perché", "sì"},
      {"Toolbars", "ShowToolbar#1", "1"},
      {"Fresh", std::nullopt, std::nullopt},
      {"Fresh", "c", "3"},
  };
  const std::string start =
      "; made by hand\n[Settings]\nDISABILITA_3D=1\n\n[options]\ngridsizex=5\nUnknown=keep\n\n"
      "[Toolbars]\nShowToolbar#1=0\n[Options]\nlate=1\n";
  ScratchFolder dir;
  WriteText(dir.File("single.ini"), start);
  WriteText(dir.File("batched.ini"), start);
  CIniFile single(dir.File("single.ini"));
  CIniFile batched(dir.File("batched.ini"));
  {
    CIniFile::CBatch batch(batched);
    for (const Write& w : writes) {
      ASSERT_TRUE(single.WriteString(w.section, w.key, w.value));
      ASSERT_TRUE(batched.WriteString(w.section, w.key, w.value));
    }
    ASSERT_TRUE(batch.Commit());
  }
  EXPECT_EQ(ReadText(dir.File("batched.ini")), ReadText(dir.File("single.ini")));
  EXPECT_NE(ReadText(dir.File("batched.ini")), start);
}

// Two processes writing one file (the language switch starts a new copy while the old one writes
// on exit): single writes and batches of each keep every key of the other.
TEST(IniFile, TwoProcessesWritingOneFileKeepEachOthersKeys) {
  ScratchFolder dir;
  const std::string path = dir.File("shared.ini");
  constexpr int kKeys = 40;
  std::vector<pid_t> children;
  for (int process = 0; process < 2; ++process) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CIniFile ini(path);
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        ok = ini.WriteInt("Single", "p" + std::to_string(process) + "k" + std::to_string(i), i) && ok;
        CIniFile::CBatch batch(ini);
        ini.WriteInt("Batch", "p" + std::to_string(process) + "k" + std::to_string(i), i);
        ini.WriteInt("Batch", "p" + std::to_string(process) + "last", i);
        ok = batch.Commit() && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CIniFile ini(path);
  EXPECT_EQ(ini.CountKeys("Single"), 2 * kKeys);
  EXPECT_EQ(ini.CountKeys("Batch"), 2 * kKeys + 2);
  for (int process = 0; process < 2; ++process)
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "p" + std::to_string(process) + "k" + std::to_string(i);
      EXPECT_EQ(ini.GetInt("Single", key, -1), i) << key;
      EXPECT_EQ(ini.GetInt("Batch", key, -1), i) << key;
    }
  // Neither the writers' lock nor a temporary file stays behind.
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), std::vector<std::string>{"shared.ini"});
}

TEST(IniFile, FailedBatchWriteIsReportedByCommit) {
  ScratchFolder dir;
  CIniFile ini(dir.File("no/such.ini"));
  CIniFile::CBatch batch(ini);
  ASSERT_TRUE(ini.WriteInt("S", "k", 1));
  EXPECT_EQ(ini.GetInt("S", "k", 0), 1);
  EXPECT_FALSE(batch.Commit());
  // The pending writes are lost with the failed write, as a failed single write is.
  EXPECT_EQ(ini.GetInt("S", "k", 0), 0);
  EXPECT_TRUE(batch.Commit());
}

// A settings file in a folder that refuses new files (tried as an unprivileged user): a single write and
// a batch each answer false, the file keeps its bytes, no temporary file stays and reads give the old
// values. The writer tells nobody: its callers do (a project save says once that it failed).
TEST(IniFile, WritesIntoAFolderThatRefusesNewFilesKeepTheFileByteForByte) {
  ScratchFolder dir;
  const std::string folder = dir.File("ro/");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "Settings.ini";
  const std::string old = "[S]\r\na=1\r\nb=2\r\n";
  WriteText(path, old);
  platform::ScopedMessageRecorder recorder;
  const struct {
    const char* name;
    bool batch;
  } cases[] = {{"single write", false}, {"batch", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool written = true;
    {
      testsupport::ScopedReadOnlyFolder readOnly(folder);
      CIniFile ini(path);
      if (c.batch) {
        CIniFile::CBatch batch(ini);
        ini.WriteInt("S", "a", 5);
        ini.WriteString("T", "x", "y");
        written = batch.Commit();
      } else {
        written = ini.WriteInt("S", "a", 5);
      }
      EXPECT_EQ(ini.GetInt("S", "a", 0), 1);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(testsupport::FolderNames(folder), std::vector<std::string>{"Settings.ini"});
  }
  EXPECT_TRUE(recorder.messages.empty());
}

// UTF-16 code units of a UTF-8 text, in either byte order, after the byte-order mark.
std::string Utf16WithMark(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// The same file in the forms editors write: its values read as written, whatever the form, and a
// write keeps them, in Windows-1252 with CR LF line ends.
TEST(IniFile, ByteOrderMarksAndLoneCarriageReturnsReadAsWritten) {
  ScratchFolder dir;
  const std::u16string text16 =
      u"[Gen]\r\nLunghezzaMM=950.5\r\nNome=Caf\u00e9 \u2603 \U0001F600\r\n[S]\r\nk=2\r\n";
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"utf-16 le", Utf16WithMark(text16, false)},
      {"utf-16 be", Utf16WithMark(text16, true)},
      {"utf-8 mark",
       "\xEF\xBB\xBF[Gen]\r\nLunghezzaMM=950.5\r\nNome=Caf\xC3\xA9 \xE2\x98\x83 "
       "\xF0\x9F\x98\x80\r\n[S]\r\nk=2\r\n"},
      {"cr only", "[Gen]\rLunghezzaMM=950.5\rNome=Caf\xE9 ? ?\r[S]\rk=2\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.File(std::string(c.label) + ".ini");
    WriteText(path, c.bytes);
    CIniFile ini(path);
    EXPECT_TRUE(ini.IsReadable());
    EXPECT_EQ(ini.GetDouble("Gen", "LunghezzaMM", 150.0), 950.5);
    EXPECT_EQ(ini.GetString("Gen", "Nome", ""), "Café ? ?");
    EXPECT_EQ(ini.GetInt("S", "k", 0), 2);
    EXPECT_EQ(ini.CountSections(), 2);
    ASSERT_TRUE(ini.WriteInt("S", "k", 3));
    EXPECT_EQ(ReadText(path), "[Gen]\r\nLunghezzaMM=950.5\r\nNome=Caf\xE9 ? ?\r\n[S]\r\nk=3\r\n");
  }
}

// A text in no form the engine reads is not taken as an empty file: it reads as unreadable, and
// a write leaves it byte for byte.
TEST(IniFile, UndecodableTextIsUnreadableAndKept) {
  ScratchFolder dir;
  platform::ScopedMessageRecorder recorder;
  std::string noMark = Utf16WithMark(u"[S]\r\na=1\r\n", false).substr(2);
  const std::string cases[] = {
      noMark,                                         // UTF-16 without its mark
      Utf16WithMark(u"[S]\r\na=1\r\n", false) + "x",  // a cut unit
      std::string("\xFF\xFE[\0\x00\xDC", 6),          // a lone low surrogate
      std::string("\xFF\xFE[\0\x00\xD8", 6),          // a high surrogate at the end
  };
  int i = 0;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(i);
    const std::string path = dir.File("bad" + std::to_string(i++) + ".ini");
    WriteText(path, bytes);
    CIniFile ini(path);
    EXPECT_FALSE(ini.IsReadable());
    EXPECT_EQ(ini.GetInt("S", "a", -1), -1);
    EXPECT_FALSE(ini.WriteInt("S", "a", 5));
    EXPECT_EQ(ReadText(path), bytes);
  }
  EXPECT_TRUE(CIniFile(dir.File("missing.ini")).IsReadable());
}

TEST(IniFile, UnreadableFileIsKeptAndTheRefusalToldOnce) {
  ScratchFolder dir;
  const std::string path = dir.File("locked.ini");
  WriteText(path, "[S]\r\na=1\r\nb=2\r\n");
  platform::ScopedMessageRecorder recorder;
  {
    testsupport::ScopedUnreadableFile unreadable(path);
    CIniFile ini(path);
    EXPECT_FALSE(ini.WriteInt("S", "a", 5));
    EXPECT_FALSE(ini.WriteString("T", "x", "y"));
    CIniFile::CBatch batch(ini);
    EXPECT_FALSE(ini.WriteInt("S", "b", 7));
  }
  EXPECT_EQ(ReadText(path), "[S]\r\na=1\r\nb=2\r\n");
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find(path), std::string::npos);
  EXPECT_NE(recorder.messages[0].text.find("cannot be read"), std::string::npos);
  // Readable again, the file takes writes as before.
  EXPECT_TRUE(CIniFile(path).WriteInt("S", "a", 5));
  EXPECT_EQ(ReadText(path), "[S]\r\na=5\r\nb=2\r\n");
}

}  // namespace

namespace {

TEST(IniFile, RangedReadsHoldValuesAndCountsToWhatTheFileHolds) {
  ScratchFolder dir;
  WriteText(dir.File("r.ini"),
            "[S]\r\nnan=nan\r\ninf=-inf\r\nbig=1e300\r\nneg=-5\r\nn=1000000000\r\nN=2\r\n; note\r\n"
            "[s]\r\nhidden=1\r\n[T]\r\n");
  CIniFile ini(dir.File("r.ini"));
  EXPECT_EQ(ini.GetDoubleInRange("S", "nan", 0.5, 0.0, 1.0), 0.5);
  EXPECT_EQ(ini.GetDoubleInRange("S", "inf", 0.5, 0.0, 1.0), 0.5);
  EXPECT_EQ(ini.GetDoubleInRange("S", "big", 0.5, 0.0, 1.0), 1.0);
  EXPECT_EQ(ini.GetDoubleInRange("S", "neg", 0.5, 0.0, 1.0), 0.0);
  // A default outside the range is held as well.
  EXPECT_EQ(ini.GetDoubleInRange("S", "missing", 7.0, 0.0, 1.0), 1.0);
  EXPECT_EQ(ini.GetFinite("S", "big", 0.0), CIniFile::kMaxMagnitude);
  EXPECT_EQ(ini.GetFinite("S", "nan", 3.0), 3.0);
  EXPECT_EQ(ini.GetIntInRange("S", "n", 0, 0, 50), 50);
  EXPECT_EQ(ini.GetIntInRange("S", "neg", 0, 0, 50), 0);
  // Sections and keys count once whatever their case (the first spelling wins), comments never.
  EXPECT_EQ(ini.CountSections(), 2);
  EXPECT_EQ(ini.CountKeys("s"), 5);
  EXPECT_EQ(ini.CountKeys("T"), 0);
  EXPECT_EQ(ini.CountKeys("missing"), 0);
}

TEST(IniFile, ReadScopeReadsTheFileOnceAndStillSeesOwnWrites) {
  ScratchFolder dir;
  const std::string path = dir.File("p.ini");
  WriteText(path, "[S]\r\nk=1\r\n");
  CIniFile ini(path);
  {
    CIniFile::CReadScope scope(ini);
    EXPECT_EQ(ini.GetInt("S", "k", 0), 1);
    // Another program's change is not seen inside the scope: the load reads one text.
    WriteText(path, "[S]\r\nk=2\r\nextra=1\r\n");
    EXPECT_EQ(CIniFile(path).GetInt("S", "k", 0), 1);
    // Our own writes are.
    ASSERT_TRUE(ini.WriteInt("S", "k", 3));
    EXPECT_EQ(ini.GetInt("S", "k", 0), 3);
  }
  WriteText(path, "[S]\r\nk=4\r\n");
  EXPECT_EQ(ini.GetInt("S", "k", 0), 4);
}

TEST(IniFile, DefaultFileIsTheSettingsFileOfTheApplicationDataFolder) {
  testsupport::ScratchFolder dir;
  std::string saved = g_strAppDataFolder;
  g_strAppDataFolder = dir.Path();
  // A seed made on Windows may differ in case; it is found all the same.
  testsupport::WriteText(dir.File("QUORVELMOLD.INI"), "[Settings]\r\nDISABILITA_3D=1\r\n");
  CIniFile ini;
  EXPECT_EQ(ini.GetPath(), dir.File("QUORVELMOLD.INI"));
  EXPECT_EQ(ini.GetInt("Settings", "DISABILITA_3D", 0), 1);
  std::remove(dir.File("QUORVELMOLD.INI").c_str());
  EXPECT_EQ(CIniFile().GetPath(), dir.File("QuorvelMold.ini"));
  g_strAppDataFolder = saved;
}

}  // namespace
