// The CAM view's click state machine and mouse-button handlers: every point entered by a click or
// typed goes through OnPointEntered, which runs the step of the input state and then the dispatch
// on the command code (selection, windows, pan, drag of the selection); each handler catches a
// fault and recovers.
#include <cmath>
#include <numbers>

#include "cad/view/InputParse.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

using namespace cam_command;

namespace {

constexpr unsigned kIdsWindowSecond = 62929;
constexpr unsigned kIdsSelected = 62937;
constexpr unsigned kIdsMovingObjects = 62942;
constexpr unsigned kIdsMovedObjects = 62943;
constexpr unsigned kIdsCopied = 63081;
constexpr unsigned kIdsCopyOf = 63089;
constexpr unsigned kIdsCopySecond = 63088;
constexpr unsigned kIdsMirrorSecond = 63093;
constexpr unsigned kIdsMirrorKeep = 63094;
constexpr unsigned kIdsZoomHeight = 63328;
constexpr unsigned kIdsSecondPoint = 63355;
constexpr unsigned kIdsGripFinalPoint = 63601;
constexpr unsigned kIdsMoveSecond = 63468;
constexpr unsigned kIdsRotateAngle = 63470;
constexpr unsigned kIdsRotateNewAngle = 63478;
constexpr unsigned kIdsScaleFactor = 63482;
constexpr unsigned kIdsScaleNewLength = 63489;
constexpr unsigned kIdsAreaNext = 63616;
constexpr unsigned kIdsPointCoordinates = 63605;
constexpr unsigned kIdsDistance = 63606;
constexpr size_t kMaximum = CViewCad_EditPanel::kLimit;
// Angles are held in radians throughout the steps and are multiplied by this just for the prompts
// and the distance report, so pi/2 is shown as 90.
constexpr double kDegrees = 180.0 / std::numbers::pi;
// Two points this close or closer give no usable direction or length. The steps that test it leave
// their state as it is, so the user can enter another point.
constexpr double kSamePoint = 1e-7;

std::string Format(unsigned id, double a) { return platform::FormatC(platform::LoadString(id).c_str(), a); }

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The drag drawing takes a copy of the selection.
void CopySelectionToDrag(CViewCam& view) {
  // Emptying comes first, so copies from an earlier preview cannot pile up. Without a drawing the
  // drag copy stays empty, which FinishSelectionDrag takes as nothing to move.
  CRBKCurves& drag = view.m_TempDrawing[2];
  drag.RemoveAll();
  if (CRBKCurves* drawing = view.GetDrawing()) drag.Append(*drawing, true, nullptr, false);
}

// The area measured so far: the region of the vertices given, the last of the fourth temporary
// drawing (none before the third vertex).
void BuildAreaPolygon(CViewCam& view) {
  CRBKCurves& polygons = view.m_TempDrawing[3];
  // The region is rebuilt from the whole vertex list at each new vertex. Clearing before the size
  // test also removes an area left from an earlier measurement while fewer than three vertices
  // exist.
  polygons.RemoveAll();
  const CPointList& points = view.m_PolyPoints;
  if (points.GetSize() < 3) return;
  CCadEntity& area = *polygons.AddNew(nullptr);
  for (int i = 0; i < points.GetSize(); ++i) area.AddPointPt(*points.GetAt(i));
  // The first vertex is repeated to close the outline, so three vertices give an entity of four
  // points.
  area.AddPointPt(*points.GetAt(0));
  area.m_nKind = KIND_POLYLINE;
  MakePreviewRegion(area, 0, 0, 0, false);
}

// Step results: the state took the point and set a further state or ended the command (no
// dispatch follows), or the dispatch on the command code runs after it.
enum EStep { kConsumed, kDispatch };

// When SetInputState returns zero the new state was not taken up, and the result is kDispatch, so
// the command code still gets its turn at the point.
EStep Prompt(CViewCam& view, int state, const std::string& prompt) {
  return view.SetInputState(state, prompt, 0) ? kConsumed : kDispatch;
}

EStep Ended(CViewCam& view) {
  view.EndCommand(true, true, false, true);
  return kConsumed;
}

// A refused transform keeps the step and its prompt.
EStep TransformStep(CViewCam& view, CPoint2D p) {
  // These steps answer kDispatch when the point gives no usable value and kConsumed when a
  // transform was refused. In both cases neither the state nor the command ends here. Previews are
  // filled through CopySelectionToDrag before the state that shows them is set.
  switch (view.m_nInputState) {
    case ST_MOVE_BASE_POINT:
      view.m_ptFirst = p;
      view.SetLastPoint(p);
      view.m_ptDragLast = p;
      CopySelectionToDrag(view);
      return Prompt(view, ST_MOVE_SECOND_POINT, platform::LoadString(kIdsMoveSecond));
    case ST_MOVE_DISPLACEMENT:
      // The entered point is itself the displacement: 10,5 moves the selection by 10 in x and 5 in
      // y, with no base point involved.
      view.m_ptDisplacement = p;
      if (!view.MoveSelection(p.x, p.y)) return kConsumed;
      return Ended(view);
    case ST_MOVE_SECOND_POINT:
      view.m_ptSecond = p;
      // The displacement runs from the base point to the second point: from (2,3) to (10,5) it is
      // (8,2).
      view.m_ptDisplacement = CPoint2D(p.x - view.m_ptFirst.x, p.y - view.m_ptFirst.y);
      if (!view.MoveSelection(view.m_ptDisplacement.x, view.m_ptDisplacement.y)) return kConsumed;
      return Ended(view);
    case ST_ROTATE_CENTER:
      view.m_ptBase = p;
      view.SetLastPoint(p);
      view.m_dPreviewAngle = 0.0;
      CopySelectionToDrag(view);
      return Prompt(view, ST_ROTATE_ANGLE, Format(kIdsRotateAngle, view.m_dRotateAngle * kDegrees));
    case ST_ROTATE_ANGLE: {
      if (Distance(view.m_ptBase, view.m_ptMouse) <= kSamePoint) return kDispatch;
      view.m_dRotateAngle =
          std::atan2(view.m_ptMouse.y - view.m_ptBase.y, view.m_ptMouse.x - view.m_ptBase.x);
      // With a reference angle the picked direction is the wanted final one, so the turn is the
      // difference: reference 30 degrees and picked direction 75 degrees rotate by 45. Without a
      // reference the picked direction is the turn itself.
      const double angle =
          view.m_bRefAngleMode ? view.m_dRotateAngle - view.m_dRefAngle : view.m_dRotateAngle;
      if (!view.RotateSelection(view.m_ptBase, angle, view.m_bTransformCopy != 0)) return kConsumed;
      return Ended(view);
    }
    case ST_ROTATE_REFERENCE:
      // One state takes both reference points, and this flag tells them apart. The first point is
      // stored and the same state is set again; the second one gives the reference angle and moves
      // on to the new angle.
      if (!view.m_bRefFirstSet) {
        view.m_bRefFirstSet = 1;
        view.m_ptRefFirst = p;
        const EStep step = Prompt(view, ST_ROTATE_REFERENCE, platform::LoadString(kIdsSecondPoint));
        view.SetLastPoint(view.m_ptRefFirst);
        return step;
      }
      if (Distance(view.m_ptRefFirst, p) <= g_dDrawingTolerance) return kDispatch;
      view.m_dRefAngle = std::atan2(p.y - view.m_ptRefFirst.y, p.x - view.m_ptRefFirst.x);
      view.m_bRefAngleMode = 1;
      view.m_dPreviewAngle = 0.0;
      CopySelectionToDrag(view);
      {
        const EStep step = Prompt(view, ST_ROTATE_ANGLE, platform::LoadString(kIdsRotateNewAngle));
        // The new angle is measured from the rotation centre, so the last point and the cursor go
        // back there from the reference points just picked.
        view.SetLastPoint(view.m_ptBase);
        view.SetCursorPoint(view.m_ptBase);
        return step;
      }
    case ST_ROTATE_POINTS_FIRST:
      view.m_ptFirst = p;
      view.m_dPreviewAngle = 0.0;
      CopySelectionToDrag(view);
      view.SetLastPoint(p);
      return Prompt(view, ST_ROTATE_POINTS_SECOND, platform::LoadString(kIdsSecondPoint));
    case ST_ROTATE_POINTS_SECOND: {
      // Here the two picked points give just a direction. The rotation itself is still made about
      // m_ptBase, which this pair of points does not change.
      if (Distance(view.m_ptFirst, view.m_ptMouse) <= kSamePoint) return kDispatch;
      double angle = std::atan2(view.m_ptMouse.y - view.m_ptFirst.y, view.m_ptMouse.x - view.m_ptFirst.x);
      if (view.m_bRefAngleMode) angle += view.m_dRefAngle;
      if (!view.RotateSelection(view.m_ptBase, angle, view.m_bTransformCopy != 0)) return kConsumed;
      return Ended(view);
    }
    case ST_SCALE_BASE_POINT:
      view.m_ptBase = p;
      view.SetLastPoint(p);
      view.m_dDragScale = 1.0;
      CopySelectionToDrag(view);
      return Prompt(view, ST_SCALE_FACTOR, Format(kIdsScaleFactor, view.m_dScaleFactor));
    case ST_SCALE_FACTOR:
      // The factor comes from m_dDragScale, the scale of the live preview, and not from the point
      // passed in. It is stored as the new default after the test, so a factor too small never
      // replaces the previous one.
      if (view.m_dDragScale <= kLeastScaleFactor) return kDispatch;
      view.m_dScaleFactor = view.m_dDragScale;
      if (!view.ScaleSelection(view.m_ptBase, view.m_dDragScale, view.m_bTransformCopy != 0))
        return kConsumed;
      return Ended(view);
    case ST_SCALE_REFERENCE:
    case ST_SCALE_POINTS_FIRST: {
      view.m_ptFirst = p;
      view.SetLastPoint(p);
      // Both states store a first point and ask for a second. The points variant measures the new
      // length next, so its preview starts here at scale 1; the reference variant still has to
      // learn the old length and copies nothing.
      const bool points = view.m_nInputState == ST_SCALE_POINTS_FIRST;
      if (points) {
        view.m_dDragScale = 1.0;
        CopySelectionToDrag(view);
      }
      return Prompt(view, points ? ST_SCALE_POINTS_SECOND : ST_SCALE_REFERENCE_SECOND,
                    platform::LoadString(kIdsSecondPoint));
    }
    case ST_SCALE_REFERENCE_SECOND: {
      const double d = Distance(view.m_ptFirst, view.m_ptMouse);
      if (d <= kSamePoint) return kDispatch;
      view.ResetTempEntities();
      // The length between the two points is the old size. ST_SCALE_POINTS_SECOND later divides by
      // it, and the distance test above keeps it from being zero when it is set here.
      view.m_dRefLength = d;
      return Prompt(view, ST_SCALE_NEW_LENGTH, Format(kIdsScaleNewLength, view.m_dNewLength));
    }
    case ST_SCALE_POINTS_SECOND: {
      const double d = Distance(view.m_ptFirst, view.m_ptMouse);
      if (d <= kSamePoint) return kDispatch;
      view.m_dNewLength = d;
      // The factor is new length over reference length: a reference of 20 and a picked distance of
      // 50 scale by 2.5.
      view.m_dScaleFactor = d / view.m_dRefLength;
      if (!view.ScaleSelection(view.m_ptBase, view.m_dScaleFactor, view.m_bTransformCopy != 0))
        return kConsumed;
      return Ended(view);
    }
    default:
      return kDispatch;
  }
}

// The step of the current input state, returning whether CommandDispatch should follow. The pixel
// position is used just for the first corner of a window. States not listed here go to the CAM
// edit steps if they fall in that range, otherwise to TransformStep.
EStep StateStep(CViewCam& view, CPoint2D p, int px, int py) {
  switch (view.m_nInputState) {
    case ST_IDLE:
      view.m_ptCorner1 = p;
      return kDispatch;
    case ST_WINDOW_FIRST_CORNER:
    case ST_ZOOM_FIRST_CORNER:
      // Both kinds of window share the second-corner state, so the command code set here is what
      // makes the dispatch zoom rather than select when the second corner arrives.
      if (view.m_nInputState == ST_ZOOM_FIRST_CORNER) view.m_nCommand = CODE_ZOOM_WINDOW;
      view.m_ptCorner1 = p;
      view.m_nInputState = ST_WINDOW_SECOND_CORNER;
      view.m_bWindowDrawn = 0;
      view.m_ptWindowPixel[0] = px;
      view.m_ptWindowPixel[1] = py;
      if (view.GetEditPanel()) view.GetEditPanel()->ShowMessageId(kIdsWindowSecond, false, kMaximum);
      return kDispatch;
    case ST_WINDOW_SECOND_CORNER:
      view.m_ptCorner2 = p;
      // The state must be idle before the dispatch runs: the zoom and select window commands
      // ignore the point in any other state and act once both corners are known.
      view.m_nInputState = ST_IDLE;
      ShowLine(view, std::string());
      view.m_TempEntity[0].Reset(true, true);
      view.RepaintNow();
      return kDispatch;
    case ST_PASTE_POINT:
      view.PasteDragDrawing();
      return Ended(view);
    case ST_COPYBASE_POINT: {
      CRBKCurves* drawing = view.GetDrawing();
      if (drawing) {
        CExtents2D selected;
        drawing->RecalcExtents(true);
        drawing->GetExtents(selected, false);
        // The paste base is the point relative to the lower left corner of the extents, so it does
        // not depend on where the curves lie. With extents starting at (100,50) and a point at
        // (110,55) it is (10,5).
        CViewCad::s_ptPasteBase = CPoint2D(p.x - selected.left, p.y - selected.bottom);
        view.CopyCurvesMapFile();
        drawing->RecalcExtents(false);
      }
      return Ended(view);
    }
    case ST_COPY_BASE_POINT: {
      view.m_ptLast = p;
      CopySelectionToDrag(view);
      CRBKCurves& drag = view.m_TempDrawing[2];
      drag.SelectAll(true, 0);
      drag.RecalcExtents(false);
      CExtents2D extents;
      drag.GetExtents(extents, false);
      view.m_ptBase = CPoint2D(p.x - extents.left, p.y - extents.bottom);
      view.SetInputStateId(ST_COPY_SECOND_POINT, kIdsCopySecond, 0);
      return kDispatch;
    }
    case ST_COPY_SECOND_POINT: {
      // The drag curves are saved before the copy is placed. In multiple mode they are appended
      // back afterwards, so the next copy starts from the same curves and the state asks for
      // another point.
      CRBKCurves scratch;
      scratch.Append(view.m_TempDrawing[2], false, nullptr, false);
      view.CopyDragDrawingById(kIdsCopied, kIdsCopyOf, view.m_TempDrawing[2].GetSize());
      if (!view.m_bCopyMultiple) return Ended(view);
      view.m_TempDrawing[2].Append(scratch, false, nullptr, false);
      return Prompt(view, ST_COPY_SECOND_POINT, platform::LoadString(kIdsCopySecond));
    }
    case ST_MIRROR_FIRST_POINT:
      view.m_ptFirst = p;
      view.SetInputStateId(ST_MIRROR_SECOND_POINT, kIdsMirrorSecond, 0);
      return kDispatch;
    case ST_MIRROR_SECOND_POINT:
      view.m_ptSecond = p;
      // Two points within the drawing tolerance define no mirror axis, so the second point is
      // asked for again. Otherwise the command goes on to the question about keeping the
      // originals.
      if (Distance(view.m_ptFirst, p) <= g_dDrawingTolerance) {
        view.SetInputStateId(ST_MIRROR_SECOND_POINT, kIdsMirrorSecond, 0);
      } else {
        view.SetInputStateString(ST_MIRROR_KEEP_ANSWER, kIdsMirrorKeep, view.m_bTransformCopy ? "Y" : "N", 0);
        view.m_TempDrawing[4].RemoveAll();
      }
      return kDispatch;
    case ST_POLYGON_VERTEX:
      view.m_PolyPoints.Add(p);
      return kDispatch;
    case ST_GRID_BASE_POINT:
      g_Options.m_dGridOffsetX = p.x;
      g_Options.m_dGridOffsetY = p.y;
      view.EndCommand(false, true, false, true);
      return kConsumed;
    case ST_ZOOM_DYNAMIC_MOVE:
    case ST_ZOOM_DYNAMIC_SIZE:
      // This answers kConsumed, yet the dispatch still runs for both dynamic zoom states because
      // AlwaysDispatches lists them.
      view.SwitchDynamicZoom();
      return kConsumed;
    case ST_ZOOM_CENTER_POINT:
      view.m_ptZoomCenter = p;
      return Prompt(view, ST_ZOOM_HEIGHT, Format(kIdsZoomHeight, view.GetVisibleWorldRect().Height()));
    case ST_ID_POINT:
      ShowLine(view, platform::FormatC(platform::LoadString(kIdsPointCoordinates).c_str(), p.x, p.y));
      view.EndCommand(false, true, true, true);
      return kConsumed;
    case ST_DIST_FIRST_POINT:
      view.m_ptFirst = p;
      view.SetLastPoint(p);
      return Prompt(view, ST_DIST_SECOND_POINT, platform::LoadString(kIdsSecondPoint));
    case ST_DIST_SECOND_POINT: {
      view.m_ptSecond = p;
      const CPoint2D a = view.m_ptFirst;
      // The line reports distance, angle, dx and dy. From (0,0) to (3,4) these are 5, about 53.13
      // degrees, 3 and 4. The angle lies between -180 and 180 degrees.
      ShowLine(view, platform::FormatC(platform::LoadString(kIdsDistance).c_str(), Distance(a, p),
                                       std::atan2(p.y - a.y, p.x - a.x) * kDegrees, p.x - a.x, p.y - a.y));
      view.EndCommand(false, true, true, true);
      return kConsumed;
    }
    case ST_AREA_FIRST_VERTEX:
    case ST_AREA_NEXT_VERTEX:
      view.m_PolyPoints.Add(p);
      BuildAreaPolygon(view);
      return Prompt(view, ST_AREA_NEXT_VERTEX, platform::LoadString(kIdsAreaNext));
    case ST_NEW_ORIGIN_POINT:
      view.MoveOrigin(p.x, p.y);
      return Ended(view);
    case ST_GRIP_FINAL_POINT:
      // Other grip commands share this state and do their work in the dispatch, where
      // CODE_GRIP_DRAG places the grips.
      if (view.m_nCommand != CODE_HIT_INDEX_STRETCH) return kDispatch;
      // With this flag set the point is a new base for the stretch and the same state is asked
      // again; the next point is then the final one.
      if (view.m_bStretchBaseNext) {
        view.m_bStretchBaseNext = 0;
        view.m_ptFirst = p;
        view.SetLastPoint(p);
        return Prompt(view, ST_GRIP_FINAL_POINT, platform::LoadString(kIdsGripFinalPoint));
      }
      // A refused stretch keeps the step and its prompt.
      if (view.StretchHitIndex(p) < 0) return kConsumed;
      return Ended(view);
    default:
      // A CAM edit step that returns false, for example because its next prompt was not set, lets
      // the dispatch follow.
      if (IsCamEditState(view.m_nInputState)) return CamEditClickStep(view, p) ? kConsumed : kDispatch;
      return TransformStep(view, p);
  }
}

// Drag of the selection: the selection moves by the first-point difference of the drag copy.
void FinishSelectionDrag(CViewCam& view) {
  CDocCamData* data = view.GetDocData();
  CRBKCurves& drag = view.m_TempDrawing[2];
  if (!data || drag.IsEmpty()) {
    view.EndCommand(true, true, false, true);
    return;
  }
  view.m_nCommand = view.m_nCommandBeforeDrag;
  view.m_nCommandBeforeDrag = 0;
  CRBKCurves& drawing = data->GetDrawing();
  drawing.SetAllModified(false);
  const int count = drag.GetSize();
  ShowLine(view, CViewCad::FormatId(kIdsMovedObjects, count));
  // The undo step is opened before any entity moves, since the loop below adds the id of each
  // moved entity to its pending record.
  data->BeginUndoStep(UNDO_MOVE);
  CUndoRecord& record = *data->m_pPendingUndo;
  double dx = 0.0, dy = 0.0;
  {
    CReadScope reading(*data);
    const CCadEntity* first = drawing.GetFirstSelected();
    if (first) {
      CPoint2D to, from;
      // The displacement is read from the same end point of the first drag entity and the first
      // selected one: (15,7) against (10,5) gives (5,2). This relies on both drawings starting
      // with the same entity. The drag copy is known to hold at least one entity here; with
      // nothing selected the displacement stays zero.
      drag.GetAt(0)->GetEndPointPt(0, &to);
      first->GetEndPointPt(0, &from);
      dx = to.x - from.x;
      dy = to.y - from.y;
    }
    for (int i = 0; i < drawing.GetSize(); ++i)
      if (CCadEntity* e = drawing.GetAt(i); e->IsSelected()) {
        e->Move(dx, dy);
        record.AddEntityId(e->GetId());
      }
  }
  // The record holds the displacement once for the whole move, next to the ids, so both values
  // must match what was passed to Move.
  record.m_dValue1 = dx;
  record.m_dValue2 = dy;
  view.FinishAction(std::string(), CViewCad::FormatId(kIdsMovingObjects, count), false);
  drawing.SelectAllGrips(0);
  view.EndCommand(true, true, false, true);
}

void CommandDispatch(CViewCam& view, unsigned flags, int px, int py) {
  const bool shift = (flags & MK_SHIFT) != 0;
  switch (view.m_nCommand) {
    case 0: {
      if (view.m_nPressKind == 2) return;
      CRBKCurves* drawing = view.GetDrawing();
      if (!drawing) return;
      const int picked = view.SelezionaEx(view.m_ptInput, shift, view.m_strCommand.empty() ? 1 : 0);
      // A negative result ends the click here, zero means nothing was under the point, and a
      // positive one means the selection was handled.
      if (picked < 0) return;
      if (picked == 0) {
        // A click on nothing turns into the first corner of a selection window. For a plain click
        // m_ptCorner1 already holds that corner, because the idle step in StateStep stored it just
        // before. The interrupted command code is kept for restoring after the window.
        view.m_nCommandBeforeDrag = view.m_nCommand;
        view.m_nCommand = CODE_SELECT_WINDOW;
        view.m_nInputState = ST_WINDOW_SECOND_CORNER;
        view.m_bWindowDrawn = 0;
        view.m_ptWindowPixel[0] = px;
        view.m_ptWindowPixel[1] = py;
        return;
      }
      view.Redraw();
      ShowLine(view, CViewCad::FormatId(kIdsSelected, drawing->CountSelected()));
      // A command waiting for its selection must not be ended by the pick, so its own prompt is
      // shown again in place of the count.
      if (view.m_nPendingState == ST_SELECT_FOR_COMMAND) {
        view.ClearTempGraphics();
        view.Redraw();
        ShowLine(view, view.m_strPendingPrompt);
      } else if (view.m_bGripSelect) {
        view.ClearTempGraphics();
        view.Redraw();
      } else {
        view.EndCommand(false, false, true, true);
      }
      return;
    }
    case CODE_ZOOM_WINDOW:
      // The click that gave the first corner also arrives here, with the state already waiting for
      // the second corner, and must do nothing.
      if (view.m_nInputState != ST_IDLE) return;
      {
        CExtents2D window;
        window.SetFromPoints(view.m_ptCorner1, view.m_ptCorner2);
        window.InflatePercent(5.0);
        view.ZoomToRect(window);
      }
      view.m_nCommand = 0;
      view.ResumeCommand(true);
      return;
    case CODE_SELECT_WINDOW:
      if (view.m_nInputState != ST_IDLE) return;
      if (CRBKCurves* drawing = view.GetDrawing()) {
        view.Seleziona(view.m_ptCorner1, view.m_ptCorner2, shift, view.m_strCommand.empty() ? 1 : 0);
        ShowLine(view, CViewCad::FormatId(kIdsSelected, drawing->CountSelected()));
      }
      // The command that was current before the window is restored before EndCommand is called, so
      // EndCommand sees that code and not the window's.
      view.m_nCommand = view.m_nCommandBeforeDrag;
      view.m_nCommandBeforeDrag = 0;
      view.EndCommand(false, false, true, true);
      view.Redraw();
      return;
    case CODE_PAN:
      // Start minus end: a press at pixel 100 released at 130 lowers the horizontal scroll
      // position by 30.
      view.PanBy(view.m_ptPanPixel[0] - px, view.m_ptPanPixel[1] - py);
      view.m_nCommand = view.m_nCommandBeforeDrag;
      view.m_nCommandBeforeDrag = 0;
      view.Redraw();
      return;
    case CODE_DRAG_SELECTION:
      FinishSelectionDrag(view);
      return;
    case CODE_GRIP_START:
      view.OnGripReleased();
      return;
    case CODE_GRIP_DRAG:
      view.OnPlaceGrips();
      return;
    default:
      return;
  }
}

// A state whose step always lets the dispatch follow.
bool AlwaysDispatches(int state) {
  // For most of these states StateStep already answers kDispatch. The two dynamic zoom states
  // answer kConsumed, so for them this list is what makes the dispatch run.
  switch (state) {
    case ST_IDLE:
    case ST_WINDOW_FIRST_CORNER:
    case ST_WINDOW_SECOND_CORNER:
    case ST_COPY_BASE_POINT:
    case ST_MIRROR_FIRST_POINT:
    case ST_MIRROR_SECOND_POINT:
    case ST_POLYGON_VERTEX:
    case ST_ZOOM_FIRST_CORNER:
    case ST_ZOOM_DYNAMIC_MOVE:
    case ST_ZOOM_DYNAMIC_SIZE:
      return true;
    default:
      return false;
  }
}

template <typename Work>
void Guarded(CViewCam& view, const char* name, Work work) {
  // Just CSeException is turned into a recovery under the handler's name; an exception of another
  // type passes on to the caller.
  try {
    work();
  } catch (const CSeException& e) {
    view.RecoverFromException(name, e);
  }
}

}  // namespace

