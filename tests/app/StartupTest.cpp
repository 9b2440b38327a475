/*
 * Starts and ends the application object inside the test process, with the user's folders
 * redirected to a scratch place, and checks what InitInstance and ExitInstance leave in the
 * globals, the settings file, the registry profile and on screen. Files and globals are prepared
 * before the start because start-up reads them, and the saved settings are compared after the exit
 * because that is when they are written. Message boxes are caught by a recorder, which has to
 * exist, with its answer queued, before the start that shows them. Starts in one process share the
 * globals and the instance lock, so one application has to end before the next can begin, except
 * where the refusal itself is tested.
 */
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <clocale>
#include <csignal>
#include <cstdio>

#include "StartupFixture.h"
#include "app/MainFrame.h"
#include "drawing/model/FontSizeTable.h"
#include "drawing/model/MarkerDrawing.h"
#include "drawing/model/NameTable.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/InstanceLock.h"
#include "platform/MessageRecorder.h"
#include "platform/RegistryStore.h"
#include "shell/DiagLog.h"
#include "shell/RasterUnit.h"
#include "shell/UserCommands.h"

using platform::RegistryStore;

namespace {
// A missing file reads as an empty string, so a before and after comparison also works for a file
// that was never made. The caller cannot tell a missing file from an empty one and needs its own
// check where that matters.
std::string ReadOrEmpty(const std::string& path) {
  return testsupport::Exists(path) ? testsupport::ReadText(path) : std::string();
}
}  // namespace

// Both copies live in this one process, so the refusal has to come from the lock the first one
// holds, and any damage done by the second would show in the globals they share.
TEST_F(StartupFixture, SecondStartIsRefusedAndChangesNothing) {
  TestApp first;
  ASSERT_TRUE(first.InitInstance());
  // Differs from the 2 set by the fixture and still missing from the file, so a second copy that
  // reloads the settings or saves them is caught either by the global or by the file comparison.
  g_nPreview3DResolution = 3;  // the first copy's state, not yet saved
  const std::string settingsBefore = ReadOrEmpty(SettingsFile());
  const std::string registryBefore = ReadOrEmpty(RegistryFile());
  // Without this the comparison further down could pass on two missing files.
  ASSERT_FALSE(settingsBefore.empty());

  {
    platform::ScopedMessageRecorder recorder;
    TestApp second;
    EXPECT_FALSE(second.InitInstance());
    // Exit is run after the refused start too: it must neither save the shared globals nor take
    // anything away from the first copy.
    second.ExitInstance();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "An instance of this application is already running!");
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Information);
    EXPECT_EQ(second.GetMainWnd(), nullptr);
  }
  // Nothing written, and the first copy still runs with its window and its lock.
  EXPECT_EQ(ReadOrEmpty(SettingsFile()), settingsBefore);
  EXPECT_EQ(ReadOrEmpty(RegistryFile()), registryBefore);
  ASSERT_NE(first.GetMainWnd(), nullptr);
  EXPECT_TRUE(first.GetMainWnd()->isVisible());
  // The lock object is a temporary that lives for this statement only. Its failure to acquire
  // shows that the second copy's exit did not release the first one's lock.
  EXPECT_FALSE(platform::InstanceLock().Acquire(CQuorvelMoldApp::kMutexName));
  EXPECT_EQ(g_nPreview3DResolution, 3);
  // Only now may the 3 reach the file. The fallback of 0 in the read keeps a missing key from
  // passing.
  first.ExitInstance();
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Settings", "RisoluzionePreview3D", 0), 3);
}

