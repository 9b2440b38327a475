// The CAM menu's commands that act at once on the toolpath list and the stock: deleting the
// toolpath selected in the tree, inverting its enabled flag, and the material setup.
#include <cmath>

#include "cad/view/EditPanel.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/CamPrepare.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

constexpr double kSame = 1e-7;
// Spots of the stock per axis.
constexpr int kSpotsPerAxis = 3;

std::string Named(const char* key, const std::string& name) {
  return platform::FormatC(platform::LoadString(key).c_str(), name.c_str());
}

// The centring switch of one axis from the machining origin: 1 centre, 2 far edge, else 0.
int CentringSwitch(double origin, double size) {
  if (std::fabs(origin - size / 2) < kSame) return 1;
  if (std::fabs(origin - size) < kSame) return 2;
  return 0;
}

}  // namespace

// The toolpath selected in the tree changed as one undo step of kind 19; the tree refilled with
// the position select gives. Nothing without a selected toolpath.
template <class Change, class Select>
static void ChangeSelectedToolpath(CViewCam& view, const char* messageKey, const char* undoKey, Change change,
                                   Select select) {
  CDocCamData* data = view.GetDocData();
  const int position = view.GetSelectedToolpath(false);
  CToolpath* toolpath = data && position >= 0 ? data->m_Toolpaths.GetAt(position) : nullptr;
  if (!toolpath) return;
  view.m_nSelToolpath = position;
  const std::string name = toolpath->m_strName;
  data->BeginUndoStep(UNDO_TOOLPATHS);
  {
    CReadScope reading(*data);
    change(*data, position, *toolpath);
  }
  view.FinishAction(Named(messageKey, name), Named(undoKey, name), true);
  if (CViewCam_EditPanel* panel = view.GetEditPanel())
    panel->ShowMessage(std::string(), false, CViewCad_EditPanel::kLimit);
  if (view.m_fnFillTree) view.m_fnFillTree(select(position));
  view.Redraw();
}

void CViewCam::OnDeleteToolpath() {
  ChangeSelectedToolpath(
      *this, "IDS_CAM_DELETED_TOOLPATH", "IDS_CAM_DELETING_TOOLPATH",
      [](CDocCamData& data, int position, CToolpath& toolpath) {
        RemoveToolpathPaths(data.GetDrawing(), toolpath.m_nId);
        data.m_Toolpaths.RemoveAt(position);
      },
      [](int position) { return position > 0 ? position - 1 : 0; });
}

void CViewCam::OnToggleToolpath() {
  ChangeSelectedToolpath(
      *this, "IDS_CAM_TOGGLE_TOOLPATH", "IDS_CAM_TOGGLE_TOOLPATH",
      [](CDocCamData&, int, CToolpath& toolpath) { toolpath.m_bEnabled = !toolpath.m_bEnabled; },
      [](int position) { return position; });
}

void CViewCam::OnMaterialSetup() {
  CDocCamData* data = GetDocData();
  if (!data || !m_fnMaterialSetupDialog) return;
  CCadSizeRecord& size = data->m_Size;
  const CPoint2D origin = data->GetMachiningOrigin();
  SMaterialSetup setup;
  setup.inch = data->IsInch();
  setup.width = size.m_dWidth;
  setup.height = size.m_dHeight;
  setup.thickness = size.m_dThickness;
  setup.tolerance = size.m_dTolerance;
  setup.xSwitch = CentringSwitch(origin.x, size.m_dWidth);
  setup.ySwitch = CentringSwitch(origin.y, size.m_dHeight);
  setup.zOrigin = size.m_nOrigin / (kSpotsPerAxis * kSpotsPerAxis);
  bool ok = false;
  {
    CDialogCursor cursor;
    ok = m_fnMaterialSetupDialog(setup);
  }
  if (!ok) return;
  const int oldZ = size.m_nOrigin / (kSpotsPerAxis * kSpotsPerAxis);
  const double oldThickness = size.m_dThickness;
  size.m_dThickness = setup.thickness;
  size.m_nOrigin = (setup.zOrigin * kSpotsPerAxis + setup.ySwitch) * kSpotsPerAxis + setup.xSwitch;
  size.m_dTolerance = setup.tolerance;
  g_Options.m_dTollUnits = setup.tolerance;
  const double dx = setup.xSwitch * size.m_dWidth * -0.5, dy = setup.ySwitch * size.m_dHeight * -0.5;
  if (std::hypot(origin.x - dx, origin.y - dy) >= kSame) {
    // The same undoable step as a new coordinate origin, so older steps undo in their coordinates.
    MoveOrigin(-(dx + origin.x), -(dy + origin.y));
    data->m_rcStored.Set(dx, dy, dx + size.m_dWidth, dy + size.m_dHeight);
    m_Viewport.m_bAtExtents = 0;
    OnZoomExtents();
  } else {
    data->SetModified();
  }
  if (data->m_Toolpaths.GetSize() > 0 &&
      (setup.zOrigin != oldZ || std::fabs(setup.thickness - oldThickness) >= kSame))
    platform::MessageBox(platform::LoadString("IDS_CAM_Z_SETTINGS_CHANGED"), platform::MsgIcon::Exclamation);
}
