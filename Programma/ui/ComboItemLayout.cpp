// Headless layout of one owner-drawn combo item and the layer picker's icon columns.
#include "ui/ComboItemLayout.h"

namespace ui {

SComboItemLayout LayoutComboItem(const QRect& itemRect, int textLeft, const std::vector<int>& columnWidths) {
  SComboItemLayout out;
  QRect remaining(QPoint(textLeft, itemRect.top()), itemRect.bottomRight());
  if (columnWidths.size() < 2) {
    out.textRect = remaining;
    return out;
  }
  int x = itemRect.left();
  for (size_t c = 0; c + 1 < columnWidths.size(); ++c) {
    x += columnWidths[c];
    out.separatorsX.push_back(x);
  }
  // The text stays inside the first column, one pixel right of its left edge.
  int firstRight = itemRect.left() + columnWidths[0];
  out.textRect = QRect(QPoint(textLeft + 1, itemRect.top()), QPoint(firstRight - 1, itemRect.bottom()));
  return out;
}

uint32_t ComboItemTextColor(bool selected, uint32_t recordColor, uint32_t highlightText) {
  if (selected && recordColor == 0) return highlightText;
  return recordColor;
}

LayerPickerAction LayerPickerActionAt(int x) {
  if (x < 0 || x >= 160) return LayerPickerAction::OpenList;
  return static_cast<LayerPickerAction>(1 + x / 20);
}

}  // namespace ui
