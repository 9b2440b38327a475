// Main frame: creation, menu commands, toolbar visibility, layout and the file hand-over.
#include "app/MainFrame.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

#include "app/MdiTabBar.h"
#include "app/QuorvelMoldApp.h"
#include "app/RasterUnitDlg.h"
#include "app/SplashWnd.h"
#include "platform/FileLookup.h"
#include "platform/LocalMessages.h"
#include "platform/RegistryStore.h"
#include "platform/SharedMemory.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "ui/ComboBoxSuper.h"
#include "ui/DockBarEx.h"
#include "ui/PaneStatusBar.h"
#include "ui/ToolBarEx.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// One toolbar's row. LoadFrame copies the id and the loaded caption into the frame's own lists,
// while the buttons are read from the table when CreateToolBar looks up the id.
struct ToolBarDef {
  int id;
  unsigned captionId;
  std::vector<int> buttons;
};

// The ten toolbars in creation order with their buttons (0 a separator).
const std::vector<ToolBarDef>& ToolBarTable() {
  static const std::vector<ToolBarDef> table = {
      {128, 63235, {32771, 0, 57667}},
      {278, 63237, {32797, 34090, 57601, 57603, 0,     32771, 0,     33235, 33233, 33234, 0,     33152, 33227,
                    0,     33142, 33794, 32807, 32808, 32817, 33198, 33202, 33682, 0,     34046, 57607, 57609,
                    0,     33586, 33811, 0,     34071, 33895, 33894, 33896, 0,     57667, 0,     33692}},
      {294, 63241, {33150, 33238, 33239, 0, 33848, 33857, 33862, 0, 33717}},
      {295,
       63242,
       {33882, 33210, 33211, 33756, 0, 33788, 33158, 33159, 33758, 33165, 33166, 0, 33757, 0, 33729}},
      {325, 63274, {33749, 33750, 33751, 0, 33742, 33743, 0, 33821, 33822, 33748}},
      {469, 64034, {32797, 34090, 57601, 57603, 0,     32771, 0,     33235, 33233, 33234, 0,     33152, 33227,
                    0,     33142, 33794, 32807, 32808, 32817, 33198, 33682, 0,     34046, 57607, 57609, 0,
                    33586, 33811, 0,     34071, 33895, 33894, 33896, 0,     57667, 0,     34086}},
      {131,
       64035,
       {33150, 33238, 33239, 0, 33848, 33857, 33862, 0, 34092, 34093, 0, 34091, 34094, 34095, 0, 34088}},
      {130,
       64036,
       {33882, 33210, 33211, 33756, 0, 33788, 33158, 33159, 33758, 33165, 0, 33166, 0, 33757, 0, 34089}},
      {134, 64037, {33749, 33750, 33751, 0, 33742, 33743, 0, 34087}},
      {135, 64057, {34097, 34098, 34099, 34100, 34112, 0,     34115, 34139, 34122, 34121, 34123, 0,
                    34145, 34146, 34131, 34137, 0,     34149, 34143, 34151, 34113, 34114, 0,     34105}},
  };
  return table;
}

// Builds the settings key of a toolbar's flag: id 128 gives "ShowToolbar#128".
std::string ShowFlagKey(int id) { return "ShowToolbar#" + std::to_string(id); }

// Makes a fixed-width, read-only picker without a parent; the toolbar it is put on takes it over.
// The list height is turned into rows of 20 pixels: 400 gives 20 rows, 450 gives 22, and a height
// under 20 still gives one.
template <class Combo = QComboBox>
Combo* MakePicker(int width, int listHeight) {
  auto* box = new Combo;
  box->setEditable(false);
  box->setFixedWidth(width);
  box->setMinimumHeight(20);
  box->setMaxVisibleItems(std::max(1, listHeight / 20));
  return box;
}

}  // namespace

CMainFrame::CMainFrame(CQuorvelMoldApp& app) : m_app(app) { setObjectName(QStringLiteral("MainFrame128")); }

// Defined here because the header only declares CMessageWindow, and the unique_ptr needs the full
// type to delete it.
CMainFrame::~CMainFrame() = default;

