// Drawing the inside of a region: solid and translucent fills, hatch lines cached in world
// coordinates, and symbol patterns stamped as bitmaps, all clipped to the contour less the islands.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/WorldToPixel.h"
#include "shell/Globals.h"

namespace {

// Pitch of the grid that stands in for a fill where no fill can be made.
constexpr int kGridPitch = 30;
// Side of the translucent tiles, each stretching a 10 x 10 source.
constexpr int kBlendTile = 100;
constexpr int kBlendSource = 10;
// Stamps this large go in tiles.
constexpr int kStampTile = 3000;
// Tries per hatch line that meets the region an odd number of times (through a vertex).
constexpr int kHatchTries = 20;
constexpr double kMinHatchSpacing = 0.1;
constexpr double kMinSymbolStep = 1.0;

QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The value's magnitude raised to the minimum, with the sign of the setting (a setting of 0 counts
// as positive).
double AtLeast(double value, double minimum, double setting) {
  if (std::fabs(value) >= minimum) return value;
  return setting < 0.0 ? -minimum : minimum;
}

CPoint2D Rotated(double x, double y, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return CPoint2D(x * c - y * s, x * s + y * c);
}

// Lines of one hatch family closer than a pixel are laid up to this many; more are drawn as a fill.
constexpr double kMaxHatchLines = 4096;
// Stamps of one symbol pattern in one pass at most.
constexpr int kMaxStamps = 1 << 16;
// A hatch whose whole region lays at most this many line and dash pieces is laid whole once for
// every view; a larger one is laid for what the pass can show.
constexpr double kMaxWholeHatchPieces = 262144;

// The world length of one pixel of the pass.
double PixelLength(const CRenderContext& ctx) {
  return ctx.m_pMapping ? std::fabs(ctx.m_pMapping->PixelsToLengthX(1)) : 0.0;
}

// The part of the world the pass can show: its visible extents, else its device's rectangle; all
// zeros when neither is known.
CExtents2D ViewWorld(const CRenderContext& ctx) {
  CExtents2D view;
  if (ctx.m_pVisibleExtents) {
    view = *ctx.m_pVisibleExtents;
  } else if (ctx.m_pMapping && ctx.m_pDC && ctx.m_pDC->device()) {
    const CWorldToPixel& map = *ctx.m_pMapping;
    view.Set(map.ToWorldX(0), map.ToWorldY(0), map.ToWorldX(ctx.m_pDC->device()->width()),
             map.ToWorldY(ctx.m_pDC->device()->height()));
  }
  return view;
}

// The area within reach of the pass: the region's extents (grown by `margin`) cut to the view grown
// by its own size, so that a pan of up to a view's width stays inside.
CExtents2D AreaInView(const CRenderContext& ctx, CExtents2D ext, double margin) {
  ext.Inflate(margin, margin);
  CExtents2D view = ViewWorld(ctx);
  if (view.IsZero() || !view.IsFinite()) return ext;
  view.Inflate(std::fabs(view.Width()), std::fabs(view.Height()));
  CExtents2D out;
  if (!out.Intersect(ext, view)) return CExtents2D();
  return out;
}

// The range [lo, hi] of the box's corners measured from `from` along the unit direction.
void ProjectBox(const CExtents2D& box, CPoint2D from, CPoint2D dir, double* lo, double* hi) {
  *lo = HUGE_VAL;
  *hi = -HUGE_VAL;
  for (double x : {box.left, box.right})
    for (double y : {box.bottom, box.top}) {
      const double t = (x - from.x) * dir.x + (y - from.y) * dir.y;
      *lo = std::min(*lo, t);
      *hi = std::max(*hi, t);
    }
}

// The whole steps k with lo <= k * step <= hi (step > 0), as a first and last; none when last < first.
void StepRange(double lo, double hi, double step, double* first, double* last) {
  *first = std::ceil(lo / step);
  *last = std::floor(hi / step);
}

// Cuts the segment a-b to the box (Liang-Barsky); false when nothing of it lies inside.
bool ClipToBox(CPoint2D& a, CPoint2D& b, const CExtents2D& box) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.bottom, box.top - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const CPoint2D from = a;
  a = CPoint2D(from.x + t0 * dx, from.y + t0 * dy);
  b = CPoint2D(from.x + t1 * dx, from.y + t1 * dy);
  return true;
}

}  // namespace

