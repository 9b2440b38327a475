// The wizard's general settings page.
#include "wizard/ProgettoPageGen.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/StringTable.h"
#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/ProgettoSheet.h"

namespace {

using ui::Text;

// The settings file keeps line breaks as "<BR>", read back as CR LF; the edit shows plain breaks.
QString DescriptionToEdit(const std::string& text) {
  QString s = QString::fromStdString(text);
  // Only CR LF pairs are replaced: "a\r\nb" becomes "a\nb", while a lone CR stays.
  s.replace("\r\n", "\n");
  return s;
}

std::string DescriptionFromEdit(const QString& text) {
  QString s = text;
  // Expects bare line feeds, as toPlainText gives them: "a\nb" becomes "a\r\nb". Text already
  // holding CR LF would come out as CR CR LF.
  s.replace("\n", "\r\n");
  return s.toStdString();
}

}  // namespace

CProgettoPageGen::CProgettoPageGen() : CProgettoPageBase(IDD, "CProgettoPageGen") {
  SetTitle(platform::LoadString("PAGE_GEN_TITLE"));
  // Read once here and used by BuildControls for the three unit labels; "mm" stands in when there
  // is no unit object.
  m_strUnitSuffix = g_pUnits ? g_pUnits->GetUnitSuffix() : "mm";
}