// Builds the window in an order the steps depend on. The menu comes first, because toolbar buttons
// look up their commands in m_commands; the layout import comes before the bars, which read their
// stored state as they are created; the saved layout is restored only when all bars exist.
bool CMainFrame::LoadFrame() {
  setWindowTitle(QString::fromStdString(platform::LoadString(57344)));
  setWindowState(windowState() | Qt::WindowMaximized);
  CreateMenu();

  m_pMdiArea = new QMdiArea(this);
  m_pMdiArea->setObjectName(QStringLiteral("MdiClient"));
  m_pBackground = new CMdiClientBackground(m_pMdiArea, m_app.GetInstallFolder());
  m_pTabBar = new CMdiTabBar;
  setCentralWidget(new CMdiClientHost(m_pMdiArea, m_pTabBar));
  // The idle update runs whenever the event loop is about to wait.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &CMainFrame::OnIdleUpdateCmdUI);

  // The main toolbar always starts visible.
  SetToolbarShowFlag(kMainToolBar, 1);

  // Sibling programs hand files over through the frame's window name; a name another running
  // copy holds leaves this frame without hand-overs.
  m_pMessageWindow = std::make_unique<platform::CMessageWindow>();
  // Runs for each message sent to the window name; codes other than the hand-over are ignored.
  m_pMessageWindow->onMessage = [this](uint32_t code) {
    if (code == platform::kWmUserHandOver) OnFileHandOver();
  };
  m_pMessageWindow->Listen(kWindowName);

  FrameEnableDockingEx(*this, Qt::AllToolBarAreas);
  m_pStatusBar = new CPaneStatusBar(this);
  m_pStatusBar->setObjectName(QStringLiteral("StatusBar59393"));
  m_pStatusBar->setMinimumHeight(28);
  m_pStatusBar->SetIndicators({0});
  setStatusBar(m_pStatusBar);

  QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen the height is 0, which selects the layout for the smallest screens.
  ImportToolBarLayout(screen ? screen->geometry().height() : 0);

  // Fills two parallel lists: the same index gives a bar's id and its caption, and CreateToolBars
  // and GetToolBarCaption rely on that.
  for (const ToolBarDef& def : ToolBarTable()) {
    m_toolBarIds.push_back(def.id);
    m_toolBarCaptions.push_back(platform::LoadString(def.captionId));
  }
  CreateToolBars();
  m_pTabBar->Create(m_pMdiArea, CMdiTabBar::TABS_AT_TOP | CMdiTabBar::TABS_MIN_TWO);

  // SaveBarLayout writes "Bars" as 1, so 0 means that no layout has been saved yet and the
  // creation order stands.
  if (m_app.GetRegistry() && m_app.GetRegistry()->GetProfileInt(kLayoutSection, "Bars", 0) != 0)
    LoadBarLayout();

  CSplashWnd::MakeTopmost();

  // The restored layout may have made bars visible. Hiding them with mode -3 leaves their stored
  // flags alone, and the main toolbar then comes back by its flag, set to 1 above.
  HideAllToolBars();
  SetToolBarVisibility(kMainToolBar, -2, true);
  setAcceptDrops(true);
  UpdateCommandUI();
  return true;
}

// Fills the menu bar and, through AddCommand, the m_commands map that FindCommand, UpdateCommandUI
// and CreateToolBar search. A command missing from the map can't be run by a toolbar button
// through the frame.
void CMainFrame::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("Menu128"));
  QMenu* file = bar->addMenu(Text("MENU128_FILE"));
  AddCommand(file, ID_APP_EXIT, "MENU128_EXIT");
  // This entry sits on the bar itself and opens no menu, so it is registered by hand instead of
  // through AddCommand.
  QAction* projects = bar->addAction(Text("MENU128_PROJECTS"));
  projects->setData(ID_PROJECTS);
  m_commands[ID_PROJECTS] = projects;
  connect(projects, &QAction::triggered, this, [this] { OnCommand(ID_PROJECTS); });

  QMenu* settings = bar->addMenu(Text("MENU128_SETTINGS"));
  AddCommand(settings, ID_UNIT_OF_MEASUREMENT, "MENU128_UNITS");
  QMenu* resolution = settings->addMenu(Text("MENU128_PREVIEW3D"));
  AddCommand(resolution, ID_PREVIEW3D_LOW, "MENU128_PREVIEW3D_LOW", true);
  AddCommand(resolution, ID_PREVIEW3D_NORMAL, "MENU128_PREVIEW3D_NORMAL", true);
  AddCommand(resolution, ID_PREVIEW3D_HIGH, "MENU128_PREVIEW3D_HIGH", true);
  AddCommand(settings, ID_DISABLE_3D, "MENU128_DISABLE3D", true);

  QMenu* help = bar->addMenu(Text("MENU128_HELP"));
  AddCommand(help, CQuorvelMoldApp::ID_MANUAL, "MENU128_MANUAL");
  AddCommand(help, CQuorvelMoldApp::ID_APP_ABOUT, "MENU128_ABOUT");

  // Handled by the frame, carried by no menu, button or key of the main window.
  AddCommand(nullptr, ID_REMOVE_NEAR_VERTICAL, "32818", true);
  AddCommand(nullptr, ID_HELP_INDEX, "MENU128_HELP_INDEX");

  // The check marks are read again as a menu opens, so changes made to the globals elsewhere show
  // up.
  for (QMenu* menu : {settings, resolution, help})
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

