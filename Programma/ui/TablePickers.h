// The pickers of the drawing tables: combo boxes and list controls filled with the linetypes,
// hatch styles, text styles, dimension styles and symbols of a table, with their sample pictures.
#pragma once

class QComboBox;
class QListWidget;
class QTreeWidget;
class CComboBoxSuper;
class CLinetypeDef;
class CLinetypeTable;
class CHatchStyleTable;
class CTextStyleTable;
class CDimStyleTable;
class CSymbolArray;
class IColorPalette;

namespace ui {

// The mask colour of the pickers' images, RGB(0, 0, 128).
inline constexpr unsigned kPickerMaskColor = 0x800000;

// The linetype's symbol items as report rows (symbol with its 16 x 16 thumbnail, scale, spacing,
// offset, angle in degrees, align); the row data is the align value. makeColumns first sets the
// six columns; keepSelection selects the row selected before, else the last row is selected.
void FillSymbolList(const CLinetypeDef& linetype, QTreeWidget* list, bool makeColumns, bool keepSelection);
// The table's named linetypes with their 150 x 16 previews and descriptions, the row data their
// index; addSolidRow puts "Solid line" (row data -3) first.
void FillImageList(const CLinetypeTable& table, QTreeWidget* list, bool makeColumns, bool keepSelection,
                   bool addSolidRow);
// "ByLayer" (-1, the preview of the by-layer linetype), "ByBlock" (-2), "Solid line" (-3), then
// every named linetype (its index) with previews previewWidth x 20; a special entry that was
// current stays selected.
void FillComboBox(const CLinetypeTable& table, CComboBoxSuper* combo, int byLayerIndex, int previewWidth);
// "No Style" (-1), then every named hatch style (its index) with its 40 x 40 thumbnail.
void FillComboBox(const CHatchStyleTable& table, CComboBoxSuper* combo, IColorPalette* colorTable);
// Every named text style (its index) with its 40 x 20 preview.
void FillImageList(const CTextStyleTable& table, CComboBoxSuper* combo);
// The names of the named dimension styles, the item data their index.
void FillComboBox(const CDimStyleTable& table, QComboBox* combo);
// One item per symbol, in list order, with its 32 x 32 thumbnail (margin 4).
void FillListControl(CSymbolArray& symbols, QListWidget* list);

}  // namespace ui
