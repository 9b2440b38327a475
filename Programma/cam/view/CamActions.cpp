// The CAM view's command actions: finishing an undo step, asking for a selection, reading typed
// answers, and ERASE, PROPERTY, COLOR, LAYER, OPTIONS, MOVE_UCS_ORIGIN and LAYOUT; the dialogs
// run through the view's hooks, which the binding sets and tests answer.
#include <cmath>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/InputParse.h"
#include "cad/view/PrintLayoutStep.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsDeletedObjects = 62934;
constexpr unsigned kIdsRestoredObjects = 62935;
constexpr unsigned kIdsNewOrigin = 63733;
constexpr unsigned kIdsModifyingLayout = 63883;
constexpr unsigned kIdsLayoutModified = 63886;
constexpr unsigned kIdsModifyingObjects = 63977;
constexpr unsigned kIdsModifiedObjects = 63978;
constexpr double kDegreesToRadians = 0.017453292519943295;
// MoveOrigin compares this with |dx| + |dy|; a smaller move returns early and records no undo
// step.
constexpr double kOriginTolerance = 1e-7;

}  // namespace

// Closes the step opened by BeginUndoStep or a similar call: it is pushed first and named
// afterwards. With show false the step is still recorded, and only the edit panel message is left
// out.
void CViewCam::FinishAction(const std::string& message, const std::string& undoName, bool show) {
  CDocCamData* data = GetDocData();
  if (!data) return;
  data->PushUndo();
  data->m_Undo.SetUndoName(undoName);
  if (show && m_pEditPanel) m_pEditPanel->ShowMessage(message, false, CViewCad_EditPanel::kLimit);
}

void CViewCam::FinishActionById(unsigned messageId, unsigned undoNameId, bool show) {
  FinishAction(platform::LoadString(messageId), platform::LoadString(undoNameId), show);
}

CUndoRecord* CViewCam::GetPendingUndo() {
  CDocCamData* data = GetDocData();
  return data ? data->m_pPendingUndo.get() : nullptr;
}

int CViewCam::AskSelection(const std::string& keyword, const std::string& prompt) {
  m_strCommand = keyword;
  // The running command is saved before it is cleared. When the command is started again after the
  // selection, it can compare this value with its own code to see that it is being resumed, as
  // AddBridgesToRegions does.
  m_nCommandBeforeSelection = m_nCommand;
  m_nCommand = 0;
  const int result = SetInputState(0, prompt, 1);
  // These two are written after SetInputState so that they stand whatever that call leaves in
  // them.
  m_nPendingState = STATE_PENDING_SELECTION;
  m_strPendingPrompt = prompt;
  // Objects selected before the prompt stay in the selection: they go through SetSelected once
  // more, and the others are not touched.
  if (CRBKCurves* drawing = GetDrawing())
    for (int i = 0; i < drawing->GetSize(); ++i)
      if (CCadEntity* e = drawing->GetAt(i); e && e->IsSelected()) e->SetSelected(true, 0);
  return result;
}

int CViewCam::ReadTypedNumber(const std::string& text, double* value) {
  return ReadTypedValue(*m_Parser, text, *value);
}

// The text is read in degrees and stored in radians, so 90 gives about 1.5708. Text that cannot be
// read returns 0 and leaves *value unchanged.
int CViewCam::ReadTypedAngle(const std::string& text, double* value) {
  double degrees = 0.0;
  if (!ReadTypedNumber(text, &degrees)) return 0;
  *value = degrees * kDegreesToRadians;
  return 1;
}

// The result is the position of the first character in letters, and case counts: with "YN", the
// text "No" gives 1 and "no" is refused. Empty text is accepted without writing *value, so the
// caller's default remains.
int CViewCam::ReadTypedChoice(const std::string& text, const std::string& letters, int* value) {
  if (text.empty()) return 1;
  const size_t at = letters.find(text[0]);
  if (at == std::string::npos) return 0;
  *value = static_cast<int>(at);
  return 1;
}

// With nothing selected it returns 0 before any step is recorded and without ending the command.
int CViewCam::EraseSelected() {
  CDocCamData* data = GetDocData();
  if (!data || data->GetDrawing().CountSelected() == 0) return 0;
  {
    // The block ends the read scope before EndCommand runs.
    CReadScope reading(*data);
    const int deleted = data->DeleteSelectedWithUndo(false);
    FinishAction(CViewCad::FormatId(kIdsDeletedObjects, deleted),
                 CViewCad::FormatId(kIdsRestoredObjects, deleted), true);
  }
  return EndCommand(true, true, false, true);
}

int CViewCam::ShowPropertiesDialog() {
  CDocCamData* data = GetDocData();
  if (!data) return 0;
  bool changed = false;
  {
    CDialogCursor cursor;
    RepaintNow();
    // The undo step is opened before the dialog runs so that the changes made in it belong to the
    // step; a cancelled dialog throws the step away below.
    const int count = BeginSelectionChangeStep(*data);
    // A hook that is not set counts as a cancelled dialog.
    changed = m_DialogHooks.m_fnPropertiesDialog && m_DialogHooks.m_fnPropertiesDialog();
    if (changed)
      FinishAction(CViewCad::FormatId(kIdsModifyingObjects, count),
                   CViewCad::FormatId(kIdsModifiedObjects, count), true);
    else
      data->DiscardPendingUndo();
    EndCommand(true, true, false, true);
  }
  RepaintNow();
  return changed ? 1 : 0;
}

