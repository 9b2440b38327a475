// Dialog 185: the choice of the unit of measurement.
#pragma once

#include "ui/ContextDialog.h"

class CRasterUnit;
class QRadioButton;

class CRasterUnitDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 185;
  static constexpr int IDC_MILLIMETERS = 1298;
  static constexpr int IDC_INCHES = 1299;

  CRasterUnitDlg(CRasterUnit& units, QWidget* parent);

  // OK: takes the choice into the units object, which stores it at once. Cancel changes nothing.
  void accept() override;

  QRadioButton* GetRadio(int index) const { return index == 0 ? m_pMillimeters : m_pInches; }

 protected:
  bool OnInitDialog() override;

 private:
  CRasterUnit& m_units;
  QRadioButton* m_pMillimeters;
  QRadioButton* m_pInches;
};
