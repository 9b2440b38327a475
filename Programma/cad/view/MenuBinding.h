// The Qt side of a view's menu command table: a menu built from its layout, every action running
// the view's menu command, and the view's update rule applied to the actions when a menu opens or
// the frame's idle update runs. The CAD and CAM bindings differ only in their layout and table.
#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cad/view/MenuCommandRow.h"

class QAction;
class QMenu;

// One row of a menu layout: with a text key, a menu opens at the depth (0: the menu bar; deeper
// menus still open are closed first); without one, the menu open at the depth goes on after its
// sub-menus. Then the row's items: command ids (text key prefix + id), 0 a separator.
struct SMenuRow {
  size_t depth;
  const char* textKey;
  std::initializer_list<unsigned> items;
};

// What the binding needs of a view's command table.
class IMenuCommandTable {
 public:
  virtual ~IMenuCommandTable() = default;
  // The row's road and check mark; false when the table has no row of the id.
  virtual bool Describe(unsigned id, EMenuForm& form, bool& checkable) const = 0;
  // The view's command, then the view's follow-up.
  virtual void Run(unsigned id) = 0;
  virtual void Update(SCommandUpdate& update) const = 0;
};

// A view's table through its row finder; after runs after every command the view carried out.
template <class View>
class TViewMenuCommands : public IMenuCommandTable {
 public:
  using Finder = const TMenuCommandRow<View>* (*)(unsigned id);
  TViewMenuCommands(View& view, Finder find, std::function<void()> after)
      : m_View(view), m_Find(find), m_fnAfter(std::move(after)) {}
  bool Describe(unsigned id, EMenuForm& form, bool& checkable) const override {
    const TMenuCommandRow<View>* row = m_Find(id);
    if (!row) return false;
    form = row->form;
    checkable = row->checkable;
    return true;
  }
  void Run(unsigned id) override {
    RunMenuRow(m_View, m_Find(id));
    if (m_fnAfter) m_fnAfter();
  }
  void Update(SCommandUpdate& update) const override { UpdateMenuRow(m_View, m_Find(update.id), update); }

 private:
  View& m_View;
  Finder m_Find;
  std::function<void()> m_fnAfter;
};

// The layer and colour pickers, where the view has them, follow the selection.
template <class View>
void RefreshFormatCombos(View& view) {
  if (view.m_Combos.layer || view.m_Combos.color) view.UpdatePropertyCombos(false);
}

class CMenuBinding : public QObject {
  Q_OBJECT

 public:
  CMenuBinding(std::unique_ptr<IMenuCommandTable> table, std::span<const SMenuRow> layout,
               std::string itemPrefix, QObject* parent = nullptr);
  ~CMenuBinding() override;

  // The top-level menus in menu-bar order (owned by the binding).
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

  // Commands the frame or the application carries out.
  std::function<void(unsigned id)> m_fnFrameCommand;

 private:
  QMenu* AddMenu(QMenu* parent, const char* textKey);
  void Build(std::span<const SMenuRow> layout);

  std::unique_ptr<IMenuCommandTable> m_pTable;
  std::string m_strItemPrefix;
  std::vector<QMenu*> m_menus;
  std::vector<std::unique_ptr<QMenu>> m_owned;
  std::vector<QAction*> m_actions;
};