// Creates the action, enters it in m_commands and routes its click to OnCommand. With a null menu
// the action belongs to the frame and appears nowhere, yet FindCommand still finds it. A second
// call with the same id would replace the first entry in the map.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const char* textKey, bool checkable) {
  QAction* action = menu ? menu->addAction(Text(textKey)) : new QAction(Text(textKey), this);
  action->setData(id);
  action->setCheckable(checkable);
  if (id == ID_HELP_INDEX || id == CQuorvelMoldApp::ID_MANUAL || id == CQuorvelMoldApp::ID_APP_ABOUT)
    action->setIcon(DrawCommandIcon(id));
  m_commands[id] = action;
  // Bound to triggered and not to toggled: setChecked in UpdateCommandUI emits only toggled, so
  // refreshing the check marks can't run a command.
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  return action;
}

QAction* CMainFrame::FindCommand(int id) const {
  auto it = m_commands.find(id);
  return it == m_commands.end() ? nullptr : it->second;
}

// Single entry for menu items and the frame's own toolbar buttons. Unknown ids do nothing but
// still refresh the check marks.
void CMainFrame::OnCommand(int id) {
  switch (id) {
    case ID_APP_EXIT:
      // Goes through closeEvent, which saves the bar layout.
      close();
      break;
    case ID_PROJECTS:
      m_app.RunProjectsDialog(nullptr);
      break;
    case ID_UNIT_OF_MEASUREMENT:
      // Without a units object the dialog isn't opened.
      if (g_pUnits) {
        CRasterUnitDlg dlg(*g_pUnits, this);
        dlg.exec();
      }
      break;
    case ID_PREVIEW3D_LOW:
      // The three resolutions exclude each other only through this one value; the actions are in
      // no action group.
      g_nPreview3DResolution = 1;
      break;
    case ID_PREVIEW3D_NORMAL:
      g_nPreview3DResolution = 2;
      break;
    case ID_PREVIEW3D_HIGH:
      g_nPreview3DResolution = 3;
      break;
    case ID_REMOVE_NEAR_VERTICAL:
      g_bRemoveNearVertical = !g_bRemoveNearVertical;
      break;
    case ID_DISABLE_3D:
      g_bDisable3D = !g_bDisable3D;
      break;
    case ID_HELP_INDEX:
      m_app.WinHelp(0, 3);
      break;
    case CQuorvelMoldApp::ID_MANUAL:
      m_app.OnManual();
      break;
    case CQuorvelMoldApp::ID_APP_ABOUT:
      m_app.OnAppAbout();
      break;
    default:
      break;
  }
  // Qt flips a checkable item on each click, so choosing the resolution already in use would clear
  // its mark; this sets it again from the global.
  UpdateCommandUI();
}

// Copies the globals into the check marks, never the other way round. Commands without an action
// are skipped.
void CMainFrame::UpdateCommandUI() {
  auto check = [this](int id, bool on) {
    if (QAction* a = FindCommand(id)) a->setChecked(on);
  };
  check(ID_PREVIEW3D_LOW, g_nPreview3DResolution == 1);
  check(ID_PREVIEW3D_NORMAL, g_nPreview3DResolution == 2);
  check(ID_PREVIEW3D_HIGH, g_nPreview3DResolution == 3);
  check(ID_REMOVE_NEAR_VERTICAL, g_bRemoveNearVertical);
  check(ID_DISABLE_3D, g_bDisable3D);
}

