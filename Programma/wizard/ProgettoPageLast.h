// CProgettoPageLast: page 12 of the project wizard, "Last page of the Wizard!": the finished model
// in 3D, the final STL of the fuselage plug written, and Finish, which saves the project.
#pragma once

#include "wizard/ProgettoPageBase.h"

class QCheckBox;
class QPushButton;

class CProgettoPageLast : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0x86;
  static constexpr int IDC_SHOW_IMAGES = 1001;
  static constexpr int IDC_PREVIEW = 1002;
  static constexpr int IDC_SAVE_STL = 1003;

  CProgettoPageLast();

  void OnSetActive() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;
  void DoDataExchange(bool save) override;

  // "3D Preview STL - Real": list B's STL files reloaded, then the model up to stage 7 shown.
  void OnPreview();
  // "Save STL": builds the model up to stage 7 and, when that succeeded, writes stage 7's mesh
  // through CProgetto::ExportMoldStl. 1 when a file was written.
  int OnSaveStl();

  QPushButton* GetSaveStlButton() const { return m_pSaveStl; }
  QCheckBox* GetShowImagesBox() const { return m_pShowImages; }

  // "Show also the backround Images in Stl preview ".
  int m_bShowImages = 0;

 protected:
  void BuildControls() override;

 private:
  QCheckBox* m_pShowImages = nullptr;
  QPushButton* m_pPreview = nullptr;
  QPushButton* m_pSaveStl = nullptr;
};