// The stored code decides first, and the system locale counts only when no code is stored. Code 0
// is Italian and 1 is English; 7 is neither, and gets English texts and help but an empty date
// format. The row with the missing table shows that the texts depend on the table being loaded,
// while the date format and the help books follow the code alone.
TEST_F(StartupFixture, LanguageCodeChoosesTextsDateFormatAndHelpBooks) {
  struct Case {
    const char* name;
    int storedCode;  // -100: none stored
    bool italianLocale;
    bool italianTable;
    const char* message;
    const char* dateFormat;
    const char* manual;
    const char* contextHelp;
  };
  const char* const english = "An instance of this application is already running!";
  const char* const italian = "Un'istanza di questa applicazione è già in esecuzione!";
  const Case cases[] = {
      {"code 1", 1, true, true, english, "%B %d, %Y ", "quorvelmold_help", "cshelp"},
      {"code 0", 0, false, true, italian, "%d %B %Y", "quorvelmold_help_ita", "cshelp_ita"},
      {"Italian locale, no code", -100, true, true, italian, "%d %B %Y", "quorvelmold_help_ita",
       "cshelp_ita"},
      {"other locale, no code", -100, false, true, english, "%B %d, %Y ", "quorvelmold_help", "cshelp"},
      {"code 7", 7, true, true, english, "", "quorvelmold_help", "cshelp"},
      {"Italian table missing", 0, false, false, english, "%d %B %Y", "quorvelmold_help_ita", "cshelp_ita"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A code left by the previous case would override the locale in the cases that store none.
    // Removing a file that does not exist is no error here, which covers the first round.
    std::filesystem::remove(RegistryFile());
    if (c.storedCode != -100)
      RegistryStore(RegistryFile()).WriteProfileInt("Impostazioni", "CodiceLingua", c.storedCode);
    TestApp app;
    // Both flags must be set before InitInstance, since the overridden methods read them when
    // start-up asks.
    app.italianLocale = c.italianLocale;
    app.italianTable = c.italianTable;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(platform::LoadString(64406), c.message);
    EXPECT_EQ(g_strDateFormat, c.dateFormat);
    EXPECT_EQ(app.GetHelpFilePath(), testsupport::InstallFolder() + c.manual);
    EXPECT_EQ(g_strContextHelpFile, testsupport::InstallFolder() + c.contextHelp);
    // A stored code comes back unchanged, even 7. With none stored, the Italian locale gives 0 and
    // another locale gives 1.
    EXPECT_EQ(app.GetLanguageCode(), c.storedCode == -100 ? (c.italianLocale ? 0 : 1) : c.storedCode);
    // This application has to be finished before the next round, whose start would be refused
    // while the instance lock was still held.
    app.ExitInstance();
  }
}

TEST_F(StartupFixture, StartupFixesPrecisionNumbersAndReadsDefaults) {
  // Moves the process away from the "C" locale first; otherwise the check for "C" below would hold
  // without start-up doing anything.
  std::setlocale(LC_ALL, "C.UTF-8");
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // The fixture left the resolution at 1e-3, so 1e-6 can only come from start-up. The three values
  // belong together: 1e-6 times the ratio of 10000 is the tolerance of 0.01.
  EXPECT_DOUBLE_EQ(GkGetResolution(), 1e-6);
  EXPECT_NEAR(g_dGkTolerance, 0.01, 1e-15);
  EXPECT_DOUBLE_EQ(GkGetToleranceRatio(), 10000.0);
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  char buf[16];
  // The C formatting functions take the decimal sign from the process locale. One with a decimal
  // comma would give "2,5" here and in numbers written to files the same way.
  std::snprintf(buf, sizeof buf, "%.1f", 2.5);
  EXPECT_STREQ(buf, "2.5");
  EXPECT_DOUBLE_EQ(g_dDrawingTolerance, 0.02);
  EXPECT_TRUE(app.IsStartupComplete());
  EXPECT_EQ(g_strCaptionByLayer, "ByLayer");
  EXPECT_EQ(g_strCaptionNoStyle, "No Style");
  EXPECT_EQ(g_strProgramTitle, "Quorvel Mold 1.02");
  ASSERT_NE(g_pUnits, nullptr);
  EXPECT_EQ(g_pUnits->FormatLength(25.4, 2, 3), "25.40 mm");

  // Missing "Settings" keys read as their defaults.
  EXPECT_EQ(g_nPreview3DResolution, 2);
  EXPECT_FALSE(g_bRemoveNearVertical);
  EXPECT_DOUBLE_EQ(g_dNearVerticalAngle, 2.0);
  EXPECT_FALSE(g_bDisable3D);

  // For sibling programs, and the main toolbar's flag in the user's settings file (never next to the
  // program).
  RegistryStore registry(RegistryFile());
  // Read while the application is still running, so these entries must have been written by
  // start-up and not by the exit. The fallbacks differ from the expected values, so a missing key
  // fails.
  EXPECT_EQ(registry.GetProfileString("Installazione", "Path", ""), testsupport::InstallFolder());
  EXPECT_EQ(registry.GetProfileString("Installazione", "ExeFileName", ""), "quorvelmold");
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Toolbars", "ShowToolbar#128", 0), 1);
  EXPECT_FALSE(testsupport::Exists(testsupport::InstallFolder() + "QuorvelMold.ini"));

  app.ExitInstance();
  EXPECT_EQ(g_pUnits, nullptr);
  // The raw text is searched instead of going through CIniFile, which pins the written form as
  // well: no spaces around the equals sign, flags as 0 or 1, and the angle with eight decimals.
  const std::string text = testsupport::ReadText(SettingsFile());
  for (const char* line : {"RisoluzionePreview3D=2", "GLOBAL_ELIMINA_QUASI_VERTICALI=0",
                           "TangAngoloEliminaVerticali=2.00000000", "DISABILITA_3D=0"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_NE(text.find("[Options]"), std::string::npos);
}

// The four stored values all differ from those the fixture puts into the globals (2, false, 2.0,
// false), so a start that did not read the file fails.
TEST_F(StartupFixture, StoredSettingsAreReadAndMenuChangesAreWrittenAtExit) {
  std::filesystem::create_directories(Home() + "data/QuorvelMold");
  testsupport::WriteText(SettingsFile(),
                         "[Settings]\nRisoluzionePreview3D=3\nGLOBAL_ELIMINA_QUASI_VERTICALI=1\n"
                         "TangAngoloEliminaVerticali=5.5\nDISABILITA_3D=1\n");
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(g_nPreview3DResolution, 3);
  EXPECT_TRUE(g_bRemoveNearVertical);
  EXPECT_DOUBLE_EQ(g_dNearVerticalAngle, 5.5);
  EXPECT_TRUE(g_bDisable3D);

  CMainFrame* frame = app.GetMainWnd();
  // The first command sets a fixed value, 1. The other two toggle, so the flags read as 1 from the
  // file become 0. The angle has no command here and must come back as it was read, 5.5.
  frame->FindCommand(CMainFrame::ID_PREVIEW3D_LOW)->trigger();
  frame->FindCommand(CMainFrame::ID_DISABLE_3D)->trigger();
  frame->FindCommand(CMainFrame::ID_REMOVE_NEAR_VERTICAL)->trigger();
  app.ExitInstance();
  const CIniFile ini(SettingsFile());
  EXPECT_EQ(ini.GetInt("Settings", "RisoluzionePreview3D", 0), 1);
  // The fallback of 9 is there because 0 is the expected value: with 0 as fallback a key that was
  // never written would pass.
  EXPECT_EQ(ini.GetInt("Settings", "GLOBAL_ELIMINA_QUASI_VERTICALI", 9), 0);
  EXPECT_EQ(ini.GetString("Settings", "TangAngoloEliminaVerticali", ""), "5.50000000");
  EXPECT_EQ(ini.GetInt("Settings", "DISABILITA_3D", 9), 0);
}

// Guards the way the file is saved: replacing the link by a new file, or creating the target anew
// with default permissions, would break a user's linked private settings.
TEST_F(StartupFixture, ExitWritesASymlinkedPrivateSettingsFileOnce) {
  namespace fs = std::filesystem;
  fs::create_directories(Home() + "data/QuorvelMold");
  fs::create_directories(Home() + "private");
  const std::string target = Home() + "private/QuorvelMold.ini";
  testsupport::WriteText(target, "[Settings]\nDISABILITA_3D=1\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  fs::create_symlink(target, SettingsFile());
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(g_bDisable3D);

  // Created after InitInstance so that writes made by start-up are not counted, and set on the
  // link's target because that is the file whose content must change.
  testsupport::FileWriteCounter writes(target);
  app.ExitInstance();
  // The options and the four settings keys in one write, through the link.
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_TRUE(fs::is_symlink(SettingsFile()));
  // Owner read and write only, the mode given to the target before the start.
  EXPECT_EQ(testsupport::FileMode(target), 0600);
  const CIniFile ini(SettingsFile());
  EXPECT_EQ(ini.GetInt("Settings", "DISABILITA_3D", 0), 1);
  EXPECT_EQ(ini.GetString("Settings", "TangAngoloEliminaVerticali", ""), "2.00000000");
  EXPECT_EQ(ini.GetInt("Options", "MaxNumUndo", 0), 50);
}

TEST_F(StartupFixture, ExitDeletesTheTemporaryRasterImagesOnly) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // With an empty folder name the two files below would land in the working directory, so the test
  // stops here instead.
  ASSERT_FALSE(g_strRasterFolder.empty());
  testsupport::WriteText(g_strRasterFolder + "plan.bmp", "x");
  // An image in the same folder that the exit must leave alone; a clean-up that emptied the whole
  // folder would remove it.
  testsupport::WriteText(g_strRasterFolder + "keep.png", "x");
  app.ExitInstance();
  EXPECT_FALSE(testsupport::Exists(g_strRasterFolder + "plan.bmp"));
  EXPECT_TRUE(testsupport::Exists(g_strRasterFolder + "keep.png"));
}

TEST_F(StartupFixture, LanguageSwitchFreesTheLockStoresTheCodeAndRestarts) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // No code is stored and the scripted locale is not Italian, which gives 1. The menu checks below
  // rest on this: the current language is checked and disabled, the other one is enabled and
  // unchecked.
  ASSERT_EQ(app.GetLanguageCode(), 1);
  EXPECT_FALSE(app.IsLanguageItemEnabled(CQuorvelMoldApp::ID_LANGUAGE_ENGLISH));
  EXPECT_TRUE(app.IsLanguageItemChecked(CQuorvelMoldApp::ID_LANGUAGE_ENGLISH));
  EXPECT_TRUE(app.IsLanguageItemEnabled(CQuorvelMoldApp::ID_LANGUAGE_ITALIAN));
  EXPECT_FALSE(app.IsLanguageItemChecked(CQuorvelMoldApp::ID_LANGUAGE_ITALIAN));

  // The restart goes to TestApp's StartNewInstance, which only counts the call and reports
  // success, so no second program is started.
  app.SetLanguage(0);
  EXPECT_EQ(app.restarts, 1);
  // The window is hidden but still exists, since the exit routine has not run yet.
  EXPECT_FALSE(app.GetMainWnd()->isVisible());
  EXPECT_EQ(RegistryStore(RegistryFile()).GetProfileInt("Impostazioni", "CodiceLingua", -1), 0);
  // The lock must already be free while this application still lives, because the new copy would
  // otherwise be refused as a second start.
  EXPECT_TRUE(platform::InstanceLock().Acquire(CQuorvelMoldApp::kMutexName));
  EXPECT_TRUE(app.IsLanguageItemChecked(CQuorvelMoldApp::ID_LANGUAGE_ITALIAN));
  EXPECT_FALSE(app.IsLanguageItemEnabled(CQuorvelMoldApp::ID_LANGUAGE_ITALIAN));
  app.ExitInstance();
}

// The drawing extension is added to the full backup name, and a number goes in front of it when
// that name is taken: Drawing.bck1.ts1 exists, so the copy becomes Drawing.bck1_1.ts1. A bck2
// backup gives ts2, and the upper case of BCK2 is recognised and kept in the new name. No
// application object is needed, as the method is static.
TEST_F(StartupFixture, CrashRecoveryCopiesTheBackupToAFreeName) {
  const std::string dir = Home();
  testsupport::WriteText(dir + "Drawing.bck1", "backup");
  testsupport::WriteText(dir + "Drawing.bck1.ts1", "other");
  testsupport::WriteText(dir + "Part.BCK2", "cam");
  EXPECT_EQ(CQuorvelMoldApp::RestoreBackupFile(dir + "Drawing.bck1"), dir + "Drawing.bck1_1.ts1");
  EXPECT_EQ(testsupport::ReadText(dir + "Drawing.bck1_1.ts1"), "backup");
  EXPECT_EQ(testsupport::ReadText(dir + "Drawing.bck1.ts1"), "other");
  // The backup is copied, not moved, so it is still there if the restored drawing turns out to be
  // of no use.
  EXPECT_TRUE(testsupport::Exists(dir + "Drawing.bck1"));
  EXPECT_EQ(CQuorvelMoldApp::RestoreBackupFile(dir + "Part.BCK2"), dir + "Part.BCK2.ts2");
  // Drawing.ts1 is not a backup name, nor does it exist in the folder; the result is an empty
  // string.
  EXPECT_EQ(CQuorvelMoldApp::RestoreBackupFile(dir + "Drawing.ts1"), "");
}

TEST_F(StartupFixture, StartupReadsTheInstalledSnapMarkers) {
  // Read separately as the reference, so the test follows the installed file and does not repeat
  // its contents.
  CRBKCurves installed;
  ASSERT_EQ(installed.ImportDrawingFile(testsupport::InstallFolder() + "OSMarkers.dxf"), 1);
  // The marker drawing is global and may hold what an earlier test loaded; emptied, it can only be
  // filled by this start.
  g_MarkerDrawing.RemoveAll();
  platform::ScopedMessageRecorder recorder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(recorder.messages.empty());
  // The same drawing as the file read on its own: 17 layers, one per snap kind bit, the
  // coordinate origin's marker and the ortho, polar and radial markers.
  ASSERT_EQ(g_MarkerDrawing.GetSize(), installed.GetSize());
  // Layers 0 to 16 are named after their bit value, "1" up to "65536", then come ORIGINE at 17 and
  // three more up to RADIAL at 20, which makes 21.
  ASSERT_EQ(g_MarkerDrawing.GetLayerTable()->GetCount(), 21);
  for (int i = 0; i < 17; ++i)
    EXPECT_EQ(g_MarkerDrawing.GetLayerName(static_cast<int16_t>(i)), std::to_string(1 << i));
  EXPECT_EQ(g_MarkerDrawing.GetLayerName(17), "ORIGINE");
  EXPECT_EQ(g_MarkerDrawing.GetLayerName(20), "RADIAL");
  // The equal sizes asserted above make the index valid in both drawings.
  for (int i = 0; i < installed.GetSize(); ++i) {
    EXPECT_EQ(g_MarkerDrawing.GetAt(i)->GetType(), installed.GetAt(i)->GetType()) << i;
    EXPECT_EQ(g_MarkerDrawing.GetAt(i)->GetLayer(), installed.GetAt(i)->GetLayer()) << i;
  }
  app.ExitInstance();
}

TEST_F(StartupFixture, TableLibrariesLoadTheSeededUserFolders) {
  // The libraries are global too. The exact counts below must come from this start and not from
  // entries left by an earlier test.
  g_SymbolLibrary.RemoveAll();
  g_LinetypeLibrary.RemoveAll();
  platform::ScopedMessageRecorder recorder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(recorder.messages.empty());
  // The user's folders were made and seeded from the install folder, then loaded.
  const std::string data = g_strUserDataFolder;
  EXPECT_TRUE(testsupport::Exists(data + "Symbols/Valve.tss"));
  EXPECT_TRUE(testsupport::Exists(data + "HatchStyles/Families.txt"));
  EXPECT_EQ(g_SymbolLibrary.GetCount(), 6);
  EXPECT_NE(g_SymbolLibrary.FindByName("valve"), nullptr);
  EXPECT_EQ(g_LinetypeLibrary.GetCount(), 7);
  EXPECT_NE(g_HatchStyleLibrary.FindByName("Brick"), nullptr);
  EXPECT_EQ(g_HatchStyleLibrary.m_Families.size(), 4u);
  EXPECT_NE(g_TextStyleLibrary.FindByName("Title"), nullptr);
  EXPECT_NE(g_DimStyleLibrary.FindByName("Mechanical"), nullptr);
  app.ExitInstance();
}

TEST_F(StartupFixture, MissingSnapMarkersAreReportedAndStartupGoesOn) {
  g_MarkerDrawing.RemoveAll();
  // An empty folder stands in for the install folder, so files that start-up wants to read from
  // there are absent.
  testsupport::ScratchFolder install;
  platform::ScopedMessageRecorder recorder;
  TestApp app(install.Path());
  ASSERT_TRUE(app.InitInstance());
  // The command catalogue missing from this install folder is reported as well.
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0].text, "Impossible to open file " + install.Path() + "OSMarkers.dxf");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  // The comparison with 0 after rfind from position 0 is a test of the beginning only; what
  // follows the path in the message is left open. The path named is the user's copy, not the one
  // in the install folder.
  EXPECT_EQ(recorder.messages[1].text.rfind("Failure on " + Home() + "data/QuorvelMold/CadComm.cmd", 0), 0u);
  EXPECT_EQ(g_MarkerDrawing.GetSize(), 0);
  EXPECT_TRUE(app.IsStartupComplete());
  app.ExitInstance();
}

