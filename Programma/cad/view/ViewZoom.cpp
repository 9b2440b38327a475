// The zoom steps shared by the CAD and CAM views.
#include "cad/view/ViewZoom.h"

#include <algorithm>
#include <cmath>

#include "cad/view/MyScrollView.h"
#include "kernel/GkBox.h"

namespace {

// ZOOM C: passes of the zoom onto the window, and the relative height error that ends them.
constexpr int kCentredZoomPasses = 6;
constexpr double kCentredZoomExact = 1e-6;
// The scroll area after the working area grew, in times the window.
constexpr int kCentredZoomRoom = 4;

CExtents2D CentredRect(CPoint2D c, double width, double height) {
  CExtents2D r;
  r.Set(c.x - width / 2, c.y - height / 2, c.x + width / 2, c.y + height / 2);
  return r;
}

}  // namespace

CViewZoom::CViewZoom(CMyScrollView& view, double* pendingZoom)
    : m_View(view), m_Port(view.m_Viewport), m_pPendingZoom(pendingZoom) {}

void CViewZoom::ZoomBy(double f, int anchorX, int anchorY) {
  if (!(f > 0.0) || !std::isfinite(f)) return;
  MultiplyPending(f);
  const double maxSize = m_Port.m_nMaxScrollSize;
  const double cx = m_View.m_nTotalWidth, cy = m_View.m_nTotalHeight;
  if (f > 1.0) {
    m_Port.m_bAtExtents = 0;
    if (!m_Port.m_bWorldZoom && (cx * f > maxSize || cy * f > maxSize)) {
      m_Port.m_bWorldZoom = 1;
      m_Port.m_rcBeforeWorldZoom = m_Port.m_rcView;
    }
    if (m_Port.m_bWorldZoom)
      ZoomVisibleBy(f);
    else
      ScrollZoom(f, anchorX, anchorY);
    return;
  }
  if (m_Port.m_bWorldZoom) {
    const double k = m_Port.m_dWorldZoomFactor * f;
    if (cx * k < maxSize && cy * k < maxSize) {
      m_Port.m_dWorldZoomFactor = 1.0;
      m_Port.m_bWorldZoom = 0;
      m_Port.m_rcView = m_Port.m_rcBeforeWorldZoom;
      m_View.UpdateViewSize();
    }
    ZoomVisibleBy(f);
    return;
  }
  if (cx * f < m_View.GetClientWidth() || cy * f < m_View.GetClientHeight()) {
    MultiplyPending(0.8);
    if (EnlargeWorkingArea(static_cast<int>(1.0 / f * 100.0 - 100.0))) Redraw();
    return;
  }
  ScrollZoom(f, anchorX, anchorY);
}

void CViewZoom::ScrollZoom(double f, int anchorX, int anchorY) {
  const int x = static_cast<int>((m_View.GetScrollX() + anchorX) * f) - anchorX;
  const int y = static_cast<int>((m_View.GetScrollY() + anchorY) * f) - anchorY;
  m_View.UpdateScrollSizes(MM_TEXT, static_cast<int>(m_View.m_nTotalWidth * f),
                           static_cast<int>(m_View.m_nTotalHeight * f));
  m_View.ComputeFitScale();
  m_View.UpdateMapping();
  m_View.SetScrollPosition(x, y, false);
  RepaintZoomPreview();
  Redraw();
}

void CViewZoom::ZoomVisibleBy(double f) {
  m_Port.m_bAtExtents = 0;
  const CExtents2D v = m_View.GetVisibleWorldRect();
  m_View.ComputeFitScale();
  m_View.UpdateMapping();
  ZoomToRect(CentredRect(v.GetCenter(), v.Width() / f, v.Height() / f), true);
}

void CViewZoom::ZoomToRect(const CExtents2D& rect, bool redraw) {
  // A rectangle without area (two equal corners, a height of 0) has no scale to zoom to.
  if (!(rect.Width() > 0.0) || !(rect.Height() > 0.0) || !rect.IsFinite()) return;
  if (!AllowsRect(rect)) return;
  m_Port.m_bAtExtents = 0;
  const CExtents2D v = m_View.GetVisibleWorldRect();
  const double k = std::min(v.Width() / rect.Width(), v.Height() / rect.Height());
  if (!(k > 0.0) || !std::isfinite(k)) return;
  const double maxSize = m_Port.m_nMaxScrollSize;
  if (!m_Port.m_bWorldZoom && (m_View.m_nTotalWidth * k > maxSize || m_View.m_nTotalHeight * k > maxSize)) {
    m_Port.m_bWorldZoom = 1;
    m_Port.m_rcBeforeWorldZoom = m_Port.m_rcView;
  }
  if (!m_Port.m_bWorldZoom)
    m_View.UpdateScrollSizes(MM_TEXT, static_cast<int>(m_View.m_nTotalWidth * k + 0.5),
                             static_cast<int>(m_View.m_nTotalHeight * k + 0.5));
  else
    // About the rectangle's centre, which then lies in the middle of the new working area.
    ScaleViewArea(k, rect.GetCenter().x, rect.GetCenter().y);
  const CExtents2D shown = CentredRect(rect.GetCenter(), v.Width() / k, v.Height() / k);
  m_View.ComputeFitScale();
  m_View.UpdateMapping();
  const CWorldToPixel& mapping = m_View.m_Mapping;
  m_View.SetScrollPosition(mapping.ToPixelX(shown.left), mapping.ToPixelY(shown.top), false);
  if (redraw) Redraw();
}