int CViewCam::ShowColorDialog() {
  CDocCamData* data = GetDocData();
  if (!data) return 0;
  CDialogCursor cursor;
  // The hook takes an int reference while the context stores an int16_t, so the index travels in a
  // local and is stored only after OK.
  int index = m_ScreenContext.m_nNewColor;
  const bool ok = m_fnColorDialog && m_fnColorDialog(index);
  if (ok) {
    m_ScreenContext.m_nNewColor = static_cast<int16_t>(index);
    data->SetModified();
    Redraw();
  }
  // The combos are refilled after a cancel too, not only after OK.
  if (m_fnFillCombos) m_fnFillCombos();
  return ok ? 1 : 0;
}

int CViewCam::ShowLayersDialog() {
  CDocCamData* data = GetDocData();
  if (!data) return 0;
  CDialogCursor cursor;
  if (!(m_DialogHooks.m_fnLayersDialog && m_DialogHooks.m_fnLayersDialog())) {
    RepaintNow();
    return 0;
  }
  CRBKCurves& drawing = data->GetDrawing();
  // The dialog may have changed layers under selected objects, so the selection is pruned before
  // the drawing is regenerated and shown.
  drawing.DeselectUnselectable();
  data->SetModified();
  if (m_fnFillCombos) m_fnFillCombos();
  drawing.RegenerateAll();
  Redraw();
  return 1;
}

int CViewCam::ShowOptionsDialog() {
  {
    CDialogCursor cursor;
    RepaintNow();
    if (m_DialogHooks.m_fnOptionsSheet) m_DialogHooks.m_fnOptionsSheet(*this);
  }
  EndCommand(true, true, false, true);
  return 1;
}

// Makes the point (x, y) the new origin by shifting everything the opposite way: for (100, 50) the
// shift is (-100, -50), and an object at (120, 60) ends at (20, 10).
void CViewCam::MoveOrigin(double x, double y) {
  CDocCamData* data = GetDocData();
  const double dx = -x, dy = -y;
  if (!data || std::fabs(dx) + std::fabs(dy) < kOriginTolerance) return;
  platform::WaitCursor wait;
  data->BeginUndoStep(UNDO_MOVE_DRAWING);
  // The shift is kept in the undo record, the only place where this step notes how far the drawing
  // moved.
  data->m_pPendingUndo->m_dValue1 = dx;
  data->m_pPendingUndo->m_dValue2 = dy;
  {
    CReadScope reading(*data);
    data->GetDrawing().MoveAll(dx, dy);
    for (CExtents2D* rect : {&data->m_rcStored, &data->m_Raster.m_rcRaster, &data->m_Raster.m_rcRasterCopy})
      rect->Offset(dx, dy);
    // The visible rectangle moves with the drawing, so the picture stays where it is on the screen
    // and only the coordinates change.
    m_Viewport.m_rcView.Offset(dx, dy);
    // The loop walks a copy because Add writes into the same view collection while the names are
    // being read.
    const std::map<std::string, CViewRecord> views = data->m_Views.GetViews();
    for (const auto& [name, view] : views) {
      CExtents2D rect = view.m_rect;
      rect.Offset(dx, dy);
      data->m_Views.Add(name, rect);
    }
    // The mouse position is in drawing coordinates, so it shifts as well to stay over the same
    // spot.
    m_ptMouse.x += dx;
    m_ptMouse.y += dy;
  }
  FinishActionById(kIdsNewOrigin, kIdsNewOrigin, false);
  UpdateMapping();
}

int CViewCam::EditPrintLayout() {
  CDocCamData* data = GetDocData();
  if (!data || m_nPrintAreaId < 1) return 0;
  CRBKCurves& drawing = data->GetDrawing();
  CCadEntity* sheet = drawing.FindById(m_nPrintAreaId);
  // The remembered id may be stale or belong to another kind of object; in either case the drawing
  // supplies a sheet, whose id replaces it.
  if (!sheet || sheet->GetType() != KIND_PRINT_AREA) {
    int32_t id = 0;
    // A sheet made here is no undoable step.
    if (drawing.EnsurePrintSheet(id)) data->DiscardPendingUndo();
    m_nPrintAreaId = id;
    sheet = drawing.FindById(id);
    if (!sheet) return 0;
    drawing.SetCurrentPrintSheet(id);
  }
  if (sheet->GetType() != KIND_PRINT_AREA) return 0;
  DeselectAll(false);
  {
    CDialogCursor cursor;
    RepaintNow();
    if (EditPrintSheetStep(*data, drawing, *sheet, m_ScreenContext, m_fnPrintLayoutDialog)) {
      FinishActionById(kIdsLayoutModified, kIdsModifyingLayout, true);
      m_bShowPrintArea = 1;
    }
  }
  EndCommand(true, true, false, true);
  return 1;
}

// ---- The options sheet's view

double CViewCam::GetGlobalLinePatternLength() const {
  const CRBKCurves* drawing = GetDrawing();
  return drawing ? drawing->m_dScale : 1.0;
}

void CViewCam::SetGlobalLinePatternLength(double length) {
  if (CRBKCurves* drawing = GetDrawing()) drawing->m_dScale = length;
}

void CViewCam::ApplyOptionsToDocuments(bool maxUndoChanged) {
  // The hook bound by BindCamActionDialogs reaches the views of all CAM frames, each through its
  // own ApplyOptions. Without a hook only this view is updated.
  if (m_DialogHooks.m_fnApplyOptionsToFrames)
    m_DialogHooks.m_fnApplyOptionsToFrames(maxUndoChanged);
  else
    ApplyOptions(maxUndoChanged);
}

void CViewCam::ApplyOptions(bool) {
  if (CRBKCurves* drawing = GetDrawing()) drawing->RegenerateAll();
  Redraw();
}

CColorTable* CViewCam::GetColorTable() {
  CDocCamData* data = GetDocData();
  return data ? &data->m_Colors : nullptr;
}
