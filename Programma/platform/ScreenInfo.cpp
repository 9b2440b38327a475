// The primary screen through QScreen.
#include "platform/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

bool GetPrimaryScreenInfo(SScreenInfo* info) {
  // The cast also fails for a null instance or a console-only application, where there are no
  // screens to ask.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // On every failure the caller's structure is left untouched.
  if (!screen || !info) return false;
  const QRect geometry = screen->geometry();
  info->nWidth = geometry.width();
  info->nHeight = geometry.height();
  info->nDepth = screen->depth();
  info->dRefreshRate = screen->refreshRate();
  return true;
}

}  // namespace platform
