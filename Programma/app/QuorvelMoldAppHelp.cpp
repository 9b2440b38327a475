// Help, the language switch and the application commands.
#include "app/QuorvelMoldApp.h"

#include "platform/PrinterService.h"
#include "platform/UserMessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "platform/InstanceLock.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "ui/ContextHelp.h"

namespace {

// The table is built once, by the lambda that initialises the static, on the first call; later
// calls return the same map by reference. Its values point at string literals, which live as long
// as the program, so the pointers can be kept.
const std::map<unsigned, const char*>& HelpMap() {
  static const std::map<unsigned, const char*> map = [] {
    std::map<unsigned, const char*> m;
    // ids is only a view of the numbers in the braces below, which live no longer than rows. Copy
    // what is needed into m before the lambda returns, and do not keep a Row.
    struct Row {
      std::initializer_list<unsigned> ids;
      const char* topic;
    };
    const Row rows[] = {
        {{104}, "::/AUG.70.010.01.htm"}, {{105}, "::/AUG.70.010.02.htm"},
        {{106}, "::/AUG.70.010.03.htm"}, {{491}, "::/AUG.70.010.04.htm"},
        {{570}, "::/AUG.70.010.05.htm"}, {{568}, "::/AUG.70.010.06.htm"},
        {{564}, "::/AUG.70.010.07.htm"}, {{566}, "::/AUG.70.010.08.htm"},
        {{556}, "::/AUG.70.010.09.htm"}, {{562}, "::/AUG.70.010.10.htm"},
        {{489}, "::/AUG.70.010.12.htm"}, {{130}, "::/AUG.70.001.htm"},
        {{131}, "::/AUG.70.011.htm"},    {{490}, "::/AUG.70.012.htm"},
        {{137}, "::/AUG.70.013.htm"},    {{492}, "::/AUG.70.014.htm"},
        {{142}, "::/AUG.70.015.htm"},    {{547}, "::/AUG.70.044.htm"},
        {{548}, "::/AUG.70.045.htm"},    {{571}, "::/AUG.70.047.htm"},
        {{569}, "::/AUG.70.048.htm"},    {{565}, "::/AUG.70.049.htm"},
        {{169}, "::/AUG.70.050.htm"},    {{559}, "::/AUG.70.051.htm"},
        {{567}, "::/AUG.70.052.htm"},    {{166}, "::/AUG.70.053.htm"},
        {{563}, "::/AUG.70.054.htm"},    {{172}, "::/AUG.70.058.htm"},
        {{572}, "::/AUG.70.060.htm"},    {{472, 488}, "::/AUG.17.004.htm"},
        {{330}, "::/AUG.17.019.htm"},    {{475}, "::/AUG.17.053.htm"},
        {{326}, "::/AUG.17.067.htm"},    {{315}, "::/AUG.17.089.htm"},
        {{316}, "::/AUG.17.092.htm"},    {{329}, "::/AUG.17.134.htm"},
        {{320}, "::/AUG.18.180.htm"},    {{462, 463}, "::/AUG.19a.236.htm"},
        {{319}, "::/AUG.20.007.htm"},    {{362}, "::/AUG.20.025.htm"},
        {{364}, "::/AUG.22.099.htm"},    {{479, 480, 481, 482, 483}, "::/AUG.25.068.htm"},
        {{236}, "::/AUG.25.074.htm"},    {{537, 538, 539, 540}, "::/AUG.51.004.htm"},
        {{349}, "::/AUG.51.005.htm"},    {{312}, "::/AUG.51.007.htm"},
        {{504}, "::/AUG.60.011.htm"},    {{535}, "::/AUG.60.052.htm"},
        {{518}, "::/AUG.60.072.htm"},    {{521}, "::/AUG.60.092.htm"},
        {{534}, "::/AUG.60.112.htm"},    {{533}, "::/AUG.60.132.htm"},
        {{505}, "::/AUG.60.142a.htm"},   {{507}, "::/AUG.60.142e.htm"},
        {{513}, "::/AUG.60.151.htm"},    {{515}, "::/AUG.60.152.htm"},
        {{514}, "::/AUG.60.152a.htm"},   {{508, 509, 510, 511, 512, 519}, "::/AUG.60.162g.htm"},
        {{552}, "::/hidd_info_cam.htm"}, {{553}, "::/hidd_info_cad.htm"},
    };
    // Each row is spread into one entry per id, so {472, 488} gives two keys with the same topic.
    // An id listed in two rows would take the topic of the later one, because m[id] overwrites.
    for (const Row& row : rows)
      for (unsigned id : row.ids) m[id] = row.topic;
    return m;
  }();
  return map;
}

// Returns the last extension with its dot, so "part.BCK1" gives ".bck1", and an empty string when
// the name has none. The lambda takes unsigned char because std::tolower is undefined for the
// negative values a plain char may hold.
std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

// An id without an entry gives an empty topic, not an error. ShowDialogHelp then appends nothing
// and asks for the help file alone.
std::string CQuorvelMoldApp::GetDialogHelpTopic(unsigned dialogId) {
  auto it = HelpMap().find(dialogId);
  return it == HelpMap().end() ? std::string() : std::string(it->second);
}

// The result can be null, since ShowHelpTopic creates the window only when a topic is first asked
// for.
CHelpWindow* CQuorvelMoldApp::GetHelpWindow() const { return m_pHelpWindow.data(); }

bool CQuorvelMoldApp::ShowHelpTopic(const std::string& topic) {
  // Over a modal dialog the window must be the dialog's own, or the modality blocks it and keeps
  // it below the dialog.
  QWidget* owner = QApplication::activeModalWidget();
  // One window is reused for every topic, but its owner is worked out again on each call. With no
  // modal dialog open, owner is null and the window stands alone. A window owned by a dialog is
  // destroyed with it, so the pointer is tested each time before use.
  if (!m_pHelpWindow) {
    m_pHelpWindow = new CHelpWindow(owner);
  } else if (m_pHelpWindow->parentWidget() != owner) {
    // setParent moves a widget to the origin of its new parent and hides it. The geometry is
    // therefore read before the change and put back after it, so the window keeps its place and
    // size.
    const QRect frame = m_pHelpWindow->geometry();
    m_pHelpWindow->setParent(owner, Qt::Window);
    m_pHelpWindow->setGeometry(frame);
  }
  return m_pHelpWindow->DisplayTopic(topic);
}

// A dialog id arrives with HELP_DIALOG_BIT added. For HELP_DIALOG_BIT + 489 the subtraction leaves
// 489, which GetDialogHelpTopic turns into "::/AUG.70.010.12.htm". Both conditions must hold,
// because data is read as a dialog id only under HELP_CONTEXT.
void CQuorvelMoldApp::WinHelp(unsigned data, unsigned command) {
  if (command == HELP_CONTEXT && (data & HELP_DIALOG_BIT)) {
    ShowDialogHelp(data - HELP_DIALOG_BIT);
    return;
  }
  // Other commands, and context ids without the dialog bit, open the help file with no topic.
  ShowHelpTopic(m_strHelpFilePath);
}

// The topics in the map already begin with "::/", the separator between a help file and a page
// inside it, so plain concatenation gives the full address.
void CQuorvelMoldApp::ShowDialogHelp(unsigned dialogId) {
  ShowHelpTopic(m_strHelpFilePath + GetDialogHelpTopic(dialogId));
}

// Here page is a bare page name, so the "::/" is added, unlike in ShowDialogHelp. A page passed
// with its own separator would get two.
bool CQuorvelMoldApp::ShowHelpPage(const std::string& page) {
  return ShowHelpTopic(page.empty() ? m_strHelpFilePath : m_strHelpFilePath + "::/" + page);
}

void CQuorvelMoldApp::OnManual() { ShowHelpTopic(m_strHelpFilePath); }

void CQuorvelMoldApp::OnAppAbout() {
  CAboutDlg dlg(m_pMainWnd.get());
  dlg.exec();
}

int CQuorvelMoldApp::SelectPrinter(const std::array<uint8_t, 148>& devMode, bool messages) {
  // A named local, so it lives until the return, after the printer service has answered.
  platform::WaitCursor wait;
  return platform::GetPrinterService().SelectPrinter(devMode, messages) ? 1 : 0;
}

void CQuorvelMoldApp::OnNewCamProject() {
  m_dNewDocParam1 = -1.0;
  m_dNewDocParam2 = -1.0;
}

// Code 1 is English and 0 is Italian. Only the language not in use can be chosen, so SetLanguage
// is not offered for the current one. With any other code both items are enabled.
bool CQuorvelMoldApp::IsLanguageItemEnabled(int commandId) const {
  if (commandId == ID_LANGUAGE_ENGLISH) return m_nLanguageCode != 1;
  if (commandId == ID_LANGUAGE_ITALIAN) return m_nLanguageCode != 0;
  return false;
}

// The counterpart of IsLanguageItemEnabled: for the two language commands exactly one of the two
// answers is true. With a code such as 2 neither item is checked.
bool CQuorvelMoldApp::IsLanguageItemChecked(int commandId) const {
  if (commandId == ID_LANGUAGE_ENGLISH) return m_nLanguageCode == 1;
  if (commandId == ID_LANGUAGE_ITALIAN) return m_nLanguageCode == 0;
  return false;
}

void CQuorvelMoldApp::SetLanguage(int code) {
  // The new copy must pass the single-instance guard.
  m_pInstanceLock.reset();
  m_nLanguageCode = code;
  // The code is stored before the new copy starts, because that copy is a separate process started
  // without arguments and cannot see m_nLanguageCode.
  if (m_pRegistry) m_pRegistry->WriteProfileInt("Impostazioni", "CodiceLingua", code);
  StartNewInstance();
  if (m_pMainWnd) m_pMainWnd->close();
}

// A detached process goes on after this one ends, which SetLanguage needs because it closes the
// main window next. The result tells only whether the process could be started.
bool CQuorvelMoldApp::StartNewInstance() {
  // The running program's own file, started directly with no arguments (never through a shell).
  return QProcess::startDetached(QString::fromStdString(m_strExeFilePath), QStringList());
}

// The backup stays as it is and a copy is made beside it: "part.bck1" leads to "part.bck1.ts1" and
// "part.bck2" to "part.bck2.ts2", each passed through MakeUniqueFileName. The extension is
// compared in lower case. An empty result means another extension or a failed copy.
std::string CQuorvelMoldApp::RestoreBackupFile(const std::string& backupPath) {
  const std::string ext = LowerExtension(backupPath);
  const char* target = ext == ".bck1" ? ".ts1" : ext == ".bck2" ? ".ts2" : nullptr;
  if (!target) return std::string();
  const std::string restored = MakeUniqueFileName(backupPath + target);
  // With an error_code the copy reports failure through ec and does not throw. copy_options::none
  // makes an existing target an error, so no file is overwritten.
  std::error_code ec;
  std::filesystem::copy_file(backupPath, restored, std::filesystem::copy_options::none, ec);
  return ec ? std::string() : restored;
}

void CQuorvelMoldApp::OnCrashRecovery() {
  const QString filter = QString::fromStdString(platform::LoadString(64039));
  // "Backup of Cad file (*.bck1)|*.bck1|..." becomes Qt's ";;"-separated filter list.
  QStringList parts = filter.split('|', Qt::SkipEmptyParts);
  QStringList filters;
  // The parts alternate between description and pattern. Only the descriptions are kept, since Qt
  // reads the pattern from their parentheses: "A (*.bck1)|*.bck1|B (*.bck2)|*.bck2" gives "A
  // (*.bck1)" and "B (*.bck2)". The test on i + 1 drops a last part without a partner.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  // The dialog only returns a name. The overwrite question is turned off because the chosen file
  // is read as the source of the copy.
  const QString chosen = QFileDialog::getSaveFileName(m_pMainWnd.get(), QString(), QStringLiteral("*.bck1"),
                                                      filters.join(QStringLiteral(";;")), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return;
  // No document template is registered: the restored drawing is not opened here.
  RestoreBackupFile(chosen.toStdString());
}
