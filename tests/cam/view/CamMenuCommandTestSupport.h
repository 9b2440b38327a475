// A CAM document with its stock and three lines, a view and its command line, for the menu
// command, bar and combo tests.
#pragma once

#include <memory>
#include <string>

#include "cad/view/MenuCommandRow.h"
#include "cam/document/DocCamData.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"
#include "support/ViewTestSupport.h"

// Builds a CAM project in a scratch folder, optionally adds three horizontal lines, and joins a
// view to its command-line panel, so that a test can query command states, panel text and the undo
// count. The lines go in before the view is created, and the panel is initialised and attached
// before the view's own initial update. The global shared folder points at the scratch folder
// until the destructor puts the old value back.
struct CamMenuFixture {
  explicit CamMenuFixture(bool withLines = true) : savedShared(g_strSharedFolder) {
    g_strSharedFolder = dir.Path();
    doc.NewProject(SCamJob());
    if (withLines) {
      AddLine(Drawing(), 10, 0, 20, 0);
      AddLine(Drawing(), 10, 10, 20, 10);
      AddLine(Drawing(), 10, 20, 20, 20);
    }
    Data().DiscardPendingUndo();
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(400, 300);
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->OnInitialUpdate();
  }
  ~CamMenuFixture() { g_strSharedFolder = savedShared; }
  CDocCamData& Data() { return *doc.GetData(); }
  CRBKCurves& Drawing() { return *Data().m_pDrawing; }
  // The n-th line (0 to 2) of the fixture.
  CCadEntity& Line(int n) {
    int seen = 0;
    // The counter advances only on lines, because the type test comes first, so Line(1) passes the
    // stock and one line; too large an n falls back to entity 0.
    for (int i = 0; i < Drawing().GetSize(); ++i)
      if (Drawing().GetAt(i)->GetType() == KIND_LINE && seen++ == n) return *Drawing().GetAt(i);
    return *Drawing().GetAt(0);
  }
  SCommandUpdate Update(unsigned id) {
    SCommandUpdate update;
    update.id = id;
    view->OnUpdateCommandUI(update);
    return update;
  }
  bool Shows(const std::string& text) const { return panel.GetText().find(text) != std::string::npos; }
  int UndoCount() { return static_cast<int>(Data().m_Undo.GetUndoCount()); }

  testsupport::ScratchFolder dir;
  std::string savedShared;
  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  // Declared last so that it is destroyed first, while the panel and document it points to still
  // exist.
  std::unique_ptr<CViewCam> view;
};
