// ADD_BRIDGES: dialog 505 on the view's values, the region selection it may ask for, and the
// bridges of every chosen region placed anew along each of its contours as one undo step.
#include <cmath>

#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

using namespace cam_command;

namespace {

constexpr unsigned kIdsSelectObjectsFor = 62930;
constexpr unsigned kIdsAddingBridges = 63560;
constexpr unsigned kIdsBridgesAdded = 64050;
constexpr unsigned kIdsAddingBridgesTo = 64051;
constexpr int kRegionFilter = 2048;
constexpr int kIdOk = 1;
constexpr int kIdSelect = 2030;
// Far beyond any real contour; keeps the division count of a huge typed maximum representable.
constexpr double kMostBridgesPerContour = 1 << 20;

// Bridges on a contour of the length: the fixed count, or one every spacing truncated, raised to
// the minimum, then lowered to the maximum.
int BridgeCount(const SAddBridgesValues& values, double length) {
  if (values.m_nMode != SAddBridgesValues::kModeSpacing) return values.m_nCount;
  double k = values.m_dSpacing > 0.0 ? std::trunc(length / values.m_dSpacing) : 0.0;
  if (!(k > values.m_nMinimum)) k = values.m_nMinimum;
  if (!(k < values.m_nMaximum)) k = values.m_nMaximum;
  return static_cast<int>(std::min(k, kMostBridgesPerContour));
}

std::string FormatCount(unsigned id, int n) { return platform::FormatC(platform::LoadString(id).c_str(), n); }

}  // namespace

SBridgeDlgView CViewCam::GetBridgeDlgView() const {
  SBridgeDlgView view;
  view.m_pDrawing = GetDrawing();
  view.m_dMinBridgeLength = m_BridgeSize.minLength;
  view.m_dMinBridgeHeight = m_BridgeSize.minHeight;
  view.m_nDecimals = m_nDecimals;
  return view;
}

void CViewCam::PlaceBridgesOnContour(CCadEntity& contour, CBridgeArray& bridges, int island) {
  const int k = BridgeCount(m_AddBridges, GetLength(contour));
  // 2k points at equal distances from the contour's start; every second one, from the second,
  // becomes a bridge: s, 3s, 5s... with s the length over 2k.
  CRBKCurves scratch;
  if (k > 0) PlaceDivisionPoints(contour, &scratch, 2 * k, m_ScreenContext);
  if (scratch.GetSize() > 1)
    for (int i = 1; i < scratch.GetSize(); i += 2) {
      CPoint2D point;
      if (!scratch.GetAt(i)->GetEndPointPt(0, &point)) continue;
      point.flag = 1;
      bridges.Add(point, m_AddBridges.m_dLength, m_AddBridges.m_dHeight, island);
    }
  contour.RemoveBridgePaths(-1);
  contour.RemoveAuxPaths(-1);
}

int CViewCam::AddBridgesToRegions(const std::string& keyword) {
  m_AddBridges.m_dLength = m_BridgeSize.length;
  m_AddBridges.m_dHeight = m_BridgeSize.height;
  EndCommand(false, true, false, true);
  CDocCamData* data = GetDocData();
  if (!data) return 1;
  CRBKCurves& drawing = data->GetDrawing();
  if (m_nCommandBeforeSelection != CODE_ADD_BRIDGES) {
    // The filter in force before the first run comes back however often the selection is asked,
    // also after a selection that was left with Esc and kept the region filter on.
    if (!m_bFilterBeforeBridgesHeld) m_nFilterBeforeBridges = drawing.m_nKindFilter;
    m_ScreenContext.m_nSelectionKindMask = drawing.m_nKindFilter;
    ApplySelectionFilter(*this, kRegionFilter);
  }
  m_nCommand = CODE_ADD_BRIDGES;
  int result = 0;
  {
    CDialogCursor cursor;
    RepaintNow();
    result = m_fnAddBridgesDialog ? m_fnAddBridgesDialog(*this, m_AddBridges) : 2;
  }
  if (result == kIdSelect) {
    // The region filter stays on while the user selects.
    m_bFilterBeforeBridgesHeld = 1;
    AskSelection(keyword, CViewCad::FormatMessage1(kIdsSelectObjectsFor, kIdsAddingBridges));
    return 1;
  }
  m_nCommandBeforeSelection = 0;
  m_bFilterBeforeBridgesHeld = 0;
  ApplySelectionFilter(*this, m_nFilterBeforeBridges);
  if (result != kIdOk) {
    EndCommand(false, true, false, true);
    return 1;
  }
  m_BridgeSize.height = m_AddBridges.m_dHeight;
  m_BridgeSize.length = m_AddBridges.m_dLength;
  data->BeginUndoStep(UNDO_CAM_BRIDGES);
  CUndoRecord& record = *GetPendingUndo();
  const bool selectedOnly = m_AddBridges.m_nApplyTo == SAddBridgesValues::kSelectedRegions;
  const bool keepBridged = m_AddBridges.m_nExisting == SAddBridgesValues::kIgnoreBridged;
  int count = 0;
  // The first entity is the stock outline: it never gets bridges.
  for (int i = 1; i < drawing.GetSize(); ++i) {
    CCadEntity& region = *drawing.GetAt(i);
    if (region.GetType() != KIND_REGION || region.IsDeleted()) continue;
    if (selectedOnly && !region.IsSelected()) continue;
    CCurveCamData* cam = region.GetCamData(false);
    if (!cam || (keepBridged && !cam->Bridges().IsEmpty())) continue;
    record.SaveBridgesBefore(region);
    CBridgeArray& bridges = cam->Bridges();
    bridges.RemoveAll();
    PlaceBridgesOnContour(region, bridges, -1);
    for (int island = 0; island < region.GetIslandCount(); ++island)
      if (CCadEntity* contour = region.GetIsland(island)) PlaceBridgesOnContour(*contour, bridges, island);
    ++count;
  }
  if (count > 0)
    FinishAction(FormatCount(kIdsBridgesAdded, count), FormatCount(kIdsAddingBridgesTo, count), true);
  else
    data->DiscardPendingUndo();
  m_ScreenContext.m_bShowBridges = true;
  EndCommand(true, true, false, true);
  return 1;
}
