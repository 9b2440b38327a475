// CAddBridgesDlg: dialog 505 "Add bridges to regions...": how many bridges every contour of the
// chosen regions gets (a fixed number, or one every spacing within a minimum and a maximum), their
// length and height, and which regions the command works on.
#pragma once

#include <array>

#include "cam/toolpaths/gui/AddBridgesDlgValues.h"
#include "ui/ContextDialog.h"

class CGradientButton;
class CNumEdit2;
class CNumEdit4;
class QComboBox;
class QLabel;
class QRadioButton;

class CAddBridgesDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 505;
  static constexpr int IDC_MODE_COUNT = 2146;
  static constexpr int IDC_COUNT = 2147;
  static constexpr int IDC_MODE_SPACING = 2148;
  static constexpr int IDC_SPACING = 2149;
  static constexpr int IDC_SPACING_UNIT = 2150;
  static constexpr int IDC_MINIMUM = 2151;
  static constexpr int IDC_MAXIMUM = 2152;
  static constexpr int IDC_APPLY_TO = 2153;
  static constexpr int IDC_LENGTH = 1492;
  static constexpr int IDC_LENGTH_UNIT = 2154;
  static constexpr int IDC_HEIGHT = 1897;
  static constexpr int IDC_HEIGHT_UNIT = 2155;
  static constexpr int IDC_EXISTING = 2156;
  static constexpr int IDC_SELECTED_COUNT = 2157;
  static constexpr int IDC_SELECT_REGIONS = 1011;
  // The "x" button: the dialog closes with this result and the view lets the user select regions.
  static constexpr int IDC_SELECT = 2030;

  // The dialog edits the values in place; the view information may be null (then the dialog only
  // shows its controls).
  CAddBridgesDlg(SAddBridgesValues& values, const SBridgeDlgView* view, QWidget* parent);

  // The modal run: IDOK, IDCANCEL or IDC_SELECT.
  int RunModal();

  // OK: the values read; refused with "No regions selected" when the selected regions are asked
  // for and none was selected at the opening.
  void accept() override;
  // The "x" button: the values read, then closed with IDC_SELECT.
  void OnSelectRegions();
  // The enabled and shown controls follow the mode and the apply-to choice.
  void UpdateControls();

  QWidget* GetControl(int id) const;

 protected:
  bool OnInitDialog() override;

 private:
  void ShowValues();
  // Exchanges the radio buttons and the two lists from the controls.
  void ReadChoices();
  void ReadValues();

  SAddBridgesValues& m_values;
  const SBridgeDlgView* m_pView;
  QRadioButton* m_pModeCount = nullptr;
  QRadioButton* m_pModeSpacing = nullptr;
  CNumEdit2* m_pCount = nullptr;
  CNumEdit4* m_pSpacing = nullptr;
  CNumEdit2* m_pMinimum = nullptr;
  CNumEdit2* m_pMaximum = nullptr;
  CNumEdit4* m_pLength = nullptr;
  CNumEdit4* m_pHeight = nullptr;
  QComboBox* m_pApplyTo = nullptr;
  QComboBox* m_pExisting = nullptr;
  std::array<QLabel*, 3> m_pUnits{};
  QLabel* m_pSelectedCount = nullptr;
  QLabel* m_pSelectLabel = nullptr;
  CGradientButton* m_pSelect = nullptr;
};
