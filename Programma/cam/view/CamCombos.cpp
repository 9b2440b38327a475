// The layer and colour pickers of the format toolbar while a CAM view is active: filled from the
// drawing's layer table and the model's palette, following the selection, and applying a choice
// to the selected entities as one undo step (or, with nothing to change, to the entities drawn
// next); the layer picker's icon strip and the colour of one layer.
#include "cad/view/PropertyCombos.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "ui/ComboBoxSuper.h"
#include "ui/LayerListImages.h"
#include "ui/SelectColorDlg.h"

using namespace property_combos;

namespace {

constexpr unsigned kIdsModifiedLayer = 63258;
constexpr unsigned kIdsModifyingLayer = 63259;
constexpr unsigned kIdsModifiedColor = 63260;
constexpr unsigned kIdsModifyingColor = 63261;
// CCadEntity::SetSelected's mode for an entity a choice leaves out.
constexpr int kDeselectMode = 1;
constexpr int kDialogOk = 1;

CNameTable* LayerTable(const CViewCam& view) {
  CRBKCurves* drawing = view.GetDrawing();
  return drawing ? drawing->GetLayerTable() : nullptr;
}

// The choice applied to the selection as one step of kind 6; true when entities changed (the
// step is then finished with the message and name of the count), else the step is discarded.
bool ApplyChoice(CViewCam& view, const SPropertyEdit& edit, int16_t value, unsigned doneId, unsigned undoId) {
  CDocCamData* data = view.GetDocData();
  data->BeginUndoStep(UNDO_PROPERTIES);
  const SPropertyWalk walk =
      ApplyToSelection(data->GetDrawing(), *data, view.GetPendingUndo(), edit, value, kDeselectMode);
  if (walk.skipped > 0) view.ShowLockedSkipped(walk.changed + walk.skipped, walk.skipped);
  if (walk.changed == 0) {
    data->DiscardPendingUndo();
    return false;
  }
  view.FinishAction(CViewCad::FormatId(doneId, walk.changed), CViewCad::FormatId(undoId, walk.changed), true);
  return true;
}

}  // namespace

int CViewCam::GetCurrentLayerIndex() const {
  const CNameTable* table = LayerTable(*this);
  return table ? table->GetCurrent() : -1;
}

void CViewCam::OnLayerPickerAction(int layerIndex, ui::LayerPickerAction action) {
  RunLayerPickerAction(*this, GetDocData(), layerIndex, action);
}

void CViewCam::FillColorCombo() {
  CDocCamData* data = GetDocData();
  if (!m_Combos.color || !data) return;
  int byLayer = kDefaultLayerColor;
  CNameTable* table = LayerTable(*this);
  if (m_Combos.layer && m_Combos.layer->currentIndex() >= 0 && table)
    byLayer = static_cast<int>(table->GetAt(ChosenValue(m_Combos.layer))->m_nColor);
  CSelectColorDlg colors;
  colors.GetTable() = data->m_Colors;
  colors.FillColorCombo(m_Combos.color, byLayer, false);
  SelectColorInCombo(m_ScreenContext.m_nNewColor);
}

void CViewCam::FillLayerCombo() {
  CDocCamData* data = GetDocData();
  CNameTable* table = LayerTable(*this);
  if (!m_Combos.layer || !data || !table) return;
  m_Combos.layer->SetView(this);
  ui::FillLayerCombo(*table, *m_Combos.layer, data->m_Colors);
  SelectLayerInCombo(table->GetCurrent());
}

void CViewCam::SelectColorInCombo(int color) {
  SelectValue(m_Combos.color, color, {kByLayer, kByBlock}, false);
}

void CViewCam::SelectLayerInCombo(int layer) { SelectValue(m_Combos.layer, layer, {}, true); }

void CViewCam::UpdatePropertyCombos(bool currentOnly) {
  int color = m_ScreenContext.m_nNewColor;
  int layer = GetCurrentLayerIndex();
  if (!currentOnly) {
    if (const CRBKCurves* drawing = GetDrawing()) {
      const SCommonProperties common = CommonLayerAndColor(*drawing);
      if (common.layer.seen) layer = common.layer.value;
      if (common.color.seen) color = common.color.value;
    }
  }
  SelectLayerInCombo(layer);
  FillColorCombo();
  SelectColorInCombo(color);
}

int CViewCam::EditLayerColor(int layer) {
  CNameTable* table = LayerTable(*this);
  CLayer* record = table ? table->Find(layer) : nullptr;
  if (!record || !m_fnLayerColorDialog) return 0;
  int color = static_cast<int>(record->m_nColor);
  const int result = m_fnLayerColorDialog(color);
  if (result != kDialogOk) return result;
  record->m_nColor = static_cast<uint32_t>(color);
  FillLayerCombo();
  Redraw();
  return result;
}

void CViewCam::OnColorComboSelEndOk() {
  if (!m_Combos.color || m_Combos.color->currentIndex() < 0 || !GetDocData()) return;
  const int16_t previous = m_ScreenContext.m_nNewColor;
  const int value = ChosenValue(m_Combos.color);
  if (value == kMoreColors)
    ShowColorDialog();
  else
    m_ScreenContext.m_nNewColor = static_cast<int16_t>(value);
  if (!ApplyChoice(*this, kColorEdit, m_ScreenContext.m_nNewColor, kIdsModifiedColor, kIdsModifyingColor))
    return;
  m_ScreenContext.m_nNewColor = previous;
  EndCommand(false, true, false, true);
}

void CViewCam::OnLayerComboSelEndOk() {
  CNameTable* table = LayerTable(*this);
  if (!m_Combos.layer || m_Combos.layer->currentIndex() < 0 || !table) return;
  const int previous = table->GetCurrent();
  const int value = ChosenValue(m_Combos.layer);
  if (value == kLayerManager) {
    m_Combos.layer->SelectCurrentLayer();
    ShowLayersDialog();
  } else {
    table->SetCurrent(value);
  }
  const int chosen = table->GetCurrent();
  if (ApplyChoice(*this, kLayerEdit, static_cast<int16_t>(chosen), kIdsModifiedLayer, kIdsModifyingLayer)) {
    table->SetCurrent(previous);
    EndCommand(false, true, false, true);
  } else {
    FillLayerCombo();
  }
  FillColorCombo();
}

void CViewCam::OnPropertyComboCloseUp() {
  if (m_FrameHooks.m_fnFocusPanel) m_FrameHooks.m_fnFocusPanel();
}
