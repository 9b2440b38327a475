// The editing canvases' shared base: paint, crosshair, zoom, measuring and parent notifications.
#include "wizard/EditCanvas.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"
#include "ui/TextLabel.h"

namespace {

// Paints a drawing in two layers and turns mouse input into cursor read-outs, zooming and
// measuring. OnDraw gives the paint cache DrawContent for the static layer and DrawDynamic for the
// markers over it, so a mouse move only repaints, while RedrawCanvas invalidates the cache first
// when view or content changes. The layers share m_mapping: FrameDocument sets it from m_rcView,
// the markers turn world points into pixels with it, and ClientToWorld goes the other way, so
// world points depend on the last framing. The paint and mouse handlers catch CSeException and
// report it.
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
    // The inner block ends the painter before the bitmap is passed on to the cursor; a bitmap must
    // not be copied while a painter is active on it.
    QPainter p(&shape);
    p.setPen(Qt::color1);
    p.drawPoint(16, 16);
  }
  {
    // QCursor shows a pixel black when it is set in both bitmaps and transparent when it is clear
    // in both, so the point has to be drawn here as well.
    QPainter p(&mask);
    p.setPen(Qt::color1);
    p.drawPoint(16, 16);
  }
  return QCursor(shape, mask, 16, 16);
}

// Red sits in the lowest byte: 0x0000FF gives (255, 0, 0), and 0xFF0000 gives blue.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CEditCanvas::CEditCanvas(QWidget* parent) : CScrollPanelHost(parent) {
  m_cache.Init(ScreenSize());
  // Without tracking, Qt sends move events only while a button is held, and the crosshair, tip and
  // read-out would stand still.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(DotCursor());
  // Qt no longer erases the background before a paint, so OnDraw has to cover the visible area
  // itself; its uncached branch fills it with white for this reason.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here because the header only forward-declares CTextLabel, and destroying the unique_ptr
// elements needs the complete type.
CEditCanvas::~CEditCanvas() = default;

void CEditCanvas::SetStatusText(const std::string& text) {
  m_strStatus = text;
  emit statusTextChanged();
}

void CEditCanvas::SetStatusText(unsigned id) { SetStatusText(platform::LoadString(id)); }

void CEditCanvas::NotifyEditCommitted() { emit editCommitted(); }

void CEditCanvas::StartMeasure() { SetStatusText(m_measure.Start()); }

void CEditCanvas::ShowTipAtCursor() {
  // Clearing comes before the test, so a hidden crosshair or an empty tip also removes the label
  // of the previous call.
  m_tipLabels.clear();
  if (!m_bShowCrosshair || m_strTip.empty()) return;
  const wizard::SPixPoint pixel{m_mapping.ToPixelX(m_ptCursor.x), m_mapping.ToPixelY(m_ptCursor.y)};
  // The right edge is taken in screen coordinates to match m_ptCursorScreen; pixel, in contrast,
  // is in canvas pixels.
  const int windowRight = mapToGlobal(QPoint(width(), 0)).x();
  const wizard::SPixPoint at =
      wizard::TipLabelPosition(pixel, m_ptCursorScreen.x(), static_cast<int>(m_strTip.size()), windowRight);
  AddTipLabel(0, m_strTip, at.x, at.y);
}

void CEditCanvas::AddTipLabel(int kind, const std::string& text, int x, int y) {
  auto label = std::make_unique<CTextLabel>();
  label->m_lines = {text};
  label->m_x = x;
  label->m_y = y;
  wizard::StyleTipLabel(*label, kind);
  m_tipLabels.push_back(std::move(label));
}

void CEditCanvas::SetHoverPoint(const CPoint2D& point, bool shown) {
  m_ptHover = point;
  m_bHover = shown;
}

void CEditCanvas::RedrawCanvas() {
  m_cache.Invalidate();
  viewport()->repaint();
}

void CEditCanvas::ZoomCanvasExtents() {
  SetScrollSizes(width() - 4, height() - 4);
  // FrameDocument unites the document's extents with m_rcView, so the old view must be dropped
  // before the redraw; otherwise the framing could grow but not shrink back.
  m_rcView.Clear();
  RedrawCanvas();
}

void CEditCanvas::resizeEvent(QResizeEvent* event) {
  CScrollPanelHost::resizeEvent(event);
  // Refits on a resize only while the fit is pending; once showEvent has cleared the flag, a
  // resize keeps the current zoom. An empty size is skipped because a width of 0 would ask for a
  // scroll size of -4.
  if (m_bFitWhenSized && !size().isEmpty()) ZoomCanvasExtents();
}

void CEditCanvas::showEvent(QShowEvent* event) {
  CScrollPanelHost::showEvent(event);
  // Sized by the layout before it is shown: the fit holds from here on like any other.
  if (m_bFitWhenSized) {
    m_bFitWhenSized = false;
    ZoomCanvasExtents();
  }
}

