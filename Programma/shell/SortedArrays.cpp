// Sorted arrays of numbers and strings.
#include "shell/SortedArrays.h"

int CSortedDWordArray::FindSorted(uint32_t value, bool& found) const {
  // Compared, not subtracted: a signed difference overflows for values 2^31 or more apart.
  return Bisect(
      static_cast<int>(size()),
      [&](int i) {
        uint32_t e = (*this)[static_cast<size_t>(i)];
        return value < e ? -1 : (value > e ? 1 : 0);
      },
      found);
}

// Returns -1 and leaves the array untouched for a value already held. Indexes handed out earlier
// shift by one from the insertion point on.
int CSortedDWordArray::InsertSorted(uint32_t value) {
  bool found = false;
  // With {10, 20, 30} and 25 the bisection tests 20, then 30, and gives index 2, so the insertion
  // keeps the order it depends on.
  int index = FindSorted(value, found);
  if (found) return -1;
  insert(begin() + index, value);
  return index;
}

// Bytes are compared as unsigned, so those above 127 sort after ASCII. Stored strings must have
// been ordered by this same rule, or the bisection misses them.
int CSortedStringArray::Compare(const std::string& a, const std::string& b) const {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (m_bCaseInsensitive) {
      if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
      if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With an equal common part the shorter string comes first: "ab" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CSortedStringArray::FindSorted(const std::string& text, bool& found) const {
  return Bisect(
      static_cast<int>(size()), [&](int i) { return Compare(text, (*this)[static_cast<size_t>(i)]); }, found);
}

int CSortedStringArray::InsertSorted(const std::string& text) {
  bool found = false;
  int index = FindSorted(text, found);
  if (found) return -1;
  insert(begin() + index, text);
  return index;
}

bool CSortedStringArray::RemoveSorted(const std::string& text) {
  bool found = false;
  int index = FindSorted(text, found);
  if (!found) return false;
  erase(begin() + index);
  return true;
}
