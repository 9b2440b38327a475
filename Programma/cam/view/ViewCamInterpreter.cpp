// The CAM view's command line: its steps of the shared interpreter, the transparent words and the
// typed coordinates, lengths and angles.
#include <cmath>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/CommandInterpreter.h"
#include "cad/view/InputParse.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/NameTable.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

constexpr unsigned kIdsSnapSpacing = 63306;
constexpr unsigned kIdsZoomPrompt = 63326;
constexpr unsigned kIdsSelected = 62937;
constexpr unsigned kIdsPolygonPrompt = 63218;
constexpr size_t kMaximum = CViewCad_EditPanel::kLimit;

// The CAM view's steps.
class CCamCommandLine : public ICommandLineSteps {
 public:
  explicit CCamCommandLine(CViewCam& view) : m_View(view) {}
  const char* ViewName() const override { return "CViewCam"; }
  bool IsCommandRunning() const override { return m_View.m_nCommand != 0; }
  bool IsSuspended() const override { return m_View.m_bSuspended != 0; }
  // Command and state move over independently, each into a field that is zero, so a running
  // command is not replaced. Clearing the pending value makes it count once.
  void RestorePendingCommand() override {
    CViewCam& v = m_View;
    if (v.m_nPendingCommand != 0 && v.m_nCommand == 0) {
      v.m_nCommand = v.m_nPendingCommand;
      v.m_nPendingCommand = 0;
    }
    if (v.m_nPendingState != 0 && v.m_nInputState == 0) {
      v.m_nInputState = v.m_nPendingState;
      v.m_nPendingState = 0;
    }
  }
  void CancelWord() override { m_View.CancelCommand(true); }
  // While more words follow, SetInputState stores its prompts without showing them.
  void SetMoreWords(bool more) override { m_View.m_bQuietPrompts = more; }
  bool RunTransparentWord(const std::string& word) override { return m_View.RunTransparentWord(word); }
  // A view without a state handler answers false, which leaves the word unused by this step.
  bool AnswerState(const std::string& word) override {
    return m_View.m_fnAnswerState && m_View.m_fnAnswerState(m_View, word);
  }
  bool EnterTypedPoint(const std::string& word) override {
    CViewCam& v = m_View;
    // Parsing starts from the mouse position, which ParseCoordinate hands to the parser as the
    // initial x and y.
    double x = v.m_ptMouse.x, y = v.m_ptMouse.y;
    if (!v.ParseCoordinate(word, x, y)) return false;
    const CPoint2D point(x, y);
    v.SetPressPoint(point);
    // The point's own pixel, so that the cursor update finds the point again.
    int px = 0, py = 0;
    v.WorldToClient(point, px, py);
    v.m_bReplayMove = 1;
    v.m_Viewport.m_ptLastMouse[0] = px;
    v.m_Viewport.m_ptLastMouse[1] = py;
    v.m_bReplayMove = 0;
    // Raised just for the duration of the handler call, so code reached from m_fnPointEntered can
    // tell that a point is being entered.
    v.m_bPointPending = 1;
    if (v.m_fnPointEntered) v.m_fnPointEntered(v, point, px, py);
    v.m_bPointPending = 0;
    // While more words follow, the prompt is theirs to show: no idle prompt in the middle of a line.
    if (v.GetEditPanel() && !v.m_bQuietPrompts) v.GetEditPanel()->EnsurePrompt();
    return true;
  }
  int RunKeyword(const std::string& keyword, bool echo) override {
    return m_View.ParseCommand(keyword, echo);
  }
  std::string LastKeyword() const override { return m_View.m_strLastCommand; }
  int RejectWord(const std::string& word) override {
    m_View.RejectToken(word);
    return 0;
  }
  void AfterWord(bool used) override {
    // A word that was not used leaves the flag as it is, while the mouse move is refreshed in both
    // cases.
    if (used) m_View.m_bTokenHandled = 0;
    m_View.RefreshMouseMove();
  }
  void Recover(const std::string& label, const CSeException& e) override {
    m_View.RecoverFromException(label, e);
  }
  void RefuseWord(const std::string& message) override { m_View.RefuseInput(message); }

 private:
  // A plain reference: the steps object is built on the stack for one line or word and must not
  // outlive the view.
  CViewCam& m_View;
};

