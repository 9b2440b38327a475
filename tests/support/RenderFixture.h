// A drawing pass into an image: a small palette, a 1 pixel per unit mapping (y up) and the start-up
// precision.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "support/EntityFixture.h"
#include "support/GoldenImage.h"

class TestPalette : public IColorPalette {
 public:
  // Colours are 0x00BBGGRR, so index 1 is red and 5 is blue. Indexes 0 and 7 start out black,
  // which shows on the fixture's white image.
  uint32_t GetColor(int index) const override {
    switch (index) {
      case 0:
      case 7:
        return m_white ? 0xFFFFFF : 0;
      case 1:
        return 0x0000FF;
      case 3:
        return 0x00FF00;
      case 5:
        return 0xFF0000;
      default:
        // The remaining indexes from 0 to 255 are grey; -1 or 256 gives black.
        return index >= 0 && index < 256 ? 0x808080 : 0;
    }
  }
  void SetBackgroundWhite(bool white) override { m_white = white; }
  bool m_white = false;
};

class RenderTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_image = QImage(200, 100, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    // World (0, 0) at pixel (0, 100): y up.
    m_map.scaleX = 1.0;
    // The negative scale turns y over: world (30, 40) lands on pixel (30, 60), and world y 0 falls
    // just below the last row, 99.
    m_map.scaleY = -1.0;
    m_map.originX = 0.0;
    m_map.originY = 100.0;
    m_painter = std::make_unique<QPainter>(&m_image);
    m_ctx.m_pDC = m_painter.get();
    m_ctx.m_pMapping = &m_map;
    m_ctx.m_pPalette = &m_palette;
  }
  void TearDown() override {
    // A test that stops early can leave the pass open; it is closed while the painter that the
    // context points at still exists.
    if (m_ctx.m_bInPass) m_ctx.EndDraw();
    m_painter.reset();
    EntityTest::TearDown();
  }
  // 0x00BBGGRR of an image pixel.
  uint32_t Pixel(int x, int y) const {
    // QRgb is 0xAARRGGBB, so red and blue change places to match the palette's colours: 0xFFFF0000
    // becomes 0x0000FF.
    const QRgb p = m_image.pixel(x, y);
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
  }
  int CountPixels(uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < m_image.height(); ++y)
      for (int x = 0; x < m_image.width(); ++x) n += Pixel(x, y) == colour;
    return n;
  }

  QImage m_image;
  CWorldToPixel m_map;
  TestPalette m_palette;
  std::unique_ptr<QPainter> m_painter;
  CRenderContext m_ctx;
};
