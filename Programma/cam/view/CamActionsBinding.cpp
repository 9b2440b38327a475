// The dialogs of the CAM view's actions bound to their widgets, and the options applied to every
// CAM frame.
#include "cam/view/CamActionsBinding.h"

#include <QApplication>
#include <QPointer>
#include <memory>

#include "cad/dialogs/LayersManagerRun.h"
#include "cad/dialogs/ObjectFilterDlg.h"
#include "cad/view/EntityCommandsBinding.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/gui/AddBridgesDlg.h"
#include "cam/toolpaths/gui/AlongVectorToolpathDlg.h"
#include "cam/toolpaths/gui/BridgeParamsDlg.h"
#include "cam/toolpaths/gui/ProfilingToolpathDlg.h"
#include "cam/toolpaths/gui/ToolDatabaseDlg.h"
#include "cam/view/ChildFrameCam.h"
#include "cam/view/NewCamProjectDlg.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/XRefData.h"
#include "ui/OpzioniCamSheet.h"
#include "ui/SelectColorDlg.h"

namespace {

// The CAM document model as the properties dialog sees a drawing model; it opens no files.
class CCamPropertiesModel : public IEmbeddedModel {
 public:
  // Only a reference is kept, so the document must outlive the model; the properties hook builds
  // one on the stack for a single dialog run.
  explicit CCamPropertiesModel(CDocCamData& data) : m_data(data) {}
  int Open(const std::string&, bool, bool) override { return 0; }
  CRBKCurves& GetDrawing() override { return m_data.GetDrawing(); }
  CPoint2D GetBasePoint() const override { return CPoint2D(0.0, 0.0); }
  CSymbolArray* GetSymbols() override { return &m_data.m_Symbols; }
  IColorPalette* GetColorTable() override { return &m_data.m_Colors; }
  CLineweightSettings* GetLineweights() override { return &m_data.m_Lineweights; }

 private:
  CDocCamData& m_data;
};

// A toolpath dialog that lives as long as its parent, run on the model: defaults first when
// reset, the loaded record when given; after IDOK *edited is the dialog's record.
template <class Dialog>
CViewCam::ToolpathDialog ToolpathDialogOf(QWidget* parent) {
  // Copies of the returned function share this one pointer, so they all use the same dialog.
  // QPointer becomes null when the parent deletes the dialog, and the next run then creates a new
  // one instead of using a dead one.
  auto dialog = std::make_shared<QPointer<Dialog>>();
  return [parent, dialog](CDocCamData& model, bool reset, const CToolpath* load, const CToolpath** edited) {
    if (!*dialog) *dialog = new Dialog(parent);
    Dialog& d = **dialog;
    d.m_pDocCamData = &model;
    // With neither reset nor load, the dialog opens with the record left from its previous run.
    if (reset) d.SetDefaults();
    if (load) d.m_Toolpath.CopyFrom(*load);
    const int result = d.DoModal();
    // The pointer leads into the dialog's own record, which the next run may overwrite, so a
    // caller that needs it longer has to copy it. After any other result *edited is not written.
    if (result == CContextDialog::IDOK && edited) *edited = &d.m_Toolpath;
    return result;
  };
}

}  // namespace