TEST_F(StartupFixture, FatalFaultLogGoesIntoTempAndIsOfferedAtTheNextStart) {
  // The log path is static and outlives the application objects. A destructor resets it, so this
  // also happens when an ASSERT leaves the test early, and being declared first it runs after the
  // later objects are gone.
  struct ClearPath {
    ~ClearPath() { CDiagLog::SetFatalLogPath(std::string()); }
  } clearPath;
  std::string log;
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    log = CDiagLog::GetFatalLogPath();
    EXPECT_EQ(log, g_strTempFolder + "log.txt");
    // Makes sure the log lies under the scratch home, so the fault provoked below leaves nothing
    // in the real user's folders.
    EXPECT_EQ(log.rfind(Home(), 0), 0u) << log;
    EXPECT_TRUE(std::filesystem::is_directory(g_strTempFolder));
    // A fault in a child process (the program's own state forked) leaves its trace there.
    EXPECT_EXIT(
        {
          CDiagLog::InstallFatalSignalHandlers();
          CDiagLog::AddLine("CFuselage::BuildMold()");
          std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // The parent never faulted and exits normally. Its exit must leave the child's log in place
    // for the next start to find.
    app.ExitInstance();
  }
  ASSERT_TRUE(testsupport::Exists(log));
  EXPECT_EQ(testsupport::ReadText(log).rfind(std::string(CDiagLog::kFatalLogHeader) + "\n", 0), 0u);
  // A relative path would have put the log into the working directory.
  EXPECT_FALSE(testsupport::Exists("log.txt"));

  // The next start offers it; No deletes it.
  platform::ScopedMessageRecorder recorder;
  // Queued before the start because the question is asked inside InitInstance.
  recorder.QueueAnswer(platform::IDNO);
  TestApp again;
  ASSERT_TRUE(again.InitInstance());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, platform::LoadString(63919));
  EXPECT_FALSE(testsupport::Exists(log));
  again.ExitInstance();
}

