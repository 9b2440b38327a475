// The fixture of the CAM picking and mouse-move tests: a new CAM project (stock 300 x 200 from
// the origin, id 1) in a 400 x 300 view with its command line; the capture and status-bar hooks
// recorded. Entities made here count as drawn, as after a paint.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/view/MyScrollView.h"
#include "cam/document/DocCamData.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/ScopedValue.h"
#include "support/ViewTestSupport.h"

struct CamPickFixture {
  CamPickFixture() {
    doc.NewProject(SCamJob());
    Data().DiscardPendingUndo();
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(400, 300);
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->OnInitialUpdate();
    view->m_FrameHooks.m_fnSetCapture = [this](bool on) { captures.push_back(on); };
    view->m_FrameHooks.m_fnStatusText = [this](const std::string& text) { status = text; };
  }
  CDocCamData& Data() { return *doc.GetData(); }
  CRBKCurves& Drawing() { return *Data().m_pDrawing; }
  CCadEntity& Line(double x1, double y1, double x2, double y2) {
    CCadEntity& e = AddLine(Drawing(), x1, y1, x2, y2);
    MarkDrawn();
    return e;
  }
  void MarkDrawn() {
    for (int i = 0; i < Drawing().GetSize(); ++i) Drawing().GetAt(i)->m_wFlags |= ENTITY_DRAWN;
  }
  int LockedLayer() {
    auto layer = std::make_unique<CLayer>();
    layer->m_strName = "Locked";
    layer->m_bLock = 1;
    return Drawing().GetLayerTable()->Add(std::move(layer));
  }
  // The click test with the pointer on the world point.
  int Press(CPoint2D p) {
    view->m_ptMouse = p;
    int x = 0, y = 0;
    view->WorldToClient(p, x, y);
    return view->TrovaCosaHoCliccato(x, y);
  }
  // A move to the world point with the buttons given (MK_...); returns the pixel.
  std::pair<int, int> Move(CPoint2D p, unsigned flags = 0) {
    int x = 0, y = 0;
    view->WorldToClient(p, x, y);
    MoveTo(x, y, flags);
    return {x, y};
  }
  void MoveTo(int x, int y, unsigned flags = 0) {
    view->m_Keys.lbutton = flags & MK_LBUTTON;
    view->m_Keys.mbutton = flags & MK_MBUTTON;
    view->OnMouseMove(flags, x, y);
  }
  bool Shows(unsigned id) const {
    return panel.GetText().find(platform::LoadString(id)) != std::string::npos;
  }

  testsupport::ScopedValue<bool> drawCursor{g_bDrawCursor};  // menus and zoom frames hide the cursor
  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  std::unique_ptr<CViewCam> view;
  std::vector<bool> captures;
  std::string status;
};
