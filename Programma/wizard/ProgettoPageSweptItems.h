// CProgettoPageSweptItems: the common design of wizard pages 7 to 10: the project's wing or rudder
// fairings or slots listed, added, modified and deleted through their dialogs, shown in 2D previews
// over the plan image, and the model built up to the page's stage for a 3D preview or an STL file.
#pragma once

#include <memory>

#include "wizard/ProgettoPageBase.h"
#include "wizard/SweptItemFields.h"
#include "wizard/SweptItemPreview.h"

class CChildCadViewer;
class CSweptItemDlg;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTreeWidget;

class CProgettoPageSweptItems : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr int IDC_LIST = 1001;
  static constexpr int IDC_ADD = 1002;
  static constexpr int IDC_MODIFY = 1003;
  static constexpr int IDC_DELETE = 1004;
  static constexpr int IDC_PREVIEW_3D = 1005;
  static constexpr int IDC_SAVE_STL = 1006;
  static constexpr int IDC_PLACEHOLDER = 1010;

  CProgettoPageSweptItems(ESweptItemKind kind, unsigned templateId, const char* className);
  ~CProgettoPageSweptItems() override;

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;
  // The preview choice and the show-images box.
  void DoDataExchange(bool save) override;

  // Rows of the project's list; the selected row (or row 0) kept, limited to the last row.
  void FillList();
  void UpdateButtons();
  // The list index of the selected row, -1 without one.
  int GetSelectedItem() const;
  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnPreview3D();
  // Builds the model to the page's stage and exports its mesh; 1 when written.
  int OnSaveStl();
  // Rebuilds the page's views and shows the chosen one.
  void BuildPreviews();
  void OnPreviewChoice();

  ESweptItemKind GetKind() const { return m_kind; }
  int GetStage() const { return GetItemStage(m_kind); }
  QTreeWidget* GetList() const { return m_pList; }
  QPushButton* GetButton(int id) const;
  QComboBox* GetPreviewCombo() const { return m_pPreviewCombo; }
  QCheckBox* GetShowImagesBox() const { return m_pShowImages; }
  QSlider* GetSlider() const { return m_pSlider; }
  QLabel* GetSliderLabel() const { return m_pSliderLabel; }
  CChildCadViewer* GetViewer() const { return m_pViewer; }
  CItemPreviewView& GetView(int index) { return m_views[index]; }

  int m_nPreviewChoice = 0;
  int m_bShowImages = 0;

 protected:
  void BuildControls() override;
  // The preview control, slider and list columns.
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool HasTwoViews() const { return IsFairingKind(m_kind); }
  bool IsTopView(int index) const;
  std::unique_ptr<CSweptItemDlg> MakeDialog() const;
  // Runs the dialog for a new item (index -1) or the item at index; true after OK.
  bool RunItemDialog(int index);
  void FitViewer();

  ESweptItemKind m_kind;
  QTreeWidget* m_pList = nullptr;
  QPushButton* m_pAdd = nullptr;
  QPushButton* m_pModify = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pPreview3D = nullptr;
  QPushButton* m_pSaveStl = nullptr;
  QComboBox* m_pPreviewCombo = nullptr;
  QWidget* m_pPlaceholder = nullptr;
  QSlider* m_pSlider = nullptr;
  QLabel* m_pSliderLabel = nullptr;
  QCheckBox* m_pShowImages = nullptr;
  CChildCadViewer* m_pViewer = nullptr;
  CItemPreviewView m_views[2];
};