void XorSelectionPattern(CRenderContext& ctx, const CPixelRect& r, uint32_t colour) {
  if (!ctx.m_pDC) return;
  const uint32_t half = colour == kNoColor ? 0x606060u : (colour >> 1) & 0x7F7F7Fu;
  QImage pattern(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.setPixelColor(x, y, (x + y) % 2 ? ToQColor(half) : QColor(Qt::white));
  QPainter& p = *ctx.m_pDC;
  const QPainter::CompositionMode old = p.compositionMode();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), QBrush(pattern));
  p.setCompositionMode(old);
}

namespace {

CPixelRect Normalised(CPixelRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The image with the pixels of the key colour made transparent.
QImage KeyedImage(const QImage& source, uint32_t key) {
  QImage keyed = source.convertToFormat(QImage::Format_ARGB32);
  const QRgb k = ToQColor(key).rgb();
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (k & 0xFFFFFF)) line[x] = 0;
  }
  return keyed;
}

bool HasDot(const CLinetypeDef& lt) {
  for (int i = 0; i < lt.m_Dashes.GetSize(); ++i)
    if (std::fabs(lt.m_Dashes.GetAt(i)->x) < 1e-7) return true;
  return false;
}

// A symbol drawn once into a bitmap for stamping, keyed for transparent copying: the anchor is
// the insertion point, the size what the bitmap covers on the device.
struct SymbolStamp {
  QImage image;
  int anchorX = 0;
  int anchorY = 0;
  int size = 0;
  uint32_t key = 0;
};

// Renders the symbol with its larger side worldSize long, turned by angle, in the colour of the
// index (the entity's own below 1) and the lineweight's pen unless the pass forces them; the
// pass's forced values come back afterwards.
bool RenderSymbolStamp(CRenderContext& ctx, const CCadEntity& e, CSymbol& symbol, double worldSize,
                       double angle, int16_t colourIndex, int16_t lineweight, SymbolStamp& out) {
  const int pixels = std::abs(ctx.m_pMapping->LengthToPixelsX(worldSize));
  if (pixels < 1) return false;
  QImage bitmap;
  CSymbol::SBitmapRender render;
  bool made = false;
  {
    CRenderSwitchesScope keep(ctx);
    if (ctx.m_crForced == kNoColor) {
      ctx.m_crEntity =
          colourIndex < 1 || !ctx.m_pPalette ? ctx.GetEntityColor(e) : ctx.m_pPalette->GetColor(colourIndex);
      ctx.m_bUseEntityColor = true;
    }
    if (ctx.m_nForcedWidth == -1 && lineweight > 0) ctx.m_nForcedWidth = ctx.LineweightToPixels(lineweight);
    made = symbol.RenderToBitmap(ctx, pixels, angle, bitmap, render);
  }
  if (!made || bitmap.isNull()) return false;
  // Keyed once here rather than at every stamp.
  out.image = KeyedImage(bitmap, render.keyColor);
  out.anchorX = render.centreX * render.zoom;
  out.anchorY = render.centreY * render.zoom;
  out.size = render.size * render.zoom;
  out.key = render.keyColor;
  return true;
}

}  // namespace

