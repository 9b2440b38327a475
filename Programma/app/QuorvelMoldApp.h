// The application object: start-up, exit, help, the language switch and the application commands.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/MainWindow.h"

namespace platform {
class CMemoryFile;
class InstanceLock;
class RegistryStore;
class SharedBlock;
}  // namespace platform
class CHandOffMappings;
class CHelpWindow;
class QTranslator;
class CMainFrame;
class CMainFrameDrawings;
class CRasterUnit;
class QWidget;

class CQuorvelMoldApp : public QObject {
  Q_OBJECT

 public:
  // Names of the original kept where the profile, the lock and the captions use them.
  static constexpr const char* kMutexName = "quorvelMold";
  static constexpr const char* kRegistryKey = "TessaroTeam software";
  static constexpr const char* kProfileName = "quorvelMold";
  static constexpr const char* kVersion = "1.02";
  static constexpr const char* kSettingsSection = "Settings";

  // Command ids the application object handles.
  enum : int {
    ID_APP_ABOUT = 57664,
    ID_MANUAL = 34075,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_PRINT_SETUP = 57606,
    ID_NEW_CAD_DOCUMENT = 32797,
    ID_NEW_CAM_PROJECT = 34090,
    ID_CRASH_RECOVERY = 33809,
    ID_LANGUAGE_ITALIAN = IMainWindow::ID_LANGUAGE_ITALIAN,
    ID_LANGUAGE_ENGLISH = IMainWindow::ID_LANGUAGE_ENGLISH,
  };

  // installFolder: the program's share folder (seed files, help books), ending in '/';
  // exeFilePath: the running executable (its name is recorded for sibling programs and it is
  // started again by the language switch).
  CQuorvelMoldApp(std::string installFolder, std::string exeFilePath);
  ~CQuorvelMoldApp() override;

  // The start-up sequence; false ends the program before the event loop (ExitInstance still runs).
  // Needs the QApplication.
  bool InitInstance();
  // The projects management dialog (dialog 130), run modally at the end of start-up and by the
  // main window's "Projects" command. The dialog lives above this layer: the program hands it in.
  using ProjectsDialogRunner = std::function<int(QWidget* parent)>;
  void SetProjectsDialog(ProjectsDialogRunner run) { m_runProjectsDialog = std::move(run); }
  // The dialog's modal result; 0 when none was handed in.
  int RunProjectsDialog(QWidget* parent);
  // The exit sequence; returns the exit code. Writes settings and options only when this run read
  // them, so a refused start (second copy) leaves the user's files as they were.
  int ExitInstance();

  // Help entry of every window: HELP_CONTEXT with the dialog bit shows the dialog's page of the
  // manual, anything else the manual's default page.
  void WinHelp(unsigned data, unsigned command);
  // The manual's page of a dialog (the manual's default page for ids outside the help map).
  void ShowDialogHelp(unsigned dialogId);
  // The help map: the topic of a dialog id ("::/AUG.70.001.htm"), empty when not listed.
  static std::string GetDialogHelpTopic(unsigned dialogId);
  // A page of the help file in the help window; the help contents for an empty page.
  bool ShowHelpPage(const std::string& page);

  // Command handlers.
  void OnAppAbout();
  void OnManual();
  void OnNewCamProject();
  // Makes the printer the settings block names the application's printer with the block's page
  // fields (the printer binding over CPrinterList); with messages set, 63869 or 63870 report a
  // printer not found or not usable. 1 or 0.
  static int SelectPrinter(const std::array<uint8_t, 148>& devMode, bool messages);
  // Closes the lock, stores the code, starts a new copy and closes the main window.
  void SetLanguage(int code);
  // The update handlers of the language items: enabled when not the language in use, checked when it is.
  bool IsLanguageItemEnabled(int commandId) const;
  bool IsLanguageItemChecked(int commandId) const;
  // Crash recovery: asks for a backup file and restores it; RestoreBackupFile is its file step.
  void OnCrashRecovery();
  // Copies a ".bck1" or ".bck2" backup to a free name ending in ".ts1" or ".ts2" and returns that
  // name (empty for another extension or a failed copy). The backup stays in place.
  static std::string RestoreBackupFile(const std::string& backupPath);

