// A window that shows the DXF drawing of a drawing object by its view record and pans it by dragging
// with the left or middle button. It paints through an off-screen image.
#pragma once

#include <QWidget>
#include <cstdint>

class CDxfDrawing;
class QPainter;

class CDxfPreviewWnd : public QWidget {
 public:
  explicit CDxfPreviewWnd(QWidget* parent = nullptr) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // The drawing shown; not owned; may be null.
  void SetDrawing(CDxfDrawing* drawing) { m_pDrawing = drawing; }
  CDxfDrawing* GetDrawing() const { return m_pDrawing; }

  // Paints the client area: nothing without a drawing object, black without a drawing, else the drawing.
  void OnPaint(QPainter& dc);
  // Client coordinates of the mouse.
  void OnButtonDown(int x, int y);
  void OnButtonUp();
  void OnMouseMove(int x, int y);
  bool IsPanning() const { return m_nPanning != 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CDxfDrawing* m_pDrawing = nullptr;
  int32_t m_nLastX = 0, m_nLastY = 0;
  uint32_t m_nPanning = 0;
};
