// Folder copy and purge, wildcard matching, image codes, decimal separator and dates.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "shell/FolderFunctions.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Exists;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

// The star stands for zero or more characters and is the sole wildcard: a question mark matches
// just itself. An empty pattern accepts all texts, but a non-empty one without a star must equal
// the whole text. Pieces between stars must appear in order, so x*y*z* refuses xazbyc, where no z
// follows the y.
TEST(FolderFunctions, MatchWildcard) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ignoreCase;
    bool match;
  } cases[] = {
      {"abb", "a*b", false, true},
      {"report.txt", "*.TXT", true, true},
      {"report.txt", "*.TXT", false, false},
      {"abc", "a**c", false, true},
      {"", "*", false, true},
      {"", "a", false, false},
      {"", "", false, true},
      {"abc", "", false, true},
      {"a?c", "a?c", false, true},
      {"abc", "a?c", false, false},
      {"abc", "abc", false, true},
      {"abcd", "abc", false, false},
      {"ab", "ab*b", false, false},  // the end piece may not overlap the start
      {"abab", "ab*b", false, true},
      {"xaybzc", "x*y*z*", false, true},
      {"xazbyc", "x*y*z*", false, false},
      {"città.TXT", "CITTÀ*", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchWildcard(c.text, c.pattern, c.ignoreCase), c.match)
        << '"' << c.text << "\" ~ \"" << c.pattern << '"';
}

// Unknown extensions give 0, and .jpeg is among them. Only the last path component counts, so the
// dot in dir.png/file is ignored.
TEST(FolderFunctions, ImageTypeFromExtension) {
  struct Case {
    const char* path;
    int type;
  } cases[] = {{"a.jpg", 3},  {"/x/PLAN.JPG", 3}, {"a.tif", 6},       {"a.gif", 2},
               {"a.pcx", 8},  {"a.tga", 7},       {"a.bmp", 1},       {"a.png", 4},
               {"a.jpeg", 0}, {"noext", 0},       {"dir.png/file", 0}};
  for (const Case& c : cases) EXPECT_EQ(ImageTypeFromExtension(c.path), c.type) << c.path;
}

TEST(FolderFunctions, CopyFolderFilesAndPurge) {
  ScratchFolder src, dst;
  WriteText(src.File("a.txt"), "new a");
  WriteText(src.File("b.dat"), "new b");
  fs::create_directory(src.File("sub"));
  WriteText(dst.File("a.txt"), "old a");
  // Dropping the last character hands the copy folder names without their closing separator; the
  // purge below gets the path with it.
  std::string s = src.Path().substr(0, src.Path().size() - 1);
  std::string d = dst.Path().substr(0, dst.Path().size() - 1);

  // With false, files already present are kept. Subfolders are skipped even though "*.*" is given.
  EXPECT_TRUE(CopyFolderFiles("*.*", s, d, false));
  EXPECT_EQ(ReadText(dst.File("a.txt")), "old a");
  EXPECT_EQ(ReadText(dst.File("b.dat")), "new b");
  EXPECT_FALSE(Exists(dst.File("sub")));
  // Everything already present: nothing copied, still success.
  WriteText(dst.File("b.dat"), "user b");
  EXPECT_TRUE(CopyFolderFiles("*.*", s, d, false));
  EXPECT_EQ(ReadText(dst.File("b.dat")), "user b");

  // With true, files are replaced, but just those that fit the mask, so b.dat keeps its text.
  EXPECT_TRUE(CopyFolderFiles("*.txt", s, d, true));
  EXPECT_EQ(ReadText(dst.File("a.txt")), "new a");
  EXPECT_EQ(ReadText(dst.File("b.dat")), "user b");
  // A missing destination is a failure, not a folder to create.
  EXPECT_FALSE(CopyFolderFiles("*.*", s, d + "/missing", false));

  PurgeFolderFiles(dst.Path(), "*.TXT");
  EXPECT_FALSE(Exists(dst.File("a.txt")));
  EXPECT_TRUE(Exists(dst.File("b.dat")));
  PurgeFolderFiles("", "*.*");
}

TEST(FolderFunctions, GetDecimalChar) {
  EXPECT_EQ(GetDecimalChar(), '.');
  // A null argument asks for the locale without changing it. The answer is copied because later
  // setlocale calls may overwrite it.
  std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // Checked only where a locale with a decimal comma is installed.
  bool comma = false;
  for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = true;
      break;
    }
  if (comma) {
    EXPECT_EQ(GetDecimalChar(), ',');
  }
  // The locale belongs to the whole process, so leaving it changed would affect later tests.
  std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(FolderFunctions, EnglishDates) {
  // Order is month, day, year, and surrounding spaces are dropped.
  SimpleDate d = ParseDateEnglish(" 2/29/2024 ");
  ASSERT_TRUE(d.valid);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(FormatDateEnglish(d), "2/29/2024");
  EXPECT_EQ(FormatDateEnglish(ParseDateEnglish("12/01/1999")), "12/1/1999");
  // Days are checked against the month and leap year, and the year needs four digits.
  for (const char* bad : {"2/29/2023", "13/1/2020", "0/1/2020", "1/32/2020", "1/1", "1/1/20", "a/b/c",
                          "1-1-2020", "", "1/1/2020/1", "4/31/2021"})
    EXPECT_FALSE(ParseDateEnglish(bad).valid) << bad;
  // A default date is invalid and formats as empty text.
  EXPECT_EQ(FormatDateEnglish(SimpleDate{}), "");
}

}  // namespace