void CEditCanvas::ZoomCanvasAtCursor(double factor, bool atCursor) {
  ZoomAt(factor, atCursor, QCursor::pos());
}

void CEditCanvas::ZoomAt(double factor, bool atCursor, const QPoint& screenCursor) {
  const wizard::SZoomRequest r = wizard::ZoomRequestOf(*this, factor, atCursor, screenCursor);
  wizard::ZoomPanel(
      *this, r, m_mapping,
      {[this] { return FrameView(); }, [this] { ZoomCanvasExtents(); }, [this] { RedrawCanvas(); }});
}

int CEditCanvas::ZoomCanvasByWheel(Qt::KeyboardModifiers modifiers, int delta, const QPoint& point) {
  // The point is in screen coordinates and is tested against the canvas first. The base handler
  // runs in either case and supplies the return value.
  if (rect().contains(mapFromGlobal(point))) ZoomAt(wizard::WheelZoomFactor(delta), true, point);
  return CScrollPanelHost::OnMouseWheel(modifiers, delta, point);
}

bool CEditCanvas::FrameDocument(CDocCadData* document, double margin) {
  if (!document || !document->m_pDrawing) return false;
  const QSize total = GetTotalSize();
  CExtents2D e = wizard::DocumentViewExtents(*document);
  // The margin is applied before the union, so it enlarges the document's extents only. Inflating
  // the stored view as well would widen the picture with each call.
  if (margin != 0.0) e.InflatePercent(margin);
  if (!m_rcView.IsEmpty()) e.Union(e, m_rcView);
  m_rcView = e;
  m_mapping.SetMapping(0, 0, total.width(), total.height(), m_rcView, 1, 0);
  return true;
}

void CEditCanvas::ScrollPanelTo(int x, int y, int mode) { wizard::ScrollPanelTo(*this, x, y, mode); }

void CEditCanvas::MoveControlBy(QWidget* dialog, QWidget* control, int dx, int dy) {
  if (!dialog || !control) return;
  // A shift is the same in the dialog's coordinates and in those of the control's own parent.
  control->setGeometry(QRect(control->pos() + QPoint(dx, dy), control->size()));
  control->update();
}

