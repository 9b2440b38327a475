// The orders of a toolpath's items and of the toolpath list as the user changes them: the three
// item orders by kind, moving one item before another or to the end, moving a toolpath, and the
// enabled switch. Plain operations on the records; the view wraps each in an undo step.
#pragma once

#include <cstdint>

class CRBKCurves;
class CToolpath;
class CToolpathArray;

enum class EToolpathOrder { InnerFirst, ById, RapidMoves };

// Whether the order takes this toolpath: Inner first only profiling and area clearance (the kinds
// its menu item is enabled for); the other two every kind.
bool ToolpathOrderApplies(const CToolpath& toolpath, EToolpathOrder order);

// The order run on the items (CToolpath::SortInnerFirst, SortById or SortNearest): kSortChanged,
// kSortTooFewItems or kSortUnchanged.
int RunToolpathOrder(CToolpath& toolpath, const CRBKCurves& drawing, EToolpathOrder order);

// The dragged id taken out and put in at the position the target id had before: dropped on a
// later item it lands after it, on an earlier one before it. False, nothing changed, when either
// id is not an item or both are the same.
bool MoveToolpathItem(CToolpath& toolpath, uint32_t draggedId, uint32_t targetId);
// The dragged id taken out and appended. False when it is not an item.
bool MoveToolpathItemToEnd(CToolpath& toolpath, uint32_t draggedId);
// The toolpath at from taken out of the list and put in at to (counted after the removal; past
// the end it is appended). False when from is outside the list, to is negative or both are the same.
bool MoveToolpath(CToolpathArray& toolpaths, int from, int to);
