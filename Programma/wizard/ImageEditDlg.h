// CImageEditDlg: the modal dialog in which a plan picture is turned, mirrored, flipped, cropped,
// zoomed and calibrated on the nose and tail before OK saves it for the project. CFormerImageDlg: the
// same dialog for a former's picture, calibrated on the former's vertical axis.
#pragma once

#include <string>

#include "ui/ContextDialog.h"
#include "wizard/ImageViewCore.h"

class CHoverButton;
class CImageViewWnd;
class QLabel;
class QMenuBar;
class QPushButton;
class QSlider;

class CImageEditDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0xA9;
  static constexpr int IDC_VIEW = 1000;
  static constexpr int IDC_CALIBRATE = 1001;
  static constexpr int IDC_ROT90 = 1002;
  static constexpr int IDC_ROT90CCW = 1003;
  static constexpr int IDC_ROT180 = 1004;
  static constexpr int IDC_FLIP_H = 1005;
  static constexpr int IDC_FLIP_V = 1006;
  static constexpr int IDC_CROP = 1007;
  static constexpr int IDC_FIT = 1008;
  static constexpr int IDC_ZOOM_IN = 1009;
  static constexpr int IDC_ZOOM_OUT = 1010;
  static constexpr int IDC_TRANSPARENCY = 1011;
  static constexpr int IDC_STATUS = 1012;
  static constexpr int IDC_TRANSPARENCY_LABEL = 1013;

  // viewKind 1: side view, 0: top view (the title only). The source file is loaded at once.
  CImageEditDlg(int viewKind, const std::string& sourcePath, const std::string& targetPath,
                QWidget* parent = nullptr);
  ~CImageEditDlg() override;

  int DoModal() { return exec(); }

  // The status line and OK by the view's click mode and calibration.
  void UpdateStatus();
  void OnCalibrate();
  void OnRotate(double degrees);
  void OnMirror();
  void OnFlip();
  void OnCrop();
  void OnFit();
  void OnZoomIn();
  void OnZoomOut();
  void OnTransparencyReleased();
  // The wheel reaching the dialog at a global position: zooms about the cursor when it is over the view.
  void OnMouseWheel(int delta, const QPoint& globalPos);

  // OK: refuses axis points too near (nothing written), else saves the picture and closes.
  void accept() override;
  // Cancel, Escape, close box: ends a running click mode, else asks when OK is enabled.
  void reject() override;

  CImageViewWnd* GetView() const { return m_pView; }
  QLabel* GetStatus() const { return m_pStatus; }
  QPushButton* GetOk() const { return m_pOk; }
  QSlider* GetSlider() const { return m_pSlider; }
  QMenuBar* GetMenuBar() const { return m_pMenuBar; }
  CHoverButton* GetButton(int id) const;

  // Results after OK: the nose and tail points in pixels of the saved picture.
  wizard::SPixPoint m_ptNose, m_ptTail;

 protected:
  // The former dialog's form: the former picture window and its texts.
  CImageEditDlg(unsigned templateId, bool former, const std::string& title, const std::string& sourcePath,
                const std::string& targetPath, QWidget* parent);
  bool OnInitDialog() override;
  void wheelEvent(QWheelEvent* event) override;
  // Copies the view's axis points into the results.
  virtual void TakeResults();

  bool m_bFormer = false;

 private:
  void Build(const std::string& title);
  // Fits and repaints the view after a turn or flip and refreshes the status line and OK.
  void AfterTurn();

  CImageViewWnd* m_pView = nullptr;
  QLabel* m_pStatus = nullptr;
  QPushButton* m_pOk = nullptr;
  QSlider* m_pSlider = nullptr;
  QMenuBar* m_pMenuBar = nullptr;
  int m_nViewKind = 1;
  std::string m_strSource, m_strTarget;
};

class CFormerImageDlg : public CImageEditDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0xAA;

  // The target is the former's working picture ("Temp" + "BackImOrdId%li.gif" of the temporary
  // project folder, COrdinata::GetBackgroundImagePath).
  CFormerImageDlg(const std::string& sourcePath, const std::string& targetPath, QWidget* parent = nullptr);

  // Results after OK: the upper and lower points of the former's vertical axis in picture pixels.
  int m_nUpperX = 0, m_nUpperY = 0, m_nLowerX = 0, m_nLowerY = 0;

 protected:
  void TakeResults() override;
};
