// Hatch styles and measures for tests of hatches laid for views and for model operations.
#pragma once

#include <cmath>
#include <string>

#include "drawing/model/HatchStyle.h"
#include "drawing/model/ShapeRecord.h"

namespace testsupport {

// One family of horizontal lines `spacing` apart in a linetype of one dash and one gap.
inline CHatchStyle DashedFamily(double spacing, double dash, double gap) {
  CHatchStyle style;
  style.m_strName = "Dashed";
  CHatchLine line;
  line.m_dSpacing = spacing;
  line.m_nColor = 5;
  line.m_Linetype.m_bSolid = 0;
  line.m_Linetype.m_Dashes.AddXY(dash, 0.0, 1);
  line.m_Linetype.m_Dashes.AddXY(gap, 0.0, 0);
  line.m_Linetype.ComputePatternLength();
  style.m_Lines.push_back(line);
  return style;
}

// The summed length of the list's line and continuation records, and their number.
struct ShapeLength {
  double length = 0.0;
  int pieces = 0;
};

inline ShapeLength LineLength(const CShapeRecordList& list) {
  ShapeLength out;
  const CPoint2D o = list.GetOrigin();
  double x = o.x, y = o.y;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CShapeRecord& r = *list.GetAt(i);
    if (r.m_nKind == SHAPE_LINE || r.m_nKind == SHAPE_BOUNDARY_LINE) {
      x = o.x + r.m_x1;
      y = o.y + r.m_y1;
    } else if (r.m_nKind != SHAPE_CONTINUATION) {
      continue;
    }
    const double x2 = o.x + r.m_x2, y2 = o.y + r.m_y2;
    out.length += std::hypot(x2 - x, y2 - y);
    ++out.pieces;
    x = x2;
    y = y2;
  }
  return out;
}

// The dashed length of a DashedFamily hatch over the square [0, side] x [0, side]: the lines inside
// it (one through the grid point below the centre, the others at the spacing), each `side` long,
// dashed for dash / (dash + gap) of its length.
inline double SquareDashedLength(double side, double spacing, double dash, double gap) {
  const double y0 = std::trunc(side / 2.0 / spacing) * spacing;
  int lines = 0;
  for (double y = y0; y < side; y += spacing) lines += y > 0.0;
  for (double y = y0 - spacing; y > 0.0; y -= spacing) ++lines;
  return lines * side * dash / (dash + gap);
}

}  // namespace testsupport
