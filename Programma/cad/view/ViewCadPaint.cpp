// The CAD view's painting: the cache image, fast scroll and zoom preview frames, the back buffer
// with the dynamic elements, the drawing pass with raster background, grid and origin.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "cad/model/MarkerDrawing.h"
#include "cad/model/RBKCurves.h"
#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "platform/Image.h"
#include "shell/Globals.h"

namespace {

constexpr uint32_t kFastFrameMs = 101;
constexpr double kFastScrollFraction = 0.6;
constexpr int kTileLimit = 32000;
constexpr uint32_t kOriginGrey = 0x808080;
constexpr int kOriginRadius = 80;
constexpr const char* kOriginLayer = "ORIGINE";

QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

uint32_t ForegroundOf(uint32_t background) { return IsDarkBackground(background) ? 0xFFFFFF : 0; }

int Width(const CPixelRect& r) { return r.right - r.left; }

// The last live print sheet marked current, else the first live one; 0 without any.
int32_t FindCurrentPrintSheet(const CRBKCurves& drawing) {
  int32_t first = 0, current = 0;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e->GetType() != KIND_PRINT_AREA || e->IsDeleted()) continue;
    if (!first) first = e->GetId();
    if (e->IsCurrentPrintSheet()) current = e->GetId();
  }
  return current ? current : first;
}
int Height(const CPixelRect& r) { return r.bottom - r.top; }

}  // namespace

uint32_t CViewCad::ContrastColor(uint32_t background) {
  return IsDarkBackground(background) ? 0xFFFFFF - (background & 0xFFFFFF) : background;
}

void CViewCad::Redraw(bool allViews) {
  if (allViews && m_pDocument) {
    for (CMyScrollView* view : m_pDocument->GetViews())
      if (auto* cad = dynamic_cast<CViewCad*>(view); cad && cad != this) cad->Redraw(false);
  }
  m_bCacheValid = 0;
  // A repaint request follows every change of the drawing: the pick index may be stale.
  m_PickIndex.Invalidate();
  OnPaint();
  if (m_fnUpdateWindow) m_fnUpdateWindow();
}

bool CViewCad::AllocateCache() {
  CDocCadData* data = GetDocData();
  const bool uncachedRaster = data && data->m_Raster.HasImage() && !data->m_Raster.m_bScreenDepth;
  double f = uncachedRaster ? 5.0 : 1.5;
  const int w = Width(m_rcCache), h = Height(m_rcCache);
  for (; f > 0.01; f *= 0.75) {
    const double cw = w * f, ch = h * f;
    if (cw > 32767.0 || ch > 32767.0) continue;
    QImage image(static_cast<int>(cw), static_cast<int>(ch), QImage::Format_RGB32);
    if (image.isNull()) continue;
    m_bmpCache = std::move(image);
    m_rcCache.right = m_rcCache.left + m_bmpCache.width();
    m_rcCache.bottom = m_rcCache.top + m_bmpCache.height();
    m_rcCacheNormal = m_rcCache;
    return true;
  }
  return false;
}

bool CViewCad::PaintFastScroll() {
  m_bFastFrame = 1;
  const int dx = m_nScrollX - m_ptLastScroll[0], dy = m_nScrollY - m_ptLastScroll[1];
  if (std::abs(dx) >= kFastScrollFraction * m_nClientWidth || std::abs(dy) >= kFastScrollFraction * m_nClientHeight) {
    m_bFastFrame = 0;
    return false;
  }
  // The platform's window scroll: what was on screen moves, the uncovered strips take the background.
  QImage moved(m_imgWindow.size(), QImage::Format_RGB32);
  moved.fill(ToQColor(m_crBackground));
  {
    QPainter p(&moved);
    p.drawImage(-dx, -dy, m_imgWindow);
  }
  m_imgWindow = std::move(moved);
  m_bPreviewShown = 1;
  m_ptLastScroll[0] = m_nScrollX;
  m_ptLastScroll[1] = m_nScrollY;
  return true;
}

bool CViewCad::PaintZoomPreview() {
  const double s = m_dPreviewScale;
  if (!(m_bZoomPreview && (m_Keys.shift || m_bZoomAnimating) && s > 0.2 && s < 5.0 && std::fabs(s - 1.0) > 1e-7 &&
        !m_bPreviewPending && m_nLastDrawMs >= kFastFrameMs))
    return false;
  // The cache as it stood in the window at the last full frame, stretched about the cursor.
  const double cx = m_ptLastMouse[0], cy = m_ptLastMouse[1];
  const double left = m_rcCache.left - m_ptLastViewportOrg[0], top = m_rcCache.top - m_ptLastViewportOrg[1];
  const QRectF target(cx + (left - cx) * s, cy + (top - cy) * s, m_bmpCache.width() * s, m_bmpCache.height() * s);
  QImage frame(m_imgWindow.size(), QImage::Format_RGB32);
  if (s < 1.0)
    frame.fill(ToQColor(m_crBackground));
  else
    frame = m_imgWindow.copy();
  {
    QPainter p(&frame);
    p.drawImage(target, m_bmpCache);
  }
  m_imgWindow = std::move(frame);
  m_bPreviewShown = 1;
  m_bCacheValid = 1;
  return true;
}

