// The main frame's toolbars: a Qt toolbar that knows its id, its stored id and its group.
#pragma once

#include <QToolBar>

#include <string>
#include <vector>

class CToolBarEx : public QToolBar {
  Q_OBJECT

 public:
  // Toolbar images are 20 x 20 pixels.
  static constexpr int kImageSize = 20;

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
  bool ReplaceButton(int commandId, QWidget* control);
  // The button's action, null when the bar has none for the command.
  QAction* FindButton(int commandId) const;
  // The command ids in bar order, 0 for separators (embedded controls keep their command id).
  std::vector<int> GetButtonIds() const;

 private:
  int m_nId;
  int m_nStoredId = 0;
  std::vector<std::string> m_group;
};

// The picture of a command's button and menu item, drawn for this program.
QIcon DrawCommandIcon(int commandId);