void CViewCam::OnPointEntered(double x, double y, int px, int py, unsigned flags, bool dragged) {
  // A point counts only while one is pending. LButtonDown sets the flag and LButtonUp clears it
  // after its call, so another caller must have it set beforehand.
  if (!m_bPointPending) return;
  // This needs the previous point, so it has to come before m_ptLast is overwritten below.
  if (m_nPointInputPhase == 2 && !dragged) m_dLastSegmentAngle = std::atan2(y - m_ptLast.y, x - m_ptLast.x);
  m_bTrackingActive = 1;
  m_ptMouse.x = x;
  m_ptMouse.y = y;
  m_ptInput = m_ptMouse;
  if (!dragged && !m_bSuspended) m_ptLast = m_ptMouse;
  if (!dragged) {
    // The first guides empty the list unless a command is suspended.
    bool clear = !m_bSuspended;
    if (m_nPointInputPhase == 2) {
      AddTrackingGuides(m_ptMouse, clear);
      clear = false;
    } else if (m_nPointInputPhase == 1) {
      AddOrthoGuides(m_ptMouse, clear);
      clear = false;
      if (m_Snaps.m_nSmartPolarSnap45) AddDiagonalGuides(m_ptMouse, false);
    }
    // The tangent guides empty the list themselves only if neither phase above has added guides
    // and no command is suspended; otherwise they join those already there.
    AddTangentGuides(m_ptMouse, clear);
  }
  if (!m_bKeepCursorPoint && !dragged) SetCursorPoint(m_ptInput);
  // The pair -1,-1 means that no pixel position was given. It is worked out from the world point,
  // because window corners and panning need pixels.
  if (px == -1 && py == -1) WorldToClient(m_ptMouse, px, py);
  CDiagLog::AddLine(platform::FormatC("%.8lf,%.8lf", x, y));
  // The state is saved because StateStep may change it. A second corner, for example, leaves the
  // view idle, while AlwaysDispatches has to judge the state in which the point was entered.
  const int state = m_nInputState;
  EStep step = kDispatch;
  // The end of a drag is not an answer to the prompt, so it skips the state step and goes straight
  // to the command code.
  if (!dragged) step = StateStep(*this, m_ptInput, px, py);
  if (dragged || step == kDispatch || AlwaysDispatches(state)) CommandDispatch(*this, flags, px, py);
  m_Viewport.m_bScrolling = 0;
}

