// A CAM view under test with its command-line panel: opened on a document, a line typed on the
// command line and run, a left click at a world point, and what the panel shows.
#pragma once

#include <memory>
#include <string>

#include "support/ViewTestSupport.h"

#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"

// The view of the document, 400 x 300 pixels, bound to the panel and initially updated.
inline std::unique_ptr<CViewCam> OpenView(CDocCam& doc, CViewCam_EditPanel& panel, FakeClock& clock) {
  auto view = std::make_unique<CViewCam>(&doc, SViewEnvironment(), clock.Clock());
  view->SetClientSize(400, 300);
  panel.OnInitialUpdate();
  panel.SetView(view.get());
  view->SetEditPanel(&panel);
  view->OnInitialUpdate();
  return view;
}

inline int TypeLine(CViewCam_EditPanel& panel, CViewCam& view, const std::string& text) {
  panel.SetText(panel.GetText() + text);
  return view.EseguiRigaComando();
}

// Typed points in some states are answers instead.
inline void ClickAt(CViewCam& view, double x, double y) {
  view.m_bPointPending = 1;
  view.OnPointEntered(x, y, -1, -1, 0, false);
  view.m_bPointPending = 0;
}

inline bool PanelShows(const CViewCam_EditPanel& panel, const std::string& text) {
  return panel.GetText().find(text) != std::string::npos;
}
