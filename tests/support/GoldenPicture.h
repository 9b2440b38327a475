// Drawing a whole drawing into a picture and comparing it with a reviewed picture under
// tests/data/render/ (QM_UPDATE_GOLDEN=1 rewrites the reviewed picture).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "drawing/model/Extents2D.h"
#include "drawing/model/RBKCurves.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"

// Every entity on white, 1 pixel per unit with y up from originY, in quarter-millimetre units
// (0.25 mm lines are 1 pixel) with the drawing factor keeping one unit per pattern unit. A draw
// step, when given, draws in place of each entity's own drawing.
inline QImage DrawIntoPicture(CRBKCurves& drawing, IColorPalette& palette, int width, int height,
                              double originY, CExtents2D window,
                              const std::function<void(CRenderContext&)>& draw = {}) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  CWorldToPixel map;
  map.scaleX = 1.0;
  map.scaleY = -1.0;
  map.originY = originY;
  QPainter painter(&image);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pPalette = &palette;
  ctx.m_pVisibleExtents = &window;
  ctx.m_pHatchStyles = drawing.GetHatchStyleTable();
  ctx.m_pLinetypes = drawing.GetLinetypeTable();
  ctx.m_dMmPerUnit = 0.25;
  ctx.m_dDrawingFactor = 0.25;
  EXPECT_EQ(ctx.BeginDraw(), 1);
  ctx.m_pLayers = drawing.GetLayerTable();
  if (draw)
    draw(ctx);
  else
    for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->Draw(ctx);
  ctx.EndDraw();
  return image;
}
