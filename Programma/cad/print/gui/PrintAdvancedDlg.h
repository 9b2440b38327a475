// CPrintAdvancedDlg: the tiling preferences of raster-file printing (fanfold paper and the two
// overlaps), kept in section "TilingSetting" of the application settings file.
#pragma once

#include <string>

#include "cad/print/PrintSettings.h"
#include "ui/ContextDialog.h"

class CNumEdit5;
class QCheckBox;
class QLabel;

class CPrintAdvancedDlg : public CContextDialog {
  Q_OBJECT
 public:
  static constexpr unsigned kTemplateId = 280;
  // Reads the settings and the display unit's name.
  explicit CPrintAdvancedDlg(QWidget* parent);

  // Takes the controls, writes the settings and closes with OK.
  void OnOK();

  STilingSettings m_Settings;
  std::string m_strUnit;
  CNumEdit5* m_pOverlapX;
  CNumEdit5* m_pOverlapY;
  QCheckBox* m_pFanfold;

 protected:
  bool OnInitDialog() override;

 private:
  QLabel* m_pUnitX;
  QLabel* m_pUnitY;
};
