// The value prompts.
#include "ui/InputValueDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/StringTable.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"

// The labels follow the order of ids: question across the top, unit beside the edit field, remark
// below. Reparenting the edit field hands its ownership to the dialog, so callers pass a freshly
// created widget and do not delete it.
CInputValueBase::CInputValueBase(unsigned templateId, QWidget* parent, QWidget* edit)
    : CContextDialog(templateId, parent), m_pEditWidget(edit) {
  setWindowTitle(QString::fromStdString(platform::LoadString("IDD_INPUT_VALUE")));
  auto* grid = new QGridLayout(this);
  const int ids[3] = {1446, 1445, 1443};
  for (int i = 0; i < 3; ++i) {
    m_pLabels[i] = new QLabel(this);
    SetControlId(m_pLabels[i], ids[i]);
  }
  edit->setParent(this);
  SetControlId(edit, 1444);
  grid->addWidget(m_pLabels[0], 0, 0, 1, 2);
  grid->addWidget(edit, 1, 0);
  grid->addWidget(m_pLabels[1], 1, 1);
  grid->addWidget(m_pLabels[2], 2, 0, 1, 2);
  QDialogButtonBox* box = CreateButtonBox(true);
  m_pCancel = box->button(QDialogButtonBox::Cancel);
  grid->addWidget(box, 3, 0, 1, 2);
}

// Texts and the Cancel setting are applied here and not in the constructor, because callers fill
// the public members after construction.
bool CInputValueBase::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pLabels[0]->setText(QString::fromStdString(m_strLabel1446));
  m_pLabels[1]->setText(QString::fromStdString(m_strLabel1445));
  m_pLabels[2]->setText(QString::fromStdString(m_strLabel1443));
  m_pCancel->setVisible(m_bCancelAllowed);
  // A refused text names the field by its question.
  if (auto* field = dynamic_cast<CFilterEdit*>(m_pEditWidget))
    field->SetFieldName(FieldNameFromLabel(QString::fromStdString(m_strLabel1446)));
  return true;
}

// When cancelling is not allowed the request is swallowed here, which covers Escape as well as the
// hidden button.
void CInputValueBase::reject() {
  if (m_bCancelAllowed) CContextDialog::reject();
}

// The cast holds because the line itself creates the CNumEdit3, and the base class is constructed
// before m_pEdit is read from it.
CInputValueDlg::CInputValueDlg(QWidget* parent)
    : CInputValueBase(IDD, parent, new CNumEdit3), m_pEdit(static_cast<CNumEdit3*>(EditWidget())) {}

bool CInputValueDlg::OnInitDialog() {
  CInputValueBase::OnInitDialog();
  m_pEdit->SetDouble(m_dValue, m_nDecimals);
  m_pEdit->setFocus();
  return true;
}

void CInputValueDlg::accept() {
  // The read has to come before LastReadRefused(), which tells how that read went. m_dValue
  // changes only after an accepted read, so a cancelled prompt keeps the caller's value.
  const double value = m_pEdit->GetDouble();
  // A refused text was told and the last valid value restored: the prompt stays for another try.
  if (m_pEdit->LastReadRefused()) return;
  m_dValue = value;
  CInputValueBase::accept();
}

CInputValueExDlg::CInputValueExDlg(QWidget* parent)
    : CInputValueBase(IDD, parent, new CNumEdit), m_pEdit(static_cast<CNumEdit*>(EditWidget())) {}

bool CInputValueExDlg::OnInitDialog() {
  CInputValueBase::OnInitDialog();
  m_pEdit->SetInt(m_nValue);
  m_pEdit->setFocus();
  return true;
}

// Works like the decimal prompt: a refused read keeps the dialog open and m_nValue untouched.
void CInputValueExDlg::accept() {
  const int value = m_pEdit->GetInt();
  if (m_pEdit->LastReadRefused()) return;
  m_nValue = value;
  CInputValueBase::accept();
}
