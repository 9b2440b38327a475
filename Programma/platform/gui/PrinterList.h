// CPrinterList: the printers the system knows (through Qt PrintSupport), found by name or by the
// 31 characters a settings block keeps of it, and made into a QPrinter.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QPrinter;

class CPrinterList {
 public:
  // The system's printers.
  CPrinterList();
  // The printers named (tests).
  explicit CPrinterList(std::vector<std::string> names);
  virtual ~CPrinterList();

  void Fill();
  int GetCount() const { return static_cast<int>(m_strNames.size()); }
  // "Error" for an index out of range.
  std::string GetName(int index) const;
  std::string GetPort(int index) const;
  std::string GetLocation(int index) const;
  // The first printer of that name (any case); else the first whose name begins with the name's
  // first 31 characters (any case); else -1.
  int FindPrinter(const std::string& name) const;
  // A printer object for the printer at the index; false, printer untouched, when the index is
  // out of range or the printer cannot be used.
  bool MakePrinter(int index, std::unique_ptr<QPrinter>& printer) const;

 private:
  std::vector<std::string> m_strNames;
  std::vector<std::string> m_strShares;
  std::vector<std::string> m_strLocations;
  std::vector<std::string> m_strPorts;
};
