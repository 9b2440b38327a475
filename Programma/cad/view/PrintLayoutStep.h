// The print layout of a print-area entity edited as one undoable change, for the CAD and CAM views.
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
