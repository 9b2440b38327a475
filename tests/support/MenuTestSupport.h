// Menu bar lookups for tests of the menus a view binds into the main window.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace testsupport {

inline QStringList TopTexts(QMenuBar* bar) {
  QStringList texts;
  for (QAction* a : bar->actions()) texts << a->text();
  return texts;
}

inline QMenu* TopMenu(QMenuBar* bar, const QString& text) {
  for (QAction* a : bar->actions())
    if (a->text() == text) return a->menu();
  return nullptr;
}

// The item of the command id in the menu or its sub-menus; null without one.
inline QAction* ItemOf(QMenu* menu, unsigned id) {
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      if (QAction* inner = ItemOf(a->menu(), id)) return inner;
    } else if (a->data().toUInt() == id) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace testsupport
