// CMaterialList: reading the units list file, one record a line: "name","abbreviation",mm,offer.
#include "shell/MaterialList.h"

#include <cmath>

#include "platform/FileLookup.h"
#include "shell/Globals.h"
#include "shell/RecordParser.h"
#include "shell/TextLines.h"

// Reads a table of units into memory once, at construction, and answers lookups from it. The
// default constructor finds the file by name and hands its path to the other constructor, which
// runs each line through one shared CRecordParser and appends one unit per line. An index into
// m_units therefore identifies a record: what GetOfferedRecords returns is what GetRecord expects.
CMaterialList::CMaterialList() : CMaterialList(platform::FindFileNoCase(g_strAppDataFolder, kFileName)) {}

CMaterialList::CMaterialList(const std::string& path) {
  std::vector<std::string> lines;
  if (!ReadTextLinesReporting(path, lines)) return;
  CRecordParser parser;
  parser.BeginFile(path);
  for (std::string& line : lines) {
    parser.BeginLine();
    // A field that cannot be read keeps its default; the record is kept all the same.
    line += '\n';
    SUnit unit;
    parser.ReadString(line, unit.name);
    parser.ReadString(line, unit.abbreviation);
    parser.ReadDouble(line, unit.mmPerUnit);
    // The line feed appended above ends this last number; without it SkipNumberField would report
    // a missing separator. A line stopping after 25.4 arrives here empty, so offer becomes -1 and
    // the unit is not offered.
    parser.ReadDouble(line, unit.offer);
    m_units.push_back(std::move(unit));
  }
}

void CMaterialList::FindByFactor(std::string& name, std::string& abbreviation, double factor) const {
  for (const SUnit& unit : m_units)
    if (std::fabs(unit.mmPerUnit - factor) < 1e-7) {
      name = unit.name;
      abbreviation = unit.abbreviation;
      return;
    }
}

std::vector<int> CMaterialList::GetOfferedRecords() const {
  std::vector<int> offered;
  for (size_t i = 0; i < m_units.size(); ++i) {
    const SUnit& unit = m_units[i];
    const bool length = std::fabs(unit.mmPerUnit - 1.0) < 1e-7 || std::fabs(unit.mmPerUnit - 25.4) < 1e-7;
    if (unit.offer > 0.5 && length) offered.push_back(static_cast<int>(i));
  }
  return offered;
}

bool CMaterialList::GetRecord(int record, std::string& name, std::string& abbreviation,
                              double& factor) const {
  if (record < 0 || record >= static_cast<int>(m_units.size())) return false;
  const SUnit& unit = m_units[static_cast<size_t>(record)];
  name = unit.name;
  abbreviation = unit.abbreviation;
  factor = unit.mmPerUnit;
  return true;
}
