// CTextStyle: the text style record that texts, attributes and dimension styles embed by value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ReadStatus.h"

class QImage;
class QPainter;
class CCadEntity;
class CRBKCurves;
struct CWorldToPixel;

namespace platform {
class CBinaryStream;
}

class CTextStyle {
 public:
  // The widest slant a style draws (60 degrees either way), in radians.
  static constexpr double kMaxObliqueAngle = 1.0471975511965976;
  // The angle (radians) held within +-kMaxObliqueAngle; a value that is not finite gives 0.
  static float HeldObliqueAngle(double radians);

  CTextStyle() = default;
  virtual ~CTextStyle() = default;
  CTextStyle(const CTextStyle&) = default;
  CTextStyle& operator=(const CTextStyle&) = default;

  // Stream record: the tag "v1.00", font name, style byte, height, backwards and upside-down
  // bytes, width factor, oblique angle and, with inTable, the name. File errors propagate as
  // CFileException.
  void Write(platform::CBinaryStream& file, bool inTable) const;
  // Reported, with the newer-version message shown, when the stored tag is newer than "v1.00";
  // the style is then unchanged. File errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file, bool inTable);
  // The record of a ".tst" style file, without its name: the name is the file's title. A file
  // that cannot be opened, ends short or is refused shows one message and gives false.
  bool LoadFromFile(const std::string& path);
  // A width x height RGB32 sample of the style's font, style, width factor, slant and mirrors
  // on white (or the window colour), fitted with 10 % free at each side: "Aa" and underlined
  // "Bb", and from 71 pixels on "Cc" and "Dc" after them. False when the picture cannot be made.
  bool MakePreview(QImage& bitmap, int width, int height, bool whiteBackground) const;
  // The sample text, "%%u" switching underlining: "Aa%%uBb" up to 70 pixels, else
  // "Aa%%uBbCc%%uDc".
  static std::string PreviewSample(int width);

  // Names and font names equal exactly; style and mirror bytes equal; width factors and oblique
  // angles within 1e-7; heights equal within a relative 1e-7 (single-precision heights round
  // apart by that much), not compared when either is at or below 1e-7 (no fixed height).
  bool IsEqual(const CTextStyle& other) const;

  std::string m_strName;
  std::string m_strFontName = "Arial";
  // 0 regular, 1 bold, 2 italic, 3 bold italic.
  uint8_t m_nFontStyle = 0;
  // Drawing units.
  float m_fHeight = 5.0f;
  uint8_t m_bBackwards = 0;
  uint8_t m_bUpsideDown = 0;
  float m_fWidthFactor = 1.0f;
  // Radians.
  float m_fObliqueAngle = 0.0f;
};

// Draws a text entity of `drawing` in black through `map`, texts kept down to one pixel: the
// text-style sample pictures.
void DrawTextSample(QPainter& painter, CWorldToPixel& map, const CRBKCurves& drawing, CCadEntity& text);
