// The colour sources a drawing pass reads: the 256-entry colour table of a document and the
// lineweight settings of a document, seen through what drawing needs of them.
#pragma once

#include <array>
#include <cstdint>

// A document's table of 256 colour indexes (CColorTable in drawing/model/ColorTable.h implements it);
// the drawing model only reads colours and sets the background class.
class IColorPalette {
 public:
  virtual ~IColorPalette() = default;
  // 0x00BBGGRR of the index; 0 (black) for an index outside 0..255.
  virtual uint32_t GetColor(int index) const = 0;
  // Entries 0 and 7 become white (0xFFFFFF) when white is set, otherwise black.
  virtual void SetBackgroundWhite(bool white) = 0;
};

// The background of pickers' and managers' sample pictures (the window colour of the original).
inline constexpr uint32_t kWindowColor = 0xFFFFFF;

// The application's current colour table: the CAD and CAM child frames point it at their
// document's table. A pass without a table of its own takes this one; null before any frame.
extern IColorPalette* g_pColorTable;

// The lineweight settings of a document (what the lineweight dialog edits).
class CLineweightSettings {
 public:
  CLineweightSettings() { m_nColorLineweights.fill(0); }

  // A length as hundredths of a millimetre, truncated toward zero after adding 0.49: from
  // millimetres (x 100) for units 0, from inches (x 2540) otherwise; -1 takes m_bInches.
  int FromLength(double length, int units) const;
  // 0 outside 0..255.
  int16_t LineweightOfColor(int index) const;

  // When clear, every line is drawn one pixel wide.
  bool m_bDisplay = true;
  int16_t m_nDefaultLineweight = 25;
  std::array<int16_t, 256> m_nColorLineweights;
  // When printing, every entity takes the lineweight of its colour.
  bool m_bPrintByColor = false;
  bool m_bInches = false;
};
