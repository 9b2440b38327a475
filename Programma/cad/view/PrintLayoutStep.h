// Edits that the CAD and CAM views make as one undoable change: the print layout of a print-area
// entity, and a dialog over the selection.
#pragma once

#include <functional>

#include "documents/UndoStack.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"

class CRenderContext;

// Opens a change step on the sheet and runs the layout dialog: on OK the sheet is regenerated and
// the step stays pending for the caller to finish (true); otherwise the step is discarded (false).
template <class Model>
bool EditPrintSheetStep(Model& model, CRBKCurves& drawing, CCadEntity& sheet, CRenderContext& context,
                        const std::function<bool(CCadEntity& sheet)>& dialog) {
  model.BeginUndoStep(UNDO_CHANGE);
  model.m_pPendingUndo->SaveEntityBefore(sheet, 1);
  if (dialog && dialog(sheet)) {
    sheet.RegeneratePrintSheet(&drawing, &context);
    return true;
  }
  model.DiscardPendingUndo();
  return false;
}

// Opens a change step holding every selected entity as it is (the drawing's modified marks
// cleared first); the number of selected entities.
template <class Model>
int BeginSelectionChangeStep(Model& model) {
  CRBKCurves& drawing = model.GetDrawing();
  drawing.SetAllModified(false);
  model.BeginUndoStep(UNDO_CHANGE);
  const int count = drawing.CountSelected();
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (const CCadEntity* e = drawing.GetAt(i); e->IsSelected())
      model.m_pPendingUndo->SaveEntityBefore(*e, count);
  return count;
}
