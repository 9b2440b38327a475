// What the drawing-model benchmarks share to draw into an image: a palette of fixed colours and a
// render context on a painter, begun.
#pragma once

#include <QPainter>

#include "drawing/model/ColorPalette.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"

namespace benchdraw {

class BenchPalette : public IColorPalette {
 public:
  uint32_t GetColor(int index) const override { return static_cast<uint32_t>(index) * 0x010203u; }
  void SetBackgroundWhite(bool) override {}
};

// Points ctx at the painter, mapping, palette, visible world and linetypes, and begins drawing.
inline void BeginImageDraw(CRenderContext& ctx, QPainter& painter, CWorldToPixel& map, IColorPalette& palette,
                           CExtents2D& world, CLinetypeTable* linetypes) {
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pPalette = &palette;
  ctx.m_pVisibleExtents = &world;
  ctx.m_pLinetypes = linetypes;
  ctx.BeginDraw();
}

}  // namespace benchdraw
