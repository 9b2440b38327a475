// Print page set-up and banded rendering.
#include "cad/print/PrintPage.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "documents/DocCadData.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/Image.h"

namespace {

// Works out how a sheet maps onto the pixels of one page and then paints that page.
// MakeSheetTiling supplies the tiling from which ComputePrintPage derives a tile's window, clip
// and markers, while ComputeRasterPage sets up the whole sheet as one image; both fill an
// SPrintPageSetup. DrawPrintPage takes such a set-up and either paints it through
// RenderPrintPageBands or, when banding is ruled out, directly on the target. Both ways end in
// DrawPageLayers, which lends the set-up to the render context for one pass, so the context must
// not be used for drawing after that pass without being prepared again.
constexpr double kRotationEpsilon = 1e-7;
constexpr double kDrawMarginPercent = 5.0;
constexpr long long kBandKilobytes = 50000;
constexpr int kMaxBandFailures = 50;
constexpr int kMinBandRows = 10;
constexpr int kRasterPiecePixels = 1000;
constexpr uint32_t kWhite = 0xFFFFFF;
// Colour index 7 on paper.
constexpr uint32_t kBlack = 0x000000;

// Adding a half and truncating rounds to the nearest only for values from zero up, such as page
// sizes in pixels.
int Round(double v) { return static_cast<int>(v + 0.5); }

CExtents2D MakeRect(double left, double bottom, double right, double top) {
  CExtents2D r;
  r.left = left;
  r.bottom = bottom;
  r.right = right;
  r.top = top;
  return r;
}

// The sheet's frame in the drawing: the area at the sheet's scale about its centre.
CExtents2D SheetFrame(const CPrintSheetData& sheet) {
  const double hw = sheet.PaperToDrawing(sheet.m_dAreaWidth / 2.0);
  const double hh = sheet.PaperToDrawing(sheet.m_dAreaHeight / 2.0);
  const CPoint2D& c = sheet.m_ptCenter;
  return MakeRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
}

// The extents of the rectangle turned by the angle about the centre.
CExtents2D RotatedExtents(const CExtents2D& r, const CPoint2D& centre, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Starts inside out, so the first corner replaces all four sides. The result is the upright box
  // around the turned corners: 200 x 100 turned by 90 degrees about its middle becomes 100 x 200.
  CExtents2D out = MakeRect(1e300, 1e300, -1e300, -1e300);
  const double xs[] = {r.left, r.right}, ys[] = {r.bottom, r.top};
  for (double x : xs) {
    for (double y : ys) {
      const double dx = x - centre.x, dy = y - centre.y;
      const double px = centre.x + dx * c - dy * s, py = centre.y + dx * s + dy * c;
      out.left = std::min(out.left, px);
      out.right = std::max(out.right, px);
      out.bottom = std::min(out.bottom, py);
      out.top = std::max(out.top, py);
    }
  }
  return out;
}

CPixelRect Intersect(const CPixelRect& a, const CPixelRect& b) {
  CPixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give an empty one instead of a negative size: 0 to 100 against 150
  // to 200 ends as 150 to 150.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Rotated: the mapping is set again on the pixel rectangle moved so that the sheet centre lands on
// the origin; the drawing turns by minus the sheet's rotation and moves back to (cx, cy).
void ApplySheetRotation(SPrintPageSetup& s, const CPrintSheetData& sheet, const CPixelRect& pixels, int cx,
                        int cy, const CExtents2D& window) {
  s.mapping.SetMapping(pixels.left - cx, pixels.top - cy, pixels.right - cx, pixels.bottom - cy, window, 0,
                       0);
  s.rotated = true;
  s.angle = -sheet.m_dRotation;
  s.centreX = cx;
  s.centreY = cy;
  // Since painting turns the drawing by minus the rotation, what ends up in the window comes from
  // the window turned by plus the rotation. The box around that turned window is therefore larger
  // than the window itself.
  s.drawRect = RotatedExtents(window, sheet.m_ptCenter, sheet.m_dRotation);
  s.drawRect.InflatePercent(kDrawMarginPercent);
}

}  // namespace

// ComputePrintPage adds this tiling's offsets and steps to the frame of the sheet it is given, so
// both must come from the same sheet.
std::unique_ptr<CPrintTiling> MakeSheetTiling(const CPrintSheetData& sheet, double pageWidth,
                                              double pageHeight, bool landscape) {
  return std::make_unique<CPrintTiling>(sheet.m_ptCenter, sheet.m_dAreaWidth, sheet.m_dAreaHeight, pageWidth,
                                        pageHeight, landscape, sheet.m_dOverlapX, sheet.m_dOverlapY,
                                        sheet.m_bFanfold != 0, sheet.m_bCentered != 0, -sheet.m_dLeftMargin,
                                        -sheet.m_dBottomMargin);
}

SPrintPageSetup ComputePrintPage(const CPrintSheetData& sheet, const CPrintTiling& tiling, int page,
                                 int numPages, double dpiX, double dpiY) {
  SPrintPageSetup s;
  const int across = tiling.GetNumTilesX(), down = tiling.GetNumTilesY();
  // Page numbers below 1 count as page 1. With 3 tiles across and 2 down, page 5 gives i = 4, so
  // column 1 and row 1, or row 0 when the first tile is at the top left.
  const int i = std::max(page - 1, 0);
  s.column = i % across;
  s.row = sheet.m_bFirstTileTopLeft ? down - i / across - 1 : i / across;
  s.frame = SheetFrame(sheet);
  // The tiling measures in paper millimetres, so each offset, step and tile size passes through
  // PaperToDrawing before it is added to the frame, which is in drawing units.
  const double x0 = s.frame.left + sheet.PaperToDrawing(tiling.GetOffsetX()) +
                    s.column * sheet.PaperToDrawing(tiling.GetStepX());
  const double y0 = s.frame.bottom + sheet.PaperToDrawing(tiling.GetOffsetY()) +
                    s.row * sheet.PaperToDrawing(tiling.GetStepY());
  const double x1 = x0 + sheet.PaperToDrawing(tiling.GetTileWidth());
  const double y1 = y0 + sheet.PaperToDrawing(tiling.GetTileHeight());
  s.window = MakeRect(x0, y0, x1, y1);
  // At 300 dpi a tile 210 mm wide gives 2480.3, so 2480 pixels.
  s.width = Round(tiling.GetTileWidth() * dpiX * kInchPerMm);
  s.height = Round(tiling.GetTileHeight() * dpiY * kInchPerMm);
  s.mapping.SetMapping(0, 0, s.width, s.height, s.window, 0, 0);

  if (sheet.m_bPatchworkMarkers && numPages > 1) {
    const double mx = sheet.PaperToDrawing(sheet.m_dOverlapX / 2.0);
    const double my = sheet.PaperToDrawing(sheet.m_dOverlapY / 2.0);
    s.markerSize = std::max(mx, my);
    // A corner gets a marker when a neighbouring tile touches either of its two sides, half an
    // overlap in from the edges. The left tile of a 2 x 1 tiling is marked at its two right
    // corners only.
    const bool left = s.column > 0, right = s.column < across - 1;
    const bool below = s.row > 0, above = s.row < down - 1;
    if (left || below) s.markers.emplace_back(x0 + mx, y0 + my);
    if (right || below) s.markers.emplace_back(x1 - mx, y0 + my);
    if (left || above) s.markers.emplace_back(x0 + mx, y1 - my);
    if (right || above) s.markers.emplace_back(x1 - mx, y1 - my);
  }

  const CPixelRect pixels{0, 0, s.width, s.height};
  s.clip = pixels;
  s.hasClip = true;
  // The frame's pixels must be read before ApplySheetRotation, which replaces the mapping with one
  // whose origin is the sheet centre. The frame stays upright on the paper while the drawing
  // turns, so this clip holds for rotated sheets too.
  if (!sheet.m_bFitToDrawing && sheet.m_bClipToArea)
    s.clip = Intersect(pixels, s.mapping.WorldToPixelRect(s.frame));

  if (std::fabs(sheet.m_dRotation) > kRotationEpsilon) {
    // Taken from the unshifted mapping as well. The centre may lie outside the pixels of this page
    // when another tile holds it.
    const int cx = s.mapping.ToPixelX(sheet.m_ptCenter.x), cy = s.mapping.ToPixelY(sheet.m_ptCenter.y);
    ApplySheetRotation(s, sheet, pixels, cx, cy, s.window);
  } else {
    s.drawRect = s.window;
    s.drawRect.InflatePercent(kDrawMarginPercent);
  }
  return s;
}

SPrintPageSetup ComputeRasterPage(const CPrintSheetData& sheet) {
  SPrintPageSetup s;
  int areaWidth = 0, areaHeight = 0, marginX = 0, marginY = 0;
  sheet.GetImageSizeInPixels(&areaWidth, &areaHeight, &marginX, &marginY);
  s.width = areaWidth + 2 * marginX;
  s.height = areaHeight + 2 * marginY;
  s.frame = SheetFrame(sheet);
  s.window = s.frame;
  // The frame fills the image less its margins, so the margins are part of width and height but
  // not of the mapped area.
  const CPixelRect pixels{marginX, marginY, marginX + areaWidth, marginY + areaHeight};
  s.mapping.SetMapping(pixels.left, pixels.top, pixels.right, pixels.bottom, s.frame, 0, 0);
  // Without a clip the content can run into the margins, because drawRect reaches beyond the
  // frame.
  if (!sheet.m_bFitToDrawing && sheet.m_bClipToArea) {
    s.clip = s.mapping.WorldToPixelRect(s.frame);
    s.hasClip = true;
  }
  if (std::fabs(sheet.m_dRotation) > kRotationEpsilon) {
    // The margins are equal on opposite sides and the frame is centred on the sheet centre, so
    // that centre falls in the middle of the image and needs no lookup through the mapping.
    ApplySheetRotation(s, sheet, pixels, s.width / 2, s.height / 2, s.frame);
    s.centreX = s.width / 2.0;
    s.centreY = s.height / 2.0;
  } else {
    s.drawRect = s.frame;
    s.drawRect.InflatePercent(kDrawMarginPercent);
  }
  return s;
}

SBandPlan PlanPrintBands(int width, int height, int bitsPerPixel,
                         const std::function<bool(int, int)>& canAllocate) {
  SBandPlan plan;
  plan.height = height;
  // Computed in double because the product of the page's sides can exceed an int. A page of 4960 x
  // 7016 at 32 bits gives 139198, hence 3 bands of 7016 / 3 + 1 = 2339 rows.
  const long long n = static_cast<long long>(double(width) * double(height) * bitsPerPixel / 8000.0 + 1.0);
  long long bands = n / kBandKilobytes + (n % kBandKilobytes ? 1 : 0);
  bands = std::max<long long>(bands, 1);
  // The extra row makes bands times bandHeight exceed the page height, so the remainder of the
  // division is not lost at the bottom.
  long long bandHeight = height / bands + 1;
  while (true) {
    // Tested before the first allocation too, so a page of 8 rows, whose single band would have 9,
    // is not banded.
    if (bandHeight < kMinBandRows) break;
    if (canAllocate(width, static_cast<int>(bandHeight))) {
      plan.bands = true;
      plan.count = static_cast<int>(bands);
      plan.height = static_cast<int>(bandHeight);
      return plan;
    }
    if (++plan.failures > kMaxBandFailures) break;
    bands *= 2;
    bandHeight = height / bands + 1;
  }
  plan.bands = false;
  plan.count = 1;
  plan.height = height;
  return plan;
}

int CountRasterPieces(int pixels) {
  // A small excess over a whole thousand adds no piece: 1001 pixels give 1.991 and stay 1, while
  // 1020 give 2.01 and become 2. Zero pixels still give 1, so callers can divide by the result.
  return std::max(1, static_cast<int>(pixels / double(kRasterPiecePixels) + 0.99));
}

namespace {

// The model's raster image stretched onto its pixel rectangle in pieces of about 1000 pixels,
// from the image itself (its tint included), whatever state the view's display bitmap is in.
void DrawRasterPieces(CRenderContext& ctx, CRasterBackground& raster) {
  // BeginDraw is tested last, so a return for a missing image leaves no BeginDraw without its
  // EndDraw.
  if (!raster.m_pRasterImage || !raster.m_pRasterImage->IsValid() || !ctx.BeginDraw()) return;
  QPainter& p = *ctx.m_pDC;
  const CPixelRect r = ctx.m_pMapping->WorldToPixelRect(raster.m_rcRaster);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const QImage& image = raster.m_pRasterImage->GetQImage();
  const int sw = image.width(), sh = image.height();
  if (w > 0 && h > 0 && sw > 0 && sh > 0) {
    const int across = CountRasterPieces(w), down = CountRasterPieces(h);
    p.setRenderHint(QPainter::SmoothPixmapTransform, !ctx.m_bRotate);
    for (int j = 0; j < down; ++j) {
      for (int i = 0; i < across; ++i) {
        // The end of one piece and the start of the next come from the same expression, so pieces
        // meet without gap or overlap. A width of 2500 makes 3 pieces with edges at 0, 833, 1666
        // and 2500.
        const int tx0 = r.left + int(double(i) * w / across), tx1 = r.left + int(double(i + 1) * w / across);
        const int ty0 = r.top + int(double(j) * h / down), ty1 = r.top + int(double(j + 1) * h / down);
        const int sx0 = int(double(i) * sw / across), sx1 = int(double(i + 1) * sw / across);
        const int sy0 = int(double(j) * sh / down), sy1 = int(double(j + 1) * sh / down);
        p.drawImage(QRect(tx0, ty0, tx1 - tx0, ty1 - ty0), image, QRect(sx0, sy0, sx1 - sx0, sy1 - sy0));
      }
    }
  }
  ctx.EndDraw();
}

// The set-up is taken by value: the context receives pointers into this copy, and the caller's
// set-up stays unchanged for the next band.
void DrawPageLayers(QPainter& painter, SPrintPageSetup setup, CRenderContext& ctx, IPrintPageContent& content,
                    const SPrintPageOptions& options) {
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &setup.mapping;
  ctx.m_pClipRect = setup.hasClip ? &setup.clip : nullptr;
  ctx.m_pVisibleExtents = &setup.drawRect;
  ctx.m_bRotate = setup.rotated;
  ctx.m_dRotation = setup.angle;
  ctx.m_rotOffsetX = setup.centreX;
  ctx.m_rotOffsetY = setup.centreY;
  ctx.m_crBackground = kWhite;
  CRasterBackground* raster = content.GetRaster();
  // The raster goes first so that the drawing lies on top of it.
  if (raster && raster->HasImage() && options.showRaster) DrawRasterPieces(ctx, *raster);
  CRBKCurves* drawing = content.GetDrawing();
  if (drawing && options.showCadObjects) {
    drawing->SelectAll(false, 0);
    // Unlike the pointers cleared below, these three settings remain in the context after the
    // pass.
    ctx.m_crForced = options.forceBlack ? kBlack : kNoColor;
    ctx.m_nForcedWidth = options.applyLineweight ? -1 : 0;
    ctx.m_nMinTextPixels = 2;
    content.DrawContent(ctx);
  }
  // The copy of the set-up ends with this method and a band's painter soon after, so the context
  // must not keep their addresses.
  ctx.m_pDC = nullptr;
  ctx.m_pMapping = nullptr;
  ctx.m_pClipRect = nullptr;
  ctx.m_pVisibleExtents = nullptr;
}

}  // namespace

CRasterBackground* CCadPrintContent::GetRaster() { return &m_data.m_Raster; }

CRBKCurves* CCadPrintContent::GetDrawing() { return m_data.m_pDrawing.get(); }

const IColorPalette* CCadPrintContent::GetPalette() { return &m_data.m_ColorTable; }

// The further models are painted first and so lie beneath the model's own drawing. A null or empty
// array is skipped.
void CCadPrintContent::DrawContent(CRenderContext& context) {
  if (m_pFurther && !m_pFurther->empty()) m_pFurther->DrawAll(context);
  m_data.Draw(context);
}

bool RenderPrintPageBands(const SPrintPageSetup& setup, CRenderContext& context, IPrintPageContent& content,
                          const SPrintPageOptions& options,
                          const std::function<void(const QImage&, int)>& sink) {
  const int width = setup.width, height = setup.height;
  if (width <= 0 || height <= 0) return false;
  // The trial image is released at once, so success here does not reserve memory, and the real
  // band is checked again below.
  const SBandPlan plan = PlanPrintBands(width, height, options.screenBitsPerPixel, [](int w, int h) {
    return !QImage(w, h, QImage::Format_RGB32).isNull();
  });
  if (!plan.bands) return false;
  QImage band(width, plan.height, QImage::Format_RGB32);
  if (band.isNull()) return false;
  for (int k = 0; k < plan.count; ++k) {
    const int y = k * plan.height;
    // Rounding up the rows can leave bands wholly below the page: 144 rows in 16 bands of 10 would
    // start the last at 150.
    if (y >= height) break;
    // One image serves all bands, so the previous band must be wiped. A sink that keeps a band has
    // to copy it.
    band.fill(Qt::white);
    {
      // The inner scope ends the painter before the sink reads the image.
      QPainter p(&band);
      // The band shows rows y to y + band height of the page: the window moves, the world
      // transforms the pass sets stay as on the whole page.
      p.setWindow(0, y, width, plan.height);
      // Window and viewport have equal size, so one page pixel stays one image pixel. In the
      // 2339-row plan, page row 2339 lands on row 0 of the second band.
      p.setViewport(0, 0, width, plan.height);
      DrawPageLayers(p, setup, context, content, options);
    }
    // The sink receives the full band even where it passes the page's bottom: the third band of
    // that plan covers rows 4678 to 7016, one more than the page has.
    sink(band, y);
  }
  return true;
}

void DrawPrintPage(QPainter& target, const SPrintPageSetup& setup, CRenderContext& context,
                   IPrintPageContent& content, const SPrintPageOptions& options) {
  // Set before the choice of path, since the bands and the single pass use the same context.
  context.m_bPrinting = !options.preview;
  context.m_bPrintPreview = options.preview;
  // RenderPrintPageBands returns false only before its first sink call, so the single pass below
  // does not paint over bands already sent.
  if (options.allowBands && !options.preview &&
      RenderPrintPageBands(setup, context, content, options,
                           [&target](const QImage& band, int y) { target.drawImage(0, y, band); }))
    return;
  DrawPageLayers(target, setup, context, content, options);
}

// Markers from ComputePrintPage belong to the unturned window. On a rotated page the set-up's
// mapping has the sheet centre as origin, so the painter must be moved by centreX and centreY,
// without the turn, for them to land in place.
void DrawTileMarker(QPainter& painter, const CWorldToPixel& mapping, const CPoint2D& point, double s) {
  painter.save();
  // A pen of width 0 is cosmetic in Qt: it stays one pixel wide under any painter transform.
  painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  painter.drawLine(mapping.ToPixelX(point.x - s), mapping.ToPixelY(point.y), mapping.ToPixelX(point.x + s),
                   mapping.ToPixelY(point.y));
  painter.drawLine(mapping.ToPixelX(point.x), mapping.ToPixelY(point.y - s), mapping.ToPixelX(point.x),
                   mapping.ToPixelY(point.y + s));
  painter.restore();
}
