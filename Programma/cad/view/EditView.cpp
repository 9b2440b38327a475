// The scroll view both editing views stand on: the clock, the parser, the snap candidate list and
// the frames over the cache.
#include "cad/view/EditView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/MouseMoveShared.h"
#include "cad/view/PaintCache.h"
#include "cad/view/PickingShared.h"
#include "cad/view/Viewport.h"
#include "documents/TransformSelection.h"
#include "shell/Globals.h"

// Runs the shared machinery of the editing views: picking entities and grips, selecting by
// rectangle or polygon, and painting through two shortcut frames and a full one. A shortcut frame
// moves the window image or stretches the cache, and the timer step later asks for the full frame
// that replaces it. Picking asks the derived view for its drawing and a candidate list, works
// inside GuardedPick, and leaves its result in the drawing's selection flags, the grip list and
// the hit index. Press handling records what a press started, which the drag test then reads. Time
// comes from an injected clock, here built from the steady clock and std::time.
CViewClock CViewClock::System() {
  CViewClock clock;
  clock.tickMs = [] {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  clock.now = [] { return std::time(nullptr); };
  return clock;
}

CPoint2D CEditView::s_ptPasteBase(0.0, 0.0);

CEditView::CEditView(const SViewEnvironment& environment, CViewClock clock)
    : CMyScrollView(environment),
      m_Clock(std::move(clock)),
      m_pVisibleList(std::make_unique<CRBKCurves>(CRBKCurves::RefList{CViewport::kSnapListSize})),
      m_Parser(std::make_unique<CVCalcParser>()) {
  // The context borrows this pointer while the view owns the list, so replacing m_pVisibleList
  // means setting it again.
  m_ScreenContext.m_pSnapCandidates = m_pVisibleList.get();
}

// Defined here rather than in the header because the header only forward-declares CVCalcParser,
// and unique_ptr needs the complete type to delete it.
CEditView::~CEditView() = default;

// Works on the difference from the last painted position: after a frame at 100, a scroll to 130
// moves the image by 30, and a further one to 145 by 15.
bool CEditView::PaintFastScroll() {
  const int dx = m_nScrollX - m_ptLastScroll[0], dy = m_nScrollY - m_ptLastScroll[1];
  // The client size is raised to at least 1, so a window without a size yet does not pass zero on.
  if (!viewpaint::FastPanFits(dx, dy, std::max(1, m_nClientWidth), std::max(1, m_nClientHeight)))
    return false;
  viewpaint::ScrollWindowImage(m_imgWindow, dx, dy, m_crBackground);
  m_bPreviewShown = m_bFastFrame = 1;
  // m_ptLastViewportOrg stays as it was, because the cache has not been redrawn and still belongs
  // to the origin of the last full frame.
  m_ptLastScroll[0] = m_nScrollX;
  m_ptLastScroll[1] = m_nScrollY;
  return true;
}

bool CEditView::PaintZoomPreview(bool enabled) {
  // Taken before the check, so a refused preview also restarts the hold time that
  // RedrawAfterShortcutFrames measures.
  m_nPreviewTick = m_Clock.tickMs();
  viewpaint::SFastZoomCheck check;
  check.enabled = enabled;
  check.shiftOrWheel = m_Keys.shift || m_bZoomAnimating;
  check.pendingZoom = m_dPreviewScale;
  // Set by the timer once Shift has held a preview too long; refusing here lets the full frame
  // through, and PaintFullFrame clears the flag.
  check.forbidden = m_bPreviewPending;
  check.lastDrawMs = m_nLastDrawMs;
  if (!viewpaint::FastZoomAllowed(check)) return false;
  // Cache position less the origin noted by PaintFullFrame gives the cache's place in the window
  // at that frame.
  const CPixelRect& cache = m_Viewport.m_rcCache;
  viewpaint::StretchCacheAbout(m_imgWindow, m_bmpCache, cache.left - m_ptLastViewportOrg[0],
                               cache.top - m_ptLastViewportOrg[1], m_Viewport.m_ptLastMouse[0],
                               m_Viewport.m_ptLastMouse[1], m_dPreviewScale, m_crBackground);
  m_bPreviewShown = 1;
  m_bCacheValid = 1;
  return true;
}

void CEditView::PaintFullFrame(const std::function<void(QPainter&)>& draw,
                               const std::function<void(QPainter&)>& overlay) {
  m_bPreviewShown = m_bPreviewPending = 0;
  m_ptLastScroll[0] = m_ptLastViewportOrg[0] = m_nScrollX;
  m_ptLastScroll[1] = m_ptLastViewportOrg[1] = m_nScrollY;
  // Hands over pointers to the view's own images and flags, so the painting routine can update the
  // cache, its validity, the draw time and the preview scale in place.
  const viewpaint::SCacheState state{&m_bmpCache,    &m_bmpScreen,   &m_imgWindow,    &m_Viewport.m_rcCache,
                                     &m_bCacheValid, &m_nLastDrawMs, &m_dPreviewScale};
  viewpaint::PaintNormalFrame(state, m_nScrollX, m_nScrollY, m_crBackground, m_bNoPaint, m_Clock.tickMs, draw,
                              overlay);
}

void CEditView::PlaceDragCopyAt(CPoint2D point) {
  CRBKCurves& drag = m_TempDrawing[2];
  if (drag.IsEmpty()) return;
  // The extents are recalculated before they are read, since the move below is measured from them.
  drag.SelectAll(false, 0);
  drag.RecalcExtents(false);
  CExtents2D extents;
  drag.GetExtents(extents, false);
  // With the lower-left corner at (10, 10), a paste base of (2, 3) and the point (100, 50), the
  // copy moves by (88, 37). Its corner lands on (98, 47), which plus the base is the point.
  drag.MoveAll(point.x - extents.left - s_ptPasteBase.x, point.y - extents.bottom - s_ptPasteBase.y);
}

std::time_t CEditView::TimerHousekeeping(CRasterBackground* raster, const std::function<void()>& repaint) {
  // Read once, so the raster's idle test, the zoom history and the caller share the same time.
  const std::time_t now = m_Clock.now();
  if (raster) m_Viewport.FreeIdleRaster(*raster, now);
  if (m_Viewport.TakeFrameMoved()) repaint();
  m_Viewport.PushHistoryWhenDue(GetVisibleWorldRect(), now);
  return now;
}

void CEditView::RedrawAfterShortcutFrames(const std::function<void()>& redraw) {
  const uint32_t tick = m_Clock.tickMs();
  if (m_bZoomPreview && m_bPreviewShown) {
    if (!m_Keys.shift) {
      redraw();
    } else if (tick - m_nPreviewTick > kHeldZoomMs) {
      // Must be set before the redraw, or the paint could answer with another preview instead of
      // the full frame.
      m_bPreviewPending = 1;
      redraw();
    }
  }
  if (m_bFastScroll && m_Viewport.m_bScrolling && tick - m_Viewport.m_nScrollTick > kScrollSeriesMs) {
    // Cleared first, so one rested series asks for one redraw and later ticks do not repeat it.
    m_Viewport.m_bScrolling = 0;
    redraw();
  }
}

int CEditView::MoveSelection(double dx, double dy) {
  return RunSelectionTransform({.kind = CSelectionTransform::kMove, .dx = dx, .dy = dy});
}

int CEditView::RotateSelection(CPoint2D centre, double angle, bool copy) {
  return RunSelectionTransform(
      {.kind = CSelectionTransform::kRotate, .centre = centre, .angle = angle, .copy = copy});
}

int CEditView::ScaleSelection(CPoint2D base, double factor, bool copy) {
  // The base point travels in the centre field, which rotation uses too.
  return RunSelectionTransform(
      {.kind = CSelectionTransform::kScale, .centre = base, .factor = factor, .copy = copy});
}

int CEditView::MirrorSelection(CPoint2D first, CPoint2D second, bool copy) {
  return RunSelectionTransform(
      {.kind = CSelectionTransform::kMirror, .p1 = first, .p2 = second, .copy = copy});
}

double CEditView::GetPickTolerance() const {
  // A pick box of 5 gives the length of 6 pixels; the extra pixel keeps the tolerance above zero
  // for a setting of 0. The absolute value drops the sign of the mapping.
  double t = std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
  if (m_Keys.ctrl) t *= g_Options.m_nMagnifyFactor;
  return t;
}

namespace {

// The pick-index reach about a point that covers entities whose hit test reaches twice the
// tolerance beyond their box.
double PickReach(double tolerance) { return 3.0 * tolerance + 0.001; }

}  // namespace

CExtents2D CEditView::DynamicZoomFrame() const {
  return DynamicZoomBox(m_ptDynZoomCenter, m_dDynZoomWidth, m_rcDynZoom);
}

void CEditView::ShowDynamicZoomFrame() {
  g_bDrawCursor = false;
  const CExtents2D frame = DynamicZoomFrame();
  MakeRectangle(m_TempEntity[3], CPoint2D(frame.left, frame.bottom), CPoint2D(frame.right, frame.top));
}

void CEditView::FollowDynamicZoom(CPoint2D cursor, bool sizing) {
  // The centre stays fixed while sizing: with it at x 100 and the cursor at 130, the width becomes
  // 60.
  if (sizing)
    m_dDynZoomWidth = 2.0 * (cursor.x - m_ptDynZoomCenter.x);
  else
    m_ptDynZoomCenter = cursor;
  ShowDynamicZoomFrame();
}

void CEditView::SwitchDynamicZoom() {
  if (m_nInputState == kDynZoomMoving) {
    SetViewCursor(kCursorDynZoomSizing);
    m_nInputState = kDynZoomSizing;
    // The pointer lands half a width right of the centre, where FollowDynamicZoom computes the
    // same width again, so the frame does not jump. The state is changed before the warp so that
    // the cursor following it is read as sizing.
    WarpPointerTo(CPoint2D(m_ptDynZoomCenter.x + m_dDynZoomWidth / 2, m_ptDynZoomCenter.y));
  } else {
    SetViewCursor(kCursorDynZoomMoving);
    m_nInputState = kDynZoomMoving;
    WarpPointerTo(m_ptDynZoomCenter);
  }
}

// The distance is tested per axis, so an offset of (34, 34) is not yet a drag while (35, 0) is. A
// press that already started something counts at once, but an unarmed press does not.
bool CEditView::PressDragged(int x, int y) const {
  return m_bPressArmed && (m_nPressKind != 0 || std::abs(x - m_ptLastDown[0]) >= kDragPixels ||
                           std::abs(y - m_ptLastDown[1]) >= kDragPixels);
}

int CEditView::SelezionaEx(CPoint2D point, bool toggle, int mode, int32_t* id, int* segment, double* param) {
  return GuardedPick(
      "SelezionaEx",
      [&]() -> int {
        if (id) *id = -1;
        if (segment) *segment = -1;
        CRBKCurves* d = SelectionDrawing();
        if (!d) return 0;
        const double tolerance = GetPickTolerance();
        std::vector<int32_t> ids;
        std::vector<int> segments, kinds;
        CPointList params;
        d->PickAll(point.x, point.y, tolerance, ids, &segments, &params, &kinds, false,
                   PickCandidatesNear(point, PickReach(tolerance)));
        // Runs backwards so that an erase does not shift entries still to be visited. The four
        // lists are cut together because one row number indexes them all.
        for (size_t i = ids.size(); i-- > 0;)
          if (!IsPickable(ids[i])) {
            ids.erase(ids.begin() + static_cast<long>(i));
            segments.erase(segments.begin() + static_cast<long>(i));
            kinds.erase(kinds.begin() + static_cast<long>(i));
            params.RemoveAt(static_cast<int>(i));
          }
        RefreshSelection();
        if (ids.empty()) return 0;
        // Row 0 stands when there is a single hit or no chooser is set.
        int row = 0;
        if (ids.size() > 1 && m_DialogHooks.m_fnChooseObject) {
          {
            // The inner block ends before AfterPickChooser, so the guard is released by the time
            // the view reacts.
            CCursorDrawingOff cursorOff;
            row = m_DialogHooks.m_fnChooseObject(ids, kinds);
          }
          AfterPickChooser(row < 0);
          if (row < 0) return -1;
        }
        if (row >= static_cast<int>(ids.size())) return -1;
        // Looked up by id after the chooser has closed, so an entity that has vanished ends the
        // pick with -1 instead of being used.
        CCadEntity* e = d->FindById(ids[static_cast<size_t>(row)]);
        if (!e) return -1;
        if (id) *id = e->GetId();
        if (segment) *segment = segments[static_cast<size_t>(row)];
        if (param) *param = params.GetAt(row)->x;
        e->SetSelected(toggle ? !e->IsSelected() : true, mode);
        OnSelectionChanged();
        if (PicksVertices()) d->PruneVertexHits(m_HitIndex);
        // An entity toggled off must not leave grip hits behind for a later stretch.
        if (m_bGripSelect && !e->IsSelected()) m_HitIndex.RemoveEntity(e->GetId());
        DropHoverCopy();
        RefreshSelection();
        return 1;
      },
      -1);
}

void CEditView::Seleziona(CPoint2D first, CPoint2D second, bool toggle, int mode) {
  GuardedPick(
      "Seleziona",
      [&] {
        CRBKCurves* d = SelectionDrawing();
        if (!d) return 0;
        CExtents2D window;
        window.SetFromPoints(first, second);
        const bool vertices = PicksVertices();
        // The direction comes from the original points: dragging from x 10 to 50 selects as a
        // window, from 50 to 10 as crossing, and equal x values also as crossing. Picking vertices
        // forces the window.
        d->SelectByWindow(window, vertices || first.x < second.x, toggle, mode);
        if (vertices) d->CollectVerticesInWindow(window, m_Keys.shift, m_HitIndex);
        OnSelectionChanged();
        RefreshSelection();
        return 0;
      },
      0);
}

void CEditView::SelezionaPoligonale() {
  if (PicksVertices()) {
    SelezionaPoligonaleDentro();
    SelezionaPoligonaleVertici();
  } else if (m_bPolygonWindow) {
    SelezionaPoligonaleDentro();
  } else {
    SelezionaPoligonaleCross();
  }
}

void CEditView::SelectByPolygon(const char* name, bool vertices, const PolygonWay& way) {
  GuardedPick(
      name,
      [&] {
        CRBKCurves* d = SelectionDrawing();
        if (!d) return 0;
        // Half the longer side, measured from the centre, covers the whole box: one of 40 by 10
        // gives a reach of 20.001. A null candidate list stands for every entity.
        const CExtents2D box = PolygonPointsBox(m_PolyPoints);
        const std::vector<int>* among =
            PickCandidatesNear(box.GetCenter(), std::max(box.Width(), box.Height()) / 2.0 + 0.001);
        // The follow-up steps are skipped when the way took nothing.
        if (way(*d, among)) {
          OnPolygonSelected(*d, vertices);
          RefreshSelection();
        }
        return 0;
      },
      0);
}

void CEditView::SelezionaPoligonaleDentro() {
  SelectByPolygon("SelezionaPoligonaleDentro", false, [this](CRBKCurves& d, const std::vector<int>* among) {
    return SelectInsidePolygon(d, m_PolyPoints, m_Keys.shift, among);
  });
}

void CEditView::SelezionaPoligonaleCross() {
  SelectByPolygon("SelezionaPoligonaleCross", false, [this](CRBKCurves& d, const std::vector<int>* among) {
    return SelectCrossingPolygon(d, m_PolyPoints, m_Keys.shift, among);
  });
}

void CEditView::SelezionaPoligonaleVertici() {
  SelectByPolygon("SelezionaPoligonaleVertici", true, [this](CRBKCurves& d, const std::vector<int>* among) {
    return CollectPolygonVertices(d, m_PolyPoints, m_Keys.shift, m_HitIndex, among);
  });
}

int CEditView::TrovaCosaHoCliccato(int x, int y) {
  return GuardedPick(
      "TrovaCosaHoCliccato",
      [&]() -> int {
        m_nPressKind = 0;
        if (m_nCommand != 0) return 1;
        CRBKCurves* d = SelectionDrawing();
        if (!d) return 1;
        CPoint2D point = PressPoint(x, y);
        const double tolerance = GetPickTolerance();
        const double gripTolerance = std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nGripSizePixel));
        // Starts as the press point, and CollectGripsAt overwrites it with the position of the
        // grip it finds.
        CPoint2D grip = point;
        const bool grips = d->CollectGripsAt(point.x, point.y, gripTolerance, m_GripIds, &grip.x, &grip.y,
                                             &m_ScreenContext) != 0;
        if (grips) point = PressOnGrip(point, grip);
        m_PickList.RemoveAll();
        AddPressGuides(grips);
        // Grips are tested first, so a press on one is not taken as a press on the entity beneath.
        // Without a grip or an entity the press simply goes on.
        if (!grips) {
          if (!d->FindEntityAt(point.x, point.y, tolerance, true, nullptr, nullptr,
                               PickCandidatesNear(point, PickReach(tolerance))))
            return 1;
          return StartSelectionDrag(*d, point);
        }
        // Tested before the stretch, so further Shift presses keep changing the chosen hits
        // instead of starting to stretch them.
        if (m_Keys.shift) {
          m_bGripSelect = 1;
          // A nonzero kind makes PressDragged true for an armed press without waiting for the
          // distance.
          m_nPressKind = 2;
          ToggleGripHits(*d, m_GripIds, m_HitIndex, point);
          return 1;
        }
        // Hits chosen earlier with Shift take precedence over dragging just the grip under the
        // press; once they are all toggled off, the ordinary grip drag is back.
        if (m_bGripSelect && !m_HitIndex.IsEmpty()) {
          StartGripStretch(point);
          return 0;
        }
        return StartGripDrag(*d, grip);
      },
      0);
}
