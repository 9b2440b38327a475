// CChildViewSideAllegg: the components dialog's canvas: the fairing section with its components,
// grip drags of the selected component's outline, Escape, zoom and measuring.
#pragma once

#include "wizard/EditCanvas.h"
#include "wizard/SideAlleggEdit.h"

class CDocCadData;

class CChildViewSideAllegg : public CEditCanvas {
  Q_OBJECT

 public:
  static constexpr int kControlId = 1000;

  explicit CChildViewSideAllegg(QWidget* parent = nullptr);
  ~CChildViewSideAllegg() override;

  // The dialog's document, set before the canvas is shown.
  void SetDocument(CDocCadData* document);
  CDocCadData* GetDocument() const { return m_pDocument; }
  void SetShowCoordinates(bool on);

  // Escape pressed in the dialog.
  void CancelAction();
  // Back to idle; when asked, the extents are recomputed and the window redrawn (at once, or
  // through RedrawCanvas).
  bool ResetState(bool recomputeExtents, bool redraw, bool atOnce);
  void StartMeasure();

  CSideAlleggEdit& GetEdit() { return m_edit; }
  const CWorldToPixel& GetMapping() const { return m_mapping; }

 protected:
  // DrawRBK_Video: framing and the raster background, into the paint cache.
  void DrawContent(QPainter& dc) override;
  bool FrameView() override;
  // DisegnaElementiDinamici: the document, the hover marker, the measuring line and the crosshair.
  void DrawDynamic(QPainter& dc) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CDocCadData* m_pDocument = nullptr;
  CSideAlleggEdit m_edit;
};
