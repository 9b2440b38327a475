// The process-wide click state, the key flags of a mouse record and the lookup of the rows that
// the command steps and drags add to the click and mouse-move machines.
#include "cad/view/ViewClickState.h"

#include <algorithm>

SViewClickState g_ViewClickState;

unsigned SMouseInput::Flags() const {
  return (lbutton ? MK_LBUTTON : 0u) | (rbutton ? MK_RBUTTON : 0u) | (shift ? MK_SHIFT : 0u) |
         (ctrl ? MK_CONTROL : 0u) | (mbutton ? MK_MBUTTON : 0u);
}

namespace {

template <typename Row, typename Key>
const Row* FindRow(std::span<const Row> rows, Key key, int Row::*field) {
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.*field == key; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

// The input states of the editing, selection, view and inquiry commands add their click
// actions here; the view's own window states 0 to 2 are the dispatcher's.
std::span<const SStateClickRow> StateClickRows() { return {}; }

// Dragging the selection and grip editing add the modes 6 to 8 and the drag steps here.
std::span<const SModeClickRow> ModeClickRows() { return {}; }
std::span<const SDragStepRow> DragStepRows() { return {}; }

const SStateClickRow* FindStateClick(int state) { return FindRow(StateClickRows(), state, &SStateClickRow::state); }
const SStatePreviewRow* FindStatePreview(int state) {
  return FindRow(StatePreviewRows(), state, &SStatePreviewRow::state);
}
const SModeClickRow* FindModeClick(int mode) { return FindRow(ModeClickRows(), mode, &SModeClickRow::mode); }
const SDragStepRow* FindDragStep(int pressKind) {
  return FindRow(DragStepRows(), pressKind, &SDragStepRow::pressKind);
}
