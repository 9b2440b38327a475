// The main frame's chrome: toolbars and their customisation, the status bar panes, the MDI tab bar
// and the client background.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "StartupFixture.h"
#include "app/MainFrame.h"
#include "app/MdiTabBar.h"
#include "platform/RegistryStore.h"
#include "ui/CustomizeDialog.h"
#include "ui/PaneStatusBar.h"
#include "ui/ShellLayout.h"
#include "ui/ToolBarEx.h"

namespace {

// The "Format" bar as the resource defines it, with 0 for separators. 33750, 33743, 33821 and
// 33822 are the slots of the four pickers; the other four ids are plain buttons.
const std::vector<int> kFormatButtons = {33749, 33750, 33751, 0, 33742, 33743, 0, 33821, 33822, 33748};

// Screenshots go to the build folder's "screenshots" folder.
std::string ScreenshotPath(const char* name) {
  const std::filesystem::path out = std::filesystem::current_path() / "screenshots";
  // Does nothing if the folder is already there, so every test may ask for a path without
  // checking.
  std::filesystem::create_directories(out);
  return (out / name).string();
}

// Several passes, because handling one layout or show event can post further ones that a single
// pass might leave waiting.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Pairs of command id and check mark in menu order, so one comparison covers both.
std::vector<std::pair<int, bool>> MenuItems(QMenu* menu) {
  std::vector<std::pair<int, bool>> items;
  for (QAction* a : menu->actions()) items.emplace_back(a->data().toInt(), a->isChecked());
  return items;
}

}  // namespace

// Takes the addresses QDesktopServices is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QStringList urls;

 public slots:
  // Called through Qt's meta-object by its name "Open", so it has to remain a slot with a QUrl
  // parameter.
  void Open(const QUrl& url) { urls << url.toString(); }
};

TEST_F(StartupFixture, FormatBarHidesItsControlsDockedLeftAndCentresThemAtTheTop) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  CToolBarEx* format = frame.GetToolBar(325);
  frame.SetToolBarVisibility(325, 1, true);
  Settle();
  ASSERT_TRUE(format->isVisible());
  EXPECT_FALSE(format->IsVertical());
  // At the top every control shows, vertically centred in its slot.
  for (QComboBox* box : {frame.m_pComboLayer, frame.m_pComboColor, frame.m_pComboHatchColor,
                         frame.m_pComboHatchTransparency}) {
    ASSERT_TRUE(box->isVisible());
    const QRect r = box->geometry();
    // Allows one pixel for rounding, as half of an odd height difference cannot be split evenly.
    EXPECT_LE(std::abs(r.top() - CenteredControlTop(format->height(), r.height())), 1) << r.top();
  }

  // A floating width of 900 wraps the bar docked on the left to 112 pixels, controls hidden.
  format->SetFloatingWidth(900);
  EXPECT_EQ(format->GetVerticalWrapWidth(), 112);
  frame.DockControlBarEx(format, Qt::LeftToolBarArea, QRect(0, 100, 30, 30));
  Settle();
  EXPECT_EQ(frame.toolBarArea(format), Qt::LeftToolBarArea);
  EXPECT_TRUE(format->IsVertical());
  for (QComboBox* box :
       {frame.m_pComboLayer, frame.m_pComboColor, frame.m_pComboHatchColor, frame.m_pComboHatchTransparency})
    EXPECT_FALSE(box->isVisible());
  // Hiding the controls does not take them out of the button list; the ids are still the full set.
  EXPECT_EQ(format->GetButtonIds(), kFormatButtons);
  // The buttons sit in a block 112 pixels wide: 26-pixel buttons, four to a row with the separators.
  QWidget* block = format->GetVerticalBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->isVisible());
  EXPECT_EQ(block->width(), 112);
  const QList<QToolButton*> buttons = block->findChildren<QToolButton*>();
  // Ten entries less two separators and four hidden pickers leave four buttons.
  ASSERT_EQ(buttons.size(), 4);  // 33749, 33751, 33742, 33748
  EXPECT_EQ(buttons[0]->pos(), QPoint(0, 0));
  EXPECT_EQ(buttons[1]->pos(), QPoint(26, 0));
  // Two buttons end at 52 and the separator takes 8 more, which gives 60. This button ends at 86;
  // after the next separator a fourth would start at 94 and end at 120, past the 112 limit, so it
  // goes to the next row at y 26. Two rows of 26 make the height of 52.
  EXPECT_EQ(buttons[2]->pos(), QPoint(60, 0));
  EXPECT_EQ(buttons[3]->pos(), QPoint(0, 26));
  EXPECT_EQ(block->height(), 52);
  EXPECT_GE(format->width(), 112);
  {
    // The hidden controls cannot be taken off the side-docked bar; buttons can.
    CCustomizeDialog dlg(*format, &frame);
    // Index 1 is 33750, the layer picker. It is hidden while the bar is docked at the side, so the
    // request is refused and the list stays whole.
    dlg.RemoveButton(1);
    EXPECT_EQ(format->GetButtonIds(), kFormatButtons);
    // Index 0 is the plain button 33749, so this removal works and 33750 moves to the front.
    dlg.RemoveButton(0);
    EXPECT_EQ(format->GetButtonIds().front(), 33750);
    dlg.Reset();
    EXPECT_EQ(format->GetButtonIds(), kFormatButtons);
  }

  // Back at the top the controls show again.
  frame.DockControlBarEx(format, Qt::TopToolBarArea, QRect(2000, 5, 30, 30));
  Settle();
  EXPECT_FALSE(format->IsVertical());
  // The wrapped block exists only while the bar is vertical. Code that keeps the pointer across a
  // docking change would hold a stale one.
  EXPECT_EQ(format->GetVerticalBlock(), nullptr);
  EXPECT_TRUE(frame.m_pComboLayer->isVisible());
  app.ExitInstance();
}