namespace {

// Scale, spacing, shift, origin and direction of one pattern line family in world units.
struct LineFamily {
  double s = 1.0;
  double spacing = 0.0;
  double shift = 0.0;
  CPoint2D origin;
  double angle = 0.0;
  CPoint2D dir;
  CPoint2D normal;
};

LineFamily MakeFamily(const CCadEntity& e, const CRegionData& data, const CRenderContext& ctx,
                      const CHatchStyle& style, const CHatchLine& line) {
  LineFamily f;
  f.s = e.m_fLinetypeScale * line.m_Linetype.m_dScale * data.m_dHatchScale * ctx.m_dDrawingFactor *
        style.m_dScale / ctx.m_dMmPerUnit * ctx.m_dScale;
  // Closer lines are raised to the minimum rather than walked.
  f.spacing = AtLeast(f.s * line.m_dSpacing, kMinHatchSpacing, line.m_dSpacing);
  f.shift = f.s * line.m_dShift;
  const double a0 = data.m_dHatchAngle + style.m_dAngle;
  f.origin = CPoint2D(f.s * line.m_dOriginX, f.s * line.m_dOriginY);
  if (std::fabs(a0) > 1e-7) f.origin = Rotated(f.origin.x, f.origin.y, a0);
  f.angle = a0 + line.m_dAngle;
  f.dir = CPoint2D(std::cos(f.angle), std::sin(f.angle));
  f.normal = CPoint2D(-f.dir.y, f.dir.x);
  return f;
}

// Position along the line of line i of a family whose lines shift by `shift`, folded into one
// pattern length.
double ShiftAlong(int i, double shift, double patternLength) {
  const double q = i * shift;
  return std::fabs(patternLength) > 1e-6 ? q - std::trunc(q / patternLength) * patternLength : q;
}

// The line and dash pieces the style would lay over the whole region.
double WholeHatchPieces(const CCadEntity& e, const CRegionData& data, const CRenderContext& ctx,
                        const CHatchStyle& style, const CExtents2D& ext) {
  const double diagonal = std::hypot(ext.Width(), ext.Height());
  double pieces = 0.0;
  for (const CHatchLine& line : style.m_Lines) {
    const LineFamily f = MakeFamily(e, data, ctx, style, line);
    const double lines = diagonal / std::fabs(f.spacing) + 1.0;
    double perLine = 1.0;
    if (line.m_Linetype.IsDashed()) {
      const double pattern = std::fabs(f.s * line.m_Linetype.m_dPatternLength);
      perLine = pattern > 0.0 ? (diagonal / pattern + 1.0) * line.m_Linetype.m_Dashes.GetSize() : HUGE_VAL;
    }
    pieces += lines * perLine;
  }
  return std::isfinite(pieces) ? pieces : HUGE_VAL;
}

// Whether the view lays the family's dashes solid: a pattern shorter than a pixel, unless the
// hatch is laid whole.
bool DashesSolidInView(const LineFamily& f, const CHatchLine& line, double pixel, bool whole) {
  return !whole && std::fabs(f.s * line.m_Linetype.m_dPatternLength) < pixel;
}

// The shortcuts a view at `pixel` over `box` takes with the style's families: those drawn as a fill
// (many lines closer than a pixel) and those whose dashes are drawn solid.
struct HatchShortcuts {
  std::vector<int> filled;
  std::vector<int> solid;
  bool operator==(const HatchShortcuts&) const = default;
};

HatchShortcuts ShortcutsInView(const CCadEntity& e, const CRegionData& data, const CRenderContext& ctx,
                               const CHatchStyle& style, const CExtents2D& box, double pixel, bool whole) {
  HatchShortcuts out;
  if (whole) return out;
  for (size_t i = 0; i < style.m_Lines.size(); ++i) {
    const CHatchLine& line = style.m_Lines[i];
    const LineFamily f = MakeFamily(e, data, ctx, style, line);
    const double spacing = std::fabs(f.spacing);
    if (spacing < pixel && std::hypot(box.Width(), box.Height()) > kMaxHatchLines * spacing)
      out.filled.push_back(static_cast<int>(i));
    else if (!line.m_Linetype.m_bSolid && DashesSolidInView(f, line, pixel, whole))
      out.solid.push_back(static_cast<int>(i));
  }
  return out;
}

}  // namespace

void CCadEntity::DrawRegion(CRenderContext& ctx, CPointList* camStarts) {
  const CRegionData* data = GetRegionData();
  if (!data) return;
  const int32_t style = ctx.m_nPenStyle, width = ctx.m_nPenWidth;
  const uint32_t colour = ctx.m_crPen;
  DrawRegionFill(ctx);
  if (!data->m_bOutline) return;
  // The fill may have changed the pen; the outline keeps the entity's.
  if (colour != kNoColor) ctx.SelectPen(style, width, colour);
  if (camStarts) {
    if (const CLinetypeDef* lt = ctx.GetEntityLinetype(*this);
        lt && (!lt->m_bSolid || !lt->m_Symbols.empty())) {
      ctx.m_crEntity = ctx.m_crPen;
      if (DrawDashed(ctx, *lt)) return;
    }
  }
  const CWorldToPixel& map = *ctx.m_pMapping;
  std::vector<GkEdge*> paths = {m_pPath.get()};
  for (int i = 0; i < data->GetIslandCount(); ++i) paths.push_back(data->GetIsland(i)->GetPath(1));
  for (GkEdge* path : paths) {
    if (camStarts) CollectCamMarks(ctx, path, *camStarts);
    DrawPathDirect(ctx, map, path);
  }
}

