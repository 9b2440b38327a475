// The toolpath actions: ADD_PROFILING_TP and ADD_MACHINE_ALONG_VECTOR_TP create a toolpath from
// dialog 518 or 521, MOD_TP changes the toolpath selected in the tree through its kind's dialog;
// each dialog may ask for a selection and is then run again with the values entered before.
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/CamPrepare.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

using namespace cam_command;

namespace {

constexpr unsigned kIdsSelectFor = 64321;
constexpr unsigned kIdsRegions = 64322;
constexpr unsigned kIdsProfilingToolpath = 64323;
constexpr unsigned kIdsModified = 64330;
constexpr unsigned kIdsModifying = 64331;
constexpr unsigned kIdsCreated = 64339;
constexpr unsigned kIdsCreating = 64340;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdSelect = 2030;
constexpr int kAllKinds = -1;
constexpr int kRegionFilter = 2048;
// Lines, arcs, polylines and regions.
constexpr uint32_t kVectorKinds = 0x829;

// What tells the two toolpath kinds apart in these commands.
struct SToolpathRoad {
  CViewCam::ToolpathDialog CViewCam::*dialog;
  bool regionsOnly;
  int filter;
  // The new toolpath goes to the head of the list instead of its end.
  bool atHead;
};

constexpr SToolpathRoad kProfiling{&CViewCam::m_fnProfilingToolpathDialog, true, kRegionFilter, false};
constexpr SToolpathRoad kAlongVector{&CViewCam::m_fnAlongVectorToolpathDialog, false,
                                     static_cast<int>(kVectorKinds), true};

std::string FormatName(unsigned id, const std::string& name) {
  return platform::FormatC(platform::LoadString(id).c_str(), name.c_str());
}

// Only the entities the dialog takes stay selected; the dialog runs with the cursor marks off.
int RunDialog(CViewCam& view, CDocCamData& data, const SToolpathRoad& road, bool reset, const CToolpath* load,
              const CToolpath** edited) {
  CDialogCursor cursor;
  CRBKCurves& drawing = data.GetDrawing();
  if (road.regionsOnly)
    drawing.DeselectAllButKind(KIND_REGION);
  else
    drawing.DeselectOutsideMask(kVectorKinds);
  view.Redraw();
  const auto& dialog = view.*road.dialog;
  const int result = dialog ? dialog(data, reset, load, edited) : kIdCancel;
  return result == kIdOk && !*edited ? kIdCancel : result;
}

// The selection the dialog asked for, under the road's filter; Enter runs the keyword again.
void AskForItems(CViewCam& view, const std::string& keyword, const SToolpathRoad& road) {
  ApplySelectionFilter(view, road.filter);
  view.AskSelection(keyword, CViewCad::FormatMessage2(kIdsSelectFor, kIdsRegions, kIdsProfilingToolpath));
}

void EndAction(CViewCam& view, bool done) {
  view.m_nCommandBeforeSelection = 0;
  view.EndCommand(done, true, false, true);
  ApplySelectionFilter(view, kAllKinds);
}

// The dialog's result: OK goes on; the selection button asks for the items and Cancel ends.
bool Confirmed(CViewCam& view, const std::string& keyword, const SToolpathRoad& road, int result) {
  if (result == kIdSelect)
    AskForItems(view, keyword, road);
  else if (result != kIdOk)
    EndAction(view, false);
  return result == kIdOk;
}

void RefillTree(CViewCam& view, int select) { view.FillTree(select); }

int CreateToolpath(CViewCam& view, const std::string& keyword, const SToolpathRoad& road) {
  CDocCamData* data = view.GetDocData();
  if (!data) return 1;
  const bool reset = view.m_nCommandBeforeSelection != CODE_ADD_TP;
  view.EndCommand(false, true, true, true);
  view.m_nCommand = CODE_ADD_TP;
  const CToolpath* edited = nullptr;
  if (!Confirmed(view, keyword, road, RunDialog(view, *data, road, reset, nullptr, &edited))) return 1;
  data->BeginUndoStep(UNDO_TOOLPATHS);
  CToolpathArray& toolpaths = data->m_Toolpaths;
  int position = 0;
  {
    CReadScope reading(*data);
    if (road.atHead)
      toolpaths.InsertCopy(0, *edited);
    else
      position = toolpaths.AddCopy(*edited);
    RefillTree(view, position);
  }
  const CToolpath& created = *toolpaths.GetAt(position);
  view.GetPendingUndo()->m_nToolpathId = created.m_nId;
  view.FinishAction(FormatName(kIdsCreated, created.m_strName), FormatName(kIdsCreating, created.m_strName),
                    true);
  ShowLine(view, std::string());
  EndAction(view, true);
  data->SetModified();
  return 1;
}

int ModifyWithDialog(CViewCam& view, const std::string& keyword, CToolpath* toolpath, int load,
                     const SToolpathRoad& road) {
  CDocCamData* data = view.GetDocData();
  if (!data || !toolpath) return 0;
  const CToolpath* edited = nullptr;
  if (!Confirmed(view, keyword, road,
                 RunDialog(view, *data, road, false, load ? toolpath : nullptr, &edited)))
    return 1;
  data->BeginUndoStep(UNDO_TOOLPATHS);
  std::string message, undoName;
  {
    CReadScope reading(*data);
    view.GetPendingUndo()->m_nToolpathId = view.m_nToolpathAux;
    message = FormatName(kIdsModified, toolpath->m_strName);
    undoName = FormatName(kIdsModifying, toolpath->m_strName);
    toolpath->CopyFrom(*edited);
    // A record loaded from a parameter file carries that file's id: the toolpath keeps its own.
    toolpath->m_nId = view.m_nToolpathAux;
    RemoveToolpathPaths(data->GetDrawing(), view.m_nToolpathAux);
  }
  view.FinishAction(message, undoName, true);
  ShowLine(view, std::string());
  RefillTree(view, -1);
  EndAction(view, true);
  data->SetModified();
  return 1;
}

}  // namespace

