// The CAD file information dialog.
#include "cad/dialogs/CadInfoDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/FolderFunctions.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// String ids handed to FormatFileStamp, one for each stamp line, so the wording of both lines
// comes from string resources.
constexpr unsigned kIdsCreated = 64470;
constexpr unsigned kIdsModified = 64471;

using ui::Text;

}  // namespace

// Both stamp labels start with their template texts; OnInitDialog replaces them when file
// information is present.
CCadInfoDlg::CCadInfoDlg(QWidget* parent)
    : CContextDialog(IDD, parent),
      m_pFileName(new QLineEdit(this)),
      m_pCreated(new QLabel(Text("DLG553_CREATED"), this)),
      m_pModified(new QLabel(Text("DLG553_MODIFIED"), this)) {
  setWindowTitle(Text("DLG553_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("DLG553_FILE_NAME"), this));
  // Read-only rather than disabled, so the name can still be selected and copied.
  m_pFileName->setReadOnly(true);
  m_pFileName->setMinimumWidth(420);
  SetControlId(m_pFileName, IDC_FILE_NAME);
  layout->addWidget(m_pFileName);
  SetControlId(m_pCreated, IDC_CREATED);
  SetControlId(m_pModified, IDC_MODIFIED);
  layout->addWidget(m_pCreated);
  layout->addWidget(m_pModified);
  auto* buttons = new QDialogButtonBox(this);
  // The accept role makes the button box emit accepted, so Close ends the dialog through
  // QDialog::accept and exec returns Accepted.
  QPushButton* close = buttons->addButton(Text("DLG553_CLOSE"), QDialogButtonBox::AcceptRole);
  SetControlId(close, IDOK);
  QPushButton* help = buttons->addButton(Text("BTN_HELP"), QDialogButtonBox::HelpRole);
  SetControlId(help, IDHELP);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::helpRequested, this, &CContextDialog::OnHelp);
  layout->addWidget(buttons);
}

// Reads m_strFileName and m_pInfo just once, so the opener must set both beforehand; later changes
// to them do not reach the controls. The information is only read through the pointer, never freed
// here.
bool CCadInfoDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pFileName->setText(QString::fromStdString(m_strFileName));
  if (!m_pInfo) return true;
  // The two stamps differ in string id and in the time and program pair; keep each id with its own
  // pair.
  m_pCreated->setText(
      QString::fromStdString(FormatFileStamp(kIdsCreated, m_pInfo->timeCreated, m_pInfo->strCreatedBy)));
  m_pModified->setText(
      QString::fromStdString(FormatFileStamp(kIdsModified, m_pInfo->timeModified, m_pInfo->strModifiedBy)));
  return true;
}

QString CCadInfoDlg::GetCreatedText() const { return m_pCreated->text(); }

QString CCadInfoDlg::GetModifiedText() const { return m_pModified->text(); }
