// The CAM view's drawing-aids bar in the status bar.
#include "cam/view/DrawAidsBarCam.h"

#include "cam/view/ChildFrameCam.h"
#include "cam/view/ViewCam.h"
#include "ui/PaneStatusBar.h"

namespace {

constexpr int kPaneZeroMargin = 500;

}  // namespace

CDrawAidsBarCam::CDrawAidsBarCam(CViewCamWnd* wnd, QWidget* parent) : CDrawAidsBar(parent, IDD), m_pWnd(wnd) {
  SetView(this);
}

CDrawAidsBarCam::~CDrawAidsBarCam() {
  if (CViewCam* view = GetCamView(); view && view->m_pDrawAidsBar == this) view->m_pDrawAidsBar = nullptr;
}

CViewCam* CDrawAidsBarCam::GetCamView() const { return m_pWnd ? &m_pWnd->View() : nullptr; }

int CDrawAidsBarCam::GetDrawAid(unsigned commandId) const {
  const CViewCam* view = GetCamView();
  return view ? view->GetDrawAid(commandId) : 0;
}

void CDrawAidsBarCam::RunDrawAidCommand(unsigned commandId) {
  CViewCam* view = GetCamView();
  if (view && view->m_fnMenuCommand) view->m_fnMenuCommand(commandId);
}

void CDrawAidsBarCam::FocusView() {
  if (m_pWnd) m_pWnd->setFocus();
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