void cam_command::ApplySelectionFilter(CViewCam& view, int mask) {
  if (CRBKCurves* drawing = view.GetDrawing()) drawing->m_nKindFilter = mask;
  view.m_ScreenContext.m_nSelectionKindMask = mask;
  view.m_nDefaultFilter = mask;
}

int CViewCam::CreateProfilingToolpath(const std::string& keyword) {
  return CreateToolpath(*this, keyword, kProfiling);
}

int CViewCam::CreateAlongVectorToolpath(const std::string& keyword) {
  return CreateToolpath(*this, keyword, kAlongVector);
}

int CViewCam::ModifyProfilingToolpath(const std::string& keyword, CToolpath* toolpath, int load) {
  return ModifyWithDialog(*this, keyword, toolpath, load, kProfiling);
}

int CViewCam::ModifyAlongVectorToolpath(const std::string& keyword, CToolpath* toolpath, int load) {
  return ModifyWithDialog(*this, keyword, toolpath, load, kAlongVector);
}

int CViewCam::ModifyToolpath(const std::string& keyword) {
  CDocCamData* data = GetDocData();
  if (!data) return 0;
  CToolpathArray& toolpaths = data->m_Toolpaths;
  int load = 0;
  if (m_nCommandBeforeSelection != CODE_MOD_TP) {
    const int position = GetSelectedToolpath(false);
    const CToolpath* selected = position >= 0 ? toolpaths.GetAt(position) : nullptr;
    if (!selected) {
      EndCommand(false, true, true, true);
      return 0;
    }
    m_nToolpathAux = selected->m_nId;
    // The toolpath's entities shown selected, without grips.
    CRBKCurves& drawing = data->GetDrawing();
    drawing.SelectAll(false, 0);
    for (uint32_t id : selected->m_Items)
      if (CCadEntity* e = drawing.FindById(static_cast<int32_t>(id)); e && !e->IsDeleted())
        e->SetSelected(true, 0);
    load = 1;
  }
  EndCommand(false, true, true, true);
  CToolpath* toolpath = toolpaths.FindById(m_nToolpathAux);
  const bool hasDialog =
      toolpath && (toolpath->m_nKind == kToolpathProfiling || toolpath->m_nKind == kToolpathAlongVector);
  if (!hasDialog) {
    // Gone meanwhile, or a kind without a dialog: no command is left waiting.
    m_nCommandBeforeSelection = 0;
    return 0;
  }
  m_nCommand = CODE_MOD_TP;
  return toolpath->m_nKind == kToolpathProfiling ? ModifyProfilingToolpath(keyword, toolpath, load)
                                                 : ModifyAlongVectorToolpath(keyword, toolpath, load);
}