// Creates the bars in table order, then applies pickers, button setup and stored state to each.
// The number in the stored name comes from the position, not the id: bar 128 is first and uses
// "ToolBarEx1".
void CMainFrame::CreateToolBars() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen 1024 is assumed, which selects the wider pickers.
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  for (size_t i = 0; i < m_toolBarIds.size(); ++i) {
    const int id = m_toolBarIds[i];
    if (!CreateToolBar(id, QString::fromStdString(m_toolBarCaptions[i]))) continue;
    CToolBarEx* bar = m_toolBars[id];
    // The pickers take the place of their buttons before the buttons are set up and the bar's
    // state is restored.
    if (id == kFormatToolBar || id == kFormatCamToolBar) InsertFormatControls(bar, screenWidth);
    bar->SetupButtons();
    // The bars take the values ToolBarEx1 to ToolBarEx10 in creation order.
    bar->SetStateValue(m_app.GetRegistry(), "ToolBarEx" + std::to_string(i + 1));
    bar->RestoreState();
  }
  ReplaceDockContexts(*this);
  FrameEnableDockingEx(*this, Qt::AllToolBarAreas);
}

// Builds one bar from its table row; false when the id has no row. Each button is either the
// frame's own command or one left to the active child, decided once here by whether m_commands
// holds its id.
bool CMainFrame::CreateToolBar(int id, const QString& caption) {
  const ToolBarDef* def = nullptr;
  for (const ToolBarDef& d : ToolBarTable())
    if (d.id == id) def = &d;
  if (!def) return false;
  auto* bar = new CToolBarEx(id, caption, this);
  for (int button : def->buttons) {
    QAction* action = bar->AddButton(button);
    if (button != 0) {
      // The buttons of this program's own commands run them; the modules' buttons have no handler here.
      if (QAction* command = FindCommand(button)) {
        action->setToolTip(command->text().remove('&'));
        connect(action, &QAction::triggered, this, [this, button] { OnCommand(button); });
      } else {
        // The active child's command; disabled while no child answers for it.
        action->setEnabled(false);
        m_childButtons.push_back(action);
        connect(action, &QAction::triggered, this, [this, button] {
          // Checked at click time, since the child may have changed or gone after the button was
          // created.
          if (m_pChildOwner && m_childCommands.command) m_childCommands.command(button);
        });
      }
    }
  }
  bar->SetStoredId(id);
  std::vector<std::string> group;
  auto captionOf = [this](int barId) { return GetToolBarCaption(barId); };
  // Two sets of bars share captions: bar 294 gets those of 278, 294, 295 and 325. Bar 128 is in
  // neither set and keeps an empty group.
  if (id == 278 || id == 294 || id == 295 || id == 325)
    group = {captionOf(278), captionOf(294), captionOf(295), captionOf(325)};
  else if (id == 469 || id == 131 || id == 130 || id == 134 || id == 135)
    group = {captionOf(469), captionOf(131), captionOf(130), captionOf(134), captionOf(135)};
  bar->SetGroup(group);
  // Two routes back to the frame: a toggle changes both bar and flag (mode -1), while a hide by
  // the user only stores 0 (mode 2).
  bar->m_onToggleBar = [this](int barId) { SetToolBarVisibility(barId, -1, true); };
  bar->m_onUserHide = [this](int storedId) { SetToolBarVisibility(storedId, 2, false); };
  addToolBar(Qt::TopToolBarArea, bar);
  m_toolBars[id] = bar;
  return true;
}

// Expects bar 325 or 134; whatever isn't 325 is treated as the Cam bar. At a screen width of 1024
// or more the layer picker is 250 wide and the color picker 120, below that 200 and 100.
void CMainFrame::InsertFormatControls(CToolBarEx* bar, int screenWidth) {
  const bool wide = screenWidth >= 1024;
  const bool cad = bar->GetId() == kFormatToolBar;
  // The pickers draw their items: the active CAD or CAM view fills them.
  QComboBox* layer = cad ? MakePicker<CComboBoxLayer>(wide ? 250 : 200, 400)
                         : MakePicker<CComboBoxLayerCam>(wide ? 250 : 200, 400);
  QComboBox* color = MakePicker<CComboBoxSuper>(wide ? 120 : 100, 400);
  // Buttons 33750 and 33743 stand in both bars' rows, whereas 33821 and 33822 are only in that of
  // 325, hence the split below.
  bar->ReplaceButton(33750, layer);
  bar->ReplaceButton(33743, color);
  if (cad) {
    m_pComboLayer = layer;
    m_pComboColor = color;
    m_pComboHatchColor = MakePicker<CComboBoxSuper>(120, 400);
    m_pComboHatchTransparency = MakePicker(80, 450);
    bar->ReplaceButton(33821, m_pComboHatchColor);
    bar->ReplaceButton(33822, m_pComboHatchTransparency);
  } else {
    m_pComboLayerCam = layer;
    m_pComboColorCam = color;
  }
}

