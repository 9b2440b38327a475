// Grip editing with no command running: the copies of the entities whose grips were pressed follow
// the cursor (press kind 2), the first release makes the grip hot (mode 7), the next click places
// it on the drawing's entities as one undo step (mode 8). Also the start of a vertex stretch on a
// press on grips after Shift-clicks collected vertices.
#include <algorithm>
#include <string>
#include <vector>

#include "cad/geometry/GripDrag.h"
#include "cad/geometry/GripDragSteps.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "documents/DocumentGuard.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr int kPressGrip = 2;
constexpr unsigned kIdsMovedVertices = 62944;
constexpr unsigned kIdsMovingVertices = 62945;
// Selection mode with grips shown.
constexpr int kWithGrips = 1;

enum EGripList { kVertexGrips, kPathGrips, kArcGrips };

// One grabbed grip: its list, its position in that list and its running number.
struct SGrip {
  EGripList list;
  int32_t id;
  int32_t index;
  int running;
};

// The grabbed grips of the three lists in order; the running number counts lists 1 and 2.
std::vector<SGrip> GrabbedGrips(const CGripHitLists& g) {
  std::vector<SGrip> grips;
  for (size_t i = 0; i < g.primaryIds.size(); ++i)
    grips.push_back({kVertexGrips, g.primaryIds[i], g.primaryIndexes[i], static_cast<int>(i)});
  for (size_t i = 0; i < g.secondaryIds.size(); ++i)
    grips.push_back(
        {kPathGrips, g.secondaryIds[i], g.secondaryIndexes[i], static_cast<int>(g.primaryIds.size() + i)});
  for (size_t i = 0; i < g.quarterIds.size(); ++i)
    grips.push_back({kArcGrips, g.quarterIds[i], g.quarterIndexes[i], static_cast<int>(i)});
  return grips;
}

bool IsClosedPolyline(const CCadEntity& e) { return e.GetType() == KIND_POLYLINE && e.IsClosed(); }

// The grip moved to the point; a closed polyline stays closed, joined at its start when the grip
// is its first one.
void MoveOneGrip(CViewCad& v, CCadEntity& e, const SGrip& g, CPoint2D to, const CGripDragCompanions& with) {
  v.m_nGripIndex = g.running;
  v.m_PickList.m_nCurrent = g.running;
  const bool closed = IsClosedPolyline(e);
  switch (g.list) {
    case kVertexGrips:
      MoveGrip(e, to.x, to.y, g.index, -1, with);
      break;
    case kPathGrips:
      MoveGrip(e, to.x, to.y, -1, g.index, with);
      break;
    case kArcGrips:
      MoveArcGrip(e, to.x, to.y, g.index, with);
      return;
  }
  if (closed && !e.IsClosed() && CloseLoopAfterDrag(e.GetPath(1), g.index == 0)) e.RecalcPathBounds(e.GetPath(1));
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
  for (const SGrip& g : GrabbedGrips(v.m_GripIds)) {
    CCadEntity* e = drag.FindById(g.id);
    if (!e) continue;
    if (g.list == kArcGrips) {
      with.anchor = &v.m_ptBase;
      with.reference = &v.m_ptRubberBase;
    }
    MoveOneGrip(v, *e, g, v.m_ptCursor, with);
    if (g.list == kPathGrips && e->GetType() == KIND_BLOCK_INSERT) v.m_ptRubberBase = v.m_ptBase;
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

// The grip point of the entity's list, when it has one.
bool GripPoint(const CCadEntity& e, const SGrip& g, CPoint2D& point) {
  if (g.index < 0) return false;
  CPointList grips;
  if (g.list == kArcGrips)
    e.GetArcQuarterGrips(grips, 1);
  else
    e.GetGrips(grips, 1);
  const CPoint2D* p = grips.GetAt(g.index);
  if (!p) return false;
  point = *p;
  return true;
}

// The ids of the three lists, sorted, each once.
std::vector<int32_t> GrabbedIds(const CGripHitLists& g) {
  std::vector<int32_t> ids = g.primaryIds;
  ids.insert(ids.end(), g.secondaryIds.begin(), g.secondaryIds.end());
  ids.insert(ids.end(), g.quarterIds.begin(), g.quarterIds.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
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
  const std::vector<int32_t> ids = GrabbedIds(v.m_GripIds);
  data->BeginUndoStep(UNDO_CHANGE);
  CUndoRecord& record = *data->m_pPendingUndo;
  int saved = 0;
  for (const int32_t id : ids)
    if (const CCadEntity* e = drawing.FindById(id)) {
      record.SaveEntityBefore(*e, static_cast<int>(ids.size()));
      ++saved;
    }
  const std::vector<SGrip> grips = GrabbedGrips(v.m_GripIds);
  {
    CReadScope reading(*data);
    const CGripDragCompanions with{.context = &v.m_ScreenContext, .memo = &v.m_PickList};
    const int limit = g_Options.m_nMaxPolylineLinesVT2Midpoints;
    for (const SGrip& g : grips) {
      CCadEntity* e = drawing.FindById(g.id);
      if (!e) continue;
      CPoint2D source;
      if (GripPoint(*e, g, source)) record.m_pt1 = source;
      MoveOneGrip(v, *e, g, v.m_ptLast, with);
      e->SetSelected(true, kWithGrips);
      const bool polyline = e->GetType() == KIND_POLYLINE || e->GetType() == KIND_PATH_TEXT;
      if (polyline && (g.index != -1 || e->GetSegmentCount() > limit)) e->RecalcPathBounds(e->GetPath(1));
      e->SetModified(true);
    }
  }
  if (!saved) {
    data->DiscardPendingUndo();
    v.ResetCommand(true, true, false, true);
    return;
  }
  drawing.InvalidateExtents();
  const int count = static_cast<int>(grips.size());
  v.CommitStep(CViewCad::FormatId(kIdsMovedVertices, count), CViewCad::FormatId(kIdsMovingVertices, count), true);
  v.ResetCommand(true, true, false, true);
}

const SModeClickRow kModeRows[] = {{CViewCad::CMD_GRIP_PRESSED, GripReleased}, {CViewCad::CMD_HOT_GRIP, PlaceHotGrip}};
const SDragStepRow kStepRows[] = {{kPressGrip, GripDragStep}};

}  // namespace

std::span<const SModeClickRow> GripEditModeRows() { return kModeRows; }
std::span<const SDragStepRow> GripEditStepRows() { return kStepRows; }
