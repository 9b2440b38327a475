/*
 * Reads the column text of a list, compares two cells and sorts row indexes. A comparison tries
 * hexadecimal, then plain numbers or percentages, then dates, and falls back to text; a kind
 * counts only when both cells can be read as it. The sort knows nothing of cells: it rearranges
 * indexes by the function the caller passes. No state is kept between calls.
 */
#include "ui/EditListLogic.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/CLocale.h"

namespace ui {

namespace {

// Empty pieces are dropped, so later ones move up: "a,,b" gives a and b. The start runs one past
// the end to finish, which is why the loop allows it to equal the size.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The whole text as an unsigned 32-bit hexadecimal number: leading blanks, a sign (a minus
// wraps), an optional "0x", at least one digit; values beyond 32 bits are held at the maximum.
std::optional<uint32_t> ParseHex32(const std::string& text) {
  size_t i = text.find_first_not_of(" \t\n\r\f\v");
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  // The prefix is skipped only when a digit follows; a bare "0x" then stops at the x and is
  // refused.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    i += 2;
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    const char c = text[i];
    // Setting bit 0x20 makes a letter lower case: B becomes b, which gives 11.
    const unsigned d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    // Held just above the 32-bit range, so a long text can't overflow 64 bits and is still
    // recognised as too large.
    value = std::min<uint64_t>(value * 16 + d, 0x1FFFFFFFFull);
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  const auto v = static_cast<uint32_t>(value);
  return negative ? static_cast<uint32_t>(0u - v) : v;
}

// The number must fill the text except for one "%" directly after it. The sign does not scale the
// value: "50%" equals "50".
std::optional<double> ParseNumberOrPercent(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = platform::StrToDoubleC(begin, &end);
  if (end == begin) return std::nullopt;
  if (*end != '\0' && std::strcmp(end, "%") != 0) return std::nullopt;
  return value;
}

std::optional<QDateTime> ParseLocaleDateTime(const std::string& text) {
  const QLocale locale;
  const QString s = QString::fromStdString(text);
  QDateTime dateTime = locale.toDateTime(s, QLocale::ShortFormat);
  if (!dateTime.isValid()) dateTime = locale.toDateTime(s, QLocale::LongFormat);
  if (!dateTime.isValid()) {
    QDate date = locale.toDate(s, QLocale::ShortFormat);
    if (!date.isValid()) date = locale.toDate(s, QLocale::LongFormat);
    // Short formats with a two-digit year also take the year written in full.
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!date.isValid() && !shortFormat.contains(QLatin1String("yyyy"))) {
      shortFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
      date = locale.toDate(s, shortFormat);
    }
    // A date alone counts as the start of its day.
    if (date.isValid()) dateTime = date.startOfDay();
  }
  if (!dateTime.isValid()) return std::nullopt;
  return dateTime;
}

template <typename T>
int Order(const T& a, const T& b) {
  if (a > b) return 1;
  if (a == b) return 0;
  return -1;
}

// Sorts low to high, both included, around a middle element; equal entries may change places. The
// inner scans have no bounds check: compare must give 0 for an index against itself, which stops
// them. For cells c, a, b the indexes 0, 1, 2 become 1, 0, 2 in the first pass and 1, 2, 0 in the
// second.
void QuickSort(std::vector<int>& v, int low, int high, const std::function<int(int, int)>& compare) {
  while (low < high) {
    const int pivot = v[low + (high - low) / 2];
    int i = low, j = high;
    while (i <= j) {
      while (compare(v[i], pivot) < 0) ++i;
      while (compare(v[j], pivot) > 0) --j;
      if (i <= j) std::swap(v[i++], v[j--]);
    }
    if (low < j) QuickSort(v, low, j, compare);
    // The right part is handled by the loop, only the left one by recursion.
    low = i;
  }
}

}  // namespace

std::vector<SListColumn> ParseListColumns(const std::string& text) {
  std::vector<SListColumn> columns;
  for (const std::string& entry : SplitNonEmpty(text, ';')) {
    const std::vector<std::string> fields = SplitNonEmpty(entry, ',');
    if (fields.empty()) continue;
    SListColumn column;
    column.heading = fields[0];
    if (fields.size() > 1) column.width = std::atoi(fields[1].c_str());
    // Exact text decides: "1" is centre, "2" right, anything else left.
    if (fields.size() > 2) column.align = fields[2] == "1" ? 1 : fields[2] == "2" ? 2 : 0;
    columns.push_back(column);
  }
  return columns;
}

int CompareListCells(const std::string& a, const std::string& b) {
  if (!a.empty() && !b.empty()) {
    // Hexadecimal comes first, so "10" counts as 16 and follows "9", which plain text would
    // reverse.
    const auto ha = ParseHex32(a), hb = ParseHex32(b);
    if (ha && hb) return Order(*ha, *hb);
    const auto fa = ParseNumberOrPercent(a), fb = ParseNumberOrPercent(b);
    if (fa && fb) return Order(*fa, *fb);
  }
  const auto da = ParseLocaleDateTime(a), db = ParseLocaleDateTime(b);
  if (da && db) return Order(*da, *db);
  const int c = std::strcmp(a.c_str(), b.c_str());
  // Cut down to -1, 0 or 1, like Order, so the caller can multiply by a sign to reverse it.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void QuickSortIndexes(std::vector<int>& indexes, const std::function<int(int, int)>& compare) {
  if (indexes.size() > 1) QuickSort(indexes, 0, static_cast<int>(indexes.size()) - 1, compare);
}

}  // namespace ui
