// The CAD view's zoom, endless scrolling and zoom history.
#include <algorithm>
#include <cmath>

#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "shell/Globals.h"

namespace {

constexpr int kRasterResolutionPasses = 5;

}  // namespace

void CViewCad::UpdateMapping() {
  m_MappingPrev = m_Mapping;
  const int x0 = SheetToPixelX(0.0), x1 = SheetToPixelX(m_dViewWidth);
  const int y0 = SheetToPixelY(0.0), y1 = SheetToPixelY(m_dViewHeight);
  const int margin = 2 + std::max(g_Options.m_nGripSizePixel, g_Options.m_nAutosnapMarkerSizePixel);
  m_Mapping.SetMapping(std::min(x0, x1) + margin, std::min(y0, y1) + margin, std::max(x0, x1) - margin,
                       std::max(y0, y1) - margin, m_rcView, 1, 0);
}

CExtents2D CViewCad::GetVisibleWorldRect() const {
  return m_Mapping.PixelToWorldRect(
      CPixelRect{m_nScrollX, m_nScrollY, m_nScrollX + m_nClientWidth, m_nScrollY + m_nClientHeight});
}

CPoint2D CViewCad::ClientToWorld(int x, int y) const {
  return CPoint2D(m_Mapping.ToWorldX(x + m_nScrollX), m_Mapping.ToWorldY(y + m_nScrollY));
}

void CViewCad::BeginWorldZoom() {
  m_bWorldZoom = 1;
  m_rcBeforeWorldZoom = m_rcView;
}

void CViewCad::ApplyScrollScale(double factor, int fixedX, int fixedY) {
  const int x = static_cast<int>((m_nScrollX + fixedX) * factor) - fixedX;
  const int y = static_cast<int>((m_nScrollY + fixedY) * factor) - fixedY;
  UpdateScrollSizes(MM_TEXT, static_cast<int>(m_nTotalWidth * factor), static_cast<int>(m_nTotalHeight * factor));
  ComputeFitScale();
  UpdateMapping();
  SetScrollPosition(x, y, false);
  if (m_bZoomPreview) {
    m_bZoomAnimating = 1;
    OnPaint();
    m_bZoomAnimating = 0;
  }
  Redraw(false);
}

void CViewCad::ZoomBy(double factor, bool aboutCursor) {
  if (!(factor > 0.0) || !std::isfinite(factor)) return;
  m_dPreviewScale *= factor;
  const int fixedX = aboutCursor ? m_ptLastMouse[0] : m_nClientWidth / 2;
  const int fixedY = aboutCursor ? m_ptLastMouse[1] : m_nClientHeight / 2;
  const double maxSize = m_nMaxScrollSize;
  if (factor <= 1.0) {
    if (m_bWorldZoom) {
      const double k = m_dWorldZoomFactor * factor;
      if (m_nTotalWidth * k < maxSize && m_nTotalHeight * k < maxSize) {
        m_dWorldZoomFactor = 1.0;
        m_bWorldZoom = 0;
        m_rcView = m_rcBeforeWorldZoom;
        UpdateViewSize();
      }
      ZoomAboutCenter(factor);
      return;
    }
    if (m_nTotalWidth * factor >= m_nClientWidth && m_nTotalHeight * factor >= m_nClientHeight) {
      ApplyScrollScale(factor, fixedX, fixedY);
      return;
    }
    m_dPreviewScale *= 0.8;
    if (EnlargeArea(static_cast<int>(100.0 / factor - 100.0))) Redraw(false);
    return;
  }
  m_bAtExtents = 0;
  if (!m_bWorldZoom && (m_nTotalWidth * factor > maxSize || m_nTotalHeight * factor > maxSize)) BeginWorldZoom();
  if (!m_bWorldZoom)
    ApplyScrollScale(factor, fixedX, fixedY);
  else
    ZoomAboutCenter(factor);
}

