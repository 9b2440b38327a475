// Bitmaps with directly accessible pixels at a given colour depth, each with its colour table,
// and the program's fixed 256-colour palette. Bitmaps are QImage; no widgets.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

namespace ui {

// A COLORREF (0x00BBGGRR, red in the lowest byte) as an opaque QRgb, and back.
constexpr QRgb ColorRefToRgb(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
constexpr uint32_t RgbToColorRef(QRgb c) {
  return static_cast<uint32_t>(qRed(c)) | (static_cast<uint32_t>(qGreen(c)) << 8) |
         (static_cast<uint32_t>(qBlue(c)) << 16);
}

// The fixed palette used for 8-bit bitmaps.
const std::array<QRgb, 256>& FixedPalette();
// The 16-colour table of 4-bit bitmaps.
const std::array<QRgb, 16>& SixteenColorTable();
// A copy of the fixed palette (256 entries).
std::vector<QRgb> CreateFixedPalette();

// A bitmap of the size and bit count (1, 4, 8, 16, 24 or 32) with its colour table: black and
// white for 1 bit, the 16-colour table for 4 (held as 8-bit indexes, Qt having no 4-bit form),
// the fixed palette for 8, 5-5-5 pixels for 16, 8-8-8 for 24 and 32. A null image for another
// bit count or a size that is not positive.
QImage CreateDibSection(int width, int height, int bitCount);
// The same with the 256 colour-table entries of an 8-bit bitmap taken from colors.
QImage CreateDibSectionWithColors(int width, int height, int bitCount, const QRgb* colors);

}  // namespace ui
