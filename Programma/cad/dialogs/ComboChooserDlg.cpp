// The in-place drop-down chooser.
#include "cad/dialogs/ComboChooserDlg.h"

#include <QComboBox>
#include <algorithm>

#include "ui/ContextHelp.h"

CComboChooserDlg::CComboChooserDlg(QWidget* parent)
    : CContextDialog(IDD, parent), m_pCombo(new QComboBox(this)) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  SetControlId(m_pCombo, IDC_COMBO);
  // QComboBox emits activated only for a choice by the user, so the preselection made in
  // RunComboChooser does not close the dialog.
  connect(m_pCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnSelEndOk(index); });
}

bool CComboChooserDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  setGeometry(m_rcPlace);
  setFixedSize(m_rcPlace.size());
  // Two pixels less than the cell: a height of 20 gives 18, and 1 gives 0 instead of a negative
  // size.
  m_pCombo->setGeometry(0, 0, m_rcPlace.width(), std::max(0, m_rcPlace.height() - 2));
  if (m_pStrings)
    for (const std::string& text : *m_pStrings) m_pCombo->addItem(QString::fromStdString(text));
  return true;
}

void CComboChooserDlg::OnSelEndOk(int index) {
  if (index < 0) return;
  m_strChosen = m_pCombo->itemText(index).toStdString();
  m_nChosenIndex = index;
  accept();
}

int RunComboChooser(const std::vector<std::string>& items, const std::string& current,
                    const QRect& screenRect, QWidget* parent) {
  CComboChooserDlg dlg(parent);
  dlg.m_pStrings = &items;
  dlg.m_rcPlace = screenRect;
  // Shown before the loop because OnInitDialog adds the items, and a preselection needs them.
  // Among duplicates of the current text the last one ends up selected.
  dlg.setVisible(true);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == current) dlg.GetCombo()->setCurrentIndex(static_cast<int>(i));
  return dlg.exec() == QDialog::Accepted ? dlg.m_nChosenIndex : -1;
}
