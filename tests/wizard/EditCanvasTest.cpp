// The editing canvases' base driven through its widget: notifications, measuring, zoom, paint cache.
#include "wizard/EditCanvas.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/MessageRecorder.h"

namespace {

// Counts the drawing passes of both layers.
class CCountingCanvas : public CEditCanvas {
 public:
  int m_nContentDraws = 0;
  int m_nDynamicDraws = 0;

 protected:
  void DrawContent(QPainter& dc) override {
    ++m_nContentDraws;
    dc.drawLine(0, 0, 100, 100);
  }
  void DrawDynamic(QPainter& dc) override {
    ++m_nDynamicDraws;
    CEditCanvas::DrawDynamic(dc);
  }
};

class EditCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_canvas.resize(400, 300);
    m_canvas.show();
    m_canvas.ZoomCanvasExtents();
  }
  CCountingCanvas m_canvas;
  platform::ScopedMessageRecorder m_messages;
};

TEST_F(EditCanvasTest, StatusTextNotifiesOncePerSet) {
  QSignalSpy status(&m_canvas, &CEditCanvas::statusTextChanged);
  m_canvas.SetStatusText(std::string("first"));
  EXPECT_EQ(status.count(), 1);
  EXPECT_EQ(m_canvas.GetStatusText(), "first");
  m_canvas.SetStatusText(std::string("first"));  // the same text notifies again
  EXPECT_EQ(status.count(), 2);
  m_canvas.SetStatusText(64126u);
  EXPECT_EQ(status.count(), 3);
  EXPECT_EQ(m_canvas.GetStatusText(), "Click the second point : ");

  QSignalSpy committed(&m_canvas, &CEditCanvas::editCommitted);
  m_canvas.NotifyEditCommitted();
  EXPECT_EQ(committed.count(), 1);
  EXPECT_EQ(status.count(), 3);
}

TEST_F(EditCanvasTest, StartMeasureWaitsForTheFirstPoint) {
  QSignalSpy status(&m_canvas, &CEditCanvas::statusTextChanged);
  EXPECT_EQ(m_canvas.GetMeasureState(), 0);
  m_canvas.StartMeasure();
  EXPECT_EQ(m_canvas.GetMeasureState(), 1);
  EXPECT_EQ(m_canvas.GetStatusText(), "Click the first point of the segment to measure...");
  EXPECT_EQ(status.count(), 1);
}

TEST_F(EditCanvasTest, WheelZoomsOnlyInsideTheCanvas) {
  EXPECT_EQ(m_canvas.GetTotalSize(), QSize(396, 296));
  const QPoint inside = m_canvas.mapToGlobal(QPoint(10, 10));
  const QPoint outside = m_canvas.mapToGlobal(QPoint(450, 10));
  QCursor::setPos(inside);
  struct Case {
    QPoint point;
    int delta;
    QSize total;
  };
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
  m_canvas.SetScrollSizes(30000, 2000);
  m_canvas.ZoomCanvasAtCursor(1.5, false);
  EXPECT_EQ(m_canvas.GetTotalSize(), QSize(30000, 2000));
}

TEST_F(EditCanvasTest, MoveControlByKeepsTheSize) {
  QDialog dialog;
  dialog.resize(500, 400);
  QPushButton* button = new QPushButton(&dialog);
  button->setGeometry(20, 30, 80, 25);
  CEditCanvas::MoveControlBy(&dialog, button, 15, -10);
  EXPECT_EQ(button->geometry(), QRect(35, 20, 80, 25));
  CEditCanvas::MoveControlBy(&dialog, button, -35, 0);
  EXPECT_EQ(button->geometry(), QRect(0, 20, 80, 25));
}

TEST_F(EditCanvasTest, PlainRepaintReusesTheCacheAndRedrawRebuildsIt) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
  m_canvas.RedrawCanvas();
  ASSERT_TRUE(m_canvas.IsCacheValid());
  const int content = m_canvas.m_nContentDraws;
  const int dynamic = m_canvas.m_nDynamicDraws;
  ASSERT_GE(content, 1);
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
  ASSERT_EQ(m_canvas.GetCursorPoint().x, 200.0);
  ASSERT_EQ(m_canvas.GetCursorPoint().y, 150.0);
  const QImage on = m_canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // White under a white contrast pen turns black; away from the lines the page stays white.
  EXPECT_EQ(on.pixel(200, 20) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(on.pixel(20, 150) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(on.pixel(204, 154) & 0xFFFFFF, 0x000000u);  // the pick box corner
  EXPECT_EQ(on.pixel(300, 20) & 0xFFFFFF, 0xFFFFFFu);
  m_canvas.m_bShowCrosshair = false;
  const QImage off = m_canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(off.pixel(200, 20) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