void CViewCam::LButtonDown(unsigned, int x, int y) {
  // The raw pixel position is stored first, since x and y are overwritten below. It serves both
  // the double-click distance test and the start of a pan.
  m_ptLastDown[0] = m_ptPanPixel[0] = x;
  m_ptLastDown[1] = m_ptPanPixel[1] = y;
  m_bSnapped = 0;
  m_bKeepCursorPoint = 0;
  m_bPointPending = 1;
  // From here x and y are the pixel position of the current world point, so the hit test looks
  // where m_ptMouse is, which may differ from the raw mouse position.
  WorldToClient(m_ptMouse, x, y);
  m_bPressAccepted = TrovaCosaHoCliccato(x, y);
  if (m_bPressAccepted) SetPressPoint(m_ptMouse);
}

void CViewCam::LButtonUp(unsigned flags, int x, int y) {
  if (m_bPressArmed && m_bPressAccepted) {
    OnPointEntered(m_ptMouse.x, m_ptMouse.y, x, y, flags, PressDragged(x, y));
  }
  m_bPressAccepted = 1;
  m_Viewport.m_bScrolling = 0;
  // The pending flag is cleared last, because OnPointEntered above returns at once without it.
  m_bPointPending = 0;
}

void CViewCam::OnLButtonDown(unsigned flags, int x, int y) {
  Guarded(*this, "CViewCam::OnLButtonDown", [&] {
    const uint32_t tick = m_Clock.tickMs();
    // Unsigned subtraction stays right when the tick counter wraps: a press at 4294967290 followed
    // by one at 5 gives 11 ms.
    const uint32_t since = tick - m_nLButtonTick;
    m_nLButtonTick = tick;
    // A double click needs both a short interval and a small distance from the last stored press.
    // LButtonDown is not called for it, so the second press stores no new position and sets no
    // pending point.
    if (since < m_nDoubleClickMs && std::abs(x - m_ptLastDown[0]) < kDoubleClickPixels &&
        std::abs(y - m_ptLastDown[1]) < kDoubleClickPixels)
      OnLButtonDblClk(flags, x, y);
    else
      LButtonDown(flags, x, y);
    // The guides and last point are set from the press just when no command is running, so a
    // command in progress keeps its own reference point.
    if (m_nCommand != 0) return;
    AddOrthoGuides(m_ptMouse, !m_bSuspended);
    if (m_Snaps.m_nSmartPolarSnap45) AddDiagonalGuides(m_ptMouse, false);
    SetLastPoint(m_ptMouse);
  });
}

