// The main frame's toolbars: a Qt toolbar that knows its id, its stored id and its group, holds
// controls in place of buttons, offers its buttons for customisation and keeps its button set and
// text and icon options in the registry profile.
#pragma once

#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class RegistryStore;
}

// One button offered for customisation.
struct CToolBarExItem {
  int idCommand = 0;  // 0: a separator
  QString label;      // the command's tool tip
  int initial = 1;    // part of the resource's button set
};

class CToolBarEx : public QToolBar {
  Q_OBJECT

 public:
  // Image sizes of the icon options 0 and 1.
  static constexpr int kImageSize = 20;
  static constexpr int kLargeImageSize = 24;
  // Text options.
  enum : int { TEXT_LABELS = 0, TEXT_ON_RIGHT = 1, NO_TEXT_LABELS = 2 };
  // The registry section (below the profile) of the customisation values.
  static constexpr const char* kStateSection = "Settings";

  CToolBarEx(int id, const QString& caption, QWidget* parent);

  int GetId() const { return m_nId; }
  // The id whose visibility flag a user's hide stores; 0 while the frame hides the bar itself.
  int GetStoredId() const { return m_nStoredId; }
  void SetStoredId(int id) { m_nStoredId = id; }
  // The captions listed in the bar's context menu (its group), sorted without regard to case.
  void SetGroup(const std::vector<std::string>& captions);
  const std::vector<std::string>& GetGroup() const { return m_group; }

  // Adds a button for the command (0: a separator); the action carries the id as its data.
  QAction* AddButton(int commandId);
  // Puts a control in place of the button of that command; false when the bar has no such button.
  // The control is hidden while the bar is laid out vertically.
  bool ReplaceButton(int commandId, QWidget* control);
  // The button's action, null when the bar has none for the command.
  QAction* FindButton(int commandId) const;
  // The command ids in bar order, 0 for separators (embedded controls keep their command id).
  std::vector<int> GetButtonIds() const;
  // Replaces the bar's buttons by these command ids (ids the button list does not offer are skipped).
  void SetButtonIds(const std::vector<int>& ids);

  // Customisation: the button list is the bar's current buttons, labelled with their tool tips;
  // then text option 2 and icon option 0.
  void SetupButtons();
  const std::vector<CToolBarExItem>& GetButtonList() const { return m_buttonList; }
  void SetTextOptions(int option);
  void SetIconOptions(int option);
  int GetTextOption() const { return m_nTextOption; }
  int GetIconOption() const { return m_nIconOption; }
  // The resource's buttons, no text labels, small images.
  void ResetButtons();

  // The registry value of the bar ("ToolBarEx<n>" in section "Settings" of the profile).
  void SetStateValue(platform::RegistryStore* registry, const std::string& valueName);
  const std::string& GetStateValueName() const { return m_strValueName; }
  void SaveState() const;
  // A missing or bad value leaves the buttons and options as they are; false then.
  bool RestoreState();

  // Runs the customise dialog modally, then applies its icon option and saves the state.
  void Customize();

  // Whether a control stands in place of the command's button.
  bool HasControl(int commandId) const { return m_controls.count(commandId) != 0; }
  // Docked on the left or right.
  bool IsVertical() const;
  // The most recently used floating width, and the width a vertical docked layout wraps to.
  int GetFloatingWidth() const { return m_nFloatingWidth; }
  void SetFloatingWidth(int width) { m_nFloatingWidth = width; }
  int GetVerticalWrapWidth() const;
  // The block of buttons a bar docked on a side is laid out as, null otherwise.
  QWidget* GetVerticalBlock() const;

  // The context menu of the bar: the visible bars of the frame whose caption is in the group, with
  // the bar's id as data, checked when visible; null when there is none.
  std::unique_ptr<QMenu> CreateGroupMenu();
  // Called with a bar's id when the user chooses it in the context menu.
  std::function<void(int)> m_onToggleBar;
  // Called with the stored id when the user (not the frame) hides the bar.
  std::function<void(int)> m_onUserHide;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A double click on the bar is the customise request.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyOrientation();
  // The bar's own actions, without the vertical block.
  QList<QAction*> ButtonActions() const;
  static constexpr int kSeparatorWidth = 8;

  int m_nId;
  int m_nStoredId = 0;
  int m_nTextOption = -1;
  int m_nIconOption = -1;
  int m_nFloatingWidth = 0;
  QAction* m_pBlock = nullptr;
  bool m_bApplying = false;
  std::vector<std::string> m_group;
  std::vector<CToolBarExItem> m_buttonList;
  std::map<int, QAction*> m_buttons;   // by command id, controls' actions included
  std::map<int, QWidget*> m_controls;  // by command id
  platform::RegistryStore* m_pRegistry = nullptr;
  std::string m_strValueName;
};

// The picture of a command's button and menu item, drawn for this program.
QIcon DrawCommandIcon(int commandId);
