// The components canvas's editing logic: snapping, grip drags with snapshot and undo, Escape.
#include "wizard/SideAlleggEdit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "documents/DocCadData.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "project/ProjectLayers.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"
#include "shell/RasterUnit.h"

namespace {

// Turns mouse events on the canvas into a snapped cursor, grip drags and measuring clicks. A press
// collects the grips under the cursor into m_hits, the release starts the drag, moves then carry
// the grips along, and the release of a second click commits. StartDrag takes both a snapshot of
// the drawing and an undo step: committing pushes the step, while CancelAction loads the snapshot
// and discards the step. Both ways end in ResetState, which brings the shared edit state back to
// idle.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPolarMinimum = 1e-7;
constexpr const char* kLabelsLayer = "Labels";

// The difference of two angles measured round the circle, 0..pi.
double AngleGap(double a, double b) {
  // Angles of 350 and 10 degrees differ by 340, which is more than half a circle, so the gap is
  // 20.
  double d = std::fmod(std::fabs(a - b), kTwoPi);
  return d > std::numbers::pi ? kTwoPi - d : d;
}

}  // namespace

bool wizard::PolarSnap(const CPoint2D& ref, CPoint2D& p, double offset, double step,
                       const std::vector<double>* extra, double pickDistance) {
  const double dx = p.x - ref.x, dy = p.y - ref.y;
  const double d = std::hypot(dx, dy);
  // A point on the reference has no direction, and a step of zero would divide by zero below.
  if (d < kPolarMinimum || step < kPolarMinimum) return false;
  double direction = std::atan2(dy, dx);
  if (direction < 0.0) direction += kTwoPi;
  // Rounds to the nearest step. The added full turn keeps the usual sums positive, where trunc
  // rounds down. With offset 0, step 45 and direction 50 degrees, 432.5 / 45 gives 9, so best is
  // 405, the same direction as 45.
  const double k = std::trunc((direction + kTwoPi - offset + step / 2.0) / step);
  double best = offset + k * step;
  double gap = AngleGap(direction, best);
  if (extra) {
    for (const double a : *extra) {
      const double candidate = offset + a;
      const double g = AngleGap(direction, candidate);
      // The extra angles count from the offset too. An equal gap keeps the regular step.
      if (g < gap) {
        gap = g;
        best = candidate;
      }
    }
  }
  // Distance times gap is the arc the point would travel. At distance 100 a gap of 1 degree is
  // about 1.75, which snaps with a pick distance of 1, but at 200 it is about 3.49 and the point
  // stays as it was.
  if (d * gap > 2.0 * pickDistance) return false;
  p.x = ref.x + d * std::cos(best);
  p.y = ref.y + d * std::sin(best);
  return true;
}

std::string wizard::FormatDisplayLength(double valueMm) {
  if (g_pUnits) return g_pUnits->FormatLength(valueMm, 2, 3);
  return platform::FormatC("%.2lf mm", valueMm);
}

CSideAlleggEdit::CSideAlleggEdit(CWorldToPixel& mapping, CPoint2D& cursor, wizard::CMeasureTool& measure)
    : m_mapping(mapping), m_ptCursor(cursor), m_measure(measure) {}

void CSideAlleggEdit::SetStatus(const std::string& text) {
  if (onStatus) onStatus(text);
}

void CSideAlleggEdit::Redraw() {
  if (onRedraw) onRedraw();
}

double CSideAlleggEdit::PickBoxDistance() const {
  return std::fabs(m_mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel));
}

