// The group properties dialog: name and notes, OK only with a name.
#include "cam/toolpaths/gui/ToolGroupDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/ContextHelp.h"
#include "ui/UiText.h"

using ui::Text;

CToolGroupDlg::CToolGroupDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG514_CAPTION"));
  auto* form = new QFormLayout(this);
  m_pName = new QLineEdit(this);
  SetControlId(m_pName, IDC_NAME);
  form->addRow(Text("DLG514_NAME"), m_pName);
  m_pNotes = new QLineEdit(this);
  SetControlId(m_pNotes, IDC_NOTES);
  form->addRow(Text("DLG514_NOTES"), m_pNotes);
  QDialogButtonBox* buttons = CreateButtonBox(true);
  form->addRow(buttons);
  // CreateButtonBox made the OK button, so its pointer is looked up by control id here, before the
  // connection whose lambda uses it.
  m_pOk = qobject_cast<QPushButton*>(FindControl(this, IDOK));
  connect(m_pName, &QLineEdit::textChanged, this, [this] { m_pOk->setEnabled(!m_pName->text().isEmpty()); });
}

bool CToolGroupDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pName->setText(QString::fromStdString(m_strName));
  m_pNotes->setText(QString::fromStdString(m_strNotes));
  // Setting an empty text in an edit that is already empty emits no textChanged, so for a new
  // group the button has to be disabled here.
  m_pOk->setEnabled(!m_strName.empty());
  return true;
}

// The members are filled before QDialog::accept ends the dialog; a cancelled dialog does not come
// through here, so they keep the caller's texts.
void CToolGroupDlg::accept() {
  m_strName = m_pName->text().toStdString();
  m_strNotes = m_pNotes->text().toStdString();
  QDialog::accept();
}
