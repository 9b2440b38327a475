// The paper formats of "PSize.ini".
#include "cad/print/PaperSizeList.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "drawing/model/NameCompare.h"
#include "platform/CLocale.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/RecordParser.h"
#include "shell/TextLines.h"

namespace {

// Turns lines of comma-separated records into two parallel lists, names in m_strNames and sizes
// with a flag byte in m_Sizes, and answers lookups and combo requests from them. Load empties both
// lists and hands the file's lines to ParseLines, which appends to both only after a whole record
// has been read, so one index serves both. FillCombo encodes that index and the orientation in an
// item's data and GetSelected decodes it, so item data holds only while the lists stay as they
// were.
constexpr unsigned kIdsRotatedItem = 63875;
constexpr double kAreaTolerance = 1e-7;

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(blanks);
  // An all-blank line must leave here: substr from npos would throw.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool Near(double a, double b) { return std::fabs(a - b) <= kAreaTolerance; }

}  // namespace

CPaperSizeList::CPaperSizeList() : CPaperSizeList(g_strAppDataFolder + kFileName) {}

CPaperSizeList::CPaperSizeList(std::string path) : m_strPath(std::move(path)) { Load(); }

// The empty path makes ParseLines leave out BeginFile, and m_strPath stays empty.
CPaperSizeList::CPaperSizeList(const std::vector<std::string>& lines) { ParseLines(lines, std::string()); }

CPaperSizeList::~CPaperSizeList() = default;

bool CPaperSizeList::Load() {
  m_strNames.clear();
  m_Sizes.RemoveAll();
  std::string path = m_strPath;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) {
    // The folder goes in with its trailing slash. If no file name matches in any letter case, the
    // path is tried as given.
    const std::string found = platform::FindFileNoCase(path.substr(0, slash + 1), path.substr(slash + 1));
    if (!found.empty()) path = found;
  }
  std::vector<std::string> lines;
  if (!ReadTextLinesReporting(path, lines)) return false;
  ParseLines(lines, path);
  return true;
}

void CPaperSizeList::ParseLines(const std::vector<std::string>& lines, const std::string& path) {
  CRecordParser parser;
  if (!path.empty()) parser.BeginFile(path);
  parser.m_chSeparator = ',';
  parser.m_chDelimiter = '"';
  for (const std::string& line : lines) {
    parser.BeginLine();
    std::string record = Trim(line);
    if (record.empty()) continue;
    // The added separator ends the last field in the same way as the three before it.
    record += ',';
    std::string name;
    double width = 0.0, height = 0.0;
    int common = 0;
    if (!parser.ReadString(record, name) || !parser.ReadDouble(record, width) ||
        !parser.ReadDouble(record, height) || !parser.ReadInt(record, common))
      continue;
    m_strNames.push_back(name);
    // Only the low byte of the flag is kept: 256 is stored as 0 and so counts as not commonly
    // used.
    m_Sizes.AddXY(width, height, static_cast<uint8_t>(common & 0xFF));
  }
}

bool CPaperSizeList::FindByName(const std::string& name, double& width, double& height, int* common) const {
  for (int i = 0; i < GetCount(); ++i) {
    // Among papers of the same name the first in file order is returned.
    if (!EqualNoCase(m_strNames[size_t(i)], name)) continue;
    const CPoint2D& p = GetSize(i);
    width = p.x;
    height = p.y;
    if (common) *common = p.flag;
    return true;
  }
  width = 210.0;
  height = 297.0;
  return false;
}

std::vector<SPaperComboItem> CPaperSizeList::FillCombo(bool commonOnly, const std::string& formatName,
                                                       double areaWidth, double areaHeight, int previousData,
                                                       int* selected) const {
  std::vector<SPaperComboItem> items;
  *selected = -1;
  // This text serves as a format below, so it must take a string and then two doubles.
  const std::string rotatedFormat = platform::LoadString(kIdsRotatedItem);
  for (int i = 0; i < GetCount(); ++i) {
    const CPoint2D& p = GetSize(i);
    if (commonOnly && p.flag == 0) continue;
    const std::string& name = m_strNames[size_t(i)];
    const bool named = EqualNoCase(name, formatName);
    // Data counts from 1 because 0 has no negative to mark a rotated item.
    items.push_back({platform::FormatC("%s : %.0f x %.0f", name.c_str(), p.x, p.y), i + 1});
    // For a 210 x 297 paper an area of 195 x 257 selects this item, and 257 x 195 the rotated one.
    // The selection is a position in items, which differs from the paper index once papers are
    // left out.
    if ((named && Near(areaWidth, p.x - kMarginShort) && Near(areaHeight, p.y - kMarginLong)) ||
        previousData == i + 1)
      *selected = static_cast<int>(items.size()) - 1;
    items.push_back({platform::FormatC(rotatedFormat.c_str(), name.c_str(), p.y, p.x), -(i + 1)});
    if ((named && Near(areaWidth, p.y - kMarginLong) && Near(areaHeight, p.x - kMarginShort)) ||
        previousData == -(i + 1))
      *selected = static_cast<int>(items.size()) - 1;
  }
  return items;
}

bool CPaperSizeList::GetSelected(int data, std::string& name, double& width, double& height,
                                 bool& rotated) const {
  // INT_MIN has no positive counterpart, so std::abs below could not take it.
  if (data == 0 || data == INT_MIN) return false;
  const int index = std::abs(data) - 1;
  if (index >= GetCount()) return false;
  const CPoint2D& p = GetSize(index);
  name = m_strNames[size_t(index)];
  rotated = data < 0;
  width = rotated ? p.y : p.x;
  height = rotated ? p.x : p.y;
  return true;
}
