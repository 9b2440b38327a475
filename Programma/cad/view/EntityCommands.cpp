// The CAD view's entity commands: erasing the selection, the object-properties dialog, the print
// layout, the options sheet (with the view as the sheet's view), the layers manager, the current
// and hatch colours and the raster background's line colour. The dialogs run through the view's
// hooks, which the binding sets and tests answer.
#include "cad/view/CommandTable.h"
#include "cad/view/DocCad.h"
#include "cad/view/PrintLayoutStep.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

// Carries out the commands that act on the whole selection or on the drawing's settings. The
// entity edits work as undo steps: a changed selection or layout ends in CommitStep, while a
// fruitless one has its pending record discarded. Layer and colour choices go around the undo
// stack and only mark the document modified. The Run functions at the end adapt these methods to
// the command table and look at the selection first where the command needs one.
constexpr unsigned kIdsDeletedObjects = 62934;
constexpr unsigned kIdsRestoredObjects = 62935;
constexpr unsigned kIdsEraseForGood = 63227;
constexpr unsigned kIdsLayoutModified = 63886;
constexpr unsigned kIdsModifyingLayout = 63883;
// The mended pair: the step is named with the present participle, the message with the past.
constexpr unsigned kIdsModifyingObjects = 63977;
constexpr unsigned kIdsModifiedObjects = 63978;
constexpr unsigned kIdsVerbRemove = 63085;
constexpr unsigned kIdsSelectObjectsFor = 62930;
// More selected entities than this: the user may remove them for good.
constexpr int kEraseAskLimit = 1000;

}  // namespace

// Returns the number of entities that were selected, or 0 when there was nothing to erase. The
// count is taken before the erase because the messages and the return value need it afterwards.
int CViewCad::EraseSelection() {
  CDocCadData* data = GetDocData();
  if (!data) return 0;
  CRBKCurves& drawing = data->GetDrawing();
  const int count = drawing.CountSelected();
  if (count == 0) return 0;
  // Exactly 1000 selected entities bring up no question, 1001 do. Answering No still erases them,
  // but through the undoable path.
  const bool forGood = count > kEraseAskLimit &&
                       platform::MessageBox(FormatId(kIdsEraseForGood, count), platform::MsgIcon::Question,
                                            platform::MsgButtons::YesNo) == platform::IDYES;
  {
    // The scope closes with this block, before the step is committed or the document is marked
    // modified.
    CReadScope reading(*data);
    if (forGood)
      drawing.RemoveSelected(false);
    else
      data->EraseSelected(false);
  }
  // Permanent removal leaves no step to commit, so this branch has to mark the document modified
  // itself.
  if (forGood)
    data->SetModified();
  else
    CommitStep(FormatId(kIdsDeletedObjects, count), FormatId(kIdsRestoredObjects, count), true);
  ResetCommand(true, true, false, true);
  return count;
}

int CViewCad::EditProperties() {
  CDocCadData* data = GetDocData();
  if (!data) return 0;
  bool changed = false;
  {
    CDialogCursor cursor;
    Redraw();
    // The step is opened before the dialog runs, so that edits made while it is up fall into the
    // same step. The count returned here fills in both messages.
    const int count = BeginSelectionChangeStep(*data);
    // An unset hook counts as a dialog that changed nothing, and the step just opened is then
    // discarded.
    changed = m_DialogHooks.m_fnPropertiesDialog && m_DialogHooks.m_fnPropertiesDialog();
    if (changed)
      CommitStep(FormatId(kIdsModifiedObjects, count), FormatId(kIdsModifyingObjects, count), true);
    else
      data->DiscardPendingUndo();
    ResetCommand(true, true, false, true);
  }
  Redraw();
  return changed ? 1 : 0;
}

// Returns 0 only when no sheet can be edited; a dialog that changed nothing still gives 1.
int CViewCad::EditPrintLayout() {
  CDocCadData* data = GetDocData();
  int32_t id = m_ScreenContext.m_nPrintSheetId;
  if (!data || id < 1) return 0;
  CRBKCurves& drawing = data->GetDrawing();
  CCadEntity* sheet = drawing.FindById(id);
  // An id that leads to a deleted sheet or to another kind of entity is treated like an id that
  // leads nowhere.
  if (!sheet || sheet->GetType() != KIND_PRINT_AREA || sheet->IsDeleted()) {
    // A sheet made here is no undoable step.
    if (drawing.EnsurePrintSheet(id)) data->DiscardPendingUndo();
    drawing.SetCurrentPrintSheet(id);
    m_ScreenContext.m_nPrintSheetId = id;
    // The pointer found earlier is null or unusable at this point, so the sheet is looked up again
    // under the same id.
    sheet = drawing.FindById(id);
    if (!sheet || sheet->GetType() != KIND_PRINT_AREA) return 0;
  }
  drawing.SelectAll(false, 0);
  {
    CDialogCursor cursor;
    Redraw();
    if (EditPrintSheetStep(*data, drawing, *sheet, m_ScreenContext, m_fnPrintLayoutDialog)) {
      CommitStepId(kIdsLayoutModified, kIdsModifyingLayout, true);
      // A changed layout also switches the print area display on; otherwise the setting stays as
      // the user had it.
      m_bShowPrintArea = 1;
    }
  }
  ResetCommand(true, true, false, true);
  return 1;
}

