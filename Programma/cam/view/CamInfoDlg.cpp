// The CAM file information dialog.
#include "cam/view/CamInfoDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "cam/document/DocCamData.h"
#include "shell/FolderFunctions.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// Builds the dialog's controls in code and fills them at initialisation. The constructor creates
// the widgets and connects the buttons; OnInitDialog then reads m_strFileName and m_pDocData, so
// the caller has to set both between these two steps.
constexpr unsigned kIdsCreated = 64470;
constexpr unsigned kIdsModified = 64471;

using ui::Text;

}  // namespace

// The widgets take the dialog as their Qt parent and are deleted with it, so the raw member
// pointers need no cleanup.
CCamInfoDlg::CCamInfoDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG552_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  m_pFileName = new QLineEdit(this);
  m_pFileName->setReadOnly(true);
  m_pFileName->setMinimumWidth(420);
  SetControlId(m_pFileName, IDC_FILE_NAME);
  layout->addWidget(m_pFileName);
  m_pCreated = new QLabel(this);
  SetControlId(m_pCreated, IDC_CREATED);
  layout->addWidget(m_pCreated);
  m_pModified = new QLabel(this);
  SetControlId(m_pModified, IDC_MODIFIED);
  layout->addWidget(m_pModified);
  auto* buttons = new QDialogButtonBox(this);
  // The reject role makes this button end the dialog through QDialog::reject, as a cancel would.
  QPushButton* close = buttons->addButton(Text("DLG552_CLOSE"), QDialogButtonBox::RejectRole);
  SetControlId(close, IDCANCEL);
  QPushButton* help = buttons->addButton(Text("DLG552_HELP"), QDialogButtonBox::HelpRole);
  SetControlId(help, IDHELP);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, &CContextDialog::OnHelp);
  layout->addWidget(buttons);
}

// Static, so a stamp can be formatted without creating a dialog.
std::string CCamInfoDlg::FormatStamp(unsigned id, uint32_t time, const std::string& program) {
  return FormatFileStamp(id, time, program);
}

bool CCamInfoDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pFileName->setText(QString::fromStdString(m_strFileName));
  if (!m_pDocData) return true;
  m_pCreated->setText(QString::fromStdString(
      FormatStamp(kIdsCreated, m_pDocData->m_timeCreated, m_pDocData->m_strCreatedBy)));
  m_pModified->setText(
      QString::fromStdString(FormatStamp(kIdsModified, m_pDocData->m_timeSaved, m_pDocData->m_strSavedBy)));
  return true;
}

// Reads the label itself, so the text is empty until OnInitDialog has filled it from the document
// data.
QString CCamInfoDlg::GetCreatedText() const { return m_pCreated->text(); }

QString CCamInfoDlg::GetModifiedText() const { return m_pModified->text(); }
