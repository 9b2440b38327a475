// The CAM options sheet "Options": six pages over the process-wide options, run as the CAD
// sheet is (backup, cancel, apply to the open CAM documents).
#pragma once

#include <memory>

#include "drawing/model/ColorTable.h"
#include "ui/OpzioniSheet.h"

class QCheckBox;
class QPushButton;

class COpzioniCamPage1 : public COpzioniPage1 {
  Q_OBJECT
 public:
  COpzioniCamPage1(unsigned templateId, std::function<void()> apply, IOptionsSheetView* view);
  QComboBox* GetTransparencyCombo() const { return m_pTransparency; }
  // Asks for a colour index of the document's table (the colour picker by default); true on OK.
  std::function<bool(int& index)> m_chooseIndex;

 protected:
  void LoadExtra() override;

 private:
  IOptionsSheetView* m_pView;
  CColorTable m_defaultTable;
  QComboBox* m_pTransparency = nullptr;
};

class COpzioniCamPage2 : public COpzioniPage2 {
  Q_OBJECT
 public:
  COpzioniCamPage2(unsigned templateId, std::function<void()> apply);
  // "Cam_GripSizePixel" 3 and the five CAM colours back to their defaults.
  void OnReset();
};

class COpzioniCamPage6 : public COptionsPageBase {
  Q_OBJECT
 public:
  COpzioniCamPage6(unsigned templateId, std::function<void()> apply);
  // The lists, check boxes and colours of the page back to their defaults.
  void OnReset();
};

class COpzioniCamPage5 : public COptionsPageBase {
  Q_OBJECT
 public:
  COpzioniCamPage5(unsigned templateId, std::function<void()> apply);
};

class COpzioniCamPage4 : public COpzioniPage4Base {
  Q_OBJECT
 public:
  COpzioniCamPage4(unsigned templateId, std::function<void()> apply);

 protected:
  void LoadExtra() override;

 private:
  void UpdateSecondsField();
  QCheckBox* m_pBackup = nullptr;
  CNumEdit* m_pSeconds = nullptr;
};

class COpzioniCamSheet : public COptionsSheetBase {
  Q_OBJECT

 public:
  COpzioniCamSheet(IOptionsSheetView* view, QWidget* parent = nullptr);

  COpzioniCamPage1 m_page1;
  COpzioniCamPage2 m_page2;
  COpzioniCamPage6 m_page6;
  COpzioniPage3 m_page3;
  COpzioniCamPage5 m_page5;
  COpzioniCamPage4 m_page4;
};
