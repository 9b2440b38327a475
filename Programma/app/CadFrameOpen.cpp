/*
 * Puts a CAD document's frame into the main window's MDI area and shows it. The sizes of the main
 * window, MDI viewport, decorations and screen are measured first and handed to the frame's
 * constructor. Printing is bound to the frame's view, and activation changes of the MDI window are
 * passed on, before the window is shown.
 */
#include "app/CadFrameOpen.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>

#include "app/MainFrame.h"
#include "cad/print/gui/ViewCadPrint.h"
#include "cad/view/ChildFrameCad.h"

namespace {

// Measures at the moment of the call, so later resizing isn't reflected in the returned values.
SViewEnvironment EnvironmentOf(const CMainFrame& main) {
  SViewEnvironment e;
  e.nMainClientWidth = main.width();
  e.nMainClientHeight = main.height();
  const QWidget* client = main.GetMdiClient()->viewport();
  e.nMdiClientWidth = client->width();
  e.nMdiClientHeight = client->height();
  e.nSizingBorder = main.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  e.nCaptionHeight = main.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // Without a screen the two screen sizes keep the defaults of the structure.
  if (const QScreen* screen = main.screen()) {
    e.nScreenWidth = screen->geometry().width();
    e.nScreenHeight = screen->geometry().height();
  }
  return e;
}

}  // namespace

SCadFrame OpenCadFrame(CMainFrame& main, CDocCad& document) {
  SCadFrame opened;
  opened.frame = new CChildFrameCad(&document, EnvironmentOf(main));
  CChildFrameCad* frame = opened.frame;
  QMdiSubWindow* window = main.GetMdiClient()->addSubWindow(frame);
  // A frame without a view leaves the print pointer null, so callers must test it.
  if (CViewCad* view = frame->GetView()) opened.print = BindCadPrinting(*view, &main);
  // Connected before show(), so the first activation reaches the frame too; with the frame as
  // context, the connection ends when the frame is destroyed.
  QObject::connect(window, &QMdiSubWindow::windowStateChanged, frame,
                   [frame](Qt::WindowStates before, Qt::WindowStates now) {
                     const bool wasActive = before.testFlag(Qt::WindowActive);
                     const bool isActive = now.testFlag(Qt::WindowActive);
                     // The signal also comes for maximizing or minimizing; only a flip of the
                     // active bit is passed on.
                     if (wasActive != isActive) frame->OnMDIActivate(isActive);
                   });
  window->show();
  return opened;
}