void CViewCam::OnLButtonUp(unsigned flags, int x, int y) {
  Guarded(*this, "CViewCam::OnLButtonUp", [&] { LButtonUp(flags, x, y); });
}

void CViewCam::OnLButtonDblClk(unsigned, int, int) {
  Guarded(*this, "CViewCam::OnLButtonDblClk", [&] {
    if (m_nCommand == 0) RunMenuCommand("PROPERTY");
  });
}

void CViewCam::OnMButtonDown(unsigned flags, int x, int y) {
  Guarded(*this, "CViewCam::OnMButtonDown", [&] {
    m_ptPanPixel[0] = x;
    m_ptPanPixel[1] = y;
    m_nPressKind = 0;
    const uint32_t tick = m_Clock.tickMs();
    if (tick - m_nMButtonTick < m_nDoubleClickMs) OnMButtonDblClk(flags, x, y);
    m_nMButtonTick = tick;
  });
}

void CViewCam::OnMButtonUp(unsigned, int x, int y) {
  Guarded(*this, "CViewCam::OnMButtonUp", [&] {
    // The pan is applied on release, from the pixel stored by OnMButtonDown, and the command code
    // saved before the drag becomes current again.
    PanBy(m_ptPanPixel[0] - x, m_ptPanPixel[1] - y);
    m_nCommand = m_nCommandBeforeDrag;
    m_nCommandBeforeDrag = 0;
    m_Viewport.m_bScrolling = 0;
    Redraw();
  });
}

