// The project wizard's sheet: page order, the wizard buttons and the way out.
#include "wizard/ProgettoSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/ContextPropertySheet.h"
#include "ui/UiText.h"
#include "wizard/ProgettoPageCanopySlots.h"
#include "wizard/ProgettoPageGen.h"
#include "wizard/ProgettoPageImages.h"
#include "wizard/ProgettoPageLast.h"
#include "wizard/ProgettoPageOrdinate.h"
#include "wizard/ProgettoPageOutlines.h"
#include "wizard/ProgettoPageStlElements.h"
#include "wizard/ProgettoPageWingFairings.h"
#include "wizard/ProgettoPageWings.h"
#include "wizard/StlPreviewDlg.h"
#include "wizard/StlSettingsDlg.h"

namespace {

// Builds the wizard dialog, keeps its pages in one stack and moves between them. A click on Back
// or Next first runs the active page's own hook, and only an answer of 0 lets SetActivePage go on,
// which in turn asks the old page's OnKillActive and then wakes the new page with OnSetActive. The
// constructor enters the sheet and its preview runner in the project and the destructor takes them
// out, so the project must outlive the sheet. Cancel, Escape and the close box leave through
// QueryExit, while Finish leaves through the page's OnWizardFinish.
constexpr unsigned kCaptionWizard = 102;

using ui::Text;

}  // namespace

void CStlPreviewRunner::RunModal(CScene3D& scene) {
  CStlPreviewDlg dialog(QApplication::activeWindow());
  // The dialog gets a bare pointer, so the scene has to stay alive until exec returns.
  dialog.m_pScene = &scene;
  dialog.exec();
}

CProgettoSheet::CProgettoSheet(CProgetto& project, QWidget* parent) : QDialog(parent), m_project(project) {
  setWindowTitle(QString::fromStdString(platform::LoadString(kCaptionWizard)));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  m_pStack = new QStackedWidget(this);
  layout->addWidget(m_pStack, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  m_pBack = new QPushButton(Text("WIZARD_BACK"), this);
  m_pNext = new QPushButton(Text("WIZARD_NEXT"), this);
  m_pFinish = new QPushButton(Text("WIZARD_FINISH"), this);
  m_pCancel = new QPushButton(Text("WIZARD_CANCEL"), this);
  m_pHelp = new QPushButton(Text("WIZARD_HELP"), this);
  SetControlId(m_pBack, CContextPropertySheet::ID_WIZBACK);
  SetControlId(m_pNext, CContextPropertySheet::ID_WIZNEXT);
  SetControlId(m_pFinish, CContextPropertySheet::ID_WIZFINISH);
  SetControlId(m_pCancel, 2);
  SetControlId(m_pHelp, 9);
  for (QPushButton* b : {m_pBack, m_pNext, m_pFinish, m_pCancel, m_pHelp}) {
    // Qt makes dialog push buttons auto-default, so Enter would press whichever has the focus.
    // With that off, the default set by SetWizardButtons decides.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  m_pNext->setDefault(true);
  layout->addLayout(row);
  connect(m_pBack, &QPushButton::clicked, this, &CProgettoSheet::OnBack);
  connect(m_pNext, &QPushButton::clicked, this, &CProgettoSheet::OnNext);
  connect(m_pFinish, &QPushButton::clicked, this, &CProgettoSheet::OnFinish);
  connect(m_pCancel, &QPushButton::clicked, this, &CProgettoSheet::reject);
  connect(m_pHelp, &QPushButton::clicked, this,
          [] { CallWinHelp(kCaptionWizard + HELP_DIALOG_BIT, HELP_CONTEXT); });
  // F1: the popup of the active page's control under the mouse, else the page's manual page.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    CProgettoPageBase* page = GetActivePage();
    // The page's own popup gets the first chance. The manual topic opens only when OnHelpInfo
    // returns false and no context help file is set.
    if (page && !page->OnHelpInfo(QCursor::pos()) && g_strContextHelpFile.empty())
      CallWinHelp(page->GetTemplateId() + HELP_DIALOG_BIT, HELP_CONTEXT);
  });

  // The order of these calls fixes the page indexes, from 0 for this page to 11 for the last one.
  AddWizardPage(new CProgettoPageGen);
  AddWizardPage(new CProgettoPageImages);
  AddWizardPage(new CProgettoPageOutlines);
  AddWizardPage(new CProgettoPageOrdinate);
  AddWizardPage(new CProgettoPageCanopySlots);
  AddWizardPage(new CProgettoPageStlElements);
  AddWizardPage(new CProgettoPageWingFairings);
  AddWizardPage(new CProgettoPageRudderFairings);
  AddWizardPage(new CProgettoPageWings);
  AddWizardPage(new CProgettoPageRudders);
  // The same page class serves twice, at index 5 and here at index 10, where SetMode switches it
  // to another stage.
  auto* listB = new CProgettoPageStlElements;
  listB->SetMode(kStageStlB);
  AddWizardPage(listB);
  AddWizardPage(new CProgettoPageLast);
  // Both pointers are set before the pages get the project, so a page that reaches the sheet or
  // the preview through it finds them in place.
  m_project.m_pSheet = this;
  m_project.m_pStlPreview = &m_preview;
  for (CProgettoPageBase* page : m_pages) page->SetProgetto(&m_project, this);
}

