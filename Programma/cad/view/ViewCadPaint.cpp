// The CAD view's painting: the cache image, fast scroll and zoom preview frames, the back buffer
// with the dynamic elements, the drawing pass with raster background, grid and origin.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "cad/view/DocCad.h"
#include "cad/view/PaintCache.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/model/MarkerDrawing.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/SnapPoint.h"
#include "shell/Globals.h"

namespace {

using viewpaint::ToQColor;

// The bit of the snap kinds that magnifies the cursor with Ctrl (the aperture's too).
constexpr int kSnapMagnifyBit = 0x100;

int Width(const CPixelRect& r) { return r.right - r.left; }

int Height(const CPixelRect& r) { return r.bottom - r.top; }

}  // namespace

// The mask drops the top byte before the colour is inverted channel by channel: a background of
// 0x302010 that counts as dark gives 0xCFDFEF. A light background comes back with its top byte
// untouched.
uint32_t CViewCad::ContrastColor(uint32_t background) {
  return IsDarkBackground(background) ? 0xFFFFFF - (background & 0xFFFFFF) : background;
}

// Views of other classes in the document's list are passed over. This view is kept out of the loop
// so that it is painted once and last, and it is repainted even without a document.
void CViewCad::RedrawAllViews() {
  if (m_pDocument) {
    for (CMyScrollView* view : m_pDocument->GetViews())
      if (auto* cad = dynamic_cast<CViewCad*>(view); cad && cad != this) cad->Redraw();
  }
  Redraw();
}

// Paints synchronously into m_imgWindow and only then asks the binding to show it, so the window
// gets the finished image. Code that changes the drawing has to come through here, or the cache
// and the pick index keep their old state.
void CViewCad::Redraw() {
  m_bCacheValid = 0;
  // A repaint request follows every change of the drawing: the pick index may be stale.
  m_PickIndex.Invalidate();
  OnPaint();
  if (m_fnUpdateWindow) m_fnUpdateWindow();
}

// A raster image that is not in screen depth selects its own cache factor. The normal frame is
// recorded only after the allocation succeeds; on failure it keeps its former value and OnPaint
// gives up the frame.
bool CViewCad::AllocateCache() {
  CDocCadData* data = GetDocData();
  const bool uncachedRaster = data && data->m_Raster.HasImage() && !data->m_Raster.m_bScreenDepth;
  if (!viewpaint::AllocateCacheImage(
          m_bmpCache, m_Viewport.m_rcCache,
          uncachedRaster ? viewpaint::kCacheFactorRaster : viewpaint::kCacheFactor))
    return false;
  m_CacheFrames.normal = m_Viewport.m_rcCache;
  return true;
}

