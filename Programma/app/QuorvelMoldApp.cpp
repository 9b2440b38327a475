// Application start-up and exit.
#include "app/QuorvelMoldApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <clocale>
#include <filesystem>

#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/OpenDrawings.h"
#include "app/SplashWnd.h"
#include "drawing/model/FontSizeTable.h"
#include "drawing/model/MarkerDrawing.h"
#include "drawing/tables/TableLibraries.h"
#include "kernel/GkPrecision.h"
#include "platform/FileLookup.h"
#include "platform/InstanceLock.h"
#include "platform/RegistryStore.h"
#include "platform/SharedMemory.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/CommandCatalog.h"
#include "shell/DataFolders.h"
#include "shell/DiagLog.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/HandOff.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "shell/UserCommands.h"
#include "ui/ContextHelp.h"

namespace {

const char* const kLanguageSection = "Impostazioni";
const char* const kLanguageEntry = "CodiceLingua";
const char* const kInstallSection = "Installazione";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

CQuorvelMoldApp::CQuorvelMoldApp(std::string installFolder, std::string exeFilePath)
    : m_strInstallFolder(std::move(installFolder)), m_strExeFilePath(std::move(exeFilePath)) {
  if (!m_strInstallFolder.empty() && m_strInstallFolder.back() != '/') m_strInstallFolder += '/';
  SetWinHelpHandler([this](unsigned data, unsigned command) { WinHelp(data, command); });
  m_pHandOffMappings = std::make_unique<CHandOffMappings>(m_strInstallFolder);
  platform::SetViewerHandOff(m_pHandOffMappings.get());
}

CQuorvelMoldApp::~CQuorvelMoldApp() {
  SetWinHelpHandler(nullptr);
  platform::SetViewerHandOff(nullptr);
  if (qApp) qApp->removeEventFilter(this);
  CSplashWnd::SetMainWindow(nullptr);
  CSplashWnd::HideSplashScreen();
  if (g_pUnits == m_pUnits.get()) g_pUnits = nullptr;
  if (m_pOpenDrawings) SetOpenDrawings(nullptr);
  delete m_pHelpWindow.data();
  InstallQtTranslation(false);
}

bool CQuorvelMoldApp::eventFilter(QObject* watched, QEvent* event) {
  if (CSplashWnd::PreTranslateAppMessage(event, m_bStartupComplete)) return true;
  return QObject::eventFilter(watched, event);
}

bool CQuorvelMoldApp::InitInstance() {
  platform::SetStringLanguage(platform::Language::English);

  // 1. Single instance.
  m_pInstanceLock = std::make_unique<platform::InstanceLock>();
  if (!m_pInstanceLock->Acquire(kMutexName)) {
    m_pInstanceLock.reset();
    platform::MessageBox(64406u, platform::MsgIcon::Information);
    return false;
  }

  // 2. Splash; the application's filter lets keys and clicks close it after start-up.
  qApp->installEventFilter(this);
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(nullptr);

  // 3. Registry profile.
  m_pRegistry = std::make_unique<platform::RegistryStore>(kRegistryKey, kProfileName);

  // 4. Program title.
  g_strProgramTitle = std::string("Quorvel Mold ") + kVersion;

  // 5. Language.
  ChooseLanguage();

  // 6. Install folder; the data folders start out on it.
  SetInstallFolder(m_strInstallFolder, FolderOf(m_strExeFilePath));

  // 7. Main window. Until the data folders exist its toolbar flags stay in memory, so nothing is
  // written next to the program and the settings seed is still copied in step 8.
  m_pMainWnd = std::make_unique<CMainFrame>(*this);
  if (!m_pMainWnd->LoadFrame()) {
    m_pMainWnd.reset();
    return false;
  }
  CSplashWnd::SetMainWindow(m_pMainWnd.get());
  // A fault report offers to save the drawings of the window's frames.
  m_pOpenDrawings = std::make_unique<CMainFrameDrawings>(*m_pMainWnd);
  SetOpenDrawings(m_pOpenDrawings.get());

  // 8. Data folders, roots and seed files.
  MakeDataFolderRoots(SystemDocumentsFolder(), SystemAppDataFolder());
  OfferFreshSettingsFile();
  m_bDataFoldersSet = true;
  m_pMainWnd->ReleaseToolbarFlags();

  // 9. Units.
  m_pUnits = std::make_unique<CRasterUnit>();
  g_pUnits = m_pUnits.get();

  // 10. For sibling programs.
  m_pRegistry->WriteProfileString(kInstallSection, "Path", m_strInstallFolder);
  m_pRegistry->WriteProfileString(
      kInstallSection, "ExeFileName",
      QFileInfo(QString::fromStdString(m_strExeFilePath)).fileName().toStdString());

  // 11. Options.
  g_Options.Load();
  m_bOptionsLoaded = true;

  // 12. Drawing tolerance.
  g_dDrawingTolerance = 0.02;

  // 13. Sub-folders, seeding and the shared tables.
  MakeDataSubFolders([](TableFolder folder) {
    switch (folder) {
      case TableFolder::LinePatterns:
        g_LinetypeLibrary.LoadFolder(g_strLinePatternsFolder);
        break;
      case TableFolder::HatchStyles:
        g_HatchStyleLibrary.LoadFolder(g_strHatchStylesFolder);
        break;
      case TableFolder::TextStyles:
        g_TextStyleLibrary.LoadFolder(g_strTextStylesFolder);
        break;
      case TableFolder::DimensionStyles:
        g_DimStyleLibrary.LoadFolder(g_strDimensionStylesFolder);
        break;
      case TableFolder::Symbols:
        g_SymbolLibrary.LoadFolder(g_strSymbolsFolder);
        break;
    }
  });
  // The fatal-signal path writes its log into the temporary folder, known from here on.
  CDiagLog::SetFatalLogPath(g_strTempFolder + CDiagLog::kLogFileName);

  // 14. Context help.
  g_strContextHelpFile = m_strInstallFolder + m_strContextHelpName;

  // 15. Font metrics.
  g_FontSizeTable.Load(g_strAppDataFolder + "FontsSizeK.txt");
  m_bFontSizesLoaded = true;
  g_FontSizeTable.GetFactor("Arial");

  // 16. Numbers in the "C" locale (QApplication set the C library's locale from the environment).
  std::setlocale(LC_ALL, "C");

  // 17. Object-snap markers.
  g_MarkerDrawing.ImportDrawingFile(platform::FindFileNoCase(m_strInstallFolder, "OSMarkers.dxf"));

  // 18. Captions of the current text set.
  g_strCaptionByLayer = platform::LoadString(63385);
  g_strCaptionByBlock = platform::LoadString(63386);
  g_strCaptionByBoundary = platform::LoadString(63387);
  g_strCaptionNoStyle = platform::LoadString(63404);

  // 19. Manual.
  m_strHelpFilePath = m_strInstallFolder + m_strManualName;

  // 20. Kernel precision: tolerance 0.01.
  GkSetToleranceFactor(10000);
  GkSetResolution(1e-6);

  // 21. User menus, key aliases, command catalogue and aliases.
  g_UserCommandMenu.LoadCommands(g_strUserCommandsFolder);
  g_AliasFile.SetFileName(g_strAppDataFolder + "CadKeys.acc");
  g_AliasFile.Load();
  g_CommandCatalog.Load(g_strAppDataFolder);
  g_AliasesDlg.LoadAliases();

  // 22. Application settings.
  ReadSettings();

  // 23. The command line is not used: nothing passed there is opened.

  // 24. Main window up, splash down.
  // Without a window manager nothing maximises the window: give it the screen's work area first.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    m_pMainWnd->setGeometry(screen->availableGeometry());
  m_pMainWnd->showMaximized();
  m_pMainWnd->UpdateCommandUI();
  m_bStartupComplete = true;
  CSplashWnd::HideSplashScreen();
  // A log that the fatal-signal path left at the last run is offered for mailing.
  CDiagLog::OfferFatalLog();

  // 25. Projects management.
  RunProjectsDialog(nullptr);
  return true;
}

int CQuorvelMoldApp::RunProjectsDialog(QWidget* parent) {
  return m_runProjectsDialog ? m_runProjectsDialog(parent) : 0;
}

void CQuorvelMoldApp::OfferFreshSettingsFile() {
  const CIniFile settings;
  const std::string& path = settings.GetPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || settings.IsReadable()) return;
  // The damaged file is kept under a name of its own; a fresh one starts from the seed.
  const std::string aside = MakeUniqueFileName(path + ".damaged");
  if (platform::MessageBox(platform::FormatWithTexts("SettingsFileSetAside", {path, aside}),
                           platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::IDYES)
    return;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    platform::MessageBox(platform::FormatWithPath("SettingsFileNotSetAside", path),
                         platform::MsgIcon::Exclamation);
    return;
  }
  CopyInstallFile(CIniFile::kSettingsFileName, false);
}

