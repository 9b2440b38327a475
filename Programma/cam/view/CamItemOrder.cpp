// The toolpath commands of the tree: the three item orders of the selected toolpath, switching a
// toolpath on and off and the drops that reorder items and toolpaths, each one undo step of the
// toolpath list (kind 19) finished on the command line.
#include "cad/view/EditPanel.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "platform/StringTable.h"

namespace {

// Runs the tree's commands as undoable changes of the toolpath list. They share one sequence: find
// the toolpath, open an undo step, change the data inside a CReadScope, then finish the action
// with its texts, or discard the pending step when nothing changed. An opened step therefore has
// to end in FinishAction or DiscardPendingUndo. The tree is reached through hooks; without them
// the selection reads as -1 and a refill does nothing.
constexpr const char* kIdsSorted = "IDS_TP_SORTED";
constexpr const char* kIdsSorting = "IDS_TP_SORTING";
constexpr const char* kIdsTooFewToSort = "IDS_TP_SORT_TOO_FEW";
constexpr const char* kIdsAlreadySorted = "IDS_TP_SORT_UNCHANGED";
constexpr const char* kIdsToggled = "IDS_TP_TOGGLED";
constexpr const char* kIdsOrderModified = "IDS_TP_ORDER_MODIFIED";
constexpr const char* kIdsOrderModifying = "IDS_TP_ORDER_MODIFYING";

std::string NamedText(const char* key, const CToolpath& toolpath) {
  return platform::FormatWithTexts(key, {toolpath.m_strName});
}

// Sends the panel an empty message after a command's own texts; without a panel it does nothing.
void ShowIdlePrompt(CViewCam& view) {
  if (CViewCam_EditPanel* panel = view.GetEditPanel())
    panel->ShowMessage(std::string(), false, CViewCad_EditPanel::kLimit);
}

// One drop: the change made under the guard with the tree refilled, then the step finished, or
// discarded when nothing moved.
template <class Change>
bool ReorderWithUndo(CViewCam& view, CDocCamData& data, Change change) {
  // The step is opened before the change runs, because only the callback can tell whether
  // something moves; a drop without effect takes the step back below.
  data.BeginUndoStep(UNDO_TOOLPATHS);
  bool moved = false;
  {
    CReadScope reading(data);
    moved = change();
    if (moved) view.FillTree(-1);
  }
  if (!moved) {
    data.DiscardPendingUndo();
    return false;
  }
  view.Redraw();
  view.FinishAction(platform::LoadString(kIdsOrderModified), platform::LoadString(kIdsOrderModifying), true);
  ShowIdlePrompt(view);
  return true;
}

}  // namespace

int CViewCam::GetSelectedToolpath(bool acceptItem) const {
  return m_fnGetSelectedToolpath ? m_fnGetSelectedToolpath(acceptItem) : -1;
}

int CViewCam::GetSelectedItemId() const { return m_fnGetSelectedItemId ? m_fnGetSelectedItemId() : -1; }

void CViewCam::FillTree(int select) {
  if (m_fnFillTree) m_fnFillTree(select);
}

void CViewCam::OnSortInnerFirst() { SortSelectedToolpath(EToolpathOrder::InnerFirst); }

void CViewCam::OnSortById() { SortSelectedToolpath(EToolpathOrder::ById); }

void CViewCam::OnSortForRapidMoves() { SortSelectedToolpath(EToolpathOrder::RapidMoves); }

int CViewCam::SortSelectedToolpath(EToolpathOrder order) {
  CDocCamData* data = GetDocData();
  CToolpath* toolpath = data ? data->m_Toolpaths.GetAt(GetSelectedToolpath(false)) : nullptr;
  // Here -1 means that the order was not tried: no document, no toolpath at the selection, or an
  // order that does not apply to it. No undo step is open yet, so there is nothing to discard.
  if (!toolpath || !ToolpathOrderApplies(*toolpath, order)) return -1;
  data->BeginUndoStep(UNDO_TOOLPATHS);
  int result = kSortUnchanged;
  {
    CReadScope reading(*data);
    result = RunToolpathOrder(*toolpath, data->GetDrawing(), order);
    // Only a changed order keeps the undo step. Too few items and an unchanged order both discard
    // it, with a message for each case.
    if (result == kSortChanged) {
      FinishAction(NamedText(kIdsSorted, *toolpath), NamedText(kIdsSorting, *toolpath), true);
    } else {
      data->DiscardPendingUndo();
      if (m_pEditPanel)
        m_pEditPanel->ShowMessage(
            platform::LoadString(result == kSortTooFewItems ? kIdsTooFewToSort : kIdsAlreadySorted), false,
            CViewCad_EditPanel::kLimit);
    }
    ShowIdlePrompt(*this);
    if (result == kSortChanged) FillTree(-1);
  }
  if (result == kSortChanged) Redraw();
  return result;
}

bool CViewCam::ToggleToolpath(int position) {
  CDocCamData* data = GetDocData();
  CToolpath* toolpath = data ? data->m_Toolpaths.GetAt(position) : nullptr;
  if (!toolpath) return false;
  data->BeginUndoStep(UNDO_TOOLPATHS);
  {
    CReadScope reading(*data);
    // The flip always changes the toolpath, so this command has no discard branch.
    toolpath->m_bEnabled = toolpath->m_bEnabled ? 0 : 1;
  }
  const std::string text = NamedText(kIdsToggled, *toolpath);
  FinishAction(text, text, true);
  ShowIdlePrompt(*this);
  return true;
}

// targetId is signed and 64 bits wide so that a negative value can mean the end of the list while
// the whole uint32_t range stays free for ids: -1 moves the item to the end, 7 names item 7 as the
// target.
bool CViewCam::MoveToolpathItemTo(int position, uint32_t draggedId, int64_t targetId) {
  CDocCamData* data = GetDocData();
  CToolpath* toolpath = data ? data->m_Toolpaths.GetAt(position) : nullptr;
  if (!toolpath) return false;
  return ReorderWithUndo(*this, *data, [&] {
    return targetId < 0 ? MoveToolpathItemToEnd(*toolpath, draggedId)
                        : MoveToolpathItem(*toolpath, draggedId, static_cast<uint32_t>(targetId));
  });
}

bool CViewCam::MoveToolpathTo(int from, int to) {
  CDocCamData* data = GetDocData();
  // A drop on itself, say from 2 to 2, or a negative target returns before an undo step is opened.
  if (!data || !data->m_Toolpaths.GetAt(from) || to < 0 || from == to) return false;
  return ReorderWithUndo(*this, *data, [&] { return MoveToolpath(data->m_Toolpaths, from, to); });
}
