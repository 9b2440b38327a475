// CFontSizeTable: the factor per font face by which a text height is multiplied so that the
// drawn letters, from the top of a capital to the bottom of a descender, have that height; kept
// in "FontsSizeK.txt" between runs.
#pragma once

#include <map>
#include <string>

class CFontSizeTable {
 public:
  CFontSizeTable() = default;
  // Writes the table to its file when a path was loaded.
  virtual ~CFontSizeTable();
  CFontSizeTable(const CFontSizeTable&) = delete;
  CFontSizeTable& operator=(const CFontSizeTable&) = delete;

  // Stores the path and reads its lines ("face","factor"); a later line of a face replaces an
  // earlier one. A file that cannot be opened leaves the table empty without a message.
  void Load(const std::string& path);
  // The stored factor of the face (exact spelling), or the measured factor, which is then stored.
  // A stored value that is not a number is measured again and replaced.
  double GetFactor(const std::string& faceName);
  // 300 / ink height of "Pp" drawn 300 pixels high; 1.0 when nothing sensible is drawn.
  static double MeasureFactor(const std::string& faceName);
  // Writes every entry to the path (empty path: nothing). False, with the failure reported, when
  // the file cannot be written.
  bool Save() const;

  int GetCount() const { return static_cast<int>(m_map.size()); }
  // The stored factor text of the face; empty when absent.
  std::string GetValueText(const std::string& faceName) const;
  const std::string& GetPath() const { return m_strPath; }

 private:
  std::map<std::string, std::string> m_map;
  std::string m_strPath;
};

// The one table of the program, loaded at start-up and written at exit.
extern CFontSizeTable g_FontSizeTable;
