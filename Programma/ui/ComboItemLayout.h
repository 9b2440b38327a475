// Headless layout of one owner-drawn combo item: column separator lines, the text rectangle and
// the text colour; and the icon column of a layer picker click. No widgets.
#pragma once

#include <QRect>
#include <cstdint>
#include <vector>

namespace ui {

struct SComboItemLayout {
  std::vector<int> separatorsX;  // x of each vertical line (every column but the last)
  QRect textRect;                // where the item's text is drawn
};

// itemRect is the item's rectangle; textLeft the x where the text starts (after the image);
// columnWidths the widths of the columns in force.
SComboItemLayout LayoutComboItem(const QRect& itemRect, int textLeft, const std::vector<int>& columnWidths);

// The text colour (0x00BBGGRR) of an item: the record's colour unless the item is selected and
// the colour is 0, which keeps the highlight text colour.
uint32_t ComboItemTextColor(bool selected, uint32_t recordColor, uint32_t highlightText);

// What a click on the closed layer picker does, by the icon column x / 20.
enum class LayerPickerAction {
  OpenList,      // x outside the icon strip: the list opens
  ToggleOn,      // 0-19
  ToggleAdd,     // 20-39
  ToggleLock,    // 40-59
  ToggleSelect,  // 60-79
  ToggleSnap,    // 80-99
  TogglePrint,   // 100-119
  EditColor,     // 120-139
  MakeCurrent,   // 140-159
};
LayerPickerAction LayerPickerActionAt(int x);

}  // namespace ui