TEST_F(StartupFixture, FlatBarsInOneRowTouchAndDockingKeepsTheRowOrder) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  frame.SetToolBarVisibility(294, 1, false);
  frame.SetToolBarVisibility(295, 1, true);
  Settle();
  CToolBarEx* main = frame.GetToolBar(128);
  CToolBarEx* modify = frame.GetToolBar(294);
  CToolBarEx* snap = frame.GetToolBar(295);
  ASSERT_EQ(main->y(), snap->y());
  // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the first pixel after
  // it; equality means no gap and no overlap.
  EXPECT_EQ(main->geometry().right() + 1, modify->x());
  EXPECT_EQ(modify->geometry().right() + 1, snap->x());

  // Dropped at the row's start, the "Snap" bar comes first.
  frame.DockControlBarEx(snap, Qt::NoToolBarArea, QRect(0, main->y(), 10, main->height()));
  Settle();
  EXPECT_LT(snap->x(), main->x());
  EXPECT_EQ(snap->geometry().right() + 1, main->x());
  app.ExitInstance();
}

// Three app runs in separate scopes, each ended before the next starts, so a later run sees only
// what was stored. The first customises the bar, the second restores and resets it, the third
// starts from a damaged value.
TEST_F(StartupFixture, CustomiseRunResetsAndStoresTheOptionsAtTheHeadOfTheValue) {
  const std::string shot = ScreenshotPath("customize_toolbar.png");
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame& frame = *app.GetMainWnd();
    CToolBarEx* format = frame.GetToolBar(325);
    // The number in the value name is the bar's place in the toolbar table counted from 1, not its
    // id: 325 is fifth and 135 is tenth. Reordering the table would therefore attach stored
    // layouts to other bars.
    EXPECT_EQ(format->GetStateValueName(), "ToolBarEx5");
    EXPECT_EQ(frame.GetToolBar(128)->GetStateValueName(), "ToolBarEx1");
    EXPECT_EQ(frame.GetToolBar(135)->GetStateValueName(), "ToolBarEx10");
    // No stored value: the resource's buttons, no text labels, small images.
    EXPECT_EQ(format->GetButtonIds(), kFormatButtons);
    EXPECT_EQ(format->GetTextOption(), 2);
    EXPECT_EQ(format->GetIconOption(), 0);
    EXPECT_EQ(format->toolButtonStyle(), Qt::ToolButtonIconOnly);

    frame.SetToolBarVisibility(325, 1, true);
    CCustomizeDialog dlg(*format, &frame);
    EXPECT_EQ(dlg.windowTitle(), "Customize Toolbar - Format");
    ASSERT_EQ(dlg.GetTextOptionsBox()->count(), 3);
    EXPECT_EQ(dlg.GetTextOptionsBox()->itemText(1), "Selective Text on Right");
    EXPECT_EQ(dlg.GetTextOptionsBox()->currentIndex(), 2);
    // Separators count as entries here, so the list has all ten rows.
    EXPECT_EQ(dlg.GetCurrentList()->count(), 10);
    EXPECT_EQ(dlg.GetAvailableList()->count(), 1);  // the separator

    // Remove the first two buttons (the layer picker among them), move one, text beside icons.
    dlg.RemoveButton(0);
    dlg.RemoveButton(0);
    dlg.MoveButton(0, 1);
    EXPECT_EQ(format->GetButtonIds(), (std::vector<int>{0, 33751, 33742, 33743, 0, 33821, 33822, 33748}));
    // The separator is still offered, and the two removed buttons join it.
    EXPECT_EQ(dlg.GetAvailableList()->count(), 3);
    EXPECT_FALSE(frame.m_pComboLayer->isVisible());
    dlg.SetTextOption(1);
    EXPECT_EQ(format->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The layer picker comes back at the end, in its slot.
    dlg.AddButton(2, -1);
    EXPECT_EQ(format->GetButtonIds().back(), 33750);
    Settle();
    EXPECT_TRUE(frame.m_pComboLayer->isVisible());
    dlg.show();
    Settle();
    EXPECT_TRUE(dlg.grab().toImage().save(QString::fromStdString(shot)));
    // Changes show on the bar at once, but the stored value is checked only after Finish().
    dlg.Finish();
    dlg.close();

    platform::RegistryStore registry(RegistryFile());
    std::vector<uint8_t> value;
    ASSERT_TRUE(registry.GetProfileBinary("Settings", "ToolBarEx5", &value));
    ASSERT_GE(value.size(), 8u);
    // The value starts with two 32-bit little-endian numbers: the icon option 0, then the text
    // option 1. Changing this order would make stored values unreadable.
    EXPECT_EQ(std::vector<uint8_t>(value.begin(), value.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));
    // The fourth bar was not customised, so it must not have a value of its own.
    EXPECT_FALSE(registry.GetProfileBinary("Settings", "ToolBarEx4", &value));
    app.ExitInstance();
  }
  {
    // The next start restores the customised bar; Reset brings back the resource's buttons.
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame& frame = *app.GetMainWnd();
    CToolBarEx* format = frame.GetToolBar(325);
    // The exact order left by the first run, with the layer picker at the end.
    EXPECT_EQ(format->GetButtonIds(),
              (std::vector<int>{0, 33751, 33742, 33743, 0, 33821, 33822, 33748, 33750}));
    EXPECT_EQ(format->GetTextOption(), 1);
    // Option 1 gives 24-pixel images. It is set so that the reset has something to undo;
    // afterwards option 0 gives 20 pixels again.
    format->SetIconOptions(1);
    EXPECT_EQ(format->iconSize(), QSize(24, 24));
    CCustomizeDialog dlg(*format, &frame);
    EXPECT_EQ(dlg.GetTextOptionsBox()->currentIndex(), 1);
    dlg.Reset();
    EXPECT_EQ(format->GetButtonIds(), kFormatButtons);
    EXPECT_EQ(format->GetTextOption(), 2);
    EXPECT_EQ(dlg.GetTextOptionsBox()->currentIndex(), 2);
    dlg.Finish();
    EXPECT_EQ(format->GetIconOption(), 0);
    EXPECT_EQ(format->iconSize(), QSize(20, 20));
    platform::RegistryStore registry(RegistryFile());
    std::vector<uint8_t> value;
    // Reads the value back through the decoder, which proves that the reset state was stored and
    // not merely shown.
    ASSERT_TRUE(registry.GetProfileBinary("Settings", "ToolBarEx5", &value));
    ToolBarState state;
    ASSERT_TRUE(DecodeToolBarState(value, &state));
    EXPECT_EQ(state.buttons, kFormatButtons);
    EXPECT_EQ(state.textOption, 2);
    EXPECT_EQ(state.iconOption, 0);

    // A bad value leaves the resource's buttons.
    registry.WriteProfileBinary("Settings", "ToolBarEx3", {1, 2, 3});
    app.ExitInstance();
  }
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CToolBarEx* modify = app.GetMainWnd()->GetToolBar(294);
    // The three stored bytes cannot be decoded, so the bar comes up with its resource buttons
    // instead of an empty list.
    EXPECT_EQ(modify->GetButtonIds(),
              (std::vector<int>{33150, 33238, 33239, 0, 33848, 33857, 33862, 0, 33717}));
    // A double click runs the dialog modally; closing it stores a good value over the bad one.
    app.GetMainWnd()->SetToolBarVisibility(294, 1, true);
    bool ran = false;
    // Queued before the double click, because sending that event blocks until the dialog closes;
    // the timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&ran] {
      if (QWidget* dlg = QApplication::activeModalWidget()) {
        ran = dlg->windowTitle() == "Customize Toolbar - Modify";
        dlg->close();
      }
    });
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), modify->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(modify, &click);
    EXPECT_TRUE(ran);
    platform::RegistryStore registry(RegistryFile());
    std::vector<uint8_t> value;
    ToolBarState state;
    ASSERT_TRUE(registry.GetProfileBinary("Settings", "ToolBarEx3", &value));
    ASSERT_TRUE(DecodeToolBarState(value, &state));
    // Nine entries, two of them separators. The value that was damaged at startup now decodes.
    EXPECT_EQ(state.buttons.size(), 9u);
    app.ExitInstance();
  }
}

