// The logic that the layer and colour pickers of the CAD and CAM views share: the item values,
// selecting an item by value, the selection's common values and a property applied to the
// selection under the model's reader guard with the locked-layer rule.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "documents/UndoStack.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "ui/ComboItemLayout.h"

class CCadEntity;
class CComboBoxSuper;
class CDocumentGuard;
class CUndoRecord;

namespace property_combos {

// The selection shows different values; no item carries it.
constexpr int kMixed = -99;
// Item values of the pickers.
constexpr int kMoreColors = -4;
constexpr int kByLayer = -1;
constexpr int kByBlock = -2;
constexpr int kLayerManager = -1;
// The ByLayer swatch when no layer is chosen.
constexpr int kDefaultLayerColor = 7;

// One property of the pickers as the selection edit sees it.
struct SPropertyEdit {
  UndoProperty property;
  bool regionsOnly;
  int16_t (*get)(const CCadEntity& e);
  void (*set)(CCadEntity& e, int16_t value);
};
extern const SPropertyEdit kLayerEdit;
extern const SPropertyEdit kColorEdit;

// A property over the selection: none seen, one value, or mixed.
struct SMerged {
  bool seen = false;
  int value = 0;
  void Take(int v, int mixed) {
    if (!seen) {
      seen = true;
      value = v;
    } else if (value != v) {
      value = mixed;
    }
  }
};

// Selects by value: kMixed selects nothing, a value of the leading list the item at its position,
// else the first item of that value (read as 16 bits when asked); a value not found keeps the
// selection. Nothing without a combo.
void SelectValue(CComboBoxSuper* combo, int value, std::initializer_list<int> leading, bool sixteenBit);
// The selected item's value; kMixed without a combo or a selected item.
int ChosenValue(const CComboBoxSuper* combo);

// The common layer and colour of the selected entities, print areas left out.
struct SCommonProperties {
  SMerged layer;
  SMerged color;
};
SCommonProperties CommonLayerAndColor(const CRBKCurves& drawing);

// What a choice did to the selection.
struct SPropertyWalk {
  int changed = 0;
  int skipped = 0;
};
// Under the reader guard, every selected entity (regions only when the edit says so) whose value
// differs: on a present, unlocked layer the old value goes to the pending record's action list and
// the entity takes the value; otherwise it is deselected (in the deselect mode of
// CCadEntity::SetSelected) and skipped. The pending record (when any) notes the new value.
SPropertyWalk ApplyToSelection(CRBKCurves& drawing, CDocumentGuard& guard, CUndoRecord* pending,
                               const SPropertyEdit& edit, int16_t value, int deselectMode);

// The layer picker's icon-strip switches (on, add, lock, select, snap, print): the layer's switch
// inverted; false for the other actions.
bool ToggleLayerSwitch(CLayer& layer, ui::LayerPickerAction action);

// A click on the layer picker's icon strip for a view (EditLayerColor, FillColorCombo,
// FillLayerCombo, UpdatePropertyCombos, Redraw) over its model (GetDrawing, SetModified): a switch
// inverted (the unselectable entities deselected, the model modified, the view redrawn), the
// layer's colour edited, or the layer made current.
template <class View, class Model>
void RunLayerPickerAction(View& view, Model* data, int layerIndex, ui::LayerPickerAction action) {
  using A = ui::LayerPickerAction;
  CNameTable* table = data ? data->GetDrawing().GetLayerTable() : nullptr;
  CLayer* layer = table ? table->Find(layerIndex) : nullptr;
  if (!layer || action == A::OpenList) return;
  if (!ToggleLayerSwitch(*layer, action)) {
    if (action == A::EditColor) {
      view.EditLayerColor(layerIndex);
      view.FillColorCombo();
      view.UpdatePropertyCombos(false);
    } else if (action == A::MakeCurrent) {
      table->SetCurrent(layerIndex);
      view.FillLayerCombo();
      return;
    }
  }
  view.FillLayerCombo();
  data->GetDrawing().DeselectUnselectable();
  data->SetModified();
  view.Redraw();
}

}  // namespace property_combos
