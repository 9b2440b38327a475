// A CAD view with its command-line panel and no window: lines are typed and run as with Enter.
#pragma once

#include <memory>
#include <string>

#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "platform/MessageRecorder.h"
#include "support/ViewTestSupport.h"

struct CommandLineFixture {
  CommandLineFixture() {
    doc.OnNewDocument();
    view = std::make_unique<CViewCad>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(200, 150);
    view->OnInitialUpdate();
    view->ComputeFitScale();
    view->UpdateMapping();
    panel.OnInitialUpdate();
    panel.SetPanelText("Command: ");
    view->SetEditPanel(&panel);
    CRBKCurves& d = Drawing();
    AddLine(d, 0, 0, 100, 0);
    AddLine(d, 0, 0, 0, 50);
    d.InvalidateExtents();
  }
  CRBKCurves& Drawing() { return doc.GetData()->GetDrawing(); }
  // Types the text after the current line and presses Enter.
  int Type(const std::string& text) {
    panel.SetPanelText(panel.GetPanelText() + text);
    return view->EseguiRigaComando();
  }
  std::string LastLine() const { return panel.GetLastLine(); }
  int Count(const std::string& text) const {
    int n = 0;
    for (const platform::RecordedMessage& m : recorder.messages) n += m.text == text;
    return n;
  }

  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
  CViewCad_EditPanel panel;
};
