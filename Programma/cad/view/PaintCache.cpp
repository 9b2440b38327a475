// The painting steps shared by the CAD and CAM views.
#include "cad/view/PaintCache.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "documents/RasterBackground.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/MarkerDrawing.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/Image.h"
#include "shell/Globals.h"

namespace viewpaint {

namespace {

// Paints a view through three images: a cache holding the drawing for a rectangle of scroll-area
// pixels, a back buffer where cache and overlay are joined, and the window image. PaintNormalFrame
// redraws the cache only when it is marked invalid or RecentreCache had to move it, then
// ComposeFrame builds the window from it. ScrollWindowImage and StretchCacheAbout make quick
// frames from pixels already drawn, with FastPanFits and FastZoomAllowed as the tests for them.
// The remaining functions draw the raster, grid, markers and cursor on a painter the caller
// supplies.
constexpr int kTileLimit = 32000;
constexpr int kMaxImageSide = 32767;
constexpr double kShrink = 0.75;
constexpr uint32_t kOriginGrey = 0x808080;
constexpr int kOriginRadius = 80;
constexpr const char* kOriginLayer = "ORIGINE";
constexpr double kGridMinPixels = 10.0;

}  // namespace

// Red is in the low byte, so 0x0000FF is red here, while Qt's own packed QRgb would read it as
// blue.
QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

uint32_t ForegroundOf(uint32_t background) { return IsDarkBackground(background) ? 0xFFFFFF : 0; }

void SizeWindowImage(QImage& window, int clientWidth, int clientHeight, uint32_t background) {
  // A side of 0 would make a null QImage, which cannot be painted on, hence at least one pixel. An
  // unchanged size returns early and keeps the picture.
  const int cw = std::max(1, clientWidth), ch = std::max(1, clientHeight);
  if (window.width() == cw && window.height() == ch) return;
  window = QImage(cw, ch, QImage::Format_RGB32);
  window.fill(ToQColor(background));
}

// Tries the rectangle's size times factor, then 0.75 of that and so on, until both sides are
// within the limit and the memory is granted. A rectangle of 2000 by 1000 with factor 20 is too
// wide at 40000, so the next try is 30000 by 15000. On success rect keeps its left and top corner
// and takes the image's size; on failure cache and rect are unchanged.
bool AllocateCacheImage(QImage& cache, CPixelRect& rect, double factor) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // Below one pixel a side no smaller factor can help.
  for (double f = factor; w * f >= 1.0 && h * f >= 1.0; f *= kShrink) {
    const double cw = w * f, ch = h * f;
    if (cw > kMaxImageSide || ch > kMaxImageSide) continue;
    QImage image(static_cast<int>(cw), static_cast<int>(ch), QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, so a smaller one is tried.
    if (image.isNull()) continue;
    cache = std::move(image);
    rect.right = rect.left + cache.width();
    rect.bottom = rect.top + cache.height();
    return true;
  }
  return false;
}

bool FastPanFits(int dx, int dy, int clientWidth, int clientHeight) {
  return std::abs(dx) < kFastPanFraction * clientWidth && std::abs(dy) < kFastPanFraction * clientHeight;
}

void ScrollWindowImage(QImage& window, int dx, int dy, uint32_t background) {
  // A second image is needed because source and target overlap. A positive dx moves the picture
  // left, and the strip uncovered on the right keeps the background colour.
  QImage moved(window.size(), QImage::Format_RGB32);
  moved.fill(ToQColor(background));
  {
    // The inner block ends the painter before its image is moved away.
    QPainter p(&moved);
    p.drawImage(-dx, -dy, window);
  }
  window = std::move(moved);
}

bool FastZoomAllowed(const SFastZoomCheck& c) {
  const double s = c.pendingZoom;
  // The bounds are exclusive, a factor of practically 1 has nothing to stretch, and a drawing
  // whose last full draw was quicker than kFastFrameMs is left to a normal redraw.
  return c.enabled && c.shiftOrWheel && s > 0.2 && s < 5.0 && std::fabs(s - 1.0) > 1e-7 && !c.forbidden &&
         c.lastDrawMs >= kFastFrameMs;
}

void StretchCacheAbout(QImage& window, const QImage& cache, int cacheLeft, int cacheTop, int cursorX,
                       int cursorY, double scale, uint32_t background) {
  const double cx = cursorX, cy = cursorY;
  // Scales the distances from the cursor, so the point under it stays put: with the cursor at 400,
  // the cache's left edge at -100 and scale 2, the edge goes to 400 - 500 * 2 = -600.
  const QRectF target(cx + (cacheLeft - cx) * scale, cy + (cacheTop - cy) * scale, cache.width() * scale,
                      cache.height() * scale);
  QImage frame(window.size(), QImage::Format_RGB32);
  // A shrunken cache may leave a border, which must show background. When enlarging, the old
  // window picture stays wherever the cache does not reach.
  if (scale < 1.0)
    frame.fill(ToQColor(background));
  else
    frame = window.copy();
  {
    QPainter p(&frame);
    p.drawImage(target, cache);
  }
  window = std::move(frame);
}

void OffsetPainter(QPainter& painter, int x, int y) {
  // Window and viewport keep the same size, so nothing is scaled: logical point (x, y) just lands
  // on the image's corner, and callers can draw in scroll-area pixels.
  painter.setWindow(painter.viewport().translated(x, y));
}

bool RecentreCache(CPixelRect& cache, const CPixelRect& client) {
  auto inside = [&cache](int x, int y) {
    return x >= cache.left && x <= cache.right && y >= cache.top && y <= cache.bottom;
  };
  // Two opposite corners are enough, as both rectangles are parallel to the axes. A true result
  // means the cached pixels no longer belong to the rectangle. A cache from 0 to 1600 and a client
  // from 900 to 1700 give a centre of 1300 and a new cache from 500 to 2100.
  if (inside(client.left, client.top) && inside(client.right, client.bottom)) return false;
  const int w = cache.right - cache.left, h = cache.bottom - cache.top;
  cache.left = (client.left + client.right) / 2 - w / 2;
  cache.top = (client.top + client.bottom) / 2 - h / 2;
  cache.right = cache.left + w;
  cache.bottom = cache.top + h;
  return true;
}

void ComposeFrame(QImage& backBuffer, QImage& window, const QImage& cache, const CPixelRect& rcCache,
                  int scrollX, int scrollY, const std::function<void(QPainter&)>& overlay) {
  const int cw = window.width(), ch = window.height();
  // The buffer only grows, so it can be larger than the window; the final copy takes just the
  // window's part. It is not cleared, so the cache must cover the client area.
  if (backBuffer.width() < cw || backBuffer.height() < ch)
    backBuffer =
        QImage(std::max(cw, backBuffer.width()), std::max(ch, backBuffer.height()), QImage::Format_RGB32);
  {
    QPainter p(&backBuffer);
    p.drawImage(rcCache.left - scrollX, rcCache.top - scrollY, cache);
    if (overlay) {
      // The overlay draws in scroll-area pixels, like the cache. It goes into the buffer and not
      // into the cache, so it can change from frame to frame without a redraw of the drawing.
      OffsetPainter(p, scrollX, scrollY);
      overlay(p);
    }
  }
  QPainter p(&window);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, backBuffer, 0, 0, cw, ch);
}