  // The viewer hand-off (bound as the process's platform::Run3DViewer) and its kept blocks.
  bool Run3DViewer(platform::CMemoryFile& file, const std::string& mappingName,
                   const std::string& programName);
  void KeepMapping(std::unique_ptr<platform::SharedBlock> mapping);
  void ReleaseMappings();
  CHandOffMappings& GetHandOffMappings() const { return *m_pHandOffMappings; }

  int GetLanguageCode() const { return m_nLanguageCode; }
  bool IsLanguageLibraryLoaded() const { return m_bLanguageLibrary; }
  bool IsStartupComplete() const { return m_bStartupComplete; }
  const std::string& GetHelpFilePath() const { return m_strHelpFilePath; }
  const std::string& GetInstallFolder() const { return m_strInstallFolder; }
  CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
  platform::RegistryStore* GetRegistry() const { return m_pRegistry.get(); }
  CHelpWindow* GetHelpWindow() const;

  // Read by the CAD and CAM views and documents (their modules give them meaning).
  int m_nViewCreateFlag = 0;
  int m_nDocCreateFlag = 0;
  // New-document parameters read by the drawing document models when they attach a new drawing.
  double m_dNewDocParam1 = 0.0;
  double m_dNewDocParam2 = 0.0;
  std::string m_strNewDocParam1;
  std::string m_strNewDocParam2;
  double m_NewDocExtents[4] = {0.0, 0.0, 0.0, 0.0};  // left, top, right, bottom

 protected:
  // The application's event filter: keys and clicks close the splash once start-up is complete.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The system's language is Italian (the original's locales 0x410 and 0x810).
  virtual bool IsItalianSystemLocale() const;
  // Makes the Italian string table the one searched first; false when it is not available.
  virtual bool LoadItalianStrings();
  // Starts a new copy of the program (the language switch).
  virtual bool StartNewInstance();

 private:
  void ChooseLanguage();
  // An application settings file that cannot be read (a NUL byte in it): offers to set it aside
  // under a free name and start a fresh one from the seed.
  void OfferFreshSettingsFile();
  // Installs Qt's own Italian translation (or removes it) for the chosen language.
  void InstallQtTranslation(bool italian);
  void ReadSettings();
  void WriteSettings() const;
  bool ShowHelpTopic(const std::string& topic);

  std::string m_strInstallFolder;
  std::string m_strExeFilePath;
  int m_nLanguageCode = 0;
  bool m_bLanguageLibrary = false;
  bool m_bStartupComplete = false;
  ProjectsDialogRunner m_runProjectsDialog;
  bool m_bOptionsLoaded = false;
  bool m_bSettingsRead = false;
  // Start-up loaded the font size table from the user's file.
  bool m_bFontSizesLoaded = false;
  bool m_bDataFoldersSet = false;
  std::string m_strHelpFilePath;
  std::string m_strContextHelpName;
  std::string m_strManualName;
  std::unique_ptr<platform::InstanceLock> m_pInstanceLock;
  std::unique_ptr<platform::RegistryStore> m_pRegistry;
  std::unique_ptr<CMainFrame> m_pMainWnd;
  std::unique_ptr<CMainFrameDrawings> m_pOpenDrawings;
  // Owned here while it has no parent; a window opened over a modal dialog is that dialog's child
  // (so the dialog's modality lets it take input) and goes with it.
  QPointer<CHelpWindow> m_pHelpWindow;
  // Qt's own Italian texts while the program speaks Italian.
  std::unique_ptr<QTranslator> m_pQtTranslator;
  std::unique_ptr<CRasterUnit> m_pUnits;
  std::unique_ptr<CHandOffMappings> m_pHandOffMappings;
};