TEST_F(StartupFixture, DamagedTextTablesCostOneMessageEachAndStartupEnds) {
  const std::string keys = Home() + "data/QuorvelMold/CadKeys.acc";
  const std::string fonts = Home() + "data/QuorvelMold/FontsSizeK.txt";
  std::filesystem::create_directories(Home() + "data/QuorvelMold");
  std::string keysText = "\"L\",\"LINE\"\r\n", fontsText = "\"Arial\",\"1.25\"\r\n";
  for (int i = 0; i < 1000; ++i) {
    keysText += "\"C,CIRCLE\r\n";
    fontsText += "\"Verdana,1.5\r\n";
  }
  testsupport::WriteText(keys, keysText + "\"Z\",\"ZOOM\"\r\n");
  testsupport::WriteText(fonts, fontsText + "\"Tahoma\",\"1.5\"\r\n");
  platform::ScopedMessageRecorder recorder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  const std::string where = "in line 2 of the file\n";
  ASSERT_EQ(recorder.messages.size(), 2u);
  // The font table's message comes before the one for the keys, so the order of loading is fixed
  // here as well.
  EXPECT_NE(recorder.messages[0].text.find(where + fonts + "\n"), std::string::npos)
      << recorder.messages[0].text;
  EXPECT_NE(recorder.messages[1].text.find(where + keys + "\n"), std::string::npos)
      << recorder.messages[1].text;
  EXPECT_EQ(g_FontSizeTable.GetValueText("Arial"), "1.25");
  EXPECT_EQ(g_FontSizeTable.GetValueText("Tahoma"), "1.5");
  // The whole map is compared, which also proves that the damaged lines added no partial entry for
  // C or CIRCLE.
  EXPECT_EQ(g_AliasFile.m_Aliases, (std::map<std::string, std::string>{{"L", "LINE"}, {"Z", "ZOOM"}}));
  EXPECT_TRUE(app.IsStartupComplete());
  EXPECT_TRUE(app.GetMainWnd()->isVisible());
  app.ExitInstance();
  // Drops the table read from the damaged file so that its entries do not reach later tests.
  g_FontSizeTable.Load(std::string());
}

