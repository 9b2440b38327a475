// The drawing-aids bar of a CAD frame: the bar answering for the CAD view's switches, placed in
// the main window's status bar while the frame is active.
#pragma once

#include <QPointer>

#include "cad/dialogs/DrawAidsBar.h"

class CPaneStatusBar;
class CViewCad;
class CViewCadWnd;

class CDrawAidsBarCad : public CDrawAidsBar, public IDrawAidsView {
  Q_OBJECT

 public:
  // The bar of the view shown in wnd; it shows nothing once the window is gone.
  CDrawAidsBarCad(CViewCadWnd* wnd, QWidget* parent);

  // SNAP grid snap, GRID m_bShowGrid, ORTHO, POLAR, OSNAP the object-snap switch, SMART smart polar.
  int GetDrawAid(unsigned commandId) const override;
  // The view's menu command of the aid.
  void RunDrawAidCommand(unsigned commandId) override;
  void FocusView() override;

  CViewCad* GetCadView() const;

 private:
  QPointer<CViewCadWnd> m_pWnd;
};

// Replaces the extra panes of the status bar by pane 352 (720 pixels, no borders) holding a new
// bar of the view; pane 0 gets the client width less 460. Null when the pane cannot be made.
CDrawAidsBarCad* CreateDrawAidsBar(CViewCadWnd* wnd, CPaneStatusBar* statusBar, int clientWidth);
// UpdateButtons of every bar that shows the view (after a drawing-aid command of the view).
void UpdateDrawAidsBar(const CViewCad& view);
