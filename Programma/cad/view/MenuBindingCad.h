// The Qt side of the CAD menu and the CAD toolbars: menu 278 built from the command table, every
// action running the view's menu command, and the view's update handler applied to the actions
// when a menu opens or the frame's idle update runs.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class CViewCad;
class QAction;
class QMenu;

// The format toolbar's pickers follow the selection, when a frame has bound them to the view.
void RefreshFormatCombos(CViewCad& view);

class CMenuBindingCad : public QObject {
  Q_OBJECT

 public:
  explicit CMenuBindingCad(CViewCad& view, QObject* parent = nullptr);
  ~CMenuBindingCad() override;

  // The top-level menus of menu 278 in menu-bar order (owned by the binding).
  const std::vector<QMenu*>& Menus() const { return m_menus; }
  // The first action of the command id, null when the menu has none.
  QAction* FindAction(unsigned id) const;
  // Runs the command on the view; commands the frame carries out go to m_fnFrameCommand.
  void RunCommand(unsigned id);
  // The view's update handler applied to one action whose data is a command id.
  void UpdateAction(QAction* action) const;
  // The items of the menu (each sub-menu updates as it opens).
  void UpdateMenu(QMenu* menu) const;
  // A toolbar button of the command id: enabled when the table has the command, then updated.
  void UpdateButton(QAction* button) const;

  // Commands the frame or the application carries out (paste text to the command line, language).
  std::function<void(unsigned id)> m_fnFrameCommand;

 private:
  QMenu* AddMenu(QMenu* parent, const char* textKey);
  void Build();

  CViewCad& m_View;
  std::vector<QMenu*> m_menus;
  std::vector<std::unique_ptr<QMenu>> m_owned;
  std::vector<QAction*> m_actions;
};
