/*
 * Checks text conversion between Windows-1252 and UTF-8, upper-case folding of single bytes, and
 * number formatting and parsing that must not follow the process locale. Tables of cases drive the
 * round trips and the folding. The locale test changes LC_NUMERIC for the whole process, so it
 * saves the setting first and restores it last.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/CLocale.h"
#include "platform/TextEncoding.h"

TEST(TextEncoding, Cp1252RoundTrip) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {"abc", "abc"},
      {"\xE8", "\xC3\xA8"},                        // e grave
      {"\x80", "\xE2\x82\xAC"},                    // euro sign
      {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
      {"\xFF", "\xC3\xBF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

// A four-byte sequence gives one mark, not four, and reading resumes at the byte after it.
TEST(TextEncoding, UnmappableAndInvalidBecomeQuestionMark) {
  EXPECT_EQ(platform::Utf8ToCp1252("\xE4\xB8\xAD"), "?");        // a CJK character
  EXPECT_EQ(platform::Utf8ToCp1252("\xF0\x9F\x98\x80x"), "?x");  // outside the BMP
  EXPECT_EQ(platform::Utf8ToCp1252("a\xC3"), "a?");              // cut sequence
  EXPECT_EQ(platform::Utf8ToCp1252("\xFFz"), "?z");
}

TEST(TextEncoding, UpperFoldCoversWindows1252Letters) {
  // 0xFF folds to 0x9F, not 0xDF: a plain subtraction of 0x20 would give the sharp s.
  struct Case {
    unsigned char in, out;
  } cases[] = {{'a', 'A'},   {'Z', 'Z'},   {0xE8, 0xC8}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E},
               {0xFF, 0x9F}, {0xF7, 0xF7}, {0xDF, 0xDF}, {'1', '1'},   {0x80, 0x80}};
  for (const auto& c : cases) EXPECT_EQ(platform::FoldUpperCp1252(c.in), c.out) << int(c.in);
}

TEST(CLocale, NumbersUseThePointWhateverTheProcessLocale) {
  EXPECT_EQ(platform::FormatC("%.8lf", 2.0), "2.00000000");
  EXPECT_EQ(platform::FormatC("%s_%i", "Drawing", 100), "Drawing_100");
  EXPECT_DOUBLE_EQ(platform::AtofC("  12.5abc"), 12.5);
  EXPECT_EQ(platform::AtoiC("abc"), 0);
  EXPECT_EQ(platform::AtoiC("-42,1"), -42);
  std::string big(1000, 'x');
  EXPECT_EQ(platform::FormatC("%s", big.c_str()), big);

  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because later setlocale calls may overwrite the returned string.
  std::string saved = previous ? previous : "C";
  for (const char* name : {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    // A null result means the locale is not installed, so it is skipped.
    if (!std::setlocale(LC_NUMERIC, name)) continue;
    EXPECT_EQ(platform::FormatC("%.2f", 1.5), "1.50") << name;
    EXPECT_DOUBLE_EQ(platform::AtofC("1.25"), 1.25) << name;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}
