// Picking in the CAM view: the view's steps of picking (never the stock with id 1, every step
// guarded) and of a left press (grip and selection drags, the hit-index stretch), the release of
// a grip drag, the timed object-snap search and the kind filter.
#include <cmath>
#include <map>
#include <vector>

#include "cad/view/MouseMoveShared.h"
#include "cad/view/PickingShared.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "documents/DocumentGuard.h"
#include "documents/TransformSelection.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/SnapSearch.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/SnapPoint.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

using namespace cam_command;

namespace {

constexpr int32_t kStockId = 1;
constexpr unsigned kIdsLayersLocked = 63302;
constexpr unsigned kIdsGripFinalPoint = 63601;
constexpr unsigned kIdsMovedVertices = 62944;
constexpr unsigned kIdsMovingVertices = 62945;
constexpr const char* kIdsResultNotFinite = "IDS_TRANSFORM_NOT_FINITE";
// Object-snap mask bit that lets Ctrl magnify the aperture.
constexpr int kOsnapMagnify = 0x100;

// The work, or after a fault the view's recovery and the failed answer.
template <typename Work>
int GuardedInt(CViewCam& view, const char* name, Work work, int failed) {
  // A CSeException alone is turned into the failed answer; another exception type passes through
  // to the caller.
  try {
    return work();
  } catch (const CSeException& e) {
    view.RecoverFromException(name, e);
    return failed;
  }
}

template <typename Work>
void Guarded(CViewCam& view, const char* name, Work work) {
  // Wraps work without a result as one returning 0, so both forms share a single handler.
  GuardedInt(
      view, name,
      [&] {
        work();
        return 0;
      },
      0);
}

// The input states whose snap search treats the drawn entity's snaps as deferred.
bool DefersSnaps(int state) {
  switch (state) {
    case 4:
    case 115:
    case 417:
    case 419:
    case 421:
    case 423:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Selects the selected entities again with a second argument of 0, then deselects the entity at
// index 0. The deselection has to come last, since the loop starts at index 0 and would mark that
// entity again. An empty drawing is covered by the null test.
void CViewCam::RefreshSelection() {
  CRBKCurves* d = GetDrawing();
  if (!d) return;
  for (int i = 0; i < d->GetSize(); ++i)
    if (CCadEntity* e = d->GetAt(i); e && e->IsSelected()) e->SetSelected(true, 0);
  if (CCadEntity* first = d->GetAt(0)) first->SetSelected(false, 1);
}

// Without a drawing the mask last stored in the screen context is returned unchanged.
int CViewCam::UpdateSelectionFilter() {
  CRBKCurves* d = GetDrawing();
  if (d) m_ScreenContext.m_nSelectionKindMask = d->m_nKindFilter;
  return m_ScreenContext.m_nSelectionKindMask;
}

CRBKCurves* CViewCam::SelectionDrawing() const { return GetDrawing(); }

bool CViewCam::IsPickable(int32_t id) const { return id != kStockId; }

bool CViewCam::PicksVertices() const { return m_bHitIndexA != 0; }

// The class name is put before the step's name for the fault label, so "Pick" is reported as
// "CViewCam::Pick". The temporary string lives until the call returns, which keeps its c_str()
// valid in the handler.
int CViewCam::GuardedPick(const char* name, const std::function<int()>& work, int failed) {
  return GuardedInt(*this, ("CViewCam::" + std::string(name)).c_str(), work, failed);
}

void CViewCam::OnSelectionChanged() {
  if (m_fnUpdatePropertyCombos) m_fnUpdatePropertyCombos();
}

void CViewCam::AfterPickChooser(bool) { RepaintNow(); }

void CViewCam::DropHoverCopy() { m_BlinkEntity.Reset(true, false); }

// The pixel arguments are ignored: the press happens at m_ptMouse, which must already hold the
// world point of this press.
CPoint2D CViewCam::PressPoint(int, int) { return m_ptMouse; }

// Moves the mouse point onto the grip, so the drag starts at the grip itself and not at the pixel
// clicked a little beside it.
CPoint2D CViewCam::PressOnGrip(CPoint2D, CPoint2D grip) { return m_ptMouse = grip; }

void CViewCam::AddPressGuides(bool) {
  if (m_fnAddGripGuides) m_fnAddGripGuides(true);
}

// Copies the selection into m_TempDrawing[2], which the overlay paints, and returns 1 when a drag
// began. With 5 entities selected and 2 of them locked, 3 copies are dragged and ShowLockedSkipped
// gets 5 and 2. With nothing copied the press kind goes back to 0 and the command is cancelled.
int CViewCam::StartSelectionDrag(CRBKCurves& d, CPoint2D point) {
  m_ptDragStart = m_ptDragLast = m_ptCursor = m_ptLast = point;
  m_nPressKind = 1;
  CRBKCurves& drag = m_TempDrawing[2];
  drag.RemoveAll();
  m_DraggedIds.clear();
  const int locked = CopySelectionForDrag(d, drag, m_DraggedIds, false);
  m_nGripEntities = drag.GetSize();
  if (m_nGripEntities == 0) {
    m_nPressKind = 0;
    ShowLine(*this, platform::LoadString(kIdsLayersLocked));
    CancelCommand(false);
    return 0;
  }
  if (locked > 0) ShowLockedSkipped(m_nGripEntities + locked, locked);
  return 1;
}

// Keeps the press point in m_ptFirst as the stretch's base, from which StretchHitIndex later
// measures the displacement, and leaves the view waiting for the final point. A drawing must exist
// when this is called.
void CViewCam::StartGripStretch(CPoint2D point) {
  CRBKCurves& d = *GetDrawing();
  m_ptFirst = m_ptDragLast = m_ptLast = point;
  m_nPressKind = 2;
  m_nCommand = CODE_HIT_INDEX_STRETCH;
  m_bStretchBaseNext = 0;
  CRBKCurves& copies = m_TempDrawing[3];
  copies.RemoveAll();
  // One entity can have several hit vertices; the search by id in the copies keeps it from being
  // copied once per vertex.
  for (int i = 0; i < m_HitIndex.GetSize(); ++i)
    if (const CCadEntity* e = d.FindById(m_HitIndex.GetAt(i)->nEntityId); e && !copies.FindById(e->GetId()))
      copies.InsertCopySorted(*e);
  copies.SelectAll(false, 0);
  SetInputStateId(ST_GRIP_FINAL_POINT, kIdsGripFinalPoint, 0);
}

int CViewCam::StartGripDrag(CRBKCurves& d, CPoint2D grip) {
  // A count of zero means no grip drag is under way, so the reference points start at this grip.
  // The test must come before the count is cleared below, or a repeated start would lose the
  // reference points of the first.
  if (m_nGripEntities == 0) m_ptCursor = m_ptLast = grip;
  CRBKCurves& drag = m_TempDrawing[2];
  drag.RemoveAll();
  m_nGripEntities = 0;
  const int copies = CopyGrippedForDrag(
      d, m_GripIds, drag, m_PickList, [&] { ShowLine(*this, platform::LoadString(kIdsLayersLocked)); },
      [&](const CCadEntity& e, int gripClass, int grip) {
        m_nPressKind = 2;
        // Grips of another class set the press kind and nothing more; the rest moves the reference
        // points onto the entity's own grip.
        if (gripClass != kGripPath) return;
        const int kind = e.GetType();
        const bool first = grip == 0 && (kind == KIND_POINT || kind == KIND_TEXT);
        const bool fifth =
            grip == 5 && (kind == KIND_RTF_TEXT || kind == KIND_RASTER_IMAGE || kind == KIND_PRINT_AREA);
        if (!first && !fifth) return;
        CPointList points;
        e.GetGrips(points, 1);
        // Grip 0 is read from index 0 and grip 5 from index 4 of the list.
        const CPoint2D* p = points.GetAt(first ? 0 : 4);
        if (!p) return;
        m_ptCursor = *p;
        // For a point entity m_ptLast keeps its earlier value; the other kinds move both reference
        // points.
        if (kind != KIND_POINT) m_ptLast = *p;
        m_bKeepCursorPoint = 1;
      });
  m_nGripEntities = copies;
  // Nothing could be copied, so the drag ends here, before the flags that mark a grabbed vertex
  // are set.
  if (copies == 0) {
    CancelCommand(false);
    return 0;
  }
  m_bVertexGrabbed = 1;
  drag.ResetIdCounter();
  CExtents2D extents;
  drag.m_extraExtents = d.GetExtents(extents, false);
  m_bWantPoint = 1;
  m_nPointInputPhase = 3;
  // A grip pressed inside a running command leaves that command's code in place.
  if (m_nCommand == 0) {
    m_nCommand = CMD_GRIP_PRESSED;
    Redraw();
  }
  return 1;
}

// Turns the press into a hot grip, and gives the release point to the pending undo record if there
// is one.
void CViewCam::OnGripReleased() {
  m_nCommand = CMD_HOT_GRIP;
  if (CUndoRecord* record = GetPendingUndo()) record->m_pt1 = m_ptMouse;
}

// Puts the grabbed grips at m_ptInput as one undo step. The state before is saved first, then the
// grips are placed, coincident vertices are merged and the step is finished. The early exits after
// the step is opened discard it, and each path closes the command through EndCommand.
void CViewCam::OnPlaceGrips() {
  m_nCommand = m_nCommandBeforeDrag;
  m_nCommandBeforeDrag = 0;
  CDocCamData* data = GetDocData();
  if (!data) {
    EndCommand(true, true, false, true);
    return;
  }
  CRBKCurves& drawing = data->GetDrawing();
  drawing.SetAllModified(false);
  data->BeginUndoStep(UNDO_CHANGE);
  CUndoRecord& record = *data->m_pPendingUndo;
  if (!SaveGrabbedBefore(drawing, m_GripIds, record)) {
    data->DiscardPendingUndo();
    EndCommand(true, true, false, true);
    return;
  }
  bool placed = true;
  {
    // The reader is held for the placing alone; the block closes it before the step is discarded
    // or finished.
    CReadScope reading(*data);
    const CGripDragCompanions with{.context = &m_ScreenContext, .memo = &m_PickList};
    // While placing, the callback reports the running grip, which is kept in the view and in the
    // pick list alike.
    placed = PlaceGrabbedGrips(drawing, m_GripIds, m_ptInput, with, record, [&](int running) {
      m_nGripHit = running;
      m_PickList.m_nCurrent = running;
    });
  }
  if (!placed) {
    data->DiscardPendingUndo();
    RefuseInput(platform::LoadString(kIdsResultNotFinite));
    EndCommand(true, true, false, true);
    return;
  }
  // A vertex dropped onto its neighbour merges with it (a polyline down to one vertex becomes a
  // point).
  for (const int32_t id : GrabbedIds(m_GripIds))
    if (CCadEntity* e = drawing.FindById(id)) RemoveCoincidentVertices(*e);
  // Must follow both the placing and the merging, since each can change the outline that the
  // cached extents describe.
  drawing.InvalidateExtents();
  const int count = static_cast<int>(GrabbedGrips(m_GripIds).size());
  ShowLine(*this, CViewCad::FormatId(kIdsMovedVertices, count));
  FinishAction(std::string(), CViewCad::FormatId(kIdsMovingVertices, count), false);
  EndCommand(true, true, false, true);
}

// Moves the hit vertices by the distance from m_ptFirst and returns how many moved, 0 for none, or
// -1 when the result is refused. From a base of (10, 5) a final point of (25, 5) moves them by
// (15, 0).
int CViewCam::StretchHitIndex(CPoint2D to) {
  CDocCamData* data = GetDocData();
  if (!data || m_HitIndex.IsEmpty()) return 0;
  CRBKCurves& drawing = data->GetDrawing();
  // A stretch that would leave a coordinate not finite changes nothing.
  const int moved = StretchVertexGroups(CamEditTarget(*data), GroupVertexHits(m_HitIndex), to.x - m_ptFirst.x,
                                        to.y - m_ptFirst.y, true);
  // The refusal returns before the copies are removed, so the dragged outline stays in
  // m_TempDrawing[3].
  if (moved < 0) {
    RefuseInput(platform::LoadString(kIdsResultNotFinite));
    return -1;
  }
  m_TempDrawing[3].RemoveAll();
  // With nothing moved, a pending undo step is dropped instead of being finished as an empty one.
  if (!moved) {
    data->DiscardPendingUndo();
    return 0;
  }
  drawing.InvalidateExtents();
  ShowLine(*this, CViewCad::FormatId(kIdsMovedVertices, moved));
  FinishAction(std::string(), CViewCad::FormatId(kIdsMovingVertices, moved), false);
  return moved;
}

void CViewCam::SearchForOSnap() {
  Guarded(*this, "CViewCam::SearchForOSnap", [&] {
    CSnapPointList& list = m_pVisibleList->GetSnapList();
    const int mask = m_Snaps.m_nObjectSnapType;
    // Emptying the list takes away markers left from an earlier point input. The return leaves the
    // lambda at once, so the hover copy is kept in this case.
    if (!m_bWantPoint || mask < 1) {
      list.RemoveAll();
      return;
    }
    if (m_Snaps.m_nObjectSnap) {
      // The aperture is set in pixels and searched in world units: 10 pixels at 0.5 units per
      // pixel give 5 units, and 15 when Ctrl magnifies by 3.
      double aperture = std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nApertureSizePixel));
      if (m_Keys.ctrl && (mask & kOsnapMagnify)) aperture *= g_Options.m_nMagnifyFactor;
      const int found = FindSnapPoints(m_Viewport.m_SnapSearch, *m_pVisibleList, m_ptMouse.x, m_ptMouse.y,
                                       aperture, mask, m_ptCursor.x, m_ptCursor.y, &m_TempEntity[1],
                                       DefersSnaps(m_nInputState) ? 1 : 0, &m_Snaps);
      if (found) RefreshMouseMove();
      // The flag is cleared after the repaint, so a later search that finds the same points does
      // not repaint again.
      if (list.IsChanged()) {
        RepaintNow();
        list.SetChanged(false);
      }
    }
    DropHoverCopy();
  });
}