// Needs no document and returns 1 even without a sheet hook, since the sheet reports no result to
// pass on.
int CViewCad::EditOptions() {
  {
    CDialogCursor cursor;
    Redraw();
    if (m_DialogHooks.m_fnOptionsSheet) m_DialogHooks.m_fnOptionsSheet(*this);
  }
  ResetCommand(true, true, false, true);
  return 1;
}

int CViewCad::EditLayers() {
  CDocCadData* data = GetDocData();
  if (!data) return 0;
  CDialogCursor cursor;
  if (!(m_DialogHooks.m_fnLayersDialog && m_DialogHooks.m_fnLayersDialog())) {
    Redraw();
    return 0;
  }
  CRBKCurves& drawing = data->GetDrawing();
  // The manager may have changed layer states, so entities that can no longer be selected must
  // leave the selection before the drawing is rebuilt and shown.
  drawing.DeselectUnselectable();
  data->SetModified();
  drawing.RegenerateAll();
  Redraw();
  return 1;
}

// A value of 1 for which means the fill colour; any other value means the line colour.
int CViewCad::ChooseColor(int which) {
  CDocCadData* data = GetDocData();
  if (!data) return 0;
  CDialogCursor cursor;
  const bool fill = which == 1;
  SColorChoice choice;
  choice.nInitialIndex = m_ScreenContext.m_nNewColor;
  // By-layer and by-block are offered for lines only; fills get the by-boundary choice instead.
  choice.bShowByLayer = choice.bShowByBlock = !fill;
  choice.bByBoundary = fill;
  choice.bFillMode = fill;
  // The flags must be set before the hook runs, because the bound dialog takes a copy of the
  // colour table when it opens.
  data->m_ColorTable.FlagUsedColors(data->GetDrawing());
  if (!(m_fnColorDialog && m_fnColorDialog(choice))) return 0;
  (fill ? m_ScreenContext.m_nNewFillColor : m_ScreenContext.m_nNewColor) =
      static_cast<int16_t>(choice.nChosenIndex);
  data->SetModified();
  Redraw();
  return 1;
}

void CViewCad::OnBackgroundLineColor() {
  CDocCadData* data = GetDocData();
  if (!data) return;
  CDialogCursor cursor;
  Redraw();
  // The picker writes into a local copy, so a cancelled choice leaves the stored tint untouched.
  uint32_t colour = data->m_Raster.m_crTint;
  if (!(m_fnPickRgbColor && m_fnPickRgbColor(colour))) return;
  data->m_Raster.m_crTint = colour;
  // Storing the tint does not recolour the image that is already loaded; this call does.
  data->m_Raster.TintRaster(colour);
  Redraw();
}

void CViewCad::OnRemoveBackgroundImage() {
  if (CDocCadData* data = GetDocData()) data->ClearRaster();
  m_bShowRaster = 0;
  Redraw();
}

double CViewCad::GetGlobalLinePatternLength() const {
  CDocCadData* data = GetDocData();
  // Without a document the neutral factor 1.0 is returned.
  return data ? data->GetDrawing().m_dScale : 1.0;
}

void CViewCad::SetGlobalLinePatternLength(double length) {
  if (CDocCadData* data = GetDocData()) data->GetDrawing().m_dScale = length;
}

// With the hook set, every CAD frame is served; without it only this view is. The bound function
// calls ApplyOptions on each view rather than this method, so the two do not call each other in a
// circle.
void CViewCad::ApplyOptionsToDocuments(bool maxUndoChanged) {
  if (m_DialogHooks.m_fnApplyOptionsToFrames)
    m_DialogHooks.m_fnApplyOptionsToFrames(maxUndoChanged);
  else
    ApplyOptions(maxUndoChanged);
}

void CViewCad::ApplyOptions(bool maxUndoChanged) {
  if (CDocCadData* data = GetDocData()) {
    // The caller passes true for one view per document, so views that share a document do not set
    // the same limit again.
    if (maxUndoChanged) data->SetUndoLimit(g_Options.m_nMaxNumUndo);
    data->GetDrawing().RegenerateAll();
  }
  Redraw();
}

// ---- Command-table rows

int RunErase(CViewCad& view, const std::string& keyword) {
  if (!view.CheckLayerStates(keyword)) return 1;
  CDocCadData* data = view.GetDocData();
  // A selection made beforehand is erased at once; otherwise the user is asked to select and the
  // erase waits for that.
  if (data && data->GetDrawing().CountSelected() > 0)
    view.EraseSelection();
  else
    view.SelectObjectsFor(keyword, CViewCad::FormatMessage1(kIdsSelectObjectsFor, kIdsVerbRemove));
  view.m_Viewport.m_bAtExtents = 0;
  return 1;
}

int RunColor(CViewCad& view, const std::string&) {
  view.ChooseColor(0);
  return view.ResetCommand(false, true, false, true);
}

int RunLayer(CViewCad& view, const std::string&) {
  view.EditLayers();
  return view.ResetCommand(false, true, false, true);
}

int RunLayout(CViewCad& view, const std::string&) {
  view.EditPrintLayout();
  return 1;
}

int RunOptions(CViewCad& view, const std::string&) { return view.EditOptions(); }

int RunProperty(CViewCad& view, const std::string&) {
  CDocCadData* data = view.GetDocData();
  // EditProperties resets the command itself, so the explicit reset is needed only when nothing is
  // selected.
  if (data && data->GetDrawing().CountSelected() > 0) {
    view.EditProperties();
    return 1;
  }
  return view.ResetCommand(false, true, false, true);
}
