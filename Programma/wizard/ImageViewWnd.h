// CImageViewWnd: the scrolling panel in which a plan picture is turned, mirrored, cropped, zoomed and
// calibrated on the fuselage axis (nose and tail). CFormerImageWnd: the same panel for a former's
// picture, calibrated on the former's vertical axis. The crosshair and the rubber bands are drawn in
// exclusive-or over a back buffer, so that mouse moves never draw the picture again.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "ui/ScrollPanelHost.h"
#include "wizard/ImageViewCore.h"

namespace platform {
class CImage;
}

class CImageViewWnd : public CScrollPanelHost {
  Q_OBJECT

 public:
  explicit CImageViewWnd(QWidget* parent = nullptr);
  ~CImageViewWnd() override;

  // Loads a raster picture (deeper than 8 bits made 8-bit grey) or renders a ".ts1" or ".dxf"
  // drawing; "Impossible to open/view this Image" and false when that fails (no picture then).
  bool LoadImage(const std::string& path);
  // Saves the picture in the format of the path's extension; false without a picture or on failure.
  bool SaveImage(const std::string& path);
  void FitToWindow();
  // Zooms by the factor about the cursor (cursor in window pixels) or the window's centre.
  void Zoom(double factor, bool atCursor, wizard::SPixPoint cursor = {});
  // Turns the picture by degrees (clockwise on the screen), white in the uncovered corners.
  void Rotate(double degrees);
  void MirrorImage();
  void FlipImage();
  // Makes the display bitmap again (after a change of the transparency).
  void RebuildDisplay();
  // Draws the picture again at once.
  void Repaint();

  // Left button released at a window (viewport) point: drives the click modes.
  void OnLButtonUp(wizard::SPixPoint window, bool shift);
  // Mouse moved to a window point: crosshair and rubber band in exclusive-or.
  void OnMouseMove(wizard::SPixPoint window, bool shift);

  int m_nClickMode = wizard::IMAGE_MODE_IDLE;
  // The axis points: nose and tail, or the former's upper and lower point.
  wizard::SPixPoint m_ptCalib1, m_ptCalib2;
  wizard::SPixPoint m_ptCrop1, m_ptCrop2;
  bool m_bCalibrated = false;
  int m_nTransparency = -1;
  // Display bitmaps above this many pixels cannot be made (the halving of the picture).
  long long m_nMaxDisplayPixels = 1LL << 26;
  // Told after every click that changes a mode or the calibration.
  std::function<void()> m_onClick;

  const platform::CImage* GetImage() const { return m_pImage.get(); }
  const QImage& GetDisplayBitmap() const { return m_display; }
  const QImage& GetBackBuffer() const { return m_back; }
  double GetScaleX() const { return m_dScaleX; }
  double GetScaleY() const { return m_dScaleY; }
  bool IsCrosshairDrawn() const { return m_bCrosshair; }
  bool IsRubberBandDrawn() const { return m_bRubber; }
  // Number of times the picture was drawn into the back buffer.
  int GetPaintCount() const { return m_nPaints; }

 protected:
  // Whether the axis is vertical (the former's) rather than horizontal (the plan's).
  virtual bool IsVerticalAxis() const { return false; }
  // The axis calibration once the second point is stored.
  void Calibrate();

  // Stretches the display bitmap into the panel and marks the calibration.
  void DrawContent(QPainter& dc);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void RenderBackBuffer();
  void XorCrosshair(wizard::SPixPoint at);
  void XorRubber(wizard::SPixPoint to);
  wizard::SPixPoint ToImage(wizard::SPixPoint window) const;
  wizard::SPixPoint ToWindow(wizard::SPixPoint image) const;
  wizard::SPixSize ImageSize() const;
  void UpdateScale();

  std::unique_ptr<platform::CImage> m_pImage;
  QImage m_display;
  QImage m_back;
  bool m_bBackStale = true;
  double m_dScaleX = 1.0, m_dScaleY = 1.0;
  double m_dWidth = 100.0, m_dHeight = 100.0;
  bool m_bCrosshair = false;
  wizard::SPixPoint m_ptCrosshair;
  bool m_bRubber = false;
  wizard::SPixPoint m_ptRubber;
  bool m_bRefreshNeeded = false;
  int m_nPaints = 0;
};

class CFormerImageWnd : public CImageViewWnd {
  Q_OBJECT

 public:
  using CImageViewWnd::CImageViewWnd;

 protected:
  bool IsVerticalAxis() const override { return true; }
};
