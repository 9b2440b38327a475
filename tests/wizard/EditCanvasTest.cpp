// The editing canvases' base driven through its widget: notifications, measuring, zoom, paint cache.
#include "wizard/EditCanvas.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "drawing/model/EntityKinds.h"
#include "platform/MessageRecorder.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"
#include "ui/TextLabel.h"

namespace {

// Counts the drawing passes of both layers.
class CCountingCanvas : public CEditCanvas {
 public:
  // Tests take this before and after a repaint: unchanged means the content came from the cache,
  // one more means it was drawn anew.
  int m_nContentDraws = 0;
  int m_nDynamicDraws = 0;

 protected:
  void DrawContent(QPainter& dc) override {
    ++m_nContentDraws;
    dc.drawLine(0, 0, 100, 100);
  }
  // Counts, then hands over to the base, which paints the crosshair, tip labels, hover marker and
  // preview that the pixel checks below look for.
  void DrawDynamic(QPainter& dc) override {
    ++m_nDynamicDraws;
    CEditCanvas::DrawDynamic(dc);
  }
};

class EditCanvasTest : public ::testing::Test {
 protected:
  // The numbers in the tests rest on this 400 x 300 window: the fitted size of 396 x 296 and the
  // right edge at 400 where a tip label changes sides.
  void SetUp() override {
    m_canvas.resize(400, 300);
    m_canvas.show();
    m_canvas.ZoomCanvasExtents();
  }
  CCountingCanvas m_canvas;
  platform::ScopedMessageRecorder m_messages;
};

TEST_F(EditCanvasTest, StatusTextNotifiesOncePerSet) {
  // A spy counts from its construction on, so notifications sent during SetUp are not in the
  // totals.
  QSignalSpy status(&m_canvas, &CEditCanvas::statusTextChanged);
  m_canvas.SetStatusText(std::string("first"));
  EXPECT_EQ(status.count(), 1);
  EXPECT_EQ(m_canvas.GetStatusText(), "first");
  m_canvas.SetStatusText(std::string("first"));  // the same text notifies again
  EXPECT_EQ(status.count(), 2);
  // The numeric overload looks the text up by its identifier and notifies once, like the string
  // one.
  m_canvas.SetStatusText(64126u);
  EXPECT_EQ(status.count(), 3);
  EXPECT_EQ(m_canvas.GetStatusText(), "Click the second point : ");

  QSignalSpy committed(&m_canvas, &CEditCanvas::editCommitted);
  // Committing has its own signal and leaves the status count at 3.
  m_canvas.NotifyEditCommitted();
  EXPECT_EQ(committed.count(), 1);
  EXPECT_EQ(status.count(), 3);
}

TEST_F(EditCanvasTest, StartMeasureWaitsForTheFirstPoint) {
  QSignalSpy status(&m_canvas, &CEditCanvas::statusTextChanged);
  EXPECT_EQ(m_canvas.GetMeasureState(), 0);
  // State 0 is idle and 1 waits for the first point; the prompt is set with a single notification.
  m_canvas.StartMeasure();
  EXPECT_EQ(m_canvas.GetMeasureState(), 1);
  EXPECT_EQ(m_canvas.GetStatusText(), "Click the first point of the segment to measure...");
  EXPECT_EQ(status.count(), 1);
}

TEST_F(EditCanvasTest, WheelZoomsOnlyInsideTheCanvas) {
  EXPECT_EQ(m_canvas.GetTotalSize(), QSize(396, 296));
  const QPoint inside = m_canvas.mapToGlobal(QPoint(10, 10));
  const QPoint outside = m_canvas.mapToGlobal(QPoint(450, 10));
  // The real cursor is put inside and not moved again, so the outside case shows that the point
  // passed in decides, not the cursor.
  QCursor::setPos(inside);
  struct Case {
    QPoint point;
    int delta;
    QSize total;
  };
  // The cases build on each other: 396 x 1.5 = 594, then 891; 891 x 0.6666666 = 593.99 gives 593.
  // The last would give 395 x 295, smaller than the window, so the size returns to 396 x 296.
  const Case cases[] = {
      {inside, 120, QSize(594, 444)},
      {outside, 120, QSize(594, 444)},  // outside the window rectangle: nothing
      {inside, 120, QSize(891, 666)},
      {inside, -120, QSize(593, 443)},  // 0.6666666, truncated
      {inside, 0, QSize(396, 296)},     // zero zooms out: below the window it fits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_canvas.ZoomCanvasByWheel(Qt::NoModifier, c.delta, c.point), 0);
    EXPECT_EQ(m_canvas.GetTotalSize(), c.total) << c.delta;
  }
}

TEST_F(EditCanvasTest, ZoomingPastTheLimitChangesNothing) {
  // A factor of 1.5 would take the width to 45000 but the height only to 3000; one side past the
  // limit is enough to leave both as they were.
  m_canvas.SetScrollSizes(30000, 2000);
  m_canvas.ZoomCanvasAtCursor(1.5, false);
  EXPECT_EQ(m_canvas.GetTotalSize(), QSize(30000, 2000));
}

TEST_F(EditCanvasTest, MoveControlByKeepsTheSize) {
  QDialog dialog;
  dialog.resize(500, 400);
  // The dialog is the button's parent and deletes it.
  QPushButton* button = new QPushButton(&dialog);
  button->setGeometry(20, 30, 80, 25);
  CEditCanvas::MoveControlBy(&dialog, button, 15, -10);
  EXPECT_EQ(button->geometry(), QRect(35, 20, 80, 25));
  // The offset counts from where the previous move left the button: 35 - 35 = 0.
  CEditCanvas::MoveControlBy(&dialog, button, -35, 0);
  EXPECT_EQ(button->geometry(), QRect(0, 20, 80, 25));
}

TEST_F(EditCanvasTest, PlainRepaintReusesTheCacheAndRedrawRebuildsIt) {
  // Without an exposed window the paint counters could stay still, so the test stops here if it
  // does not appear.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
  m_canvas.RedrawCanvas();
  ASSERT_TRUE(m_canvas.IsCacheValid());
  // Baselines are taken instead of fixed totals because showing the window may already have
  // painted an unknown number of times.
  const int content = m_canvas.m_nContentDraws;
  const int dynamic = m_canvas.m_nDynamicDraws;
  ASSERT_GE(content, 1);
  // repaint() paints before it returns, unlike update(), so the counters can be read on the next
  // line.
  m_canvas.viewport()->repaint();
  EXPECT_EQ(m_canvas.m_nContentDraws, content);
  EXPECT_EQ(m_canvas.m_nDynamicDraws, dynamic + 1);
  m_canvas.RedrawCanvas();
  EXPECT_EQ(m_canvas.m_nContentDraws, content + 1);
  EXPECT_EQ(m_canvas.m_nDynamicDraws, dynamic + 2);
}

TEST_F(EditCanvasTest, CrosshairInvertsTheLinesThroughTheCursor) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
  QTest::mouseMove(m_canvas.viewport(), QPoint(200, 150));
  // At the fitted zoom one drawing unit is one pixel, so the cursor point equals the viewport
  // position.
  ASSERT_EQ(m_canvas.GetCursorPoint().x, 200.0);
  ASSERT_EQ(m_canvas.GetCursorPoint().y, 150.0);
  const QImage on = m_canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // White under a white contrast pen turns black; away from the lines the page stays white.
  EXPECT_EQ(on.pixel(200, 20) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(on.pixel(20, 150) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(on.pixel(204, 154) & 0xFFFFFF, 0x000000u);  // the pick box corner
  EXPECT_EQ(on.pixel(300, 20) & 0xFFFFFF, 0xFFFFFFu);
  // The flag is read while painting: the next grab shows the change without a call to
  // RedrawCanvas.
  m_canvas.m_bShowCrosshair = false;
  const QImage off = m_canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(off.pixel(200, 20) & 0xFFFFFF, 0xFFFFFFu);
}

// Grabbing renders the viewport, so a call also runs a dynamic pass. The mask drops the alpha byte
// and leaves 0xRRGGBB.
QRgb PixelAt(CEditCanvas& canvas, int x, int y) {
  return canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y) & 0xFFFFFF;
}

TEST_F(EditCanvasTest, TipLabelFollowsTheCursorAndIsRebuiltOnEveryMove) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
  m_canvas.SetTipText("12345");
  QTest::mouseMove(m_canvas.viewport(), QPoint(100, 100));
  ASSERT_EQ(m_canvas.GetTipLabels().size(), 1u);
  // Good only until the next mouse move, which rebuilds the labels; the checks further down fetch
  // the label again.
  const CTextLabel& label = *m_canvas.GetTipLabels()[0];
  EXPECT_EQ(label.m_lines, std::vector<std::string>{"12345"});
  // The label sits 10 pixels right of and below the cursor: 100 + 10.
  EXPECT_EQ(label.m_x, 110);
  EXPECT_EQ(label.m_y, 110);
  EXPECT_EQ(label.m_crBackground, 0xE1FFFFu);  // kind 0 keeps the default
  // Drawn in the dynamic layer with its background (0x00BBGGRR), clear of the crosshair.
  EXPECT_EQ(PixelAt(m_canvas, 113, 113), 0xFFFFE1u);

