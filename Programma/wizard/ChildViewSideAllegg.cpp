// The components canvas: drawing passes and the mouse bindings of its editing logic.
#include "wizard/ChildViewSideAllegg.h"

#include <QMouseEvent>
#include <QPainter>

#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"
#include "shell/SeException.h"

namespace {

// Paints the dialog's document and passes mouse input to CSideAlleggEdit, which reports back
// through the callbacks set in the constructor: status text, committed edits and repaint requests.
// DrawContent frames the view and draws the raster, and DrawDynamic adds the document, the hover
// marker and the base class's own dynamic drawing. The document pointer is not owned and has to be
// set before there is anything to paint.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CChildViewSideAllegg::CChildViewSideAllegg(QWidget* parent)
    : CEditCanvas(parent), m_edit(m_mapping, m_ptCursor, m_measure) {
  m_edit.onStatus = [this](const std::string& text) { SetStatusText(text); };
  m_edit.onCommitted = [this] { NotifyEditCommitted(); };
  m_edit.onRedraw = [this] { viewport()->repaint(); };
  m_edit.SetRenderContext(&m_context);
}

CChildViewSideAllegg::~CChildViewSideAllegg() = default;

// Canvas and edit each get the pointer and must agree on it: one paints from it, the other edits
// it. Null detaches both, which the owner needs before the document is destroyed.
void CChildViewSideAllegg::SetDocument(CDocCadData* document) {
  m_pDocument = document;
  m_edit.SetDocument(document);
}

// The flag is kept twice, so it must be changed through this method to stay equal in both.
void CChildViewSideAllegg::SetShowCoordinates(bool on) {
  m_bShowCoordinates = on;
  m_edit.m_bShowCoordinates = on;
}

void CChildViewSideAllegg::CancelAction() { m_edit.CancelAction(); }

bool CChildViewSideAllegg::ResetState(bool recomputeExtents, bool redraw, bool atOnce) {
  // The edit logic repaints the dynamic layer itself; a full redraw also renews the cache.
  m_edit.ResetState(recomputeExtents);
  if (redraw && !atOnce) RedrawCanvas();
  return true;
}

void CChildViewSideAllegg::StartMeasure() { m_edit.StartMeasure(); }

bool CChildViewSideAllegg::FrameView() { return FrameDocument(m_pDocument, 0.0); }

void CChildViewSideAllegg::DrawContent(QPainter& dc) {
  try {
    if (!FrameView()) return;
    m_context.m_pDC = &dc;
    m_context.m_pMapping = &m_mapping;
    m_context.m_pVisibleExtents = &m_rcView;
    m_context.m_dScale = 1.0;
    // The value is fixed at 0; this canvas has no setting of its own that fades or hides the
    // raster.
    m_pDocument->DrawRasterBackground(m_context, 0);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildViewSideAllegg::DrawRBK_Video", &e, nullptr);
  }
}

void CChildViewSideAllegg::DrawDynamic(QPainter& dc) {
  try {
    dc.save();
    if (m_pDocument && m_pDocument->m_pDrawing) {
      m_context.m_pDC = &dc;
      m_context.m_pMapping = &m_mapping;
      m_context.m_pVisibleExtents = &m_rcView;
      m_context.m_dScale = 1.0;
      m_pDocument->Draw(m_context);
    }
    // During an edit the marker is hidden, even if the edit still holds a hover point.
    if (m_edit.GetEditState() == CSideAlleggEdit::EDIT_IDLE && m_edit.IsHoverShown()) {
      const int g = g_Options.m_nGripSizePixel;
      const int x = m_mapping.ToPixelX(m_edit.GetHoverPoint().x),
                y = m_mapping.ToPixelY(m_edit.GetHoverPoint().y);
      // A QRect built from two points includes both corners, so g = 4 fills 9 by 9 pixels around
      // the point.
      dc.fillRect(QRect(QPoint(x - g, y - g), QPoint(x + g, y + g)),
                  FromColorRef(g_Options.m_crCadVertHover));
    }
    dc.restore();
    // The base class draws last, over document and marker, with the painter state restored.
    CEditCanvas::DrawDynamic(dc);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildViewSideAllegg::DisegnaElementiDinamici", &e, nullptr);
  }
}

void CChildViewSideAllegg::mousePressEvent(QMouseEvent* event) {
  GuardInput("CChildViewSideAllegg::OnLButtonDown", [&] { ForwardPress(m_edit, event); });
}

void CChildViewSideAllegg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  GuardInput("CChildViewSideAllegg::OnLButtonUp", [&] { ForwardRelease(m_edit, event); });
}

void CChildViewSideAllegg::mouseMoveEvent(QMouseEvent* event) {
  GuardInput("CChildViewSideAllegg::OnMouseMove", [&] { ForwardMove(m_edit, event); });
  setFocus();
}
