// The wizard's finish page.
#include "wizard/ProgettoPageLast.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ProgettoSheet.h"

namespace {

// Builds the closing page: text labels, an image check box, and buttons that preview the
// kStageStlB model or save it as STL. The check box reaches m_bShowImages through DoDataExchange,
// which OnPreview calls first so that the preview uses the current tick. Finishing tries to save
// the project and asks the user only when that save fails.
constexpr unsigned kMsgExitUnsaved = 64628;

using ui::Text;

}  // namespace

CProgettoPageLast::CProgettoPageLast() : CProgettoPageBase(IDD, "CProgettoPageLast") {
  SetTitle(platform::LoadString("PAGE_LAST_TITLE"));
}

void CProgettoPageLast::BuildControls() {
  QWidget* c = GetContent();
  auto* layout = new QVBoxLayout(c);
  for (const char* key : {"PAGE_LAST_TEXT1", "PAGE_LAST_TEXT2", "PAGE_LAST_TEXT3"}) {
    auto* label = new QLabel(Text(key), c);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  m_pShowImages = new QCheckBox(Text("PAGE_LAST_SHOW_IMAGES"), c);
  m_pPreview = new QPushButton(Text("PAGE_LAST_PREVIEW"), c);
  m_pSaveStl = new QPushButton(Text("PAGE_LAST_SAVE_STL"), c);
  SetControlId(m_pShowImages, IDC_SHOW_IMAGES);
  SetControlId(m_pPreview, IDC_PREVIEW);
  SetControlId(m_pSaveStl, IDC_SAVE_STL);
  for (QPushButton* b : {m_pPreview, m_pSaveStl}) b->setAutoDefault(false);
  layout->addWidget(m_pShowImages);
  layout->addWidget(m_pPreview, 0, Qt::AlignLeft);
  layout->addWidget(m_pSaveStl, 0, Qt::AlignLeft);
  layout->addStretch(1);
  connect(m_pPreview, &QPushButton::clicked, this, &CProgettoPageLast::OnPreview);
  connect(m_pSaveStl, &QPushButton::clicked, this, [this] { OnSaveStl(); });
}

void CProgettoPageLast::DoDataExchange(bool save) {
  CProgettoPageBase::DoDataExchange(save);
  // Until BuildControls has made the box there is nothing to exchange, and m_bShowImages keeps its
  // value.
  if (!m_pShowImages) return;
  if (save)
    m_bShowImages = m_pShowImages->isChecked() ? 1 : 0;
  else
    m_pShowImages->setChecked(m_bShowImages != 0);
}

void CProgettoPageLast::OnSetActive() {
  Trace("OnSetActive");
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  CProgettoPageBase::OnSetActive();
}

int CProgettoPageLast::OnWizardBack() {
  Trace("OnWizardBack");
  return CProgettoPageBase::OnWizardBack();
}

void CProgettoPageLast::OnPreview() {
  if (!m_pProgetto) return;
  DoDataExchange(true);
  // List B is read again before the preview call, so the model is not shown from files loaded
  // earlier.
  m_pProgetto->m_StlElementsB.LoadAllStl(1);
  m_pProgetto->ShowPreview3D(kStageStlB, 0, m_bShowImages);
}

int CProgettoPageLast::OnSaveStl() { return m_pProgetto ? SaveStageStl(*m_pProgetto, kStageStlB) : 0; }

bool CProgettoPageLast::OnWizardFinish() {
  Trace("OnWizardFinish");
  if (!m_pProgetto) return true;
  // A successful save returns true here without a question. After a failed save, Yes also gives
  // true and the wizard finishes without a saved project, while any other answer gives false.
  if (m_pProgetto->SaveCurrentStatus()) return true;
  return platform::MessageBox(kMsgExitUnsaved, platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
         platform::IDYES;
}
