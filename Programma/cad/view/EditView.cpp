// The scroll view both editing views stand on: the clock, the parser, the snap candidate list and
// the frames over the cache.
#include "cad/view/EditView.h"

#include <algorithm>
#include <chrono>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/PaintCache.h"
#include "cad/view/Viewport.h"
#include "documents/TransformSelection.h"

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
  m_ScreenContext.m_pSnapCandidates = m_pVisibleList.get();
}

CEditView::~CEditView() = default;

bool CEditView::PaintFastScroll() {
  const int dx = m_nScrollX - m_ptLastScroll[0], dy = m_nScrollY - m_ptLastScroll[1];
  if (!viewpaint::FastPanFits(dx, dy, std::max(1, m_nClientWidth), std::max(1, m_nClientHeight)))
    return false;
  viewpaint::ScrollWindowImage(m_imgWindow, dx, dy, m_crBackground);
  m_bPreviewShown = m_bFastFrame = 1;
  m_ptLastScroll[0] = m_nScrollX;
  m_ptLastScroll[1] = m_nScrollY;
  return true;
}

bool CEditView::PaintZoomPreview(bool enabled) {
  m_nPreviewTick = m_Clock.tickMs();
  viewpaint::SFastZoomCheck check;
  check.enabled = enabled;
  check.shiftOrWheel = m_Keys.shift || m_bZoomAnimating;
  check.pendingZoom = m_dPreviewScale;
  check.forbidden = m_bPreviewPending;
  check.lastDrawMs = m_nLastDrawMs;
  if (!viewpaint::FastZoomAllowed(check)) return false;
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
  const viewpaint::SCacheState state{&m_bmpCache,    &m_bmpScreen,   &m_imgWindow,    &m_Viewport.m_rcCache,
                                     &m_bCacheValid, &m_nLastDrawMs, &m_dPreviewScale};
  viewpaint::PaintNormalFrame(state, m_nScrollX, m_nScrollY, m_crBackground, m_bNoPaint, m_Clock.tickMs, draw,
                              overlay);
}

void CEditView::PlaceDragCopyAt(CPoint2D point) {
  CRBKCurves& drag = m_TempDrawing[2];
  if (drag.IsEmpty()) return;
  drag.SelectAll(false, 0);
  drag.RecalcExtents(false);
  CExtents2D extents;
  drag.GetExtents(extents, false);
  drag.MoveAll(point.x - extents.left - s_ptPasteBase.x, point.y - extents.bottom - s_ptPasteBase.y);
}

std::time_t CEditView::TimerHousekeeping(CRasterBackground* raster, const std::function<void()>& repaint) {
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
      m_bPreviewPending = 1;
      redraw();
    }
  }
  if (m_bFastScroll && m_Viewport.m_bScrolling && tick - m_Viewport.m_nScrollTick > kScrollSeriesMs) {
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
  return RunSelectionTransform(
      {.kind = CSelectionTransform::kScale, .centre = base, .factor = factor, .copy = copy});
}

int CEditView::MirrorSelection(CPoint2D first, CPoint2D second, bool copy) {
  return RunSelectionTransform(
      {.kind = CSelectionTransform::kMirror, .p1 = first, .p2 = second, .copy = copy});
}
