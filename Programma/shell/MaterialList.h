// CMaterialList: the measuring units of "QuorvelMold.uni" in the application data folder (name,
// abbreviation, millimetres per unit, offer flag), read at construction.
#pragma once

#include <string>
#include <vector>

class CMaterialList {
 public:
  struct SUnit {
    std::string name, abbreviation;
    double mmPerUnit = -1.0;
    double offer = -1.0;
  };

  // Reads the application data folder's file; a missing or unreadable file is reported once and
  // leaves the list empty.
  CMaterialList();
  // Reads the file at path (the same rules).
  explicit CMaterialList(const std::string& path);

  const std::vector<SUnit>& GetUnits() const { return m_units; }
  // Name and abbreviation of the first unit whose millimetres per unit lie within 1e-7 of the
  // factor; both left as they are when there is none.
  void FindByFactor(std::string& name, std::string& abbreviation, double factor) const;

  // The records a unit list offers, in file order: offer flag above 0.5 and millimetres per unit
  // within 1e-7 of 1 (millimetres) or 25.4 (inches), whatever else the file holds.
  std::vector<int> GetOfferedRecords() const;
  // Name, abbreviation and millimetres per unit of a record; false, nothing changed, for a record
  // out of range.
  bool GetRecord(int record, std::string& name, std::string& abbreviation, double& factor) const;

  static constexpr const char* kFileName = "QuorvelMold.uni";

 private:
  std::vector<SUnit> m_units;
};
