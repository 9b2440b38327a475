// Docking of the main frame's toolbars on the frame's four toolbar areas.
#pragma once

#include <QRect>
#include <Qt>

class QMainWindow;
class QToolBar;

// Lets every toolbar of the frame dock on the areas of the dock style; calling it again changes
// nothing.
void FrameEnableDockingEx(QMainWindow& frame, Qt::ToolBarAreas dockStyle);
// A drag that ends over a toolbar area docks the bar there and the frame lays itself out again;
// a drop elsewhere floats the bar.
void ReplaceDockContexts(QMainWindow& frame);
// Inserts the bar in the area at the row and position of the rectangle's centre (frame
// coordinates): before the first bar of that row whose centre lies right of (below) it, at the end
// of the row when none does, on a new row when no row holds the centre.
void DockToolBarAt(QMainWindow& frame, QToolBar* bar, Qt::ToolBarArea area, const QRect& rect);
