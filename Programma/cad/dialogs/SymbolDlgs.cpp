// The symbol chooser and the new-symbol name dialog.
#include "cad/dialogs/SymbolDlgs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "drawing/model/NameCompare.h"
#include "drawing/model/Symbol.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/TablePickers.h"
#include "ui/UiText.h"

namespace {

// Shows the symbol library as an icon list in two dialogs, one for picking a symbol and one for
// naming a new one. CreateSymbolList builds the list for both, and each accept leaves the name in
// m_strSymbolName for the caller to read. Only a name comes out; storing the symbol is left to the
// caller.
constexpr unsigned kIdsNameMissing = 63160;
constexpr unsigned kIdsOverwrite = 63161;

using ui::Text;

// The icon list of the library's symbols in library order.
QListWidget* CreateSymbolList(QWidget* parent, CSymbolArray* library) {
  auto* list = new QListWidget(parent);
  SetControlId(list, 1000);
  list->setMinimumSize(360, 220);
  list->setResizeMode(QListView::Adjust);
  ui::FillListControl(library ? *library : g_SymbolLibrary, list);
  return list;
}

// For "  Valve 2\t" the first kept character is at 2 and the last at 8, so 7 characters are taken.
// Text of blanks alone returns early, because substr would throw on npos.
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// ---- CSelectSymbolDlg

CSelectSymbolDlg::CSelectSymbolDlg(QWidget* parent, CSymbolArray* library)
    : CContextDialog(IDD, parent), m_pList(CreateSymbolList(this, library)) {
  setWindowTitle(Text("DLG317_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addWidget(CreateButtonBox(true));
  connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void CSelectSymbolDlg::accept() {
  const QList<QListWidgetItem*> selected = m_pList->selectedItems();
  // With no row selected the name keeps whatever value it had before.
  if (!selected.isEmpty()) m_strSymbolName = selected.front()->text().toStdString();
  CContextDialog::accept();
}

// ---- CNewSymbolDlg

CNewSymbolDlg::CNewSymbolDlg(QWidget* parent, CSymbolArray* library)
    : CContextDialog(IDD, parent), m_pList(CreateSymbolList(this, library)), m_pName(new CNumEdit7(this)) {
  setWindowTitle(Text("DLG312_CAPTION"));
  SetControlId(m_pName, IDC_NAME);
  m_pName->setMaxLength(kMaxNameLength);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addWidget(new QLabel(Text("DLG312_NAME"), this));
  layout->addWidget(m_pName);
  QDialogButtonBox* buttons = CreateButtonBox(true);
  m_pOk = buttons->button(QDialogButtonBox::Ok);
  // The name starts empty, so OK starts disabled. Typed blanks do enable it, and accept then
  // refuses them after trimming.
  m_pOk->setEnabled(false);
  layout->addWidget(buttons);
  connect(m_pName, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_pOk->setEnabled(!text.isEmpty()); });
  // Picking a row can change the current item and the selection in separate signals. The name is
  // copied when both agree on the item, so clearing a selection leaves typed text alone.
  connect(m_pList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item && item->isSelected()) m_pName->setText(item->text());
  });
  // Selecting the row that is already current raises this signal but not the one above.
  connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
    QListWidgetItem* item = m_pList->currentItem();
    if (item && item->isSelected()) m_pName->setText(item->text());
  });
}

void CNewSymbolDlg::accept() {
  m_strSymbolName = Trimmed(m_pName->text().toStdString());
  if (m_strSymbolName.empty()) {
    platform::MessageBox(kIdsNameMissing, platform::MsgIcon::Exclamation);
    return;
  }
  // The first match settles the question, so the user is asked at most once. Any answer but Yes
  // keeps the dialog open with the typed name still in place.
  for (int i = 0; i < m_pList->count(); ++i) {
    if (!EqualNoCase(m_pList->item(i)->text().toStdString(), m_strSymbolName)) continue;
    if (platform::MessageBox(kIdsOverwrite, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
        platform::IDYES)
      return;
    break;
  }
  CContextDialog::accept();
}
