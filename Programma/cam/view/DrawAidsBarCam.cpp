// The CAM view's drawing-aids bar in the status bar.
#include "cam/view/DrawAidsBarCam.h"

#include "cam/view/ChildFrameCam.h"
#include "cam/view/ViewCam.h"
#include "ui/PaneStatusBar.h"

namespace {

// Creates the status-bar pane with a CAM view's drawing aids and registers the bar in the view's
// m_pDrawAidsBar, through which UpdateDrawAidsBar refreshes the buttons. An aid's command goes
// back to the view through its menu hook.
constexpr int kPaneZeroMargin = 500;

}  // namespace

CDrawAidsBarCam::CDrawAidsBarCam(CViewCamWnd* wnd, QWidget* parent) : TViewDrawAidsBar(wnd, parent, IDD) {}

CDrawAidsBarCam::~CDrawAidsBarCam() {
  // Cleared only while it names this bar, so deleting an old bar does not unregister a newer one.
  if (CViewCam* view = GetView(); view && view->m_pDrawAidsBar == this) view->m_pDrawAidsBar = nullptr;
}

void CDrawAidsBarCam::RunDrawAidCommand(unsigned commandId) {
  CViewCam* view = GetView();
  if (view && view->m_fnMenuCommand) view->m_fnMenuCommand(commandId);
}

CDrawAidsBarCam* CreateDrawAidsBarCam(CViewCamWnd* wnd, CPaneStatusBar* statusBar, int clientWidth) {
  if (!wnd || !statusBar) return nullptr;
  auto* bar = new CDrawAidsBarCam(wnd, statusBar);
  if (!PlaceDrawAidsBar(bar, statusBar, clientWidth - kPaneZeroMargin)) return nullptr;
  wnd->View().m_pDrawAidsBar = bar;
  return bar;
}

void CViewCam::UpdateDrawAidsBar() {
  if (m_pDrawAidsBar) m_pDrawAidsBar->UpdateButtons();
}
