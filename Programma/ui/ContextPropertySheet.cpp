// Context-help property sheet base.
#include "ui/ContextPropertySheet.h"

#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/ContextPropertyPage.h"
#include "ui/UiText.h"

using ui::Text;

CContextPropertySheet::CContextPropertySheet() : CContextPropertySheet(0, nullptr, 0) {}

CContextPropertySheet::CContextPropertySheet(unsigned captionId, QWidget* parent, int firstPage)
    : QDialog(parent), m_nCaptionId(captionId), m_nFirstPage(firstPage) {
  if (captionId) setWindowTitle(QString::fromStdString(platform::LoadString(captionId)));
  auto* layout = new QVBoxLayout(this);
  m_pTabs = new QTabWidget(this);
  SetControlId(m_pTabs, ID_TAB_CONTROL);
  layout->addWidget(m_pTabs);
  m_pButtons = new QDialogButtonBox(this);
  QPushButton* ok = m_pButtons->addButton(QDialogButtonBox::Ok);
  QPushButton* cancel = m_pButtons->addButton(QDialogButtonBox::Cancel);
  QPushButton* apply = m_pButtons->addButton(QDialogButtonBox::Apply);
  QPushButton* help = m_pButtons->addButton(QDialogButtonBox::Help);
  ok->setText(Text("BTN_OK"));
  cancel->setText(Text("BTN_CANCEL"));
  apply->setText(Text("BTN_APPLY"));
  help->setText(Text("BTN_HELP"));
  SetControlId(ok, 1);
  SetControlId(cancel, 2);
  SetControlId(apply, ID_APPLY_NOW);
  SetControlId(help, 9);
  connect(ok, &QPushButton::clicked, this, &CContextPropertySheet::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply, &QPushButton::clicked, this, &CContextPropertySheet::OnApplyNow);
  connect(help, &QPushButton::clicked, this,
          [this] { CallWinHelp(m_nCaptionId + HELP_DIALOG_BIT, HELP_CONTEXT); });
  layout->addWidget(m_pButtons);
}

void CContextPropertySheet::RemovePage(int index) {
  CContextPropertyPage* page = GetPage(index);
  if (!page) return;
  m_pages.erase(m_pages.begin() + index);
  m_pTabs->removeTab(index);
  delete page;
}

void CContextPropertySheet::AddPage(CContextPropertyPage* page) {
  m_pages.push_back(page);
  m_pTabs->addTab(page, page->GetCaption());
}

CContextPropertyPage* CContextPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CContextPropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

void CContextPropertySheet::SetActivePage(int index) {
  if (GetPage(index)) m_pTabs->setCurrentIndex(index);
}

bool CContextPropertySheet::OnInitDialog() {
  for (CContextPropertyPage* page : m_pages) page->OnInitDialog();
  // The sheet marks its owner, as the original does; with no owner nothing is marked.
  if (CheckContextHelpFile() && parentWidget())
    parentWidget()->window()->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  SetActivePage(m_nFirstPage);
  return true;
}

void CContextPropertySheet::setVisible(bool visible) {
  if (visible && !m_bInitDone) {
    m_bInitDone = true;
    OnInitDialog();
  }
  QDialog::setVisible(visible);
}

bool CContextPropertySheet::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && !g_strContextHelpFile.empty()) {
    OnHelpInfo(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
  }
  return QDialog::event(event);
}

bool CContextPropertySheet::OnHelpInfo(const QPoint& globalPos) {
  if (g_strContextHelpFile.empty()) return false;
  // The sheet's own controls only (its buttons, then the tab control): the pages answer for theirs.
  int id = FindControlIdAt(m_pButtons, globalPos, ContextHelpWalk{true, 999});
  if (id == -1 && QRect(m_pTabs->mapToGlobal(QPoint(0, 0)), m_pTabs->size()).contains(globalPos))
    id = ID_TAB_CONTROL;
  if (id == -1) {
    CallWinHelp(m_nCaptionId + HELP_DIALOG_BIT, HELP_CONTEXT);
    return false;
  }
  if (id != ID_APPLY_NOW && id != ID_WIZBACK && id != ID_WIZNEXT && id != ID_WIZFINISH) return false;
  return ShowContextHelpPopup(static_cast<unsigned>(id), globalPos, nullptr);
}

void CContextPropertySheet::OnApplyNow() {
  for (CContextPropertyPage* page : m_pages) page->OnApply();
}

void CContextPropertySheet::OnOK() {
  for (CContextPropertyPage* page : m_pages)
    if (!page->OnApply()) return;
  accept();
}
