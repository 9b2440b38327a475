// CChildCadViewer: the read-only drawing preview of the projects dialog, the pages and the item
// dialogs: cached raster background, zoom, measuring, cursor read-out, tips, export commands.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "ui/ScrollPanelHost.h"
#include "wizard/CanvasCommon.h"

class CDocCadData;
class CSiblingLauncher;
class QTimer;

class CChildCadViewer : public CScrollPanelHost {
  Q_OBJECT

 public:
  static constexpr const char* kSection = "ChildCadViewer";
  static constexpr const char* kShowHelpLineKey = "ShowHelpLine";
  static constexpr int kControlId = 1000;
  static constexpr int kTipTimerId = 1;
  static constexpr int kMeasureTimerId = 2;

  explicit CChildCadViewer(QWidget* parent = nullptr);
  // Writes the help line flag to the settings file, whatever its value.
  ~CChildCadViewer() override;

  void FitToWindow();
  void Zoom(double factor, bool atCursor);
  void Redraw();
  void SetRasterFade(int level);
  int OnMouseWheel(Qt::KeyboardModifiers modifiers, int delta, const QPoint& point) override;
  void ReleaseCache();
  CPoint2D ClientToWorld(QPoint client) const;
  // Mode 0 moves the bars only; other modes scroll the window contents (clamped).
  void ScrollPanelTo(int x, int y, int mode);
  // Runs a command of the context menu 139.
  void OnCommand(int id);
  // The menu items shown now, separators as 0.
  std::vector<int> MenuCommands() const;

  void ShowNextTip();
  void StopTips();

  // Set by the host; not owned.
  CDocCadData* m_pDocument = nullptr;
  int m_nFade = -1;
  int m_bFullScreenAllowed = 1;
  int m_bShowHelpLine = 1;
  int m_bShowCoordinates = 0;
  int m_bGrabFocus = 1;
  int m_bEraseAllowed = 1;
  int m_bFixedView = 0;
  CExtents2D m_rcFixed;
  double m_dOriginX = 0.0, m_dOriginY = 0.0;
  // The sibling CAD program; without one, "Open image in tessaro" is not offered.
  CSiblingLauncher* m_pSibling = nullptr;

  // State read by the host and by tests.
  const std::string& GetHelpLine() const { return m_strHelpLine; }
  const std::string& GetReadout() const { return m_measure.GetReadout(); }
  int GetMeasureState() const { return m_measure.GetState(); }
  bool IsTipTimerRunning() const;
  bool IsMeasureTimerRunning() const;
  bool IsCacheValid() const { return m_cache.IsValid(); }
  const CExtents2D& GetViewExtents() const { return m_rcView; }
  // The counter of the hand-off files, kept for the whole run.
  static int s_nHandOffCounter;

 protected:
  void OnDraw(QPainter& dc) override;
  void DrawContent(QPainter& dc);
  void DisegnaElementiDinamici(QPainter& dc);
  void DrawHelpLine(QPainter& dc);
  void DrawCursorReadout(QPainter& dc);

  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The zoom with the cursor at a screen point.
  void ZoomAt(double factor, bool atCursor, const QPoint& screenCursor);
  // Maps the view extents onto the total size as the drawing pass does; false without a document.
  bool FrameView();
  void OnMouseMove(QPoint client, bool shift);
  void OnLButtonDown(QPoint client);
  void ShowContextMenu(QPoint client);
  void SaveImage();
  void OpenInSibling();
  void RepaintNow();
  bool TextBandShown() const { return m_bShowHelpLine || m_bShowCoordinates; }

  CRenderContext m_context;
  CWorldToPixel m_mapping;
  CExtents2D m_rcView;
  wizard::CPaintCache m_cache;
  wizard::CViewerMeasure m_measure;
  wizard::CTipCycle m_tips;
  std::string m_strHelpLine;
  std::unique_ptr<QTimer> m_pTipTimer, m_pMeasureTimer;
  bool m_bTipsStarted = false;
};