TEST_F(StartupFixture, GroupMenuListsTheVisibleBarsOfTheGroupAndHidingStoresTheFlag) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  frame.SetToolBarVisibility(295, 1, false);
  frame.SetToolBarVisibility(294, 1, true);
  std::unique_ptr<QMenu> menu = frame.GetToolBar(295)->CreateGroupMenu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  // The menu follows the toolbar table, so "Format" (325) comes last, whereas GetGroup() lists the
  // names alphabetically.
  EXPECT_EQ(texts, (QStringList{"Cad #1", "Modify", "Snap", "Format"}));
  // Bars that are hidden are listed as well; the check mark alone tells whether a bar is visible.
  EXPECT_EQ(MenuItems(menu.get()),
            (std::vector<std::pair<int, bool>>{{278, false}, {294, true}, {295, true}, {325, false}}));
  // The main bar belongs to no group, so callers must expect a null menu.
  EXPECT_EQ(frame.GetToolBar(128)->CreateGroupMenu(), nullptr);

  // Choosing "Modify" toggles it through the frame and stores the flag.
  menu->actions()[1]->trigger();
  EXPECT_FALSE(frame.GetToolBar(294)->isVisible());
  EXPECT_EQ(frame.GetToolbarShowFlag(294), 0);

  // The user hides the main toolbar: 0 is stored; the frame's own hide stores nothing.
  frame.ReleaseToolbarFlags();
  // Hidden directly and not through SetToolBarVisibility(), which is what makes it count as the
  // user's choice.
  frame.GetToolBar(128)->hide();
  // The default is 1, so a 0 can come only from the file.
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Toolbars", "ShowToolbar#128", 1), 0);
  frame.SetToolBarVisibility(295, -3, false);
  // The default 9 is no valid flag, so reading 1 proves that an entry exists and that hiding with
  // -3 left it alone.
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Toolbars", "ShowToolbar#295", 9), 1);
  frame.close();
  EXPECT_EQ(CIniFile(SettingsFile()).GetInt("Toolbars", "ShowToolbar#128", 0), 1);
  app.ExitInstance();
}