void CCadEntity::DrawRegionFill(CRenderContext& ctx) {
  const CRegionData* data = GetRegionData();
  if (!ctx.m_bRenderHatches || !data || !ctx.m_pMapping || !ctx.m_pDC) return;
  const CExtents2D ext = GetExtents();
  const int64_t w = ctx.m_pMapping->LengthToPixelsX(ext.Width());
  const int64_t h = ctx.m_pMapping->LengthToPixelsY(ext.Height());
  if (std::llabs(w * h) < g_nMinFillArea) return;
  if (data->m_nHatchStyle < 0)
    DrawRegionSolid(ctx, false);
  else
    DrawRegionHatch(ctx);
}

void CCadEntity::DrawRegionSolid(CRenderContext& ctx, bool alreadyClipped) {
  const CRegionData* data = GetRegionData();
  if (!ctx.m_bRenderHatches || !data || !ctx.m_pMapping || !ctx.m_pDC || data->m_nTransparency >= 100) return;
  CExtents2D world = GetExtents();
  if (ctx.m_pVisibleExtents && !world.Intersect(world, *ctx.m_pVisibleExtents)) return;
  const CPixelRect r = Normalised(ctx.m_pMapping->WorldToPixelRect(world));
  if (!alreadyClipped) {
    ctx.SaveDC();
    SetRegionClipPath(ctx);
  }
  uint32_t colour;
  if (ctx.m_crForced != kNoColor)
    colour = ctx.m_crForced;
  else if (ctx.m_pPalette)
    colour = data->m_nFillColor >= 0   ? ctx.m_pPalette->GetColor(data->m_nFillColor)
             : ctx.m_crPen != kNoColor ? ctx.m_crPen
                                       : ctx.GetEntityColor(*this);
  else
    colour = 0x808080;
  const int t = data->m_nTransparency;
  if (!ctx.m_pPalette || ctx.IsXorMode() || (m_wFlags & ENTITY_SELECTED2)) {
    // No fill in rubber-band drawing or for the second selection: a grid in the current pen.
    for (int x = r.left; x < r.right; x += kGridPitch) {
      ctx.MoveTo(x, r.top);
      ctx.LineTo(x, r.bottom);
    }
    for (int y = r.top; y < r.bottom; y += kGridPitch) {
      ctx.MoveTo(r.left, y);
      ctx.LineTo(r.right, y);
    }
  } else if (IsSelected()) {
    XorSelectionPattern(ctx, r, colour);
  } else if (t == 0) {
    ctx.m_pDC->fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), ToQColor(colour));
  } else {
    // A small source stretched over large tiles keeps the bitmap small whatever the region's size.
    QImage source(kBlendSource, kBlendSource, QImage::Format_RGB32);
    source.fill(ToQColor(colour));
    const int alpha = (100 - t) * 255 / 100;
    QPainter& p = *ctx.m_pDC;
    const double oldOpacity = p.opacity();
    p.setOpacity(alpha / 255.0);
    for (int x = r.left; x < r.right; x += kBlendTile)
      for (int y = r.top; y < r.bottom; y += kBlendTile)
        p.drawImage(QRect(x, y, kBlendTile, kBlendTile), source);
    p.setOpacity(oldOpacity);
  }
  if (!alreadyClipped) {
    ctx.RestoreDC();
    ctx.m_crPen = kNoColor;
  }
}

int CCadEntity::SetRegionClipPath(CRenderContext& ctx) {
  const CWorldToPixel& map = *ctx.m_pMapping;
  ctx.BeginPath();
  DrawPathDirect(ctx, map, m_pPath.get());
  ctx.EndPath();
  ctx.SelectClipPath(RGN_COPY);
  for (int i = 0; i < GetIslandCount(); ++i) {
    CCadEntity& island = *GetIsland(i);
    ctx.BeginPath();
    DrawPathDirect(ctx, map, island.GetPath(1));
    ctx.EndPath();
    ctx.SelectClipPath(RGN_DIFF);
  }
  if (ctx.m_pClipRect) ctx.IntersectPixelClipRect(*ctx.m_pClipRect);
  return 1;
}