void CQuorvelMoldApp::ChooseLanguage() {
  const int def = IsItalianSystemLocale() ? 0 : 1;
  m_nLanguageCode = m_pRegistry->GetProfileInt(kLanguageSection, kLanguageEntry, def);
  m_bLanguageLibrary = false;
  if (m_nLanguageCode == 0) {
    g_strDateFormat = "%d %B %Y";
    m_bLanguageLibrary = LoadItalianStrings();
    m_strContextHelpName = "cshelp_ita";
    m_strManualName = "quorvelmold_help_ita";
  } else {
    g_strDateFormat = m_nLanguageCode == 1 ? "%B %d, %Y " : "";
    m_strContextHelpName = "cshelp";
    m_strManualName = "quorvelmold_help";
  }
  platform::SetStringLanguage(m_bLanguageLibrary ? platform::Language::Italian : platform::Language::English);
  InstallQtTranslation(m_bLanguageLibrary);
}

void CQuorvelMoldApp::InstallQtTranslation(bool italian) {
  // Qt's own texts (standard buttons, file and colour dialogs) follow the program's language.
  if (m_pQtTranslator) {
    QCoreApplication::removeTranslator(m_pQtTranslator.get());
    m_pQtTranslator.reset();
  }
  if (!italian || !QCoreApplication::instance()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Italian), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  m_pQtTranslator = std::move(translator);
}