// Object-snap kind toggled by a word; 0 for another word.
int OsnapKindOf(const std::string& word) {
  if (word == "ENDP") return CViewCam::OSNAP_END;
  if (word == "VER") return CViewCam::OSNAP_VERTEX;
  if (word == "MID") return CViewCam::OSNAP_MID;
  if (word == "NEA") return CViewCam::OSNAP_NEAREST;
  return 0;
}

}  // namespace

int CViewCam::EseguiRigaComando() {
  if (!m_pEditPanel) return 0;
  // The line is closed before its text is read from the panel. RunMenuCommand relies on this path
  // after echoing a keyword.
  m_pEditPanel->AppendNewLine();
  return InterpretaComandoUtente(m_pEditPanel->GetCommandText());
}

int CViewCam::InterpretaComandoUtente(const std::string& line) {
  CCamCommandLine steps(*this);
  return RunCommandLine(steps, line);
}

int CViewCam::InterpretaSingoloComandoUtente(const std::string& token) {
  CCamCommandLine steps(*this);
  return RunCommandWord(steps, token);
}

// Handles words that may be typed in the middle of another command. Those that open their own
// prompt call SuspendCommand first, and EndCommand later brings the held command back. False means
// the word was not used here, which includes the polygon words outside phase 3.
bool CViewCam::RunTransparentWord(const std::string& token) {
  CDocCamData* data = GetDocData();
  auto showPrompt = [this] {
    if (m_pEditPanel) m_pEditPanel->ShowMessage(m_strPrompt, true, kMaximum);
  };
  if (const int kind = OsnapKindOf(token)) {
    // XOR toggles the kind, so MID typed twice leaves the mask as it was. The saved mask must
    // change too, because EndCommand copies it over the live one and the toggle would be lost.
    // With END on in both, MID gives END and MID in both, and they remain after the command ends.
    m_Snaps.m_nObjectSnapType ^= kind;
    m_nOsnapMaskSaved ^= kind;
    m_pVisibleList->GetSnapList().RemoveAll();
    showPrompt();
    return true;
  }
  if (token == "NON") {
    // Zeroes the saved mask as well, or the next EndCommand would turn the object snaps back on.
    m_Snaps.m_nObjectSnapType = m_nOsnapMaskSaved = 0;
    m_Snaps.m_nGridSnap = m_Snaps.m_nPolarSnap = m_Snaps.m_nSmartPolarSnap = m_Snaps.m_nReservedSnap =
        m_Snaps.m_nOrtho = 0;
    if (data) data->m_bSnap = false;
    m_pVisibleList->GetSnapList().RemoveAll();
    showPrompt();
    return true;
  }
  if (token == "GRID") {
    // Suspending comes before SetOnOffPrompt, which overwrites the input state, phase and prompt
    // that have to be held. The other snap modes go off as soon as the word is typed, whatever the
    // answer.
    SuspendCommand();
    if (data) data->m_bSnap = false;
    m_Snaps.m_nPolarSnap = m_Snaps.m_nOrtho = 0;
    SetOnOffPrompt(&m_bShowGrid);
    return true;
  }
  if (token == "SNAP") {
    SuspendCommand();
    // Set after SuspendCommand, which would otherwise record this command as the held one, and
    // before SetInputState, whose permission check reads it. The prompt carries two values, so it
    // is formatted here; kind 1 means no point is wanted.
    m_nCommand = CMD_SNAP_SPACING;
    SetInputState(STATE_SNAP_SPACING,
                  platform::FormatC(platform::LoadString(kIdsSnapSpacing).c_str(), g_Options.m_dGridSizeX,
                                    g_Options.m_dGridSizeY),
                  1);
    return true;
  }
  if (token == "POLAR" || token == "SMART_POLAR") {
    SuspendCommand();
    m_bPolarMarker = m_bSmartPolarSnapped = m_bPolarSnapped = 0;
    if (data) data->m_bSnap = false;
    m_Snaps.m_nOrtho = m_Snaps.m_nGridSnap = 0;
    // Both words share the resets above and differ in the switch that the on/off answer will
    // change.
    SetOnOffPrompt(token == "POLAR" ? &m_Snaps.m_nPolarSnap : &m_Snaps.m_nSmartPolarSnap);
    return true;
  }
  if (token == "ZOOM") {
    SuspendCommand();
    m_nCommand = CMD_ZOOM;
    SetInputStateId(STATE_ZOOM, kIdsZoomPrompt, 0);
    return true;
  }
  if (token == "AI_SELALL_AL") {
    if (CRBKCurves* drawing = GetDrawing(); drawing && drawing->GetLayerTable()) {
      drawing->SelectLayer(static_cast<int16_t>(drawing->GetLayerTable()->GetCurrent()), true, 0);
      if (m_pEditPanel)
        m_pEditPanel->ShowMessage(
            platform::FormatC(platform::LoadString(kIdsSelected).c_str(), drawing->CountSelected()), false,
            kMaximum);
    }
    // Redraw is off here, so the quick repaint argument has no effect and the Redraw below does
    // the drawing. Unlike the words above, this one ends the running command, or resumes a held
    // one, instead of suspending it.
    EndCommand(false, false, true, true);
    Redraw();
    return true;
  }
  // Phase 3 goes into the held record before SetInputState turns it into 1 for the first polygon
  // point. EndCommand then restores 3, so the outer command is back in the phase in which it
  // accepted the word.
  if ((token == "WPOLYGON" || token == "CPOLYGON") && m_nPointInputPhase == 3) {
    m_bPolygonWindow = token == "WPOLYGON";
    SuspendCommand();
    m_nCommand = CMD_SELECT_POLYGON;
    m_PolyPoints.RemoveAll();
    m_TempEntity[3].Reset(true, true);
    m_TempEntity[4].Reset(true, true);
    SetInputStateId(STATE_SELECT_POLYGON, kIdsPolygonPrompt, 0);
    return true;
  }
  return false;
}