void CEditCanvas::OnDraw(QPainter& dc) {
  try {
    // Without a content rectangle the static layer goes straight to the painter, and the dynamic
    // layer is left out.
    if (m_cache.GetContentRect().IsNull()) {
      DrawContent(dc);
      return;
    }
    // The painter works in canvas pixels, so the visible part begins at the scroll position, not
    // at (0, 0).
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
  // A fault caught here does not unwind through the cache's Paint, which is handed this method as
  // a callback.
  try {
    DrawHoverMarker(dc);
    DrawPreviewEntity(dc);
    DrawTipLabels(dc);
    DrawCrosshair(dc);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::DrawDynamic", &e, nullptr);
  }
}

void CEditCanvas::DrawHoverMarker(QPainter& dc) {
  if (!m_bHover || !IsIdle()) return;
  const int x = m_mapping.ToPixelX(m_ptHover.x), y = m_mapping.ToPixelY(m_ptHover.y);
  // With g = 4 the marker covers x - 4 to x + 3, eight pixels, because the outline adds one pixel
  // to the 7 passed to drawRect.
  const int g = g_Options.m_nGripSizePixel;
  dc.save();
  dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
  dc.setPen(QPen(Qt::black, 0));
  dc.setBrush(FromColorRef(static_cast<uint32_t>(g_Options.m_crCadVertHover)));
  // From (x - G, y - G) to (x + G, y + G), the right and bottom edges outside.
  dc.drawRect(x - g, y - g, 2 * g - 1, 2 * g - 1);
  dc.restore();
}

void CEditCanvas::DrawOverlay(QPainter& dc, CRBKCurves& overlay, CDocCadData& document) {
  // A local context keeps the overlay's tables, scale and background out of m_context, which the
  // preview and the crosshair use.
  CRenderContext lines;
  lines.SetDrawingTables(overlay, document.GetSymbols(), document.GetColorTable(), document.GetLineweights());
  lines.m_pDC = &dc;
  lines.m_pMapping = &m_mapping;
  lines.m_pVisibleExtents = nullptr;
  lines.m_crBackground = 0xFFFFFF;
  lines.m_dScale = document.GetDrawing().m_dMmPerUnit;
  // EndDraw is paired only with a BeginDraw that answered non-zero; the drawing itself runs either
  // way.
  const bool opened = lines.BeginDraw() != 0;
  overlay.DrawAll(lines);
  if (opened) lines.EndDraw();
}

void CEditCanvas::DrawPreviewEntity(QPainter& dc) {
  if (m_entPreview.GetType() == KIND_EMPTY) return;
  // m_context outlives the paint but dc does not, so the device has to be set again on each pass
  // before BeginDraw.
  m_context.m_pDC = &dc;
  m_context.m_pMapping = &m_mapping;
  m_context.m_pVisibleExtents = nullptr;
  m_context.m_dScale = 1.0;
  const bool opened = m_context.BeginDraw() != 0;
  m_entPreview.Draw(m_context);
  if (opened) m_context.EndDraw();
}

void CEditCanvas::DrawTipLabels(QPainter& dc) {
  if (!m_bShowCrosshair) return;
  for (const auto& label : m_tipLabels) wizard::DrawTipLabel(dc, *label);
}

void CEditCanvas::DrawCrosshair(QPainter& dc) {
  if (!m_bShowCrosshair) return;
  const wizard::SCrosshair c = wizard::CrosshairGeometry(
      m_mapping.ToPixelX(m_ptCursor.x), m_mapping.ToPixelY(m_ptCursor.y), g_Options.m_nCursorLinesLength,
      g_Options.m_nPickBoxSizePixel, g_Options.m_dSinCursor, g_Options.m_dCosCursor);
  dc.save();
  // The exclusive-or drawing mode of the original: the lines invert what lies under them.
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The pen colour decides the effect: white over white gives 255 xor 255 = 0, black, whereas a
  // black pen would change nothing. The save and restore around it keep this mode from later
  // drawing.
  dc.setPen(QPen(FromColorRef(m_context.m_crContrast), 0));
  dc.setBrush(Qt::NoBrush);
  dc.drawLine(c.line1[0].x, c.line1[0].y, c.line1[1].x, c.line1[1].y);
  dc.drawLine(c.line2[0].x, c.line2[0].y, c.line2[1].x, c.line2[1].y);
  // drawPolyline does not close a figure, so the fourth side needs a fifth point.
  QPoint box[5];
  for (int i = 0; i < 5; ++i) box[i] = QPoint(c.box[i].x, c.box[i].y);
  dc.drawPolyline(box, 5);
  dc.restore();
}

void CEditCanvas::mouseMoveEvent(QMouseEvent* event) {
  try {
    m_ptCursor = ClientToWorld(event->position().toPoint());
    m_ptCursorScreen = event->globalPosition().toPoint();
    if (m_measure.GetState() == wizard::CMeasureTool::SECOND_POINT) {
      SetStatusText(
          m_measure.OnMove(m_ptCursor, event->modifiers() & Qt::ShiftModifier, wizard::DisplayInInches()));
      // OnMove has to run first: the preview ends at the tool's second point, not at the raw
      // cursor. While this point is awaited, the measuring text takes precedence over the
      // coordinates.
      MakeLine(m_entPreview, m_measure.GetFirst(), m_measure.GetSecond());
    } else if (m_bShowCoordinates) {
      SetStatusText(wizard::FormatCursorCoordinates(m_ptCursor));
    }
    ShowTipAtCursor();
    viewport()->repaint();
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::OnMouseMove", &e, nullptr);
  }
}

void CEditCanvas::mousePressEvent(QMouseEvent* event) {
  try {
    if (event->button() == Qt::LeftButton && m_measure.GetState() != wizard::CMeasureTool::IDLE) {
      // The click counts at m_ptCursor, the world point stored by the last mouse move, not at the
      // event's own position.
      SetStatusText(m_measure.OnClick(m_ptCursor, wizard::DisplayInInches()));
      // The state is read again because the click may have ended the measurement; only then is the
      // rubber-band line removed.
      if (m_measure.GetState() == wizard::CMeasureTool::IDLE) {
        m_entPreview.Reset(false, false);
        viewport()->repaint();
      }
    } else if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
      ZoomCanvasExtents();
    }
  } catch (const CSeException& e) {
    ReportExecutionProblem("CEditCanvas::OnButtonDown", &e, nullptr);
  }
}

CPoint2D CEditCanvas::ClientToWorld(QPoint client) const {
  // The mapping expects canvas pixels: client (10, 20) scrolled by (100, 0) is looked up as (110,
  // 20).
  const QPoint p = client + GetScrollPosition();
  return CPoint2D(m_mapping.ToWorldX(p.x()), m_mapping.ToWorldY(p.y()));
}

QPoint CEditCanvas::CanvasPixelOf(const QMouseEvent* event) const {
  return event->position().toPoint() + GetScrollPosition();
}

// Only CSeException is caught and reported; an exception of another type passes on to the caller.
void CEditCanvas::GuardInput(const char* where, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const CSeException& e) {
    ReportExecutionProblem(where, &e, nullptr);
  }
}
