// CChildViewOutlines: the outline editing dialog's canvas: the project drawing over its plan images
// with the outline axes, control point drags, point edits, measuring, zoom and Escape.
#pragma once

#include <QPoint>

#include "drawing/model/RBKCurves.h"
#include "wizard/EditCanvas.h"
#include "wizard/OutlineEdit.h"

class CDocCadData;
class CProgetto;

class CChildViewOutlines : public CEditCanvas {
  Q_OBJECT

 public:
  static constexpr int kControlId = 1000;

  explicit CChildViewOutlines(QWidget* parent = nullptr);
  ~CChildViewOutlines() override;

  // The project whose drawing is edited, set before the canvas is shown.
  void SetProject(CProgetto* project);
  CDocCadData* GetDoc() const { return m_edit.GetDoc(); }

  void StartAddSmooth() { m_edit.StartAddSmooth(); }
  void StartAddCorner() { m_edit.StartAddCorner(); }
  void StartDeleteOrSmooth() { m_edit.StartDeleteOrSmooth(); }
  void StartMeasure() { m_edit.StartMeasure(); }
  void CancelAction();
  void Undo() { m_edit.Undo(); }
  void Redo() { m_edit.Redo(); }
  bool CanUndo() const { return m_edit.CanUndo(); }
  bool CanRedo() const { return m_edit.CanRedo(); }
  void SelectEditableOutlines() { m_edit.SelectEditableOutlines(); }
  // Back to idle; when asked the extents are recomputed and the window redrawn (at once with the
  // cache kept, or through RedrawCanvas).
  bool ResetState(bool recomputeExtents, bool redraw, bool atOnce);
  // The wheel forwarded by the dialog: zooms at the cursor when the screen point lies on the canvas.
  void ZoomByWheel(int delta, const QPoint& screenPoint);

  COutlineEdit& GetEdit() { return m_edit; }
  const CWorldToPixel& GetMapping() const { return m_mapping; }
  // The two outline axes, filled by the dialog.
  CRBKCurves m_ReferenceLines;
  // Raster background fading; 255 and above: background not drawn.
  int m_nFade = -1;

 signals:
  // Back to idle, an undo or a redo: the undo availability may have changed.
  void stateChanged();

 protected:
  // DrawRBK_Video: framing and the raster background, into the paint cache.
  void DrawContent(QPainter& dc) override;
  bool FrameView() override;
  // DisegnaElementiDinamici: crosshair, outline axes, drawing, hover marker, measuring line, tips.
  void DrawDynamic(QPainter& dc) override;
  bool IsIdle() const override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The wheel over the canvas zooms as the dialog's forwarded wheel does.
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The edit's hover and tip into the canvas's drawing.
  void SyncOverlay();

  COutlineEdit m_edit;
};