TEST_F(StartupFixture, IdleUpdateRunsWhenTheEventLoopWaits) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  frame.SetToolBarVisibility(278, 1, true);
  ASSERT_TRUE(frame.GetToolBar(278)->isVisible());
  // No child window is active: the next wait of the event loop leaves the main toolbar alone.
  QEventLoop loop;
  // Gives the loop 50 ms with nothing to do. OnIdleUpdateCmdUI() is not called by the test, so the
  // bar can disappear only if the frame runs the update itself.
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(frame.GetToolBar(278)->isVisible());
  EXPECT_TRUE(frame.GetToolBar(128)->isVisible());
  app.ExitInstance();
}

TEST_F(StartupFixture, StatusBarPanesAndTheirControls) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  CPaneStatusBar& bar = *frame.GetStatusBar();
  ASSERT_EQ(bar.GetCount(), 1);
  // The last remaining pane cannot be removed, so the bar always has at least one.
  EXPECT_FALSE(bar.RemovePane(0));
  EXPECT_EQ(bar.GetCount(), 1);

  CStatusPaneInfo first;
  ASSERT_TRUE(bar.GetPaneInfoEx(0, &first));
  first.strText = "Ready";
  ASSERT_TRUE(bar.SetPaneInfoEx(0, first));
  // The arguments are the pane id and the position. An id already in use is refused, and so is a
  // position past the end, such as 5 with two panes.
  ASSERT_TRUE(bar.AddPane(101, 0));
  EXPECT_FALSE(bar.AddPane(101, 1));
  EXPECT_FALSE(bar.AddPane(102, 5));
  CStatusPaneInfo info;
  // The new pane took position 0, so the one with the text "Ready" moved to position 1 together
  // with its description.
  ASSERT_TRUE(bar.GetPaneInfoEx(0, &info));
  EXPECT_EQ(info.nID, 101u);
  ASSERT_TRUE(bar.GetPaneInfoEx(1, &info));
  EXPECT_EQ(info.nID, 0u);
  EXPECT_EQ(info.strText, "Ready");  // the other panes keep their descriptions
  EXPECT_FALSE(bar.GetPaneInfoEx(2, &info));

  // A control in a pane; the disabled style disables it, clearing the bit enables it.
  info.nID = 101;
  info.cxWidth = 80;
  info.nStyle = 0;
  ASSERT_TRUE(bar.SetPaneInfoEx(0, info));
  auto* edit = new QLineEdit;
  // The last argument makes the bar destroy the control along with its pane, which the removal
  // below relies on.
  ASSERT_TRUE(bar.AddPaneControl(edit, 101, true));
  // No pane has the id 999, so the call fails. The label was given the bar as its parent, so it is
  // still freed with the bar.
  EXPECT_FALSE(bar.AddPaneControl(new QLabel(&bar), 999, false));
  Settle();
  EXPECT_TRUE(edit->isVisible());
  // The control fills its pane less a margin of 2 pixels on each side.
  EXPECT_EQ(edit->geometry(), bar.GetItemRect(0).adjusted(2, 2, -2, -2));
  info.nStyle = SBPS_DISABLED;
  ASSERT_TRUE(bar.SetPaneInfoEx(0, info));
  EXPECT_FALSE(edit->isEnabled());
  info.nStyle = 0;
  ASSERT_TRUE(bar.SetPaneInfoEx(0, info));
  EXPECT_TRUE(edit->isEnabled());

  // A control in the last, stretched pane ends where the size grip begins.
  ASSERT_TRUE(bar.AddPane(103, 2));
  CStatusPaneInfo last;
  ASSERT_TRUE(bar.GetPaneInfoEx(2, &last));
  last.nStyle = SBPS_STRETCH;
  ASSERT_TRUE(bar.SetPaneInfoEx(2, last));
  auto* label = new QLabel("x");
  ASSERT_TRUE(bar.AddPaneControl(label, 103, true));
  bar.setSizeGripEnabled(true);
  bar.resize(900, bar.height());
  Settle();
  const int grip = bar.style()->pixelMetric(QStyle::PM_SmallIconSize);
  // The right edge is counted from the bar's width: with a 16-pixel grip it is 900 - 16 - 2 - 2 =
  // 880.
  EXPECT_EQ(label->geometry().right() + 1, 900 - grip - 2 - 2);

  // Removing a pane destroys its auto-destroy control.
  QPointer<QLineEdit> watched = edit;
  ASSERT_TRUE(bar.AddPane(104, 3));
  ASSERT_EQ(bar.GetCount(), 4);
  // Four panes become three, and adding 105 makes four again, now with extra panes on both sides
  // of the one with id 0.
  ASSERT_TRUE(bar.RemovePane(101));
  EXPECT_TRUE(watched.isNull());
  ASSERT_TRUE(bar.AddPane(105, 1));
  ASSERT_EQ(bar.GetCount(), 4);
  // Removes every added pane wherever it stands and keeps the original one, recognised by its id
  // 0.
  frame.RemoveExtraPanes();
  ASSERT_EQ(bar.GetCount(), 1);
  ASSERT_TRUE(bar.GetPaneInfoEx(0, &info));
  EXPECT_EQ(info.nID, 0u);
  app.ExitInstance();
}

