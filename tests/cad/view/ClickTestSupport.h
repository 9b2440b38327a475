// A CAD view of 400 x 300 pixels showing about 0..400 x 0..300 of the world, with its command-line
// panel, a fake clock and mouse records made at pixel points, for the click and mouse-move tests.
#pragma once

#include <memory>
#include <string>

#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/ViewTestSupport.h"

struct ClickFixture {
  ClickFixture() {
    g_Options = COptionsData();
    doc.OnNewDocument();
    view = std::make_unique<CViewCad>(&doc, ScreenOf400By300(), clock.Clock());
    view->SetClientSize(400, 300);
    view->OnInitialUpdate();
    view->m_bZoomPreview = 0;
    view->m_bShowOrigin = 0;
    view->m_nDoubleClickMs = 500;
    CExtents2D r;
    r.Set(0, 0, 400, 300);
    view->ZoomToRect(r, false);
    panel.OnInitialUpdate();
    panel.SetPanelText("Command: ");
    view->SetEditPanel(&panel);
  }
  ~ClickFixture() {
    g_Options = COptionsData();
    g_bDrawCursor = true;
  }
  CRBKCurves& Drawing() { return doc.GetData()->GetDrawing(); }
  // A line drawn in the last pass, so that picking considers it.
  CCadEntity& Line(double x1, double y1, double x2, double y2) {
    CCadEntity& e = AddLine(Drawing(), x1, y1, x2, y2);
    e.SetPickable(true);
    return e;
  }
  // The pixel point of a world point.
  void Pixel(CPoint2D world, int& x, int& y) const { view->WorldToClientPoint(world, x, y); }
  // A record at the pixel point, stamped now.
  SMouseInput At(int x, int y, bool shift = false) const {
    SMouseInput in;
    in.x = x;
    in.y = y;
    in.shift = shift;
    in.tick = *clock.tick;
    return in;
  }
  // A left click (press, release) at the pixel point, ms milliseconds after the last event.
  void Click(int x, int y, uint32_t ms = 1000, bool shift = false) {
    clock.Advance(ms);
    SMouseInput in = At(x, y, shift);
    view->OnMouseMove(in);
    in.lbutton = true;
    view->OnLButtonDown(in);
    clock.Advance(50);
    in = At(x, y, shift);
    view->OnLButtonUp(in);
  }
  // Types the text after the current line and presses Enter.
  int Type(const std::string& text) {
    panel.SetPanelText(panel.GetPanelText() + text);
    return view->EseguiRigaComando();
  }

  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
  CViewCad_EditPanel panel;
};