void CCadEntity::DrawRegionHatch(CRenderContext& ctx) {
  CRegionData* data = GetRegionData();
  if (!data || data->m_nHatchStyle < 0 || !ctx.m_pHatchStyles ||
      data->m_nHatchStyle >= ctx.m_pHatchStyles->GetCount())
    return;
  const CHatchStyle* style = ctx.GetHatchStyle(data->m_nHatchStyle);
  if (!style) return;
  bool clip = style->m_bFill || !style->m_Symbols.empty();
  for (const CHatchLine& line : style->m_Lines)
    clip = clip || HasDot(line.m_Linetype) || !line.m_Linetype.m_Symbols.empty();
  if (clip) {
    ctx.SaveDC();
    SetRegionClipPath(ctx);
  }
  if (style->m_bFill) {
    const int16_t fill = data->m_nFillColor;
    const uint8_t transparency = data->m_nTransparency;
    data->m_nFillColor = style->m_nFillColor;
    data->m_nTransparency = style->m_nFillTransparency;
    DrawRegionSolid(ctx, true);
    data->m_nFillColor = fill;
    data->m_nTransparency = transparency;
  }
  // A cache that left anything out (lines beyond its box, families drawn as a fill or their dashes
  // solid, a walk that ran out of dash steps) is laid again once the pass shows what it left out:
  // another zoom, other shortcuts, or a view beyond its box.
  const double pixel = PixelLength(ctx);
  const CExtents2D ext = GetExtents();
  const bool whole = WholeHatchPieces(*this, *data, ctx, *style, ext) <= kMaxWholeHatchPieces;
  const CExtents2D box = whole ? ext : AreaInView(ctx, ext, 0.0);
  const HatchShortcuts shortcuts = ShortcutsInView(*this, *data, ctx, *style, box, pixel, whole);
  if (data->m_pHatchCache && data->m_bHatchCachePartial) {
    CExtents2D shown;
    const bool seen = shown.Intersect(ext, ViewWorld(ctx));
    const HatchShortcuts laid{data->m_hatchFilledLines, data->m_hatchSolidLines};
    if (pixel < 0.5 * data->m_dHatchCachePixel || pixel > 2.0 * data->m_dHatchCachePixel ||
        (seen && !data->m_hatchCacheBox.ContainsRect(shown)) || !(laid == shortcuts))
      data->FreeHatchCache();
  }
  if (!data->m_pHatchCache) {
    data->m_pHatchCache = std::make_unique<CShapeRecordList>();
    data->m_hatchCacheBox = box;
    data->m_dHatchCachePixel = pixel;
    data->m_hatchFilledLines = shortcuts.filled;
    data->m_hatchSolidLines = shortcuts.solid;
    for (size_t i = 0; i < style->m_Lines.size(); ++i) {
      // Many lines closer than a pixel would fill the region anyway: it is filled in their colour.
      if (std::find(shortcuts.filled.begin(), shortcuts.filled.end(), static_cast<int>(i)) !=
          shortcuts.filled.end())
        continue;
      BuildHatchLines(ctx, *style, style->m_Lines[i], whole);
    }
    data->m_bHatchCachePartial = box.Width() < ext.Width() || box.Height() < ext.Height() ||
                                 !shortcuts.filled.empty() || !shortcuts.solid.empty() ||
                                 data->m_pHatchCache->RanShort();
  }
  if (!data->m_hatchFilledLines.empty()) {
    if (!clip) {
      clip = true;
      ctx.SaveDC();
      SetRegionClipPath(ctx);
    }
    const int16_t fill = data->m_nFillColor;
    const uint8_t transparency = data->m_nTransparency;
    for (int i : data->m_hatchFilledLines) {
      if (i >= static_cast<int>(style->m_Lines.size())) continue;
      data->m_nFillColor = style->m_Lines[static_cast<size_t>(i)].m_nColor;
      data->m_nTransparency = 0;
      DrawRegionSolid(ctx, true);
    }
    data->m_nFillColor = fill;
    data->m_nTransparency = transparency;
  }
  if (ctx.m_crForced == kNoColor) {
    ctx.m_crEntity = ctx.GetEntityColor(*this);
    ctx.m_bUseEntityColor = true;
  }
  data->m_pHatchCache->Draw(ctx, this);
  ctx.m_bUseEntityColor = false;
  for (const CHatchLine& line : style->m_Lines)
    if (!line.m_Linetype.m_Symbols.empty()) DrawLinetypeSymbolHatch(ctx, *style, line);
  for (const CHatchSymbol& pattern : style->m_Symbols) DrawSymbolPatternHatch(ctx, *style, pattern);
  if (clip) {
    ctx.RestoreDC();
    ctx.m_crPen = kNoColor;
  }
}

