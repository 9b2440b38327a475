// Folding of table names: Windows-1252 letters fold, other characters stay apart.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "drawing/model/NameCompare.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(NameCompare, FoldsWindows1252LettersAndKeepsOtherCharactersApart) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"Layer1", "LAYER1", 0},
      {"\xC3\xA9l\xC3\xA9vation", "\xC3\x89L\xC3\x89VATION", 0},  // élévation / ÉLÉVATION
      {"\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", 0},  // šœžÿ / ŠŒŽŸ
      {"stra\xC3\x9F"
       "e",
       "STRA\xC3\x9F"
       "E",
       0},                                    // sharp s has no capital and stays
      {"elevation", "\xC3\xA9levation", -1},  // accents are letters of their own
      {"_under", "alpha", -1},                // letters fold to lower case: '_' (0x5F) before them
      {"\xC3\x97", "\xC3\xB7", -1},           // multiplication and division signs do not fold
      {"\xC5\xA0", "\xC3\xA9", -1},           // S caron (0x8A) before e acute (0xE9), as the bytes sort
      {"\xC3\xBF", "\xCE\xA9", -1},           // the whole set before characters it lacks
      {"\xCE\xA9", "\xCE\xA3", 1},            // Omega and Sigma stay two names
      {"\xCE\xA9", "?", 1},
      {"ab", "AB\xC3\xA9", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareNoCase(c.a, c.b)), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(CompareNoCase(c.b, c.a)), -c.order) << c.a << " / " << c.b;
    EXPECT_EQ(EqualNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
    EXPECT_EQ(UpperNoCase(c.a) == UpperNoCase(c.b), c.order == 0) << c.a << " / " << c.b;
  }
}

TEST(NameCompare, UpperCaseKeepsCharactersOutsideTheSetAndMalformedBytes) {
  EXPECT_EQ(UpperNoCase("walls_1"), "WALLS_1");
  EXPECT_EQ(UpperNoCase("\xC3\xA9t\xC3\xA9 \xC3\xBF"), "\xC3\x89T\xC3\x89 \xC5\xB8");  // été ÿ
  EXPECT_EQ(UpperNoCase("\xCF\x89 \xE2\x82\xAC"), "\xCF\x89 \xE2\x82\xAC");  // ω stays, € has no case
  EXPECT_EQ(UpperNoCase(std::string("a\xE9"
                                    "b\xC3",
                                    4)),
            std::string("A\xE9"
                        "B\xC3",
                        4));
  EXPECT_NE(UpperNoCase("\xCE\xA9"), UpperNoCase("\xCE\xA3"));
}

TEST(NameCompare, ClashingNamesGetTheFirstFreeSuffixInOneLookupEach) {
  std::set<std::string> taken;  // folded names
  auto isTaken = [&](const std::string& name) { return taken.count(UpperNoCase(name)) > 0; };
  NameSuffixes suffixes;
  std::vector<std::string> names;
  for (std::string name : {"A", "A", "A_1", "A", "a", "", "B_1", "B", "B"}) {
    MakeNameUnique(name, isTaken, &suffixes);
    if (!name.empty()) taken.insert(UpperNoCase(name));
    names.push_back(name);
  }
  // As the search from "_1" gives without the remembered suffixes.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A_1", "A_1_1", "A_2", "a_3", "", "B_1", "B", "B_2"}));

  // Thousands of one name cost a lookup or two each, not one per earlier copy.
  taken.clear();
  suffixes.clear();
  long lookups = 0;
  auto counted = [&](const std::string& name) {
    ++lookups;
    return isTaken(name);
  };
  std::string last;
  for (int i = 0; i < 16000; ++i) {
    last = "Layer";
    MakeNameUnique(last, counted, &suffixes);
    taken.insert(UpperNoCase(last));
  }
  EXPECT_EQ(last, "Layer_15999");
  EXPECT_EQ(taken.size(), 16000u);
  EXPECT_LE(lookups, 2 * 16000);
}
