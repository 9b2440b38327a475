// The common part of the toolpath export dialogs.
#include "cam/toolpaths/gui/ToolpathExportDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned kIdsCannotOpenFile = 63908;
// Both the radio buttons and the part list have this many entries, so InRange can check either
// stored value against it.
constexpr int kChoices = 3;

using ui::Text;

// A stored choice outside its range takes the default.
int InRange(int value, int def) { return value >= 0 && value < kChoices ? value : def; }

}  // namespace

// Values outside 0 to 2 are replaced before any control sees them: a stored 3 becomes 1 (only
// enabled) for "Quali" and 0 (both parts) for "Cosa".
CToolpathExportDlg::CToolpathExportDlg(unsigned templateId, const char* section, QWidget* parent)
    : CContextDialog(templateId, parent), m_strSection(section) {
  const CIniFile ini;
  m_nWhich = InRange(ini.GetInt(m_strSection, "Quali", 1), 1);
  m_nPart = InRange(ini.GetInt(m_strSection, "Cosa", 0), 0);
}

void CToolpathExportDlg::AddChoiceControls(QBoxLayout* layout) {
  auto* group = new QGroupBox(this);
  auto* radios = new QVBoxLayout(group);
  m_pWhich = new QButtonGroup(this);
  const std::pair<int, const char*> buttons[kChoices] = {
      {IDC_ALL, "DLG535_ALL"}, {IDC_ENABLED, "DLG535_ENABLED"}, {IDC_SELECTED, "DLG535_SELECTED"}};
  for (int i = 0; i < kChoices; ++i) {
    auto* radio = new QRadioButton(Text(buttons[i].second), group);
    SetControlId(radio, buttons[i].first);
    // The group id is the loop index, not the control id, so checkedId gives the m_nWhich value
    // directly: IDC_SELECTED is 2223 as a control but 2 in the group.
    m_pWhich->addButton(radio, i);
    radios->addWidget(radio);
  }
  // QButtonGroup::button returns null for an unknown id, so m_nWhich must be 0 to 2 here; the
  // constructor's range check provides that.
  m_pWhich->button(m_nWhich)->setChecked(true);
  layout->addWidget(group);
  m_pPart = new QComboBox(this);
  SetControlId(m_pPart, IDC_PART);
  // The order of the entries is the meaning of m_nPart, which ReadChoiceControls decodes by index;
  // a reordered list would also change what stored "Cosa" values select.
  for (const char* key : {"DLG535_PART_BOTH", "DLG535_PART_MAIN", "DLG535_PART_PREDRILL"})
    m_pPart->addItem(Text(key));
  m_pPart->setCurrentIndex(m_nPart);
  layout->addWidget(m_pPart);
}

QLineEdit* CToolpathExportDlg::AddOutputControls(QBoxLayout* layout, const char* labelKey) {
  layout->addWidget(new QLabel(Text(labelKey), this));
  auto* row = new QHBoxLayout;
  auto* edit = new QLineEdit(this);
  m_pOutputEdit = edit;
  edit->setMinimumWidth(360);
  SetControlId(edit, IDC_OUTPUT);
  row->addWidget(edit, 1);
  auto* browse = new QPushButton(Text("DLG535_BROWSE"), this);
  SetControlId(browse, IDC_BROWSE_OUTPUT);
  row->addWidget(browse);
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseOutput(); });
  layout->addLayout(row);
  return edit;
}

// A dialog that never called AddChoiceControls has null controls and keeps the values restored by
// the constructor. An id or index of -1, meaning nothing is chosen, is skipped in the same way.
void CToolpathExportDlg::ReadChoiceControls() {
  if (m_pWhich && m_pWhich->checkedId() >= 0) m_nWhich = m_pWhich->checkedId();
  if (m_pPart && m_pPart->currentIndex() >= 0) m_nPart = m_pPart->currentIndex();
  // Part 0 turns on both switches, 1 only m_bMain and 2 only m_bPreDrilling.
  m_bMain = m_nPart == 0 || m_nPart == 1;
  m_bPreDrilling = m_nPart == 0 || m_nPart == 2;
}

void CToolpathExportDlg::WriteKeys(std::initializer_list<std::pair<const char*, std::string>> keys) const {
  const CIniFile ini;
  CIniFile::CBatch batch(ini);
  ini.WriteInt(m_strSection, "Quali", m_nWhich);
  ini.WriteInt(m_strSection, "Cosa", m_nPart);
  for (const auto& [key, value] : keys) ini.WriteString(m_strSection, key, value);
}

std::string CToolpathExportDlg::GetOutputText() const {
  return m_pOutputEdit ? m_pOutputEdit->text().toStdString() : std::string();
}

void CToolpathExportDlg::BrowseOutputFile(const std::string& extension, const std::string& filter) {
  std::string chosen;
  if (!m_pOutputEdit ||
      !platform::GetUserInterface().PromptSaveFile(GetOutputText(), extension, filter, &chosen))
    return;
  // The save dialog has already asked about replacing this file, so CheckOutputFile does not ask
  // again as long as the edit still holds exactly this path.
  m_strConfirmedPath = chosen;
  m_pOutputEdit->setText(QString::fromStdString(chosen));
}

// ReadChoiceControls must have run before, since the two part switches start at 0 and are set only
// there.
CToolpathExportChoice CToolpathExportDlg::GetChoice(int32_t selectedId) const {
  CToolpathExportChoice choice;
  choice.m_nWhich = m_nWhich;
  choice.m_nSelectedId = selectedId;
  choice.m_bPreDrilling = m_bPreDrilling != 0;
  choice.m_bMain = m_bMain != 0;
  return choice;
}

bool CToolpathExportDlg::CheckOutputFile(const std::string& path) {
  std::error_code ec;
  // The error_code overloads return false on failure instead of throwing, so a malformed path ends
  // in the message below rather than in an exception.
  const bool exists = std::filesystem::exists(path, ec);
  // A directory gets no replace question, because the creatable test below rejects it anyway.
  if (exists && path != m_strConfirmedPath && !std::filesystem::is_directory(path, ec) &&
      platform::MessageBox(platform::FormatWithPath("ExportReplaceFile", path), platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::IDYES)
    return false;
  // The export writes through a temporary file renamed over the target: trying that temporary
  // file tells whether the output can be made without touching an existing file.
  platform::CDiskFile probe;
  const bool creatable =
      !std::filesystem::is_directory(path, ec) && probe.Open(path, platform::CDiskFile::modeWrite);
  // Abort gives up the temporary file instead of renaming it over the target, so the probe leaves
  // an existing file as it was.
  probe.Abort();
  if (creatable) return true;
  platform::MessageBox(platform::LoadString(kIdsCannotOpenFile) + " '" + path + "'", platform::MsgIcon::Stop);
  return false;
}
