// The default process launcher over QProcess and QDesktopServices, and the hand-off binding.
#include "platform/Processes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

// How long the wait for a started program blocks between two repaints.
constexpr int kWaitSliceMs = 50;

// Starts program with args and waits for its end, repainting meanwhile. False when it did not start.
bool Run(QProcess& process, const std::string& program, const std::vector<std::string>& args,
         const std::string& workingFolder) {
  QStringList list;
  for (const std::string& arg : args) list << QString::fromStdString(arg);
  if (!workingFolder.empty()) process.setWorkingDirectory(QString::fromStdString(workingFolder));
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(QString::fromStdString(program), list);
  if (!process.waitForStarted(-1)) return false;
  while (process.state() != QProcess::NotRunning && !process.waitForFinished(kWaitSliceMs))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

class CQtProcessLauncher : public IProcessLauncher {
 public:
  bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder) override {
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    return QProcess::startDetached(QString::fromStdString(program), list,
                                   QString::fromStdString(workingFolder));
  }
  bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workingFolder) override {
    QProcess process;
    return Run(process, program, args, workingFolder);
  }
  int RunForExitStatus(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingFolder) override {
    QProcess process;
    if (!Run(process, program, args, workingFolder) || process.exitStatus() != QProcess::NormalExit)
      return -1;
    return process.exitCode();
  }
  bool OpenWithDesktop(const std::string& pathOrUrl) override {
    const QString text = QString::fromStdString(pathOrUrl);
    // A local path goes as a file address, so that no part of it is read as a scheme.
    const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text);
    return url.isValid() && QDesktopServices::openUrl(url);
  }
};

CQtProcessLauncher g_DefaultLauncher;
IProcessLauncher* g_pLauncher = nullptr;
IViewerHandOff* g_pViewerHandOff = nullptr;

}  // namespace

void SetProcessLauncher(IProcessLauncher* launcher) { g_pLauncher = launcher; }

IProcessLauncher& GetProcessLauncher() { return g_pLauncher ? *g_pLauncher : g_DefaultLauncher; }

void SetViewerHandOff(IViewerHandOff* handOff) { g_pViewerHandOff = handOff; }

bool Run3DViewer(CMemoryFile& file, const std::string& mappingName, const std::string& programName) {
  return g_pViewerHandOff && g_pViewerHandOff->Run3DViewer(file, mappingName, programName);
}

}  // namespace platform
