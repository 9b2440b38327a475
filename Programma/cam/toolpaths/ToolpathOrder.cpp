// Item and toolpath orders chosen by the user.
#include "cam/toolpaths/ToolpathOrder.h"

#include "cam/toolpaths/Toolpath.h"

#include <vector>

bool ToolpathOrderApplies(const CToolpath& toolpath, EToolpathOrder order) {
  if (order != EToolpathOrder::InnerFirst) return true;
  return toolpath.m_nKind == kToolpathProfiling || toolpath.m_nKind == kToolpathAreaClearance;
}

// Whether the order suits the toolpath's kind is not tested here; ToolpathOrderApplies answers
// that for the caller.
int RunToolpathOrder(CToolpath& toolpath, const CRBKCurves& drawing, EToolpathOrder order) {
  switch (order) {
    case EToolpathOrder::InnerFirst:
      return toolpath.SortInnerFirst(drawing);
    case EToolpathOrder::ById:
      return toolpath.SortById(drawing);
    case EToolpathOrder::RapidMoves:
      return toolpath.SortNearest(drawing);
  }
  return kSortUnchanged;
}

// Both positions are taken before the removal. With items 1 2 3 4, dragging 1 onto 3 gives 2 3 1
// 4, and dragging 4 onto 2 gives 1 4 2 3.
bool MoveToolpathItem(CToolpath& toolpath, uint32_t draggedId, uint32_t targetId) {
  const int from = toolpath.FindItem(draggedId);
  const int to = toolpath.FindItem(targetId);
  if (from < 0 || to < 0 || from == to) return false;
  std::vector<uint32_t>& items = toolpath.m_Items;
  items.erase(items.begin() + from);
  // The target position is at most the old last index, which equals the size after the removal, so
  // the insertion point is at worst the end.
  items.insert(items.begin() + to, draggedId);
  return true;
}

// Also true for an item that is already last, though the order then stays the same.
bool MoveToolpathItemToEnd(CToolpath& toolpath, uint32_t draggedId) {
  const int from = toolpath.FindItem(draggedId);
  if (from < 0) return false;
  std::vector<uint32_t>& items = toolpath.m_Items;
  items.erase(items.begin() + from);
  items.push_back(draggedId);
  return true;
}

bool MoveToolpath(CToolpathArray& toolpaths, int from, int to) {
  // All tests come before the removal, so a toolpath is never detached without being put back.
  if (from == to || to < 0 || !toolpaths.GetAt(from)) return false;
  // The argument is evaluated first, so the list is already one shorter when the insertion starts
  // and the position is counted in that shorter list.
  toolpaths.InsertAt(to, toolpaths.Detach(from));
  return true;
}
