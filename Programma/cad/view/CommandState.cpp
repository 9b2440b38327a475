// The command state of the CAD view: entering input steps with their prompts, layer checks,
// select-then-continue, undo steps, ending and cancelling commands, the ON/OFF question and the
// messages of the command line.
#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/DiagLog.h"

namespace {

constexpr unsigned kIdsActionCancelled = 62932;
constexpr unsigned kIdsLayerLocked = 63302;
constexpr unsigned kIdsLayerEditOff = 63599;
constexpr unsigned kIdsOnOffPrompt = 63311;
constexpr unsigned kIdsUnselected = 63316;

// CheckLayerStates lets a locked layer stop just these commands; CMD_COPY and CMD_MIRROR, for
// example, fall to the default and pass.
bool IsEditingCommand(int command) {
  switch (command) {
    case CViewCad::CMD_DRAG_SELECTION:
    case CViewCad::CMD_GRIP_PRESSED:
    case CViewCad::CMD_HOT_GRIP:
    case CViewCad::CMD_MOVE:
    case CViewCad::CMD_ROTATE:
    case CViewCad::CMD_SCALE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Static, so one switch serves all views; an int because AskOnOff writes its answer through an int
// pointer.
int CViewCad::m_nFullUndoScript = 0;

std::string CViewCad::FormatId(unsigned formatId, int count) {
  return platform::FormatC(platform::LoadString(formatId).c_str(), count);
}

void CViewCad::ShowMessage(const std::string& text) {
  if (m_pEditPanel) m_pEditPanel->Prompt(text, false, CViewCad_EditPanel::kLimit);
}

// The input state is left as it was, so the step that refused the value is still open when its
// prompt comes back.
void CViewCad::RefuseInput(const std::string& message) {
  ShowMessage(message);
  if (!ShowStepPrompt() && m_pEditPanel) m_pEditPanel->EnsurePrompt();
}

// False without a panel or a stored prompt, which tells the caller to fall back on the panel's own
// prompt.
bool CViewCad::ShowStepPrompt() {
  if (!m_pEditPanel || m_strPrompt.empty()) return false;
  m_pEditPanel->Prompt(m_strPrompt, true, CViewCad_EditPanel::kLimit);
  return true;
}

// Returns 1 even when the layer check refuses and the command is cancelled, so a table row that
// returns this result counts as handled.
int CViewCad::SetCommandState(int state, const std::string& prompt, bool noRubber) {
  if (!CheckLayerStates(std::string())) {
    OnEscapeKey(true);
    return 1;
  }
  if (!noRubber) m_bPointInput = 1;
  // The first step with a rubber band gives 1 and later ones 2: from 0 the mode runs 1, 2, 2. The
  // 3 set by StartTransform also becomes 1 here.
  m_nRubberMode = noRubber ? 0 : (m_nRubberMode == 1 || m_nRubberMode == 2 ? 2 : 1);
  m_nInputState = state;
  // With more words of the line waiting the prompt stays hidden, but it is stored below so that
  // ShowStepPrompt can still bring it up.
  if (!m_bMoreTokens && m_pEditPanel) m_pEditPanel->Prompt(prompt, true, CViewCad_EditPanel::kLimit);
  m_strPrompt = prompt;
  return 1;
}

int CViewCad::SetCommandStateId(int state, unsigned promptId, bool noRubber) {
  return SetCommandState(state, platform::LoadString(promptId), noRubber);
}

int CViewCad::SetCommandStateText(int state, unsigned formatId, const std::string& text, bool noRubber) {
  return SetCommandState(state, platform::FormatC(platform::LoadString(formatId).c_str(), text.c_str()),
                         noRubber);
}

// The keyword matters for ERASE and CUTCLIP; SetCommandState passes an empty one and leaves the
// decision to m_nCommand. Without a document, layer table or current layer the result is 0 with no
// message box.
int CViewCad::CheckLayerStates(const std::string& keyword) {
  CDocCadData* data = GetDocData();
  if (!data) return 0;
  CRBKCurves& drawing = data->GetDrawing();
  if (!drawing.GetLayerTable() || !drawing.GetLayerTable()->GetCurrentLayer()) return 0;
  const bool editing = keyword == "ERASE" || keyword == "CUTCLIP" || IsEditingCommand(m_nCommand);
  unsigned refusal = 0;
  for (int i = 0; i < drawing.GetSize() && !refusal; ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || !e->IsSelected()) continue;
    const CLayer* layer = drawing.GetEntityLayer(e);
    // An entity whose layer can't be found is treated as locked, and as closed to pasting. The
    // first refusal ends the loop, so one message appears however many entities offend.
    if ((!layer || layer->m_bLock) && editing)
      refusal = kIdsLayerLocked;
    else if ((!layer || !layer->m_bAdd) && m_nCommand == CMD_PASTE)
      refusal = kIdsLayerEditOff;
  }
  if (!refusal) return 1;
  platform::MessageBox(refusal, platform::MsgIcon::Information);
  OnEscapeKey(false);
  return 0;
}

// Counts as locked unless an unlocked layer is found: no document, an unknown id or an entity
// without a layer all give 1.
int CViewCad::IsEntityLayerLocked(int32_t id) {
  CDocCadData* data = GetDocData();
  if (data) {
    CRBKCurves& drawing = data->GetDrawing();
    const CCadEntity* e = drawing.FindById(id);
    const CLayer* layer = e ? drawing.GetEntityLayer(e) : nullptr;
    if (layer && !layer->m_bLock) return 0;
  }
  // Warns once, then stays quiet until ResetCommand sets the flag again.
  if (m_bWarnLocked) {
    platform::MessageBox(kIdsLayerLocked, platform::MsgIcon::Information);
    m_bWarnLocked = 0;
  }
  return 1;
}

// Parks the keyword until the objects are chosen. ParseCommand keeps m_strPendingCommand only
// while m_nResumeState is STATE_PENDING_SELECTION, so the two must be set together. Entities
// already selected are selected again in mode 0, without grips.
void CViewCad::SelectObjectsFor(const std::string& keyword, const std::string& prompt) {
  m_strPendingCommand = keyword;
  m_nCommand = 0;
  SetCommandState(0, prompt, true);
  m_nResumeState = STATE_PENDING_SELECTION;
  m_strResumePrompt = prompt;
  if (CDocCadData* data = GetDocData()) {
    CRBKCurves& drawing = data->GetDrawing();
    for (int i = 0; i < drawing.GetSize(); ++i)
      if (CCadEntity* e = drawing.GetAt(i); e && e->IsSelected()) e->SetSelected(true, 0);
  }
}

void CViewCad::CommitStep(const std::string& message, const std::string& undoName, bool show) {
  CDocCadData* data = GetDocData();
  // With m_nFullUndoScript on, steps made inside a script push no undo entry of their own; the
  // message is still shown.
  if (data && !(m_bInScript && m_nFullUndoScript)) {
    data->PushUndo();
    data->m_UndoStack.SetUndoName(undoName);
  }
  if (show) ShowMessage(message);
}

// Brings input back to idle; the constant result 1 lets table rows return it directly as handled.
int CViewCad::ResetCommand(bool extents, bool redraw, bool redrawNow, bool clearPrompt) {
  // A transparent command must not wipe the drag drawings of the command it holds; the guides
  // below are spared for the same reason.
  if (!m_bTransparent) ClearDragDrawings();
  m_nCommand = 0;
  m_nInputState = 0;
  m_bPointInput = 0;
  m_nPressKind = 0;
  if (clearPrompt) ShowMessage(std::string());
  m_nRubberMode = 0;
  m_bPolarMarker = m_bSmartPolarSnapped = m_bPolarSnapped = m_bOrthoSnapped = m_bRadialSnapped = 0;
  g_bDrawCursor = true;
  SetViewCursor(kCursorDot);
  m_bWarnLocked = 1;
  m_strPrompt.clear();
  // One-step object-snap overrides end with the command.
  m_Snaps.m_nObjectSnapType = static_cast<int>(m_nOSnapKinds);
  m_Markers.gripHit = 0;
  m_TempDrawing[4].RemoveAll();
  if (!m_bTransparent) ClearGuides();
  SetEchoKeys(true);
  m_bGripSelect = 0;
  // The hit index survives while a parked command still waits for its selection.
  if (m_nResumeState != STATE_PENDING_SELECTION) m_HitIndex.RemoveAll();
  if (m_bCaptured) {
    if (m_FrameHooks.m_fnSetCapture) m_FrameHooks.m_fnSetCapture(false);
    m_bCaptured = 0;
  }
  m_dLastSegmentAngle = 0.0;
  if (extents)
    if (CDocCadData* data = GetDocData()) data->GetDrawing().RecalcExtents(false);
  m_ParallelLine.Reset(false, false);
  m_ScreenContext.m_nSelectionKindMask = m_nDefaultFilter;
  // Comes after the fields above are cleared; run earlier, the command state it brings back would
  // be zeroed again.
  RestoreCommandState(true);
  m_Deferred.tangent = m_Deferred.perp = 0;
  if (redraw) {
    // redrawNow doesn't decide whether to repaint: with redraw false it has no effect, and with
    // redraw true a false value empties the visible list first.
    if (!redrawNow) m_pVisibleList->RemoveAll();
    Redraw();
  }
  return 1;
}

void CViewCad::OnEnterKey(const std::string&) {
  CDiagLog::AddLine("ENTER");
  if (!ShowStepPrompt() && m_pEditPanel) m_pEditPanel->ShowCurrentPrompt();
}

// Outside a script, Escape during a transparent command ends just that one and returns to the held
// command. Otherwise the selection, the parked keyword and the running command all go.
void CViewCad::OnEscapeKey(bool showCancelled) {
  CDiagLog::AddLine("ESC");
  if (m_bTransparent && !m_bInScript) {
    RestoreCommandState(true);
    Redraw();
  } else {
    // Must be cleared before ResetCommand, which would otherwise keep the drag drawings and
    // guides. m_nResumeState is zeroed first too, or the hit index would stay.
    m_bTransparent = 0;
    if (showCancelled) ShowMessage(platform::LoadString(kIdsActionCancelled));
    if (CDocCadData* data = GetDocData()) data->GetDrawing().SelectAll(false, 0);
    m_strPendingCommand.clear();
    m_nResumeState = 0;
    ResetCommand(true, true, false, true);
    m_dLastSegmentAngle = 0.0;
  }
  if (m_bShowPrintArea || m_bShowTiling) {
    m_bShowPrintArea = m_bShowTiling = 0;
    Redraw();
  }
  m_bSnapped = 0;
  m_Markers.gripHit = 0;
}

// The pointer is kept until the answer arrives, so it must point to something that outlives the
// question, such as a view member or a static.
void CViewCad::AskOnOff(int* onOffSwitch) {
  m_pOnOffSwitch = onOffSwitch;
  SetCommandStateText(STATE_ON_OFF, kIdsOnOffPrompt, *onOffSwitch ? "ON" : "OFF", true);
}

void CViewCad::UnselectAll(bool show) {
  CDocCadData* data = GetDocData();
  if (!data) return;
  CRBKCurves& drawing = data->GetDrawing();
  // Counted before the selection is cleared, or the message would report 0.
  if (show) ShowMessage(FormatId(kIdsUnselected, drawing.CountSelected()));
  drawing.SelectAll(false, 0);
  Redraw();
}

void CViewCad::SetEchoKeys(bool on) {
  m_bEchoKeys = on;
  if (m_pEditPanel) m_pEditPanel->m_bUpperCase = on;
}

void CViewCad::SimulateMouseMove() {
  // Replays the last mouse position with m_bNoDrag raised for the length of the call; afterwards
  // the flag is 0 whatever it was before.
  m_bNoDrag = 1;
  OnMouseMove(m_Viewport.m_ptLastMouse[0], m_Viewport.m_ptLastMouse[1]);
  m_bNoDrag = 0;
}