CToolBarEx* CMainFrame::GetToolBar(int id) const {
  auto it = m_toolBars.find(id);
  return it == m_toolBars.end() ? nullptr : it->second;
}

// Also false while the bar is marked visible but the main window itself is hidden, as isVisible
// counts the parents.
bool CMainFrame::IsToolBarShown(int id) const {
  const CToolBarEx* bar = GetToolBar(id);
  return bar && bar->isVisible();
}

IMainWindow::SFormatPickers CMainFrame::GetFormatPickers() const {
  return {m_pComboLayer,    m_pComboColor,   m_pComboHatchColor, m_pComboHatchTransparency,
          m_pComboLayerCam, m_pComboColorCam};
}

bool CMainFrame::ShowHelpPage(const std::string& page) { return m_app.ShowHelpPage(page); }

int CMainFrame::GetLanguageCode() const { return m_app.GetLanguageCode(); }

void CMainFrame::SetLanguage(int code) { m_app.SetLanguage(code); }

// Gives an empty string for an id that isn't in the table.
std::string CMainFrame::GetToolBarCaption(int id) const {
  for (size_t i = 0; i < m_toolBarIds.size(); ++i)
    if (m_toolBarIds[i] == id) return m_toolBarCaptions[i];
  return std::string();
}

// Values held in memory win over the settings file, so a flag set before ReleaseToolbarFlags is
// read back at once.
int CMainFrame::GetToolbarShowFlag(int id) const {
  auto held = m_heldFlags.find(id);
  if (held != m_heldFlags.end()) return held->second;
  return CIniFile().GetInt("Toolbars", ShowFlagKey(id), 1);
}

void CMainFrame::SetToolbarShowFlag(int id, int flag) {
  if (m_bHoldFlags) {
    m_heldFlags[id] = flag;
    return;
  }
  CIniFile().WriteInt("Toolbars", ShowFlagKey(id), flag);
}

void CMainFrame::ReleaseToolbarFlags() {
  // Must be cleared before the loop: while it is set, SetToolbarShowFlag would put each value back
  // into m_heldFlags and nothing would reach the file.
  m_bHoldFlags = false;
  CIniFile::CBatch batch{CIniFile()};
  for (const auto& [id, flag] : m_heldFlags) SetToolbarShowFlag(id, flag);
  m_heldFlags.clear();
}

// The one place where the frame shows or hides a bar and keeps its flag in step. Unknown ids and
// unknown modes do nothing.
void CMainFrame::SetToolBarVisibility(int id, int mode, bool recalc) {
  CToolBarEx* bar = GetToolBar(id);
  if (!bar) return;
  bool show = false;
  switch (mode) {
    case -3:
      show = false;
      break;
    case -2:
      show = GetToolbarShowFlag(id) != 0;
      break;
    case -1:
      // Hides only when the flag is 1 and the bar is on screen. A bar with flag 1 that
      // HideAllToolBars has hidden is therefore shown by the first toggle.
      show = !(GetToolbarShowFlag(id) == 1 && bar->isVisible());
      SetToolbarShowFlag(id, show ? 1 : 0);
      break;
    case 0:
      show = false;
      SetToolbarShowFlag(id, 0);
      break;
    case 1:
      show = true;
      SetToolbarShowFlag(id, 1);
      break;
    case 2:
      // The bar has already been hidden by the user, so only the flag is stored and the code below
      // is skipped.
      SetToolbarShowFlag(id, 0);
      return;
    default:
      return;
  }
  if (show) {
    // Only showing changes this; OnIdleUpdateCmdUI compares it with the main toolbar to see
    // whether there is anything to put back.
    m_nLastShownToolBar = id;
    bar->setVisible(true);
  } else {
    // The frame's own hide must not count as the user's: the bar stores no flag meanwhile.
    const int stored = bar->GetStoredId();
    bar->SetStoredId(0);
    bar->setVisible(false);
    bar->SetStoredId(stored);
  }
  if (recalc) bar->updateGeometry();
}

