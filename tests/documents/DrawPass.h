// A drawing pass into an image for document tests: the image filled with a background colour and
// a mapping of scale pixels per unit with y up.
#pragma once

#include <QImage>
#include <QPainter>

#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"

struct Pass {
  Pass(int width, int height, double scale, double originX, double originY,
       Qt::GlobalColor background = Qt::green)
      : image(width, height, QImage::Format_RGB32), painter(&image) {
    image.fill(background);
    map.scaleX = scale;
    map.scaleY = -scale;
    map.originX = originX;
    map.originY = originY;
    ctx.m_pDC = &painter;
    ctx.m_pMapping = &map;
  }
  // Pixels of exactly the colour.
  int Count(QRgb colour) const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  QImage image;
  QPainter painter;
  CWorldToPixel map;
  CRenderContext ctx;
};