  // Near the right edge (window right 400, 5 characters of 7 pixels plus 10): left of the cursor.
  const int viewportLeft = m_canvas.viewport()->mapTo(&m_canvas, QPoint(0, 0)).x();
  struct Case {
    int x;
    int labelX;
  } cases[] = {{355 - viewportLeft, 365 - viewportLeft}, {356 - viewportLeft, 356 - viewportLeft - 35}};
  for (const Case& c : cases) {
    QTest::mouseMove(m_canvas.viewport(), QPoint(c.x, 50));
    ASSERT_EQ(m_canvas.GetTipLabels().size(), 1u) << c.x;
    EXPECT_EQ(m_canvas.GetTipLabels()[0]->m_x, c.labelX) << c.x;
    EXPECT_EQ(m_canvas.GetTipLabels()[0]->m_y, 60);
  }

  // With an empty text the next move removes the old label and adds none.
  m_canvas.SetTipText("");
  QTest::mouseMove(m_canvas.viewport(), QPoint(120, 100));
  EXPECT_TRUE(m_canvas.GetTipLabels().empty());
  m_canvas.SetTipText("tip");
  m_canvas.m_bShowCrosshair = false;  // the crosshair flag governs the labels
  QTest::mouseMove(m_canvas.viewport(), QPoint(130, 100));
  EXPECT_TRUE(m_canvas.GetTipLabels().empty());
}

