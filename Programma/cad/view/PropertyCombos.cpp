// The layer and colour pickers' shared logic.
#include "cad/view/PropertyCombos.h"

#include "documents/DocumentGuard.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Layer.h"
#include "drawing/model/RBKCurves.h"
#include "ui/ComboBoxSuper.h"

namespace property_combos {

// A captureless lambda converts to a plain function pointer, so each row carries its own getter
// and setter and the single walk in ApplyToSelection serves both properties.
const SPropertyEdit kLayerEdit{PROP_LAYER, false, [](const CCadEntity& e) { return e.GetLayer(); },
                               [](CCadEntity& e, int16_t v) { e.SetLayer(v); }};
const SPropertyEdit kColorEdit{PROP_COLOR, false, [](const CCadEntity& e) { return e.GetColor(); },
                               [](CCadEntity& e, int16_t v) { e.SetColor(v); }};

void SelectValue(CComboBoxSuper* combo, int value, std::initializer_list<int> leading, bool sixteenBit) {
  if (!combo) return;
  if (value == kMixed) {
    combo->setCurrentIndex(-1);
    return;
  }
  // Leading values are matched by position, not by the value the item stores: with leading {-1,
  // -2} the value -2 selects item 1. A list shorter than that position keeps its selection.
  int position = 0;
  for (int fixed : leading) {
    if (value == fixed) {
      if (position < combo->count()) combo->setCurrentIndex(position);
      return;
    }
    ++position;
  }
  for (int i = 0; i < combo->count(); ++i) {
    const int32_t item = combo->GetItemValue(i);
    // The 16-bit reading lets an item stored as 65535 match the value -1.
    if ((sixteenBit ? static_cast<int16_t>(item) : item) == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
}

int ChosenValue(const CComboBoxSuper* combo) {
  return combo && combo->currentIndex() >= 0 ? combo->GetItemValue(combo->currentIndex()) : kMixed;
}

// With nothing selected both results keep seen false and value 0, so seen must be checked before
// value is used.
SCommonProperties CommonLayerAndColor(const CRBKCurves& drawing) {
  SCommonProperties common;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || !e->IsSelected() || e->GetType() == KIND_PRINT_AREA) continue;
    common.layer.Take(e->GetLayer(), kMixed);
    common.color.Take(e->GetColor(), kMixed);
    // Once mixed, Take can never return to a common value, so the remaining entities cannot change
    // the result.
    if (common.layer.value == kMixed && common.color.value == kMixed) break;
  }
  return common;
}

SPropertyWalk ApplyToSelection(CRBKCurves& drawing, CDocumentGuard& guard, CUndoRecord* pending,
                               const SPropertyEdit& edit, int16_t value, int deselectMode) {
  if (pending) pending->m_newValues[edit.property] = value;
  SPropertyWalk walk;
  CReadScope reading(guard);
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    // Entities that already have the value leave here, before the lock test, so they stay selected
    // even on a locked layer and count as neither changed nor skipped.
    if (!e || !e->IsSelected() || (edit.regionsOnly && e->GetType() != KIND_REGION) || edit.get(*e) == value)
      continue;
    // For a layer edit this is the layer the entity is leaving; the lock of the target layer plays
    // no part.
    const CLayer* layer = drawing.GetEntityLayer(e);
    if (!layer || layer->m_bLock) {
      e->SetSelected(false, deselectMode);
      ++walk.skipped;
      continue;
    }
    // The old value must be read before the setter runs, or undo would restore the new one.
    if (pending) pending->m_previous.AddChange(e->GetId(), edit.property, edit.get(*e));
    edit.set(*e, value);
    ++walk.changed;
  }
  return walk;
}

bool ToggleLayerSwitch(CLayer& layer, ui::LayerPickerAction action) {
  using A = ui::LayerPickerAction;
  uint32_t* flag = nullptr;
  switch (action) {
    case A::ToggleOn:
      flag = &layer.m_bOn;
      break;
    case A::ToggleAdd:
      flag = &layer.m_bAdd;
      break;
    case A::ToggleLock:
      flag = &layer.m_bLock;
      break;
    case A::ToggleSelect:
      flag = &layer.m_bSelect;
      break;
    case A::ToggleSnap:
      flag = &layer.m_bSnap;
      break;
    case A::TogglePrint:
      flag = &layer.m_bPrint;
      break;
    default:
      // RunLayerPickerAction relies on this false to go on to its colour and make-current
      // branches.
      return false;
  }
  *flag = !*flag;
  return true;
}

}  // namespace property_combos
