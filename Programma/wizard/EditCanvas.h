// CEditCanvas: the base of the editing canvases: cached double-buffered paint with a dynamic layer,
// the dot cursor with a drawn crosshair, hover marker, preview entity and tip labels, zoom, measuring,
// the coordinates read-out and the status and edit notifications.
#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "ui/ScrollPanelHost.h"
#include "wizard/CanvasCommon.h"

class CDocCadData;
class CRBKCurves;
class CTextLabel;

class CEditCanvas : public CScrollPanelHost {
  Q_OBJECT

 public:
  // The resource id of the dot cursor: its only visible pixel is the hot spot (16, 16).
  static constexpr int kDotCursorId = 134;
  static constexpr unsigned kMeasureFirstPointId = 64125;

  explicit CEditCanvas(QWidget* parent = nullptr);
  ~CEditCanvas() override;

  // Stores the status text and emits statusTextChanged once.
  void SetStatusText(const std::string& text);
  void SetStatusText(unsigned id);
  const std::string& GetStatusText() const { return m_strStatus; }
  // Tells the parent that a mouse edit has been committed.
  void NotifyEditCommitted();
  void StartMeasure();
  int GetMeasureState() const { return m_measure.GetState(); }

  // Rebuilds the tip labels: none, or one with the tip text beside the cursor point (left of it when
  // the label would pass the window's right edge) while the crosshair is shown.
  void ShowTipAtCursor();
  // Appends a label with the text at (x, y), styled by kind (StyleTipLabel).
  void AddTipLabel(int kind, const std::string& text, int x, int y);
  void SetTipText(const std::string& text) { m_strTip = text; }
  const std::string& GetTipText() const { return m_strTip; }
  const std::vector<std::unique_ptr<CTextLabel>>& GetTipLabels() const { return m_tipLabels; }
  // The grip under the cursor, marked while the canvas is idle.
  void SetHoverPoint(const CPoint2D& point, bool shown);
  bool IsHoverShown() const { return m_bHover; }
  // The rubber-band figure of a running action; kind 0 when empty.
  const CCadEntity& GetPreviewEntity() const { return m_entPreview; }

  // At the mouse cursor or about the centre (ZoomPanel).
  void ZoomCanvasAtCursor(double factor, bool atCursor);
  void ZoomCanvasExtents();
  // Zooms to extents once the canvas has its size on screen: a dialog's layout sizes the canvas
  // only when the dialog is shown, so a fit made while it is built fits a canvas of no size.
  void ZoomCanvasExtentsWhenSized() { m_bFitWhenSized = true; }
  // From the host dialog's wheel handler: zooms at point (screen) when it lies on the canvas.
  int ZoomCanvasByWheel(Qt::KeyboardModifiers modifiers, int delta, const QPoint& point);
  // Invalidates the paint cache and repaints at once.
  void RedrawCanvas();
  // Mode 0 moves the bars only (the caller repaints); other modes scroll the contents, clamped.
  void ScrollPanelTo(int x, int y, int mode);
  // Moves a child control of the dialog by dx, dy keeping its size.
  static void MoveControlBy(QWidget* dialog, QWidget* control, int dx, int dy);

  bool IsCacheValid() const { return m_cache.IsValid(); }
  const CExtents2D& GetViewExtents() const { return m_rcView; }
  const CPoint2D& GetCursorPoint() const { return m_ptCursor; }
  // The world point of a client pixel: scrolled, through the mapping of the last drawing pass.
  CPoint2D ClientToWorld(QPoint client) const;

  bool m_bShowCrosshair = true;
  bool m_bShowCoordinates = false;

 signals:
  void statusTextChanged();
  void editCommitted();

 protected:
  void OnDraw(QPainter& dc) override;
  // The static drawing, rendered into the content cache.
  virtual void DrawContent(QPainter& dc) = 0;
  // Maps the canvas's view onto the panel's total size as its drawing pass does, drawing nothing:
  // false when there is no view. The base has none.
  virtual bool FrameView() { return false; }
  // The framing of the editing canvases: the document's view extents (DocumentViewExtents) grown by
  // margin percent, united with the stored view extents, onto the total size with equal scales.
  // False without a document or drawing.
  bool FrameDocument(CDocCadData* document, double margin);
  // Drawn over the cache on every paint; the base draws the hover marker, the preview entity, the
  // tip labels and, last, the crosshair.
  virtual void DrawDynamic(QPainter& dc);
  void DrawHoverMarker(QPainter& dc);
  void DrawPreviewEntity(QPainter& dc);
  // An overlay drawing (reference lines that are no part of the document) in the document's colours
  // and line weights, at the canvas's mapping.
  void DrawOverlay(QPainter& dc, CRBKCurves& overlay, CDocCadData& document);
  void DrawTipLabels(QPainter& dc);
  void DrawCrosshair(QPainter& dc);
  // Whether the canvas runs no action, so that the hover marker is shown.
  virtual bool IsIdle() const { return m_measure.GetState() == wizard::CMeasureTool::IDLE; }

  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // The canvas pixel under a mouse event, scrolling included.
  QPoint CanvasPixelOf(const QMouseEvent* event) const;
  // Runs an input handler of a derived canvas, reporting a fault under `where`.
  void GuardInput(const char* where, const std::function<void()>& handler);
  // A press for an edit machine: the left button goes to its LButtonDown, middle and right zoom to
  // extents. Answers whether the edit machine took it.
  template <class Edit>
  bool ForwardPress(Edit& edit, const QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
      const QPoint p = CanvasPixelOf(event);
      edit.LButtonDown(p.x(), p.y());
      return true;
    }
    if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) ZoomCanvasExtents();
    return false;
  }
  // A left release for an edit machine's LButtonUp, with Shift.
  template <class Edit>
  void ForwardRelease(Edit& edit, const QMouseEvent* event) {
    const QPoint p = CanvasPixelOf(event);
    edit.LButtonUp(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
  }
  // A move for an edit machine's MouseMove, with Shift; the cursor's screen position is kept.
  template <class Edit>
  void ForwardMove(Edit& edit, const QMouseEvent* event) {
    const QPoint p = CanvasPixelOf(event);
    m_ptCursorScreen = event->globalPosition().toPoint();
    edit.MouseMove(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
  }

  CRenderContext m_context;
  CWorldToPixel m_mapping;
  CExtents2D m_rcView;
  CPoint2D m_ptCursor;
  // The cursor's screen position at the last mouse move.
  QPoint m_ptCursorScreen;
  CPoint2D m_ptHover;
  bool m_bHover = false;
  wizard::CMeasureTool m_measure;
  CCadEntity m_entPreview;
  std::string m_strStatus;
  std::string m_strTip;
  std::vector<std::unique_ptr<CTextLabel>> m_tipLabels;

 private:
  // The zoom with the cursor at a screen point.
  void ZoomAt(double factor, bool atCursor, const QPoint& screenCursor);

  wizard::CPaintCache m_cache;
  bool m_bFitWhenSized = false;
};
