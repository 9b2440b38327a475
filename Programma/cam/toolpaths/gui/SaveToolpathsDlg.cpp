// Dialog 535, the machining-code export.
#include "cam/toolpaths/gui/SaveToolpathsDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "cam/toolpaths/PostProcessor.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// Lets the user choose an output file and a post-processor description file, and keeps both paths
// in the settings. The constructor fills the two line edits from the settings, then OnInitDialog
// loads the description into the caller's post processor. From then on the line edits hold the
// current values and UpdateOkButton copies them into the path members. Code that changes a path
// must therefore put it into its control before UpdateOkButton runs.
constexpr unsigned kIdsPostFilter = 64352;

using ui::Text;

}  // namespace

CSaveToolpathsDlg::CSaveToolpathsDlg(CCamPostProcessor* post, QWidget* parent)
    : CToolpathExportDlg(IDD, kSection, parent), m_pPost(post) {
  const CIniFile ini;
  m_strOutputPath = ini.GetString(kSection, "NomeFile", "");
  // Folder and file name are joined as they stand, so the folder string has to end with its
  // separator.
  m_strPostFile = ini.GetString(kSection, "NomeFileCon", g_strPostProcessorFolder + kDefaultPostFile);
  setWindowTitle(Text("DLG535_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  m_pOutput = AddOutputControls(layout, "DLG535_OUTPUT");
  layout->addWidget(new QLabel(Text("DLG535_FORMAT"), this));
  auto* row = new QHBoxLayout;
  m_pPostFile = new QLineEdit(this);
  m_pPostFile->setReadOnly(true);
  SetControlId(m_pPostFile, IDC_POST_FILE);
  row->addWidget(m_pPostFile, 1);
  auto* browsePost = new QPushButton(Text("DLG535_BROWSE"), this);
  SetControlId(browsePost, IDC_BROWSE_POST);
  row->addWidget(browsePost);
  layout->addLayout(row);
  AddChoiceControls(layout);
  QDialogButtonBox* buttons = CreateButtonBox(true);
  m_pOk = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  ShowPaths();
  // textEdited reports typing but not setText, so code that sets the text itself has to call
  // UpdateOkButton.
  connect(m_pOutput, &QLineEdit::textEdited, this, [this] { UpdateOkButton(); });
  connect(browsePost, &QPushButton::clicked, this, &CSaveToolpathsDlg::OnBrowsePostFile);
}

void CSaveToolpathsDlg::ShowPaths() {
  m_pOutput->setText(QString::fromStdString(m_strOutputPath));
  m_pPostFile->setText(QString::fromStdString(m_strPostFile));
}

bool CSaveToolpathsDlg::OnInitDialog() {
  CToolpathExportDlg::OnInitDialog();
  if (!m_pPost) return true;
  LoadPostFile();
  UpdateOkButton();
  return true;
}

bool CSaveToolpathsDlg::LoadPostFile() {
  // A null post processor counts as a failed load too.
  if (m_pPost && m_pPost->LoadFile(m_strPostFile)) return true;
  m_strPostFile.clear();
  m_pPostFile->clear();
  return false;
}

void CSaveToolpathsDlg::UpdateOkButton() {
  m_strOutputPath = m_pOutput->text().toStdString();
  m_strPostFile = m_pPostFile->text().toStdString();
  m_pOk->setEnabled(!m_strOutputPath.empty() && !m_strPostFile.empty());
}

void CSaveToolpathsDlg::OnBrowsePostFile() {
  std::string chosen;
  const std::string initial = m_strPostFile.empty() ? g_strPostProcessorFolder : m_strPostFile;
  if (platform::GetUserInterface().PromptOpenFile(initial, "con", platform::LoadString(kIdsPostFilter),
                                                  &chosen))
    m_strPostFile = chosen;
  m_pPostFile->setText(QString::fromStdString(m_strPostFile));
  // The extension comes from the description just loaded, so it is applied only after a successful
  // load. UpdateOkButton runs last because it reads back both controls.
  if (LoadPostFile()) ApplyExtension();
  UpdateOkButton();
}

void CSaveToolpathsDlg::ApplyExtension() {
  m_strOutputPath = m_pOutput->text().toStdString();
  if (m_strOutputPath.empty() || !m_pPost) return;
  // With the extension "nc", "part.txt" and "part" both become "part.nc"; an empty extension
  // strips the old one.
  m_strOutputPath =
      std::filesystem::path(m_strOutputPath).replace_extension(m_pPost->m_strFileExtension).string();
  m_pOutput->setText(QString::fromStdString(m_strOutputPath));
}

void CSaveToolpathsDlg::OnBrowseOutput() { OnBrowseOutputFile(); }

void CSaveToolpathsDlg::OnBrowseOutputFile() {
  const std::string extension = m_pPost ? m_pPost->m_strFileExtension : std::string();
  BrowseOutputFile(extension,
                   (m_pPost ? m_pPost->m_strDescription : std::string()) + "|*." + extension + "||");
  UpdateOkButton();
}

void CSaveToolpathsDlg::accept() {
  UpdateOkButton();
  ReadChoiceControls();
  // A rejected file returns before WriteKeys, so the stored paths stay as they were and the dialog
  // remains open.
  if (!CheckOutputFile(m_strOutputPath)) return;
  WriteKeys({{"NomeFile", m_strOutputPath}, {"NomeFileCon", m_strPostFile}});
  CToolpathExportDlg::accept();
}