// Brings the window image, cache frame and screen bitmap to size, then tries the cheapest way
// first: a fast scroll frame, a zoom preview, and last a full frame. Each of the first two ends
// the paint when it reports success.
void CViewCad::OnPaint() {
  CDocCadData* data = GetDocData();
  m_crBackground = static_cast<uint32_t>(g_Options.m_crCadBGColor);
  // A visible raster forces a white background whatever the option says; the grid and cursor
  // colours are derived from this value later in the same paint.
  if (data && data->m_Raster.HasImage() && m_bShowRaster) m_crBackground = 0xFFFFFF;
  // At least one pixel each way, because a QImage of zero width or height is a null image that
  // cannot be painted on.
  const int cw = std::max(1, m_nClientWidth), ch = std::max(1, m_nClientHeight);
  viewpaint::SizeWindowImage(m_imgWindow, cw, ch, m_crBackground);
  // Without a cache area the drawing goes straight into the window image. This path leaves out the
  // dynamic elements, so no cursor, markers or tip labels appear, and the paint is not counted.
  if (Width(m_Viewport.m_rcCache) == 0 || Height(m_Viewport.m_rcCache) == 0) {
    m_imgWindow.fill(ToQColor(m_crBackground));
    QPainter p(&m_imgWindow);
    viewpaint::OffsetPainter(p, m_nScrollX, m_nScrollY);
    OnDraw(p);
    return;
  }
  const CPixelRect& chosen = m_bRasterResolution ? m_CacheFrames.raster : m_CacheFrames.normal;
  // A change between the normal and raster frames is recognised by width alone. Dropping the image
  // makes it null, which triggers the new allocation further down.
  if (Width(m_Viewport.m_rcCache) != Width(chosen)) {
    m_Viewport.m_rcCache = chosen;
    m_bCacheValid = 0;
    m_bmpCache = QImage();
  }
  if (m_bmpScreen.isNull()) {
    m_CacheFrames.screen = CPixelRect{0, 0, m_Environment.nScreenWidth, m_Environment.nScreenHeight};
    m_bmpScreen = QImage(std::max(cw, m_Environment.nScreenWidth), std::max(ch, m_Environment.nScreenHeight),
                         QImage::Format_RGB32);
  } else if (m_bmpScreen.width() < cw || m_bmpScreen.height() < ch) {
    // Grows only in the direction that is too small: a 1920 by 1080 bitmap and a client area of
    // 2000 by 900 give 2000 by 1080.
    m_bmpScreen =
        QImage(std::max(cw, m_bmpScreen.width()), std::max(ch, m_bmpScreen.height()), QImage::Format_RGB32);
  }
  if (m_bmpCache.isNull() && !AllocateCache()) return;
  m_bFastFrame = 0;
  // The preview frame is tried only while scrolling with a stale cache and when the last drawing
  // took long enough to be worth avoiding. If PaintFastScroll declines, the paint goes on to the
  // slower ways.
  if (m_bFastScroll && m_Viewport.m_bScrolling && !m_bCacheValid &&
      m_nLastDrawMs >= viewpaint::kFastFrameMs && PaintFastScroll())
    return;
  if (PaintZoomPreview(m_bZoomPreview)) return;
  PaintFullFrame([this](QPainter& p) { OnDraw(p); }, [this](QPainter& p) { DisegnaElementiDinamici(p); });
  // Counts completed full frames only. DrawCursor waits for the first of them, so the cursor is
  // missing from that frame.
  ++m_nPaintCount;
}

void CViewCad::OnDraw(QPainter& painter) {
  if (m_bInDraw) return;
  CDocCadData* data = GetDocData();
  // The bitmap is made on demand here, before DrawRasterBackground needs it.
  if (data && data->m_Raster.HasImage() && !data->m_Raster.m_bBitmapReady)
    data->m_Raster.MakeRasterBitmap(true);
  m_Viewport.m_tLastDraw = m_Clock.now();
  // Valid only during this pass: the painter belongs to the caller, so the pointer is cleared
  // again at the end.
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
      m_ScreenContext.m_nPrintSheetId = viewpaint::FindCurrentPrintSheet(drawing);
    }
  }
  DrawRBK_Video(painter);
  m_pCurDC = nullptr;
}

// Paints from back to front: raster, grid, origin marker, then the entities. With CAD objects
// hidden, the first three are still drawn.
void CViewCad::DrawRBK_Video(QPainter& painter) {
  m_ScreenContext.m_bPrinting = false;
  m_ScreenContext.m_bPrintPreview = false;
  // Emptied first because the pass hands this list to the render context as its snap candidates;
  // old entries would otherwise stay beside the new ones.
  m_pVisibleList->RemoveAll();
  m_bMirrorX = 0;
  ComputeFitScale();
  UpdateMapping();
  // Must follow UpdateMapping, since the cache's pixel frame is converted with the mapping of this
  // pass. The result is also the visible extents given to the render context.
  m_CacheFrames.world = m_Mapping.PixelToWorldRect(m_Viewport.m_rcCache);
  DrawRasterBackground(painter);
  DrawGrid(painter);
  if (m_bShowOrigin) DrawOrigin(painter);
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing || !m_bShowCadObjects) return;
  CRenderContext& ctx = m_ScreenContext;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &m_Mapping;
  ctx.m_pVisibleExtents = &m_CacheFrames.world;
  ctx.m_nForcedWidth = m_bApplyLineweight ? -1 : 0;
  ctx.m_crBackground = m_crBackground;
  ctx.m_pSnapCandidates = m_pVisibleList.get();
  // The document's data array is drawn before the document's own data, so the latter lies on top
  // where they overlap.
  if (CDocCadDataArray* array = GetDataArray(); array && !array->empty()) array->DrawAll(ctx);
  ctx.m_shownExtents = GetDataArray() ? GetDataArray()->GetExtents() : CExtents2D();
  data->Draw(ctx);
  // The context outlives the painter, so the pointer must not stay behind.
  ctx.m_pDC = nullptr;
}

