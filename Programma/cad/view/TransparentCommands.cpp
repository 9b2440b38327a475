// Transparent commands of the CAD view (a drawing aid or a zoom interrupting a running command,
// which resumes afterwards), the options of the current prompt in the context menu, and the
// recovery after a caught fault.
#include <algorithm>
#include <tuple>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/CommandTable.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "shell/DiagLog.h"

namespace {

constexpr unsigned kIdsSelected = 62937;
constexpr unsigned kIdOptionFirst = 33246;
constexpr size_t kMaxOptions = 10;
constexpr unsigned kIdProperties = 34071;

void ShowPromptAgain(CViewCad& view) {
  if (CViewCad_EditPanel* panel = view.GetEditPanel())
    panel->Prompt(view.m_strPrompt, true, CViewCad_EditPanel::kLimit);
}

// A drawing aid that changes a switch at once; the running command goes on.
bool RunAidKeyword(CViewCad& view, const std::string& word) {
  if (const unsigned bit = SnapKindOfKeyword(word)) {
    view.m_Snaps.m_nObjectSnapType ^= static_cast<int>(bit);
  } else if (word == "NON") {
    ClearDrawingAids(view);
  } else if (word == "LWEIGHT_T") {
    view.m_bApplyLineweight = !view.m_bApplyLineweight;
    view.Redraw();
  } else {
    return false;
  }
  ShowPromptAgain(view);
  return true;
}

// A keyword that asks something: the running command is saved first.
bool RunAskingKeyword(CViewCad& view, const std::string& word) {
  if (word == "GRID") {
    view.SaveCommandState();
    ClearRasterSnap(view);
    view.m_Snaps.m_nPolarSnap = 0;
    view.m_Snaps.m_nOrtho = 0;
    view.AskOnOff(&view.m_bShowGrid);
  } else if (word == "SNAP") {
    view.SaveCommandState();
    StartSnapSpacing(view);
  } else if (word == "POLAR" || word == "SMART_POLAR") {
    view.SaveCommandState();
    ClearForPolar(view);
    view.AskOnOff(word == "POLAR" ? &view.m_Snaps.m_nPolarSnap : &view.m_Snaps.m_nSmartPolarSnap);
  } else if (word == "ZOOM") {
    view.SaveCommandState();
    StartZoom(view);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool RunTransparentKeyword(CViewCad& view, const std::string& word) {
  if (RunAidKeyword(view, word) || RunAskingKeyword(view, word)) return true;
  if (word != "AI_SELALL_AL") return false;
  // Selecting the current layer ends the running command.
  if (CDocCadData* data = view.GetDocData(); data && data->GetDrawing().GetLayerTable()) {
    CRBKCurves& drawing = data->GetDrawing();
    drawing.SelectLayer(static_cast<int16_t>(drawing.GetLayerTable()->GetCurrent()), true, 0);
    view.ShowMessage(CViewCad::FormatId(kIdsSelected, drawing.CountSelected()));
  }
  view.ResetCommand(false, false, true, true);
  view.Redraw();
  return true;
}

namespace {

// The running command's fields in the order of the held record.
auto LiveState(CViewCad& v) {
  return std::tie(v.m_nCommand, v.m_nInputState, v.m_nRubberMode, v.m_strCommandName, v.m_strPrompt,
                  v.m_bPointInput);
}
auto LivePoints(CViewCad& v) {
  return std::tie(v.m_bHasLastPoint, v.m_ptLast, v.m_ptBase, v.m_ptPress, v.m_nPressKind);
}

// Copies the running command's state into the held record (save) or back (restore); the points
// only when asked.
void TransferCommandState(CViewCad& v, bool save, bool points) {
  if (save) {
    v.m_HeldCommand.state = LiveState(v);
    v.m_HeldCommand.points = LivePoints(v);
    return;
  }
  LiveState(v) = v.m_HeldCommand.state;
  if (points) LivePoints(v) = v.m_HeldCommand.points;
}

}  // namespace

void CViewCad::SaveCommandState() {
  if (m_bTransparent) return;
  if (m_nCommand == 0 && m_strCommandName.empty() && !m_bInScript) return;
  TransferCommandState(*this, true, true);
  m_bTransparent = 1;
}

void CViewCad::RestoreCommandState(bool points) {
  if (!m_bTransparent) return;
  TransferCommandState(*this, false, points);
  if (m_pEditPanel) m_pEditPanel->Prompt(m_strPrompt, true, CViewCad_EditPanel::kLimit);
  m_bTransparent = 0;
}

std::vector<CViewCad::SContextOption> CViewCad::GetPromptOptions() const {
  if (!m_pEditPanel) return {};
  return ParsePromptOptions(m_pEditPanel->GetLastLine());
}

std::vector<CViewCad::SContextOption> CViewCad::ParsePromptOptions(const std::string& line) {
  std::vector<SContextOption> options;
  const size_t open = line.find('['), close = line.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return options;
  const std::string list = line.substr(open + 1, close - open - 1);
  size_t start = 0;
  while (start <= list.size() && options.size() < kMaxOptions) {
    const size_t slash = std::min(list.find('/', start), list.size());
    SContextOption option;
    option.text = list.substr(start, slash - start);
    for (char c : option.text)
      if (c >= 'A' && c <= 'Z') option.keys += c;
    options.push_back(std::move(option));
    start = slash + 1;
  }
  return options;
}

void CViewCad::ShowContextMenu(int x, int y) {
  const std::vector<SContextOption> options = GetPromptOptions();
  std::vector<std::pair<unsigned, std::string>> items;
  for (size_t i = 0; i < kMaxOptions; ++i) m_strOptionKeys[i].clear();
  for (size_t i = 0; i < options.size(); ++i) {
    items.emplace_back(kIdOptionFirst + static_cast<unsigned>(i), options[i].text);
    m_strOptionKeys[i] = options[i].keys;
  }
  if (!m_fnTrackContextMenu) return;
  unsigned chosen = 0;
  {
    // The popup may fault: busy and the cursor drawing end with it all the same.
    struct SPopupUp {
      CViewCad& v;
      bool drawCursor = g_bDrawCursor;
      ~SPopupUp() {
        v.m_bBusy = 0;
        g_bDrawCursor = drawCursor;
      }
    } up{*this};
    g_bDrawCursor = false;
    m_bBusy = 1;
    chosen = m_fnTrackContextMenu(items, x, y);
  }
  Redraw();
  if (chosen >= kIdOptionFirst && chosen < kIdOptionFirst + options.size())
    RunMenuCommand(m_strOptionKeys[chosen - kIdOptionFirst]);
  else if (chosen == kIdProperties)
    RunMenuCommand("PROPERTY");
  else if (chosen)
    OnCommand(chosen);
}

void CViewCad::RecoverFromException(const std::string& label, const CSeException& e) {
  ReportExecutionProblem(label, &e, nullptr);
  ClearDragDrawings();
  // The reader guard has no count to reset: readers hold it through scoped locks, which the
  // unwinding released.
  if (CDocCadData* data = GetDocData()) data->DiscardPendingUndo();
  ResetCommand(true, true, false, true);
}