void PaintNormalFrame(const SCacheState& s, int scrollX, int scrollY, uint32_t background, bool frozen,
                      const std::function<uint32_t()>& tickMs, const std::function<void(QPainter&)>& draw,
                      const std::function<void(QPainter&)>& overlay) {
  const CPixelRect client{scrollX, scrollY, scrollX + s.window->width(), scrollY + s.window->height()};
  // While frozen, a moved cache is not redrawn and stays marked invalid, so the first call that is
  // not frozen draws it.
  if (RecentreCache(*s.rect, client)) *s.valid = 0;
  if (!*s.valid && !frozen) {
    const uint32_t start = tickMs();
    s.cache->fill(ToQColor(background));
    {
      // This painter must end before ComposeFrame reads the cache. The time measured around it is
      // the one FastZoomAllowed can be given as lastDrawMs.
      QPainter p(s.cache);
      OffsetPainter(p, s.rect->left, s.rect->top);
      draw(p);
    }
    *s.valid = 1;
    *s.lastDrawMs = tickMs() - start;
    *s.pendingZoom = 1.0;
  }
  ComposeFrame(*s.backBuffer, *s.window, *s.cache, *s.rect, scrollX, scrollY, frozen ? nullptr : overlay);
}

SRasterDrawn DrawRasterBackground(QPainter& painter, const CWorldToPixel& mapping,
                                  CRasterBackground& raster) {
  SRasterDrawn drawn;
  const CPixelRect p = mapping.WorldToPixelRect(raster.m_rcRaster);
  const int w = p.right - p.left, h = p.bottom - p.top;
  const int iw = raster.m_rcPixels.right, ih = raster.m_rcPixels.bottom;
  // One matching axis is enough here, whereas the unscaled drawing below needs both.
  drawn.pixelSizeOnAnAxis = w == iw || h == ih;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Without a ready bitmap the raster image draws itself, if there is one; the dotted outline
  // below appears in either case.
  if (!raster.m_bBitmapReady || !raster.m_pBitmap) {
    if (raster.m_pRasterImage) raster.m_pRasterImage->Draw(painter, QRect(p.left, p.top, w, h));
  } else if (w < kTileLimit && h < kTileLimit) {
    if (w == iw && h == ih)
      painter.drawImage(QPoint(p.left, p.top), *raster.m_pBitmap);
    else
      painter.drawImage(QRect(p.left, p.top, w, h), *raster.m_pBitmap, QRect(0, 0, iw, ih));
  } else {
    // Tiles of at most about 1000 pixels: a part of a thousand makes a tile of its own.
    const auto count = [](int pixels) { return std::max(1, static_cast<int>(pixels / 1000.0 + 0.99)); };
    // A set, because each row of tiles repeats the same left edges; its size is the number of
    // columns. A width of 32500 asks for 33 of them.
    std::set<int> columns;
    for (const CRasterTile& t : CRasterBackground::ComputeRasterTiles(p.left, p.top, p.right, p.bottom, iw,
                                                                      ih, count(w), count(h))) {
      columns.insert(t.targetX);
      painter.drawImage(QRect(t.targetX, t.targetY, t.targetWidth, t.targetHeight), *raster.m_pBitmap,
                        QRect(t.sourceX, t.sourceY, t.sourceWidth, t.sourceHeight));
    }
    drawn.tileColumns = static_cast<int>(columns.size());
  }
  painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(p.left, p.top), QPoint(p.right, p.bottom)));
  painter.restore();
  return drawn;
}