TEST_F(StartupFixture, TabBarFollowsTheChildWindows) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  QMdiArea* client = frame.GetMdiClient();
  CMdiTabBar* tabs = frame.GetTabBar();
  Settle();
  // Measured before any child exists, as the reference for the space the tab bar takes later.
  const int fullHeight = client->height();
  EXPECT_FALSE(tabs->isVisible());

  QMdiSubWindow* one = client->addSubWindow(new QWidget);
  one->setWindowTitle("One");
  one->show();
  Settle();
  EXPECT_EQ(tabs->count(), 1);
  // A single child already has its tab, but the bar appears only from the second child on, so the
  // client area keeps its full height.
  EXPECT_FALSE(tabs->isVisible());
  EXPECT_EQ(client->height(), fullHeight);

  QMdiSubWindow* two = client->addSubWindow(new QWidget);
  two->setWindowTitle("Two");
  two->show();
  client->setActiveSubWindow(two);
  Settle();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_EQ(tabs->tabText(0), "One");
  EXPECT_EQ(tabs->tabText(1), "Two");
  EXPECT_EQ(tabs->currentIndex(), 1);
  // The visible tab bar takes 26 pixels at the top, and the client starts right below it.
  EXPECT_EQ(client->height(), fullHeight - 26);
  EXPECT_EQ(tabs->y(), 0);
  EXPECT_EQ(client->y(), 26);
  frame.SetToolBarVisibility(325, 1, false);
  frame.DockControlBarEx(frame.GetToolBar(325), Qt::LeftToolBarArea, QRect(0, 200, 30, 30));
  Settle();
  EXPECT_TRUE(frame.grab().toImage().save(QString::fromStdString(ScreenshotPath("mainframe_tabs.png"))));

  // Renaming changes the tab; choosing a tab activates its child.
  one->setWindowTitle("First");
  // Checked without Settle(), so the new title must reach the tab directly when it is set.
  EXPECT_EQ(tabs->tabText(0), "First");
  tabs->setCurrentIndex(0);
  EXPECT_EQ(client->activeSubWindow(), one);

  // A closed child's tab goes; with one child left the bar hides again.
  two->close();
  // Closing alone need not destroy a sub-window in Qt, so it is deleted explicitly. The tab is
  // expected to go, and the pointer is not used again.
  delete two;
  Settle();
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), "First");
  EXPECT_FALSE(tabs->isVisible());
  EXPECT_EQ(client->height(), fullHeight);
  app.ExitInstance();
}

