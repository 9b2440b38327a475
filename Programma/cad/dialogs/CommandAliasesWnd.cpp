/*
 * Lets the user browse commands by group and edit their aliases. The combo's item data is the
 * group number that GetFilter reads, and each refill of the list passes it on. The list works on
 * the same catalogue and alias maps as the window, so edits and Remove all reach the maps
 * directly. On opening, the filter is filled first, then the columns are set up, then the rows.
 */
#include "cad/dialogs/CommandAliasesWnd.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "shell/CommandCatalog.h"
#include "ui/ContextHelp.h"
#include "ui/TextListCtrl.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned kIdsAll = 63156;

using ui::Text;

}  // namespace

// The catalogue and the aliases are kept as references, so objects passed in must outlive the
// window.
CCommandAliasesWnd::CCommandAliasesWnd(QWidget* parent, const CCommandCatalog* catalog,
                                       CCommandAliasesDlg* aliases, const CUserCommandMenu* userCommands)
    : CContextDialog(IDD, parent),
      m_catalog(catalog ? *catalog : g_CommandCatalog),
      m_aliases(aliases ? *aliases : g_AliasesDlg) {
  setWindowTitle(Text("DLG349_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(Text("DLG349_FILTER"), this));
  m_pFilter = new QComboBox(this);
  SetControlId(m_pFilter, IDC_FILTER);
  filterRow->addWidget(m_pFilter, 1);
  layout->addLayout(filterRow);
  m_pList = new CTextListCtrl(this, &m_catalog, &m_aliases, userCommands);
  SetControlId(m_pList, IDC_LIST);
  m_pList->setMinimumSize(660, 320);
  layout->addWidget(m_pList, 1);
  auto* buttonRow = new QHBoxLayout;
  m_pRemoveAll = new QPushButton(Text("DLG349_REMOVE_ALL"), this);
  SetControlId(m_pRemoveAll, IDC_REMOVE_ALL);
  buttonRow->addWidget(m_pRemoveAll);
  buttonRow->addStretch(1);
  buttonRow->addWidget(CreateButtonBox(true));
  layout->addLayout(buttonRow);
  connect(m_pRemoveAll, &QPushButton::clicked, this, &CCommandAliasesWnd::OnRemoveAll);
  connect(m_pFilter, &QComboBox::currentIndexChanged, this, [this] { m_pList->FillItems(GetFilter()); });
}

bool CCommandAliasesWnd::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  FillFilter();
  m_pList->SetupColumns();
  m_pList->FillItems(GetFilter());
  return true;
}

void CCommandAliasesWnd::FillFilter() {
  // Clearing and adding items changes the current index, which would refill the list before its
  // columns exist.
  const QSignalBlocker block(m_pFilter);
  m_pFilter->clear();
  // Item data runs one behind the position: position 0 holds -1, position 1 holds group 0.
  m_pFilter->addItem(QString::fromStdString(platform::LoadString(kIdsAll)), -1);
  for (int group = 0; group < m_catalog.GetGroupCount(); ++group)
    m_pFilter->addItem(QString::fromStdString(m_catalog.GetGroupCaption(group)), group);
  m_pFilter->setCurrentIndex(0);
}

int CCommandAliasesWnd::GetFilter() const {
  const int current = m_pFilter->currentIndex();
  return current < 0 ? -1 : m_pFilter->itemData(current).toInt();
}

// Both maps are emptied together so that neither keeps an alias the other lacks.
void CCommandAliasesWnd::OnRemoveAll() {
  m_aliases.m_AliasToCommand.clear();
  m_aliases.m_CommandToAlias.clear();
  m_pList->FillItems(GetFilter());
}

void CCommandAliasesWnd::accept() {
  if (m_pList->IsEditing()) m_pList->OnItemEdited(true);
  CContextDialog::accept();
}
