// The DXF preview window: off-screen painting and panning by drag.
#include "documents/dxf/gui/DxfPreviewWnd.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "documents/DxfDrawing.h"

// Paints a drawing through an off-screen image and turns mouse drags into shifts of its view
// origin. A press stores the position, accepted moves shift the view by the step since then and
// store the new position, and a release ends the drag.
void CDxfPreviewWnd::OnPaint(QPainter& dc) {
  if (!m_pDrawing) return;
  const QRect client = rect();
  if (!m_pDrawing->GetHandle()) {
    dc.fillRect(client, Qt::black);
    return;
  }
  if (client.isEmpty()) return;
  QImage buffer(client.size(), QImage::Format_RGB32);
  buffer.fill(Qt::black);
  {
    QPainter memory(&buffer);
    m_pDrawing->Paint(memory);
  }
  dc.drawImage(client.topLeft(), buffer);
}

void CDxfPreviewWnd::OnButtonDown(int x, int y) {
  m_nLastX = x;
  m_nLastY = y;
  m_nPanning = 1;
}

void CDxfPreviewWnd::OnButtonUp() { m_nPanning = 0; }

void CDxfPreviewWnd::OnMouseMove(int x, int y) {
  // A rejected move leaves the last position as it was, so on return the view shifts by the whole
  // distance at once.
  if (!m_nPanning || !rect().contains(x, y) || !m_pDrawing || !m_pDrawing->GetHandle()) return;
  DxfView view;
  m_pDrawing->GetView(view);
  // Drawing units per pixel: at 4 pixels per unit and zoom 2, k is 0.125, so dragging 16 pixels
  // right lowers originX by 2.
  const double k = 1.0 / (view.pixelsPerUnit * view.zoom);
  // A zero scale gives an infinite k; the view then stays as it is.
  if (std::isfinite(k)) {
    view.originX -= (x - m_nLastX) * k;
    view.originY += (y - m_nLastY) * k;
    m_pDrawing->SetView(view);
  }
  repaint();
  m_nLastX = x;
  m_nLastY = y;
}

void CDxfPreviewWnd::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  OnPaint(dc);
}

void CDxfPreviewWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    const QPoint p = event->position().toPoint();
    OnButtonDown(p.x(), p.y());
  }
  QWidget::mousePressEvent(event);
}

void CDxfPreviewWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) OnButtonUp();
  QWidget::mouseReleaseEvent(event);
}

void CDxfPreviewWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  OnMouseMove(p.x(), p.y());
  QWidget::mouseMoveEvent(event);
}
