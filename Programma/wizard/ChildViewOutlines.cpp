// The outline editor's canvas: drawing passes and the mouse bindings of its editing logic.
#include "wizard/ChildViewOutlines.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RenderContext.h"
#include "project/Outlines.h"
#include "shell/DiagLog.h"
#include "shell/SeException.h"

// Connects the outline editing logic to a Qt canvas and paints the project drawing. Mouse events
// are passed to m_edit, whose hover point and tip text SyncOverlay copies into the canvas; the
// edit asks for repaints through onRepaint, which copies them first so that the paint shows the
// current state. DrawContent frames the view and draws the raster, DrawDynamic the rest, and both
// set up the same m_context anew.
CChildViewOutlines::CChildViewOutlines(QWidget* parent)
    : CEditCanvas(parent), m_edit(m_mapping, m_ptCursor, m_measure, m_entPreview) {
  m_edit.onStatus = [this](const std::string& text) { SetStatusText(text); };
  m_edit.onStateChanged = [this] { emit stateChanged(); };
  m_edit.onRepaint = [this] {
    SyncOverlay();
    viewport()->repaint();
  };
  m_edit.SetRenderContext(&m_context);
}

CChildViewOutlines::~CChildViewOutlines() = default;

void CChildViewOutlines::SetProject(CProgetto* project) { m_edit.SetProject(project); }

void CChildViewOutlines::CancelAction() { m_edit.CancelAction(); }

bool CChildViewOutlines::ResetState(bool recomputeExtents, bool redraw, bool atOnce) {
  // At most one side is asked to redraw: with redraw and atOnce it is the edit, with redraw alone
  // it is RedrawCanvas, and without redraw it is neither.
  m_edit.ResetState(recomputeExtents, redraw && atOnce);
  if (redraw && !atOnce) RedrawCanvas();
  return true;
}

void CChildViewOutlines::ZoomByWheel(int delta, const QPoint& screenPoint) {
  ZoomCanvasByWheel(Qt::NoModifier, delta, screenPoint);
}

// Delete mode counts as idle too, even while its action is running.
bool CChildViewOutlines::IsIdle() const {
  return m_edit.GetAction() == COutlineEdit::ACTION_IDLE || m_edit.GetMode() == COutlineEdit::MODE_DELETE;
}

void CChildViewOutlines::SyncOverlay() {
  SetHoverPoint(m_edit.GetHoverPoint(), m_edit.IsHoverShown());
  SetTipText(m_edit.GetTipText());
  ShowTipAtCursor();
}

// Outline extents (tangent handles in view) with the raster's rectangle, 5 % larger.
bool CChildViewOutlines::FrameView() { return FrameDocument(GetDoc(), 0.0); }

void CChildViewOutlines::DrawContent(QPainter& dc) {
  try {
    if (!FrameView()) return;
    CDocCadData* doc = GetDoc();
    m_context.m_pDC = &dc;
    m_context.m_pMapping = &m_mapping;
    // This pass gives no visible extents; DrawDynamic sets them again in the shared context.
    m_context.m_pVisibleExtents = nullptr;
    m_context.m_dScale = 1.0;
    // The initial fade of -1 is below 255, so the raster is drawn by default.
    if (m_nFade < 255) doc->DrawRasterBackground(m_context, m_nFade);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildViewOutlines::DrawRBK_Video", &e, nullptr);
  }
}

void CChildViewOutlines::DrawDynamic(QPainter& dc) {
  try {
    dc.save();
    DrawCrosshair(dc);
    CDocCadData* doc = GetDoc();
    if (doc) {
      DrawOverlay(dc, m_ReferenceLines, *doc);
      m_context.m_pDC = &dc;
      m_context.m_pMapping = &m_mapping;
      m_context.m_pVisibleExtents = &m_rcView;
      m_context.m_dScale = 1.0;
      doc->Draw(m_context);
    }
    DrawHoverMarker(dc);
    DrawPreviewEntity(dc);
    DrawTipLabels(dc);
    dc.restore();
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildViewOutlines::DisegnaElementiDinamici", &e, nullptr);
  }
}

void CChildViewOutlines::mousePressEvent(QMouseEvent* event) {
  GuardInput("CChildViewOutlines::OnLButtonDown", [&] {
    // The overlay is copied only when ForwardPress returns true, while a left release copies it
    // every time.
    if (ForwardPress(m_edit, event)) SyncOverlay();
  });
}

void CChildViewOutlines::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  GuardInput("CChildViewOutlines::OnLButtonUp", [&] {
    const QPoint p = CanvasPixelOf(event);
    m_edit.LButtonUp(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier,
                     event->modifiers() & Qt::ControlModifier);
    SyncOverlay();
  });
}

void CChildViewOutlines::mouseMoveEvent(QMouseEvent* event) {
  // The overlay is not copied here: on a move it changes only if the edit calls onRepaint.
  GuardInput("CChildViewOutlines::OnMouseMove", [&] { ForwardMove(m_edit, event); });
  setFocus();
}

void CChildViewOutlines::wheelEvent(QWheelEvent* event) {
  ZoomByWheel(event->angleDelta().y(), event->globalPosition().toPoint());
  // An accepted wheel event is not passed on to the parent, so a dialog that forwards its wheel
  // here does not zoom twice.
  event->accept();
}
