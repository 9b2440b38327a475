/*
 * Drives the main window end to end through a test application: each fixture test starts the app,
 * works on the frame it returns, reads back widgets, settings file and registry, and then shuts
 * the app down. Commands are triggered as actions, while modal dialogs are handled by a timer
 * queued before the command, because the trigger blocks until the dialog closes. What one run
 * stores can be read by a second app in the same test, as the unit test does. The splash and About
 * tests need no running app instance and work on those windows directly.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSharedMemory>
#include <QStatusBar>
#include <QTimer>

#include <cstring>

#include "StartupFixture.h"
#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/RasterUnitDlg.h"
#include "app/SplashWnd.h"
#include "platform/RegistryStore.h"
#include "platform/SharedMemory.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/ToolBarEx.h"

namespace {

// isVisible() is also false for a bar whose parent window is hidden, so the result means something
// only while the frame is shown. The ids come in the order of GetToolBarIds(), not in the order
// the bars were shown, and the expectations below rely on that order.
std::vector<int> VisibleToolBars(const CMainFrame& frame) {
  std::vector<int> ids;
  for (int id : frame.GetToolBarIds())
    if (frame.GetToolBar(id) && frame.GetToolBar(id)->isVisible()) ids.push_back(id);
  return ids;
}

// The command ids of a menu's items, in order (0 for separators and sub-menus).
std::vector<int> MenuIds(const QMenu* menu) {
  std::vector<int> ids;
  // An action without data gives an invalid QVariant, whose toInt() is 0; that is how separators
  // end up as 0. Sub-menus are forced to 0, whatever data they carry.
  for (QAction* a : menu->actions()) ids.push_back(a->menu() ? 0 : a->data().toInt());
  return ids;
}

}  // namespace

TEST_F(StartupFixture, MainWindowHasMenuToolBarsAndStatusBar) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  EXPECT_TRUE(frame.isVisible());
  EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(frame.windowTitle(), "Quorvel Mold");

  // Menu 128: File, Projects, Settings, Help.
  QList<QAction*> top = frame.menuBar()->actions();
  // An assertion rather than an expectation, since the lines below index the list up to 3.
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), "&File");
  EXPECT_EQ(top[1]->data().toInt(), CMainFrame::ID_PROJECTS);
  EXPECT_EQ(top[2]->text(), "&Settings");
  EXPECT_EQ(top[3]->text(), "&Help");
  EXPECT_EQ(MenuIds(top[0]->menu()), std::vector<int>{57665});
  EXPECT_EQ(MenuIds(top[2]->menu()), (std::vector<int>{32772, 0, 32820}));
  // Index 1 is the entry that came out as 0 in the list above, the sub-menu holding the three
  // resolutions.
  EXPECT_EQ(MenuIds(top[2]->menu()->actions()[1]->menu()), (std::vector<int>{32810, 32811, 32812}));
  EXPECT_EQ(MenuIds(top[3]->menu()), (std::vector<int>{34075, 57664}));
  EXPECT_EQ(frame.FindCommand(32820)->text(), "&Disable 3D (DirectX9 not available)");

  // One 3D resolution checked, following the command.
  auto checked = [&] {
    // Reads the check marks afresh at each call, so the same lambda serves before and after the
    // command. A result with one id also proves that the other two are clear.
    std::vector<int> ids;
    for (int id : {32810, 32811, 32812})
      if (frame.FindCommand(id)->isChecked()) ids.push_back(id);
    return ids;
  };
  EXPECT_EQ(checked(), std::vector<int>{32811});
  // The check mark moves from the second id to the third, and the global then holds 3.
  frame.FindCommand(CMainFrame::ID_PREVIEW3D_HIGH)->trigger();
  EXPECT_EQ(checked(), std::vector<int>{32812});
  EXPECT_EQ(g_nPreview3DResolution, 3);

  // Ten toolbars in table order; only the main one shows while no child window is open.
  EXPECT_EQ(frame.GetToolBarIds(), (std::vector<int>{128, 278, 294, 295, 325, 469, 131, 130, 134, 135}));
  EXPECT_EQ(frame.GetToolBarCaption(128), "QuorvelMold");
  EXPECT_EQ(frame.GetToolBarCaption(135), "Moving starting point");
  // An id that is not in the table gives an empty caption instead of failing.
  EXPECT_EQ(frame.GetToolBarCaption(999), "");
  EXPECT_EQ(frame.GetToolBar(128)->GetButtonIds(), (std::vector<int>{32771, 0, 57667}));
  EXPECT_EQ(frame.GetToolBar(294)->GetButtonIds(),
            (std::vector<int>{33150, 33238, 33239, 0, 33848, 33857, 33862, 0, 33717}));
  EXPECT_EQ(frame.GetToolBar(278)->GetGroup(),
            (std::vector<std::string>{"Cad #1", "Format", "Modify", "Snap"}));
  EXPECT_TRUE(frame.GetToolBar(128)->GetGroup().empty());
  EXPECT_EQ(VisibleToolBars(frame), std::vector<int>{128});

  // The pickers of the "Format" bar sit where their buttons were, sized by the screen width.
  const bool wide = QGuiApplication::primaryScreen()->geometry().width() >= 1024;
  // The expected widths depend on the machine that runs the test: a screen 1024 or more wide gives
  // 250 and 120, a narrower one 200 and 100. The transparency picker is 80 in both cases.
  ASSERT_NE(frame.m_pComboLayer, nullptr);
  EXPECT_EQ(frame.m_pComboLayer->width(), wide ? 250 : 200);
  EXPECT_EQ(frame.m_pComboColor->width(), wide ? 120 : 100);
  EXPECT_EQ(frame.m_pComboHatchTransparency->width(), 80);
  EXPECT_EQ(frame.GetToolBar(325)->GetButtonIds().size(), 10u);
  // The picker is found through the id of the button it replaced, so code that looks up 33750
  // still reaches the right slot.
  EXPECT_EQ(frame.GetToolBar(325)->widgetForAction(frame.GetToolBar(325)->FindButton(33750)),
            frame.m_pComboLayer);
  ASSERT_NE(frame.m_pComboLayerCam, nullptr);

  EXPECT_GE(frame.statusBar()->minimumHeight(), 28);
  EXPECT_TRUE(frame.statusBar()->isVisible());

  // Lets pending layout and show events run before the frame is grabbed.
  QApplication::processEvents();
  const QImage shot = frame.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(shot.width(), 200);
  // The grab is measured in device pixels and the frame in logical ones: at a ratio of 2, a frame
  // 1000 wide gives an image 2000 wide.
  EXPECT_EQ(shot.size(), frame.size() * frame.devicePixelRatio());
  EXPECT_TRUE(shot.save(QString::fromStdString(Home() + "mainframe.png")));
  app.ExitInstance();
}

TEST_F(StartupFixture, IdleUpdateLeavesOnlyTheMainToolBarAsItsFlagSays) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  // Both 1 and -1 make a bar visible. The two bars are shown only to give the idle update
  // something to hide.
  frame.SetToolBarVisibility(278, 1, true);
  frame.SetToolBarVisibility(325, -1, true);
  EXPECT_EQ(VisibleToolBars(frame), (std::vector<int>{128, 278, 325}));
  // With no child window active, the idle update hides the child bars and keeps just the main one,
  // which it also leaves as the last shown bar.
  frame.OnIdleUpdateCmdUI();
  EXPECT_EQ(VisibleToolBars(frame), std::vector<int>{128});
  EXPECT_EQ(frame.GetLastShownToolBar(), 128);

  // The user hid the main toolbar: after the idle update no toolbar shows.
  frame.SetToolBarVisibility(128, 0, true);
  EXPECT_EQ(frame.GetToolbarShowFlag(128), 0);
  // Another bar is shown first, so the empty list proves two things: the idle update hid 294, and
  // it did not bring back the main bar whose flag is 0.
  frame.SetToolBarVisibility(294, 1, true);
  frame.OnIdleUpdateCmdUI();
  EXPECT_TRUE(VisibleToolBars(frame).empty());

  // Closing the frame stores the main toolbar as shown and saves the layout in the profile.
  frame.close();
  // The flag was 0 a moment ago and the default passed here is 0 too, so a 1 can come only from
  // what closing wrote.
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Toolbars", "ShowToolbar#128", 0), 1);
  platform::RegistryStore registry(RegistryFile());
  // The default is 0 here as well, so the 1 has to be a stored value. The layout import test
  // writes the same entry to mark a layout as saved.
  EXPECT_EQ(registry.GetProfileInt("QuorvelToolBarV1", "Bars", 0), 1);
  std::vector<uint8_t> state;
  EXPECT_TRUE(registry.GetProfileBinary("QuorvelToolBarV1", "State", &state));
  EXPECT_FALSE(state.empty());
  app.ExitInstance();
}

TEST_F(StartupFixture, ChildButtonsThatPickersReplacedAreSkipped) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  // The format pickers' placeholder buttons are deleted once the event loop runs.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A plain object is enough as the owner: the same pointer is handed to ClearChildCommands()
  // later to withdraw the commands.
  QObject owner;
  int updates = 0;
  // Of the three members, only the last does anything here: it counts how often a button is
  // offered for an update.
  frame.SetChildCommands(&owner, {{}, [](int) {}, [&updates](QAction*) { ++updates; }});
  // The bar has to be visible, because UpdateChildButtons() leaves hidden bars alone and the count
  // would stay at 0.
  frame.SetToolBarVisibility(325, 1, true);
  frame.show();
  frame.UpdateChildButtons();
  EXPECT_GT(updates, 0);
  frame.ClearChildCommands(&owner);
  CToolBarEx* format = frame.GetToolBar(325);
  ASSERT_NE(format, nullptr);
  // This button was not replaced by a picker, so it is still found by its id. Once the owner's
  // commands are cleared it must be off.
  ASSERT_NE(format->FindButton(33742), nullptr);
  EXPECT_FALSE(format->FindButton(33742)->isEnabled());
}

TEST_F(StartupFixture, UnitCommandSwitchesAndStoresTheUnit) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // The starting unit must not be inches, or the check after the dialog would pass without any
  // switch.
  ASSERT_FALSE(g_pUnits->IsInches());
  bool seen = false;
  // The modal dialog is driven from the event loop it runs; a safety timer rejects whatever is left.
  QTimer::singleShot(0, [&] {
    // The cast gives null when no modal widget is up or when it is of another class. The lambda
    // then returns early, and the seen flag makes that show up as a failure instead of skipped
    // checks.
    auto* dlg = qobject_cast<CRasterUnitDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    seen = true;
    EXPECT_TRUE(dlg->GetRadio(0)->isChecked());
    EXPECT_FALSE(dlg->GetRadio(1)->isChecked());
    EXPECT_EQ(dlg->windowTitle(), "Select the unit of measurement for Raster");
    dlg->GetRadio(1)->setChecked(true);
    dlg->accept();
  });
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  // Without this limit, a dialog that the first timer did not close would block the test for good.
  safety.start(5000);
  // Runs the dialog modally, so the call returns only after accept() or reject(). That is why both
  // timers are set up before it, and why the lambda may capture locals by reference.
  app.GetMainWnd()->FindCommand(CMainFrame::ID_UNIT_OF_MEASUREMENT)->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(g_pUnits->IsInches());
  // 25.4 mm is exactly one inch, printed with three decimals.
  EXPECT_EQ(g_pUnits->FormatLength(25.4, 2, 3), "1.000 in");
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("UnitaMisura", "Codice", 0), 1);
  app.ExitInstance();

  // The next start reads it back.
  TestApp again;
  // Started after the first app has exited, with the same settings file; the unit can therefore
  // come only from what was stored.
  ASSERT_TRUE(again.InitInstance());
  EXPECT_TRUE(g_pUnits->IsInches());
  // Cancel changes nothing; a code outside 0 and 1 leaves both buttons clear.
  CRasterUnit stray{CIniFile(SettingsFile())};
  // The code goes along with a different ini file, so the settings file is not the one passed for
  // this stray value.
  stray.SetUnitCode(2, CIniFile(Home() + "elsewhere.ini"));
  CRasterUnitDlg dlg(stray, nullptr);
  dlg.show();
  EXPECT_FALSE(dlg.GetRadio(0)->isChecked());
  EXPECT_FALSE(dlg.GetRadio(1)->isChecked());
  dlg.reject();
  // Rejecting the dialog must leave even the out-of-range code as it was, not turn it into 0 or 1.
  EXPECT_EQ(stray.GetUnitCode(), 2);
  again.ExitInstance();
}

TEST_F(StartupFixture, HelpOpensDialogPagesAndTheManual) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  const std::string book = testsupport::InstallFolder() + "quorvelmold_help/";
  app.ShowDialogHelp(130);
  ASSERT_NE(app.GetHelpWindow(), nullptr);
  EXPECT_EQ(app.GetHelpWindow()->GetCurrentPage(), book + "AUG.70.001.htm");
  EXPECT_TRUE(app.GetHelpWindow()->isVisible());
  // A dialog outside the map (the About box, 100) opens the manual's default page; so does Help > Manual.
  app.ShowDialogHelp(100);
  EXPECT_EQ(app.GetHelpWindow()->GetCurrentPage(), book + "index.htm");
  app.ShowDialogHelp(130);
  // The help context is the dialog id plus HELP_DIALOG_BIT. Page 130 was opened just before, so
  // index.htm cannot be left over from the previous check.
  CallWinHelp(185 + HELP_DIALOG_BIT, HELP_CONTEXT);
  EXPECT_EQ(app.GetHelpWindow()->GetCurrentPage(), book + "index.htm");
  app.ShowDialogHelp(130);
  app.GetMainWnd()->FindCommand(CQuorvelMoldApp::ID_MANUAL)->trigger();
  EXPECT_EQ(app.GetHelpWindow()->GetCurrentPage(), book + "index.htm");
  // A page the book lacks opens the book's first page: a dialog's and the wizard's first page's.
  ASSERT_EQ(CQuorvelMoldApp::GetDialogHelpTopic(104), "::/AUG.70.010.01.htm");
  ASSERT_FALSE(testsupport::Exists(book + "AUG.70.010.01.htm"));
  // 107: the wizard's first page, outside the map.
  for (unsigned missing : {104u, 107u}) {
    app.ShowDialogHelp(130);
    // Hidden on purpose, so that the visibility check shows that the help call brings the window
    // back.
    app.GetHelpWindow()->hide();
    CallWinHelp(missing + HELP_DIALOG_BIT, HELP_CONTEXT);
    EXPECT_EQ(app.GetHelpWindow()->GetCurrentPage(), book + "index.htm") << missing;
    EXPECT_TRUE(app.GetHelpWindow()->isVisible()) << missing;
  }
  app.ExitInstance();

  // The lookup is static and works after the app has exited. A dialog outside the map gives an
  // empty string.
  EXPECT_EQ(CQuorvelMoldApp::GetDialogHelpTopic(130), "::/AUG.70.001.htm");
  EXPECT_EQ(CQuorvelMoldApp::GetDialogHelpTopic(100), "");
  EXPECT_EQ(CQuorvelMoldApp::GetDialogHelpTopic(553), "::/hidd_info_cad.htm");
  // Each row lists dialogs that share one help topic. Every id is compared with the first of its
  // row, so 488 must give the same topic as 472.
  const std::vector<std::vector<unsigned>> sharing = {{472, 488},
                                                      {462, 463},
                                                      {479, 480, 481, 482, 483},
                                                      {537, 538, 539, 540},
                                                      {508, 509, 510, 511, 512, 519}};
  for (const auto& group : sharing)
    for (unsigned id : group)
      EXPECT_EQ(CQuorvelMoldApp::GetDialogHelpTopic(id), CQuorvelMoldApp::GetDialogHelpTopic(group[0])) << id;
  // The "::" that separates book and page is dropped when the path is built. A book without a page
  // gets "/index.htm" appended.
  EXPECT_EQ(CHelpWindow::ResolveTopic("/i/book::/p.htm"), "/i/book/p.htm");
  EXPECT_EQ(CHelpWindow::ResolveTopic("/i/book"), "/i/book/index.htm");
}

TEST(AboutBox, ShowsTheVersionAndTheForumLink) {
  CAboutDlg dlg;
  EXPECT_EQ(dlg.GetVersionText(), "Quorvel Mold 1.02");
  EXPECT_TRUE(dlg.GetSecondText().startsWith("Copyright"));
  // Checks that the label contains the address rather than equals it, so the link may have other
  // text around it.
  EXPECT_TRUE(dlg.GetLink()->text().contains(CAboutDlg::GetForumAddress()));
  EXPECT_EQ(GetControlId(dlg.GetLink()), CAboutDlg::IDC_FORUM_LINK);
}

TEST(Splash, KeysCloseItOnlyOnceStartupIsComplete) {
  // The switch and the splash pointer are static and outlive a single test, so this test sets the
  // switch itself before showing anything.
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(nullptr);
  CSplashWnd* splash = CSplashWnd::GetSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  const QImage picture = splash->grab().toImage();
  EXPECT_EQ(picture.size(), QSize(480, 300));
  EXPECT_NE(picture.pixelColor(240, 10), picture.pixelColor(240, 290));  // the sky's gradient
  // A second call while the splash is up must keep the same window, not create another.
  CSplashWnd::ShowSplashScreen(nullptr);
  EXPECT_EQ(CSplashWnd::GetSplash(), splash);

  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QEvent paint(QEvent::Paint);
  // The second argument tells whether startup is complete. Before that, a key is not consumed and
  // the splash stays; after it, a paint event still has no effect.
  EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key, false));
  EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&paint, true));
  EXPECT_EQ(CSplashWnd::GetSplash(), splash);
  // The key is consumed and the static pointer is cleared at once. The same key sent again returns
  // false, as there is no longer a splash to close.
  EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key, true));
  EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
  EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key, true));
  // Runs any deletion still posted for the closed splash inside this test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  CSplashWnd::EnableSplashScreen(false);
  CSplashWnd::ShowSplashScreen(nullptr);
  EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
}

TEST_F(StartupFixture, LayoutFileIsChosenByScreenHeightAndNeverOverASavedLayout) {
  // A separate install folder, so that "Reg" holds just the two layout files written below.
  testsupport::ScratchFolder install;
  std::filesystem::create_directories(install.File("Reg"));
  // Each file writes its own name under "Imported", so the registry tells afterwards which file
  // was read last.
  const std::string head =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\TessaroTeam software\\quorvelMold\\Imported]\n";
  testsupport::WriteText(install.File("Reg/L1024.reg"), head + "\"From\"=\"L1024\"\n");
  testsupport::WriteText(install.File("Reg/L600.reg"), head + "\"From\"=\"L600\"\n");
  TestApp app(install.Path());
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  platform::RegistryStore& registry = *app.GetRegistry();

  EXPECT_EQ(frame.ImportToolBarLayout(1024), install.File("Reg/L1024.reg"));
  EXPECT_EQ(registry.GetProfileString("Imported", "From", ""), "L1024");
  EXPECT_EQ(frame.ImportToolBarLayout(800), "");  // "L768.reg" is missing: skipped silently
  EXPECT_EQ(frame.ImportToolBarLayout(600), install.File("Reg/L600.reg"));
  EXPECT_EQ(registry.GetProfileString("Imported", "From", ""), "L600");

  // A stored "Bars" entry marks a saved layout. From here the import returns an empty string even
  // for a height whose file exists, and "From" keeps the earlier L600.
  registry.WriteProfileInt("QuorvelToolBarV1", "Bars", 1);
  EXPECT_EQ(frame.ImportToolBarLayout(1024), "");
  EXPECT_EQ(registry.GetProfileString("Imported", "From", ""), "L600");
  app.ExitInstance();
}

TEST_F(StartupFixture, FileHandOverKeepsTheFrameOnTopForASecond) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  frame.OnFileHandOver();  // no block: nothing happens
  EXPECT_FALSE(frame.IsTopmostTimerRunning());

  // The test plays the sending process: it creates the block under the per-user key that the frame
  // looks up. The variable stays in scope, so the block remains attached while the frame reads it.
  QSharedMemory block(QString::fromStdString(platform::UserSharedMemoryKey(CMainFrame::kHandOverMapping)));
  // An array, not a pointer, so sizeof counts the terminating zero as well: 20 characters plus 1
  // make 21 bytes.
  const char path[] = "/no/such/Drawing.ts1";
  ASSERT_TRUE(block.create(sizeof path));
  std::memcpy(block.data(), path, sizeof path);
  frame.OnFileHandOver();
  EXPECT_TRUE(frame.IsTopmostTimerRunning());
  EXPECT_TRUE(frame.windowFlags() & Qt::WindowStaysOnTopHint);
  QElapsedTimer clock;
  clock.start();
  // The timer fires only while events are processed. The 5000 ms limit ends the loop if it never
  // does.
  while (frame.IsTopmostTimerRunning() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(frame.IsTopmostTimerRunning());
  // The bound lies below a full second because the clock starts after the timer, and Qt's coarse
  // timers may fire a little early.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_FALSE(frame.windowFlags() & Qt::WindowStaysOnTopHint);
  // Changing the window flags hides a window in Qt, so this checks that the frame was shown again
  // after losing the top-most flag.
  EXPECT_TRUE(frame.isVisible());
  app.ExitInstance();
}
