/*
 * Builds the CAD view's popup from the caller's options, a main id table and an object-snap table
 * that becomes a submenu, in that order. Each command action carries its id as data, so the
 * tracking function can run the menu modally and return the chosen id. Table items get their
 * enabled and ticked state from the view while the menu is built; the caller's options are added
 * without asking the view.
 */
#include "cad/view/ContextMenuCad.h"

#include <QMenu>
#include <QWidget>
#include <span>

#include "cad/view/MenuCommandRow.h"
#include "cad/view/ViewCad.h"
#include "platform/StringTable.h"

namespace {

// Menu 289 below the options, 0 a separator.
constexpr unsigned kMainItems[] = {33153, 33154, 0, 34071, 0, 33882, 33210, 33211, 33756, 0};
constexpr unsigned kObjectSnapItems[] = {33158, 33788, 33159, 33165, 33758, 33166, 0, 33757};

QString Text(const std::string& key) {
  return QString::fromStdString(platform::LoadString("MENU289_" + key));
}

void AddItems(QMenu& menu, CViewCad& view, std::span<const unsigned> ids) {
  for (unsigned id : ids) {
    if (id == 0) {
      menu.addSeparator();
      continue;
    }
    // The label key is the id itself, so 33153 is looked up as MENU289_33153.
    QAction* action = menu.addAction(Text(std::to_string(id)));
    action->setData(id);
    SCommandUpdate update;
    update.id = id;
    view.OnUpdateCommand(update);
    // An item the handler leaves undecided stays enabled, and it becomes checkable only when the
    // handler sets a checked value.
    action->setEnabled(update.enabled.value_or(true));
    if (update.checked) {
      action->setCheckable(true);
      action->setChecked(*update.checked);
    }
  }
}

}  // namespace

std::unique_ptr<QMenu> BuildCadContextMenu(QWidget* owner, CViewCad& view,
                                           const std::vector<std::pair<unsigned, std::string>>& options) {
  auto menu = std::make_unique<QMenu>(owner);
  for (const auto& [id, text] : options) menu->addAction(QString::fromStdString(text))->setData(id);
  AddItems(*menu, view, kMainItems);
  AddItems(*menu->addMenu(Text("OSNAP")), view, kObjectSnapItems);
  return menu;
}

unsigned TrackCadContextMenu(QWidget* owner, CViewCad& view,
                             const std::vector<std::pair<unsigned, std::string>>& options, int x, int y) {
  const std::unique_ptr<QMenu> menu = BuildCadContextMenu(owner, view, options);
  const QAction* chosen = menu->exec(owner ? owner->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
  // A dismissed popup gives a null action and so 0. The id is read before the menu, which owns the
  // action, is destroyed on return.
  return chosen ? chosen->data().toUInt() : 0;
}