void CViewCad::OnPaint() {
  CDocCadData* data = GetDocData();
  m_crBackground = static_cast<uint32_t>(g_Options.m_crCadBGColor);
  if (data && data->m_Raster.HasImage() && m_bShowRaster) m_crBackground = 0xFFFFFF;
  const int cw = std::max(1, m_nClientWidth), ch = std::max(1, m_nClientHeight);
  if (m_imgWindow.width() != cw || m_imgWindow.height() != ch) {
    m_imgWindow = QImage(cw, ch, QImage::Format_RGB32);
    m_imgWindow.fill(ToQColor(m_crBackground));
  }
  if (Width(m_rcCache) == 0 || Height(m_rcCache) == 0) {
    m_imgWindow.fill(ToQColor(m_crBackground));
    QPainter p(&m_imgWindow);
    p.translate(-m_nScrollX, -m_nScrollY);
    OnDraw(p);
    return;
  }
  const CPixelRect& chosen = m_bRasterResolution ? m_rcCacheRaster : m_rcCacheNormal;
  if (Width(m_rcCache) != Width(chosen)) {
    m_rcCache = chosen;
    m_bCacheValid = 0;
    m_bmpCache = QImage();
  }
  if (m_bmpScreen.isNull()) {
    m_rcScreenBitmap = CPixelRect{0, 0, m_Environment.nScreenWidth, m_Environment.nScreenHeight};
    m_bmpScreen = QImage(std::max(cw, m_Environment.nScreenWidth), std::max(ch, m_Environment.nScreenHeight),
                         QImage::Format_RGB32);
  } else if (m_bmpScreen.width() < cw || m_bmpScreen.height() < ch) {
    m_bmpScreen = QImage(std::max(cw, m_bmpScreen.width()), std::max(ch, m_bmpScreen.height()), QImage::Format_RGB32);
  }
  if (m_bmpCache.isNull() && !AllocateCache()) return;
  m_bFastFrame = 0;
  if (m_bFastScroll && m_bScrolling && !m_bCacheValid && m_nLastDrawMs >= kFastFrameMs && PaintFastScroll()) return;
  m_nPreviewTick = m_Clock.tickMs();
  if (PaintZoomPreview()) return;

  // Full frame.
  m_bPreviewShown = m_bPreviewPending = 0;
  m_ptLastScroll[0] = m_ptLastViewportOrg[0] = m_nScrollX;
  m_ptLastScroll[1] = m_ptLastViewportOrg[1] = m_nScrollY;
  const CPixelRect client{m_nScrollX, m_nScrollY, m_nScrollX + cw, m_nScrollY + ch};
  auto inside = [this](int x, int y) {
    return x >= m_rcCache.left && x <= m_rcCache.right && y >= m_rcCache.top && y <= m_rcCache.bottom;
  };
  if (!inside(client.left, client.top) || !inside(client.right, client.bottom)) {
    m_bCacheValid = 0;
    const int w = Width(m_rcCache), h = Height(m_rcCache);
    m_rcCache.left = (client.left + client.right) / 2 - w / 2;
    m_rcCache.top = (client.top + client.bottom) / 2 - h / 2;
    m_rcCache.right = m_rcCache.left + w;
    m_rcCache.bottom = m_rcCache.top + h;
  }
  if (!m_bCacheValid && !m_bNoPaint) {
    const uint32_t start = m_Clock.tickMs();
    m_bmpCache.fill(ToQColor(m_crBackground));
    {
      QPainter p(&m_bmpCache);
      p.translate(-m_rcCache.left, -m_rcCache.top);
      OnDraw(p);
    }
    m_bCacheValid = 1;
    m_nLastDrawMs = m_Clock.tickMs() - start;
    m_dPreviewScale = 1.0;
  }
  {
    QPainter p(&m_bmpScreen);
    p.drawImage(m_rcCache.left - m_nScrollX, m_rcCache.top - m_nScrollY, m_bmpCache);
    if (!m_bNoPaint) {
      p.translate(-m_nScrollX, -m_nScrollY);
      DisegnaElementiDinamici(p);
    }
  }
  {
    QPainter p(&m_imgWindow);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, m_bmpScreen, 0, 0, cw, ch);
  }
  ++m_nPaintCount;
}

