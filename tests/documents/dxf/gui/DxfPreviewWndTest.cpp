// The DXF preview window: painting with and without a drawing, and panning by drag.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "documents/DxfDrawing.h"
#include "documents/dxf/gui/DxfPreviewWnd.h"
#include "support/GoldenImage.h"
#include "support/TestSupport.h"

namespace {

// OnPaint is called directly on an image, so the window need not be shown. The grey fill makes
// pixels that were not painted recognisable.
QImage PaintWindow(CDxfPreviewWnd& wnd) {
  QImage image(wnd.size(), QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter painter(&image);
  wnd.OnPaint(painter);
  return image;
}

// One drawing unit covers zoom * ppu pixels, the factor that turns mouse distances into origin
// shifts in the tests below.
DxfView ViewFor(const CDxfPreviewWnd& wnd, double zoom, double ppu) {
  DxfView v;
  v.live = 1;
  v.right = wnd.width();
  v.bottom = wnd.height();
  v.zoom = zoom;
  v.pixelsPerUnit = ppu;
  v.visMinX = v.visMinY = -1e6;
  v.visMaxX = v.visMaxY = 1e6;
  v.lineweightDivisor = 1;
  return v;
}

TEST(DxfPreviewWnd, PaintsNothingOrBlackWithoutDrawing) {
  CDxfPreviewWnd wnd;
  wnd.resize(40, 30);
  const QImage none = PaintWindow(wnd);
  // Without a drawing the grey fill stays untouched. A drawing that is set but not yet created, as
  // in the next step, paints black instead.
  EXPECT_EQ(QColor(Qt::gray).rgb(), none.pixel(20, 15));
  CDxfDrawing drawing;
  wnd.SetDrawing(&drawing);
  const QImage black = PaintWindow(wnd);
  EXPECT_EQ(qRgb(0, 0, 0), black.pixel(0, 0));
  EXPECT_EQ(qRgb(0, 0, 0), black.pixel(39, 29));
  ASSERT_EQ(1, drawing.Create());
  drawing.SetView(ViewFor(wnd, 1, 1));
  drawing.AddLine(0, 15, 40, 15);
  const QImage drawn = PaintWindow(wnd);
  // The view leaves blackBackground unset, so the background is white and the line black.
  EXPECT_EQ(qRgb(255, 255, 255), drawn.pixel(5, 5));
  EXPECT_EQ(qRgb(0, 0, 0), drawn.pixel(20, 15));
}

TEST(DxfPreviewWnd, DragPansTheOrigin) {
  CDxfPreviewWnd wnd;
  wnd.resize(100, 100);
  CDxfDrawing drawing;
  ASSERT_EQ(1, drawing.Create());
  wnd.SetDrawing(&drawing);
  drawing.SetView(ViewFor(wnd, 2, 5));
  DxfView v;

  wnd.OnMouseMove(60, 50);  // no button pressed: no pan
  drawing.GetView(v);
  EXPECT_EQ(0.0, v.originX);

  wnd.OnButtonDown(50, 50);
  wnd.OnMouseMove(60, 50);
  drawing.GetView(v);
  // With zoom 2 and 5 pixels per unit, 10 pixels are one unit. Dragging right lowers originX by 1;
  // dragging down, below, raises originY by 1.
  EXPECT_DOUBLE_EQ(-1.0, v.originX);
  EXPECT_DOUBLE_EQ(0.0, v.originY);
  wnd.OnMouseMove(60, 60);
  drawing.GetView(v);
  EXPECT_DOUBLE_EQ(1.0, v.originY);
  // The far edge moves with the origin: 100 pixels are 10 units, so farX is -1 + 10 = 9.
  EXPECT_DOUBLE_EQ(-1.0 + 100 / 10.0, v.farX);
  wnd.OnMouseMove(500, 60);  // outside the window: no pan, the last point stays
  wnd.OnMouseMove(70, 60);
  drawing.GetView(v);
  // Measured from the last accepted point, x = 60, the move to 70 is one more unit.
  EXPECT_DOUBLE_EQ(-2.0, v.originX);
  wnd.OnButtonUp();
  wnd.OnMouseMove(90, 60);
  drawing.GetView(v);
  EXPECT_DOUBLE_EQ(-2.0, v.originX);
}

TEST(DxfPreviewWnd, ScreenshotOverCorpusFile) {
  // The bundled font replaces Times New Roman, so the text in the image does not depend on the
  // fonts installed.
  const int fontId = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  QFont::insertSubstitution("Times New Roman", QFontDatabase::applicationFontFamilies(fontId).at(0));
  CDxfPreviewWnd wnd;
  wnd.resize(400, 300);
  CDxfDrawing drawing;
  ASSERT_EQ(1, drawing.Create());
  ASSERT_EQ(1, drawing.LoadFile(testsupport::DataPath("dxf/ezdxf/6_closed_loop_with_arcs.dxf"), nullptr));
  wnd.SetDrawing(&drawing);
  DxfView v = ViewFor(wnd, 1, 1.2);
  v.blackBackground = 1;
  v.originX = 100;
  v.originY = 50;
  drawing.SetView(v);
  wnd.OnButtonDown(100, 100);
  // At 1.2 pixels per unit the origin goes from (100, 50) to about (66.7, 33.3).
  wnd.OnMouseMove(140, 80);  // the drawing follows the mouse: right and up
  ExpectMatchesGolden(wnd.grab().toImage().convertToFormat(QImage::Format_RGB32), "dxf_preview_window");
}

}  // namespace