void CViewCam::SetPressPoint(CPoint2D point) {
  m_ptMouse = point;
  m_ptPress = point;
  m_bPressArmed = 1;
}

// The callbacks capture this view, so the result must not outlive it. They read the drawing when
// called, not when built. At 25.4 mm per unit, 50.8 mm becomes 2 units; without a drawing the
// millimetres pass through unchanged.
STypedInput CViewCam::TypedInput() {
  STypedInput input;
  input.reference = m_ptCursor;
  input.mmToUnits = [this](double mm) {
    CRBKCurves* drawing = GetDrawing();
    return drawing ? mm / drawing->m_dMmPerUnit : mm;
  };
  input.evaluate = [this](const std::string& text, double& value) {
    return ReadTypedNumber(text, &value) != 0;
  };
  return input;
}

int CViewCam::ParseCoordinate(const std::string& text, double& x, double& y) {
  // Works on local copies, so x and y keep their incoming values when an exception cuts the
  // parsing short. The exception is handled here and the result is then 1, so the word counts as
  // read.
  try {
    // Parts in feet and inches or relative to the base point can overflow on their own.
    double px = x, py = y;
    const int read = ParseTypedCoordinate(TypedInput(), text, px, py);
    if (read) RefuseNonFinite(px, py);
    x = px;
    y = py;
    return read;
  } catch (const CSeException& e) {
    RecoverFromException("CViewCam::ParseCoordinate - " + text, e);
    return 1;
  }
}

// Unlike ParseCoordinate, this does not catch exceptions, so the caller must deal with them; value
// is then unchanged. The number is checked whether or not the text was read.
int CViewCam::ParseLength(const std::string& text, double& value) {
  double length = value;
  const int read = ParseTypedLength(TypedInput(), text, length);
  RefuseNonFinite(length);
  value = length;
  return read;
}

int CViewCam::ParseAngle(const std::string& text, double& degrees) {
  double angle = degrees;
  const int read = ParseTypedAngle(TypedInput(), text, angle);
  RefuseNonFinite(angle);
  degrees = angle;
  return read;
}

// Shows the reason first and the prompt after it, so that the user ends up back at the question.
// If no step prompt is stored, the panel supplies its own.
void CViewCam::RefuseInput(const std::string& message) {
  if (!m_pEditPanel) return;
  m_pEditPanel->ShowMessage(message, false, kMaximum);
  if (!ShowStepPrompt()) m_pEditPanel->EnsurePrompt();
}

// Returns false when there is no panel or no stored prompt, as after EndCommand with nothing held;
// callers then fall back on the panel's prompt.
bool CViewCam::ShowStepPrompt() {
  if (!m_pEditPanel || m_strPrompt.empty()) return false;
  m_pEditPanel->ShowMessage(m_strPrompt, true, kMaximum);
  return true;
}
