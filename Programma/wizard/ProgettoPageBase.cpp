// The wizard page base: page buttons, "Expert mode", entering and leaving a page.
#include "wizard/ProgettoPageBase.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "project/Progetto.h"
#include "shell/DiagLog.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ProgettoSheet.h"

namespace {

using ui::Text;

// A page button's look while it stands for the page shown.
constexpr const char* kLitStyle = "QPushButton:disabled { background-color: #ffd54a; color: black; }";

}  // namespace

// Builds only the frame common to the pages: title, content area and bottom row. The content
// widget stays empty until SetProgetto calls BuildControls. Buttons are numbered from 1 for the
// user and for OnPageButton, but m_buttons is indexed from 0.
CProgettoPageBase::CProgettoPageBase(unsigned templateId, const char* className)
    : CContextPropertyPage(templateId, 0), m_szClassName(className) {
  auto* layout = new QVBoxLayout(this);
  m_pTitle = new QLabel(this);
  QFont bold = m_pTitle->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  m_pTitle->setFont(bold);
  layout->addWidget(m_pTitle);
  m_pContent = new QWidget(this);
  layout->addWidget(m_pContent, 1);
  auto* row = new QHBoxLayout;
  for (int i = 0; i < kPageButtons; ++i) {
    auto* button = new QPushButton(QString("&%1").arg(i + 1), this);
    // Without this, Enter could press a focused page button instead of the sheet's default button.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance("13") + 16);
    SetControlId(button, IDC_PAGE_BUTTON_1 + i);
    connect(button, &QPushButton::clicked, this, [this, i] { OnPageButton(i + 1); });
    row->addWidget(button);
    m_buttons[static_cast<size_t>(i)] = button;
  }
  row->addStretch(1);
  m_pExpertMode = new QCheckBox(Text("PAGE_EXPERT_MODE"), this);
  SetControlId(m_pExpertMode, IDC_EXPERT_MODE);
  // Connected to clicked and not to toggled, so that DoDataExchange can set the box from the
  // project without running OnExpertMode and writing the setting.
  connect(m_pExpertMode, &QCheckBox::clicked, this, &CProgettoPageBase::OnExpertMode);
  row->addWidget(m_pExpertMode);
  layout->addLayout(row);
}

void CProgettoPageBase::SetTitle(const std::string& title) {
  m_pTitle->setText(QString::fromStdString(title));
}

// The order is fixed: the pointers come first because DoDataExchange does nothing without a
// project, and the controls must exist before values are put in them. The page buttons come last,
// as their visibility depends on the project's ExpertMode.
bool CProgettoPageBase::SetProgetto(CProgetto* project, CProgettoSheet* sheet) {
  m_pProgetto = project;
  m_pSheet = sheet;
  BuildControls();
  OnInitDialog();
  DoDataExchange(false);
  for (int i = 0; i < kPageButtons; ++i)
    m_buttons[static_cast<size_t>(i)]->setToolTip(Text("PAGE_BUTTON_TIP_" + std::to_string(i + 1)));
  ShowPageButtons();
  return true;
}

// The current page's button is disabled, which stops a jump to the page already shown and also
// lets kLitStyle apply, since that style matches only disabled buttons. Without a project the
// whole row is hidden.
void CProgettoPageBase::ShowPageButtons() {
  const bool show = m_pProgetto && m_pProgetto->ExpertMode != 0;
  for (int i = 0; i < kPageButtons; ++i) {
    QPushButton* button = m_buttons[static_cast<size_t>(i)];
    const bool own = i == m_nPageIndex;
    button->setVisible(show);
    button->setEnabled(!own);
    button->setStyleSheet(own ? kLitStyle : "");
  }
}

// Takes the number printed on the button: 1 gives index 0, and a number outside 1 to kPageButtons
// gives null.
QPushButton* CProgettoPageBase::GetPageButton(int number) const {
  return number >= 1 && number <= kPageButtons ? m_buttons[static_cast<size_t>(number - 1)] : nullptr;
}

// Setting the flag also marks the project as modified, but clearing it leaves that mark alone,
// because other pages may have changed the project.
void CProgettoPageBase::SetChanged(int changed) {
  m_nChanged = changed;
  if (changed && m_pProgetto) m_pProgetto->modified = 1;
}

void CProgettoPageBase::Trace(const char* method) const {
  CDiagLog::AddLine(std::string(m_szClassName) + "::" + method + "()");
}

void CProgettoPageBase::DoDataExchange(bool save) {
  if (!m_pProgetto) return;
  if (save)
    m_pProgetto->ExpertMode = m_pExpertMode->isChecked() ? 1 : 0;
  else
    m_pExpertMode->setChecked(m_pProgetto->ExpertMode != 0);
}

// The change flag counts from the moment the page is entered. The check box is read from the
// project again, since another page may have switched the mode.
void CProgettoPageBase::OnSetActive() {
  CDiagLog::AddLine("CProgettoPageBase::OnSetActive()");
  m_nChanged = 0;
  DoDataExchange(false);
}

bool CProgettoPageBase::OnKillActive() {
  CDiagLog::AddLine("CProgettoPageBase::OnKillActive()");
  DoDataExchange(true);
  return true;
}

int CProgettoPageBase::OnWizardBack() {
  CDiagLog::AddLine("CProgettoPageBase::OnWizardBack()");
  return 0;
}

int CProgettoPageBase::OnWizardNext() {
  CDiagLog::AddLine("CProgettoPageBase::OnWizardNext()");
  return 0;
}

// The last button saves instead of moving; the others go to the page with the index one lower, so
// button 3 opens page 2. Only the general page has its fields applied before the save.
void CProgettoPageBase::OnPageButton(int number) {
  if (!m_pProgetto) return;
  if (number == kPageButtons) {
    // A refused field keeps the project as it was: nothing is saved until the user mends it.
    if (m_nPageIndex == kPageGeneral && !ApplyToProject()) return;
    m_pProgetto->SaveCurrentStatus();
    return;
  }
  m_pProgetto->GoToPage(number - 1);
}

// The project takes the new value first, because both ShowPageButtons and the stored setting read
// it from there.
void CProgettoPageBase::OnExpertMode() {
  DoDataExchange(true);
  ShowPageButtons();
  CIniFile().WriteInt("Navigazione", "ExpertMode", m_pProgetto ? m_pProgetto->ExpertMode : 0);
}

// The button is returned without being placed in a layout; that is left to the calling page.
QPushButton* CProgettoPageBase::AddStlSettingsButton(QWidget* parent) {
  auto* button = new QPushButton(Text("PAGE_STL_SETTINGS"), parent);
  button->setAutoDefault(false);
  SetControlId(button, IDC_STL_SETTINGS);
  connect(button, &QPushButton::clicked, this, &CProgettoPageBase::OnStlSettings);
  return button;
}

void CProgettoPageBase::OnStlSettings() {
  if (m_pProgetto) m_pProgetto->EditStlSettings();
}

// Gives 0 both when the build does not finish and when the stage has no mesh, otherwise what
// ExportMoldStl returns. The mesh is fetched only after the build, so that it belongs to the
// current model.
int SaveStageStl(CProgetto& project, int stage) {
  // A failed or stopped build leaves no model of the stage to write.
  if (!project.BuildModelUpToStage(stage)) return 0;
  const CStlFile* mesh = project.GetStageMesh(stage);
  return mesh ? project.ExportMoldStl(*mesh) : 0;
}
