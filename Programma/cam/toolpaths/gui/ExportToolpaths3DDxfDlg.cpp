// Dialog 533, the 3D DXF export.
#include "cam/toolpaths/gui/ExportToolpaths3DDxfDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/IniFile.h"

namespace {

// Collects a DXF path and the export choices, then stores the path in the settings once the output
// file has passed its check. The constructor puts the stored path into the edit, and from then on
// m_strOutputPath follows the edit through UpdateOkButton, which typing, browsing and OK all
// reach.
constexpr unsigned kIdsDxfFilter = 62875;

}  // namespace

CExportToolpaths3DDxfDlg::CExportToolpaths3DDxfDlg(QWidget* parent)
    : CToolpathExportDlg(IDD, kSection, parent) {
  m_strOutputPath = CIniFile().GetString(kSection, "NomeFileDXF", "");
  setWindowTitle(QString::fromStdString(platform::LoadString("DLG533_CAPTION")));
  auto* layout = new QVBoxLayout(this);
  m_pOutput = AddOutputControls(layout, "DLG533_OUTPUT");
  m_pOutput->setText(QString::fromStdString(m_strOutputPath));
  AddChoiceControls(layout);
  QDialogButtonBox* buttons = CreateButtonBox(true);
  m_pOk = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  // textEdited reports only the user's typing. Text set by code does not raise it, which is why
  // OnInitDialog and OnBrowseFile call UpdateOkButton themselves.
  connect(m_pOutput, &QLineEdit::textEdited, this, [this] { UpdateOkButton(); });
}

bool CExportToolpaths3DDxfDlg::OnInitDialog() {
  CToolpathExportDlg::OnInitDialog();
  UpdateOkButton();
  return true;
}

void CExportToolpaths3DDxfDlg::UpdateOkButton() {
  m_strOutputPath = m_pOutput->text().toStdString();
  m_pOk->setEnabled(!m_strOutputPath.empty());
}

void CExportToolpaths3DDxfDlg::OnBrowseFile() {
  BrowseOutputFile("dxf", platform::LoadString(kIdsDxfFilter));
  UpdateOkButton();
}

void CExportToolpaths3DDxfDlg::accept() {
  UpdateOkButton();
  ReadChoiceControls();
  // A refused file returns before WriteKeys, so the settings keep the earlier path.
  if (!CheckOutputFile(m_strOutputPath)) return;
  WriteKeys({{"NomeFileDXF", m_strOutputPath}});
  CToolpathExportDlg::accept();
}