void CViewCam::OnMButtonDblClk(unsigned, int, int) {
  Guarded(*this, "CViewCam::OnMButtonDblClk", [&] { OnZoomExtents(); });
}

void CViewCam::OnRButtonDown(unsigned flags, int x, int y) {
  Guarded(*this, "CViewCam::OnRButtonDown", [&] {
    const uint32_t tick = m_Clock.tickMs();
    const uint32_t since = tick - m_nRButtonTick;
    m_nRButtonTick = tick;
    if (since < m_nDoubleClickMs) OnRButtonDblClk(flags, x, y);
  });
}

void CViewCam::OnRButtonUp(unsigned flags, int x, int y) {
  Guarded(*this, "CViewCam::OnRButtonUp", [&] {
    // The time since the press decides the action. With the right-click Enter option on and a
    // delay of 250 ms, a release after 100 ms acts as Enter, while one after 400 ms, or with Shift
    // held, opens the context menu if a handler is set.
    const uint32_t held = m_Clock.tickMs() - m_nRButtonTick;
    if (g_Options.m_nRightClickEnter && held <= static_cast<uint32_t>(g_Options.m_nPopUpMenuDelayMs) &&
        !(flags & MK_SHIFT))
      OnEnterKey();
    else if (m_fnContextMenu)
      m_fnContextMenu(x, y);
  });
}

void CViewCam::OnRButtonDblClk(unsigned, int, int) {}

void CViewCam::PanBy(int dx, int dy) { SetScrollPosition(m_nScrollX + dx, m_nScrollY + dy, true); }

void CViewCam::OnEnterKey() {
  // Enter is ignored while the left or middle button is down, so the command line is not run in
  // the middle of a press or drag.
  if (m_Keys.lbutton || m_Keys.mbutton) return;
  EseguiRigaComando();
}
