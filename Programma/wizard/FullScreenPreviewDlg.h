// CFullScreenPreviewDlg: dialog 136 "Preview", a drawing preview over almost the whole screen with
// fit and zoom buttons and the raster transparency slider.
#pragma once

#include <QImage>
#include <QRect>

#include "ui/ContextDialog.h"
#include "wizard/ChildCadViewer.h"

class CHoverButton;
class QLabel;
class QSlider;
class QPushButton;
class QFrame;

namespace wizard {
// The hover buttons' bitmap of the preview and canvas dialogs: three frames (normal, hover,
// pressed) of a glyph on a face.
QImage HoverButtonBitmap(const QString& glyph);
}  // namespace wizard

class CFullScreenPreviewDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 136;
  static constexpr int IDC_PLACEHOLDER = 1010;
  static constexpr int IDC_TRANSPARENCY_LABEL = 1023;
  static constexpr int IDC_TRANSPARENCY = 1008;
  static constexpr int IDC_FIT = 1016;
  static constexpr int IDC_ZOOM_IN = 1017;
  static constexpr int IDC_ZOOM_OUT = 1018;

  explicit CFullScreenPreviewDlg(QWidget* parent = nullptr);

  CChildCadViewer* GetViewer() const { return m_pViewer; }
  QSlider* GetSlider() const { return m_pSlider; }
  QLabel* GetTransparencyLabel() const { return m_pLabel; }
  // 0 while a wheel turn is forwarded: the dialog's background is then not erased.
  int GetEraseFlag() const { return m_bErase; }

  // Set by the opener: move to (10, 10) and take the screen's work area less 20 pixels each way.
  int m_bEnlarge = 0;

 protected:
  bool OnInitDialog() override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CChildCadViewer* m_pViewer = nullptr;
  QFrame* m_pPlaceholder = nullptr;
  QPushButton* m_pExit = nullptr;
  QLabel* m_pLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  CHoverButton* m_pFit = nullptr;
  CHoverButton* m_pZoomIn = nullptr;
  CHoverButton* m_pZoomOut = nullptr;
  QRect m_rcSaved;
  int m_bErase = 1;
};
