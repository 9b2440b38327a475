// Docking of the main frame's toolbars.
#include "ui/DockBarEx.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <vector>

void FrameEnableDockingEx(QMainWindow& frame, Qt::ToolBarAreas dockStyle) {
  for (QToolBar* bar : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    bar->setAllowedAreas(dockStyle);
    bar->setMovable(true);
    bar->setFloatable(true);
  }
}

void ReplaceDockContexts(QMainWindow& frame) {
  static constexpr char kDockContextBound[] = "qmDockContextBound";
  for (QToolBar* bar : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Called again for new bars: each bar is connected once.
    if (bar->property(kDockContextBound).toBool()) continue;
    bar->setProperty(kDockContextBound, true);
    // Qt's own drag docks the bar at the drop place; the frame then lays itself out again once
    // the drop is over, for the bar's new side.
    QObject::connect(bar, &QToolBar::topLevelChanged, &frame, [&frame](bool floating) {
      if (floating) return;
      QMetaObject::invokeMethod(
          &frame,
          [&frame] {
            if (frame.layout()) frame.layout()->invalidate();
          },
          Qt::QueuedConnection);
    });
  }
}

void DockToolBarAt(QMainWindow& frame, QToolBar* bar, Qt::ToolBarArea area, const QRect& rect) {
  const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
  const QPoint c = rect.center();
  // The bars of the area in rows (columns for the sides), in the order they are laid out.
  std::vector<QToolBar*> bars;
  for (QToolBar* other : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (other != bar && !other->isHidden() && !other->isFloating() && frame.toolBarArea(other) == area)
      bars.push_back(other);
  auto across = [horizontal](const QRect& r) {
    return horizontal ? std::pair(r.top(), r.bottom()) : std::pair(r.left(), r.right());
  };
  auto along = [horizontal](const QPoint& p) { return horizontal ? p.x() : p.y(); };
  const int key = horizontal ? c.y() : c.x();
  std::vector<QToolBar*> row;
  for (QToolBar* other : bars) {
    const auto [lo, hi] = across(other->geometry());
    if (key >= lo && key <= hi) row.push_back(other);
  }
  std::sort(row.begin(), row.end(), [&](QToolBar* a, QToolBar* b) {
    return along(a->geometry().center()) < along(b->geometry().center());
  });
  frame.removeToolBar(bar);
  QToolBar* before = nullptr;
  for (QToolBar* other : row)
    if (along(other->geometry().center()) > along(c)) {
      before = other;
      break;
    }
  if (before) {
    frame.insertToolBar(before, bar);
  } else if (!row.empty()) {
    // At the end of the row: in front of its last bar, which then moves in front of it.
    QToolBar* last = row.back();
    frame.insertToolBar(last, bar);
    frame.removeToolBar(last);
    frame.insertToolBar(bar, last);
    last->show();
  } else {
    if (!bars.empty()) frame.addToolBarBreak(area);
    frame.addToolBar(area, bar);
  }
  bar->show();
}
