// Settings file access: defaults, number forms, limits, removal, case and encoding on disk.
#include <gtest/gtest.h>

#include <cstdio>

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

}  // namespace

namespace {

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
