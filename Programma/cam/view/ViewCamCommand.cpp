// The command state of the CAM view: input states with their prompts, the layer permission check,
// ending, cancelling, suspending and resuming commands, and the small services around them.
#include <tuple>

#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/DiagLog.h"
#include "shell/SeException.h"

namespace {

constexpr unsigned kIdsActionCancelled = 62932;
constexpr unsigned kIdsLayerLocked = 63302;
constexpr unsigned kIdsLockedSkipped = 63303;
constexpr unsigned kIdsLayerEditOff = 63599;
constexpr unsigned kIdsOnOffPrompt = 63311;
constexpr unsigned kIdsUnselected = 63316;
constexpr size_t kMaximum = CViewCad_EditPanel::kLimit;

// Commands listed here shift existing entities, so CanStartCommand applies the layer lock to the
// selection while one of them runs. A new command that moves geometry needs its case here, or
// locked entities pass the check.
bool MovesSelection(int command) {
  switch (command) {
    case CViewCam::CMD_DRAG_SELECTION:
    case CViewCam::CMD_GRIP_PRESSED:
    case CViewCam::CMD_HOT_GRIP:
    case CViewCam::CMD_MOVE:
    case CViewCam::CMD_ROTATE:
    case CViewCam::CMD_SCALE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Input states

int CViewCam::SetInputState(int state, const std::string& prompt, int kind) {
  // The empty keyword leaves the check to m_nCommand, so a caller sets m_nCommand before entering
  // a state. A refusal cancels and still returns 1, with m_nInputState not set to the requested
  // state; the result does not tell the two apart.
  if (!CanStartCommand(std::string())) {
    CancelCommand(true);
    return 1;
  }
  // Kind 0 asks for a point. The first such state gives phase 1 and later ones phase 2, so 0, 1,
  // 2, 2 over three prompts; phase 3 also goes back to 1. Another kind resets the phase to 0.
  m_bWantPoint = kind == 0;
  if (kind != 0)
    m_nPointInputPhase = 0;
  else
    m_nPointInputPhase = m_nPointInputPhase == 1 || m_nPointInputPhase == 2 ? 2 : 1;
  m_nInputState = state;
  if (!m_bQuietPrompts && m_pEditPanel) m_pEditPanel->ShowMessage(prompt, true, kMaximum);
  m_bDragging = 0;
  // Stored even when quiet prompts kept it off the panel, so that ShowStepPrompt and ResumeCommand
  // can show it later.
  m_strPrompt = prompt;
  m_pVisibleList->GetSnapList().RemoveParallel();
  return 1;
}

int CViewCam::SetInputStateId(int state, unsigned stringId, int kind) {
  return SetInputState(state, platform::LoadString(stringId), kind);
}

int CViewCam::SetInputStateValue(int state, unsigned formatId, double value, int kind) {
  return SetInputState(state, platform::FormatC(platform::LoadString(formatId).c_str(), value), kind);
}

int CViewCam::SetInputStateString(int state, unsigned formatId, const std::string& text, int kind) {
  return SetInputState(state, platform::FormatC(platform::LoadString(formatId).c_str(), text.c_str()), kind);
}

// Keeps the address, not the value, so the target must outlive the on/off state. The prompt shows
// the setting as it stands before the answer.
int CViewCam::SetOnOffPrompt(int* target) {
  m_pOnOffTarget = target;
  return SetInputStateString(STATE_ON_OFF, kIdsOnOffPrompt, *target ? "ON" : "OFF", 0);
}

// ---- Layer permissions

CLayer* CViewCam::GetCurrentLayer() const {
  CRBKCurves* drawing = GetDrawing();
  return drawing && drawing->GetLayerTable() ? drawing->GetLayerTable()->GetCurrentLayer() : nullptr;
}

// Returns false without a message when there is no current layer. Otherwise it walks the selected
// entities and stops at the first one refused, so a large locked selection gives one message box.
// With nothing selected the command may start.
bool CViewCam::CanStartCommand(const std::string& keyword) {
  if (!GetCurrentLayer()) return false;
  // A current layer comes from the drawing's own table, so the drawing exists here.
  CRBKCurves& drawing = *GetDrawing();
  const bool moving = keyword == "CUTCLIP" || keyword == "ERASE" || MovesSelection(m_nCommand);
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || !e->IsSelected()) continue;
    const CLayer* layer = drawing.GetEntityLayer(e);
    unsigned refusal = 0;
    // An entity without a layer counts as locked, and below as closed to adding. The lock matters
    // for moving, cutting and erasing; m_bAdd matters for pasting.
    if ((!layer || layer->m_bLock) && moving)
      refusal = kIdsLayerLocked;
    else if ((!layer || !layer->m_bAdd) && m_nCommand == CMD_PASTE)
      refusal = kIdsLayerEditOff;
    if (refusal) {
      platform::MessageBox(refusal, platform::MsgIcon::Information);
      CancelCommand(false);
      return false;
    }
  }
  return true;
}

// An unknown id, a missing layer or no drawing all count as locked. The message box appears once
// per command: the flag drops here and EndCommand raises it again, so a loop over many entities
// does not repeat it.
bool CViewCam::IsEntityLayerLocked(int32_t id) {
  if (CRBKCurves* drawing = GetDrawing()) {
    const CCadEntity* e = drawing->FindById(id);
    const CLayer* layer = e ? drawing->GetEntityLayer(e) : nullptr;
    if (layer && !layer->m_bLock) return false;
  }
  if (m_bWarnLocked) {
    platform::MessageBox(kIdsLayerLocked, platform::MsgIcon::Information);
    m_bWarnLocked = 0;
  }
  return true;
}

// ---- Ending and cancelling

int CViewCam::EndCommand(bool recalcExtents, bool redraw, bool quickRepaint, bool idlePrompt) {
  // While a command is held, the temporary graphics and, further down, the guide lines are kept
  // for it. Both tests must run before ResumeCommand clears m_bSuspended.
  if (!m_bSuspended) ClearTempGraphics();
  m_nCommand = 0;
  m_nInputState = 0;
  m_bWantPoint = 0;
  m_nPressKind = 0;
  if (idlePrompt && m_pEditPanel) m_pEditPanel->ShowMessage(std::string(), false, kMaximum);
  m_nPointInputPhase = 0;
  m_bOrthoSnapped = m_bSmartPolarSnapped = m_bPolarMarker = m_bPolarSnapped = m_bDistanceHit = 0;
  g_bDrawCursor = true;
  m_TempDrawing[4].RemoveAll();
  m_nViewCursor = kCursorDot;
  m_bWarnLocked = 1;
  m_strPrompt.clear();
  // Brings back the saved snap kinds, undoing a change made to the live mask alone. Words that
  // should outlast the command change both masks.
  m_Snaps.m_nObjectSnapType = m_nOsnapMaskSaved;
  m_bVertexGrabbed = 0;
  m_bTokenHandled = 0;
  if (!m_bSuspended) m_GuideLines.RemoveAll();
  m_bGripSelect = 0;
  // The hit indices survive for a pending selection or STRETCH. CancelCommand clears both
  // conditions before calling, so a cancel drops them.
  if (m_nPendingState != STATE_PENDING_SELECTION && m_strCommand != "STRETCH") {
    m_bHitIndexA = 0;
    m_HitIndex.RemoveAll();
  }
  m_dLastSegmentAngle = 0.0;
  CRBKCurves* drawing = GetDrawing();
  if (recalcExtents && drawing) drawing->RecalcExtents(false);
  m_bDragging = 0;
  m_pVisibleList->GetSnapList().RemoveParallel();
  m_ScreenContext.m_nSelectionKindMask = m_nDefaultFilter;
  // Must follow the resets above, which would otherwise wipe the restored command, state, phase
  // and prompt. For a ZOOM typed inside another command, the fields go to zero and then back to
  // the held values.
  ResumeCommand(true);
  if (drawing)
    for (CRBKCurves& temp : m_TempDrawing)
      temp.SetUnits(drawing->m_strUnitName, drawing->m_strUnitAbbrev, drawing->m_dMmPerUnit);
  // quickRepaint has an effect only together with redraw. The full path empties the visible list
  // before redrawing.
  if (redraw && quickRepaint) {
    RepaintNow();
  } else if (redraw) {
    m_pVisibleList->RemoveAll();
    Redraw();
  }
  return 1;
}

void CViewCam::CancelCommand(bool showMessage) {
  CDiagLog::AddLine("ESC");
  // A cancel during a transparent command ends just that one and returns to the held command,
  // without the cancel message. A further cancel then reaches the held command itself.
  if (m_bSuspended) {
    ResumeCommand(true);
    RepaintNow();
  } else {
    // Tested before EndCommand, which zeroes the command and input state read here.
    if (m_nCommand == CMD_ZOOM &&
        (m_nInputState == STATE_ZOOM_DYNAMIC || m_nInputState == STATE_ZOOM_DYNAMIC_SIZE)) {
      m_TempEntity[3].Reset(true, true);
      ZoomToRect(m_rcDynZoom);
    }
    if (showMessage && m_pEditPanel) m_pEditPanel->ShowMessageId(kIdsActionCancelled, false, kMaximum);
    DeselectAll(false);
    m_strCommand.clear();
    m_nPendingState = 0;
    EndCommand(true, true, false, true);
    m_dLastSegmentAngle = 0.0;
    m_nOnOffDummy = 0;
    m_nPendingCommand = 0;
    m_nPendingState = 0;
  }
  if (m_bShowPrintArea || m_bShowTiling) {
    m_bShowPrintArea = m_bShowTiling = 0;
    Redraw();
  }
  m_bSnapped = 0;
  m_bVertexGrabbed = 0;
  m_nCommandBeforeSelection = 0;
}

void CViewCam::RepeatLastCommand() {
  if (m_nOnOffDummy != 0) RunMenuCommand(std::string());
}

void CViewCam::RejectToken(const std::string& token) {
  CDiagLog::AddLine("ENTER");
  if (!token.empty() && !ShowStepPrompt() && m_pEditPanel) m_pEditPanel->RepeatPrompt();
}

namespace {

// The running command's fields in the order of the held record.
auto LiveState(CViewCam& v) {
  // std::tie yields references: assigning it to the record copies the values out, and assigning
  // the record to it writes the members back. A new field must take the same position in both.
  return std::tie(v.m_nCommand, v.m_nInputState, v.m_nPointInputPhase, v.m_strLastCommand, v.m_strPrompt,
                  v.m_bWantPoint);
}
auto LivePoints(CViewCam& v) {
  return std::tie(v.m_bTrackingActive, v.m_ptInput, v.m_ptCursor, v.m_ptAux, v.m_nPressKind);
}

}  // namespace

// Holds one level: a second transparent word keeps the first record instead of overwriting it with
// the state of the inserted command. The live fields are left unchanged, so the caller sets the
// new command afterwards.
void CViewCam::SuspendCommand() {
  if (m_bSuspended) return;
  if (m_nCommand == 0 && m_strLastCommand.empty()) return;
  m_HeldCommand.state = LiveState(*this);
  m_HeldCommand.points = LivePoints(*this);
  m_bSuspended = 1;
}

// With points false, the current cursor and input points stay and just the command, state, phase
// and prompt return. The prompt shown is the restored one, so the state must be written back
// first.
void CViewCam::ResumeCommand(bool points) {
  if (!m_bSuspended) return;
  LiveState(*this) = m_HeldCommand.state;
  if (points) LivePoints(*this) = m_HeldCommand.points;
  if (m_pEditPanel) m_pEditPanel->ShowMessage(m_strPrompt, true, kMaximum);
  m_bSuspended = 0;
}

// The panel carries the keyword: Echo puts it there and EseguiRigaComando reads the panel's text
// back. Without a panel nothing runs and the result is 0.
int CViewCam::RunMenuCommand(const std::string& keyword) {
  if (m_pEditPanel) m_pEditPanel->Echo(keyword, kMaximum);
  return EseguiRigaComando();
}

// ---- Selection messages

void CViewCam::DeselectAll(bool showMessage) {
  CRBKCurves* drawing = GetDrawing();
  if (!drawing) return;
  // Counted before the selection is cleared, since afterwards the count would be zero.
  if (showMessage && m_pEditPanel)
    m_pEditPanel->ShowMessage(
        platform::FormatC(platform::LoadString(kIdsUnselected).c_str(), drawing->CountSelected()), false,
        kMaximum);
  drawing->SelectAll(false, 0);
  Redraw();
}

void CViewCam::ShowLockedSkipped(int, int) {
  // The message has no placeholders: the counts change nothing.
  if (m_pEditPanel) m_pEditPanel->ShowMessageId(kIdsLockedSkipped, false, kMaximum);
}