// The font size table is written by the exit routine, not at process end when the user
// interface that reports a failed write is gone.
TEST_F(StartupFixture, ExitWritesTheFontSizeTable) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  const std::string path = Home() + "data/QuorvelMold/FontsSizeK.txt";
  EXPECT_EQ(g_FontSizeTable.GetPath(), path);
  EXPECT_FALSE(g_FontSizeTable.GetValueText("Arial").empty());
  app.ExitInstance();
  ASSERT_TRUE(testsupport::Exists(path));
  EXPECT_EQ(testsupport::ReadText(path).rfind("\"Arial\",\"", 0), 0u);
  // With the path cleared, no file name is left for a later save, when the scratch folder is
  // already gone.
  EXPECT_TRUE(g_FontSizeTable.GetPath().empty());
}

// One NUL byte in the application's settings file: the start offers to set it aside under a name
// it gives and start afresh; Yes keeps the damaged file, and the settings are saved again at exit.
// No leaves the file as it is, and nothing is written into it.
TEST_F(StartupFixture, UnreadableSettingsFileIsSetAsideOnRequestAndSavedAgain) {
  namespace fs = std::filesystem;
  // The NUL is added as a single character. Inside the literal it would end the text there,
  // because the conversion from a C string stops at the first NUL.
  const std::string damaged = std::string("[Settings]\nRisoluzionePreview3D=3\n") + '\0' + "\n";
  for (int answer : {platform::IDNO, platform::IDYES}) {
    SCOPED_TRACE(answer);
    // Removes the settings and the ".damaged" copy of the round before, so both answers begin from
    // the same state.
    fs::remove_all(Home() + "data/QuorvelMold");
    fs::create_directories(Home() + "data/QuorvelMold");
    testsupport::WriteBytes(SettingsFile(), std::vector<uint8_t>(damaged.begin(), damaged.end()));
    platform::ScopedMessageRecorder recorder;
    recorder.QueueAnswer(answer);
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    const std::string aside = SettingsFile() + ".damaged";
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages[0].text,
              platform::FormatWithTexts("SettingsFileSetAside", {SettingsFile(), aside}));
    EXPECT_EQ(recorder.messages[0].buttons, platform::MsgButtons::YesNo);
    // Differs from the 3 in the damaged file, so a 1 found afterwards must have been saved by this
    // exit.
    g_nPreview3DResolution = 1;
    app.ExitInstance();
    // After No the file must be identical byte for byte, with the NUL still in it, although the
    // exit had a changed value to save. The number of messages is only checked for Yes.
    if (answer == platform::IDNO) {
      EXPECT_EQ(testsupport::ReadText(SettingsFile()), damaged) << "the file is kept as it was";
      EXPECT_FALSE(testsupport::Exists(aside));
      continue;
    }
    EXPECT_EQ(recorder.messages.size(), 1u) << recorder.messages.back().text;
    EXPECT_EQ(testsupport::ReadText(aside), damaged);
    ASSERT_TRUE(CIniFile(SettingsFile()).IsReadable());
    EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Settings", "RisoluzionePreview3D", 0), 1) << "saved again";
  }
}

// In Italian the program's message boxes show Qt's own buttons in Italian too.
TEST_F(StartupFixture, ItalianStartTranslatesQtsOwnTexts) {
  RegistryStore(RegistryFile()).WriteProfileInt("Impostazioni", "CodiceLingua", 0);
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    QMessageBox box(QMessageBox::Question, "t", "q",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The button text may contain an ampersand marking its shortcut key, which is taken out before
    // comparing. The box is only built, never shown, so nothing waits for an answer.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Sì");
    // The same word in both languages, so the proof of the translation lies in the other two
    // buttons.
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "No");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Annulla");
    app.ExitInstance();
  }
  // The second start runs in the same process, where the Italian texts for Qt were in use a moment
  // ago; "Cancel" shows that they do not linger once the code is 1.
  RegistryStore(RegistryFile()).WriteProfileInt("Impostazioni", "CodiceLingua", 1);
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Cancel");
  app.ExitInstance();
}
