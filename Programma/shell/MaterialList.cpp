// CMaterialList: reading the units list file, one record a line: "name","abbreviation",mm,offer.
#include "shell/MaterialList.h"

#include <cmath>

#include "platform/FileLookup.h"
#include "shell/Globals.h"
#include "shell/RecordParser.h"
#include "shell/TextLines.h"

CMaterialList::CMaterialList() : CMaterialList(platform::FindFileNoCase(g_strAppDataFolder, kFileName)) {}

CMaterialList::CMaterialList(const std::string& path) {
  std::vector<std::string> lines;
  if (!ReadTextLinesReporting(path, lines)) return;
  CRecordParser parser;
  for (std::string& line : lines) {
    // A field that cannot be read keeps its default; the record is kept all the same.
    line += '\n';
    SUnit unit;
    parser.ReadString(line, unit.name);
    parser.ReadString(line, unit.abbreviation);
    parser.ReadDouble(line, unit.mmPerUnit);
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
