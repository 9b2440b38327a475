// CProgettoPageOutlines: page 3 of the project wizard, "Fuselage outlines setting:": the project
// drawing over its plan images, the outlines imported from and exported to outline files (".qvo")
// and edited in the outline editing dialog.
#pragma once

#include <string>

#include "wizard/ProgettoPageBase.h"

class CChildCadViewer;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class CProgettoPageOutlines : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 106;
  enum : int {
    IDC_SLIDER = 1008,
    IDC_PLACEHOLDER = 1010,
    IDC_TRANSPARENCY_LABEL = 1011,
    IDC_IMPORT_SIDE = 1017,
    IDC_IMPORT_TOP = 1018,
    IDC_IMPORT_BOTH = 1019,
    IDC_EXPORT = 1020,
    IDC_EDIT = 1021,
    IDC_KEEP_SIDE = 1022,
    IDC_KEEP_TOP = 1023
  };

  CProgettoPageOutlines();

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;
  void DoDataExchange(bool save) override;

  // The buttons' handlers: import (side, top or both), export and the outline editing dialog.
  void OnImportSide();
  void OnImportTop();
  void OnImportBoth();
  void OnExport();
  void OnEdit();
  void OnSliderMoved(int position);

  CChildCadViewer* GetPreview() const { return m_pPreview; }
  QSlider* GetSlider() const { return m_pSlider; }
  QLabel* GetSliderLabel() const { return m_pSliderLabel; }
  QCheckBox* GetKeepSideBox() const { return m_pKeepSide; }
  QCheckBox* GetKeepTopBox() const { return m_pKeepTop; }
  QPushButton* Button(int id) const;

  int m_bKeepSideAspect = 0;
  int m_bKeepTopAspect = 0;

 protected:
  void BuildControls() override;
  void wheelEvent(QWheelEvent* event) override;
  // The preview is fitted again whenever the layout gives it another size.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Runs the outline editing dialog modally: true after OK.
  virtual bool RunOutlineEditor();

 private:
  // The outline file chosen in the open dialog; empty when cancelled.
  std::string ChooseOutlineFile() const;
  // Imports the side or top outlines of the file and fits them; 1 when imported.
  int ImportOutlines(const std::string& path, bool side);

  QLabel* m_pSliderLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  CChildCadViewer* m_pPreview = nullptr;
  QCheckBox* m_pKeepSide = nullptr;
  QCheckBox* m_pKeepTop = nullptr;
  QPushButton* m_buttons[5] = {};
};