void CViewCad::DrawRasterBackground(QPainter& painter) {
  // Reset before the early return, so that a hidden or missing raster reads as not tiled.
  m_nRasterTileColumns = 0;
  CDocCadData* data = GetDocData();
  if (!data || !data->m_Raster.HasImage() || !m_bShowRaster) return;
  const viewpaint::SRasterDrawn drawn = viewpaint::DrawRasterBackground(painter, m_Mapping, data->m_Raster);
  // Leaving raster resolution here makes the next OnPaint choose the normal cache frame again.
  if (!drawn.pixelSizeOnAnAxis) m_bRasterResolution = 0;
  m_nRasterTileColumns = drawn.tileColumns;
}

void CViewCad::DrawGrid(QPainter& painter) {
  if (!m_bShowGrid) return;
  COptionsData& o = g_Options;
  const viewpaint::SGridLattice lattice{o.m_dGridSizeX, o.m_dGridSizeY, o.m_dGridOffsetX, o.m_dGridOffsetY,
                                        &o.m_dGridAngle};
  // The smaller of the two steps is passed along as well: steps of 10 and 5 give 5.
  viewpaint::DrawGridCrosses(painter, m_Mapping, GetVisibleWorldRect(), lattice,
                             std::min(o.m_dGridSizeX, o.m_dGridSizeY),
                             viewpaint::ForegroundOf(m_crBackground), nullptr);
}

void CViewCad::DrawOrigin(QPainter& painter) { viewpaint::DrawOriginMarker(painter, m_Mapping); }

// The overlay of a full frame, painted in the order of the calls, so the cursor covers the tip
// labels and the markers cover the cursor. The save and restore pairs keep pen, brush and
// transform changes of one step from reaching the next.
void CViewCad::DisegnaElementiDinamici(QPainter& painter) {
  painter.save();
  DrawSnapFeedback(painter);
  painter.restore();
  // The parallel-snap guide line, on every paint, in the foreground colour.
  if (!m_bOnParallel && m_ParallelLine.GetPath(0))
    DrawEntityNow(m_ParallelLine, viewpaint::ForegroundOf(m_crBackground), &painter, -1);
  DrawTempGraphics(painter);
  // A label of a cursor far outside the window is not drawn: its box would leave the int range.
  constexpr int kFar = 1 << 20;
  // The limit is 1048576 pixels either way: a label at x = 2000000 is skipped, one at x = -500 is
  // still drawn.
  const auto near = [](int v) { return v > -kFar && v < kFar; };
  for (const auto& label : m_TipLabels)
    if (near(label->m_x) && near(label->m_y)) ui::DrawTipLabel(painter, *label);
  painter.save();
  DrawCursor(painter);
  painter.restore();
  painter.save();
  DrawMarkers(painter);
  painter.restore();
}