void CViewCad::ZoomAboutCenter(double factor) {
  m_bAtExtents = 0;
  const CExtents2D v = GetVisibleWorldRect();
  const CPoint2D c = v.GetCenter();
  const double hw = v.Width() / 2 / factor, hh = v.Height() / 2 / factor;
  ComputeFitScale();
  UpdateMapping();
  CExtents2D r;
  r.Set(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
  ZoomToRect(r, true);
}

void CViewCad::ScaleViewRect(double factor, double cx, double cy) {
  m_bAtExtents = 0;
  m_dWorldZoomFactor *= factor;
  const double w = m_rcView.Width() / factor, h = m_rcView.Height() / factor;
  m_rcView.Set(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
  UpdateViewSize();
}

void CViewCad::ScrollToWorldTopLeft(const CExtents2D& visible) {
  ComputeFitScale();
  UpdateMapping();
  SetScrollPosition(m_Mapping.ToPixelX(visible.left), m_Mapping.ToPixelY(visible.top), false);
}

void CViewCad::ZoomToRect(const CExtents2D& rect, bool redraw) {
  m_bAtExtents = 0;
  const CExtents2D v = GetVisibleWorldRect();
  if (!(rect.Width() > 0.0) || !(rect.Height() > 0.0) || !rect.IsFinite()) return;
  const double k = std::min(v.Width() / rect.Width(), v.Height() / rect.Height());
  if (!(k > 0.0) || !std::isfinite(k)) return;
  const double maxSize = m_nMaxScrollSize;
  if (!m_bWorldZoom && (m_nTotalWidth * k > maxSize || m_nTotalHeight * k > maxSize)) BeginWorldZoom();
  if (!m_bWorldZoom) {
    UpdateScrollSizes(MM_TEXT, static_cast<int>(m_nTotalWidth * k + 0.5), static_cast<int>(m_nTotalHeight * k + 0.5));
  } else {
    const CPoint2D c = v.GetCenter();
    ScaleViewRect(k, c.x, c.y);
  }
  const CPoint2D c = rect.GetCenter();
  const double w = v.Width() / k, h = v.Height() / k;
  CExtents2D visible;
  visible.Set(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
  ScrollToWorldTopLeft(visible);
  if (redraw) Redraw(false);
}

int CViewCad::EnlargeArea(int percent) {
  m_bAtExtents = 0;
  const CPoint2D c = ClientToWorld(m_nClientWidth / 2, m_nClientHeight / 2);
  m_rcView.InflatePercent(percent);
  UpdateViewSize();
  ComputeFitScale();
  UpdateMapping();
  SetScrollPosition(m_Mapping.ToPixelX(c.x) - m_nClientWidth / 2, m_Mapping.ToPixelY(c.y) - m_nClientHeight / 2,
                    false);
  if (m_bZoomPreview) {
    m_bZoomAnimating = 1;
    OnPaint();
    m_bZoomAnimating = 0;
  }
  return 1;
}

void CViewCad::ZoomExtents() {
  if (m_bAtExtents) return;
  CDocCadData* data = GetDocData();
  if (!data) return;
  m_bWorldZoom = 0;
  m_dWorldZoomFactor = 1.0;
  m_rcView = data->GetWorkExtents(m_rcView);
  if (CDocCadDataArray* array = GetDataArray(); array && !array->empty()) m_rcView.Union(m_rcView, array->GetExtents());
  UpdateViewSize();
  const int totalWidth = m_nClientWidth - 5, totalHeight = m_nClientHeight - 5;
  FitViewToAspect(totalWidth, totalHeight);
  UpdateScrollSizes(MM_TEXT, totalWidth, totalHeight);
  ComputeFitScale();
  UpdateMapping();
  m_bAtExtents = 1;
  Redraw(false);
}

void CViewCad::ZoomRasterResolution() {
  CDocCadData* data = GetDocData();
  if (!data || !data->m_Raster.HasImage()) return;
  const CRasterBackground& raster = data->m_Raster;
  const int imageWidth = raster.m_rcPixels.right, imageHeight = raster.m_rcPixels.bottom;
  auto screenSize = [&](int& w, int& h) {
    const CPixelRect p = m_Mapping.WorldToPixelRect(raster.m_rcRaster);
    w = p.right - p.left;
    h = p.bottom - p.top;
  };
  auto scaleArea = [&] {
    int w = 0, h = 0;
    screenSize(w, h);
    if (w <= 0) return;
    const double q = double(imageWidth) / w;
    UpdateScrollSizes(MM_TEXT, static_cast<int>(m_nTotalWidth * q + 0.5), static_cast<int>(m_nTotalHeight * q + 0.5));
  };
  scaleArea();
  for (int pass = 0; pass < kRasterResolutionPasses; ++pass) {
    ComputeFitScale();
    UpdateMapping();
    int w = 0, h = 0;
    screenSize(w, h);
    if (std::abs(w - imageWidth) <= 1 || std::abs(h - imageHeight) <= 1) break;
    scaleArea();
    ComputeFitScale();
    UpdateMapping();
  }
  m_bRasterResolution = 1;
  Redraw(false);
}

void CViewCad::ZoomPrevious() {
  if (m_ZoomHistory.IsEmpty()) return;
  CExtents2D previous;
  if (m_ZoomHistory.PopPrevious(GetVisibleWorldRect(), previous)) ZoomToRect(previous, true);
}

void CViewCad::LineScrollExtension(int bar, int code) {
  if (!ExtendAtScrollEnd(m_rcView, bar, code)) return;
  UpdateViewSize();
  const int keepX = m_nScrollX, keepY = m_nScrollY;
  ComputeFitScale();
  UpdateMapping();
  SetScrollPosition(keepX, keepY, false);
  m_bAtExtents = 0;
  Redraw(false);
}

void CViewCad::OnScroll(int bar, int code, int trackPos) {
  if (!m_bScrolling) {
    m_bScrolling = 1;
    m_nScrollTick = m_Clock.tickMs();
  }
  if (code == SB_LINEUP || code == SB_LINEDOWN) LineScrollExtension(bar, code);
  ScrollBy(bar, code, trackPos);
}
