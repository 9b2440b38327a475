// CGlyph: the outline of one character of a font, rotated by an angle, in the native TrueType
// outline layout (polygon headers followed by line and quadratic-spline records of 16.16 points),
// turned into closed polylines of a drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class QFont;
class CRBKCurves;
class CTextStyle;

// A 16.16 fixed-point value as the outline layout stores it.
struct SFixed {
  uint16_t fract = 0;
  int16_t value = 0;
};

// The 2x2 transform handed to the outline query: x' = x eM11 + y eM21, y' = x eM12 + y eM22.
struct SMat2 {
  SFixed eM11, eM12, eM21, eM22;
};

struct SGlyphMetrics {
  uint32_t blackBoxX = 0;
  uint32_t blackBoxY = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int16_t cellIncX = 0;
  int16_t cellIncY = 0;
};

// Outline layout constants.
inline constexpr uint32_t TT_POLYGON_TYPE = 24;
inline constexpr uint16_t TT_PRIM_LINE = 1;
inline constexpr uint16_t TT_PRIM_QSPLINE = 2;

class CGlyph {
 public:
  CGlyph();
  ~CGlyph();
  CGlyph(const CGlyph&) = delete;
  CGlyph& operator=(const CGlyph&) = delete;

  // Releases the outline and clears the metrics.
  void Free();
  bool IsLoaded() const { return m_bLoaded != 0; }
  // m_mat2 from m_dAngle (degrees): cos, sin, -sin, cos, each x 65536 truncated toward zero.
  void BuildMatrix();
  bool LoadChar(uint32_t character, const QFont* font);
  // The outline of m_nChar in the font at its pixel size, turned by m_mat2. False, holding no
  // outline, without a font or when the font has no such character.
  bool Load(const QFont* font);
  // Takes an outline already in the native layout.
  void SetOutline(std::vector<uint8_t> bytes);
  // One closed polyline entity of the drawing per contour; points are (integer part x m_dScale +
  // offset) truncated toward zero, quadratic pieces flattened into 8 chords. Nothing without an
  // outline or with one shorter than a polygon header.
  void GlyphToPolygons(CRBKCurves& drawing, int dx, int dy) const;

  double m_dScale = 0.75;
  uint8_t m_bLoaded = 0;
  uint32_t m_cbBuffer = 0;
  // Degrees, counter-clockwise.
  double m_dAngle = 0.0;
  SGlyphMetrics m_gm;
  std::unique_ptr<uint8_t[]> m_lpvBuffer;
  SMat2 m_mat2;
  uint32_t m_nChar = 0;
};

// The outline of one character in the style's font (weight 900 for the bold font styles 1 and 3,
// italic for 2 and 3) at a character height of 1000 units: one closed polyline per contour
// appended to the drawing, in font units with y up and the baseline at y = 0. False when the
// font has no such character.
bool CharacterToPolygons(const CTextStyle& style, uint32_t character, CRBKCurves& drawing);