TEST_F(EditCanvasTest, AddTipLabelStylesByKind) {
  // Labels added directly keep the given position, without the 10 pixel offset, and are appended
  // in call order.
  m_canvas.AddTipLabel(1, "a", 5, 6);
  m_canvas.AddTipLabel(0, "b", 7, 8);
  ASSERT_EQ(m_canvas.GetTipLabels().size(), 2u);
  EXPECT_EQ(m_canvas.GetTipLabels()[0]->m_crBackground, 0xFFFF80u);
  EXPECT_EQ(m_canvas.GetTipLabels()[1]->m_crBackground, 0xE1FFFFu);
  EXPECT_EQ(m_canvas.GetTipLabels()[1]->m_x, 7);
  EXPECT_EQ(m_canvas.GetTipLabels()[1]->m_y, 8);
}

TEST_F(EditCanvasTest, HoverMarkerAndPreviewAreDrawnOnlyInTheDynamicLayer) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
  // Crosshair lines would invert pixels sampled below, so they are turned off first.
  m_canvas.m_bShowCrosshair = false;
  m_canvas.RedrawCanvas();
  const int content = m_canvas.m_nContentDraws;
  EXPECT_EQ(PixelAt(m_canvas, 250, 50), 0xFFFFFFu);

  // The marker: "GripSizePixel" 4 each way (right and bottom outside), filled yellow, framed.
  m_canvas.SetHoverPoint(CPoint2D(250, 50), true);
  m_canvas.viewport()->repaint();
  EXPECT_EQ(PixelAt(m_canvas, 250, 50), 0xFFFF00u);
  EXPECT_EQ(PixelAt(m_canvas, 246, 46), 0x000000u);
  // 250 + 4 = 254 is already outside, which makes 253 the last framed pixel.
  EXPECT_EQ(PixelAt(m_canvas, 253, 53), 0x000000u);
  EXPECT_EQ(PixelAt(m_canvas, 254, 54), 0xFFFFFFu);
  // Not while an action runs.
  m_canvas.StartMeasure();
  m_canvas.viewport()->repaint();
  EXPECT_EQ(PixelAt(m_canvas, 250, 50), 0xFFFFFFu);

  // The measuring line is the preview entity, from the first point to the cursor.
  QTest::mouseMove(m_canvas.viewport(), QPoint(60, 200));
  QTest::mouseClick(m_canvas.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 200));
  // One point gives no line yet; the preview appears with the next move.
  EXPECT_EQ(m_canvas.GetPreviewEntity().GetType(), KIND_EMPTY);
  QTest::mouseMove(m_canvas.viewport(), QPoint(160, 200));
  EXPECT_EQ(m_canvas.GetPreviewEntity().GetType(), KIND_LINE);
  EXPECT_NE(PixelAt(m_canvas, 110, 200), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(m_canvas, 110, 205), 0xFFFFFFu);
  // The second click ends the measurement: the state returns to idle, the preview is emptied and
  // the result, 160 - 60 = 100 along x, stays in the status text.
  QTest::mouseClick(m_canvas.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 200));
  EXPECT_EQ(m_canvas.GetMeasureState(), 0);
  EXPECT_EQ(m_canvas.GetPreviewEntity().GetType(), KIND_EMPTY);
  EXPECT_EQ(m_canvas.GetStatusText(), "dx = 100.00 mm, dy = 0.00 mm, d = 100.00 mm, alpha = 0.00°");
  EXPECT_EQ(PixelAt(m_canvas, 110, 200), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(m_canvas, 250, 50), 0xFFFF00u);  // idle again: the marker is back
  // Hovering, measuring and all the grabs since the baseline were served from the cached content.
  EXPECT_EQ(m_canvas.m_nContentDraws, content);
  EXPECT_TRUE(m_canvas.IsCacheValid());
}

