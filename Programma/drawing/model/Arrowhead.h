// Arrowheads of dimensions and leaders: the table of the twenty styles (keywords exchanged with
// DXF files, captions for display), the drawing of one arrowhead and its DXF export as a SOLID.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/Point2D.h"

class CRenderContext;

// Style indexes of the table (signed 16-bit in the records that hold them).
enum ArrowheadStyle : int16_t {
  ARROW_CLOSEDFILLED = 0,
  ARROW_CLOSEDBLANK = 1,
  ARROW_CLOSED = 2,
  ARROW_DOT = 3,
  ARROW_ARCHTICK = 4,
  ARROW_OBLIQUE = 5,
  ARROW_OPEN = 6,
  ARROW_ORIGIN = 7,
  ARROW_ORIGIN2 = 8,
  ARROW_OPEN90 = 9,
  ARROW_OPEN30 = 10,
  ARROW_DOTSMALL = 11,
  ARROW_DOTBLANK = 12,
  ARROW_SMALL = 13,
  ARROW_BOXBLANK = 14,
  ARROW_BOXFILLED = 15,
  ARROW_DATUMBLANK = 16,
  ARROW_DATUMFILLED = 17,
  ARROW_INTEGRAL = 18,
  ARROW_NONE = 19,
};

// The twenty captions (string ids 63634 + index) and keywords, in index order; filled once by the
// constructor and never changed.
class CArrowheadStyles {
 public:
  CArrowheadStyles();

  // The number of captions (20).
  int GetSize() const { return static_cast<int>(m_captions.size()); }
  // The caption at the index; "" outside the table.
  std::string GetAt(int index) const;
  // The keyword at the index for 0 < index < keyword count, otherwise "CLOSEDFILLED" (which is
  // also index 0's keyword).
  std::string GetKeyword(int16_t index) const;
  // The index of the first keyword equal to the name without regard to case; 0 when none is, so
  // an unrecognised name read from a file becomes "CLOSEDFILLED".
  int IndexOfKeyword(const std::string& name) const;

 private:
  std::vector<std::string> m_captions;
  std::vector<std::string> m_keywords;
};

// Draws one arrowhead with its tip at the tip point (world units; only x and y are used) pointing
// along angle (radians, counter-clockwise from +x), its body on the side angle + pi, size in
// drawing units. Outlines take the painter's current pen; filled parts a brush of the fill colour
// (0x00BBGGRR), blank parts one of the background (white when printing or previewing), each made
// for its one primitive and replaced by the previous brush right after. Styles 9, 19 and values
// outside 0..18 draw nothing; so does a context without painter or mapping.
void DrawArrowhead(CRenderContext& ctx, int style, double size, CPoint2D tip, double angle,
                   uint32_t fillColour);

// The four corners (x, y) of the SOLID every arrowhead is exported as: the tip, the two wing ends
// of a closed arrowhead and the tip again.
void ArrowheadSolidCorners(double size, CPoint2D tip, double angle, double corners[4][2]);

// Adds the arrowhead to a DXF drawing through the writer's AddSolid (corners 1 to 4 as x, y, z
// each); every style is written as the same closed triangle.
template <class DxfWriter>
void ExportArrowheadToDxf(DxfWriter& writer, int style, double size, CPoint2D tip, double angle) {
  static_cast<void>(style);
  double c[4][2];
  ArrowheadSolidCorners(size, tip, angle, c);
  writer.AddSolid(c[0][0], c[0][1], 0.0, c[1][0], c[1][1], 0.0, c[2][0], c[2][1], 0.0, c[3][0], c[3][1], 0.0);
}
