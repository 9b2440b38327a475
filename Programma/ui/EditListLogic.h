// Headless rules of the report list: its column text, the cell comparison of its sort
// and the sort itself. No widgets.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

struct SListColumn {
  std::string heading;
  int width = 100;
  // 0 left, 1 centre, 2 right.
  int align = 0;
};

// "heading[,width[,align]];..." with empty pieces dropped at both levels before the fields are
// numbered; width 100 and left alignment when absent, "1" centre, "2" right.
std::vector<SListColumn> ParseListColumns(const std::string& text);

// Negative, zero or positive: as 32-bit hexadecimal numbers when both parse whole (a sign wraps),
// else as numbers when both parse with nothing or "%" left, else as dates and times of the default
// locale, else byte by byte.
int CompareListCells(const std::string& a, const std::string& b);

// Sorts the indexes by the comparison with a quicksort (Hoare partition around the middle
// element); equal entries keep no particular order.
void QuickSortIndexes(std::vector<int>& indexes, const std::function<int(int, int)>& compare);

}  // namespace ui
