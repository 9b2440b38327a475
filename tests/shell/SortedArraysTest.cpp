/*
 * Runs a binary search, driven by a comparison callback, over small sorted lists. The callback
 * gets an index and returns a negative number when the sought value comes before that element,
 * positive when after, 0 on a match.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/SortedArrays.h"

TEST(SortedArrays, BisectFindsTheElementOrWhereItGoes) {
  const std::vector<int> values = {2, 4, 4, 8, 16};
  struct Case {
    std::vector<int> list;
    int sought;
    int index;
    bool found;
  };
  const Case cases[] = {
      {{}, 5, 0, false},    {values, 1, 0, false}, {values, 2, 0, true},  {values, 3, 1, false},
      {values, 8, 3, true}, {values, 9, 4, false}, {values, 16, 4, true}, {values, 17, 5, false},
      {{7}, 7, 0, true},    {{7}, 6, 0, false},    {{7}, 8, 1, false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite answer proves that the search writes the flag in both outcomes.
    bool found = !c.found;
    const int index = Bisect(
        static_cast<int>(c.list.size()),
        [&](int i) { return c.sought < c.list[i] ? -1 : (c.sought > c.list[i] ? 1 : 0); }, found);
    EXPECT_EQ(index, c.index) << c.sought << " in " << c.list.size();
    EXPECT_EQ(found, c.found) << c.sought << " in " << c.list.size();
  }
  // Either of two equal elements may answer.
  bool found = false;
  // Indexes 1 and 2 both hold 4, so the value is checked instead of the index.
  const int index = Bisect(
      5, [&](int i) { return 4 < values[i] ? -1 : (4 > values[i] ? 1 : 0); }, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(values[index], 4);
}
