// CPaperSizeList: the named paper formats of "PSize.ini" and the items of the paper format combo.
#pragma once

#include <string>
#include <vector>

#include "drawing/model/PointList.h"

// One combo item: its text and its data (i + 1 for the portrait item of paper i, -(i + 1) for the
// rotated one).
struct SPaperComboItem {
  std::string text;
  int data = 0;
};

class CPaperSizeList {
 public:
  static constexpr const char* kFileName = "PSize.ini";
  // Area margins taken off a paper: 15 mm across and 40 mm along its longer side.
  static constexpr double kMarginShort = 15.0;
  static constexpr double kMarginLong = 40.0;

  // Loads "PSize.ini" of the application-data folder.
  CPaperSizeList();
  // Loads the file at the path (tests and the fuzz target).
  explicit CPaperSizeList(std::string path);
  // The papers of lines already read (Windows-1252 bytes); no file.
  explicit CPaperSizeList(const std::vector<std::string>& lines);
  virtual ~CPaperSizeList();

  // Empties the lists and reads the file: one paper a line (name, width, height, commonly-used
  // flag); blank lines skipped, a line whose four fields cannot all be read skipped after the
  // record reader's message. A file that cannot be opened is reported; false, the list empty.
  bool Load();
  // The same over lines already read (Windows-1252 bytes); path names the file in the message.
  void ParseLines(const std::vector<std::string>& lines, const std::string& path);

  int GetCount() const { return static_cast<int>(m_strNames.size()); }
  const std::string& GetName(int index) const { return m_strNames[static_cast<size_t>(index)]; }
  // x width, y height in millimetres, flag the commonly-used byte.
  const CPoint2D& GetSize(int index) const { return *m_Sizes.GetAt(index); }

  // Case-insensitive whole-name lookup. Not found: false with 210 x 297 and the flag untouched.
  bool FindByName(const std::string& name, double& width, double& height, int* common = nullptr) const;
  // The combo's items in file order (two a paper; only commonly used ones when asked) and the
  // index of the item to select (-1 for none): the portrait item whose paper has the name and
  // whose area is the paper less the portrait margins, the rotated item likewise, or the item
  // whose data equals the previous selection's; the last that qualifies wins.
  std::vector<SPaperComboItem> FillCombo(bool commonOnly, const std::string& formatName, double areaWidth,
                                         double areaHeight, int previousData, int* selected) const;
  // The paper of an item's data: the name, the size in the chosen orientation and whether it is
  // the rotated item. False for data naming no paper.
  bool GetSelected(int data, std::string& name, double& width, double& height, bool& rotated) const;

 private:
  std::string m_strPath;
  std::vector<std::string> m_strNames;
  CPointList m_Sizes;
};