void BindCamActionDialogs(CViewCam& view, QWidget* parent) {
  // The hooks hold this raw pointer and are stored in the view itself; parent is held raw too and
  // must still exist when a hook runs.
  CViewCam* v = &view;
  view.m_DialogHooks.m_fnPropertiesDialog = [v, parent] {
    // The document is looked up on each call, not at binding time, so a view without one just
    // reports a cancelled dialog.
    CDocCamData* data = v->GetDocData();
    if (!data) return false;
    CCamPropertiesModel model(*data);
    return RunObjectPropertiesDialog(
        model, &data->m_Lineweights, parent, [v] { v->Redraw(); }, true);
  };
  view.m_fnColorDialog = [v, parent](int& index) {
    CDocCamData* data = v->GetDocData();
    CSelectColorDlg dialog(parent);
    // The dialog gets the document's colours by assignment, and only the chosen index is passed
    // back, on OK.
    if (data) dialog.GetTable() = data->m_Colors;
    dialog.m_nInitialIndex = index;
    dialog.m_bShowByLayer = dialog.m_bShowByBlock = true;
    if (dialog.exec() != QDialog::Accepted) return false;
    index = dialog.m_nChosenIndex;
    return true;
  };
  // The sheet works on the view passed in the call, which is why this hook captures only the
  // parent.
  view.m_DialogHooks.m_fnOptionsSheet = [parent](IOptionsSheetView& sheetView) {
    COpzioniCamSheet sheet(&sheetView, parent);
    sheet.DoModal();
  };
  view.m_DialogHooks.m_fnLayersDialog = [v, parent] {
    CDocCamData* data = v->GetDocData();
    if (!data) return false;
    // The layers manager receives a colour dialog already loaded with the document's colours, so
    // it can offer the same palette for a layer.
    CSelectColorDlg colors(parent);
    colors.GetTable() = data->m_Colors;
    return RunLayersManager(parent, data->GetDrawing(), v->m_ScreenContext, data->m_Tables, colors,
                            &data->m_Lineweights);
  };
  view.m_DialogHooks.m_fnApplyOptionsToFrames = ApplyOptionsToCamFrames;
  view.m_fnBridgesDialog = [v, parent](double& length, double& height, bool& applyLength, bool& applyHeight) {
    // The dialog is given the address of info, so info is declared first and is destroyed after
    // the dialog.
    const SBridgeDlgView info = v->GetBridgeDlgView();
    CBridgeParamsDlg dialog(&info, parent);
    dialog.m_dLength = length;
    dialog.m_dHeight = height;
    dialog.m_bApplyLength = applyLength;
    dialog.m_bApplyHeight = applyHeight;
    if (dialog.exec() != QDialog::Accepted) return false;
    // The four values are written back only after OK; a cancel leaves the caller's variables as
    // they were.
    length = dialog.m_dLength;
    height = dialog.m_dHeight;
    applyLength = dialog.m_bApplyLength;
    applyHeight = dialog.m_bApplyHeight;
    return true;
  };
  view.m_fnProfilingToolpathDialog = ToolpathDialogOf<CProfilingToolpathDlg>(parent);
  view.m_fnAlongVectorToolpathDialog = ToolpathDialogOf<CAlongVectorToolpathDlg>(parent);
  view.m_fnToolDatabase = [parent] {
    CToolDatabaseDlg dialog(parent);
    RunDialog({}, dialog);
  };
  view.m_fnObjectFilterDialog = [parent](int& filter) {
    // The view keeps the filter as an int and the dialog takes it as an unsigned mask; the two
    // casts carry the same bits in and out.
    CObjectFilterDlg dialog(static_cast<uint32_t>(filter), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    filter = static_cast<int>(dialog.m_nMask);
    return true;
  };
  view.m_fnLayerColorDialog = [v, parent](int& index) {
    CDocCamData* data = v->GetDocData();
    CSelectColorDlg dialog(parent);
    if (data) dialog.GetTable() = data->m_Colors;
    dialog.m_nInitialIndex = index;
    // A layer's own colour cannot refer to a layer or block, so both choices are hidden here,
    // unlike in the drawing colour dialog above.
    dialog.m_bShowByLayer = dialog.m_bShowByBlock = false;
    if (dialog.exec() != QDialog::Accepted) return 0;
    index = dialog.m_nChosenIndex;
    return 1;
  };
  // Dialog 504 in edit mode: unit, width and height locked.
  view.m_fnMaterialSetupDialog = [parent](CViewCam::SMaterialSetup& setup) {
    CNewCamProjectDlg dialog(parent);
    dialog.m_bEditJob = 1;
    dialog.m_strUnitName = setup.inch ? "Inches" : "Millimeters";
    dialog.m_dWidth = setup.width;
    dialog.m_dHeight = setup.height;
    dialog.m_dThickness = setup.thickness;
    dialog.m_dTolerance = setup.tolerance;
    dialog.m_nXOrigin = setup.xSwitch;
    dialog.m_nYOrigin = setup.ySwitch;
    dialog.m_nZOrigin = setup.zOrigin;
    // Called once the origin switches are filled in and before the dialog is shown.
    dialog.UpdateOrigin();
    if (dialog.exec() != QDialog::Accepted) return false;
    // Unit, width and height are locked in this mode, so only the remaining five values are copied
    // back.
    setup.thickness = dialog.m_dThickness;
    setup.tolerance = dialog.m_dTolerance;
    setup.xSwitch = dialog.m_nXOrigin;
    setup.ySwitch = dialog.m_nYOrigin;
    setup.zOrigin = dialog.m_nZOrigin;
    return true;
  };
  view.m_fnAddBridgesDialog = [parent](CViewCam& camView, SAddBridgesValues& values) {
    const SBridgeDlgView info = camView.GetBridgeDlgView();
    CAddBridgesDlg dialog(values, &info, parent);
    // The result is passed on unchanged because AddBridgesToRegions needs more than yes or no: 1
    // places the bridges, 2030 asks for a selection first, and other values cancel.
    return dialog.RunModal();
  };
}

void ApplyOptionsToCamFrames(bool maxUndoChanged) {
  // allWidgets lists every widget of the process, so the cast picks out the CAM frames wherever
  // they are nested; a frame without a view is skipped.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* frame = qobject_cast<CChildFrameCam*>(widget))
      if (CViewCam* view = frame->GetView()) view->ApplyOptions(maxUndoChanged);
}
