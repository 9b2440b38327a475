// The editing canvases' shared base: paint, crosshair, zoom, measuring and parent notifications.
#include "wizard/EditCanvas.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

wizard::SPixSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->size() : QSize(1024, 768);
  return {s.width(), s.height()};
}

// Cursor 134: 32 by 32, transparent except the black hot-spot pixel at (16, 16).
QCursor DotCursor() {
  QBitmap shape(32, 32), mask(32, 32);
  shape.fill(Qt::color0);
  mask.fill(Qt::color0);
  {
    QPainter p(&shape);
    p.setPen(Qt::color1);
    p.drawPoint(16, 16);
  }
  {
    QPainter p(&mask);
    p.setPen(Qt::color1);
    p.drawPoint(16, 16);
  }
  return QCursor(shape, mask, 16, 16);
}

QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CEditCanvas::CEditCanvas(QWidget* parent) : CScrollPanelHost(parent) {
  m_cache.Init(ScreenSize());
  viewport()->setMouseTracking(true);
  viewport()->setCursor(DotCursor());
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

CEditCanvas::~CEditCanvas() = default;

void CEditCanvas::SetStatusText(const std::string& text) {
  m_strStatus = text;
  emit statusTextChanged();
}

void CEditCanvas::SetStatusText(unsigned id) { SetStatusText(platform::LoadString(id)); }

void CEditCanvas::NotifyEditCommitted() { emit editCommitted(); }

void CEditCanvas::StartMeasure() { SetStatusText(m_measure.Start()); }

void CEditCanvas::RedrawCanvas() {
  m_cache.Invalidate();
  viewport()->repaint();
}

void CEditCanvas::ZoomCanvasExtents() {
  SetScrollSizes(width() - 4, height() - 4);
  m_rcView.Clear();
  RedrawCanvas();
}

void CEditCanvas::ZoomCanvasAtCursor(double factor, bool atCursor) {
  const wizard::SZoomRequest r = wizard::ZoomRequestOf(*this, factor, atCursor);
  const wizard::SZoomResult z = wizard::ComputeZoom(r);
  if (z.outcome == wizard::ZoomOutcome::Fit) {
    ZoomCanvasExtents();
  } else if (z.outcome == wizard::ZoomOutcome::Zoomed) {
    SetScrollSizes(z.total.cx, z.total.cy);
    ScrollPanelTo(z.scroll.x, z.scroll.y, 0);
    RedrawCanvas();
  }
}

int CEditCanvas::ZoomCanvasByWheel(Qt::KeyboardModifiers modifiers, int delta, const QPoint& point) {
  if (rect().contains(mapFromGlobal(point))) ZoomCanvasAtCursor(wizard::WheelZoomFactor(delta), true);
  return CScrollPanelHost::OnMouseWheel(modifiers, delta, point);
}

void CEditCanvas::ScrollPanelTo(int x, int y, int mode) {
  wizard::ScrollPanelTo(*this, x, y, mode);
}

void CEditCanvas::MoveControlBy(QWidget* dialog, QWidget* control, int dx, int dy) {
  if (!dialog || !control) return;
  // A shift is the same in the dialog's coordinates and in those of the control's own parent.
  control->setGeometry(QRect(control->pos() + QPoint(dx, dy), control->size()));
  control->update();
}

void CEditCanvas::OnDraw(QPainter& dc) {
  try {
    if (m_cache.GetContentRect().IsNull()) {
      DrawContent(dc);
      return;
    }
    const QPoint scroll = GetScrollPosition();
    if (!m_cache.Paint(
            dc, {scroll.x(), scroll.y()}, {viewport()->width(), viewport()->height()}, ScreenSize(),
            [this](QPainter& p) { DrawContent(p); }, [this](QPainter& p) { DrawDynamic(p); })) {
      // No cache of at least one screen could be made: both layers go straight to the window.
      dc.fillRect(QRect(scroll, viewport()->size()), Qt::white);
      DrawContent(dc);
      DrawDynamic(dc);
    }
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::OnPaint", &e, nullptr);
  }
}

void CEditCanvas::DrawDynamic(QPainter& dc) {
  try {
    if (m_measure.HasRubberLine()) {
      dc.setPen(QPen(FromColorRef(m_context.m_crContrast), 0));
      dc.drawLine(m_mapping.ToPixelX(m_measure.GetFirst().x), m_mapping.ToPixelY(m_measure.GetFirst().y),
                  m_mapping.ToPixelX(m_measure.GetSecond().x), m_mapping.ToPixelY(m_measure.GetSecond().y));
    }
    DrawCrosshair(dc);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::DrawDynamic", &e, nullptr);
  }
}

void CEditCanvas::DrawCrosshair(QPainter& dc) {
  if (!m_bShowCrosshair) return;
  const wizard::SCrosshair c =
      wizard::CrosshairGeometry(m_mapping.ToPixelX(m_ptCursor.x), m_mapping.ToPixelY(m_ptCursor.y),
                                g_Options.m_nCursorLinesLength, g_Options.m_nPickBoxSizePixel,
                                g_Options.m_dSinCursor, g_Options.m_dCosCursor);
  dc.save();
  // The exclusive-or drawing mode of the original: the lines invert what lies under them.
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc.setPen(QPen(FromColorRef(m_context.m_crContrast), 0));
  dc.setBrush(Qt::NoBrush);
  dc.drawLine(c.line1[0].x, c.line1[0].y, c.line1[1].x, c.line1[1].y);
  dc.drawLine(c.line2[0].x, c.line2[0].y, c.line2[1].x, c.line2[1].y);
  QPoint box[5];
  for (int i = 0; i < 5; ++i) box[i] = QPoint(c.box[i].x, c.box[i].y);
  dc.drawPolyline(box, 5);
  dc.restore();
}

void CEditCanvas::mouseMoveEvent(QMouseEvent* event) {
  try {
    const QPoint p = event->position().toPoint() + GetScrollPosition();
    m_ptCursor = CPoint2D(m_mapping.ToWorldX(p.x()), m_mapping.ToWorldY(p.y()));
    if (m_measure.GetState() == wizard::CMeasureTool::SECOND_POINT)
      SetStatusText(m_measure.OnMove(m_ptCursor, event->modifiers() & Qt::ShiftModifier,
                                     wizard::DisplayInInches()));
    viewport()->update();
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::OnMouseMove", &e, nullptr);
  }
}

void CEditCanvas::mousePressEvent(QMouseEvent* event) {
  try {
    if (event->button() == Qt::LeftButton && m_measure.GetState() != wizard::CMeasureTool::IDLE) {
      SetStatusText(m_measure.OnClick(m_ptCursor, wizard::DisplayInInches()));
      if (m_measure.GetState() == wizard::CMeasureTool::IDLE) RedrawCanvas();
    } else if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
      ZoomCanvasExtents();
    }
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::OnButtonDown", &e, nullptr);
  }
}
