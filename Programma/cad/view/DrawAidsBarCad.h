// The drawing-aids bar of a CAD frame: the bar answering for the CAD view's switches, placed in
// the main window's status bar while the frame is active.
#pragma once

#include "cad/view/ViewDrawAidsBar.h"

class CPaneStatusBar;
class CViewCad;
class CViewCadWnd;

class CDrawAidsBarCad : public TViewDrawAidsBar<CViewCadWnd> {
  Q_OBJECT

 public:
  // The bar of the view shown in wnd; it shows nothing once the window is gone.
  CDrawAidsBarCad(CViewCadWnd* wnd, QWidget* parent);

  // The view's menu command of the aid.
  void RunDrawAidCommand(unsigned commandId) override;
};

// Replaces the extra panes of the status bar by pane 352 (720 pixels, no borders) holding a new
// bar of the view; pane 0 gets the client width less 460. Null when the pane cannot be made.
CDrawAidsBarCad* CreateDrawAidsBar(CViewCadWnd* wnd, CPaneStatusBar* statusBar, int clientWidth);
// UpdateButtons of every bar that shows the view (after a drawing-aid command of the view).
void UpdateDrawAidsBar(const CViewCad& view);
