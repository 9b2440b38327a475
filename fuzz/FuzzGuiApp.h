// Fuzz targets that measure texts with fonts or draw need a GUI application: one offscreen
// instance per process, made on the first call.
#pragma once

#include <QGuiApplication>
#include <cstdlib>

inline void EnsureOffscreenGuiApp() {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  static_cast<void>(app);
}