void CViewZoom::ZoomCentred(CPoint2D centre, double height) {
  const CExtents2D visible = m_View.GetVisibleWorldRect();
  if (!(height > 0.0) || !(visible.Height() > 0.0)) return;
  const CExtents2D rect = CentredRect(centre, height * visible.Width() / visible.Height(), height);
  if (!rect.IsFinite() || !AllowsRect(rect)) return;
  const CExtents2D& area = m_Port.m_rcView;
  // The scroll position cannot leave the working area: a window reaching past it would be shown
  // off centre. The area grows to hold the window with room around it, so that the zoom onto the
  // window is one in, which the scroll area can follow.
  if (rect.left < area.left || rect.right > area.right || rect.bottom < area.bottom || rect.top > area.top) {
    CExtents2D grown;
    grown.Union(area, CentredRect(centre, 2.0 * rect.Width(), 2.0 * rect.Height()));
    // Without the room where the view's working area is bounded.
    if (!AllowsRect(grown)) grown.Union(area, rect);
    ShowWholeArea(grown);
    // The scroll area larger than the window: a zoom that then enters model zoom keeps the scroll
    // area's size, whose middle the scroll position must be able to reach.
    m_View.UpdateScrollSizes(MM_TEXT, kCentredZoomRoom * m_View.m_nTotalWidth,
                             kCentredZoomRoom * m_View.m_nTotalHeight);
    m_View.ComputeFitScale();
    m_View.UpdateMapping();
  }
  // A zoom lands a little off where the window's margins weigh (a long zoom in by a few per cent):
  // each pass from there comes closer.
  for (int pass = 0; pass < kCentredZoomPasses; ++pass) {
    ZoomToRect(rect, false);
    if (std::fabs(m_View.GetVisibleWorldRect().Height() - height) <= kCentredZoomExact * height) break;
  }
  Redraw();
}

void CViewZoom::ShowWholeArea(const CExtents2D& area) {
  // An area whose size is not a finite number (entities near both ends of the doubles) is cut to
  // the largest coordinate; one with a corner that is not a number at all is not taken.
  CExtents2D shown = area;
  if (!std::isfinite(shown.Width()) || !std::isfinite(shown.Height())) {
    CExtents2D limit;
    limit.Set(-GK_COORD_LIMIT, -GK_COORD_LIMIT, GK_COORD_LIMIT, GK_COORD_LIMIT);
    if (!shown.Intersect(shown, limit)) return;
  }
  if (!std::isfinite(shown.Width()) || !std::isfinite(shown.Height())) return;
  m_Port.m_bWorldZoom = 0;
  m_Port.m_dWorldZoomFactor = 1.0;
  m_Port.m_rcView = shown;
  m_View.UpdateViewSize();
  const int totalWidth = std::max(1, m_View.GetClientWidth() - 5);
  const int totalHeight = std::max(1, m_View.GetClientHeight() - 5);
  m_View.FitViewToAspect(totalWidth, totalHeight);
  m_View.UpdateScrollSizes(MM_TEXT, totalWidth, totalHeight);
  m_View.ComputeFitScale();
  m_View.UpdateMapping();
  m_View.SetScrollPosition(0, 0, false);
}

void CViewZoom::ScaleViewArea(double k, double x, double y) {
  m_Port.m_bAtExtents = 0;
  m_Port.m_dWorldZoomFactor *= k;
  m_Port.m_rcView = CentredRect(CPoint2D(x, y), m_Port.m_rcView.Width() / k, m_Port.m_rcView.Height() / k);
  m_View.UpdateViewSize();
}

int CViewZoom::EnlargeWorkingArea(int percent) {
  if (RefusesEnlargement(percent)) {
    if (m_pPendingZoom) *m_pPendingZoom = 1.0;
    return 0;
  }
  m_Port.m_bAtExtents = 0;
  const int halfX = m_View.GetClientWidth() / 2, halfY = m_View.GetClientHeight() / 2;
  const CPoint2D c = m_View.ClientToWorld(halfX, halfY);
  m_Port.m_rcView.InflatePercent(percent);
  m_View.UpdateViewSize();
  m_View.ComputeFitScale();
  m_View.UpdateMapping();
  const CWorldToPixel& mapping = m_View.m_Mapping;
  m_View.SetScrollPosition(mapping.ToPixelX(c.x) - halfX, mapping.ToPixelY(c.y) - halfY, false);
  RepaintZoomPreview();
  return 1;
}
