// The former editing canvas's logic: handle picking and dragging, applying, inserting formers and
// editing custom-spline points.
#include "wizard/OrdinateEdit.h"

#include <cmath>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Ordinata.h"
#include "project/OrdinataArray.h"
#include "project/Outlines.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// Turns mouse presses, moves and releases into edits of a project's formers, as a state machine on
// m_nCommand. In the idle state a press collects the grip under the cursor and the release picks
// it; the handle then follows the cursor without the button held, and the next click applies the
// value. The other commands are armed by a Start method and act on a release. What is seen while
// dragging lives in the drawing's entities, while the formers list changes for good only on the
// applying click. Each applied edit pushes an undo step first, then changes the list, calls
// onCommitted and ends in Reset.
constexpr const char* kMsgNoControlPoint = "FORMER_NO_CONTROL_POINT";
constexpr const char* kTipFormerNumber = "FORMER_TIP_NUMBER";

// The range test relies on the spline handle kinds being numbered without a gap, from the upper
// spline point to the second lower tangent.
bool IsSplineHandle(int kind) { return kind >= kHandleUpperSplinePoint && kind <= kHandleLowerTangent1; }
bool IsSplinePointHandle(int kind) {
  return kind == kHandleUpperSplinePoint || kind == kHandleLowerSplinePoint;
}
bool IsUpperSplineHandle(int kind) {
  return kind == kHandleUpperSplinePoint || kind == kHandleUpperTangent0 || kind == kHandleUpperTangent1;
}

// The position of a point entity.
CPoint2D PointOf(const CCadEntity& e) {
  // The first grip is taken as the position; an entity that gives no grip yields a default point.
  CPointList grips;
  if (e.GetGrips(grips, 1) >= 1 && grips.GetSize() >= 1) return *grips.GetAt(0);
  return CPoint2D();
}

}  // namespace

COrdinateEdit::COrdinateEdit(CWorldToPixel& mapping, CPoint2D& cursor, wizard::CMeasureTool& measure,
                             CCadEntity& preview)
    : m_mapping(mapping), m_ptCursor(cursor), m_measure(measure), m_entPreview(preview) {}

COrdinateEdit::~COrdinateEdit() = default;

CDocCadData* COrdinateEdit::GetDrawingDocument() const {
  // A document of its own takes precedence over the project's. The result is null when neither is
  // set, and Drawing passes that on, so callers have to test it.
  if (m_pOwnDocument) return m_pOwnDocument;
  return m_pProject ? m_pProject->m_pDocCadData.get() : nullptr;
}

CRBKCurves* COrdinateEdit::Drawing() const {
  CDocCadData* document = GetDrawingDocument();
  return document ? document->m_pDrawing.get() : nullptr;
}

void COrdinateEdit::SetStatus(const std::string& text) {
  // The text is stored before the callback runs, so a listener that calls GetStatus gets the new
  // one.
  m_strStatus = text;
  if (onStatus) onStatus(text);
}

void COrdinateEdit::SetStatus(unsigned id) { SetStatus(platform::LoadString(id)); }

void COrdinateEdit::Redraw() {
  if (onRedraw) onRedraw();
}

bool COrdinateEdit::ShowsHoverMarker() const { return m_bHover && m_nCommand != CMD_HANDLE_PICKED; }

