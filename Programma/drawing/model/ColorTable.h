// The table of the 256 drawing colour indexes: defaults, names, in-use marks, ".cco" files and
// swatches; plus the index text of colour edits.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "drawing/model/ColorPalette.h"

// 0x00BBGGRR, red in the lowest byte.
using COLORREF = uint32_t;
constexpr COLORREF MakeRgb(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr int kColorByLayer = -1;  // also "by boundary" for fill colours
constexpr int kColorByBlock = -2;

// One entity's colours for the in-use marks: its colour index, its kind code and, for regions
// (kind 12), its fill colour index.
struct SColorUse {
  int color = 0;
  int kind = 0;
  int fillColor = -1;
};

class CColorTable : public IColorPalette {
 public:
  static constexpr int kSize = 256;
  static constexpr int kFileBytes = kSize * 4;
  static constexpr int kRegionKind = 12;

  // The process-wide default table.
  static const std::array<COLORREF, kSize>& DefaultTable();

  // A copy of the default table, no marks.
  CColorTable();

  // The entry; 0 for an index outside 0..255.
  COLORREF GetColor(int index) const override;
  // Sets one entry; an index outside 0..255 is ignored.
  void SetColor(int index, COLORREF color);
  // True when one of the 256 entries equals the colour.
  bool IsPaletteColor(COLORREF color) const;
  // Entries 0 and 7 become white for a white background, black otherwise.
  void SetBackgroundWhite(bool white) override;
  // "Black", "Red", ... "Light Grey" for 0..9 (7 is "White/Black", or "Black" for a white
  // background), "Color %i" for any other index.
  static std::string GetColorName(int index, bool whiteBackground);

  // Clears both mark arrays, then marks each use's colour in 0..255 as a line colour and each
  // region's fill colour in 0..255 as a fill colour.
  void FlagUsedColors(std::span<const SColorUse> uses);
  bool IsUsedLine(int index) const { return InRange(index) && m_usedLine[index]; }
  bool IsUsedFill(int index) const { return InRange(index) && m_usedFill[index]; }
  void MarkUsed(int index, bool fill);

  static std::string GetFileExtension() { return ".cco"; }
  // Reads up to 1024 bytes over the table (a short file changes only what it covers). An open
  // failure shows the file error message and leaves the table unchanged.
  bool LoadColors(const std::string& path);
  // Writes the 1024 bytes (through a temporary file). Reports and answers false on failure.
  bool SaveColors(const std::string& path) const;
  // Back to the default table.
  void ResetColors();

  // A swatch of an entry: the whole area in windowColor, then inside the margin either the split
  // swatch (index 7 with split) or the entry's colour with a one-pixel black outline.
  QImage CreateColorBitmap(int index, int width, int height, int margin, bool split, QRgb windowColor) const;

 private:
  static bool InRange(int index) { return index >= 0 && index < kSize; }
  std::array<COLORREF, kSize> m_table;
  std::array<uint8_t, kSize> m_usedLine{};
  std::array<uint8_t, kSize> m_usedFill{};
};

// The chosen index of a colour edit's text: byBlock text -2; byLayer or byBoundary text -1
// (exact, case-sensitive); otherwise the leading integer limited to 0..255 (0 when none).
int ParseColorIndexText(const std::string& text, const std::string& byLayer, const std::string& byBlock,
                        const std::string& byBoundary);