void CViewCad::OnDraw(QPainter& painter) {
  if (m_bInDraw) return;
  CDocCadData* data = GetDocData();
  if (data && data->m_Raster.HasImage() && !data->m_Raster.m_bBitmapReady) data->m_Raster.MakeRasterBitmap(true);
  m_tLastDraw = m_Clock.now();
  m_pCurDC = &painter;
  m_bPrinting = 0;
  m_bPreview = 0;
  m_rcClient = CPixelRect{0, 0, m_nClientWidth, m_nClientHeight};
  m_bColorDevice = 1;
  UpdateViewSize();
  m_dDrawWidth = m_dViewWidth;
  m_dDrawHeight = m_dViewHeight;
  if (data && data->m_pDrawing) {
    CRBKCurves& drawing = *data->m_pDrawing;
    const CCadEntity* sheet = GetPrintArea(drawing, m_ScreenContext);
    // Looked up only: a drawing pass neither makes a sheet nor changes which one is current.
    if (!sheet || sheet->IsDeleted() || sheet->GetType() != KIND_PRINT_AREA) {
      m_ScreenContext.m_nPrintSheetId = FindCurrentPrintSheet(drawing);
    }
  }
  DrawRBK_Video(painter);
  m_pCurDC = nullptr;
}

void CViewCad::DrawRBK_Video(QPainter& painter) {
  m_ScreenContext.m_bPrinting = false;
  m_ScreenContext.m_bPrintPreview = false;
  m_pVisibleList->RemoveAll();
  m_bMirrorX = 0;
  ComputeFitScale();
  UpdateMapping();
  m_rcCacheWorld = m_Mapping.PixelToWorldRect(m_rcCache);
  DrawRasterBackground(painter);
  DrawGrid(painter);
  if (m_bShowOrigin) DrawOrigin(painter);
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing || !m_bShowCadObjects) return;
  CRenderContext& ctx = m_ScreenContext;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &m_Mapping;
  ctx.m_pVisibleExtents = &m_rcCacheWorld;
  ctx.m_nForcedWidth = m_bApplyLineweight ? -1 : 0;
  ctx.m_crBackground = m_crBackground;
  ctx.m_pSnapCandidates = m_pVisibleList.get();
  if (CDocCadDataArray* array = GetDataArray(); array && !array->empty()) array->DrawAll(ctx);
  ctx.m_shownExtents = GetDataArray() ? GetDataArray()->GetExtents() : CExtents2D();
  data->Draw(ctx);
  ctx.m_pDC = nullptr;
}

void CViewCad::DrawRasterBackground(QPainter& painter) {
  m_nRasterTileColumns = 0;
  CDocCadData* data = GetDocData();
  if (!data || !data->m_Raster.HasImage() || !m_bShowRaster) return;
  CRasterBackground& raster = data->m_Raster;
  const CPixelRect p = m_Mapping.WorldToPixelRect(raster.m_rcRaster);
  const int w = p.right - p.left, h = p.bottom - p.top;
  const int iw = raster.m_rcPixels.right, ih = raster.m_rcPixels.bottom;
  if (w != iw && h != ih) m_bRasterResolution = 0;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (!raster.m_bBitmapReady || !raster.m_pBitmap) {
    raster.m_pRasterImage->Draw(painter, QRect(p.left, p.top, w, h));
  } else if (w < kTileLimit && h < kTileLimit) {
    if (w == iw && h == ih)
      painter.drawImage(QPoint(p.left, p.top), *raster.m_pBitmap);
    else
      painter.drawImage(QRect(p.left, p.top, w, h), *raster.m_pBitmap, QRect(0, 0, iw, ih));
  } else {
    std::set<int> columns;
    for (const CRasterTile& t : CRasterBackground::ComputeRasterTiles(p.left, p.top, p.right, p.bottom, iw, ih)) {
      columns.insert(t.targetX);
      painter.drawImage(QRect(t.targetX, t.targetY, t.targetWidth, t.targetHeight), *raster.m_pBitmap,
                        QRect(t.sourceX, t.sourceY, t.sourceWidth, t.sourceHeight));
    }
    m_nRasterTileColumns = static_cast<int>(columns.size());
  }
  painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(p.left, p.top), QPoint(p.right, p.bottom)));
  painter.restore();
}

