// Grip editing with no command running: the copies of the entities whose grips were pressed follow
// the cursor (press kind 2), the first release makes the grip hot (mode 7), the next click places
// it on the drawing's entities as one undo step (mode 8). Also the start of a vertex stretch on a
// press on grips after Shift-clicks collected vertices.
#include <algorithm>
#include <string>
#include <vector>

#include "cad/view/MouseMoveShared.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "documents/DocumentGuard.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/GripDragSteps.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr int kPressGrip = 2;
constexpr unsigned kIdsMovedVertices = 62944;
constexpr unsigned kIdsMovingVertices = 62945;
constexpr const char* kIdsResultNotFinite = "IDS_TRANSFORM_NOT_FINITE";

// The running number names the grip and its pick-list entry; then the grip moves.
void MoveOneGrip(CViewCad& v, CCadEntity& e, const SGrabbedGrip& g, CPoint2D to,
                 const CGripDragCompanions& with) {
  v.m_nGripIndex = g.running;
  v.m_PickList.m_nCurrent = g.running;
  MoveGrabbedGrip(e, g, to, with);
}

void GripDragStep(CViewCad& v, int px, int py) {
  if (v.m_bGripSelect) return;
  if (v.m_nCommand != CViewCad::CMD_HOT_GRIP) v.m_nCommand = CViewCad::CMD_GRIP_PRESSED;
  std::string text;
  CGripDragCompanions with{.context = &v.m_ScreenContext,
                           .preview = &v.m_TempEntity[2],
                           .readout = &text,
                           .anchor = v.m_nRubberMode == 2 ? nullptr : &v.m_ptBase,
                           .reference = &v.m_ptPress,
                           .memo = &v.m_PickList};
  CRBKCurves& drag = v.m_TempDrawing[2];
  for (const SGrabbedGrip& g : GrabbedGrips(v.m_GripIds)) {
    CCadEntity* e = drag.FindById(g.id);
    if (!e) continue;
    if (g.list == kGripArc) {
      with.anchor = &v.m_ptBase;
      with.reference = &v.m_ptRubberBase;
    }
    MoveOneGrip(v, *e, g, v.m_ptCursor, with);
    if (g.list == kGripPath && e->GetType() == KIND_BLOCK_INSERT) v.m_ptRubberBase = v.m_ptBase;
    e->SetSelected(true, 0);
  }
  v.m_strDragText = text;
  v.SetRubberLine(v.m_ptBase);
  v.m_ptDragAnchor[0] = px;
  v.m_ptDragAnchor[1] = py;
  v.m_nRubberMode = 3;
  v.m_ptPrevCursor = v.m_ptCursor;
}

// The first release after the press: the grip becomes hot; nothing in the drawing changes.
void GripReleased(CViewCad& v, CPoint2D point) {
  v.m_nCommand = CViewCad::CMD_HOT_GRIP;
  if (CUndoRecord* record = v.GetPendingUndo()) record->m_pt1 = point;
}

void PlaceHotGrip(CViewCad& v, CPoint2D) {
  v.m_nCommand = v.m_nSavedCommand;
  v.m_nSavedCommand = 0;
  CDocCadData* data = v.GetDocData();
  if (!data) {
    v.ResetCommand(true, true, false, true);
    return;
  }
  CRBKCurves& drawing = data->GetDrawing();
  drawing.SetAllModified(false);
  data->BeginUndoStep(UNDO_CHANGE);
  CUndoRecord& record = *data->m_pPendingUndo;
  const int saved = SaveGrabbedBefore(drawing, v.m_GripIds, record);
  bool placed = true;
  {
    CReadScope reading(*data);
    const CGripDragCompanions with{.context = &v.m_ScreenContext, .memo = &v.m_PickList};
    const auto current = [&](int running) {
      v.m_nGripIndex = running;
      v.m_PickList.m_nCurrent = running;
    };
    placed =
        PlaceGrabbedGrips(drawing, v.m_GripIds, v.m_ptLast, with, record, current, /*roundCorners=*/true);
  }
  if (!placed) v.RefuseInput(platform::LoadString(kIdsResultNotFinite));
  if (!saved || !placed) {
    data->DiscardPendingUndo();
    v.ResetCommand(true, true, false, true);
    return;
  }
  drawing.InvalidateExtents();
  const int count = static_cast<int>(GrabbedGrips(v.m_GripIds).size());
  v.CommitStep(CViewCad::FormatId(kIdsMovedVertices, count), CViewCad::FormatId(kIdsMovingVertices, count),
               true);
  v.ResetCommand(true, true, false, true);
}

const SModeClickRow kModeRows[] = {{CViewCad::CMD_GRIP_PRESSED, GripReleased},
                                   {CViewCad::CMD_HOT_GRIP, PlaceHotGrip}};
const SDragStepRow kStepRows[] = {{kPressGrip, GripDragStep}};

}  // namespace

std::span<const SModeClickRow> GripEditModeRows() { return kModeRows; }
std::span<const SDragStepRow> GripEditStepRows() { return kStepRows; }