// Decides by the stored flag alone: 0 leads to showing the bar and storing 1. The result is null
// for an unknown id.
CToolBarEx* CMainFrame::EnsureToolBarVisible(int id) {
  if (GetToolbarShowFlag(id) == 0) SetToolBarVisibility(id, 1, true);
  return GetToolBar(id);
}

void CMainFrame::HideAllToolBars() {
  // Mode -3 keeps the flags, so a later call with mode -2 can bring back what the user had.
  for (int id : m_toolBarIds) SetToolBarVisibility(id, -3, false);
}

void CMainFrame::ShowListedToolBars() {
  // Mode 1 also stores flag 1, and the list is emptied so that the request is served once.
  for (int id : m_toolBarsToShowAgain) SetToolBarVisibility(id, 1, false);
  m_toolBarsToShowAgain.clear();
}

void CMainFrame::RemoveExtraPanes() {
  CStatusPaneInfo info;
  // Index 1 is asked for each time because the panes behind a removed one move up; pane 0 stays.
  while (m_pStatusBar->GetCount() > 1 && m_pStatusBar->GetPaneInfoEx(1, &info))
    m_pStatusBar->RemovePane(info.nID);
}

void CMainFrame::DockControlBarEx(CToolBarEx* bar, Qt::ToolBarArea area, const QRect& rect) {
  if (!bar) return;
  if (area == Qt::NoToolBarArea) area = toolBarArea(bar);
  // Still no area means the bar isn't laid out in this window; it then goes to the top and the
  // rectangle is ignored.
  if (area == Qt::NoToolBarArea) {
    addToolBar(Qt::TopToolBarArea, bar);
    return;
  }
  DockToolBarAt(*this, bar, area, rect);
}

// Makes a child's commands the current ones. The previous owner is cleared first, so that the bar
// holds the frame's own menus when they are saved below; otherwise the earlier child's menus would
// be kept as the frame's.
void CMainFrame::SetChildCommands(QObject* owner, SChildCommands commands) {
  ClearChildCommands(m_pChildOwner);
  m_pChildOwner = owner;
  m_childCommands = std::move(commands);
  QMenuBar* bar = menuBar();
  // A child without menus leaves the frame's menu in place. Removing an action from the bar
  // doesn't delete it, so the saved ones can be added again.
  if (!m_childCommands.menus.empty()) {
    m_frameMenuActions = bar->actions();
    for (QAction* action : m_frameMenuActions) bar->removeAction(action);
    for (QMenu* menu : m_childCommands.menus) bar->addMenu(menu);
  }
  UpdateChildButtons();
}

void CMainFrame::ClearChildCommands(const QObject* owner) {
  // If child B has installed its commands before child A clears, A's call ends here and B's stay
  // in force.
  if (owner != m_pChildOwner) return;
  QMenuBar* bar = menuBar();
  // Menus of an owner already gone have left the bar with their actions.
  if (m_pChildOwner)
    for (QMenu* menu : m_childCommands.menus) bar->removeAction(menu->menuAction());
  // Added after the child's menus are gone and in the saved order, so the bar looks as it did
  // before.
  for (QAction* action : m_frameMenuActions) bar->addAction(action);
  m_frameMenuActions.clear();
  m_childCommands = SChildCommands();
  m_pChildOwner = nullptr;
  for (QAction* button : m_childButtons)
    if (button) button->setEnabled(false);
}

void CMainFrame::UpdateChildButtons() {
  if (!m_pChildOwner) {
    // The owner went without clearing: menu 128 back, buttons off.
    if (!m_frameMenuActions.isEmpty() || m_childCommands.command) ClearChildCommands(nullptr);
    return;
  }
  if (!m_childCommands.update) return;
  // Buttons of hidden bars wait until their bar shows (the next idle update).
  auto shown = [](const QAction* button) {
    const QList<QObject*> owners = button->associatedObjects();
    return std::any_of(owners.begin(), owners.end(), [](QObject* owner) {
      auto* widget = qobject_cast<QWidget*>(owner);
      return widget && widget->isVisible();
    });
  };
  for (QAction* button : m_childButtons)
    if (button && shown(button)) m_childCommands.update(button);
}