void CViewCad::DrawMarkers(QPainter& painter) {
  const COptionsData& o = g_Options;
  // The size is half the side: a half of 8 at pixel (100, 100) gives an outline rectangle from
  // (92, 92), 16 wide and 16 high.
  auto square = [&](const CPoint2D& at, int half, uint32_t colour, bool filled) {
    const int x = m_Mapping.ToPixelX(at.x), y = m_Mapping.ToPixelY(at.y);
    if (filled) {
      viewpaint::FillSquareMarker(painter, x, y, half, colour);
      return;
    }
    painter.setPen(QPen(ToQColor(colour), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(x - half, y - half, 2 * half, 2 * half));
  };
  // A hit grip wins over the hover colour, so the grip marker is drawn at most once.
  if (m_Markers.gripHit)
    square(m_Markers.grip, o.m_nGripSizePixel, static_cast<uint32_t>(o.m_crCadVertSnapped), true);
  else if (m_bSnapped)
    square(m_Markers.grip, o.m_nGripSizePixel, static_cast<uint32_t>(o.m_crCadVertHover), true);
  if (m_Markers.showBase) {
    // Colours are 0x00BBGGRR, so this is a blue outer square with a red one of half its size
    // inside.
    square(m_Markers.base, 8, 0xFF0000, false);
    square(m_Markers.base, 4, 0xFF, false);
  }
  // Grips picked with Shift, then the guides the cursor is on.
  if (m_bGripSelect)
    for (int i = 0; i < m_HitIndex.GetSize(); ++i)
      square(m_HitIndex.GetAt(i)->pt, o.m_nGripSizePixelT4, static_cast<uint32_t>(o.m_crCadVertT4), true);
  if (m_bPointInput && m_Snaps.m_nSmartPolarSnap)
    for (int i = 0; i < m_GuideLines.GetSize(); ++i) {
      const CGuideLine& guide = *m_GuideLines.GetAt(i);
      if (guide.active)
        square(guide.first, o.m_nSmartSnapMarkerSizePixel, static_cast<uint32_t>(o.m_crCadSmartMarker), true);
    }
  // The deferred snap's marker, perpendicular then tangent.
  for (const auto& [on, kind] : {std::pair{m_Deferred.perp, SNAP_DEFERRED_PERPENDICULAR},
                                 std::pair{m_Deferred.tangent, SNAP_DEFERRED_TANGENT}}) {
    if (!on) continue;
    // A temporary snap point lets the deferred snap use the same marker drawing as the ordinary
    // candidates.
    CSnapPoint marker;
    marker.x = m_Deferred.marker.x;
    marker.y = m_Deferred.marker.y;
    marker.kind = kind;
    g_MarkerDrawing.DrawSnapMarker(painter, m_Mapping, marker, o.m_nAutosnapMarkerSizePixel,
                                   static_cast<uint32_t>(o.m_crCadOSnaps));
  }
}

void CViewCad::DrawSnapFeedback(QPainter& painter) {
  const COptionsData& o = g_Options;
  CDocCadData* data = GetDocData();
  if (m_Snaps.m_nObjectSnap && m_bPointInput && data && data->m_pDrawing) {
    const CSnapPointList& list = data->m_pDrawing->GetSnapList();
    for (int i = 0; i < list.GetSize(); ++i)
      g_MarkerDrawing.DrawSnapMarker(painter, m_Mapping, *list.GetAt(i), o.m_nAutosnapMarkerSizePixel,
                                     static_cast<uint32_t>(o.m_crCadOSnaps));
  }
  // The three aids share the base point, size and colour and differ only in the marker layer, so
  // several can be drawn over one another.
  const auto aid = [&](int shown, const char* layer) {
    if (shown)
      g_MarkerDrawing.DrawLayerAt(painter, m_Mapping, m_ptBase, layer, o.m_nSnapMarkerSizePixel,
                                  static_cast<uint32_t>(o.m_crCadOrthoMarker));
  };
  aid(m_bOrthoSnapped, "ORTHO");
  aid(m_bPolarMarker, "POLAR");
  aid(m_bRadialMarker, "RADIAL");
}

void CViewCad::DrawCursor(QPainter& painter) {
  if (!g_bDrawCursor || m_bFastFrame || !m_bActive || m_nPaintCount < 1) return;
  const COptionsData& o = g_Options;
  int len = o.m_nCursorLinesLength;
  // The box shows the aperture while a point is asked for and the pick box otherwise. As
  // magnifying needs point input too, only the aperture is ever enlarged: an aperture of 10 with a
  // factor of 3 gives 30.
  int h = m_bPointInput ? o.m_nApertureSizePixel : o.m_nPickBoxSizePixel;
  // The magnify bit of the snap kinds enlarges the cursor with Ctrl while a point is asked for.
  if (m_Keys.ctrl && m_bPointInput && (m_Snaps.m_nObjectSnapType & kSnapMagnifyBit)) {
    len *= o.m_nMagnifyFactor;
    h *= o.m_nMagnifyFactor;
  }
  const int x = m_Mapping.ToPixelX(m_ptCursor.x), y = m_Mapping.ToPixelY(m_ptCursor.y);
  viewpaint::DrawCursorCross(painter, x, y, len, h, m_bPointInput, CViewCad::ContrastColor(m_crBackground));
}
