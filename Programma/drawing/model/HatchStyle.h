// CHatchStyle and CHatchStyleTable: how regions are filled (families of dashed pattern lines,
// symbol grids, a background fill), and the table of them with its family list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/Linetype.h"
#include "drawing/model/NamedRecordTable.h"
#include "shell/SortedArrays.h"

class CSymbol;
class QImage;
class IColorPalette;

namespace platform {
class CBinaryStream;
}

// One family of parallel lines, each stroked with the family's linetype.
class CHatchLine {
 public:
  virtual ~CHatchLine() = default;

  CLinetypeDef m_Linetype;
  // Negative: the region's own colour.
  int16_t m_nColor = -1;
  int16_t m_nLineweight = 0;
  // Radians, added to the style's and the region's angle.
  double m_dAngle = 0.0;
  // Offset along the line direction from one line to the next.
  double m_dShift = 0.0;
  double m_dSpacing = 10.0;
  double m_dOriginX = 0.0;
  double m_dOriginY = 0.0;
};

// One grid of symbols.
class CHatchSymbol {
 public:
  CHatchSymbol();
  virtual ~CHatchSymbol();
  CHatchSymbol(const CHatchSymbol& other);
  CHatchSymbol& operator=(const CHatchSymbol& other);

  std::unique_ptr<CSymbol> m_pSymbol;
  // Below 1: the region's own colour.
  int16_t m_nColor = 0;
  int16_t m_nLineweight = 0;
  double m_dScale = 1.0;
  double m_dRotation = 0.0;
  double m_dGridAngle = 0.0;
  double m_dSlant = 0.0;
  double m_dDistance1 = 0.0;
  double m_dDistance2 = 20.0;
  double m_dOriginX = 0.0;
  double m_dOriginY = 0.0;
};

class CHatchStyle {
 public:
  virtual ~CHatchStyle() = default;

  // Stream form: tag, the name only inside tables, description, family, scale, angle, fill
  // flag, fill colour and transparency, then the pattern lines and the symbol items, each list
  // and item with its own tag. A newer tag anywhere (reported), or an embedded linetype or
  // symbol that fails (its status), ends the read: the bytes that follow could not be told
  // apart. Write gives false when a symbol cannot be written. File errors propagate as
  // CFileException.
  bool Write(platform::CBinaryStream& file, bool inTable) const;
  platform::EReadStatus Read(platform::CBinaryStream& file, bool inTable);
  // The record of a ".hst" style file, without its name: the name is the file's title. A file
  // that cannot be opened, ends short or is refused shows one message and gives false.
  bool LoadFromFile(const std::string& path);
  // A width x height RGB32 sample on white (or the window colour): a region filling the
  // rectangle inside the margin, hatched with this style, one pixel per unit, drawn with the
  // colour table (none: the pass's default). False when the picture cannot be made.
  bool DrawThumbnail(QImage& bitmap, int width, int height, int margin, IColorPalette* colorTable,
                     bool whiteBackground) const;

  std::string m_strName;
  std::string m_strDescription;
  std::string m_strFamily;
  double m_dScale = 1.0;
  double m_dAngle = 0.0;
  int32_t m_bFill = 0;
  int16_t m_nFillColor = 1;
  // Percent; 100 is invisible.
  uint8_t m_nFillTransparency = 50;
  std::vector<CHatchLine> m_Lines;
  std::vector<CHatchSymbol> m_Symbols;
};

class CHatchStyleTable : public CNamedRecordTable<CHatchStyle> {
 public:
  // Replaces the family list by the lines of folder + "Families.txt"; false (list empty) when
  // the file cannot be read.
  bool LoadFamilies(const std::string& folder);
  // Replaces the table by the ".hst" files of folder in name order (files that fail are
  // skipped) and the family list by the folder's family file. False, table unchanged, when the
  // folder does not exist.
  bool LoadFolder(const std::string& folder);

  // Table stream: tag, count and every style with its name, unnamed ones included. False when
  // a style could not be written.
  bool Write(platform::CBinaryStream& file) const;
  // Replaces the table and the family list by a stored table (the table's own tag is not
  // checked, the styles' are); clashing names made unique, every style's family listed. A
  // style that fails to read ends the read with its status (the styles read before stay). File
  // errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  // Sorted without regard to case, no duplicates.
  CSortedStringArray m_Families{true};
};