// Runs each time the event loop is about to wait, so it has to be cheap when nothing has changed:
// the two tests below return early while a child is active or the main toolbar was the last one
// shown.
void CMainFrame::OnIdleUpdateCmdUI() {
  UpdateChildButtons();
  if (m_pMdiArea && m_pMdiArea->activeSubWindow()) return;
  if (m_nLastShownToolBar == kMainToolBar) return;
  HideAllToolBars();
  SetToolBarVisibility(kMainToolBar, -2, true);
}

// Applies only while neither the imported nor the user's own section has "Bars" set, so later
// starts leave the layout alone.
std::string CMainFrame::ImportToolBarLayout(int screenHeight) {
  platform::RegistryStore* registry = m_app.GetRegistry();
  if (!registry) return std::string();
  if (registry->GetProfileInt(kImportedLayoutSection, "Bars", 0) != 0) return std::string();
  // Never over a layout the user already has.
  if (registry->GetProfileInt(kLayoutSection, "Bars", 0) != 0) return std::string();
  // The file is chosen by the largest step the height reaches: 1080 takes L1024.reg, 900 takes
  // L768.reg and 720 takes L600.reg.
  const char* name = screenHeight >= 1024 ? "L1024.reg" : screenHeight >= 768 ? "L768.reg" : "L600.reg";
  const std::string path = platform::FindFileNoCase(m_app.GetInstallFolder() + "Reg", name);
  if (!QFileInfo(QString::fromStdString(path)).isFile()) return std::string();
  // A negative result means that the import failed and is reported as an empty path.
  return registry->ImportRegFile(path) >= 0 ? path : std::string();
}

void CMainFrame::SaveBarLayout() {
  platform::RegistryStore* registry = m_app.GetRegistry();
  if (!registry) return;
  // This mark is what LoadFrame and ImportToolBarLayout test at the next start.
  registry->WriteProfileInt(kLayoutSection, "Bars", 1);
  const QByteArray state = saveState();
  registry->WriteProfileBinary(kLayoutSection, "State", std::vector<uint8_t>(state.begin(), state.end()));
}

// The registry isn't tested here; LoadFrame calls this only after finding one. Without a stored
// "State" the bars stay where they were created.
void CMainFrame::LoadBarLayout() {
  std::vector<uint8_t> state;
  if (m_app.GetRegistry()->GetProfileBinary(kLayoutSection, "State", &state))
    restoreState(
        QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size())));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Stored before the base class handles the close, together with the layout, so the next start
  // finds the main toolbar switched on.
  SetToolbarShowFlag(kMainToolBar, 1);
  SaveBarLayout();
  QMainWindow::closeEvent(event);
}

// False before LoadFrame has run and when the window name couldn't be taken.
bool CMainFrame::IsTakingMessages() const { return m_pMessageWindow && m_pMessageWindow->IsListening(); }

void CMainFrame::OnFileHandOver() {
  std::optional<std::string> path = platform::ReadSharedMemoryText(kHandOverMapping);
  if (!path) return;
  // An existing file would go to the document opening; with no document kind registered it
  // opens nothing, so the path read (bounded by the block's size) is not used further.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Changing a window flag hides a window in Qt, so it has to be shown again.
  show();
  raise();
  activateWindow();
  // A second hand-over within the second restarts the countdown, so the window stays on top for a
  // full second after the last one.
  if (m_nTopmostTimer) killTimer(m_nTopmostTimer);
  m_nTopmostTimer = startTimer(kTopmostTimerMs);
}

void CMainFrame::timerEvent(QTimerEvent* event) {
  // Only the topmost timer is handled here; others go to the base class. Resetting the id to 0
  // makes IsTopmostTimerRunning false.
  if (event->timerId() == m_nTopmostTimer) {
    killTimer(m_nTopmostTimer);
    m_nTopmostTimer = 0;
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Taking the flag away hides the window just as setting it did.
    show();
    raise();
    activateWindow();
    return;
  }
  QMainWindow::timerEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only when the drag was accepted, so dropEvent sees only drags that carry
  // URLs.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // No document kind is registered: the dropped files are taken and nothing is opened.
  activateWindow();
  event->acceptProposedAction();
}

// Returning null suppresses the context menu in which QMainWindow would list the toolbars for
// switching on and off; that menu would bypass SetToolBarVisibility.
QMenu* CMainFrame::createPopupMenu() { return nullptr; }