TEST_F(StartupFixture, BackgroundPaintsTheColourTitleAndLinks) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  CMdiClientBackground& background = *frame.GetBackground();

  const QFont title = BackgroundTitleFont(1200);
  EXPECT_EQ(title.pixelSize(), 100);
  EXPECT_NEAR(QFontMetrics(title).averageCharWidth(), 40, 2);
  EXPECT_TRUE(title.italic());

  QImage image(1200, 800, QImage::Format_RGB32);
  // Black is not a colour the background is expected to show, so an area left unpainted fails the
  // checks below.
  image.fill(Qt::black);
  {
    QPainter p(&image);
    background.Paint(p, image.rect());
  }
  EXPECT_TRUE(image.save(QString::fromStdString(ScreenshotPath("mdi_background.png"))));
  EXPECT_FALSE(background.HasPicture());  // no "Sfondo.bmp": the solid colour
  // The value is opaque with red 1, green 88 and blue 129. The three sample points lie away from
  // the text.
  EXPECT_EQ(image.pixel(0, 0), 0xFF015881u);
  EXPECT_EQ(image.pixel(1199, 799), 0xFF015881u);
  EXPECT_EQ(image.pixel(10, 400), 0xFF015881u);
  // The title in the lower right third, the forum lines centred at the bottom, the web line.
  // Pixels of a colour, within the blending of anti-aliased text.
  auto count = [&](QRect r, QRgb c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        // A pixel counts when each channel is less than 48 away from the wanted colour, which
        // takes in the blended edges of the letters.
        n += std::abs(qRed(p) - qRed(c)) < 48 && std::abs(qGreen(p) - qGreen(c)) < 48 &&
             std::abs(qBlue(p) - qBlue(c)) < 48;
      }
    return n;
  };
  EXPECT_GT(count(QRect(300, 525, 840, 110), qRgb(255, 224, 0)), 2000);
  // Half the title's brightness in a rectangle that reaches a little further down and right: the
  // shadow behind the letters.
  EXPECT_GT(count(QRect(300, 528, 842, 110), qRgb(128, 112, 0)), 100);
  EXPECT_EQ(count(QRect(0, 0, 1200, 500), qRgb(255, 224, 0)), 0);
  // The thin forum lines: lighter than the ground, the address yellowish, the caption greyish.
  auto inked = [&](QRect r, bool yellow) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        // The ground has a red value of 1, so more than 60 means text. Yellowish text has blue
        // more than 20 below red; for greyish text blue may lie at most 9 below it.
        n += qRed(p) > 60 && (yellow ? qBlue(p) < qRed(p) - 20 : qBlue(p) > qRed(p) - 10);
      }
    return n;
  };
  EXPECT_GT(inked(QRect(450, 760, 300, 15), false), 100);
  EXPECT_GT(inked(QRect(400, 775, 400, 15), true), 100);
  // The forum lines are centred, so the strip to their left must hold no text pixel of either
  // kind.
  EXPECT_EQ(inked(QRect(0, 740, 400, 60), false) + inked(QRect(0, 740, 400, 60), true), 0);
  EXPECT_GT(count(QRect(600, 672, 540, 32), qRgb(255, 255, 0)), 200);
  // The link is 150 wide and centred: (1200 - 150) / 2 = 525.
  EXPECT_EQ(background.GetForumLink(), QRect(525, 775, 150, 15));

  // The hand cursor over the forum link, not beside it.
  Settle();
  QWidget* viewport = frame.GetMdiClient()->viewport();
  QImage shown(viewport->size(), QImage::Format_RGB32);
  {
    QPainter p(&shown);
    // The link rectangles belong to the last painted size. Painting once at the viewport's size
    // moves them from the 1200 by 800 image to where the mouse events below will look.
    background.Paint(p, viewport->rect());
  }
  const QRect forum = background.GetForumLink();
  // The event is sent straight to the viewport, so the real mouse pointer plays no part in the
  // result.
  QMouseEvent inside(QEvent::MouseMove, QPointF(forum.center()),
                     viewport->mapToGlobal(QPointF(forum.center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
  QApplication::sendEvent(viewport, &inside);
  EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
  const QPointF away(forum.left() - 5, forum.center().y());
  QMouseEvent outside(QEvent::MouseMove, away, viewport->mapToGlobal(away), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &outside);
  EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);

  // Releasing the left button over a link opens its address.
  UrlRecorder opened;
  // Sends https addresses to the recorder, so no browser opens during the test.
  QDesktopServices::setUrlHandler("https", &opened, "Open");
  auto release = [&](QPointF at) {
    QMouseEvent up(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(viewport, &up);
  };
  release(QPointF(forum.center()));
  // This release is 5 pixels beside the link and must open nothing; the list below therefore has
  // two entries for three releases.
  release(away);
  release(QPointF(background.GetWebLink().center()));
  // The recorder lives on the stack, so the handler is taken off before it goes out of scope.
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(opened.urls,
            (QStringList{"https://forum.quorvelmold.example/", "https://www.quorvelmold.example/"}));
  app.ExitInstance();
}

TEST(MdiClientBackground, DrawsSfondoBmpAndKeepsTheColourWhenItIsUnreadable) {
  testsupport::ScratchFolder folder;
  // Smaller than the painted area, so that both the picture and the ground around it can be
  // sampled.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(qRgb(200, 10, 20));
  ASSERT_TRUE(picture.save(QString::fromStdString(folder.Path() + "Sfondo.bmp"), "BMP"));
  QMdiArea area;
  CMdiClientBackground background(&area, folder.Path());
  QImage image(600, 400, QImage::Format_RGB32);
  {
    QPainter p(&image);
    background.Paint(p, image.rect());
  }
  EXPECT_TRUE(background.HasPicture());
  EXPECT_EQ(image.pixel(0, 0), qRgb(200, 10, 20));
  // The picture is drawn once at its own size from the top left corner: (39, 29) is its last
  // pixel, and (40, 30) already shows the solid colour.
  EXPECT_EQ(image.pixel(39, 29), qRgb(200, 10, 20));
  EXPECT_EQ(image.pixel(40, 30), 0xFF015881u);

  testsupport::ScratchFolder broken;
  {
    FILE* f = std::fopen((broken.Path() + "Sfondo.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Starts with the "BM" signature of a bitmap but has no valid header after it, so the file
    // exists and still fails to load.
    std::fputs("BM not a bitmap at all", f);
    std::fclose(f);
  }
  CMdiClientBackground solid(&area, broken.Path());
  {
    QPainter p(&image);
    // Paints over the same image, whose corner still holds the picture's colour. The last check
    // thus proves that the solid ground was really drawn.
    solid.Paint(p, image.rect());
  }
  EXPECT_FALSE(solid.HasPicture());
  EXPECT_EQ(image.pixel(0, 0), 0xFF015881u);
}

#include "ShellChromeTest.moc"
