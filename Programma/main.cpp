// Entry point of the QuorvelMold program: runs the application object.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include "app/QuorvelMoldApp.h"
#include "platform/PrinterService.h"
#include "platform/UserMessages.h"
#include "platform/gui/QtPrinterService.h"
#include "shell/DiagLog.h"
#include "ui/ProgressUserInterface.h"
#include "wizard/ProjectsDlg.h"

namespace {

// The install folder: the share folder of an installed program, else the build tree's.
std::string FindInstallFolder() {
  const QString installed =
      QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../share/quorvelmold/");
  // cleanPath strips the trailing slash, so it is added back.
  if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed).toStdString() + "/";
  return QM_INSTALL_FOLDER;
}

// Tested before QApplication is built, since Qt aborts the process when it cannot open a display.
// A variable set to an empty string still counts.
bool HasDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "quorvelmold: no display (DISPLAY and WAYLAND_DISPLAY are not set). "
                 "Run it on a desktop, or under xvfb-run.\n");
    return 1;
  }
  CDiagLog::InstallFatalSignalHandlers();
  QApplication qapp(argc, argv);
  CProgressUserInterface ui;
  platform::SetUserInterface(&ui);
  platform::QtPrinterService printer;
  platform::SetPrinterService(&printer);

  // The inner scope destroys the application object while the user interface and printer services
  // are still registered.
  int rc = 0;
  {
    CQuorvelMoldApp app(FindInstallFolder(), QCoreApplication::applicationFilePath().toStdString());
    app.SetProjectsDialog([](QWidget* parent) {
      CProjectsDlg dlg(parent);
      return dlg.exec();
    });
    if (app.InitInstance()) rc = qapp.exec();
    // Runs even when InitInstance fails.
    const int exitCode = app.ExitInstance();
    // A nonzero event loop result takes precedence: 0 and 3 give 3, 2 and 3 give 2.
    if (rc == 0) rc = exitCode;
  }
  // Unregisters the services before the local objects behind them are destroyed.
  platform::SetPrinterService(nullptr);
  platform::SetUserInterface(nullptr);
  return rc;
}
