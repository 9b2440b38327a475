// A menu built from a layout and bound to a view's menu command table.
#include "cad/view/MenuBinding.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "ui/UiText.h"

using ui::Text;

// Builds Qt menus from layout rows and links their actions to the view's command table. Build
// makes the menus and stores the command id as each action's data, which later lookups and updates
// go by. A trigger passes through RunCommand, and an opening menu through UpdateMenu to the
// table's Update. The table must be set before Build runs, because Build asks it about each item.
CMenuBinding::CMenuBinding(std::unique_ptr<IMenuCommandTable> table, std::span<const SMenuRow> layout,
                           std::string itemPrefix, QObject* parent)
    : QObject(parent), m_pTable(std::move(table)), m_strItemPrefix(std::move(itemPrefix)) {
  Build(layout);
}

// Defined here because the header only forward-declares QMenu, and deleting the owned menus needs
// the full type.
CMenuBinding::~CMenuBinding() = default;

QMenu* CMenuBinding::AddMenu(QMenu* parent, const char* textKey) {
  QMenu* menu = nullptr;
  if (parent) {
    menu = parent->addMenu(Text(textKey));
  } else {
    m_owned.push_back(std::make_unique<QMenu>(Text(textKey)));
    menu = m_owned.back().get();
    m_menus.push_back(menu);
  }
  // Each menu updates its own items as it opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
  return menu;
}

void CMenuBinding::Build(std::span<const SMenuRow> layout) {
  std::vector<QMenu*> open;
  for (const SMenuRow& row : layout) {
    // With three menus open, a keyless row of depth 1 cuts the list to two and adds to the second,
    // while a keyed row of depth 1 cuts it to one and opens its menu there. The first row needs a
    // key, since items go to open.back().
    open.resize(std::min(open.size(), row.textKey ? row.depth : row.depth + 1));
    if (row.textKey) open.push_back(AddMenu(open.empty() ? nullptr : open.back(), row.textKey));
    for (const unsigned id : row.items) {
      if (!id) {
        open.back()->addSeparator();
        continue;
      }
      EMenuForm form = EMenuForm::kAction;
      bool checkable = false;
      m_pTable->Describe(id, form, checkable);
      QAction* action = open.back()->addAction(Text(m_strItemPrefix + std::to_string(id)));
      action->setData(id);
      action->setCheckable(checkable);
      connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
      m_actions.push_back(action);
    }
  }
}

QAction* CMenuBinding::FindAction(unsigned id) const {
  for (QAction* action : m_actions)
    if (action->data().toUInt() == id) return action;
  return nullptr;
}

void CMenuBinding::RunCommand(unsigned id) {
  EMenuForm form = EMenuForm::kAction;
  bool checkable = false;
  if (m_pTable->Describe(id, form, checkable) && form == EMenuForm::kFrame) {
    if (m_fnFrameCommand) m_fnFrameCommand(id);
    return;
  }
  m_pTable->Run(id);
}

void CMenuBinding::UpdateAction(QAction* action) const {
  SCommandUpdate update;
  update.id = action->data().toUInt();
  // Separators carry no data and read as 0.
  if (!update.id) return;
  m_pTable->Update(update);
  if (update.enabled) action->setEnabled(*update.enabled);
  if (update.checked && action->isCheckable()) action->setChecked(*update.checked);
  if (update.text) action->setText(QString::fromStdString(*update.text));
}

void CMenuBinding::UpdateMenu(QMenu* menu) const {
  for (QAction* action : menu->actions())
    if (!action->menu()) UpdateAction(action);
}

void CMenuBinding::UpdateButton(QAction* button) const {
  EMenuForm form = EMenuForm::kAction;
  bool checkable = false;
  const bool known = m_pTable->Describe(button->data().toUInt(), form, checkable);
  // Enabled before the update, so the table can still disable a known command.
  button->setEnabled(known);
  if (!known) return;
  button->setCheckable(checkable);
  UpdateAction(button);
}