double COrdinateEdit::GripAperture() const {
  // The added pixel keeps the aperture above zero for a pick box of 0, and the absolute value
  // keeps it positive whatever sign the mapping gives a length.
  return std::fabs(m_mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
}

// ---- Commands ----

void COrdinateEdit::SelectHandles() {
  CRBKCurves* drawing = Drawing();
  if (!drawing) return;
  drawing->SelectAll(false, 0);
  const int layer = FindLayer(*drawing, kLayerControlLines);
  // Without the control line layer the drawing simply stays deselected.
  if (layer < 0) return;
  for (int i = 0; i < drawing->GetSize(); ++i) {
    CCadEntity* e = drawing->GetAt(i);
    if (e && !e->IsDeleted() && e->GetType() == KIND_POINT && e->GetLayer() == layer) e->SetSelected(true, 1);
  }
}

// Clears the state of a running command but leaves m_nSplineFormer and m_nNotifiedIndex alone, so
// the last edited former can still be asked for afterwards. It does not put back handles that
// PickHandle or StartDeletePoint removed from the drawing.
void COrdinateEdit::Reset(bool recalcExtents) {
  m_nCommand = CMD_IDLE;
  m_measure.Cancel();
  m_drag = wizard::FormerDrag::None;
  m_nSplineCommand = SPLINE_NONE;
  m_bButtonDown = m_bPressRecorded = m_bGripHit = m_bHover = false;
  m_nGripEntity = m_nGripIndex = -1;
  m_constraint = wizard::SDragConstraint();
  m_nPickedId = m_nSubKind = m_nPointIndex = m_nTangentLine = m_nHandleEntity = m_nSectionEntity = -1;
  m_strReadout.clear();
  m_pSavedFormers.reset();
  m_entPreview.Reset(false, false);
  SelectHandles();
  if (recalcExtents) {
    if (CRBKCurves* drawing = Drawing()) drawing->RecalcExtents(false);
  }
  // Called once the state is cleared, so the listener already sees the idle command. The default
  // status follows it and so replaces a text the listener may have set.
  if (onIdle) onIdle();
  SetStatus(m_nDefaultStatusId);
}

void COrdinateEdit::CancelAction() {
  if (m_pProject) {
    // The index has to be looked up before Reset sets m_nPickedId to -1.
    const int highlight = m_pProject->m_Ordinate.FindIndexById(m_nPickedId);
    m_pProject->RedrawFormers(1, highlight);
    m_pProject->m_Ordinate.DrawControlLines();
  }
  SelectHandles();
  Reset(false);
  Redraw();
}

void COrdinateEdit::StartMeasure() {
  // Reset cancels the measuring tool and returns to idle, so it must come before Start and before
  // the new command is set.
  Reset(false);
  SetStatus(m_measure.Start());
  m_nCommand = CMD_MEASURE_FIRST;
}

void COrdinateEdit::StartInsertFormer() {
  if (CRBKCurves* drawing = Drawing()) drawing->SelectAll(false, 0);
  if (onZoomExtents) onZoomExtents();
  m_nCommand = CMD_INSERT_FORMER;
  SetStatus(kInsertFormerId);
  m_constraint = wizard::SDragConstraint();
  m_frame.nose = CPoint2D();
  // The limits come from the project's main drawing, even when the canvas shows a document of its
  // own.
  const CRBKCurves* project = m_pProject ? m_pProject->GetMainDrawing() : nullptr;
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  if (project && FindOutlineCurves(*project, sideStart, sideEnd, topStart, topEnd)) {
    m_frame.nose = sideStart;
    // The cursor may run between the two ends of the side outline. Equal limits for y pin it to
    // the height of the nose, so it slides along a horizontal line. Without outlines the
    // constraint keeps its default and the nose its default point.
    m_constraint.SetX(sideStart.x, sideEnd.x);
    m_constraint.SetY(sideStart.y, sideStart.y);
  }
}

void COrdinateEdit::StartAddSmoothPoint() {
  SetStatus(kAddSmoothPointId);
  m_nCommand = CMD_ADD_POINT;
  // Smooth and corner points share one command; AddSplinePoint tells them apart by this value.
  m_nSplineCommand = SPLINE_SMOOTH;
}

void COrdinateEdit::StartAddCornerPoint() {
  SetStatus(kAddCornerPointId);
  m_nCommand = CMD_ADD_POINT;
  m_nSplineCommand = SPLINE_CORNER;
}

void COrdinateEdit::StartDeletePoint() {
  SetStatus(kDeletePointId);
  m_nCommand = CMD_DELETE_POINT;
  m_nSplineCommand = SPLINE_DELETE;
  if (CRBKCurves* drawing = Drawing()) {
    // Only the spline point handles stay, so that no other handle can be picked.
    for (int i = drawing->GetSize() - 1; i >= 0; --i) {
      // The loop runs backwards because RemoveAt shifts the entities behind the removed one, which
      // have been visited by then.
      const CCadEntity* e = drawing->GetAt(i);
      if (!e || (e->GetType() != KIND_POINT && e->GetType() != KIND_LINE)) continue;
      if (e->GetType() == KIND_POINT && IsSplinePointHandle(e->m_nTagRole) && e->m_nTagOwner >= 0) continue;
      drawing->RemoveAt(i);
    }
  }
  Redraw();
}

// ---- Mouse ----

void COrdinateEdit::SnapCursor(int px, int py) {
  m_ptCursor = CPoint2D(m_mapping.ToWorldX(px), m_mapping.ToWorldY(py));
  m_bHover = false;
  // A dragged handle follows the raw cursor; snapping would make it jump to other grips on its
  // way.
  if (m_nCommand == CMD_HANDLE_PICKED) return;
  // Clearing here makes a former's number vanish as soon as the cursor leaves its handle.
  if (m_nCommand == CMD_IDLE) m_strReadout.clear();
  CRBKCurves* drawing = Drawing();
  if (!drawing) return;
  int primary = -1, secondary = -1, quarter = -1;
  double x = m_ptCursor.x, y = m_ptCursor.y;
  const CCadEntity* e = drawing->FindGripAt(m_ptCursor.x, m_ptCursor.y, GripAperture(), &primary, &secondary,
                                            &quarter, &x, &y, m_pContext);
  if (!e) return;
  m_ptCursor = CPoint2D(x, y);
  m_ptHover = m_ptCursor;
  m_bHover = true;
  if (IsPlacement() && m_nCommand == CMD_IDLE && m_pProject && e->GetType() == KIND_POINT &&
      e->m_nTagOwner >= 0) {
    // The tag holds the former's Id, not its place in the list. The number shown is the index plus
    // one, so the first former reads 1.
    const int index = m_pProject->m_Ordinate.FindIndexById(e->m_nTagOwner);
    if (index >= 0)
      m_strReadout = platform::FormatC(platform::LoadString(kTipFormerNumber).c_str(), index + 1);
  }
}

void COrdinateEdit::LButtonDown(int px, int py) {
  SnapCursor(px, py);
  m_nClickX = px;
  m_nClickY = py;
  m_bButtonDown = true;
  m_bPressRecorded = true;
  // In the other commands the press is only recorded, and the work is done on release.
  if (m_nCommand == CMD_IDLE) TrovaCosaHoCliccato();
}

void COrdinateEdit::TrovaCosaHoCliccato() {
  m_bGripHit = false;
  m_nGripEntity = m_nGripIndex = -1;
  CRBKCurves* drawing = Drawing();
  if (!drawing) return;
  CGripHitLists hits;
  double x = m_ptCursor.x, y = m_ptCursor.y;
  if (!drawing->CollectGripsAt(m_ptCursor.x, m_ptCursor.y, GripAperture(), hits, &x, &y, m_pContext)) return;
  m_ptCursor = CPoint2D(x, y);
  // Only the last grip collected remains.
  if (!hits.primaryIds.empty()) {
    // Primary grips win over secondary ones, whatever the order in which they were found.
    m_nGripEntity = hits.primaryIds.back();
    m_nGripIndex = hits.primaryIndexes.back();
  } else if (!hits.secondaryIds.empty()) {
    m_nGripEntity = hits.secondaryIds.back();
    // A secondary grip has no index of its own; MouseMove uses grip 0 in its place.
    m_nGripIndex = -1;
  }
  m_bGripHit = m_nGripEntity >= 0;
}

void COrdinateEdit::LButtonUp(int px, int py, bool shift) {
  // A release is ignored when no press came before it on this canvas since the last Reset. The
  // button flag below also drops a second release after a single press.
  if (!m_bPressRecorded) return;
  SnapCursor(px, py);
  const bool down = m_bButtonDown;
  m_bButtonDown = false;
  if (!down) return;
  switch (m_nCommand) {
    case CMD_MEASURE_FIRST:
    case CMD_MEASURE_SECOND:
      SetStatus(m_measure.OnClick(m_ptCursor, wizard::DisplayInInches()));
      // The tool is idle again once the measurement is complete, and its preview line is then
      // removed. Otherwise the first point is set and the second is awaited.
      if (m_measure.GetState() == wizard::CMeasureTool::IDLE) {
        m_nCommand = CMD_IDLE;
        m_entPreview.Reset(false, false);
      } else {
        m_nCommand = CMD_MEASURE_SECOND;
      }
      break;
    case CMD_HANDLE_PICKED:
      ApplyPicked();
      break;
    case CMD_INSERT_FORMER:
      InsertFormer();
      break;
    case CMD_ADD_POINT:
      AddSplinePoint();
      break;
    case CMD_DELETE_POINT:
      DeleteSplinePoint();
      break;
    case CMD_IDLE:
      // Picking needs a grip collected at the press, so a press on empty ground followed by a
      // release on a handle picks nothing.
      if (m_bGripHit) PickHandle();
      break;
  }
  m_bGripHit = false;
  // The command may just have changed, so the position is handled once more under the new one. A
  // handle picked a moment ago is put inside its constraint at once, and the canvas is redrawn.
  MouseMove(px, py, shift);
}

void COrdinateEdit::MouseMove(int px, int py, bool shift) {
  SnapCursor(px, py);
  if (m_nCommand == CMD_MEASURE_SECOND) {
    SetStatus(m_measure.OnMove(m_ptCursor, shift, wizard::DisplayInInches()));
    MakeLine(m_entPreview, m_measure.GetFirst(), m_measure.GetSecond());
  } else if (m_nCommand == CMD_INSERT_FORMER) {
    // Clamping comes after snapping, so a grip outside the allowed range cannot pull the cursor
    // out of it.
    m_ptCursor = m_constraint.Clamp(m_ptCursor);
  } else if (m_nCommand == CMD_HANDLE_PICKED) {
    MovePicked();
  } else if (m_nCommand == CMD_IDLE && m_bButtonDown && m_bGripHit) {
    // The collected grip follows the cursor while the button is held.
    if (CRBKCurves* drawing = Drawing()) {
      if (CCadEntity* e = drawing->FindById(m_nGripEntity)) {
        if (e->GetType() == KIND_POINT)
          MovePrimaryGrip(*e, m_ptCursor.x, m_ptCursor.y, std::max(m_nGripIndex, 0));
        e->SetSelected(true, 1);
      }
    }
  }
  Redraw();
}

// ---- Picking and dragging ----

CCadEntity* COrdinateEdit::FindSectionEntity(int formerId) const {
  CRBKCurves* drawing = Drawing();
  if (!drawing) return nullptr;
  for (int i = 0; i < drawing->GetSize(); ++i) {
    CCadEntity* e = drawing->GetAt(i);
    if (e && !e->IsDeleted() && (e->GetType() == KIND_POLYLINE || e->GetType() == KIND_SMART_SHAPE) &&
        e->m_nTagOwner == formerId)
      return e;
  }
  return nullptr;
}

bool COrdinateEdit::FillFrame(const COrdinata& former, const CCadEntity& handle) {
  // Starts from a fresh frame so that no nose or centre height is left over from an earlier drag
  // or insertion.
  m_frame = wizard::SHandleFrame();
  m_frame.ref = handle.m_ptTag;
  m_frame.handle = PointOf(handle);
  m_frame.length = m_pProject->LunghezzaMM;
  // The neighbour stations start at the fuselage ends, 0 and the full length, before the lookup
  // gets to narrow them.
  m_frame.prevStation = 0.0;
  m_frame.nextStation = m_frame.length;
  m_pProject->m_Ordinate.GetNeighbourStationsMMById(former.Id, m_frame.prevStation, m_frame.nextStation);
  const CRBKCurves* project = m_pProject->GetMainDrawing();
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  const bool outlines = project && FindOutlineCurves(*project, sideStart, sideEnd, topStart, topEnd);
  if (outlines) {
    m_frame.nose = sideStart;
    m_frame.topCentreY = topStart.y;
  }
  // The placement handles are placed from the outlines; without them they cannot be dragged.
  return outlines || !IsPlacement();
}

// Removes the former's handles that would no longer fit while this one is dragged. Moving the
// station or slant affects the whole former, so its other handles and lines all go. A dragged
// tangent handle removes nothing, as its line has to follow it.
void COrdinateEdit::RemoveFormerHandles(const CCadEntity& handle, int formerId, int kind) {
  CRBKCurves* drawing = Drawing();
  const int layer = drawing ? FindLayer(*drawing, kLayerControlLines) : -1;
  if (layer < 0) return;
  const int32_t keep = handle.GetId();
  const wizard::FormerDrag drag = wizard::FormerDragOf(kind, nullptr);
  const bool all = drag == wizard::FormerDrag::Station || drag == wizard::FormerDrag::Slant;
  for (int i = drawing->GetSize() - 1; i >= 0; --i) {
    const CCadEntity* e = drawing->GetAt(i);
    if (!e || e->GetId() == keep || e->GetLayer() != layer || e->m_nTagOwner != formerId) continue;
    if (e->GetType() != KIND_POINT && e->GetType() != KIND_LINE) continue;
    bool remove = false;
    if (all) {
      remove = true;
    } else if (kind < kHandleUpperSplinePoint) {
      // Handles numbered below the spline kinds take away the spline handles only.
      remove = IsSplineHandle(e->m_nTagRole);
    } else if (IsSplinePointHandle(kind)) {
      // A spline point takes away only its own tangents: the upper point with index 2 removes the
      // upper tangents of index 2 and leaves the rest. The comparison relies on the tangent kinds
      // being numbered after both point kinds.
      remove = e->m_nTagRole > kHandleLowerSplinePoint &&
               IsUpperSplineHandle(e->m_nTagRole) == IsUpperSplineHandle(kind) &&
               e->m_nTagIndex == handle.m_nTagIndex;
    }
    if (remove) drawing->RemoveAt(i);
  }
}

void COrdinateEdit::PickHandle() {
  CRBKCurves* drawing = Drawing();
  if (!drawing || !m_pProject) return;
  CCadEntity* handle = drawing->FindById(m_nGripEntity);
  if (!handle || handle->IsDeleted() || handle->GetType() != KIND_POINT || handle->m_nTagOwner < 0) return;
  const COrdinata* former = m_pProject->m_Ordinate.GetById(handle->m_nTagOwner);
  if (!former) return;
  int sub = 0;
  const wizard::FormerDrag drag = wizard::FormerDragOf(handle->m_nTagRole, &sub);
  // All refusals come before the first change, so a handle that cannot be dragged leaves the
  // drawing whole and the command idle.
  if (drag == wizard::FormerDrag::None || !FillFrame(*former, *handle)) return;
  const int handleId = handle->GetId();
  RemoveFormerHandles(*handle, former->Id, handle->m_nTagRole);
  // Looked up again by Id, since entities have been removed meanwhile. It is still there because
  // RemoveFormerHandles skips the handle passed to it.
  handle = drawing->FindById(handleId);
  m_drag = drag;
  m_nSubKind = sub;
  m_nPickedId = former->Id;
  m_nPointIndex = handle->m_nTagIndex;
  // For a tangent handle this tag holds the Id of the line that MovePicked stretches along with
  // it.
  m_nTangentLine = drag == wizard::FormerDrag::Tangent ? handle->m_nTagSub : -1;
  m_nHandleEntity = handleId;
  const CCadEntity* section = FindSectionEntity(former->Id);
  m_nSectionEntity = section ? section->GetId() : -1;
  m_constraint = wizard::FormerDragConstraint(*former, drag, sub, m_frame);
  m_pSavedFormers = std::make_unique<COrdinataArray>();
  // The copy must be taken before the first trial value is written, as MovePicked restores the
  // list from it.
  m_pSavedFormers->Copy(m_pProject->m_Ordinate);
  m_nCommand = CMD_HANDLE_PICKED;
}

void COrdinateEdit::PreviewSection(COrdinata& former, int index) {
  CRBKCurves* drawing = Drawing();
  CCadEntity* section = drawing ? drawing->FindById(m_nSectionEntity) : nullptr;
  if (!section) return;
  m_pProject->m_Ordinate.RecomputeAll(index);
  former.BuildSection();
  // When the trial value gives no section, the last one drawn stays visible.
  if (former.m_Section.GetType() == KIND_EMPTY) return;
  // CopyFrom overwrites the entity with the former's bare section, so its layer, colour, tags and
  // pen width are kept here and set again below.
  const int16_t layer = section->GetLayer(), colour = section->GetColor();
  const int32_t owner = section->m_nTagOwner, role = section->m_nTagRole, width = section->m_nPenWidth;
  const CPoint2D ref = section->m_ptTag;
  section->CopyFrom(former.m_Section);
  // The section is built around its own origin and has to be moved to its place in the drawing.
  // That place is stored back in the tag, because the next preview and the spline commands measure
  // from it.
  section->Move(ref.x, ref.y);
  section->SetLayer(layer);
  section->SetColor(colour);
  section->m_nTagOwner = owner;
  section->m_nTagRole = role;
  section->m_nPenWidth = width;
  section->m_ptTag = ref;
}

void COrdinateEdit::MovePicked() {
  m_ptCursor = m_constraint.Clamp(m_ptCursor);
  if (!m_pProject) return;
  COrdinataArray& formers = m_pProject->m_Ordinate;
  COrdinata* former = formers.GetById(m_nPickedId);
  if (!former) return;
  const int index = formers.FindIndexById(m_nPickedId);
  CRBKCurves* drawing = Drawing();
  // The preview needs the option, the saved list and a section entity to redraw. Without one of
  // them the value goes into a copy, which still yields the read-out and the handle's position.
  const bool preview =
      m_bDraggingPreview && m_pSavedFormers && drawing && drawing->FindById(m_nSectionEntity);
  COrdinata trial;
  trial.CopyFrom(*former);
  CPoint2D p = m_ptCursor;
  std::string readout = wizard::ApplyFormerDrag(preview ? *former : trial, m_drag, m_nSubKind, m_nPointIndex,
                                                m_frame, p, wizard::DisplayInInches());
  if (preview) {
    PreviewSection(*former, index);
    // The formers change only at the applying click; they are restored in place, so that pointers
    // to them stay valid.
    for (int i = 0; i < formers.GetSize() && i < m_pSavedFormers->GetSize(); ++i)
      formers.GetAt(i)->CopyFrom(*m_pSavedFormers->GetAt(i));
  }
  // Cursor and handle take the point as ApplyFormerDrag left it, not as the mouse gave it.
  m_ptCursor = p;
  if (IsPlacement()) readout = wizard::PlacementReadout(index, readout);
  m_strReadout = readout;
  if (drawing) {
    if (CCadEntity* handle = drawing->FindById(m_nHandleEntity)) MovePrimaryGrip(*handle, p.x, p.y, 0);
    if (m_drag == wizard::FormerDrag::Tangent) {
      // Only grip 1 of the tangent line moves, so its other end stays where it is.
      if (CCadEntity* line = drawing->FindById(m_nTangentLine)) MovePrimaryGrip(*line, p.x, p.y, 1);
    }
  }
}

void COrdinateEdit::ApplyPicked() {
  // LButtonUp has just set the cursor from the raw pixel position, so the constraint must be
  // applied again.
  const CPoint2D clicked = m_constraint.Clamp(m_ptCursor);
  COrdinata* former = m_pProject ? m_pProject->m_Ordinate.GetById(m_nPickedId) : nullptr;
  if (former) {
    // The undo step has to hold the former before the change. That works because MovePicked has
    // put the list back after each preview.
    m_pProject->PushUndo();
    CPoint2D p = clicked;
    wizard::ApplyFormerDrag(*former, m_drag, m_nSubKind, m_nPointIndex, m_frame, p,
                            wizard::DisplayInInches());
    m_nNotifiedIndex = m_pProject->m_Ordinate.FindIndexById(m_nPickedId);
    if (onCommitted) onCommitted(m_nNotifiedIndex);
  }
  // Reset comes last, since it clears the drag, the sub kind and the Id used above. If the former
  // no longer exists, it is all that happens.
  Reset(false);
}

// ---- Inserting formers and editing spline points ----

void COrdinateEdit::InsertFormer() {
  const CPoint2D p = m_constraint.Clamp(m_ptCursor);
  // With fewer than two formers the click only ends the command, without an undo step.
  if (!m_pProject || m_pProject->m_Ordinate.GetSize() < 2) {
    Reset(false);
    return;
  }
  m_pProject->PushUndo();
  // Stations count from the nose: with the nose at x = 100, a click at 350 inserts at 250.
  m_nNotifiedIndex = m_pProject->m_Ordinate.InsertAtStation(p.x - m_frame.nose.x);
  if (onCommitted) onCommitted(m_nNotifiedIndex);
  Reset(false);
}

void COrdinateEdit::AddSplinePoint() {
  COrdinata* former = m_pProject ? m_pProject->m_Ordinate.GetAt(m_nSplineFormer) : nullptr;
  const CCadEntity* section = former ? FindSectionEntity(former->Id) : nullptr;
  // Returns without Reset, so the command stays active.
  if (!section) return;
  const CPoint2D& o = section->m_ptTag;
  // The section is drawn mirrored in x relative to the spline's own coordinates: with the origin
  // at 200, a click at 215 becomes -15. Clicks at or left of the origin go to the lower spline,
  // the others to the upper one.
  const CPoint2D q(-(m_ptCursor.x - o.x), m_ptCursor.y - o.y);
  CCustomSpline& spline = m_ptCursor.x <= o.x ? former->m_LowerSpline : former->m_UpperSpline;
  // The search reports a click outside every span itself; the command then stays.
  if (spline.FindInsertIndex(q) < 0) return;
  // Pushed only once the insertion is known to be possible, so a click that misses leaves no empty
  // undo step.
  m_pProject->PushUndo();
  if (m_nSplineCommand == SPLINE_CORNER)
    spline.InsertTangentPoint(q);
  else
    spline.InsertPlainPoint(q);
  m_nNotifiedIndex = m_nSplineFormer;
  if (onCommitted) onCommitted(m_nNotifiedIndex);
  Reset(false);
}

void COrdinateEdit::DeleteSplinePoint() {
  COrdinata* former = m_pProject ? m_pProject->m_Ordinate.GetAt(m_nSplineFormer) : nullptr;
  const CCadEntity* section = former ? FindSectionEntity(former->Id) : nullptr;
  if (!section) return;
  const CPoint2D& o = section->m_ptTag;
  const CPoint2D q(-(m_ptCursor.x - o.x), m_ptCursor.y - o.y);
  // The tolerance follows the zoom: at 0.5 mm per pixel, 2 pixels search within 1 mm.
  const double tol = std::fabs(m_mapping.PixelsToLengthX(kPointTolerancePixels));
  CCustomSpline* spline = nullptr;
  // The upper spline is searched first and wins when both have a point near the click.
  if (former->m_UpperSpline.FindPointNear(q, tol) >= 0)
    spline = &former->m_UpperSpline;
  else if (former->m_LowerSpline.FindPointNear(q, tol) >= 0)
    spline = &former->m_LowerSpline;
  if (!spline) {
    platform::MessageBox(platform::LoadString(kMsgNoControlPoint), platform::MsgIcon::Information);
    // The delete command stays active after the message, so the user can click again.
    return;
  }
  m_pProject->PushUndo();
  // Uses the same point and tolerance as the search above, so that it finds a point again.
  spline->RemovePointNear(q, tol);
  m_nNotifiedIndex = m_nSplineFormer;
  if (onCommitted) onCommitted(m_nNotifiedIndex);
  Reset(false);
}