void CViewCad::DrawGrid(QPainter& painter) {
  if (!m_bShowGrid) return;
  COptionsData& o = g_Options;
  const double gx = o.m_dGridSizeX, gy = o.m_dGridSizeY;
  const double s = std::min(gx, gy);
  if (!(s > 0.0) || s * std::fabs(m_Mapping.scaleX) <= 10.0) return;
  CExtents2D r = GetVisibleWorldRect();
  r.InflatePercent(s);
  const double d = 2 * std::max(r.Width(), r.Height());
  constexpr double kQuarter = std::numbers::pi / 2;
  double a = o.m_dGridAngle;
  if (std::fabs(a) > 100.0) a = 0.0;
  while (a < 0.0) a += kQuarter;
  while (a > kQuarter) a -= kQuarter;
  o.m_dGridAngle = a;
  const double c = std::cos(a), sn = std::sin(a);
  const double ox = o.m_dGridOffsetX, oy = o.m_dGridOffsetY;
  const double dx = r.left - ox, dy = r.bottom - oy;
  const double pp = dx * c + dy * sn, qq = -dx * sn + dy * c;
  const int i = static_cast<int>(pp / gx), j = static_cast<int>(qq / gy);
  const double sx = ox + i * gx * c - j * gy * sn, sy = oy + i * gx * sn + j * gy * c;
  painter.save();
  painter.setPen(QPen(ToQColor(ForegroundOf(m_crBackground)), 0));
  auto cross = [&](double x, double y) {
    const int px = m_Mapping.ToPixelX(x), py = m_Mapping.ToPixelY(y);
    painter.drawLine(px - 2, py, px + 2, py);
    painter.drawLine(px, py - 2, px, py + 2);
  };
  for (double u = 0.0; u < d; u += gx) {
    for (double v = 0.0; v < d; v += gy) {
      cross(sx + u * c - v * sn, sy + u * sn + v * c);
      if (std::fabs(v) > 1e-7) cross(sx + u * c + v * sn, sy + u * sn - v * c);
    }
  }
  painter.restore();
}

void CViewCad::DrawOrigin(QPainter& painter) {
  g_MarkerDrawing.DrawLayerAt(painter, m_Mapping, CPoint2D(0.0, 0.0), kOriginLayer, kOriginRadius, kOriginGrey);
}

void CViewCad::DisegnaElementiDinamici(QPainter& painter) {
  DrawTempGraphics(painter);
  for (const auto& label : m_TipLabels) ui::DrawTipLabel(painter, *label);
  painter.save();
  DrawCursor(painter);
  painter.restore();
  painter.save();
  DrawMarkers(painter);
  painter.restore();
}

void CViewCad::DrawMarkers(QPainter& painter) {
  const COptionsData& o = g_Options;
  auto square = [&](const CPoint2D& at, int half, uint32_t colour, bool filled) {
    const int x = m_Mapping.ToPixelX(at.x), y = m_Mapping.ToPixelY(at.y);
    if (filled) {
      painter.fillRect(QRect(QPoint(x - half, y - half), QPoint(x + half, y + half)), ToQColor(colour));
      return;
    }
    painter.setPen(QPen(ToQColor(colour), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(x - half, y - half, 2 * half, 2 * half));
  };
  if (m_bGripHit)
    square(m_ptGripMarker, o.m_nGripSizePixel, static_cast<uint32_t>(o.m_crCadVertSnapped), true);
  else if (m_bSnapped)
    square(m_ptGripMarker, o.m_nGripSizePixel, static_cast<uint32_t>(o.m_crCadVertHover), true);
  if (m_bShowBaseMarker) {
    square(m_ptBaseMarker, 8, 0xFF0000, false);
    square(m_ptBaseMarker, 4, 0xFF, false);
  }
}

void CViewCad::DrawCursor(QPainter& painter) {
  if (!g_bDrawCursor || m_bFastFrame || !m_bActive || m_nPaintCount < 1) return;
  const COptionsData& o = g_Options;
  int len = o.m_nCursorLinesLength;
  int h = m_bPointInput ? o.m_nApertureSizePixel : o.m_nPickBoxSizePixel;
  if (m_Keys.ctrl && m_bPointInput) {
    len *= o.m_nMagnifyFactor;
    h *= o.m_nMagnifyFactor;
  }
  const int x = m_Mapping.ToPixelX(m_ptCursor.x), y = m_Mapping.ToPixelY(m_ptCursor.y);
  const double a = len * o.m_dSinCursor, b = len - len * o.m_dCosCursor;
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(ToQColor(CViewCad::ContrastColor(m_crBackground)), 0));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawLine(int(x + a), int(y + len - b), int(x - a), int(y - len + b));
  painter.drawLine(int(x + len - b), int(y - a), int(x - len + b), int(y + a));
  if (m_bPointInput) {
    const QPoint box[] = {{x + h, y + h}, {x - h, y + h}, {x - h, y - h}, {x + h, y - h}};
    painter.drawPolygon(box, 4);
  } else {
    const QPoint diamond[] = {{x + h, y}, {x, y + h}, {x - h, y}, {x, y - h}};
    painter.drawPolygon(diamond, 4);
  }
}
