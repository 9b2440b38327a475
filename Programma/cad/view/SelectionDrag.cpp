// Dragging the selection with no command running: the drag copy follows the cursor while the left
// button is held (press kind 1), and the release moves the selection by the same vector as one
// undo step (mode 6).
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"

namespace {

constexpr int kPressSelection = 1;

void DragSelectionStep(CViewCad& v, int px, int py) {
  if (!v.m_Keys.lbutton) {
    v.m_nPressKind = 0;
    return;
  }
  v.m_nCommand = CViewCad::CMD_DRAG_SELECTION;
  const double dx = v.m_ptCursor.x - v.m_ptPrevCursor.x, dy = v.m_ptCursor.y - v.m_ptPrevCursor.y;
  CRBKCurves& drag = v.m_TempDrawing[2];
  for (int i = 0; i < drag.GetSize(); ++i)
    if (CCadEntity* e = drag.GetAt(i)) e->Move(dx, dy);
  v.SetRubberLine(v.m_ptDragStart);
  v.m_ptDragAnchor[0] = px;
  v.m_ptDragAnchor[1] = py;
  v.m_nRubberMode = 3;
  v.m_ptPrevCursor = v.m_ptCursor;
}

// The displacement of the drag: where the copy of the first selected entity (in drawing order)
// now ends, minus where that entity ends. The copy is found by id, since the drag copy is kept in
// id order, which need not be the drawing's. False when there is no such pair.
bool DragDisplacement(CViewCad& v, CRBKCurves& drawing, double& dx, double& dy) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || e->IsDeleted() || !e->IsSelected()) continue;
    const CCadEntity* copy = v.m_TempDrawing[2].FindById(e->GetId());
    CPoint2D moved, origin;
    if (!copy || !copy->GetEndPointPt(1, &moved) || !e->GetEndPointPt(1, &origin)) return false;
    dx = moved.x - origin.x;
    dy = moved.y - origin.y;
    return true;
  }
  return false;
}

void DropSelection(CViewCad& v, CPoint2D) {
  CDocCadData* data = v.GetDocData();
  if (!data || v.m_TempDrawing[2].IsEmpty()) {
    v.ResetCommand(true, true, false, true);
    return;
  }
  v.m_nCommand = v.m_nSavedCommand;
  v.m_nSavedCommand = 0;
  CRBKCurves& drawing = data->GetDrawing();
  drawing.SetAllModified(false);
  double dx = 0.0, dy = 0.0;
  // One undo step of kind 1, named with the count; grips limited to 10 entities.
  if (DragDisplacement(v, drawing, dx, dy)) v.MoveSelection(dx, dy);
  v.ResetCommand(true, true, false, true);
}

const SModeClickRow kModeRows[] = {{CViewCad::CMD_DRAG_SELECTION, DropSelection}};
const SDragStepRow kStepRows[] = {{kPressSelection, DragSelectionStep}};

}  // namespace

std::span<const SModeClickRow> SelectionDragModeRows() { return kModeRows; }
std::span<const SDragStepRow> SelectionDragStepRows() { return kStepRows; }