void CProgettoPageGen::BuildControls() {
  auto* grid = new QGridLayout(GetContent());
  QWidget* c = GetContent();
  m_pName = new QLineEdit(c);
  m_pDescription = new QPlainTextEdit(c);
  m_pDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the length field instead of putting a tab character into the description.
  m_pDescription->setTabChangesFocus(true);
  m_pLength = new CNumEdit6(c);
  m_pHeight = new CNumEdit6(c);
  m_pWidth = new CNumEdit6(c);
  SetControlId(m_pName, IDC_NAME);
  SetControlId(m_pDescription, IDC_DESCRIPTION);
  SetControlId(m_pLength, IDC_LENGTH);
  SetControlId(m_pHeight, IDC_HEIGHT);
  SetControlId(m_pWidth, IDC_WIDTH);
  const QString suffix = QString::fromStdString(m_strUnitSuffix);
  // The buddy is the field that gets the focus when the label's mnemonic key is pressed.
  auto label = [&](const char* key, QWidget* buddy) {
    auto* l = new QLabel(Text(key), c);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("PAGE_GEN_NAME", m_pName), 0, 0);
  grid->addWidget(m_pName, 0, 1, 1, 3);
  grid->addWidget(label("PAGE_GEN_DESCRIPTION", m_pDescription), 1, 0, Qt::AlignTop);
  grid->addWidget(m_pDescription, 1, 1, 1, 3);
  grid->addWidget(label("PAGE_GEN_LENGTH", m_pLength), 2, 0);
  grid->addWidget(m_pLength, 2, 1);
  grid->addWidget(new QLabel(suffix, c), 2, 2);
  grid->addWidget(label("PAGE_GEN_HEIGHT", m_pHeight), 3, 0);
  grid->addWidget(m_pHeight, 3, 1);
  grid->addWidget(new QLabel(suffix, c), 3, 2);
  // Kept in a member, unlike the other labels, because OnSetActive hides it for a project that is
  // not new.
  m_pApproxHeight = new QLabel(Text("PAGE_GEN_APPROXIMATE"), c);
  grid->addWidget(m_pApproxHeight, 3, 3);
  grid->addWidget(label("PAGE_GEN_WIDTH", m_pWidth), 4, 0);
  grid->addWidget(m_pWidth, 4, 1);
  grid->addWidget(new QLabel(suffix, c), 4, 2);
  m_pApproxWidth = new QLabel(Text("PAGE_GEN_APPROXIMATE"), c);
  grid->addWidget(m_pApproxWidth, 4, 3);
  grid->addWidget(AddStlSettingsButton(c), 5, 0, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(6, 1);
  // Only the two text fields report each edit. The number fields are not connected; ApplyToProject
  // reads them, for instance when the page is left.
  connect(m_pName, &QLineEdit::textChanged, this, &CProgettoPageGen::OnTextChanged);
  connect(m_pDescription, &QPlainTextEdit::textChanged, this, &CProgettoPageGen::OnTextChanged);
  setTabOrder(m_pName, m_pDescription);
  setTabOrder(m_pDescription, m_pLength);
  setTabOrder(m_pLength, m_pHeight);
  setTabOrder(m_pHeight, m_pWidth);
}

void CProgettoPageGen::DoDataExchange(bool save) {
  CProgettoPageBase::DoDataExchange(save);
  // The controls do not exist until BuildControls has run. The three sizes are not exchanged here:
  // OnSetActive fills them and ApplyToProject reads them.
  if (!m_pProgetto || !m_pName) return;
  if (save) {
    m_pProgetto->name = m_pName->text().toStdString();
    m_pProgetto->Descrizione = DescriptionFromEdit(m_pDescription->toPlainText());
    return;
  }
  // setText fires OnTextChanged at once. On an active page that would run ApplyToProject and save
  // the description box, not yet refilled, over the project's description.
  m_bFilling = true;
  m_pName->setText(QString::fromStdString(m_pProgetto->name));
  m_pDescription->setPlainText(DescriptionToEdit(m_pProgetto->Descrizione));
  m_bFilling = false;
}

int CProgettoPageGen::ApplyToProject() {
  // With nothing to read there is nothing to refuse, so 1 lets the page be left.
  if (!m_pProgetto || !m_pName) return 1;
  DoDataExchange(true);
  // Each field is read (and told about) even after one was refused.
  int applied = m_pLength->GetLengthInRange(kMinSizeMM, kMaxSizeMM, &m_pProgetto->LunghezzaMM) ? 1 : 0;
  if (!m_pHeight->GetLengthInRange(kMinSizeMM, kMaxSizeMM, &m_pProgetto->AltezzaApproxMM)) applied = 0;
  if (!m_pWidth->GetLengthInRange(kMinSizeMM, kMaxSizeMM, &m_pProgetto->LarghezzaApproxMM)) applied = 0;
  return applied;
}

void CProgettoPageGen::FocusNameField() {
  if (m_pName) m_pName->setFocus();
}

void CProgettoPageGen::OnTextChanged() {
  // Until OnSetActive has filled the number fields, ApplyToProject would read them without the
  // project's sizes; m_bActive holds edits back until then.
  if (!m_bActive || m_bFilling || !m_pProgetto) return;
  // Set directly and not through SetChanged, so the page's own changed flag stays as it was. It is
  // set even if a size is refused afterwards.
  m_pProgetto->modified = 1;
  ApplyToProject();
}

void CProgettoPageGen::OnSetActive() {
  Trace("OnSetActive");
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_NEXT);
  if (m_pProgetto) {
    m_pLength->SetLength(m_pProgetto->LunghezzaMM);
    m_pHeight->SetLength(m_pProgetto->AltezzaApproxMM);
    m_pWidth->SetLength(m_pProgetto->LarghezzaApproxMM);
    // The sizes can be edited only while the project is new. Disabled fields are still read and
    // range-checked by ApplyToProject.
    const bool isNew = m_pProgetto->isNew != 0;
    for (QWidget* w : {static_cast<QWidget*>(m_pLength), static_cast<QWidget*>(m_pHeight),
                       static_cast<QWidget*>(m_pWidth)})
      w->setEnabled(isNew);
    m_pApproxHeight->setVisible(isNew);
    m_pApproxWidth->setVisible(isNew);
  }
  // Set after the number fields are filled, as OnTextChanged relies on them from here on.
  m_bActive = 1;
  CProgettoPageBase::OnSetActive();
}

bool CProgettoPageGen::OnKillActive() {
  Trace("OnKillActive");
  // A refused size keeps the page open, though the name and description are already stored by
  // then.
  if (!ApplyToProject()) return false;
  return CProgettoPageBase::OnKillActive();
}

int CProgettoPageGen::OnWizardNext() {
  Trace("OnWizardNext");
  // The project turns the page only when all three sizes were accepted. Returning 1 in either case
  // stops the sheet from moving on by itself after a refusal.
  if (ApplyToProject() && m_pProgetto) m_pProgetto->NextPage();
  return 1;
}