CPoint2D CCadEntity::GetHatchStartPoint(double patternLength, double spacing, double originX, double originY,
                                        double shift, double angle) {
  const CPoint2D c = GetExtents().GetCenter();
  const CPoint2D uv = Rotated(c.x - originX, c.y - originY, -angle);
  double u = uv.x, v = uv.y;
  const bool hasPattern = std::fabs(patternLength) > 1e-6, hasSpacing = std::fabs(spacing) > 1e-6;
  if (hasPattern) u = std::trunc(u / patternLength) * patternLength;
  if (hasSpacing) v = std::trunc(v / spacing) * spacing;
  if (std::fabs(shift) > 1e-7 && hasSpacing) {
    const double t = v * shift / spacing;
    u += hasPattern ? t - std::trunc(t / patternLength) * patternLength : t;
  }
  const CPoint2D back = Rotated(u, v, angle);
  return CPoint2D(originX + back.x, originY + back.y);
}

void CCadEntity::BuildHatchLines(CRenderContext& ctx, const CHatchStyle& style, const CHatchLine& line,
                                 bool whole) {
  CRegionData* data = GetRegionData();
  if (!data || !data->m_pHatchCache) return;
  // Lines are laid over the cache's box only (the whole region unless the pass set a smaller one).
  LayHatchLines(ctx, style, line, data->m_hatchCacheBox.IsZero() ? GetExtents() : data->m_hatchCacheBox,
                whole, *data->m_pHatchCache);
}

CCadEntity::EHatchLay CCadEntity::LayWholeHatch(CRenderContext& ctx, CShapeRecordList& out,
                                                double maxPieces) {
  out.RemoveAll();
  CRegionData* data = GetRegionData();
  const CHatchStyle* style = data ? ctx.GetHatchStyle(data->m_nHatchStyle) : nullptr;
  if (!style) return EHatchLay::none;
  const CExtents2D ext = GetExtents();
  if (!(WholeHatchPieces(*this, *data, ctx, *style, ext) <= maxPieces)) return EHatchLay::tooLarge;
  for (const CHatchLine& line : style->m_Lines) LayHatchLines(ctx, *style, line, ext, true, out);
  if (out.RanShort()) {
    out.RemoveAll();
    return EHatchLay::tooLarge;
  }
  return EHatchLay::laid;
}

void CCadEntity::LayHatchLines(CRenderContext& ctx, const CHatchStyle& style, const CHatchLine& line,
                               CExtents2D box, bool whole, CShapeRecordList& cache) {
  const CRegionData* data = GetRegionData();
  if (!data) return;
  cache.AddPen(line.m_nColor, line.m_nLineweight);
  const CExtents2D ext = GetExtents();
  box.Inflate(g_dDrawingTolerance, g_dDrawingTolerance);
  const double length = 10.0 * std::max(ext.Width(), ext.Height());
  const LineFamily f = MakeFamily(*this, *data, ctx, style, line);
  const double patternLength = f.s * line.m_Linetype.m_dPatternLength;
  // A pattern shorter than a pixel shows as solid lines, unless the hatch is laid whole.
  const bool solid = line.m_Linetype.m_bSolid || DashesSolidInView(f, line, PixelLength(ctx), whole);
  const CPoint2D start =
      GetHatchStartPoint(patternLength, f.spacing, f.origin.x, f.origin.y, f.shift, f.angle);
  const CPoint2D d(length * f.dir.x, length * f.dir.y);
  double lo = 0.0, hi = 0.0, first = 0.0, last = -1.0;
  ProjectBox(box, start, f.normal, &lo, &hi);
  const double spacing = std::fabs(f.spacing);
  StepRange(lo, hi, spacing, &first, &last);
  const double sign = f.spacing < 0.0 ? -1.0 : 1.0;
  const double g = g_dDrawingTolerance;
  for (double j = first; j <= last; j += 1.0) {
    // Line numbers count along the family's own spacing, whose sign may point the other way.
    const int i = static_cast<int>(sign * j);
    const double u = ShiftAlong(i, f.shift, patternLength), v = i * f.spacing;
    CPoint2D base(start.x + u * f.dir.x + v * f.normal.x, start.y + u * f.dir.y + v * f.normal.y);
    CPointList crossings;
    for (int attempt = 0; attempt < kHatchTries; ++attempt) {
      CCadEntity probe(-1);
      probe.SetLinePath(base.x + d.x, base.y + d.y, base.x - d.x, base.y - d.y);
      probe.m_nKind = KIND_LINE;
      crossings.RemoveAll();
      IntersectEntities(*this, probe, crossings);
      crossings.RemoveClosePoints(1e-7);
      if (crossings.GetSize() % 2 == 0) break;
      // Through a vertex: move off it and try again.
      base.x += g;
      base.y += 0.5678 * g;
    }
    const int n = crossings.GetSize();
    if (n == 0 || n % 2 != 0) continue;
    const CPoint2D far(base.x + d.x, base.y + d.y);
    std::vector<CPoint2D> points;
    for (int k = 0; k < n; ++k) points.push_back(*crossings.GetAt(k));
    std::stable_sort(points.begin(), points.end(), [&](const CPoint2D& a, const CPoint2D& b) {
      return std::hypot(a.x - far.x, a.y - far.y) < std::hypot(b.x - far.x, b.y - far.y);
    });
    for (int k = 0; k + 1 < n; k += 2) {
      CPoint2D a = points[k], b = points[k + 1];
      if (!ClipToBox(a, b, box)) continue;
      if (solid) {
        cache.AddLine(a.x, a.y, b.x, b.y, kShapeKeepPen);
      } else {
        // The phase keeps the dashes of every piece aligned to the line's base point.
        const double phase = (base.x - b.x) * f.dir.x + (base.y - b.y) * f.dir.y;
        cache.AddDashedLineWithPhase(b.x, b.y, a.x, a.y, &line.m_Linetype, f.s, kShapeKeepPen, phase);
      }
    }
  }
}

