// CLinetypeDlg: edits one linetype in place: name, description, scale factor, lineweight, the
// dash pattern and the symbol patterns, with a preview.
#pragma once

#include <functional>
#include <string>

#include "ui/ContextDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CNumEdit3;
class CLinetypeDef;
class CLinetypeTable;
class CSymbolArray;

class CLinetypeDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 316;
  enum ControlId : int {
    IDC_NAME = 1002,
    IDC_DESCRIPTION = 1003,
    IDC_SCALE = 1823,
    IDC_LINEWEIGHT = 1005,
    IDC_SOLID = 1141,
    IDC_PEN_DOWN = 1142,
    IDC_ALIGN = 1143,
    IDC_ADJUST = 1144,
    IDC_DASHES = 1780,
    IDC_SYMBOLS = 1781,
    IDC_X = 1782,
    IDC_Y = 1783,
    IDC_DASH_ADD = 1579,
    IDC_DASH_REMOVE = 1580,
    IDC_SYMBOL_ADD = 1581,
    IDC_SYMBOL_REMOVE = 1582,
    IDC_SYMBOL_SCALE = 1707,
    IDC_OFFSET = 1786,
    IDC_SPACING = 1784,
    IDC_ANGLE = 1124,
    IDC_SELECT_SYMBOL = 1785,
    IDC_SYMBOL_NAME = 1791,
    IDC_PATTERN_LENGTH = 1792,
    IDC_SYMBOL_PREVIEW = 1787,
    IDC_PREVIEW = 1789,
  };
  static constexpr int kMaxName = 80;
  static constexpr int kMaxDescription = 120;

  // The linetype is edited in place; isNew resets its pattern to the three steps of a new
  // dashed linetype. The name check of OK looks in library (the program's linetype library
  // when null); symbols come from symbols (the program's symbol library when null).
  CLinetypeDlg(CLinetypeDef* linetype, bool isNew, QWidget* parent = nullptr,
               const CLinetypeTable* library = nullptr, const CSymbolArray* symbols = nullptr);
  ~CLinetypeDlg() override;

  // The symbol chooser: the chosen symbol's name in and out; true on OK. Unset: nothing chosen.
  std::function<bool(std::string& name)> m_chooseSymbol;

  // ---- Dash pattern ----
  // The controls into the selected element (the first stays (0, 0)), then refill and length.
  void OnDashControlsChanged();
  void OnAddDash();
  void OnRemoveDash();
  void SelectDash(int row);
  // ---- Symbol patterns ----
  void OnSelectSymbol();
  void OnAddSymbol();
  void OnRemoveSymbol();
  void OnSymbolControlsChanged();
  void SelectSymbol(int row);
  void UpdateButtons();

  QLineEdit* GetEdit(int id) const;
  // The numeric fields: scale, lineweight, X, Y and the symbol pattern's values.
  CNumEdit3* GetNumberEdit(int id) const;
  QCheckBox* GetCheck(int id) const;
  QPushButton* GetButton(int id) const;
  QTreeWidget* GetDashList() const { return m_pDashes; }
  QTreeWidget* GetSymbolList() const { return m_pSymbols; }
  QLabel* GetPatternLength() const { return m_pPatternLength; }

  void accept() override;
  bool OnInitDialog() override;

 private:
  void FillDashList(bool keepRow);
  void FillSymbolList();
  void ShowPatternLength();
  void UpdatePreview();
  int SelectedDash() const;
  int SelectedSymbol() const;
  // The field's number; a text without a finite one is refused and its last good value read.
  double Value(int id) const;
  void SetValue(int id, double value, int decimals);

  CLinetypeDef* m_pLinetype;
  bool m_bNew;
  const CLinetypeTable* m_pLibrary;
  const CSymbolArray* m_pSymbolLibrary;
  std::string m_strOpeningName;
  std::string m_strSymbolName;
  QTreeWidget* m_pDashes;
  QTreeWidget* m_pSymbols;
  QLabel* m_pPatternLength;
  QLabel* m_pSymbolName;
  QLabel* m_pSymbolPreview;
  QLabel* m_pPreview;
  // Set while a list's selection is loaded into the controls, so that their handlers do not
  // write back.
  bool m_bLoadingDash = false;
  bool m_bLoadingSymbol = false;
};
