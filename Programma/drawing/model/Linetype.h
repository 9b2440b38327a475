// CLinetypeDef and CLinetypeTable: one linetype (pen steps and symbols along a curve) and the
// drawing's table of them, as far as drawing reads them: records, derived pattern length and
// lookups by index and name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/NamedRecordTable.h"
#include "drawing/model/PointList.h"

class CSymbol;
class QImage;

namespace platform {
class CBinaryStream;
}

// A symbol repeated along a curve.
class CLinetypeSymbolItem {
 public:
  CLinetypeSymbolItem();
  ~CLinetypeSymbolItem();
  CLinetypeSymbolItem(const CLinetypeSymbolItem& other);
  CLinetypeSymbolItem& operator=(const CLinetypeSymbolItem& other);

  // Owned; may be null when the symbol could not be found.
  std::unique_ptr<CSymbol> m_pSymbol;
  double m_dScale = 1.0;
  // Distance of the first symbol from the start of the curve.
  double m_dOffset = 0.0;
  double m_dSpacing = 10.0;
  // Radians.
  double m_dAngle = 0.0;
  // 1: the angle is measured from the curve's direction.
  int32_t m_bAlign = 1;
};

class CLinetypeDef {
 public:
  CLinetypeDef() = default;
  explicit CLinetypeDef(std::string name) : m_strName(std::move(name)) {}
  CLinetypeDef(const CLinetypeDef& other) = default;
  CLinetypeDef& operator=(const CLinetypeDef& other) = default;

  // Pattern length = sum of the step lengths and has-offsets = some |y| > 1e-7, for a dashed
  // linetype with steps; otherwise 0 and the first symbol item's spacing when there is one.
  void ComputePatternLength();
  // Fewer than two steps, or every step after the first pen-down.
  bool IsContinuousAfterFirst() const;
  // Drawing dashes: not solid and at least two steps.
  bool IsDashed() const { return !m_bSolid && m_Dashes.GetSize() >= 2; }

  // Stream form: tag, description, fit, solid, scale, width, pen steps, symbol items, and the
  // name only inside tables. Write gives false when a symbol item cannot be written. Read
  // refuses a newer tag with the newer-version message (reported); a symbol that fails to read
  // stops the read with its status (what was read stays). The pattern length is recomputed
  // after a read. File errors (a short stream) propagate as CFileException.
  bool Write(platform::CBinaryStream& file, bool inTable) const;
  platform::EReadStatus Read(platform::CBinaryStream& file, bool inTable);
  // One linetype per file, without its name: the name is the file's base name. A file that
  // cannot be opened, ends short or is refused shows one message and gives false.
  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path) const;
  // A width x height RGB32 sample on the window colour: a horizontal line through the middle
  // drawn with this linetype, one pixel per unit, in black. False when the picture cannot be
  // made.
  bool DrawPreview(QImage& bitmap, int width, int height) const;
  // The same on a sample figure in three columns, so that dashes and symbols along curves show:
  // an arc, a path of straight and arc pieces, and a straight line.
  bool DrawPreviewFigure(QImage& bitmap, int width, int height) const;

  std::string m_strName = "Unnamed";
  std::string m_strDescription;
  double m_dScale = 1.0;
  // Millimetres; the width of entities whose lineweight follows their linetype.
  double m_dWidth = 0.25;
  int32_t m_bSolid = 1;
  // x = advance along the curve, y = sideways distance at the end of the step, flag = pen down.
  CPointList m_Dashes;
  double m_dPatternLength = 0.0;
  int32_t m_bHasOffsets = 0;
  std::vector<CLinetypeSymbolItem> m_Symbols;
  // The pattern is stretched so that a whole number of repeats fits the curve.
  int32_t m_bFit = 0;
};

class CLinetypeTable : public CNamedRecordTable<CLinetypeDef> {
 public:
  // Deletes the linetype; later indexes move down by one.
  void RemoveAt(int index);
  void RemoveByName(const std::string& name);
  // Empties the name; the linetype keeps its slot and index but lists and lookups skip it.
  void ClearName(int index);
  // RemoveAll, then a copy of every linetype of other in order (unnamed ones too).
  void CopyFrom(const CLinetypeTable& other);

  // Table stream: tag, count and every linetype with its name, unnamed slots included. Write
  // gives false when a linetype could not be written.
  bool Write(platform::CBinaryStream& file) const;
  // Replaces the table by a stored one, clashing names made unique. A newer table tag shows the
  // newer-version message and leaves the table empty (reported). A linetype that fails to read
  // leaves the rest of the stream unreadable, so the read stops there with its status (the
  // linetypes read before stay). File errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  // Replaces the table by the ".lnp" files of folder, in name order (files that fail are
  // skipped, a name already present is not added twice). False, table unchanged, when the
  // folder does not exist.
  bool LoadFolder(const std::string& folder);
  // Writes every named linetype to folder as a bare, safe file name + ".lnp" (names that reduce
  // to a file name already written, without regard to case, get the first free "name_N.lnp"; a
  // name that reduces to nothing is written as "Unnamed"), then deletes the folder's other ".lnp"
  // files (the linetypes no longer in the table); files of other kinds and sub-folders stay. True
  // only when every named linetype was written and every stale file deleted; on a failed write
  // nothing is deleted.
  bool SaveFolder(const std::string& folder) const;
  // "Solid line" for -3, the by-block and by-layer captions for -2 and -1, a valid index's
  // name, otherwise "".
  std::string GetDisplayName(int index) const;
};

// ".lnp", the extension of linetype files.
std::string GetLinetypeFileExt();