CProgettoSheet::~CProgettoSheet() {
  // Cleared only while it still points here, so a sheet bound to the project later keeps its
  // binding.
  if (m_project.m_pSheet == this) m_project.m_pSheet = nullptr;
  if (m_project.m_pStlPreview == &m_preview) m_project.m_pStlPreview = nullptr;
}

void CProgettoSheet::AddWizardPage(CProgettoPageBase* page) {
  // The size before push_back is the new page's index. Vector and stack grow together, so one
  // index is good for both, which SetActivePage relies on.
  page->SetPageIndex(static_cast<int>(m_pages.size()));
  m_pages.push_back(page);
  m_pStack->addWidget(page);
}

int CProgettoSheet::DoModal() {
  Start();
  return exec();
}

void CProgettoSheet::Start() {
  // The wizard fills the screen less 10 pixels on each side.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the fallback area gives a sheet of 1004 by 748 at (10, 10).
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(area.left() + 10, area.top() + 10, area.width() - 20, area.height() - 20);
  m_pStack->setCurrentIndex(0);
  m_pages.front()->OnSetActive();
}

int CProgettoSheet::GetActiveIndex() const { return m_pStack->currentIndex(); }

void CProgettoSheet::RunActivePageWizardNext() {
  if (CProgettoPageBase* page = GetActivePage()) page->OnWizardNext();
}

int CProgettoSheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

IProgettoPage* CProgettoSheet::GetPage(int position) { return GetPageAt(position); }

CProgettoPageBase* CProgettoSheet::GetPageAt(int index) const {
  // An index out of range gives null, so stepping back from page 0 asks for -1 and SetActivePage
  // does nothing.
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void CProgettoSheet::SetActivePage(int index) {
  CProgettoPageBase* target = GetPageAt(index);
  if (!target) return;
  // A page may refuse to be left. Activating the current page again skips this question but still
  // runs its OnSetActive.
  if (CProgettoPageBase* current = GetActivePage(); current && current != target && !current->OnKillActive())
    return;
  m_pStack->setCurrentIndex(index);
  target->OnSetActive();
}

int CProgettoSheet::RunStlSettingsDialog() {
  CStlSettingsDlg dialog(&m_project, nullptr);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

void CProgettoSheet::SetWizardButtons(int flags) {
  m_pBack->setEnabled((flags & PSWIZB_BACK) != 0);
  const bool finish = (flags & PSWIZB_FINISH) != 0;
  m_pFinish->setVisible(finish);
  // Next disappears only when Finish is shown without it. With PSWIZB_BACK and PSWIZB_FINISH, Back
  // is enabled, Finish replaces Next and becomes the default button.
  m_pNext->setVisible(!finish || (flags & PSWIZB_NEXT) != 0);
  m_pNext->setEnabled((flags & PSWIZB_NEXT) != 0);
  (finish ? m_pFinish : m_pNext)->setDefault(true);
}

void CProgettoSheet::OnBack() {
  CProgettoPageBase* page = GetActivePage();
  // The index is read after the hook has run, so the step counts from the page that is active
  // then.
  if (page && page->OnWizardBack() == 0) SetActivePage(GetActiveIndex() - 1);
}

void CProgettoSheet::OnNext() {
  CProgettoPageBase* page = GetActivePage();
  if (page && page->OnWizardNext() == 0) SetActivePage(GetActiveIndex() + 1);
}

void CProgettoSheet::OnFinish() {
  CProgettoPageBase* page = GetActivePage();
  // Ends the modal loop with the Finish result without asking QueryExit.
  if (page && page->OnWizardFinish()) done(ID_WIZFINISH);
}

void CProgettoSheet::reject() {
  if (m_project.QueryExit()) QDialog::reject();
}

void CProgettoSheet::closeEvent(QCloseEvent* event) {
  if (m_project.QueryExit()) {
    event->accept();
    // The base version is called by name, because the override above would ask QueryExit a second
    // time.
    QDialog::reject();
  } else {
    event->ignore();
  }
}
