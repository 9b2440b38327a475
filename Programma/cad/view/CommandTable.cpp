// The command table of the CAD view: keyword rows that carry selection commands, undo, switches
// and zoom out at once or start the transform and inquiry commands with their first prompt.
#include "cad/view/CommandTable.h"
#include "cad/view/SharedCommandRows.h"

#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/InquiryStates.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

// The Help menu item (context help).
constexpr unsigned kIdHelp = 57670;
constexpr unsigned kIdsSelectObjectsFor = 62930;
constexpr unsigned kIdsUndone = 62936;
constexpr unsigned kIdsSpecifyPoint = 63029;
constexpr unsigned kIdsCannotApply = 63055;
constexpr unsigned kIdsVerbCopy = 63090;
constexpr unsigned kIdsVerbMirror = 63091;
constexpr unsigned kIdsVerbMoving = 63465;
constexpr unsigned kIdsVerbRotating = 63480;
constexpr unsigned kIdsVerbScaling = 63481;
constexpr unsigned kIdsCopyBase = 63086;
constexpr unsigned kIdsMirrorFirst = 63092;
constexpr unsigned kIdsSnapSpacing = 63306;
constexpr unsigned kIdsZoomPrompt = 63326;
constexpr unsigned kIdsFirstPoint = 63354;
constexpr unsigned kIdsCancelledName = 63376;
constexpr unsigned kIdsRedoName = 63377;
constexpr unsigned kIdsRedoDone = 63378;
constexpr unsigned kIdsMoveBase = 63466;
constexpr unsigned kIdsRotateCenter = 63469;
constexpr unsigned kIdsScaleBase = 63479;
// Selection modes of CCadEntity::SetSelected.
constexpr int kPlain = 0;

CRBKCurves* Drawing(CViewCad& view) {
  CDocCadData* data = view.GetDocData();
  return data ? &data->GetDrawing() : nullptr;
}

// Every selected entity selected again without grips.
void ShowSelectionPlain(CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (CCadEntity* e = drawing.GetAt(i); e && e->IsSelected()) e->SetSelected(true, kPlain);
}

// The start of a command that works on the selection: without one, the objects are asked for
// with the verb and the keyword runs again after Enter; false then.
bool HasSelection(CViewCad& view, const std::string& keyword, unsigned verbId) {
  CRBKCurves* drawing = Drawing(view);
  if (drawing && drawing->CountSelected() > 0) return true;
  view.SelectObjectsFor(keyword, CViewCad::FormatMessage1(kIdsSelectObjectsFor, verbId));
  return false;
}

// MOVE, ROTATE, SCALE: reset, the selection asked for, then the command's first point.
int StartTransform(CViewCad& view, const std::string& keyword, unsigned verbId, int command, int state,
                   unsigned promptId) {
  view.ResetCommand(false, true, true, false);
  if (!HasSelection(view, keyword, verbId)) return 1;
  view.m_nRubberMode = 3;
  view.m_bTransformCopy = 0;
  view.m_bRefAngleMode = 0;
  view.m_nCommand = command;
  ShowSelectionPlain(*Drawing(view));
  view.Redraw();
  return view.SetCommandStateId(state, promptId, false);
}

// The frame's context help (the Help menu item), then the word counts as not handled.
int RunHelp(CViewCad& view, const std::string&) {
  view.OnMenuCommand(kIdHelp);
  return 0;
}

// The selection keywords: the selection change and its message, then the reset; AI_SELLAST and
// SELMODE keep the prompt line and repaint.
int RunSelection(CViewCad& view, const std::string& keyword) {
  view.RunSelectionKeyword(keyword);
  if (keyword == "AI_SELLAST" || keyword == "SELMODE0" || keyword == "SELMODE1")
    return view.ResetCommand(false, true, false, true);
  return view.ResetCommand(false, false, true, true);
}

// "U" and "REDO": the step's name in the message, or the plain message without one.
int RunUndoRedo(CViewCad& view, const std::string& keyword) {
  CDocCadData* data = view.GetDocData();
  const bool undo = keyword == "U";
  if (data && (undo ? data->m_UndoStack.CanUndo() : data->m_UndoStack.CanRedo())) {
    const std::string name = undo ? data->m_UndoStack.GetUndoName() : data->m_UndoStack.GetRedoName();
    undo ? data->Undo() : data->Redo();
    if (name.empty())
      view.ShowMessage(platform::LoadString(undo ? kIdsUndone : kIdsRedoDone));
    else
      view.ShowMessage(platform::FormatC(
          platform::LoadString(undo ? kIdsCancelledName : kIdsRedoName).c_str(), name.c_str()));
  } else {
    view.ShowMessage(platform::LoadString(kIdsCannotApply));
  }
  return view.ResetCommand(true, true, false, true);
}

