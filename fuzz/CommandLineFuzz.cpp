// Fuzz target of the CAD command line: arbitrary typed lines run through the interpreter of a view
// on a small drawing, one line per Enter. Every line ends with no words pending, a panel within
// its length bound, every coordinate of the drawing, the visible rectangle and the grid finite,
// and never a crash. Built for libFuzzer with clang; otherwise a plain driver
// that runs the files named on its command line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "FuzzGuiApp.h"
#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"

namespace {

// Longest typed line tried: the panel keeps 1000 characters of history.
constexpr size_t kMaxLine = 2000;

void AddLine(CRBKCurves& drawing, double x1, double y1, double x2, double y2) {
  CCadEntity& e = *drawing.AddNew(nullptr);
  e.SetLinePath(x1, y1, x2, y2);
  e.m_nKind = KIND_LINE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureOffscreenGuiApp();
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  const COptionsData options = g_Options;
  const int fullUndo = CViewCad::m_nFullUndoScript;
  // No fault report (it would offer to mail the log).
  CDiagLog::m_tLastReport = std::time(nullptr);

  CDocCad doc;
  doc.OnNewDocument();
  CRBKCurves& drawing = doc.GetData()->GetDrawing();
  AddLine(drawing, 0, 0, 100, 0);
  AddLine(drawing, 0, 0, 0, 50);
  AddLine(drawing, 10, 10, 60, 40);
  drawing.InvalidateExtents();
  CViewCad view(&doc, SViewEnvironment());
  view.SetClientSize(64, 48);
  view.OnInitialUpdate();
  view.ComputeFitScale();
  view.UpdateMapping();
  CViewCad_EditPanel panel;
  panel.OnInitialUpdate();
  view.SetEditPanel(&panel);

  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, std::min(end - start, kMaxLine));
    panel.SetPanelText(panel.GetPanelText() + line);
    view.EseguiRigaComando();
    if (view.m_bMoreTokens) __builtin_trap();
    if (view.m_nResumeState != 0 && view.m_nResumeState != CViewCad::STATE_PENDING_SELECTION)
      __builtin_trap();
    if (panel.GetPanelText().size() > CViewCad_EditPanel::kLimit + kMaxLine + 2) __builtin_trap();
    if (!HasFiniteGeometry(drawing)) __builtin_trap();
    const CExtents2D shown = view.GetVisibleWorldRect();
    if (!shown.IsFinite() || !(shown.Width() > 0.0) || !(shown.Height() > 0.0)) __builtin_trap();
    if (!(g_Options.m_dGridSizeX > 0.0) || !(g_Options.m_dGridSizeY > 0.0) ||
        !std::isfinite(g_Options.m_dGridSizeX * g_Options.m_dGridSizeY * g_Options.m_dGridAngle))
      __builtin_trap();
    start = end + 1;
  }
  view.SetEditPanel(nullptr);
  g_Options = options;
  CViewCad::m_nFullUndoScript = fullUndo;
  return 0;
}
