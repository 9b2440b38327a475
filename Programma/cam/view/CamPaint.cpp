// The CAM view's paint: the first paint straight into the window image, the cache of 1.5 (or,
// under a raster background not at screen depth, 5) times m_Viewport.m_rcCache, the fast pan and fast zoom
// shortcuts after slow redraws, the normal frame with the dynamic elements, and the timer's
// deferred full paint.
#include <QPainter>
#include <algorithm>

#include "cad/view/PaintCache.h"
#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

int Width(const CPixelRect& r) { return r.right - r.left; }
bool IsZero(const CPixelRect& r) { return !r.left && !r.top && !r.right && !r.bottom; }

}  // namespace

void CViewCam::OnPaint() {
  if (m_bInPaint) return;
  struct SInPaint {
    int& flag;
    explicit SInPaint(int& f) : flag(f) { flag = 1; }
    ~SInPaint() { flag = 0; }
  } inPaint(m_bInPaint);
  try {
    CDocCamData* data = GetDocData();
    const bool raster = data && !data->m_Raster.m_strRasterFile.empty();
    m_crBackground = raster && m_bShowRaster ? 0xFFFFFFu : static_cast<uint32_t>(g_Options.m_crCamBGColor);
    const int cw = std::max(1, m_nClientWidth), ch = std::max(1, m_nClientHeight);
    viewpaint::SizeWindowImage(m_imgWindow, cw, ch, m_crBackground);
    if (IsZero(m_Viewport.m_rcCache)) {
      PaintStraight();
      return;
    }
    if (Width(m_Viewport.m_rcCache) != Width(m_rcBitmapSaved) && !IsZero(m_rcBitmapSaved)) {
      m_Viewport.m_rcCache = m_rcBitmapSaved;
      m_bCacheValid = 0;
    }
    if (m_bmpScreen.isNull()) {
      m_cxScreen = std::max(cw, m_Environment.nScreenWidth);
      m_cyScreen = std::max(ch, m_Environment.nScreenHeight);
      m_bmpScreen = QImage(m_cxScreen, m_cyScreen, QImage::Format_RGB32);
    }
    if (m_bmpCache.isNull()) {
      const bool shallowRaster = raster && data->m_Raster.HasImage() && !data->m_Raster.m_bScreenDepth;
      const double factor = shallowRaster ? viewpaint::kCacheFactorRaster : viewpaint::kCacheFactor;
      // Without memory for even a small cache the window is painted directly.
      if (!viewpaint::AllocateCacheImage(m_bmpCache, m_Viewport.m_rcCache, factor)) {
        PaintStraight();
        return;
      }
      m_rcBitmapSaved = m_Viewport.m_rcCache;
      m_bCacheValid = 0;
    }
    m_bFastFrame = 0;
    if (m_bFastScroll && m_Viewport.m_bScrolling && m_nLastDrawMs >= viewpaint::kFastFrameMs &&
        !m_bCacheValid && PaintFastScroll())
      return;
    // A document that limits the view refuses a zoom-out preview that would show beyond the limit.
    bool refused = false;
    if (data && data->m_bFixedWorkArea && m_dPreviewScale < 1.0 && m_dPreviewScale > 0.0) {
      CExtents2D shown = GetVisibleWorldRect();
      shown.InflatePercent((1.0 / m_dPreviewScale - 1.0) * 100.0);
      refused = shown.Width() > data->m_rcWorkArea.Width() || shown.Height() > data->m_rcWorkArea.Height();
    }
    if (PaintZoomPreview(m_bZoomPreview && !refused)) return;
    PaintFullFrame([this](QPainter& p) { OnDraw(p); }, [this](QPainter& p) { DisegnaElementiDinamici(p); });
    ++m_nPaintCount;
  } catch (const CSeException& e) {
    RecoverFromException("CViewCam::OnPaint", e);
  }
}

void CViewCam::PaintStraight() {
  m_imgWindow.fill(viewpaint::ToQColor(m_crBackground));
  QPainter p(&m_imgWindow);
  p.translate(-m_nScrollX, -m_nScrollY);
  OnDraw(p);
  if (m_Snaps.m_nObjectSnap && m_bWantPoint) DrawOsnapMarkers(p);
  DrawOrthoMarker(p);
  DrawPolarMarker(p);
  DrawRadialMarker(p);
  p.end();
  // The rubber band comes back with the replayed mouse move.
  RefreshMouseMove();
}

void CViewCam::OnPaintTimer() {
  RedrawAfterShortcutFrames([this] { RedrawThisView(); });
}
