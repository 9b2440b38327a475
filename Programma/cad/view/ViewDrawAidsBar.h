// The drawing-aids bar of a view window, as the CAD and CAM frames place it: the bar answers for
// the switches of the view the window shows (nothing once the window is gone) and hands the focus
// back to the window.
#pragma once

#include <QPointer>

#include "cad/dialogs/DrawAidsBar.h"

template <class Wnd>
class TViewDrawAidsBar : public CDrawAidsBar, public IDrawAidsView {
 public:
  // The view of the window; null once the window is gone.
  auto* GetView() const { return m_pWnd ? &m_pWnd->View() : nullptr; }
  int GetDrawAid(unsigned commandId) const override {
    const auto* view = GetView();
    return view ? view->GetDrawAid(commandId) : 0;
  }
  void FocusView() override {
    if (m_pWnd) m_pWnd->setFocus();
  }

 protected:
  TViewDrawAidsBar(Wnd* wnd, QWidget* parent, unsigned templateId)
      : CDrawAidsBar(parent, templateId), m_pWnd(wnd) {
    SetView(this);
  }

 private:
  QPointer<Wnd> m_pWnd;
};
