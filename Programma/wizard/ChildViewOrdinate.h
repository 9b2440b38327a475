// CChildViewOrdinate: the former editing canvas of the two former editors: the project drawing
// (placement) or one former's section drawing of its host, handle drags, former insertion, custom
// spline points, zoom and measuring.
#pragma once

#include "drawing/model/RBKCurves.h"
#include "wizard/EditCanvas.h"
#include "wizard/OrdinateEdit.h"

class CDocCadData;
class CProgetto;

class CChildViewOrdinate : public CEditCanvas {
  Q_OBJECT

 public:
  static constexpr int kControlId = 1000;
  static constexpr const char* kSection = "ChildViewOrdinate";
  static constexpr const char* kDraggingPreviewKey = "DRAGGING_PREVIEW";

  // Reads the preview-while-dragging flag from the settings file.
  explicit CChildViewOrdinate(QWidget* parent = nullptr);
  // Writes the preview-while-dragging flag back.
  ~CChildViewOrdinate() override;

  void SetProject(CProgetto* project) { m_edit.SetProject(project); }
  // The section canvas's document; none shows the project's drawing.
  void SetOwnDocument(CDocCadData* document) { m_edit.SetOwnDocument(document); }
  CDocCadData* GetDrawingDocument() const { return m_edit.GetDrawingDocument(); }
  // At 255 or above the raster is not drawn.
  void SetBackgroundTransparency(int value) { m_nTransparency = value; }
  int GetBackgroundTransparency() const { return m_nTransparency; }
  void SetDraggingPreview(bool on) { m_edit.m_bDraggingPreview = on; }
  bool GetDraggingPreview() const { return m_edit.m_bDraggingPreview; }
  void SetDefaultStatusText(unsigned id) { m_edit.m_nDefaultStatusId = id; }
  void SetSplineFormer(int index) { m_edit.m_nSplineFormer = index; }
  // The list index of the former the last applied edit changed (-1 when none).
  int GetNotifiedIndex() const { return m_edit.m_nNotifiedIndex; }

  // Back to idle; recomputes the extents when asked; when asked to redraw, repaints at once (the
  // cache kept) or through RedrawCanvas. Sends the idle notification and the default status text.
  void Reset(bool recalcExtents, bool redraw, bool redrawNow);
  // Escape: the formers redrawn from the list, the canvas back to idle.
  void CancelAction();
  void SelectHandles() { m_edit.SelectHandles(); }
  void StartMeasure();
  void StartInsertFormer() { m_edit.StartInsertFormer(); }
  void StartAddSmoothPoint() { m_edit.StartAddSmoothPoint(); }
  void StartAddCornerPoint() { m_edit.StartAddCornerPoint(); }
  void StartDeletePoint() { m_edit.StartDeletePoint(); }

  COrdinateEdit& GetEdit() { return m_edit; }
  const CWorldToPixel& GetMapping() const { return m_mapping; }

  // Reference lines drawn over the document on every paint (the outline axes of the placement
  // canvas); never part of the document.
  CRBKCurves m_Overlay;

 signals:
  // WM_USER+2: the canvas returned to idle (hosts update their commands).
  void canvasIdle();
  // WM_USER+4 with the former's list index.
  void formerChanged(int index);

 protected:
  // DrawRBK_Video: framing and the raster background, into the paint cache.
  void DrawContent(QPainter& dc) override;
  bool FrameView() override;
  // DisegnaElementiDinamici: crosshair, the drawing, hover marker, preview entity and tip labels.
  void DrawDynamic(QPainter& dc) override;
  bool IsIdle() const override { return m_edit.GetCommand() == COrdinateEdit::CMD_IDLE; }

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  COrdinateEdit m_edit;
  int m_nTransparency = 128;
};
