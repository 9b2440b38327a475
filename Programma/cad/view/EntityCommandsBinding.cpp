// The dialogs of the CAD view's entity commands bound to their widgets, and the options applied
// to every CAD frame.
#include "cad/view/EntityCommandsBinding.h"

#include <QApplication>
#include <QColorDialog>
#include <set>

#include "cad/dialogs/LayersManagerRun.h"
#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "ui/OpzioniSheet.h"
#include "ui/SelectColorDlg.h"

// Connects the view's dialog hooks to real widgets by storing closures in the view. The closures
// keep the addresses of the view and the parent, so both must still exist when a hook runs. The
// document is looked up at each call instead of being captured, and hooks that need one return
// false without it. The colour dialog works on a copy of the document's table, which is written
// back only on acceptance.
void BindEntityCommandDialogs(CViewCad& view, QWidget* parent) {
  CViewCad* v = &view;
  view.m_DialogHooks.m_fnPropertiesDialog = [v, parent] {
    CDocCadData* data = v->GetDocData();
    if (!data) return false;
    return RunObjectPropertiesDialog(*data, &data->m_Lineweights, parent, [v] { v->Redraw(); });
  };
  view.m_DialogHooks.m_fnOptionsSheet = [parent](IOptionsSheetView& sheetView) {
    COpzioniSheet sheet(&sheetView, parent);
    sheet.DoModal();
  };
  view.m_fnColorDialog = [v, parent](CViewCad::SColorChoice& choice) {
    CDocCadData* data = v->GetDocData();
    CSelectColorDlg dialog(parent);
    if (data) dialog.GetTable() = data->m_ColorTable;
    dialog.m_nInitialIndex = choice.nInitialIndex;
    dialog.m_bShowByLayer = choice.bShowByLayer;
    dialog.m_bShowByBlock = choice.bShowByBlock;
    dialog.m_bFillMode = choice.bFillMode;
    if (dialog.exec() != QDialog::Accepted) return false;
    choice.nChosenIndex = dialog.m_nChosenIndex;
    // The dialog edits a copy: the entries the user changed go back to the model.
    if (data) static_cast<CColorTable&>(data->m_ColorTable) = dialog.GetTable();
    return true;
  };
  view.m_fnPickRgbColor = [parent](uint32_t& colour) {
    // The value holds red in the lowest byte, then green, then blue: 0x0000FF is pure red and
    // 0xFF0000 pure blue.
    const QColor initial(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // An invalid colour means the dialog was cancelled; the caller's value has not been touched
    // yet.
    if (!chosen.isValid()) return false;
    colour = static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
             (static_cast<uint32_t>(chosen.blue()) << 16);
    return true;
  };
  view.m_DialogHooks.m_fnLayersDialog = [v, parent] {
    CDocCadData* data = v->GetDocData();
    if (!data) return false;
    // This dialog is not run here; it is handed to the layers manager, loaded with the document's
    // colours.
    CSelectColorDlg colors(parent);
    colors.GetTable() = data->m_ColorTable;
    return RunLayersManager(parent, data->GetDrawing(), v->m_ScreenContext, data->m_RecordTables, colors,
                            &data->m_Lineweights);
  };
  view.m_DialogHooks.m_fnApplyOptionsToFrames = ApplyOptionsToCadFrames;
}

void ApplyOptionsToCadFrames(bool maxUndoChanged) {
  // Holds the documents whose undo limit has been set in this pass. With two frames on one
  // document, the first insert succeeds and passes true, the second fails and passes false.
  std::set<CDocCad*> limited;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* frame = qobject_cast<CChildFrameCad*>(widget)) {
      if (CViewCad* view = frame->GetView())
        view->ApplyOptions(maxUndoChanged && limited.insert(view->GetDocument()).second);
    } else if (auto* panel = qobject_cast<CCommandLinePanel*>(widget)) {
      panel->ApplyOptions();
    }
  }
}
