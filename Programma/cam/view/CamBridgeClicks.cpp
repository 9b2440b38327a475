// The CAM view's start-point and bridge states of the click machine: every click picks the entity
// under it, applies one start-point or bridge operation under an undo step of its own, reports the
// result and asks again, until the command ends from the command line.
#include <cmath>

#include "cam/document/DocCamData.h"
#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/MachiningStart.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace cam_command {
namespace {

constexpr unsigned kIdsCannotApply = 63055;
constexpr unsigned kIdsMoveStartPoint = 64042;
constexpr unsigned kIdsStartMoved = 64043;
constexpr unsigned kIdsMovingStart = 64044;
constexpr unsigned kIdsInvertRotation = 64045;
constexpr unsigned kIdsRotationInverted = 64046;
constexpr unsigned kIdsInvertingRotation = 64047;
constexpr unsigned kIdsAddBridge = 64052;
constexpr unsigned kIdsBridgeAdded = 64055;
constexpr unsigned kIdsAddingBridge = 64056;
constexpr unsigned kIdsMoveBridge = 64058;
constexpr unsigned kIdsMoveBridgeTarget = 64059;
constexpr unsigned kIdsSameRegion = 64060;
constexpr unsigned kIdsBridgeMoved = 64061;
constexpr unsigned kIdsMovingBridge = 64062;
constexpr unsigned kIdsNoBridge = 64063;
constexpr unsigned kIdsDeleteBridge = 64064;
constexpr unsigned kIdsBridgeDeleted = 64065;
constexpr unsigned kIdsDeletingBridge = 64066;
constexpr unsigned kIdsBridgesParams = 64272;
constexpr unsigned kIdsBridgesSelected = 64273;
constexpr unsigned kIdsOppositeCorner = 64274;
constexpr int kPointPrompt = 0;
constexpr int kPickPrompt = 1;
constexpr int kFirstSlot = 0;
constexpr int kSecondSlot = 1;

void Message(CViewCam& view, unsigned id) { ShowLine(view, platform::LoadString(id)); }

// The entity under the point, picked and selected; its id goes into the slot (-1 when nothing).
CCadEntity* Pick(CViewCam& view, CPoint2D point, int slot) {
  view.m_nPickId[slot] = -1;
  int32_t id = -1;
  CRBKCurves* drawing = view.GetDrawing();
  if (!drawing || !view.m_fnSelezionaEx || view.m_fnSelezionaEx(point, false, 0, &id) != 1) return nullptr;
  view.m_nPickId[slot] = id;
  return drawing->FindById(id);
}

// Only regions with CAM data carry bridges the view edits.
bool IsRegionWithCam(CCadEntity* e) { return e && e->GetType() == KIND_REGION && e->GetCamData(false); }

// The pick box plus one pixel as a world length.
double Aperture(const CViewCam& view) {
  return std::fabs(view.m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
}

// The bridge-edit undo step: the entity's bridges pooled and its id taken.
void BeginBridgeStep(CDocCamData& data, CCadEntity& e) {
  data.BeginUndoStep(UNDO_CAM_BRIDGES);
  data.m_pPendingUndo->SaveBridgesBefore(e);
}

// The curves generated with the old bridges are made again with the new ones.
void DropBridgeCurves(CCadEntity& e) {
  e.RemoveBridgePaths(-1);
  e.RemoveAuxPaths(-1);
}

// The common end: redraw, the next prompt, no rubber band, no guides. True when the prompt was set.
bool Ask(CViewCam& view, int state, const std::string& prompt, int kind) {
  view.Redraw();
  const int set = view.SetInputState(state, prompt, kind);
  view.m_nPointInputPhase = 0;
  view.m_GuideLines.RemoveAll();
  return set != 0;
}

// MOVE_START_POINT and INVERT_ROT: the entity's start or direction changed as one step.
bool StartPointStep(CViewCam& view, CDocCamData& data, bool move) {
  bool ok = false;
  if (CCadEntity* e = Pick(view, view.m_ptFirst, kFirstSlot)) {
    data.BeginUndoStep(UNDO_CHANGE);
    data.m_pPendingUndo->SaveEntityBefore(*e, 1);
    ok = move ? SetMachiningStart(*e, view.m_ptInput) : ReverseMachiningDirection(*e, view.m_ptInput);
    e->SetSelected(false, 1);
    if (ok) {
      // Every toolpath through the entity follows its new start and direction.
      e->RemoveMainPaths(-1);
      DropBridgeCurves(*e);
      view.FinishActionById(move ? kIdsStartMoved : kIdsRotationInverted,
                            move ? kIdsMovingStart : kIdsInvertingRotation, true);
    } else {
      data.DiscardPendingUndo();
    }
  }
  if (!ok) Message(view, kIdsCannotApply);
  return move ? Ask(view, ST_MOVE_START_POINT, platform::LoadString(kIdsMoveStartPoint), kPointPrompt)
              : Ask(view, ST_INVERT_ROTATION, platform::LoadString(kIdsInvertRotation), kPickPrompt);
}

bool AddBridgeStep(CViewCam& view, CDocCamData& data) {
  bool ok = false;
  CCadEntity* e = Pick(view, view.m_ptFirst, kFirstSlot);
  if (IsRegionWithCam(e)) {
    BeginBridgeStep(data, *e);
    ok = AddRegionBridge(*e, view.m_ptFirst, view.m_BridgeSize.length, view.m_BridgeSize.height) != 0;
    e->SetSelected(false, 1);
    if (ok) {
      view.FinishActionById(kIdsBridgeAdded, kIdsAddingBridge, true);
      DropBridgeCurves(*e);
    } else {
      data.DiscardPendingUndo();
    }
  } else if (e) {
    e->SetSelected(false, 1);
  }
  if (!ok) Message(view, kIdsCannotApply);
  return Ask(view, ST_ADD_BRIDGE, BridgePrompt(view, kIdsAddBridge), kPointPrompt);
}

// The bridge under the click in a picked region with CAM data (selected, or toggled with Shift).
int FindPickedBridge(CViewCam& view, CCadEntity* e) {
  const int found = IsRegionWithCam(e) ? FindRegionBridge(*e, view.m_ptFirst, Aperture(view), true) : -1;
  if (e) e->SetSelected(false, 1);
  return found;
}

bool MoveBridgeSelectStep(CViewCam& view) {
  view.m_nPickedBridge = FindPickedBridge(view, Pick(view, view.m_ptFirst, kFirstSlot));
  if (view.m_nPickedBridge >= 0)
    return Ask(view, ST_MOVE_BRIDGE_TARGET, platform::LoadString(kIdsMoveBridgeTarget), kPointPrompt);
  Message(view, kIdsNoBridge);
  return Ask(view, ST_MOVE_BRIDGE_SELECT, platform::LoadString(kIdsMoveBridge), kPickPrompt);
}

bool MoveBridgeTargetStep(CViewCam& view, CDocCamData& data) {
  bool ok = false;
  CCadEntity* e = Pick(view, view.m_ptFirst, kSecondSlot);
  if (IsRegionWithCam(e)) {
    if (view.m_nPickId[kSecondSlot] != view.m_nPickId[kFirstSlot]) {
      Message(view, kIdsSameRegion);
    } else {
      BeginBridgeStep(data, *e);
      ok = MoveRegionBridge(*e, view.m_ptFirst, view.m_nPickedBridge) != 0;
      if (ok) {
        e->GetCamData(false)->Bridges().SelectAll(false);
        DropBridgeCurves(*e);
        view.FinishActionById(kIdsBridgeMoved, kIdsMovingBridge, true);
      } else {
        data.DiscardPendingUndo();
      }
    }
  }
  if (e) e->SetSelected(false, 1);
  if (ok) return Ask(view, ST_MOVE_BRIDGE_SELECT, platform::LoadString(kIdsMoveBridge), kPickPrompt);
  Message(view, kIdsCannotApply);
  return Ask(view, ST_MOVE_BRIDGE_TARGET, platform::LoadString(kIdsMoveBridgeTarget), kPointPrompt);
}

bool DeleteBridgeStep(CViewCam& view, CDocCamData& data) {
  view.m_nPickedBridge = -1;
  if (CCadEntity* e = Pick(view, view.m_ptFirst, kFirstSlot)) {
    view.m_nPickedBridge = FindPickedBridge(view, e);
    if (view.m_nPickedBridge < 0) {
      Message(view, kIdsNoBridge);
    } else {
      BeginBridgeStep(data, *e);
      e->GetCamData(false)->Bridges().RemoveAt(view.m_nPickedBridge);
      DropBridgeCurves(*e);
      view.FinishActionById(kIdsBridgeDeleted, kIdsDeletingBridge, true);
    }
  }
  return Ask(view, ST_DELETE_BRIDGE, platform::LoadString(kIdsDeleteBridge), kPickPrompt);
}

void ShowSelectedBridges(CViewCam& view, CRBKCurves& drawing) {
  ShowLine(view, platform::FormatC(platform::LoadString(kIdsBridgesSelected).c_str(),
                                   drawing.CountSelectedBridges()));
}

bool BridgesParamsSelectStep(CViewCam& view, CRBKCurves& drawing) {
  view.m_nPickedBridge = FindPickedBridge(view, Pick(view, view.m_ptFirst, kFirstSlot));
  // A click off every bridge is the first corner of a selection rectangle.
  if (view.m_nPickedBridge < 0)
    return Ask(view, ST_BRIDGES_PARAMS_RECT, platform::LoadString(kIdsOppositeCorner), kPickPrompt);
  ShowSelectedBridges(view, drawing);
  return Ask(view, ST_BRIDGES_PARAMS_SELECT, platform::LoadString(kIdsBridgesParams), kPickPrompt);
}

bool BridgesParamsRectStep(CViewCam& view, CRBKCurves& drawing, CPoint2D point) {
  view.m_ptSecond = point;
  drawing.SelectBridgesInWindow(view.m_ptFirst, view.m_ptSecond);
  ShowSelectedBridges(view, drawing);
  const bool set = Ask(view, ST_BRIDGES_PARAMS_SELECT, platform::LoadString(kIdsBridgesParams), kPickPrompt);
  view.m_TempEntity[0].Reset(true, true);
  return set;
}

}  // namespace

bool IsCamEditState(int state) { return state >= ST_MOVE_START_POINT && state <= ST_BRIDGES_PARAMS_RECT; }

bool CamEditClickStep(CViewCam& view, CPoint2D point) {
  CDocCamData* data = view.GetDocData();
  CRBKCurves* drawing = view.GetDrawing();
  if (!data || !drawing) return false;
  if (view.m_nInputState != ST_BRIDGES_PARAMS_RECT) view.m_ptFirst = point;
  switch (view.m_nInputState) {
    case ST_MOVE_START_POINT:
      return StartPointStep(view, *data, true);
    case ST_INVERT_ROTATION:
      return StartPointStep(view, *data, false);
    case ST_ADD_BRIDGE:
      return AddBridgeStep(view, *data);
    case ST_MOVE_BRIDGE_SELECT:
      return MoveBridgeSelectStep(view);
    case ST_MOVE_BRIDGE_TARGET:
      return MoveBridgeTargetStep(view, *data);
    case ST_DELETE_BRIDGE:
      return DeleteBridgeStep(view, *data);
    case ST_BRIDGES_PARAMS_SELECT:
      return BridgesParamsSelectStep(view, *drawing);
    case ST_BRIDGES_PARAMS_RECT:
      return BridgesParamsRectStep(view, *drawing, point);
    default:
      // The typed-answer states of ADD_BRIDGE take no click.
      return false;
  }
}

}  // namespace cam_command
