// CCanopySlotDlg: the modal dialog "Canopy Slot settings": one canopy slot's name, front and rear
// lower corners, vertical angles, radii, canopy thickness and border, on a working copy of the
// slot shown over a side-view preview of the fuselage, with a 3D preview of the model cut by it.
#pragma once

#include <memory>

#include "project/CanopySlot.h"
#include "wizard/ItemPreview.h"
#include "wizard/ResizableDialog.h"

class CChildCadViewer;
class CDocCadData;
class CNumEdit3;
class CNumEdit5;
class CNumEdit6;
class CProgetto;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class CCanopySlotDlg : public CResizableDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;
  static constexpr int IDC_PLACEHOLDER = 1001;

  explicit CCanopySlotDlg(QWidget* parent = nullptr);
  ~CCanopySlotDlg() override;

  // Set by the caller before the dialog runs.
  int m_bNew = 1;
  int m_nIndex = -1;
  CProgetto* m_pProgetto = nullptr;
  // The working record; the caller takes it after OK.
  CCanopySlot m_Slot;

  // The controls into the working record, angles to radians, values limited; false when a field
  // was refused (outside what a project holds: the record keeps that value).
  bool ReadControls();
  // The working record into the controls.
  void WriteControls();
  // Read, compute the shape, make the canopy stage stale, rebuild the preview, write back; false
  // when a field was refused.
  bool OnApply();
  // Apply, then the model up to the canopy stage with the working record in the project's list,
  // in scene 1; the list is as before afterwards, whatever the build did.
  void On3DPreview();
  // The border box follows the thickness box; fields enabled by their boxes.
  void OnOptions();
  void RebuildPreview();
  // OK: Apply, then the dialog ends.
  void accept() override;

  CChildCadViewer* GetViewer() const { return m_pViewer; }
  CDocCadData& GetDocument() const { return *m_pDocument; }
  QLineEdit* GetNameEdit() const { return m_pName; }
  CNumEdit6* GetFrontX() const { return m_pFrontX; }
  CNumEdit5* GetFrontY() const { return m_pFrontY; }
  CNumEdit3* GetFrontAngle() const { return m_pFrontAngle; }
  CNumEdit3* GetRearAngle() const { return m_pRearAngle; }
  CNumEdit6* GetThickness() const { return m_pThickness; }
  CNumEdit6* GetBorder() const { return m_pBorder; }
  QCheckBox* GetThicknessBox() const { return m_pApplyThickness; }
  QCheckBox* GetBorderBox() const { return m_pApplyBorder; }
  QPushButton* GetApplyButton() const { return m_pApply; }
  QPushButton* GetPreviewButton() const { return m_pPreview3D; }

 protected:
  bool OnInitDialog() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QLabel* AddUnitLabel();

  std::unique_ptr<CDocCadData> m_pDocument;
  CPreviewViewState m_state;
  CChildCadViewer* m_pViewer = nullptr;
  QWidget* m_pPlaceholder = nullptr;
  QLineEdit* m_pName = nullptr;
  CNumEdit6* m_pFrontX = nullptr;
  CNumEdit5* m_pFrontY = nullptr;
  CNumEdit3* m_pFrontAngle = nullptr;
  CNumEdit6* m_pFrontRadius = nullptr;
  CNumEdit6* m_pRearX = nullptr;
  CNumEdit5* m_pRearY = nullptr;
  CNumEdit3* m_pRearAngle = nullptr;
  CNumEdit6* m_pRearRadius = nullptr;
  QCheckBox* m_pApplyThickness = nullptr;
  CNumEdit6* m_pThickness = nullptr;
  QCheckBox* m_pApplyBorder = nullptr;
  CNumEdit6* m_pBorder = nullptr;
  QLabel* m_pTransparencyLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  QPushButton* m_pApply = nullptr;
  QPushButton* m_pPreview3D = nullptr;
  std::vector<QLabel*> m_unitLabels;
};
