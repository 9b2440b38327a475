// CComboChooserDlg: a borderless drop-down list placed over a cell of a list control; the
// picked string closes it with OK.
#pragma once

#include <QRect>
#include <string>
#include <vector>

#include "ui/ContextDialog.h"

class QComboBox;

class CComboChooserDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 476;
  static constexpr int IDC_COMBO = 2084;

  explicit CComboChooserDlg(QWidget* parent);

  // The strings offered (owned by the caller; none adds nothing) and the placement in screen
  // coordinates.
  const std::vector<std::string>* m_pStrings = nullptr;
  QRect m_rcPlace;
  std::string m_strChosen;
  // The row of the chosen text; -1 until one is chosen.
  int m_nChosenIndex = -1;

  // The end of a selection in the drop-down list: the item's text is chosen, OK.
  void OnSelEndOk(int index);
  QComboBox* GetCombo() const { return m_pCombo; }

 protected:
  bool OnInitDialog() override;

 private:
  QComboBox* m_pCombo;
};

// The chooser over screenRect with items, current selected when listed: the index chosen, -1
// when the user left without choosing.
int RunComboChooser(const std::vector<std::string>& items, const std::string& current,
                    const QRect& screenRect, QWidget* parent);