double CSideAlleggEdit::GripAperture() const {
  // One pixel wider than the pick box.
  return std::fabs(m_mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
}

void CSideAlleggEdit::SnapCursor(int px, int py) {
  m_ptCursor = CPoint2D(m_mapping.ToWorldX(px), m_mapping.ToWorldY(py));
  m_bHover = false;
  // Grips are looked for only when idle, so a dragged or measuring cursor does not stick to grips
  // on its way.
  if (m_nEditState == EDIT_IDLE && m_pDocument) {
    int primary = -1, secondary = -1, quarter = -1;
    double x = m_ptCursor.x, y = m_ptCursor.y;
    if (m_pDocument->GetDrawing().FindGripAt(m_ptCursor.x, m_ptCursor.y, GripAperture(), &primary, &secondary,
                                             &quarter, &x, &y, m_pContext)) {
      m_ptCursor = CPoint2D(x, y);
      if (primary >= 0 || secondary >= 0 || quarter >= 0) {
        m_ptHover = m_ptCursor;
        m_bHover = true;
      }
    }
  }
  // Polar snapping comes last and so starts from a cursor that may already sit on a grip. It can
  // turn the point about the reference but keeps its distance.
  if (m_bPolarRef) {
    const bool useOthers = g_Options.m_nPolarSnapUseOtherAngles != 0;
    wizard::PolarSnap(m_ptPolarRef, m_ptCursor, g_Options.m_dPolarSnapOffset, g_Options.m_dPolarSnapStep,
                      useOthers ? &g_Options.m_PolarSnapOtherAngles : nullptr, PickBoxDistance());
  }
}

void CSideAlleggEdit::LButtonDown(int px, int py) {
  m_nClickX = px;
  m_nClickY = py;
  m_bHover = false;
  m_bButtonDown = true;
  // LButtonUp ignores a release without this mark, as happens when ResetState has run between
  // press and release.
  if (TrovaCosaHoCliccato()) m_bPointValid = true;
}

bool CSideAlleggEdit::TrovaCosaHoCliccato() {
  // During a drag the second press keeps m_hits but clears the hit mark. MoveHitGrips then no
  // longer runs, so the entities stay where the last move before the press left them.
  if (m_nEditState != EDIT_IDLE || !m_pDocument) {
    m_nGripHit = GRIP_NONE;
    return true;
  }
  m_nGripHit = GRIP_NONE;
  CRBKCurves& drawing = m_pDocument->GetDrawing();
  // The search starts from the cursor left by the last SnapCursor, since the press itself only
  // stores its pixel position.
  double x = m_ptCursor.x, y = m_ptCursor.y;
  const int any =
      drawing.CollectGripsAt(m_ptCursor.x, m_ptCursor.y, GripAperture(), m_hits, &x, &y, m_pContext);
  if (any) m_ptCursor = CPoint2D(x, y);
  m_bPolarRef = false;
  // An entity can be hit at several grips, so its id may occur twice. Duplicates go first, because
  // the test below counts entities.
  std::vector<int32_t> secondaryIds = m_hits.secondaryIds;
  std::sort(secondaryIds.begin(), secondaryIds.end());
  secondaryIds.erase(std::unique(secondaryIds.begin(), secondaryIds.end()), secondaryIds.end());
  if (secondaryIds.size() == 1) {
    if (const CCadEntity* e = drawing.FindById(secondaryIds[0])) {
      CPointList grips;
      // The reference is set only if the single entity has exactly one grip of this kind. With
      // several, the choice would be ambiguous.
      if (e->GetGrips(grips, 1) == 1 && grips.GetSize() == 1) {
        m_ptPolarRef = *grips.GetAt(0);
        m_bPolarRef = true;
      }
    }
  }
  if (any) m_nGripHit = GRIP_HIT;
  return true;
}

void CSideAlleggEdit::LButtonUp(int px, int py, bool shift) {
  if (!m_bPointValid) return;
  // Snapped before ReleaseStep, which takes the cursor as the clicked point.
  SnapCursor(px, py);
  if (m_bButtonDown) ReleaseStep(shift);
  m_bButtonDown = false;
}

void CSideAlleggEdit::ReleaseStep(bool shift) {
  m_ptLastClick = m_ptCursor;
  // Measuring takes the click before any grip logic. When the tool has returned to idle, the edit
  // state must follow, or grips would stay out of reach.
  if (m_measure.GetState() != wizard::CMeasureTool::IDLE) {
    SetStatus(m_measure.OnClick(m_ptCursor, wizard::DisplayInInches()));
    if (m_measure.GetState() == wizard::CMeasureTool::IDLE) {
      m_nEditState = EDIT_IDLE;
      Redraw();
    }
  } else if (m_nEditState == EDIT_IDLE && m_nGripHit == GRIP_HIT) {
    StartDrag();
  } else if (m_nEditState == EDIT_DRAG) {
    // The pending step is pushed before the state is reset, and onCommitted comes last, so its
    // listener finds the editor idle.
    m_pDocument->PushUndo();
    ResetState(false);
    if (onCommitted) onCommitted();
  }
  // Right after StartDrag this already moves the grips to the cursor, since the hit mark is still
  // set.
  MouseMoveStep(shift);
}

void CSideAlleggEdit::StartDrag() {
  if (!m_pDocument) return;
  CRBKCurves& drawing = m_pDocument->GetDrawing();
  m_nEditState = EDIT_DRAG;
  platform::CMemoryFile snapshot;
  // Written before anything moves, so that CancelAction can bring back the whole drawing.
  drawing.Save(snapshot, false, false);
  m_snapshot = snapshot.Detach();
  std::vector<int32_t> ids;
  for (const auto* list : {&m_hits.primaryIds, &m_hits.secondaryIds, &m_hits.quarterIds})
    ids.insert(ids.end(), list->begin(), list->end());
  // An entity hit by several grips must be saved into the undo step only once.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Must come before the loop, which writes into m_pPendingUndo.
  m_pDocument->BeginUndoStep(UNDO_CHANGE);
  for (const int32_t id : ids)
    if (const CCadEntity* e = drawing.FindById(id))
      m_pDocument->m_pPendingUndo->SaveEntityBefore(*e, static_cast<int>(ids.size()));
  // Runs parallel to m_hits.secondaryIds, so an entity not found or not a polyline still adds an
  // entry, with false.
  m_wasClosed.clear();
  for (const int32_t id : m_hits.secondaryIds) {
    const CCadEntity* e = drawing.FindById(id);
    m_wasClosed.push_back(e && e->GetType() == KIND_POLYLINE && e->IsClosed());
  }
}

void CSideAlleggEdit::MouseMove(int px, int py, bool shift) {
  SnapCursor(px, py);
  MouseMoveStep(shift);
}

void CSideAlleggEdit::MouseMoveStep(bool shift) {
  if (m_measure.GetState() == wizard::CMeasureTool::SECOND_POINT)
    SetStatus(m_measure.OnMove(m_ptCursor, shift, wizard::DisplayInInches()));
  else if (m_bShowCoordinates)
    SetStatus(wizard::FormatDisplayLength(m_ptCursor.x) + ", " + wizard::FormatDisplayLength(m_ptCursor.y));
  // All three are needed: a valid press, a grip hit by it and a drag that has started.
  if (m_bPointValid && m_nGripHit == GRIP_HIT && m_nEditState == EDIT_DRAG) MoveHitGrips();
  Redraw();
}

void CSideAlleggEdit::MoveHitGrips() {
  CRBKCurves& drawing = m_pDocument->GetDrawing();
  const double x = m_ptCursor.x, y = m_ptCursor.y;
  // Entities are looked up by id on each move and skipped if gone. The id and index lists of
  // m_hits belong together position by position.
  for (size_t i = 0; i < m_hits.primaryIds.size(); ++i) {
    CCadEntity* e = drawing.FindById(m_hits.primaryIds[i]);
    if (!e) continue;
    MovePrimaryGrip(*e, x, y, m_hits.primaryIndexes[i]);
    e->SetSelected(true, 1);
  }
  for (size_t i = 0; i < m_hits.secondaryIds.size(); ++i) {
    CCadEntity* e = drawing.FindById(m_hits.secondaryIds[i]);
    if (!e) continue;
    const int vertex = m_hits.secondaryIndexes[i];
    MoveSecondaryGrip(*e, x, y, vertex);
    // Moving a vertex can open a path that was closed when the drag began. It is closed again
    // after the move, with 1 passed for vertex 0 and 0 for any other vertex.
    if (i < m_wasClosed.size() && m_wasClosed[i] && !e->IsClosed()) CloseOpenPath(*e, vertex == 0 ? 1 : 0);
    e->SetSelected(true, 1);
  }
  for (size_t i = 0; i < m_hits.quarterIds.size(); ++i) {
    CCadEntity* e = drawing.FindById(m_hits.quarterIds[i]);
    if (!e) continue;
    MoveArcGrip(*e, x, y, m_hits.quarterIndexes[i]);
    e->SetSelected(true, 1);
  }
}

void CSideAlleggEdit::CancelAction() {
  // Only a drag has a snapshot and a pending undo step to take back. In other states just the
  // reset below runs.
  if (m_nEditState == EDIT_DRAG && m_pDocument) {
    platform::CMemoryFile snapshot(m_snapshot);
    try {
      m_pDocument->GetDrawing().Load(snapshot, false, true, false, false);
    } catch (const platform::CFileException&) {
      // The snapshot is our own stream of the drawing; it reads back whole.
    }
    m_pDocument->DiscardPendingUndo();
  }
  ResetState(false);
}

bool CSideAlleggEdit::ResetState(bool recomputeExtents) {
  m_bHover = false;
  m_nEditState = EDIT_IDLE;
  m_measure.Cancel();
  m_nGripHit = GRIP_NONE;
  m_bPolarRef = false;
  m_bPointValid = false;
  if (m_pDocument) {
    CRBKCurves& drawing = m_pDocument->GetDrawing();
    // Deselects everything the drag had marked, then selects the entities on the labels layer
    // again. A negative layer index means there is no such layer.
    drawing.SelectAll(false, 0);
    const int labels = FindLayer(drawing, kLabelsLayer);
    if (labels >= 0) {
      for (int i = 0; i < drawing.GetSize(); ++i) {
        CCadEntity* e = drawing.GetAt(i);
        if (e && !e->IsDeleted() && e->GetLayer() == labels) e->SetSelected(true, 1);
      }
    }
    if (recomputeExtents) drawing.RecalcExtents(false);
  }
  Redraw();
  SetStatus(std::string());
  return true;
}

void CSideAlleggEdit::StartMeasure() {
  SetStatus(m_measure.Start());
  // Leaving the idle state switches off grip snapping and grip hits until the tool is done or
  // ResetState cancels it.
  m_nEditState = EDIT_MEASURE;
}
