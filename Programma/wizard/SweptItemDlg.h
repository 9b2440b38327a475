// CSweptItemDlg: the common design of the wing and rudder fairing dialogs and the wing and rudder
// slot dialogs: one item record edited in clamped fields, its shape, a ".dat" airfoil or a
// wing-design import, the fairings' components, 2D previews and the 3D preview up to its stage.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "wizard/ResizableDialog.h"
#include "wizard/SweptItemFields.h"
#include "wizard/SweptItemPreview.h"

class CChildCadViewer;
class CProgetto;
class CSweptItem;
struct SPellantProject;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

class CSweptItemDlg : public CResizableDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_PREVIEW_PLACEHOLDER = 1010;

  // The record starts as a new record of the kind.
  CSweptItemDlg(ESweptItemKind kind, unsigned templateId, QWidget* parent);
  ~CSweptItemDlg() override;

  // Set by the page before the dialog runs.
  int m_bNewItem = 1;
  int m_nItemIndex = -1;
  CProgetto* m_pProgetto = nullptr;

  ESweptItemKind GetKind() const { return m_kind; }
  CSweptItem& GetItem() const { return *m_pItem; }

  void RecordToControls();
  // The fields into the record; false when a field was refused (the record keeps that value).
  bool ControlsToRecord();
  void UpdateShapeControls();
  // False when a field was refused; the rest is applied all the same.
  bool OnApply();
  void OnLoadDat();
  // The "Rectangular" and "From .DAT file" buttons (the latter asks for a file at once while the
  // record has no usable airfoil) and the "Rounded" button.
  void OnShapeButton(int shape);
  void OnPreview3D();
  void OnImportPellant();
  // Takes a wing-design project as the import's OK does.
  void TakeWingDesign(const SPellantProject& wing);
  void OnComponents();
  void OnPreviewChoice();
  void BuildPreviews();

  // The field's edit (or check box), null when the kind lacks it.
  QWidget* GetField(EItemField field) const;
  QLineEdit* GetFieldEdit(EItemField field) const;
  QRadioButton* GetShapeButton(int shape) const { return m_pShape[shape]; }
  QLabel* GetPositionLabel() const { return m_pPositionLabel; }
  QComboBox* GetPreviewCombo() const { return m_pPreviewCombo; }
  QSlider* GetSlider() const { return m_pSlider; }
  QLabel* GetSliderLabel() const { return m_pSliderLabel; }
  QPushButton* GetApplyButton() const { return m_pApply; }
  QPushButton* GetPreview3DButton() const { return m_pPreview3D; }
  QPushButton* GetComponentsButton() const { return m_pComponents; }
  CChildCadViewer* GetViewer() const { return m_pViewer; }
  // The side (0) or top (1) view; slot dialogs have only their own view at 0.
  CItemPreviewView& GetView(int index) { return m_views[index]; }
  const std::string& GetUnitSuffix() const { return m_strUnitSuffix; }

 public slots:
  void accept() override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QWidget* AddField(EItemField field, QWidget* edit);
  bool HasTwoViews() const { return IsFairingKind(m_kind); }
  // The view the dialog's own record is drawn in: top for rudder slots, else side.
  bool IsTopView(int index) const;
  void FitViewer();

  ESweptItemKind m_kind;
  std::unique_ptr<CSweptItem> m_pItem;
  std::string m_strUnitSuffix;
  std::map<EItemField, QWidget*> m_fields;
  QRadioButton* m_pShape[3] = {};
  QLabel* m_pPositionLabel = nullptr;
  QComboBox* m_pPreviewCombo = nullptr;
  QWidget* m_pPlaceholder = nullptr;
  CChildCadViewer* m_pViewer = nullptr;
  QSlider* m_pSlider = nullptr;
  QLabel* m_pSliderLabel = nullptr;
  QPushButton* m_pApply = nullptr;
  QPushButton* m_pPreview3D = nullptr;
  QPushButton* m_pComponents = nullptr;
  CItemPreviewView m_views[2];
};
