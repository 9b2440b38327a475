// Arrays of 32-bit values and of strings kept in ascending order, searched by bisection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bisection over the indexes [0, count) of a sorted sequence: the index of an element equal to the
// sought item (found true), else the index where it would be inserted (found false).
// `cmp(i)` compares the sought item with element i: negative, zero or positive.
template <class Cmp>
int Bisect(int count, Cmp cmp, bool& found) {
  found = false;
  int low = 0, high = count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int c = cmp(middle);
    if (c == 0) {
      found = true;
      return middle;
    }
    if (c > 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return low;
}

// 32-bit values in ascending unsigned order; no duplicates when filled through InsertSorted.
class CSortedDWordArray : public std::vector<uint32_t> {
 public:
  // The index of an equal element (found true), else where the value would be inserted.
  int FindSorted(uint32_t value, bool& found) const;
  // The index of the new element, or -1 when an equal one is present.
  int InsertSorted(uint32_t value);
};

// Strings in ascending order, compared byte by byte or, when case-insensitive, after turning
// ASCII letters into lower case; no duplicates when filled through InsertSorted.
class CSortedStringArray : public std::vector<std::string> {
 public:
  explicit CSortedStringArray(bool caseInsensitive = false) : m_bCaseInsensitive(caseInsensitive) {}

  int FindSorted(const std::string& text, bool& found) const;
  int InsertSorted(const std::string& text);
  // True when the text was present and has been removed.
  bool RemoveSorted(const std::string& text);

 private:
  int Compare(const std::string& a, const std::string& b) const;
  bool m_bCaseInsensitive;
};
