// Entry point of the QuorvelMold program.
#include <QApplication>
#include <QMainWindow>
#include <clocale>

#include "platform/StringTable.h"
#include "platform/gui/QtUserInterface.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  platform::QtUserInterface ui;
  platform::SetUserInterface(&ui);

  QMainWindow frame;
  frame.setWindowTitle(QString::fromStdString(platform::LoadString(57344)));
  frame.showMaximized();
  int rc = app.exec();
  platform::SetUserInterface(nullptr);
  return rc;
}
