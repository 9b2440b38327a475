// CDrawAidsBarCam: the drawing-aids bar (template 503) of a CAM frame: the shared bar answering
// for the CAM view's switches, in pane 503 of the main window's status bar while the frame is
// active.
#pragma once

#include "cad/view/ViewDrawAidsBar.h"

class CPaneStatusBar;
class CViewCam;
class CViewCamWnd;

class CDrawAidsBarCam : public TViewDrawAidsBar<CViewCamWnd> {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 503;

  // The bar of the view shown in wnd; it shows nothing once the window is gone.
  CDrawAidsBarCam(CViewCamWnd* wnd, QWidget* parent);
  ~CDrawAidsBarCam() override;

  // The view's toggle of the aid (its menu command).
  void RunDrawAidCommand(unsigned commandId) override;
};

// Pane 503 of the status bar (the other panes removed, pane 0 the client width less 500) holding
// a new bar of the view, which the view keeps in m_pDrawAidsBar. Null when the pane cannot be made.
CDrawAidsBarCam* CreateDrawAidsBarCam(CViewCamWnd* wnd, CPaneStatusBar* statusBar, int clientWidth);