int RunCopy(CViewCad& view, const std::string& keyword) {
  view.m_bCopyMultiple = 0;
  view.ResetCommand(false, true, true, false);
  if (!HasSelection(view, keyword, kIdsVerbCopy)) return 1;
  view.m_nCommand = CViewCad::CMD_COPY;
  return view.SetCommandStateId(CViewCad::STATE_COPY_BASE, kIdsCopyBase, false);
}

int RunMirror(CViewCad& view, const std::string& keyword) {
  view.ResetCommand(false, true, true, false);
  if (CRBKCurves* drawing = Drawing(view)) drawing->SetAllModified(false);
  if (!HasSelection(view, keyword, kIdsVerbMirror)) return 1;
  view.m_nCommand = CViewCad::CMD_MIRROR;
  ShowSelectionPlain(*Drawing(view));
  view.Redraw();
  return view.SetCommandStateId(CViewCad::STATE_MIRROR_FIRST, kIdsMirrorFirst, false);
}

int RunSnap(CViewCad& view, const std::string&) {
  view.m_Snaps.m_nPolarSnap = 0;
  view.m_Snaps.m_nOrtho = 0;
  StartSnapSpacing(view);
  return 1;
}

int RunGrid(CViewCad& view, const std::string&) {
  ClearRasterSnap(view);
  view.AskOnOff(&view.m_bShowGrid);
  return 1;
}

int RunOrtho(CViewCad& view, const std::string&) {
  view.m_bOrthoSnapped = 0;
  ClearRasterSnap(view);
  view.m_Snaps.m_nPolarSnap = 0;
  view.m_Snaps.m_nGridSnap = 0;
  view.AskOnOff(&view.m_Snaps.m_nOrtho);
  return 1;
}

int RunPolar(CViewCad& view, const std::string&) {
  ClearForPolar(view);
  view.AskOnOff(&view.m_Snaps.m_nPolarSnap);
  return 1;
}

int RunSmartPolar(CViewCad& view, const std::string&) {
  view.SaveCommandState();
  ClearForPolar(view);
  view.AskOnOff(&view.m_Snaps.m_nSmartPolarSnap);
  return 1;
}

// The user's kinds and the kinds in force toggle together, so the command reset keeps the change.
int RunSnapKind(CViewCad& view, const std::string& keyword) {
  const unsigned bit = SnapKindOfKeyword(keyword);
  view.m_nOSnapKinds ^= bit;
  view.m_Snaps.m_nObjectSnapType = static_cast<int>(view.m_nOSnapKinds);
  return view.ResetCommand(false, false, true, true);
}

int RunNone(CViewCad& view, const std::string&) {
  ClearDrawingAids(view);
  return view.ResetCommand(false, false, true, true);
}

int RunZoom(CViewCad& view, const std::string&) {
  StartZoom(view);
  return 1;
}

int RunLineweightDisplay(CViewCad& view, const std::string&) {
  view.m_bApplyLineweight = !view.m_bApplyLineweight;
  view.Redraw();
  return view.ResetCommand(false, false, true, true);
}

int RunMove(CViewCad& view, const std::string& keyword) {
  return StartTransform(view, keyword, kIdsVerbMoving, CViewCad::CMD_MOVE, CViewCad::STATE_MOVE_BASE,
                        kIdsMoveBase);
}

int RunRotate(CViewCad& view, const std::string& keyword) {
  return StartTransform(view, keyword, kIdsVerbRotating, CViewCad::CMD_ROTATE, CViewCad::STATE_ROTATE_CENTER,
                        kIdsRotateCenter);
}

int RunScale(CViewCad& view, const std::string& keyword) {
  return StartTransform(view, keyword, kIdsVerbScaling, CViewCad::CMD_SCALE, CViewCad::STATE_SCALE_BASE,
                        kIdsScaleBase);
}

int RunId(CViewCad& view, const std::string&) {
  view.m_nCommand = CViewCad::CMD_ID;
  return view.SetCommandStateId(CViewCad::STATE_ID_POINT, kIdsSpecifyPoint, false);
}

int RunDist(CViewCad& view, const std::string&) {
  view.m_nCommand = CViewCad::CMD_DIST;
  return view.SetCommandStateId(CViewCad::STATE_DIST_FIRST, kIdsFirstPoint, false);
}

