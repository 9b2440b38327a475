// The former editing canvas: drawing passes and the mouse bindings of its editing logic.
#include "wizard/ChildViewOrdinate.h"

#include <QMouseEvent>
#include <QPainter>

#include "documents/DocCadData.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/OptionsData.h"
#include "shell/SeException.h"
#include "ui/TextLabel.h"

namespace {

// Puts the former editing logic of COrdinateEdit on a Qt canvas. DrawContent frames the view and
// draws the raster background; DrawDynamic draws crosshair, document, hover marker, preview and
// tips over it. Mouse events go to m_edit inside GuardInput, and the edit answers through the
// callbacks set in the constructor, which repaint, zoom or emit signals. Both passes refill the
// shared m_context before they use it, because the painter differs.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// An own document's drawing is framed a further 10 percent larger.
constexpr double kOwnDocumentMargin = 10.0;

}  // namespace

CChildViewOrdinate::CChildViewOrdinate(QWidget* parent)
    : CEditCanvas(parent), m_edit(m_mapping, m_ptCursor, m_measure, m_entPreview) {
  // The preview flag lasts between runs: it is read here with 1 as the default and written back as
  // 0 or 1 by the destructor.
  m_edit.m_bDraggingPreview = CIniFile().GetInt(kSection, kDraggingPreviewKey, 1) != 0;
  m_edit.onStatus = [this](const std::string& text) { SetStatusText(text); };
  m_edit.onIdle = [this] { emit canvasIdle(); };
  m_edit.onCommitted = [this](int index) {
    NotifyEditCommitted();
    emit formerChanged(index);
  };
  // Every repaint asked by the logic shows its current read-out beside the cursor.
  m_edit.onRedraw = [this] {
    m_strTip = m_edit.GetReadout();
    ShowTipAtCursor();
    viewport()->repaint();
  };
  m_edit.onZoomExtents = [this] { ZoomCanvasExtents(); };
  m_edit.SetRenderContext(&m_context);
}

CChildViewOrdinate::~CChildViewOrdinate() {
  CIniFile().WriteInt(kSection, kDraggingPreviewKey, m_edit.m_bDraggingPreview ? 1 : 0);
}

void CChildViewOrdinate::Reset(bool recalcExtents, bool redraw, bool redrawNow) {
  // The edit is reset first: its callbacks may set the tip again through onRedraw, so labels and
  // tip are cleared only afterwards.
  m_edit.Reset(recalcExtents);
  m_tipLabels.clear();
  m_strTip.clear();
  if (!redraw) return;
  if (redrawNow)
    viewport()->repaint();
  else
    RedrawCanvas();
}

void CChildViewOrdinate::CancelAction() {
  m_edit.CancelAction();
  m_tipLabels.clear();
  m_strTip.clear();
  viewport()->repaint();
}

void CChildViewOrdinate::StartMeasure() { m_edit.StartMeasure(); }

bool CChildViewOrdinate::FrameView() {
  return FrameDocument(GetDrawingDocument(), m_edit.GetOwnDocument() ? kOwnDocumentMargin : 0.0);
}

void CChildViewOrdinate::DrawContent(QPainter& dc) {
  try {
    // The document is used below without a null check, so FrameView has to fail when there is
    // none.
    if (!FrameView()) return;
    CDocCadData* document = GetDrawingDocument();
    m_context.m_pDC = &dc;
    m_context.m_pMapping = &m_mapping;
    m_context.m_pVisibleExtents = &m_rcView;
    m_context.m_dScale = 1.0;
    // A value of 254 still draws the raster, 255 leaves it out.
    if (m_nTransparency < 255 && !document->m_Raster.m_strRasterFile.empty())
      document->DrawRasterBackground(m_context, m_nTransparency);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildViewOrdinate::DrawRBK_Video", &e, nullptr);
  }
}

void CChildViewOrdinate::DrawDynamic(QPainter& dc) {
  try {
    // The crosshair goes first so that everything after it covers it.
    DrawCrosshair(dc);
    dc.save();
    CDocCadData* document = GetDrawingDocument();
    if (document && document->m_pDrawing) {
      DrawOverlay(dc, m_Overlay, *document);
      m_context.m_pDC = &dc;
      m_context.m_pMapping = &m_mapping;
      m_context.m_pVisibleExtents = &m_rcView;
      m_context.m_dScale = 1.0;
      document->Draw(m_context);
    }
    if (m_edit.ShowsHoverMarker()) {
      const int g = g_Options.m_nGripSizePixel;
      const int x = m_mapping.ToPixelX(m_edit.GetHoverPoint().x),
                y = m_mapping.ToPixelY(m_edit.GetHoverPoint().y);
      dc.setPen(QPen(Qt::black, 0));
      // The option holds the colour with red in the lowest byte, so 0x0000FF gives pure red.
      dc.setBrush(FromColorRef(static_cast<uint32_t>(g_Options.m_crCadVertHover)));
      // The square is centred on the point: with g = 4 and pixel (100, 50) it starts at (96, 46)
      // and is 8 wide and high.
      dc.drawRect(x - g, y - g, 2 * g, 2 * g);
    }
    // Pen and brush of the marker are undone here, before preview and tips are drawn.
    dc.restore();
    DrawPreviewEntity(dc);
    DrawTipLabels(dc);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildViewOrdinate::DisegnaElementiDinamici", &e, nullptr);
  }
}

void CChildViewOrdinate::mousePressEvent(QMouseEvent* event) {
  GuardInput("CChildViewOrdinate::OnLButtonDown", [&] { ForwardPress(m_edit, event); });
}

void CChildViewOrdinate::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release reaches the edit.
  if (event->button() != Qt::LeftButton) return;
  GuardInput("CChildViewOrdinate::OnLButtonUp", [&] { ForwardRelease(m_edit, event); });
}

void CChildViewOrdinate::mouseMoveEvent(QMouseEvent* event) {
  GuardInput("CChildViewOrdinate::OnMouseMove", [&] { ForwardMove(m_edit, event); });
}
