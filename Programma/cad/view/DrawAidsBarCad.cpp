// The CAD view's drawing-aids bar in the status bar.
#include "cad/view/DrawAidsBarCad.h"

#include <QApplication>

#include "cad/view/ChildFrameCad.h"
#include "cad/view/ViewCad.h"
#include "ui/PaneStatusBar.h"

namespace {

constexpr int kPaneZeroMargin = 460;

}  // namespace

CDrawAidsBarCad::CDrawAidsBarCad(CViewCadWnd* wnd, QWidget* parent)
    : TViewDrawAidsBar(wnd, parent, CDrawAidsBar::IDD) {}

void CDrawAidsBarCad::RunDrawAidCommand(unsigned commandId) {
  // The view is null once its window is gone, and the command is then dropped.
  if (CViewCad* view = GetView()) view->OnMenuCommand(commandId);
}

CDrawAidsBarCad* CreateDrawAidsBar(CViewCadWnd* wnd, CPaneStatusBar* statusBar, int clientWidth) {
  if (!wnd || !statusBar) return nullptr;
  auto* bar = new CDrawAidsBarCad(wnd, statusBar);
  // A client width of 1280 leaves 820 for pane 0.
  return PlaceDrawAidsBar(bar, statusBar, clientWidth - kPaneZeroMargin) ? bar : nullptr;
}

void UpdateDrawAidsBar(const CViewCad& view) {
  // Searching all widgets saves keeping a list of bars. The cast gives null for other widgets, and
  // a bar without a view never matches, since the address of view is not null.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* bar = qobject_cast<CDrawAidsBarCad*>(widget); bar && bar->GetView() == &view)
      bar->UpdateButtons();
}
