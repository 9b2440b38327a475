// Finding the main window a widget sits in.
#include "ui/MainWindow.h"

#include <QWidget>

IMainWindow* MainWindowOf(const QWidget* widget) {
  return widget ? dynamic_cast<IMainWindow*>(widget->window()) : nullptr;
}
