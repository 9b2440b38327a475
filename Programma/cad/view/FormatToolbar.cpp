// The format toolbar of the CAD view: the layer, colour, hatch-colour and transparency pickers
// filled from the drawing and the current properties, following the selection, and applying a
// choice to the selection as one undo step; the layer picker's icon strip.
#include <QComboBox>

#include "cad/view/PropertyCombos.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "documents/DocumentGuard.h"
#include "documents/UndoStack.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "ui/ComboBoxSuper.h"
#include "ui/FontLabel.h"
#include "ui/LayerListImages.h"
#include "ui/SelectColorDlg.h"

namespace {

using namespace property_combos;

// Keeps the four pickers and the drawing in step in both directions. The Fill methods rebuild a
// picker's items and the Select methods only move its shown item, while UpdatePropertyCombos
// derives the values to show from the selected entities. The OnSelchange handlers go the other
// way: they sort out entries that are no property values and pass the rest to ApplyPropertyChoice.
// That function changes the selection as one undo step or, when no entity changed, leaves the
// value as the current one.
constexpr unsigned kIdsModifiedLayer = 63258;
constexpr unsigned kIdsModifyingLayer = 63259;
constexpr unsigned kIdsModifiedColor = 63260;
constexpr unsigned kIdsModifyingColor = 63261;
constexpr unsigned kIdsAddOff = 63303;
// The transparency no item carries.
constexpr int kMixedAlpha = 157;

// An edit bundles the undo property with a getter and a setter, so that one walk over the
// selection can serve every picker.
const SPropertyEdit kFillEdit{PROP_FILL_COLOR, true,
                              [](const CCadEntity& e) { return e.GetRegionFillColor(); },
                              [](CCadEntity& e, int16_t v) {
                                e.SetRegionFillColor(v);
                                // The caches must be dropped after the write, or data built with
                                // the old fill colour could be reused.
                                e.InvalidateCaches();
                              }};
const SPropertyEdit kAlphaEdit{
    PROP_TRANSPARENCY, true,
    [](const CCadEntity& e) { return static_cast<int16_t>(e.GetRegionTransparency()); },
    [](CCadEntity& e, int16_t v) {
      // The shared walk carries each property as int16_t, so the transparency is narrowed back to
      // its byte here.
      e.SetRegionTransparency(static_cast<uint8_t>(v));
      e.InvalidateCaches();
    }};

}  // namespace

int CViewCad::GetCurrentLayerIndex() const {
  CRBKCurves* drawing = GetDocDrawing();
  // -1 stands for no current layer, when the drawing or its layer table is absent.
  return drawing && drawing->GetLayerTable() ? drawing->GetLayerTable()->GetCurrent() : -1;
}

void CViewCad::OnLayerPickerAction(int layerIndex, ui::LayerPickerAction action) {
  RunLayerPickerAction(*this, GetDocData(), layerIndex, action);
}

void CViewCad::EditLayerColor(int layerIndex) {
  CDocCadData* data = GetDocData();
  CLayer* layer = data && data->GetDrawing().GetLayerTable()
                      ? data->GetDrawing().GetLayerTable()->Find(layerIndex)
                      : nullptr;
  if (!layer || !m_fnColorDialog) return;
  SColorChoice choice;
  choice.nInitialIndex = static_cast<int>(layer->m_nColor);
  // A layer needs a colour of its own, so neither by-layer nor by-block is offered.
  choice.bShowByLayer = choice.bShowByBlock = false;
  // Only indices 1 to 255 are taken; 0 or 256 leaves the layer as it was, just like a cancelled
  // dialog.
  if (!m_fnColorDialog(choice) || choice.nChosenIndex < 1 || choice.nChosenIndex > 255) return;
  layer->m_nColor = static_cast<uint32_t>(choice.nChosenIndex);
  // The picker is refilled because its items were built with the layer's old colour.
  FillLayerCombo();
  Redraw();
}

void CViewCad::FillLayerCombo() {
  CDocCadData* data = GetDocData();
  if (!m_Combos.layer || !data || !data->GetDrawing().GetLayerTable()) return;
  m_Combos.layer->SetView(this);
  ui::FillLayerCombo(*data->GetDrawing().GetLayerTable(), *m_Combos.layer, data->m_ColorTable);
}

