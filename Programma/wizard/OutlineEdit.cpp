// The outline editor's editing logic: snapping, drags inside their constraints, point edits, undo.
#include "wizard/OutlineEdit.h"

#include <algorithm>
#include <cmath>

#include "documents/DocCadData.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/OutlineEditing.h"
#include "project/Outlines.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// The layers whose splines the user edits; "TOP_LEFT" follows "TOP_RIGHT" as its mirror.
constexpr const char* kEditableLayers[] = {kLayerSideUpper, kLayerSideLower, kLayerTopRight};
// A new control point must lie farther than this fraction of the fuselage length from the others.
constexpr double kMinPointGap = 0.01;

// The first fit point of the layer's outline (last: its last fit point); false without one.
bool OutlineEndPoint(const CRBKCurves& drawing, const char* layer, bool last, CPoint2D& point) {
  // An outline can run over several splines once corners split it, so each end is named by a
  // spline id and a point index within that spline. A missing outline, entity or fit point gives
  // false and leaves the caller's point as it was.
  int firstId = -1, firstIndex = 0, lastId = -1, lastIndex = 0;
  if (!GetOutlineSplineEnds(drawing, layer, firstId, firstIndex, lastId, lastIndex)) return false;
  const CCadEntity* e = drawing.FindById(last ? lastId : firstId);
  const CSplineData* data = e ? e->GetSplineData() : nullptr;
  const CPoint2D* p = data ? data->points.GetAt(last ? lastIndex : firstIndex) : nullptr;
  if (!p) return false;
  point = *p;
  return true;
}

}  // namespace

// The four references stay bound for this object's whole life, so the canvas that owns them must
// outlive it. SnapCursor and the drag clamp write straight into the canvas's cursor point.
COutlineEdit::COutlineEdit(CWorldToPixel& mapping, CPoint2D& cursor, wizard::CMeasureTool& measure,
                           CCadEntity& preview)
    : m_mapping(mapping), m_ptCursor(cursor), m_measure(measure), m_entPreview(preview) {}

// Gives a document only when its drawing exists too, so callers that tested the result can use
// GetDrawing() without a further check.
CDocCadData* COutlineEdit::GetDoc() const {
  return m_pProject && m_pProject->m_pDocCadData && m_pProject->m_pDocCadData->m_pDrawing
             ? m_pProject->m_pDocCadData.get()
             : nullptr;
}

void COutlineEdit::SetStatus(const std::string& text) {
  if (onStatus) onStatus(text);
}

void COutlineEdit::SetStatus(unsigned id) { SetStatus(platform::LoadString(id)); }

void COutlineEdit::Repaint() {
  if (onRepaint) onRepaint();
}