namespace {

// Calls stamp(x, y) at the grid points start + (u0(j) + first + k * step) * dir + j * rowStep * normal
// that lie in the area, for whole j and k, the area walked only where it lies (not the whole grid),
// and at most kMaxStamps times. A step of 0 places one point per row.
template <class Shift, class Stamp>
void WalkGrid(const CExtents2D& area, CPoint2D start, CPoint2D dir, CPoint2D normal, double rowStep, Shift u0,
              double first, double step, Stamp stamp) {
  if (area.IsZero() || !(std::fabs(rowStep) > 0.0)) return;
  double lo = 0.0, hi = 0.0, jFirst = 0.0, jLast = -1.0;
  ProjectBox(area, start, normal, &lo, &hi);
  StepRange(lo, hi, std::fabs(rowStep), &jFirst, &jLast);
  const double sign = rowStep < 0.0 ? -1.0 : 1.0;
  int stamps = 0;
  for (double jj = jFirst; jj <= jLast; jj += 1.0) {
    const int j = static_cast<int>(sign * jj);
    const double shift = u0(j) + first, p = j * rowStep;
    const CPoint2D row(start.x + shift * dir.x + p * normal.x, start.y + shift * dir.y + p * normal.y);
    double kFirst = 0.0, kLast = 0.0;
    if (step > 0.0) {
      ProjectBox(area, row, dir, &lo, &hi);
      StepRange(lo, hi, step, &kFirst, &kLast);
    }
    for (double k = kFirst; k <= kLast; k += 1.0) {
      const double x = row.x + k * step * dir.x, y = row.y + k * step * dir.y;
      if (!area.ContainsPoint(x, y)) continue;
      if (++stamps > kMaxStamps) return;
      stamp(x, y);
    }
  }
}

}  // namespace

void CCadEntity::DrawSymbolPatternHatch(CRenderContext& ctx, const CHatchStyle& style,
                                        const CHatchSymbol& pattern) {
  CRegionData* data = GetRegionData();
  if (!data || !ctx.m_pMapping) return;
  const double a0 = data->m_dHatchAngle + style.m_dAngle;
  const double rowAngle = a0 + pattern.m_dGridAngle;
  const double rotation = a0 + pattern.m_dRotation;
  const double s = data->m_dHatchScale * style.m_dScale / ctx.m_dMmPerUnit * ctx.m_dScale;
  const double dx = AtLeast(s * pattern.m_dDistance1, kMinSymbolStep, pattern.m_dDistance1);
  const double dy = AtLeast(s * pattern.m_dDistance2, kMinSymbolStep, pattern.m_dDistance2);
  const CPoint2D origin(s * pattern.m_dOriginX, s * pattern.m_dOriginY);
  const double shear = dy * std::tan(pattern.m_dSlant);
  const CPoint2D start = GetHatchStartPoint(dx, dy, origin.x, origin.y, shear, rowAngle);
  if (!pattern.m_pSymbol || pattern.m_pSymbol->m_strName.empty()) return;
  const double size = pattern.m_pSymbol->GetBodySize() * pattern.m_dScale * s;
  SymbolStamp stamp;
  if (!RenderSymbolStamp(ctx, *this, *pattern.m_pSymbol, size, rotation, pattern.m_nColor,
                         pattern.m_nLineweight, stamp))
    return;
  const CExtents2D area = AreaInView(ctx, GetExtents(), 2.0 * size);
  const CPoint2D dir(std::cos(rowAngle), std::sin(rowAngle)), normal(-dir.y, dir.x);
  const int w = stamp.image.width(), h = stamp.image.height(), t = stamp.size;
  // Stamps closer than a pixel would not show apart.
  const double step = std::max(std::fabs(dx), PixelLength(ctx));
  const double rowStep = AtLeast(dy, PixelLength(ctx), dy);
  WalkGrid(
      area, start, dir, normal, rowStep,
      [&](int j) {
        const double q = j * shear;
        return q - std::trunc(q / dx) * dx;
      },
      0.0, step,
      [&](double x, double y) {
        DrawTransparentImage(ctx, x, y, stamp.image, stamp.anchorX, stamp.anchorY, w, h, t, t, stamp.key);
      });
}