void CViewCad::FillColorCombo() {
  CDocCadData* data = GetDocData();
  if (!m_Combos.color || !data) return;
  // This colour stands in for the by-layer item when no layer can be found for the layer picker's
  // value.
  int byLayer = kDefaultLayerColor;
  // The by-layer item takes the colour of the layer shown in the layer picker, so that picker has
  // to be set before this one is filled.
  if (m_Combos.layer && data->GetDrawing().GetLayerTable())
    if (const CLayer* layer = data->GetDrawing().GetLayerTable()->Find(ChosenValue(m_Combos.layer)))
      byLayer = static_cast<int>(layer->m_nColor);
  // The dialog is never shown; it only lends its filling code, working on a copy of the document's
  // table.
  CSelectColorDlg colors;
  colors.GetTable() = data->m_ColorTable;
  colors.FillColorCombo(m_Combos.color, byLayer, false);
  SelectColorItem(m_ScreenContext.m_nNewColor);
}

void CViewCad::FillHatchColorCombo() {
  CDocCadData* data = GetDocData();
  if (!m_Combos.hatchColor || !data) return;
  CSelectColorDlg colors;
  colors.GetTable() = data->m_ColorTable;
  colors.FillFillColorCombo(m_Combos.hatchColor, false);
  SelectHatchColorItem(m_ScreenContext.m_nNewFillColor);
}

void CViewCad::FillHatchAlphaCombo() {
  if (!m_Combos.alpha) return;
  FillPercentCombo(m_Combos.alpha);
  SelectAlphaItem(m_ScreenContext.m_nNewFillTransparency);
}

void CViewCad::SelectLayerItem(int value) { SelectValue(m_Combos.layer, value, {}, true); }
void CViewCad::SelectColorItem(int value) { SelectValue(m_Combos.color, value, {kByLayer, kByBlock}, false); }
void CViewCad::SelectHatchColorItem(int value) { SelectValue(m_Combos.hatchColor, value, {kByLayer}, false); }

// A value that no item carries leaves the picker on the item it already shows.
void CViewCad::SelectAlphaItem(int value) {
  if (!m_Combos.alpha) return;
  for (int i = 0; i < m_Combos.alpha->count(); ++i)
    if (m_Combos.alpha->itemData(i).toInt() == value) {
      m_Combos.alpha->setCurrentIndex(i);
      return;
    }
}

// With currentOnly the selection is ignored and the pickers show the properties that new entities
// will get.
void CViewCad::UpdatePropertyCombos(bool currentOnly) {
  CDocCadData* data = GetDocData();
  if (!data) return;
  CRBKCurves& drawing = data->GetDrawing();
  SMerged layer, colour, fill, alpha;
  if (!currentOnly) {
    for (int i = 0; i < drawing.GetSize(); ++i) {
      const CCadEntity* e = drawing.GetAt(i);
      if (!e || !e->IsSelected() || e->GetType() == KIND_PRINT_AREA) continue;
      layer.Take(e->GetLayer(), kMixed);
      colour.Take(e->GetColor(), kMixed);
      // Fill colour and transparency are read from regions only, so a line selected together with
      // a region does not make them mixed.
      if (e->GetType() == KIND_REGION) {
        fill.Take(e->GetRegionFillColor(), kMixed);
        alpha.Take(e->GetRegionTransparency(), kMixedAlpha);
      }
      // Once all four values are mixed, no further entity can change the result, which spares the
      // rest of a large drawing.
      if (layer.value == kMixed && colour.value == kMixed && fill.value == kMixed &&
          alpha.value == kMixedAlpha)
        break;
    }
  }
  // A property no selected entity supplied falls back to its current value.
  SelectLayerItem(layer.seen ? layer.value : GetCurrentLayerIndex());
  SelectHatchColorItem(fill.seen ? fill.value : m_ScreenContext.m_nNewFillColor);
  SelectAlphaItem(alpha.seen ? alpha.value : m_ScreenContext.m_nNewFillTransparency);
  // Runs after the layer picker is set, because the by-layer item depends on it. Filling also
  // selects the current colour, so the selection's colour has to be chosen afterwards.
  FillColorCombo();
  SelectColorItem(colour.seen ? colour.value : m_ScreenContext.m_nNewColor);
}

// Neither count is used: the message is fixed, and the pickers are then read again from what is
// still selected.
void CViewCad::ReportAddOff(int, int) {
  ShowMessage(platform::LoadString(kIdsAddOff));
  UpdatePropertyCombos(false);
}

