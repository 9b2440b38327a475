// The pictures of the category and layer lists: row and state icons (48 x 16, drawn by the
// program) and colour swatches, with the state texts the two lists share.
#pragma once

#include <QPixmap>
#include <string>
#include <vector>

class CColorTable;
class CComboBoxLayer;
class CLayer;
class CNameTable;
class CSelectColorDlg;
class QImage;

namespace ui {

// Bitmaps 331 (current layer), 332-341, 374 (layer of the drawing), 375, 376 (lock), 454, 455
// (external layers) and 461 (category); transparent where the original's mask colour
// 0xFF00FF stood. A null picture for any other id.
QPixmap DrawListBitmap(int id);
// The twelve state icons, off then on, for On, Add, Lock, Select, Snap and Print.
void AppendStateIcons(std::vector<QPixmap>& images);
// The swatches of colours 1 to 255, 48 x 16 with margin 2, index 7 split.
void AppendColorSwatches(std::vector<QPixmap>& images, const CSelectColorDlg& colors);
// "" for -1 (unset), "Off" for 0, "On" otherwise.
std::string StateText(int state);
// A layer's status strip on the window colour: the On, Add, Lock, Select, Snap and Print icons at
// x = 0, 20, ... 100, the colour swatch at 120 and, when current, the current-layer marker at 140.
QImage MakeStatusBitmap(const CLayer& layer, const CColorTable& colors, int width, int height, bool current);
// The layer picker filled from the table: "  " + name per named layer (value: its index, image:
// its 160 x 20 strip), then "  Layer manager...." (value -1); the current layer selected.
void FillLayerCombo(const CNameTable& table, CComboBoxLayer& combo, const CColorTable& colors);

}  // namespace ui
