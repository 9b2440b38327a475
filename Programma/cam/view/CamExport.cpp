// The CAM view's export commands: machining code, 3D DXF and the simulation, each started from
// its dialog with the toolpath selected in the tree.
#include <QDialog>

#include "cam/document/DocCamData.h"
#include "cam/document/MachiningCodeExport.h"
#include "cam/document/SimulateToolpaths.h"
#include "cam/document/ToolpathDxfExport.h"
#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/gui/ExportToolpaths3DDxfDlg.h"
#include "cam/toolpaths/gui/SaveToolpathsDlg.h"
#include "cam/toolpaths/gui/SimulateToolpathsDlg.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/Extents2D.h"
#include "shell/SeException.h"

namespace {

// The dialog run modally (through the view's hand-off when set); true on OK.
bool RunDialog(CViewCam& view, QDialog& dialog) {
  const int result = view.m_fnRunExportDialog ? view.m_fnRunExportDialog(dialog) : dialog.exec();
  return result == QDialog::Accepted;
}

// The id of the toolpath selected in the tree; -1 none.
int32_t SelectedToolpath(const CViewCam& view) {
  const CDocCamData* data = view.GetDocData();
  const int position = view.GetSelectedToolpath(false);
  const CToolpath* toolpath = data && position >= 0 ? data->m_Toolpaths.GetAt(position) : nullptr;
  return toolpath ? toolpath->m_nId : -1;
}

// The command; a structured exception goes to the view's recovery under the command's name.
template <class F>
void Guarded(CViewCam& view, const char* name, F&& command) {
  try {
    command();
  } catch (const CSeException& e) {
    view.RecoverFromException(name, e);
  }
}

// While the command runs, the document's visible rectangle is this view's.
class CViewRectScope {
 public:
  CViewRectScope(CDocCamData& data, CViewCam& view) : m_data(data), m_saved(std::move(data.m_fnViewRect)) {
    data.m_fnViewRect = [&view](CExtents2D& rect) {
      rect = view.GetVisibleWorldRect();
      return true;
    };
  }
  ~CViewRectScope() { m_data.m_fnViewRect = std::move(m_saved); }
  CViewRectScope(const CViewRectScope&) = delete;
  CViewRectScope& operator=(const CViewRectScope&) = delete;

 private:
  CDocCamData& m_data;
  std::function<bool(CExtents2D&)> m_saved;
};

}  // namespace

void CViewCam::ExportToolpathToGCode() {
  Guarded(*this, "CViewCam::ExportToolpathToGCode", [this] {
    CDocCamData* data = GetDocData();
    if (!data) return;
    CCamPostProcessor post(data->IsInch());
    CSaveToolpathsDlg dialog(&post, nullptr);
    if (!RunDialog(*this, dialog)) return;
    ExportToolpathsToCode(*data, post, dialog.m_strOutputPath, dialog.GetChoice(SelectedToolpath(*this)));
  });
}

void CViewCam::ExportToolpathTo3dDXF() {
  Guarded(*this, "CViewCam::ExportToolpathTo3dDXF", [this] {
    CDocCamData* data = GetDocData();
    if (!data) return;
    CExportToolpaths3DDxfDlg dialog(nullptr);
    if (!RunDialog(*this, dialog)) return;
    ExportToolpathTo3dDxf(*data, dialog.m_strOutputPath, dialog.GetChoice(SelectedToolpath(*this)));
  });
}

void CViewCam::SimulateToolpaths() {
  Guarded(*this, "CViewCam::SimulateToolpaths", [this] {
    CDocCamData* data = GetDocData();
    if (!data) return;
    CViewRectScope scope(*data, *this);
    CExtents2D extents, visible;
    CSimulateToolpathsDlg dialog(nullptr);
    dialog.m_bCanShowOnlyVisible = GetSimulationAreas(*data, extents, visible) ? 1 : 0;
    dialog.m_bInches = data->IsInch() ? 1 : 0;
    dialog.m_dDocumentArea = extents.Width() * extents.Height();
    dialog.m_dVisibleArea = visible.Width() * visible.Height();
    if (!RunDialog(*this, dialog)) return;
    CSimulationChoice choice;
    static_cast<CToolpathExportChoice&>(choice) = dialog.GetChoice(SelectedToolpath(*this));
    choice.m_dResolution = dialog.GetResolution();
    choice.m_bShowOnlyVisible = dialog.m_bShowOnlyVisible != 0;
    ::SimulateToolpaths(*data, choice);
  });
}