TEST_F(EditCanvasTest, CoordinatesGoToTheStatusTextInTheDisplayUnit) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
  QSignalSpy status(&m_canvas, &CEditCanvas::statusTextChanged);
  QTest::mouseMove(m_canvas.viewport(), QPoint(123, 45));
  EXPECT_EQ(status.count(), 0);  // off by default
  EXPECT_EQ(m_canvas.GetStatusText(), "");

  m_canvas.m_bShowCoordinates = true;
  QTest::mouseMove(m_canvas.viewport(), QPoint(124, 45));
  EXPECT_EQ(m_canvas.GetStatusText(), "124.00 mm, 45.00 mm");
  EXPECT_EQ(status.count(), 1);

  // The global is pointed at a local object, so it must be put back before the test ends. The
  // checks in between are EXPECTs, which do not return early and so cannot skip the restore.
  CRasterUnit* saved = g_pUnits;
  testsupport::ScratchFolder dir;
  const CIniFile ini(dir.File("Settings.ini"));
  CRasterUnit units(ini);
  units.SetUnitCode(1, ini);
  g_pUnits = &units;
  QTest::mouseMove(m_canvas.viewport(), QPoint(127, 254));
  // 127 / 25.4 = 5 and 254 / 25.4 = 10; inches show three decimals where millimetres show two.
  EXPECT_EQ(m_canvas.GetStatusText(), "5.000 in, 10.000 in");
  QTest::mouseMove(m_canvas.viewport(), QPoint(123, 45));
  EXPECT_EQ(m_canvas.GetStatusText(), "4.843 in, 1.772 in");
  g_pUnits = saved;

  // While measuring the read-out has the status line.
  m_canvas.StartMeasure();
  QTest::mouseMove(m_canvas.viewport(), QPoint(123, 45));
  QTest::mouseClick(m_canvas.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(123, 45));
  QTest::mouseMove(m_canvas.viewport(), QPoint(153, 85));
  // Coordinates are still switched on, yet the prompt and the measure take the line. From (123,
  // 45) to (153, 85) is 30 and 40, so d = 50 and alpha = atan(40 / 30); dy is positive downwards.
  EXPECT_EQ(m_canvas.GetStatusText(),
            "Click the second point : dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°");
}

}  // namespace