bool CQuorvelMoldApp::IsItalianSystemLocale() const {
  return QLocale::system().language() == QLocale::Italian;
}

bool CQuorvelMoldApp::LoadItalianStrings() {
  return !platform::ListStringKeys(platform::Language::Italian).empty();
}

void CQuorvelMoldApp::ReadSettings() {
  CIniFile ini;
  g_nPreview3DResolution = ini.GetInt(kSettingsSection, "RisoluzionePreview3D", g_nPreview3DResolution);
  g_bRemoveNearVertical =
      ini.GetInt(kSettingsSection, "GLOBAL_ELIMINA_QUASI_VERTICALI", g_bRemoveNearVertical ? 1 : 0) != 0;
  g_dNearVerticalAngle = ini.GetDouble(kSettingsSection, "TangAngoloEliminaVerticali", g_dNearVerticalAngle);
  g_bDisable3D = ini.GetInt(kSettingsSection, "DISABILITA_3D", g_bDisable3D ? 1 : 0) != 0;
  m_bSettingsRead = true;
}

void CQuorvelMoldApp::WriteSettings() const {
  CIniFile ini;
  ini.WriteInt(kSettingsSection, "RisoluzionePreview3D", g_nPreview3DResolution);
  ini.WriteInt(kSettingsSection, "GLOBAL_ELIMINA_QUASI_VERTICALI", g_bRemoveNearVertical ? 1 : 0);
  ini.WriteDouble(kSettingsSection, "TangAngoloEliminaVerticali", g_dNearVerticalAngle);
  ini.WriteInt(kSettingsSection, "DISABILITA_3D", g_bDisable3D ? 1 : 0);
}

int CQuorvelMoldApp::ExitInstance() {
  // A start refused early read neither the options nor the settings: nothing is written back.
  // Both go to the settings file in one write.
  {
    CIniFile::CBatch batch{CIniFile()};
    if (m_bOptionsLoaded) g_Options.Save();
    if (m_bSettingsRead) WriteSettings();
  }
  if (m_bFontSizesLoaded) {
    // Written here, while the user interface that reports a failed write is alive; the table then
    // lets go of its file, so its destructor at process end (after other static objects are gone)
    // writes nothing.
    g_FontSizeTable.Save();
    g_FontSizeTable.Load(std::string());
    m_bFontSizesLoaded = false;
  }
  if (m_bDataFoldersSet) DeleteFilesByMask(g_strRasterFolder, "*.bmp");
  if (m_bLanguageLibrary) platform::SetStringLanguage(platform::Language::English);
  m_bLanguageLibrary = false;
  if (g_pUnits == m_pUnits.get()) g_pUnits = nullptr;
  m_pUnits.reset();
  ReleaseMappings();
  m_pInstanceLock.reset();
  return 0;
}

bool CQuorvelMoldApp::Run3DViewer(platform::CMemoryFile& file, const std::string& mappingName,
                                  const std::string& programName) {
  return m_pHandOffMappings->Run3DViewer(file, mappingName, programName);
}

void CQuorvelMoldApp::KeepMapping(std::unique_ptr<platform::SharedBlock> mapping) {
  m_pHandOffMappings->KeepMapping(std::move(mapping));
}

void CQuorvelMoldApp::ReleaseMappings() { m_pHandOffMappings->ReleaseMappings(); }