// AREA, WPOLYGON and CPOLYGON: their states' own starts.
int RunArea(CViewCad& view, const std::string&) {
  StartArea(view);
  return 1;
}

int RunPolygonSelection(CViewCad& view, const std::string& keyword) {
  StartPolygonSelection(view, keyword == "WPOLYGON");
  return 1;
}

// "REGEN": every entity regenerated, the layer and colour pickers filled again.
int RunRegen(CViewCad& view, const std::string&) {
  if (CRBKCurves* drawing = Drawing(view)) drawing->RegenerateAll();
  view.FillLayerCombo();
  view.FillColorCombo();
  return view.ResetCommand(false, true, false, true);
}

int RunFullUndoScript(CViewCad& view, const std::string&) {
  view.AskOnOff(&CViewCad::m_nFullUndoScript);
  return 1;
}

// The view's own keywords, compared after the shared ones.
const SCommandRow kViewRows[] = {
    {"SELMODE0", RunSelection},
    {"SELMODE1", RunSelection},
    {"REGEN", RunRegen},
    {"SMART_POLAR", RunSmartPolar, false},
    {"ENDP", RunSnapKind},
    {"VER", RunSnapKind},
    {"MID", RunSnapKind},
    {"NEA", RunSnapKind},
    {"NON", RunNone},
    {"LWEIGHT_T", RunLineweightDisplay},
    {"WPOLYGON", RunPolygonSelection},
    {"CPOLYGON", RunPolygonSelection},
};

const std::vector<SCommandRow>& Rows() {
  static const std::vector<SCommandRow> rows =
      JoinCommandRows<SCommandRow, CViewCad>(QM_SHARED_COMMAND_HANDLERS, kViewRows);
  return rows;
}

}  // namespace

std::span<const SCommandRow> CommandTableRows() { return Rows(); }

unsigned SnapKindOfKeyword(const std::string& keyword) {
  if (keyword == "ENDP") return 0x1;
  if (keyword == "VER") return 0x1000;
  if (keyword == "MID") return 0x2;
  if (keyword == "NEA") return 0x80;
  return 0;
}

void ClearRasterSnap(CViewCad& view) {
  if (CDocCadData* data = view.GetDocData()) data->m_bRasterSnap = false;
}

void ClearDrawingAids(CViewCad& view) {
  view.m_nOSnapKinds = 0;
  view.m_Snaps.m_nObjectSnapType = 0;
  ClearRasterSnap(view);
  view.m_Snaps.m_nGridSnap = 0;
  view.m_Snaps.m_nPolarSnap = 0;
  view.m_Snaps.m_nSmartPolarSnap = 0;
  view.m_Snaps.m_nOrtho = 0;
}

void ClearForPolar(CViewCad& view) {
  view.m_bPolarMarker = view.m_bSmartPolarSnapped = view.m_bPolarSnapped = view.m_bRadialSnapped = 0;
  ClearRasterSnap(view);
  view.m_Snaps.m_nOrtho = 0;
  view.m_Snaps.m_nGridSnap = 0;
}

void StartSnapSpacing(CViewCad& view) {
  view.m_nCommand = CViewCad::CMD_SNAP_SPACING;
  view.SetCommandState(CViewCad::STATE_SNAP_SPACING,
                       platform::FormatC(platform::LoadString(kIdsSnapSpacing).c_str(),
                                         g_Options.m_dGridSizeX, g_Options.m_dGridSizeY),
                       true);
}

void StartZoom(CViewCad& view) {
  view.m_nCommand = CViewCad::CMD_ZOOM;
  view.SetCommandStateId(CViewCad::STATE_ZOOM, kIdsZoomPrompt, false);
}

// The keyword is a copy: the rows change the members callers pass (the pending and last keywords).
int CViewCad::ParseCommand(std::string keyword, bool echo) {
  try {
    CDiagLog::AddLine(keyword);
    if (echo && keyword != m_strPendingCommand && m_nCommand == 0 && m_pEditPanel)
      m_pEditPanel->Append(keyword, CViewCad_EditPanel::kLimit);
    if (m_nResumeState != STATE_PENDING_SELECTION) m_strPendingCommand.clear();
    for (const SCommandRow& row : CommandTableRows()) {
      if (keyword != row.keyword) continue;
      if (!row.run(*this, keyword)) return 0;
      if (row.remember) m_strCommandName = keyword;
      return 1;
    }
    return 0;
  } catch (const CSeException& e) {
    RecoverFromException("CViewCad::ParseCommand - " + keyword, e);
    return 1;
  }
}
