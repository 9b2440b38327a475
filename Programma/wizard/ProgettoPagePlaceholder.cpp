// Pass-through wizard pages.
#include "wizard/ProgettoPagePlaceholder.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "project/Progetto.h"
#include "wizard/ProgettoSheet.h"

namespace {

// The page titles by index; the two STL element pages carry the project's own titles.
std::string PageTitle(int index) {
  // Two titles are loaded by number, the same two ids the STL elements page uses for its lists A
  // and B; the others go by name. An index outside the cases gives an empty title.
  switch (index) {
    case kPagePlanImages: return platform::LoadString("PAGE_TITLE_IMAGES");
    case kPageOutlines: return platform::LoadString("PAGE_TITLE_OUTLINES");
    case kPageFormers: return platform::LoadString("PAGE_TITLE_FORMERS");
    case kPageCanopySlots: return platform::LoadString("PAGE_TITLE_CANOPY_SLOTS");
    case kPageStlElementsA: return platform::LoadString(64625u);
    case kPageWingFairings: return platform::LoadString("PAGE_TITLE_WING_FAIRINGS");
    case kPageRudderFairings: return platform::LoadString("PAGE_TITLE_RUDDER_FAIRINGS");
    case kPageWingSlots: return platform::LoadString("PAGE_TITLE_WING_SLOTS");
    case kPageRudderSlots: return platform::LoadString("PAGE_TITLE_RUDDER_SLOTS");
    case kPageStlElementsB: return platform::LoadString(64626u);
    default: return std::string();
  }
}

// Pages that carry the "STL generation settings..." button besides the general page.
bool HasStlSettingsButton(int index) { return index >= kPageFormers && index <= kPageStlElementsB; }

}  // namespace

CProgettoPagePlaceholder::CProgettoPagePlaceholder(int index)
    : CProgettoPageBase(0, "CProgettoPagePlaceholder"), m_nIndex(index) {
  // Set once here, since m_nIndex keeps its value for the page's lifetime.
  SetTitle(PageTitle(index));
}

void CProgettoPagePlaceholder::BuildControls() {
  auto* layout = new QVBoxLayout(GetContent());
  // Added for indexes kPageFormers to kPageStlElementsB, both included. The stretch below it takes
  // the remaining height, so the button stays at the top.
  if (HasStlSettingsButton(m_nIndex)) layout->addWidget(AddStlSettingsButton(GetContent()), 0, Qt::AlignLeft);
  layout->addStretch(1);
}

void CProgettoPagePlaceholder::OnSetActive() {
  Trace("OnSetActive");
  // The sheet pointer may be null; the buttons are then left alone and the base activation still
  // runs.
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  CProgettoPageBase::OnSetActive();
}

int CProgettoPagePlaceholder::OnWizardBack() {
  Trace("OnWizardBack");
  // The move itself is left to the project's page navigation. The result is 1 also without a
  // project, when nothing moves.
  if (m_pProgetto) m_pProgetto->PrevPage();
  return 1;
}

int CProgettoPagePlaceholder::OnWizardNext() {
  Trace("OnWizardNext");
  if (m_pProgetto) m_pProgetto->NextPage();
  return 1;
}
