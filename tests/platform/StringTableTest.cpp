/*
 * Checks the string tables of the two languages and the filling of %s places in their texts.
 * Loading a file replaces the table of one language for the whole process, and SetStringLanguage
 * chooses which table LoadString asks first, with English behind it. A test that loads its own
 * tables therefore has to put the program's tables back for the tests after it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/StringTable.h"
#include "support/TestSupport.h"

using platform::Language;

extern const char* const g_szStringTableEnglish;
extern const char* const g_szStringTableItalian;

namespace {

// Gives the tests that follow the program's own tables in English again.
class LanguageGuard {
 public:
  // Runs on every way out of a test, a failed ASSERT included. Tables are loaded from files, so
  // the built-in texts are first written to a scratch folder of its own.
  ~LanguageGuard() {
    testsupport::ScratchFolder scratch;
    testsupport::WriteText(scratch.File("en.tsv"), g_szStringTableEnglish);
    testsupport::WriteText(scratch.File("it.tsv"), g_szStringTableItalian);
    platform::LoadStringTableFile(Language::English, scratch.File("en.tsv"));
    platform::LoadStringTableFile(Language::Italian, scratch.File("it.tsv"));
    platform::SetStringLanguage(Language::English);
  }
};

}  // namespace

TEST(StringTable, BothTablesCarryTheSameIds) {
  std::istringstream en(platform::ListStringKeys(Language::English));
  std::string key;
  int count = 0;
  while (std::getline(en, key)) {
    ++count;
    EXPECT_TRUE(platform::HasString(key, Language::Italian)) << "no Italian text for " << key;
  }
  // An empty key list would let the loop pass without checking anything.
  EXPECT_GT(count, 0);
  std::istringstream it(platform::ListStringKeys(Language::Italian));
  while (std::getline(it, key))
    EXPECT_TRUE(platform::HasString(key, Language::English)) << "no English text for " << key;
}

TEST(StringTable, LanguageChoosesTableAndFallsBackToEnglish) {
  LanguageGuard guard;
  testsupport::ScratchFolder scratch;
  // The file holds a backslash and a letter, which loading turns into a real line break or tab,
  // and a doubled backslash into one. The "#" line is skipped, and the carriage return after
  // "Text" must not become part of the value.
  testsupport::WriteText(scratch.File("en.tsv"), "1\tOne\n2\tTwo\\nlines\\t\\\\\n# comment\nKey\tText\r\n");
  testsupport::WriteText(scratch.File("it.tsv"), "1\tUno\n");
  ASSERT_TRUE(platform::LoadStringTableFile(Language::English, scratch.File("en.tsv")));
  ASSERT_TRUE(platform::LoadStringTableFile(Language::Italian, scratch.File("it.tsv")));

  EXPECT_EQ(platform::LoadString(1u), "One");
  EXPECT_EQ(platform::LoadString(2u), "Two\nlines\t\\");
  EXPECT_EQ(platform::LoadString("Key"), "Text");
  // An id found in neither table gives an empty string.
  EXPECT_EQ(platform::LoadString(3u), "");

  platform::SetStringLanguage(Language::Italian);
  EXPECT_EQ(platform::LoadString(1u), "Uno");
  EXPECT_EQ(platform::LoadString(2u), "Two\nlines\t\\");  // missing in Italian: English
  // A load that fails leaves the earlier Italian table in place, as the next line shows.
  EXPECT_FALSE(platform::LoadStringTableFile(Language::Italian, scratch.File("missing.tsv")));
  EXPECT_EQ(platform::LoadString(1u), "Uno");
}

// "%%" gives one percent sign, a place without a text stays "%s", and a lone "%" at the end is
// kept. An inserted "%s%n" is copied as it is and not scanned again.
TEST(StringTable, TextArgumentsFillEachPlaceInTurnAndAreNeverReadAsFormats) {
  struct Case {
    const char* format;
    std::initializer_list<std::string_view> texts;
    const char* expected;
  };
  const Case cases[] = {
      {"Missing '%s' command in file '%s'",
       {"FILE_EXTENSION", "a.con"},
       "Missing 'FILE_EXTENSION' command in file 'a.con'"},
      {"100%% of '%s'", {"%s%n"}, "100% of '%s%n'"},
      {"'%s' and '%s'", {"one"}, "'one' and '%s'"},
      {"trailing %", {}, "trailing %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ReplaceTextArguments(c.format, c.texts), c.expected) << c.format;
  EXPECT_EQ(platform::FormatWithTexts(64353, {"FILE_EXTENSION", "a.con"}),
            "Missing 'FILE_EXTENSION' command in file 'a.con'");
}
