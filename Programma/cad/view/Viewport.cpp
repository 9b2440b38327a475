// The steps over a view's viewport that the CAD and the CAM view share.
#include "cad/view/Viewport.h"

#include "documents/RasterBackground.h"

void CViewport::FitToAspect(int width, int height) {
  const double w = m_rcView.Width(), h = m_rcView.Height();
  // A zero width still grows to the aspect; a width that is not a number is left alone.
  if (width <= 0 || height <= 0 || !(h > 0.0) || !(w >= 0.0)) return;
  const double r = double(width) / height;
  if (w / h < r) {
    const double grow = (r * h - w) / 2;
    m_rcView.left -= grow;
    m_rcView.right += grow;
  } else {
    const double grow = (w / r - h) / 2;
    m_rcView.bottom -= grow;
    m_rcView.top += grow;
  }
}

void CViewport::FreeIdleRaster(CRasterBackground& raster, std::time_t now) const {
  if (!raster.m_pBitmap || now - m_tLastDraw <= m_nFreeRasterSeconds) return;
  raster.m_pBitmap.reset();
  raster.m_bBitmapReady = false;
}

bool CViewport::TakeFrameMoved() {
  if (!m_bFrameMoved) return false;
  m_bFrameMoved = 0;
  return true;
}

void CViewport::PushHistoryWhenDue(const CExtents2D& visible, std::time_t now) {
  if (now - m_tLastHistory <= kHistorySeconds && !m_ZoomHistory.IsEmpty()) return;
  m_ZoomHistory.Push(visible);
  m_tLastHistory = now;
}

void CViewport::BeginScroll(uint32_t tick) {
  if (m_bScrolling) return;
  m_bScrolling = 1;
  m_nScrollTick = tick;
}