// The shared steps of the four pickers: value made current, the selection changed as one step
// (the current value kept when entities changed), locked entities deselected and reported.
static int ApplyPropertyChoice(CViewCad& view, const SPropertyEdit& edit, int16_t value, unsigned doneId,
                               unsigned undoId, const std::function<void(int16_t)>& makeCurrent,
                               int16_t previous) {
  CDocCadData* data = view.GetDocData();
  if (!data) return 0;
  // The value becomes current before the walk, so it is already in force if no entity turns out to
  // change.
  makeCurrent(value);
  data->BeginUndoStep(UNDO_PROPERTIES);
  const SPropertyWalk walk =
      property_combos::ApplyToSelection(data->GetDrawing(), *data, view.GetPendingUndo(), edit, value, 0);
  const int changed = walk.changed, refused = walk.skipped;
  // Reported before the test for changes, so that the user also hears of it when every entity was
  // refused.
  if (refused) view.ReportAddOff(changed, refused);
  // With current colour 7 and a choice of 3, an empty selection leaves 3 as the current colour. If
  // five entities change, they get 3 and the current colour goes back to 7.
  if (!changed) {
    data->DiscardPendingUndo();
    return 0;
  }
  view.CommitStep(CViewCad::FormatId(doneId, changed), CViewCad::FormatId(undoId, changed), true);
  makeCurrent(previous);
  view.ResetCommand(false, true, false, false);
  view.Redraw();
  return changed;
}

// A colour picker's choice: "more Colors...." opens the colour manager (which: 0 lines, 1 fills)
// and refills the picker; another value goes to the selection and the current colour.
static void ApplyColorChoice(CViewCad& view, CComboBoxSuper* combo, int which, const SPropertyEdit& edit,
                             int16_t& current, void (CViewCad::*refill)()) {
  const int value = ChosenValue(combo);
  // The mixed mark is no colour, so there is nothing to apply.
  if (value == kMixed) return;
  if (value == kMoreColors) {
    view.ChooseColor(which);
    (view.*refill)();
    return;
  }
  // The current value is passed twice: by reference in the lambda, which overwrites it, and by
  // value as the previous one, copied before that happens.
  ApplyPropertyChoice(
      view, edit, static_cast<int16_t>(value), kIdsModifiedColor, kIdsModifyingColor,
      [&current](int16_t v) { current = v; }, current);
}

void CViewCad::OnSelchangeColorCombo() {
  ApplyColorChoice(*this, m_Combos.color, 0, kColorEdit, m_ScreenContext.m_nNewColor,
                   &CViewCad::FillColorCombo);
}

void CViewCad::OnSelchangeHatchColorCombo() {
  ApplyColorChoice(*this, m_Combos.hatchColor, 1, kFillEdit, m_ScreenContext.m_nNewFillColor,
                   &CViewCad::FillHatchColorCombo);
}

void CViewCad::OnSelchangeAlphaCombo() {
  if (!m_Combos.alpha || m_Combos.alpha->currentIndex() < 0) return;
  const int value = m_Combos.alpha->currentData().toInt();
  ApplyPropertyChoice(
      *this, kAlphaEdit, static_cast<int16_t>(value), kIdsModifiedColor, kIdsModifyingColor,
      [this](int16_t v) { m_ScreenContext.m_nNewFillTransparency = static_cast<uint8_t>(v); },
      m_ScreenContext.m_nNewFillTransparency);
}

void CViewCad::OnSelchangeLayerCombo() {
  CDocCadData* data = GetDocData();
  CNameTable* table = data ? data->GetDrawing().GetLayerTable() : nullptr;
  int value = ChosenValue(m_Combos.layer);
  if (!table || value == kMixed) return;
  if (value == kLayerManager) {
    // The picker goes back to the current layer first, so that it does not show the manager entry
    // while the dialog is open.
    if (m_Combos.layer) m_Combos.layer->SelectCurrentLayer();
    EditLayers();
    // The layer that is current when the manager closes then counts as the choice, so selected
    // entities move to it too.
    value = table->GetCurrent();
  }
  // Read after the manager has run, so a layer made current there is the one restored later.
  const int previous = table->GetCurrent();
  const int changed = ApplyPropertyChoice(
      *this, kLayerEdit, static_cast<int16_t>(value), kIdsModifiedLayer, kIdsModifyingLayer,
      [table](int16_t v) { table->SetCurrent(v); }, static_cast<int16_t>(previous));
  if (!changed) FillLayerCombo();
  // Another layer may bring another by-layer colour, so the colour picker is rebuilt in either
  // case.
  FillColorCombo();
}

void CViewCad::OnCloseupCombo() {
  // Once a list closes, the keyboard goes back to the command-line panel.
  if (m_FrameHooks.m_fnFocusPanel) m_FrameHooks.m_fnFocusPanel();
}