bool GridVisible(const CWorldToPixel& mapping, double sizeX, double sizeY) {
  const double s = std::min(sizeX, sizeY);
  // The smaller cell side decides, and exactly 10 pixels is still too dense: cells of 5 by 20 at 2
  // pixels per unit are not drawn.
  return s > 0.0 && s * std::fabs(mapping.scaleX) > kGridMinPixels;
}

bool DrawGridCrosses(QPainter& painter, const CWorldToPixel& mapping, CExtents2D r, SGridLattice g,
                     double inflatePercent, uint32_t colour, const QRect* clip) {
  if (!GridVisible(mapping, g.sizeX, g.sizeY) || !(g.sizeY > 0.0)) return false;
  r.InflatePercent(inflatePercent);
  // Twice the longer side lets the turned lattice, started near the lower left corner, reach
  // across the whole rectangle.
  const double d = 2 * std::max(r.Width(), r.Height());
  constexpr double kQuarter = std::numbers::pi / 2;
  double a = g.angle ? *g.angle : 0.0;
  // Limits the number of turns the loops below can take; they bring the angle between 0 and a
  // quarter turn.
  if (std::fabs(a) > 100.0) a = 0.0;
  while (a < 0.0) a += kQuarter;
  while (a > kQuarter) a -= kQuarter;
  // The lattice is passed by value but its angle by pointer, so the caller's angle is changed too.
  if (g.angle) *g.angle = a;
  const double c = std::cos(a), sn = std::sin(a);
  const double dx = r.left - g.offsetX, dy = r.bottom - g.offsetY;
  const double pp = dx * c + dy * sn, qq = -dx * sn + dy * c;
  // The corner is measured along the lattice's own axes and cut to whole cells, then turned back
  // into world coordinates. The start therefore lies on the lattice fixed by the offset, and
  // crosses do not drift when the rectangle moves: 37 units along with cells of 10 gives i = 3.
  const int i = static_cast<int>(pp / g.sizeX), j = static_cast<int>(qq / g.sizeY);
  const double sx = g.offsetX + i * g.sizeX * c - j * g.sizeY * sn,
               sy = g.offsetY + i * g.sizeX * sn + j * g.sizeY * c;
  painter.save();
  if (clip) painter.setClipRect(*clip, Qt::IntersectClip);
  painter.setPen(QPen(ToQColor(colour), 0));
  auto cross = [&](double x, double y) {
    const int px = mapping.ToPixelX(x), py = mapping.ToPixelY(y);
    painter.drawLine(px - 2, py, px + 2, py);
    painter.drawLine(px, py - 2, px, py + 2);
  };
  for (double u = 0.0; u < d; u += g.sizeX) {
    for (double v = 0.0; v < d; v += g.sizeY) {
      cross(sx + u * c - v * sn, sy + u * sn + v * c);
      // Covers the other side of the start line; at v = 0 both crosses would fall on the same
      // point.
      if (std::fabs(v) > 1e-7) cross(sx + u * c + v * sn, sy + u * sn - v * c);
    }
  }
  painter.restore();
  return true;
}

