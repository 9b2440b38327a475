// CLineweightDlg: the lineweight manager, editing a drawing's lineweight table in place (codes,
// default, unit, switches, colour associations, ".lwe" files); Cancel reads back the table's
// block taken at opening.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/ContextDialog.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class CComboBoxSuper;
class CEditListCtrl;
class CLineweightTable;
class CSelectColorDlg;

class CLineweightDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 329;
  enum ControlId : int {
    IDC_MILLIMETERS = 1706,
    IDC_INCHES = 1707,
    IDC_APPLY_SCREEN = 1141,
    IDC_PRINT_BY_COLOR = 1142,
    IDC_APPLY = 1026,
    IDC_COLORS = 1845,
    IDC_MODIFY = 1002,
    IDC_REMOVE = 1193,
    IDC_SET_DEFAULT = 1844,
    IDC_LINEWEIGHTS = 1843,
    IDC_COMBO = 1846,
    IDC_NEW = 1001,
    IDC_SELECT_ALL = 1611,
    IDC_UNSELECT_ALL = 1610,
    IDC_SAVE = 1208,
    IDC_LOAD = 1209,
  };

  // The table is edited in place; colours names and paints the colour rows (may be null).
  CLineweightDlg(CLineweightTable* table, CSelectColorDlg* colors, QWidget* parent = nullptr);
  ~CLineweightDlg() override;

  // The value prompt: value in and out, its decimals and unit text; true on OK. Unset: the
  // program's value input dialog.
  std::function<bool(double& value, int decimals, const std::string& unit)> m_inputValue;

  void OnNew();
  void OnModify();
  // True, with a message, when the code is one the lineweight table does not take.
  bool RefuseCode(int code);
  void OnRemove();
  void OnSetDefault();
  void OnUnitChanged();
  void OnSelectAllColors(bool select);
  void OnApply();
  void OnSave();
  void OnLoad();
  void UpdateButtons();
  void UpdateApplyButton();

  // The text of a code as the colour list shows it: the name without the default suffix.
  std::string CodeText(int code) const;

  QListWidget* GetLineweightList() const { return m_pLineweights; }
  CEditListCtrl* GetColorList() const { return m_pColors; }
  CComboBoxSuper* GetCombo() const { return m_pCombo; }
  QPushButton* GetButton(int id) const;
  QRadioButton* GetUnitRadio(int unit) const { return unit == 0 ? m_pMillimeters : m_pInches; }
  QCheckBox* GetApplyScreenCheck() const { return m_pApplyScreen; }
  QCheckBox* GetPrintByColorCheck() const { return m_pPrintByColor; }
  // Selects the row of the code in the lineweight list (none when absent).
  void SelectCode(int code);

  void accept() override;
  void reject() override;
  bool OnInitDialog() override;

 private:
  void FieldsToControls();
  void ControlsToFields();
  void FillLineweightList();
  void FillColorList();
  void FillCombo();
  void RefillAll();
  // The selected row's code, -10 without one.
  int SelectedCode() const;
  bool AskValue(double& value);

  CLineweightTable* m_pTable;
  CSelectColorDlg* m_pColorTable;
  std::vector<uint8_t> m_snapshot;
  QRadioButton* m_pMillimeters;
  QRadioButton* m_pInches;
  QCheckBox* m_pApplyScreen;
  QCheckBox* m_pPrintByColor;
  QPushButton* m_pApply;
  CEditListCtrl* m_pColors;
  QPushButton* m_pModify;
  QPushButton* m_pRemove;
  QPushButton* m_pDefault;
  QListWidget* m_pLineweights;
  CComboBoxSuper* m_pCombo;
  QPushButton* m_pNew;
  bool m_bFilling = false;
};
