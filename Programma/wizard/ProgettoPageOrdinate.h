// CProgettoPageOrdinate: page 4 of the project wizard, "Former's sections setting:": the formers
// listed with their stations and sizes, the project drawing with the formers and the selected
// former's section, the first formers made by the initial formers dialog, the formers shape and
// placement dialog, and the base mold in 3D and as STL.
#pragma once

#include <memory>

#include "wizard/ProgettoPageBase.h"

class CChildCadViewer;
class CDocCadData;
class QDialog;
class QLabel;
class QPushButton;
class QSlider;
class QTreeWidget;

class CProgettoPageOrdinate : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;
  // The page's pipeline stage: the base mold.
  static constexpr int kStage = 0;
  enum : int { IDC_LIST = 1002, IDC_MAIN_FRAME = 1003, IDC_FORMER_FRAME = 1004 };

  CProgettoPageOrdinate();
  ~CProgettoPageOrdinate() override;

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;

  void OnEditFormers();
  void OnResetFormers();
  void On3DPreview();
  // Builds the base mold and writes stage 0's mesh; nothing after a failed build. 1 when written.
  int OnSaveStl();
  // Empties and refills the list, row 0 selected; the 3D and STL buttons need two formers.
  void FillList();
  // The row's former into the former preview and emphasised on the project drawing.
  void ShowSelectedFormer(int index);

  QTreeWidget* GetList() const { return m_pList; }
  CChildCadViewer* GetMainPreview() const { return m_pMainPreview; }
  CChildCadViewer* GetFormerPreview() const { return m_pFormerPreview; }
  CDocCadData& GetDocument() const { return *m_pDocument; }
  QSlider* GetSlider() const { return m_pSlider; }
  QLabel* GetSliderLabel() const { return m_pSliderLabel; }
  QPushButton* GetEditButton() const { return m_pEdit; }
  QPushButton* GetResetButton() const { return m_pReset; }
  QPushButton* Get3DButton() const { return m_p3D; }
  QPushButton* GetSaveStlButton() const { return m_pSaveStl; }

 protected:
  void BuildControls() override;
  void wheelEvent(QWheelEvent* event) override;
  // Runs the initial formers or the formers shape and placement dialog modally; tests answer
  // without the modal loop.
  virtual int RunDialog(QDialog& dialog);

 private:
  int RunInitialFormers();

  std::unique_ptr<CDocCadData> m_pDocument;
  QTreeWidget* m_pList = nullptr;
  CChildCadViewer* m_pMainPreview = nullptr;
  CChildCadViewer* m_pFormerPreview = nullptr;
  QLabel* m_pSliderLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  QPushButton* m_pEdit = nullptr;
  QPushButton* m_pReset = nullptr;
  QPushButton* m_p3D = nullptr;
  QPushButton* m_pSaveStl = nullptr;
  bool m_bFilling = false;
};