// One pixel is added to the pick box before scaling: a box of 4 searches 5 pixels, which at 2
// world units per pixel is 10. The sign is dropped because the search needs a plain length.
double COutlineEdit::GripAperture() const {
  return std::fabs(m_mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
}

// Tests kind, life and spline data, not the layer. The data check lets AddPoint and
// DeleteOrSmoothPoint read the points straight away.
bool COutlineEdit::IsEditableSpline(const CCadEntity* e) const {
  return e && !e->IsDeleted() && e->GetType() == KIND_SPLINE && e->GetSplineData();
}

// ---- Commands

void COutlineEdit::StartAction(unsigned statusId, int mode, int action) {
  // Only arms the command. The edit itself runs in ReleaseStep at the next click: the mode picks
  // the handler and the action tells smooth from corner inside AddPoint.
  SetStatus(statusId);
  m_nMode = mode;
  m_nAction = action;
}

void COutlineEdit::StartAddSmooth() { StartAction(kStatusAddSmooth, MODE_ADD, ACTION_ADD_SMOOTH); }

void COutlineEdit::StartAddCorner() { StartAction(kStatusAddCorner, MODE_ADD, ACTION_ADD_CORNER); }

void COutlineEdit::StartDeleteOrSmooth() { StartAction(kStatusDelete, MODE_DELETE, ACTION_DELETE); }

void COutlineEdit::StartMeasure() {
  // The measuring tool supplies its own prompt text here, so StartAction, which takes a string id,
  // is not used.
  SetStatus(m_measure.Start());
  m_nMode = MODE_MEASURE_FIRST;
  m_nAction = ACTION_MEASURE;
}

void COutlineEdit::CancelAction() {
  CDocCadData* doc = GetDoc();
  // Only a drag changes the drawing before it is committed, so only a drag needs the snapshot read
  // back. The pending step goes too, or the next edit would meet a step for a change that no
  // longer exists.
  if (m_nAction == ACTION_DRAG && doc) {
    platform::CMemoryFile snapshot(m_snapshot);
    try {
      doc->GetDrawing().Load(snapshot, false, true, false, false);
    } catch (const platform::CFileException&) {
      // The snapshot is our own stream of the drawing; it reads back whole.
    }
    doc->DiscardPendingUndo();
  }
  // Runs after the reload so that the entities just read back get their grips marked again.
  ResetState(false, true);
}

void COutlineEdit::Undo() {
  if (CDocCadData* doc = GetDoc()) {
    doc->Undo();
    // Undo steps save the edited spline and not its mirror, so the mirrored top outline is rebuilt
    // from the restored one. Redo needs the same.
    MirrorTopOutline(doc->GetDrawing());
  }
  SelectEditableOutlines();
  Repaint();
  if (onStateChanged) onStateChanged();
}

void COutlineEdit::Redo() {
  if (CDocCadData* doc = GetDoc()) {
    doc->Redo();
    MirrorTopOutline(doc->GetDrawing());
  }
  SelectEditableOutlines();
  Repaint();
  if (onStateChanged) onStateChanged();
}

bool COutlineEdit::CanUndo() const {
  // Without a document the answer is false, which keeps the Undo command disabled.
  const CDocCadData* doc = GetDoc();
  return doc && doc->m_UndoStack.CanUndo();
}

bool COutlineEdit::CanRedo() const {
  const CDocCadData* doc = GetDoc();
  return doc && doc->m_UndoStack.CanRedo();
}

void COutlineEdit::SelectEditableOutlines() {
  CDocCadData* doc = GetDoc();
  if (!doc) return;
  CRBKCurves& drawing = doc->GetDrawing();
  // The order matters: everything is cleared, then each editable layer is marked whole (kind -1),
  // then its point entities are unmarked. Unmarking the points first would be undone by the
  // layer-wide call.
  drawing.SelectAll(false, 0);
  for (const char* layer : kEditableLayers) {
    SelectLayerEntitiesOfKind(drawing, layer, -1, 1, 1);
    SelectLayerEntitiesOfKind(drawing, layer, KIND_POINT, 0, 0);
  }
}

bool COutlineEdit::ResetState(bool recomputeExtents, bool repaint) {
  // Every finished or cancelled action ends here. Commit or discard the pending undo step before
  // calling it, because onStateChanged lets the parent read CanUndo and CanRedo at once.
  m_bHover = false;
  m_nAction = ACTION_IDLE;
  m_nMode = MODE_NONE;
  m_nGripHit = GRIP_NONE;
  m_bXFixed = m_bYBounded = false;
  m_measure.Cancel();
  m_entPreview.Reset(false, false);
  m_strTip.clear();
  SelectEditableOutlines();
  if (recomputeExtents)
    if (CDocCadData* doc = GetDoc()) doc->GetDrawing().RecalcExtents(false);
  if (repaint) Repaint();
  if (onStateChanged) onStateChanged();
  SetStatus(kStatusAdjust);
  return true;
}

// ---- Mouse

void COutlineEdit::SnapCursor(int px, int py) {
  // The raw world position is set first and stays in force when no grip is near or snapping is
  // off. Adding, measuring and dragging use it unsnapped; only the idle state and delete mode go
  // on to search for a grip.
  m_ptCursor = CPoint2D(m_mapping.ToWorldX(px), m_mapping.ToWorldY(py));
  m_bHover = false;
  CDocCadData* doc = GetDoc();
  if (!doc || (m_nAction != ACTION_IDLE && m_nMode != MODE_DELETE)) return;
  CRBKCurves& drawing = doc->GetDrawing();
  int primary = -1, secondary = -1, quarter = -1;
  double x = m_ptCursor.x, y = m_ptCursor.y;
  const CCadEntity* e = drawing.FindGripAt(m_ptCursor.x, m_ptCursor.y, GripAperture(), &primary, &secondary,
                                           &quarter, &x, &y, m_pContext);
  if (!e) return;
  // Deleting takes only the inner control points of the outlines.
  if (m_nAction != ACTION_IDLE &&
      (primary < 0 || !IsEditableSpline(e) || IsOutlineEndHandle(drawing, e->GetId(), primary)))
    return;
  m_ptCursor = CPoint2D(x, y);
  // The hover mark needs a real grip index. An entity returned with all three at -1 still moves
  // the cursor point but shows no mark.
  if (primary >= 0 || secondary >= 0 || quarter >= 0) {
    m_ptHover = m_ptCursor;
    m_bHover = true;
  }
}

void COutlineEdit::LButtonDown(int, int) {
  // A drag takes two clicks: the first press finds the grips and its release starts the drag,
  // moves then carry the grips without the button, and the second click commits. m_bPressed
  // therefore stays set after the release.
  m_bHover = false;
  m_bButtonDown = true;
  m_bPressed = TrovaCosaHoCliccato();
}

bool COutlineEdit::TrovaCosaHoCliccato() {
  // Cleared on every press, even during a drag. On the second press this stops MouseMoveStep from
  // moving the grips further, so the point stays where the last move put it.
  m_nGripHit = GRIP_NONE;
  CDocCadData* doc = GetDoc();
  if (m_nAction != ACTION_IDLE || !doc) return true;
  CRBKCurves& drawing = doc->GetDrawing();
  double x = m_ptCursor.x, y = m_ptCursor.y;
  drawing.CollectGripsAt(m_ptCursor.x, m_ptCursor.y, GripAperture(), m_hits, &x, &y, m_pContext);
  // Only the grips on the first hit grip's layer stay: where the upper and lower side outlines meet
  // at the nose, one click takes the grip of one layer.
  auto& ids = m_hits.primaryIds;
  auto& indexes = m_hits.primaryIndexes;
  // Each id is compared with its left neighbour, and i stays put after an erase, so the neighbour
  // is always a kept one. With layers upper, lower, lower, index 1 is erased twice and only the
  // upper grip remains. Two splines meeting at a corner share a layer, so both stay and move
  // together.
  for (size_t i = 1; i < ids.size();) {
    const CCadEntity* e = drawing.FindById(ids[i]);
    const CCadEntity* before = drawing.FindById(ids[i - 1]);
    if (e && before && e->GetLayer() != before->GetLayer()) {
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
      indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (!m_hits.primaryIds.empty() || !m_hits.secondaryIds.empty() || !m_hits.quarterIds.empty())
    m_nGripHit = GRIP_HIT;
  return true;
}

void COutlineEdit::LButtonUp(int px, int py, bool shift, bool ctrl) {
  if (!m_bPressed) return;
  // Snapping comes first because ReleaseStep takes its click point from the cursor. The move step
  // afterwards sees the new state, so a drag started by this release already applies its
  // constraints.
  SnapCursor(px, py);
  if (m_bButtonDown) {
    ReleaseStep(ctrl);
    MouseMoveStep(shift);
  }
  m_bButtonDown = false;
}

void COutlineEdit::ReleaseStep(bool ctrl) {
  m_ptClick = m_ptCursor;
  switch (m_nMode) {
    case MODE_ADD:
      AddPoint(ctrl);
      break;
    case MODE_DELETE:
      DeleteOrSmoothPoint();
      break;
    case MODE_MEASURE_FIRST:
      SetStatus(m_measure.OnClick(m_ptClick, wizard::DisplayInInches()));
      // The second click is taken in the next mode, and until then MouseMoveStep draws the preview
      // line from the first point.
      m_nMode = MODE_MEASURE_SECOND;
      break;
    case MODE_MEASURE_SECOND:
      SetStatus(m_measure.OnClick(m_ptClick, wizard::DisplayInInches()));
      m_nMode = MODE_NONE;
      m_nAction = ACTION_IDLE;
      m_entPreview.Reset(false, false);
      Repaint();
      break;
    default:
      break;
  }
  CDocCadData* doc = GetDoc();
  // This runs after the mode switch. An add, delete or measure click cannot start a drag here even
  // when it has just returned to idle, because its press cleared m_nGripHit.
  if (m_nAction == ACTION_IDLE && m_nGripHit == GRIP_HIT) {
    StartDrag();
  } else if (m_nAction == ACTION_DRAG && doc) {
    // The grips already stand at their final place and the old states were saved in StartDrag, so
    // committing is all that is left.
    doc->PushUndo();
    ResetState(false, true);
  }
}

void COutlineEdit::AddPoint(bool ctrl) {
  CDocCadData* doc = GetDoc();
  int32_t id = -1;
  // Both 0 (nothing picked) and -1 (picked but not found) end here. The mode stays on, so the user
  // can click again.
  if (!doc || SelezionaEx(m_ptClick, ctrl, &id, nullptr) != 1) return;
  CRBKCurves& drawing = doc->GetDrawing();
  CCadEntity* spline = drawing.FindById(id);
  if (!IsEditableSpline(spline)) return;
  const CPointList& points = spline->GetSplineData()->points;
  double nearest = -1.0;
  for (int i = 0; i < points.GetSize(); ++i) {
    const double d = std::hypot(points.GetAt(i)->x - m_ptClick.x, points.GetAt(i)->y - m_ptClick.y);
    if (nearest < 0.0 || d < nearest) nearest = d;
  }
  // The limit itself is refused: with a length of 1500, a click up to 15 from a control point is
  // too near. A spline without points keeps nearest at -1 and skips the test.
  if (nearest >= 0.0 && nearest <= kMinPointGap * m_pProject->LunghezzaMM) {
    platform::MessageBox(kMsgTooNear, platform::MsgIcon::Information);
    return;
  }
  // Read before the edit, so FinishEdit does not depend on the spline pointer after a split.
  const int layer = spline->GetLayer();
  bool ok = false;
  // A smooth point changes one spline, whose old state must be saved before InsertVertex touches
  // it. A corner splits the spline in two, so SplitOutlineSpline gets the pending step itself;
  // BeginUndoStep must have opened it by then.
  if (m_nAction == ACTION_ADD_SMOOTH) {
    doc->BeginUndoStep(UNDO_CHANGE);
    doc->m_pPendingUndo->SaveEntityBefore(*spline, 1);
    ok = InsertVertex(*spline, m_ptClick) != 0;
  } else {
    doc->BeginUndoStep(UNDO_ERASE);
    ok = SplitOutlineSpline(drawing, id, m_ptClick, *doc->m_pPendingUndo) != 0;
  }
  FinishEdit(ok, layer);
}

void COutlineEdit::DeleteOrSmoothPoint() {
  CDocCadData* doc = GetDoc();
  if (!doc) return;
  CRBKCurves& drawing = doc->GetDrawing();
  int primary = -1, secondary = -1, quarter = -1;
  double x = m_ptClick.x, y = m_ptClick.y;
  // The grip is searched again from the click point instead of reusing the hover, because the edit
  // needs the entity and its point index.
  CCadEntity* spline = drawing.FindGripAt(m_ptClick.x, m_ptClick.y, GripAperture(), &primary, &secondary,
                                          &quarter, &x, &y, m_pContext);
  if (primary < 0 || !IsEditableSpline(spline) || IsOutlineEndHandle(drawing, spline->GetId(), primary))
    return;
  const int last = spline->GetSplineData()->points.GetSize() - 1;
  const int layer = spline->GetLayer();
  bool ok = false;
  // With 5 points, last is 4: index 2 is an inner point and is deleted, index 0 joins at the start
  // (0) and index 4 at the end (1). The outline's own two ends were turned away above.
  if (primary != 0 && primary != last) {
    doc->BeginUndoStep(UNDO_CHANGE);
    doc->m_pPendingUndo->SaveEntityBefore(*spline, 1);
    ok = DeleteVertex(*spline, primary) != 0;
  } else {
    // A corner: the two splines that meet there become one.
    doc->BeginUndoStep(UNDO_ERASE);
    ok = JoinOutlineSplines(drawing, spline->GetId(), primary == 0 ? 0 : 1, *doc->m_pPendingUndo) != 0;
  }
  FinishEdit(ok, layer);
}

void COutlineEdit::FinishEdit(bool ok, int layer) {
  CDocCadData* doc = GetDoc();
  // On failure the mode is left as it was, so the command stays armed for another click.
  if (!ok) {
    platform::Beep();
    doc->DiscardPendingUndo();
    return;
  }
  CRBKCurves& drawing = doc->GetDrawing();
  // The order is mirror, commit, reset: ResetState repaints, and by then both halves of the top
  // outline must match.
  if (layer == FindLayer(drawing, kLayerTopRight)) MirrorTopOutline(drawing);
  doc->PushUndo();
  ResetState(false, true);
}

void COutlineEdit::StartDrag() {
  CDocCadData* doc = GetDoc();
  if (!doc) return;
  CRBKCurves& drawing = doc->GetDrawing();
  m_nAction = ACTION_DRAG;
  // Saved before any grip moves, so that CancelAction can bring back the entire drawing, mirror
  // included.
  platform::CMemoryFile snapshot;
  drawing.Save(snapshot, false, false);
  m_snapshot = snapshot.Detach();
  SetDragConstraints();
  std::vector<int32_t> ids;
  for (const auto* list : {&m_hits.primaryIds, &m_hits.secondaryIds, &m_hits.quarterIds})
    ids.insert(ids.end(), list->begin(), list->end());
  // An entity can be hit by more than one grip but must be saved once. Hits of 7 and 9 in one list
  // and 7 in another give 7, 9, and both saves are passed the count 2. This must be done before
  // the first MoveHitGrips.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  doc->BeginUndoStep(UNDO_CHANGE);
  for (const int32_t id : ids)
    if (const CCadEntity* e = drawing.FindById(id))
      doc->m_pPendingUndo->SaveEntityBefore(*e, static_cast<int>(ids.size()));
}

void COutlineEdit::SetDragConstraints() {
  // Limits of the previous drag are dropped first; if the outline curves are not found, this drag
  // runs free.
  m_bXFixed = m_bYBounded = false;
  const CRBKCurves& drawing = GetDoc()->GetDrawing();
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  if (!FindOutlineCurves(drawing, sideStart, sideEnd, topStart, topEnd)) return;
  const int upper = FindLayer(drawing, kLayerSideUpper), lower = FindLayer(drawing, kLayerSideLower);
  const int right = FindLayer(drawing, kLayerTopRight);
  const double height = 2.0 * m_pProject->AltezzaApproxMM, width = 2.0 * m_pProject->LarghezzaApproxMM;
  for (size_t i = 0; i < m_hits.primaryIds.size(); ++i) {
    const CCadEntity* e = drawing.FindById(m_hits.primaryIds[i]);
    if (!e) continue;
    const int layer = e->GetLayer(), index = m_hits.primaryIndexes[i];
    int firstId = -1, firstIndex = 0, lastId = -1, lastIndex = 0;
    GetOutlineSplineEnds(drawing, layer, firstId, firstIndex, lastId, lastIndex);
    // Both the spline and the index must match, since a point that is first in its spline may be a
    // corner in the middle of the outline.
    const bool first = e->GetId() == firstId && index == firstIndex;
    const bool last = e->GetId() == lastId && index == lastIndex;
    if (first || last) {
      // Equal limits pin x. The side outline's ends are used for the top outline as well, so both
      // views keep the same start and end.
      m_bXFixed = true;
      m_dXMin = m_dXMax = first ? sideStart.x : sideEnd.x;
    }
    CPoint2D other;
    if (layer == upper) {
      m_bYBounded = false;
      // The upper end may not pass below the lower outline's matching end. With AltezzaApproxMM
      // 100 and the lower end at -20, y may run from -20 to 180. The lower layer mirrors this:
      // with the upper end at 30 it gets -170 to 30.
      if ((first || last) && OutlineEndPoint(drawing, kLayerSideLower, last, other)) {
        m_bYBounded = true;
        m_dYMin = other.y;
        m_dYMax = m_dYMin + height;
      }
    } else if (layer == lower) {
      m_bYBounded = false;
      if ((first || last) && OutlineEndPoint(drawing, kLayerSideUpper, last, other)) {
        m_bYBounded = true;
        m_dYMax = other.y;
        m_dYMin = m_dYMax - height;
      }
    } else if (layer == right) {
      // Unlike the side layers, every control point of this layer is bounded, not just the ends,
      // which keeps the whole half on one side of topStart.y.
      m_bYBounded = true;
      m_dYMin = topStart.y;
      m_dYMax = m_dYMin + width;
    }
  }
}

void COutlineEdit::MouseMove(int px, int py, bool shift) {
  m_strTip.clear();
  SnapCursor(px, py);
  MouseMoveStep(shift);
}

void COutlineEdit::MouseMoveStep(bool shift) {
  // The preview line and the tip text follow the cursor only between the two clicks of a
  // measurement.
  if (m_nMode == MODE_MEASURE_SECOND) {
    SetStatus(m_measure.OnMove(m_ptCursor, shift, wizard::DisplayInInches()));
    MakeLine(m_entPreview, m_measure.GetFirst(), m_measure.GetSecond());
    m_strTip = wizard::FormatMeasure(m_measure.GetFirst(), m_measure.GetSecond());
  }
  // The grips move only once the drag has started with its snapshot and undo step.
  if (m_bPressed && m_nGripHit == GRIP_HIT && m_nAction == ACTION_DRAG && GetDoc()) {
    // The clamp changes the shared cursor point itself, so the cursor and the grips stop at the
    // limit together.
    if (m_bXFixed) m_ptCursor.x = std::clamp(m_ptCursor.x, m_dXMin, m_dXMax);
    if (m_bYBounded) m_ptCursor.y = std::clamp(m_ptCursor.y, m_dYMin, m_dYMax);
    MoveHitGrips();
  }
  Repaint();
}

void COutlineEdit::MoveHitGrips() {
  CRBKCurves& drawing = GetDoc()->GetDrawing();
  const int right = FindLayer(drawing, kLayerTopRight);
  const double x = m_ptCursor.x, y = m_ptCursor.y;
  // Run after each moved entity: it marks the grips again and, for the top right layer, rebuilds
  // the mirror so the repaint shows both halves in step.
  auto moved = [&](CCadEntity& e) {
    e.SetSelected(true, 1);
    if (e.GetLayer() == right) MirrorTopOutline(drawing);
  };
  for (size_t i = 0; i < m_hits.primaryIds.size(); ++i) {
    CCadEntity* e = drawing.FindById(m_hits.primaryIds[i]);
    if (!e) continue;
    MovePrimaryGrip(*e, x, y, m_hits.primaryIndexes[i]);
    moved(*e);
  }
  for (size_t i = 0; i < m_hits.secondaryIds.size(); ++i) {
    CCadEntity* e = drawing.FindById(m_hits.secondaryIds[i]);
    if (!e) continue;
    // The closed state is noted before the move, because moving a secondary grip can leave a
    // closed polyline open. It is then closed again with 1 when vertex 0 was moved and 0
    // otherwise.
    const bool closed = e->GetType() == KIND_POLYLINE && e->IsClosed();
    const int vertex = m_hits.secondaryIndexes[i];
    MoveSecondaryGrip(*e, x, y, vertex);
    if (closed && !e->IsClosed()) CloseOpenPath(*e, vertex == 0 ? 1 : 0);
    moved(*e);
  }
  for (size_t i = 0; i < m_hits.quarterIds.size(); ++i) {
    CCadEntity* e = drawing.FindById(m_hits.quarterIds[i]);
    if (!e) continue;
    MoveArcGrip(*e, x, y, m_hits.quarterIndexes[i]);
    moved(*e);
  }
}

int COutlineEdit::SelezionaEx(const CPoint2D& p, bool ctrl, int32_t* id, double* param) {
  CDocCadData* doc = GetDoc();
  if (!doc) return 0;
  double aperture = std::fabs(m_mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
  // With a pick box of 4 and a magnify factor of 3, ctrl widens the search from 5 to 15 pixels.
  if (ctrl) aperture *= g_Options.m_nMagnifyFactor;
  CRBKCurves& drawing = doc->GetDrawing();
  std::vector<int32_t> ids;
  CPointList params;
  // Only the grip-selected entities, the editable outlines, are candidates.
  if (!drawing.PickAll(p.x, p.y, aperture, ids, nullptr, &params, nullptr, true) || ids.empty()) return 0;
  // The id is written even when the entity is then not found, so callers must test for a result of
  // 1 and not the id.
  if (id) *id = ids[0];
  if (param && params.GetSize() > 0) *param = params.GetAt(0)->x;
  return drawing.FindById(ids[0]) ? 1 : -1;
}
