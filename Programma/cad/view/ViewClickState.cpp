// The process-wide click state, the key flags of a mouse record and the lookup of the rows that
// the command steps and drags add to the click and mouse-move machines.
#include "cad/view/ViewClickState.h"

#include <algorithm>
#include <vector>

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

template <typename Row>
std::vector<Row> Joined(std::initializer_list<std::span<const Row>> groups) {
  std::vector<Row> rows;
  for (const auto& g : groups) rows.insert(rows.end(), g.begin(), g.end());
  return rows;
}

}  // namespace

// The view's own window states 0 to 2 are the dispatcher's; the command groups add the rest.
std::span<const SStateClickRow> StateClickRows() {
  static const std::vector<SStateClickRow> rows = Joined({EditStateClickRows(), InquiryStateClickRows()});
  return rows;
}
std::span<const SStatePreviewRow> StatePreviewRows() {
  static const std::vector<SStatePreviewRow> rows =
      Joined({EditStatePreviewRows(), InquiryStatePreviewRows(), CursorPreviewRows()});
  return rows;
}

// Dragging the selection and grip editing add the modes 6 to 8 and the drag steps.
std::span<const SModeClickRow> ModeClickRows() {
  static const std::vector<SModeClickRow> rows = Joined({SelectionDragModeRows(), GripEditModeRows()});
  return rows;
}
std::span<const SDragStepRow> DragStepRows() {
  static const std::vector<SDragStepRow> rows = Joined({SelectionDragStepRows(), GripEditStepRows()});
  return rows;
}

const SStateClickRow* FindStateClick(int state) {
  return FindRow(StateClickRows(), state, &SStateClickRow::state);
}
const SStatePreviewRow* FindStatePreview(int state) {
  return FindRow(StatePreviewRows(), state, &SStatePreviewRow::state);
}
const SModeClickRow* FindModeClick(int mode) { return FindRow(ModeClickRows(), mode, &SModeClickRow::mode); }
const SDragStepRow* FindDragStep(int pressKind) {
  return FindRow(DragStepRows(), pressKind, &SDragStepRow::pressKind);
}
