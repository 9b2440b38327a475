// The geometry of the colour picker's grid.
#include "ui/ColorGrid.h"

namespace ui {
namespace {

// Row of each grid cell by (index - 10) mod 10 and its inverse.
constexpr int kRowOf[10] = {4, 5, 3, 6, 2, 7, 1, 8, 0, 9};
// Both tables must change together, or drawing and hit testing disagree: kRowOf[2] is 3 and
// kIndexOfRow[3] is 2.
constexpr int kIndexOfRow[10] = {8, 6, 4, 2, 0, 1, 3, 5, 7, 9};
constexpr int kGap = 5;

}  // namespace

QRect ColorCellRect(const SColorGridLayout& layout, int index) {
  if (index >= 1 && index <= 9) {
    int s = layout.standardRow.width() / 9;
    return QRect(layout.standardRow.left() + (index - 1) * s, layout.standardRow.top(), s, s);
  }
  if (index >= 250 && index <= 255) {
    // Grey cells take their size from the standard row's width, not from greyRow; HitTestColorGrid
    // does the same.
    int s = layout.standardRow.width() / 9;
    return QRect(layout.greyRow.left() + (index - 250) * s, layout.greyRow.top(), s, s);
  }
  if (index >= 10 && index <= 249) {
    int w = layout.grid.width() / 24;
    int h = (layout.grid.height() - kGap) / 10;
    // Index 137 gives 127, hence column 12 and entry 7, which is row 8. That lies below the gap,
    // so 5 pixels are added.
    int column = (index - 10) / 10;
    int row = kRowOf[(index - 10) % 10];
    int y = layout.grid.top() + row * h + (row >= 5 ? kGap : 0);
    return QRect(layout.grid.left() + column * w, y, w, h);
  }
  return QRect();
}

int HitTestColorGrid(const SColorGridLayout& layout, QPoint p) {
  if (layout.background.contains(p)) return -1;
  const QRect& g = layout.grid;
  int w = g.width() / 24;
  int h = (g.height() - kGap) / 10;
  // Division leaves spare pixels on the right that belong to no cell: a width of 250 gives 24
  // cells of 10, and the last 10 pixels miss. The size tests also prevent division by zero.
  if (g.contains(p) && w > 0 && h > 0 && p.x() < g.left() + 24 * w) {
    int y = p.y() - g.top();
    if (y >= 5 * h && y < 5 * h + kGap) return -1;
    // With h = 10 the gap covers y 50 to 54, and y 55 becomes 50, the start of row 5.
    if (y >= 5 * h + kGap) y -= kGap;
    int row = y / h;
    if (row > 9) return -1;
    int column = (p.x() - g.left()) / w;
    return 10 + 10 * column + kIndexOfRow[row];
  }
  int s = layout.standardRow.width() / 9;
  if (s > 0) {
    QRect standard(layout.standardRow.left(), layout.standardRow.top(), 9 * s, s);
    if (standard.contains(p)) return 1 + (p.x() - standard.left()) / s;
    QRect grey(layout.greyRow.left(), layout.greyRow.top(), 6 * s, s);
    if (grey.contains(p)) return 250 + (p.x() - grey.left()) / s;
  }
  return -1;
}

}  // namespace ui
