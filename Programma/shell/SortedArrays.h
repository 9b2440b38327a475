// Arrays of 32-bit values and of strings kept in ascending order, searched by bisection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