void CCadEntity::DrawLinetypeSymbolHatch(CRenderContext& ctx, const CHatchStyle& style,
                                         const CHatchLine& line) {
  CRegionData* data = GetRegionData();
  if (!data || !ctx.m_pMapping || line.m_Linetype.m_Symbols.empty()) return;
  const LineFamily f = MakeFamily(*this, *data, ctx, style, line);
  // Stamps closer than a pixel would not show apart; it also bounds the walk of a tiny repeat.
  const double pixel = std::fabs(ctx.m_pMapping->PixelsToLengthX(1));
  for (const CLinetypeSymbolItem& item : line.m_Linetype.m_Symbols) {
    if (!item.m_pSymbol) continue;
    const double repeat = f.s * item.m_dSpacing;
    const double first = f.s * item.m_dOffset;
    const CPoint2D start = GetHatchStartPoint(repeat, f.spacing, f.origin.x, f.origin.y, f.shift, f.angle);
    double rotation = data->m_dHatchAngle + style.m_dAngle + item.m_dAngle;
    if (item.m_bAlign) rotation += f.angle;
    const double size = item.m_pSymbol->GetBodySize() * f.s;
    SymbolStamp stamp;
    if (!RenderSymbolStamp(ctx, *this, *item.m_pSymbol, size, rotation, line.m_nColor, line.m_nLineweight,
                           stamp))
      continue;
    const CExtents2D area = AreaInView(ctx, GetExtents(), 2.0 * size);
    // A repeat of 0 or less places one symbol per line.
    const double step = repeat > 1e-7 ? std::max(repeat, pixel) : 0.0;
    const int w = stamp.image.width(), h = stamp.image.height(), t = stamp.size;
    WalkGrid(
        area, start, f.dir, f.normal, AtLeast(f.spacing, pixel, f.spacing),
        [&](int j) { return ShiftAlong(j, f.shift, repeat); }, first, step,
        [&](double x, double y) {
          DrawTransparentImage(ctx, x, y, stamp.image, stamp.anchorX, stamp.anchorY, w, h, t, t, stamp.key);
        });
  }
}

void CCadEntity::DrawTransparentImage(CRenderContext& ctx, double x, double y, const QImage& source,
                                      int anchorX, int anchorY, int sourceWidth, int sourceHeight,
                                      int targetWidth, int targetHeight, uint32_t transparent) {
  if (!ctx.m_pDC || !ctx.m_pMapping || source.isNull()) return;
  const int px = ctx.m_pMapping->ToPixelX(x) - anchorX, py = ctx.m_pMapping->ToPixelY(y) - anchorY;
  // Stamps rendered here come keyed already; other sources are keyed on the way.
  const QImage keyed = source.hasAlphaChannel() ? source : KeyedImage(source, transparent);
  if (targetWidth < kStampTile && targetHeight < kStampTile) {
    ctx.m_pDC->drawImage(QRect(px, py, targetWidth, targetHeight), keyed,
                         QRect(0, 0, sourceWidth, sourceHeight));
    return;
  }
  const int nx = targetWidth / kStampTile + 1, ny = targetHeight / kStampTile + 1;
  const int tw = targetWidth / nx, th = targetHeight / ny, sw = sourceWidth / nx, sh = sourceHeight / ny;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      ctx.m_pDC->drawImage(QRect(px + i * tw, py + j * th, tw, th), keyed, QRect(i * sw, j * sh, sw, sh));
}
