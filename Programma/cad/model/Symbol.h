// CSymbol and CSymbolArray as far as drawing places symbols: a named shape in a unit square and
// a list of them found by name. The drawing tables give symbols their drawings and files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/model/ShapeRecord.h"

namespace platform {
class CBinaryStream;
}

class CSymbol {
 public:
  CSymbol() = default;
  explicit CSymbol(std::string name) : m_strName(std::move(name)) {}
  CSymbol(const CSymbol& other);
  CSymbol& operator=(const CSymbol& other);

  // Adds the shape scaled by size, turned by angle (radians) and moved to (x, y); records of
  // colour index -1 take the caller's colour index.
  void AddRotatedToShapeList(CShapeRecordList& list, double x, double y, double size, double angle,
                             int16_t colour) const;

  // The symbol record (tag, body drawing, name inside tables). The body is a drawing stream
  // this model cannot carry yet: both give false and touch nothing until the symbol library
  // gives symbols their drawings.
  bool Write(platform::CBinaryStream& file, bool inTable) const;
  bool Read(platform::CBinaryStream& file, bool inTable);

  std::string m_strName;
  // Lines, arcs and circles about (0, 0) inside the square from -0.5 to 0.5.
  CShapeRecordList m_Shape;
};

class CSymbolArray {
 public:
  // Case-insensitive; null when absent.
  CSymbol* Find(const std::string& name) const;
  void Add(const CSymbol& symbol) { m_symbols.push_back(std::make_unique<CSymbol>(symbol)); }
  int GetCount() const { return static_cast<int>(m_symbols.size()); }
  // Start-up's load of the shared symbol folder; the drawing tables fill it in.
  void LoadFolder(const std::string&) {}
  void RemoveAll() { m_symbols.clear(); }

  // The symbol list of document streams: the tag "v1.00", the count and the symbol records.
  // Symbols cannot write their bodies yet (see CSymbol::Write), so the list is written empty.
  // Returns 1. File errors propagate as CFileException.
  int Write(platform::CBinaryStream& file) const;
  // Reads the list into this one (emptied first). False, list unchanged, for a newer tag (the
  // message is shown). A symbol record that cannot be read throws CFileException (invalidFile),
  // since the records that follow could not be found.
  bool Read(platform::CBinaryStream& file);
  // Saves the symbols the library lacks into the symbol folder; the library is not carried by
  // this layer yet, so nothing is merged. Returns the number of symbols saved.
  int MergeIntoLibrary() { return 0; }

 private:
  std::vector<std::unique_ptr<CSymbol>> m_symbols;
};