int32_t FindCurrentPrintSheet(const CRBKCurves& drawing) {
  int32_t first = 0, current = 0;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e->GetType() != KIND_PRINT_AREA || e->IsDeleted()) continue;
    if (!first) first = e->GetId();
    if (e->IsCurrentPrintSheet()) current = e->GetId();
  }
  // An id of 0 stands for none. If several sheets are marked current the last one wins; with none
  // marked, the first undeleted sheet is taken.
  return current ? current : first;
}

void DrawOriginMarker(QPainter& painter, const CWorldToPixel& mapping) {
  g_MarkerDrawing.DrawLayerAt(painter, mapping, CPoint2D(0.0, 0.0), kOriginLayer, kOriginRadius, kOriginGrey);
}

void FillSquareMarker(QPainter& painter, int x, int y, int half, uint32_t colour) {
  // A QRect built from two points includes both, so half 3 fills a square of 7 pixels.
  painter.fillRect(QRect(QPoint(x - half, y - half), QPoint(x + half, y + half)), ToQColor(colour));
}

void DrawCursorCross(QPainter& painter, int x, int y, int len, int h, bool box, uint32_t colour) {
  const COptionsData& o = g_Options;
  // Since len - b equals len times m_dCosCursor, the two arms stay at right angles. With values
  // 0.5 and 0.866 and len 100, a is 50 and b is 13.4, so the first arm ends 50 across and 86.6
  // down from the centre.
  const double a = len * o.m_dSinCursor, b = len - len * o.m_dCosCursor;
  // With XOR, drawing the same cross again in the same colour restores the pixels below.
  // Antialiasing is off because blended edges would not cancel out. The mode, pen and brush remain
  // set on the painter afterwards.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(ToQColor(colour), 0));
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawLine(int(x + a), int(y + len - b), int(x - a), int(y - len + b));
  painter.drawLine(int(x + len - b), int(y - a), int(x - len + b), int(y + a));
  if (box) {
    const QPoint square[] = {{x + h, y + h}, {x - h, y + h}, {x - h, y - h}, {x + h, y - h}};
    painter.drawPolygon(square, 4);
  } else {
    const QPoint diamond[] = {{x + h, y}, {x, y + h}, {x - h, y}, {x, y - h}};
    painter.drawPolygon(diamond, 4);
  }
}

}  // namespace viewpaint
