// The main window: an MDI frame with the menu of frame 128, ten toolbars and a status bar.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/MainWindow.h"

class CQuorvelMoldApp;
class CMdiClientBackground;
class CMdiTabBar;
class CPaneStatusBar;
class CToolBarEx;
namespace platform {
class CMessageWindow;
}
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;

class CMainFrame : public QMainWindow, public IMainWindow {
  Q_OBJECT

 public:
  // Menu and toolbar commands of frame 128.
  enum : int {
    ID_APP_EXIT = 57665,
    ID_PROJECTS = 32771,
    ID_UNIT_OF_MEASUREMENT = 32772,
    ID_PREVIEW3D_LOW = 32810,
    ID_PREVIEW3D_NORMAL = 32811,
    ID_PREVIEW3D_HIGH = 32812,
    ID_REMOVE_NEAR_VERTICAL = 32818,
    ID_DISABLE_3D = 32820,
    ID_HELP_INDEX = 57667,
  };
  static constexpr int kMainToolBar = 128;
  static constexpr int kFormatToolBar = 325;
  static constexpr int kFormatCamToolBar = 134;
  // The timer that ends the temporary topmost state after a file hand-over.
  static constexpr int kTopmostTimerMs = 1000;
  static constexpr const char* kLayoutSection = "QuorvelToolBarV1";
  static constexpr const char* kImportedLayoutSection = "TessaroToolBarV1";
  static constexpr const char* kHandOverMapping = "NomeFileDaAprire";
  // The name under which the frame takes messages from sibling programs.
  static constexpr const char* kWindowName = "QuorvelMold";

  explicit CMainFrame(CQuorvelMoldApp& app);
  ~CMainFrame() override;

  // The creation sequence; false when the frame cannot be made.
  bool LoadFrame();
  CQuorvelMoldApp& GetApp() const { return m_app; }

  // Toolbar visibility. mode: -3 hide without storing, -2 as the stored flag says, -1 toggle,
  // 0 hide and store 0, 1 show and store 1, 2 store 0 only.
  void SetToolBarVisibility(int id, int mode, bool recalc) override;
  CToolBarEx* EnsureToolBarVisible(int id);
  void HideAllToolBars() override;
  void ShowListedToolBars();
  void RemoveExtraPanes() override;
  // Docks the bar on the area (its current one for NoToolBarArea) at the rectangle's row and place.
  void DockControlBarEx(CToolBarEx* bar, Qt::ToolBarArea area, const QRect& rect);
  std::string GetToolBarCaption(int id) const;
  CToolBarEx* GetToolBar(int id) const;
  int GetLastShownToolBar() const { return m_nLastShownToolBar; }
  const std::vector<int>& GetToolBarIds() const { return m_toolBarIds; }
  // Toolbars the CAM child frame asks to show again.
  std::vector<int> m_toolBarsToShowAgain;

  // The visibility flags of the settings file (section "Toolbars", "ShowToolbar#<id>", default 1).
  // Until ReleaseToolbarFlags, while the user's data folders are not set, writes are kept here
  // and reads see them; ReleaseToolbarFlags then writes them to the user's settings file.
  int GetToolbarShowFlag(int id) const override;
  void SetToolbarShowFlag(int id, int flag);
  void ReleaseToolbarFlags();

  // The idle update: with no MDI child active only the main toolbar stays, as its flag says.
  void OnIdleUpdateCmdUI();
  // Brings the check and enable states of the commands up to date.
  void UpdateCommandUI();
  // The file hand-over of the sibling CAD program: reads the path from the user's shared block
  // "NomeFileDaAprire", opens nothing (no document kind), and keeps the frame on top for a second.
  // Reached by the hand-over message sent to the frame's window name.
  void OnFileHandOver();
  bool IsTakingMessages() const;
  // First-run layout import for a screen height; the file imported, empty when none.
  std::string ImportToolBarLayout(int screenHeight);

  // The active child's commands (see IMainWindow).
  void SetChildCommands(QObject* owner, SChildCommands commands) override;
  // Menu 128 again and the child's buttons disabled; only for the owner that installed them.
  void ClearChildCommands(const QObject* owner) override;
  // The toolbar buttons the frame does not handle, brought up to date by the active child.
  void UpdateChildButtons();

  // The command's action (menu item or toolbar button), null when the frame has none.
  QAction* FindCommand(int id) const;
  void OnCommand(int id);
  QMdiArea* GetMdiClient() const { return m_pMdiArea; }
  CMdiTabBar* GetTabBar() const { return m_pTabBar; }
  CMdiClientBackground* GetBackground() const { return m_pBackground; }
  CPaneStatusBar* GetStatusBar() const override { return m_pStatusBar; }
  bool IsToolBarShown(int id) const override;
  SFormatPickers GetFormatPickers() const override;
  bool ShowHelpPage(const std::string& page) override;
  int GetLanguageCode() const override;
  void SetLanguage(int code) override;
  bool IsTopmostTimerRunning() const { return m_nTopmostTimer != 0; }

  // The pickers of the "Format" and "Format Cam" toolbars (owned by the toolbars).
  QComboBox* m_pComboLayer = nullptr;
  QComboBox* m_pComboColor = nullptr;
  QComboBox* m_pComboHatchColor = nullptr;
  QComboBox* m_pComboHatchTransparency = nullptr;
  QComboBox* m_pComboLayerCam = nullptr;
  QComboBox* m_pComboColorCam = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QMenu* createPopupMenu() override;

 private:
  void CreateMenu();
  QAction* AddCommand(QMenu* menu, int id, const char* textKey, bool checkable = false);
  void CreateToolBars();
  bool CreateToolBar(int id, const QString& caption);
  void InsertFormatControls(CToolBarEx* bar, int screenWidth);
  void SaveBarLayout();
  void LoadBarLayout();

  CQuorvelMoldApp& m_app;
  QMdiArea* m_pMdiArea = nullptr;
  CMdiTabBar* m_pTabBar = nullptr;
  CMdiClientBackground* m_pBackground = nullptr;
  CPaneStatusBar* m_pStatusBar = nullptr;
  int m_nLastShownToolBar = 0;
  std::vector<int> m_toolBarIds;
  std::vector<std::string> m_toolBarCaptions;
  std::map<int, CToolBarEx*> m_toolBars;
  std::map<int, QAction*> m_commands;
  std::map<int, int> m_heldFlags;
  bool m_bHoldFlags = true;
  int m_nTopmostTimer = 0;
  std::unique_ptr<platform::CMessageWindow> m_pMessageWindow;
  // Menu 128's top-level items, kept while a child's menus are shown.
  QList<QAction*> m_frameMenuActions;
  QPointer<QObject> m_pChildOwner;
  SChildCommands m_childCommands;
  // Toolbar buttons without a frame command; a button a picker replaced is gone (null).
  std::vector<QPointer<QAction>> m_childButtons;
};
