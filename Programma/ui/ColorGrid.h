// The geometry of the colour picker's grid: where each colour index's cell lies, and which index
// lies under a point. No widgets.
#pragma once

#include <QPoint>
#include <QRect>

namespace ui {

// The picker's cells: the standard row (1..9), the grey row (250..255) and the main grid
// (10..249, 24 columns of 10 rows with a 5-pixel gap between the halves).
struct SColorGridLayout {
  QRect standardRow;
  QRect greyRow;
  QRect grid;
  QRect background;
};
// The cell of an index 1..255 (empty for others).
QRect ColorCellRect(const SColorGridLayout& layout, int index);
// The index under a point: 1..255, or -1 for the background swatch, the grid's gap and
// everywhere else.
int HitTestColorGrid(const SColorGridLayout& layout, QPoint point);

}  // namespace ui
