// A CAM document with a 400 x 300 view over a known world rectangle and its command line, for the
// guide, zoom and context-menu tests.
#pragma once

#include <memory>

#include "cam/document/DocCamData.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "platform/MessageRecorder.h"
#include "support/ViewTestSupport.h"

struct CamZoomFixture {
  CamZoomFixture() {
    doc.NewProject(SCamJob());
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(400, 300);
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->OnInitialUpdate();
    view->m_fnPendingZoom = [this] { return &pendingZoom; };
    view->m_fnZoomRepaint = [this] { ++zoomRepaints; };
    ShowWorld(0.0, 0.0, 400.0, 300.0, 400, 300);
  }
  // The scroll area of width x height pixels spans the world rectangle; scrolled to 0, 0.
  void ShowWorld(double left, double bottom, double right, double top, int width, int height) {
    view->m_Viewport.m_rcView.Set(left, bottom, right, top);
    view->m_dViewWidth = right - left;
    view->m_dViewHeight = top - bottom;
    view->UpdateScrollSizes(MM_TEXT, width, height);
    view->UpdateMapping();
    view->SetScrollPosition(0, 0, false);
  }
  // World length of n pixels.
  double Pixels(double n) const { return n * view->m_Viewport.m_rcView.Width() / view->m_nTotalWidth; }
  CRBKCurves& Drawing() { return *doc.GetData()->m_pDrawing; }
  CCadEntity& Line(double x1, double y1, double x2, double y2) {
    CCadEntity& e = *Drawing().AddNew(nullptr);
    e.SetLinePath(x1, y1, x2, y2);
    e.m_nKind = KIND_LINE;
    e.SetPickable(true);
    return e;
  }
  int Type(const std::string& text) {
    panel.SetText(panel.GetText() + text);
    return view->EseguiRigaComando();
  }

  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  std::unique_ptr<CViewCam> view;
  double pendingZoom = 1.0;
  int zoomRepaints = 0;
};
