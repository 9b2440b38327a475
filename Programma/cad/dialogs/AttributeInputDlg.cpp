// The attribute input dialog.
#include "cad/dialogs/AttributeInputDlg.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "shell/FolderFunctions.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// The prompt as its row label: ":" appended to a non-empty prompt without one.
QString RowLabel(const std::string& prompt) {
  // The empty test comes first, since back() is undefined on an empty string.
  if (prompt.empty() || prompt.back() == ':') return QString::fromStdString(prompt);
  return QString::fromStdString(prompt + ":");
}

}  // namespace

// The ten rows are built once and reused for each page; ShowPage fills them and SavePage reads
// them back. The attributes are borrowed and must outlive the dialog. The constructor also finds
// the first attribute to ask, so a caller can test GetFirstIndex before showing anything.
CAttributeInputDlg::CAttributeInputDlg(const std::string& blockName, CRBKCurves* attributes, QWidget* parent)
    : CContextDialog(IDD, parent),
      m_pAttributes(attributes),
      m_pNext(new QPushButton(Text("DLG463_NEXT"), this)),
      m_pPrevious(new QPushButton(Text("DLG463_PREVIOUS"), this)),
      m_strBlockName(blockName),
      m_pBlockName(new QLabel(this)) {
  setWindowTitle(Text("DLG463_CAPTION"));
  SetControlId(m_pNext, IDC_NEXT_PAGE);
  SetControlId(m_pPrevious, IDC_PREVIOUS_PAGE);
  SetControlId(m_pBlockName, IDC_BLOCK_NAME);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pBlockName);
  auto* grid = new QGridLayout;
  const QDate today = QDate::currentDate();
  for (int r = 0; r < kRowsPerPage; ++r) {
    SRow& row = m_Rows[static_cast<size_t>(r)];
    row.label = new QLabel(this);
    row.edit = new CNumEdit9(this);
    row.date = new QDateEdit(this);
    row.date->setCalendarPopup(true);
    // The three ids of a row are interleaved, hence the step of 3: row 0 has 2063, 2064 and 2065,
    // row 2 has 2069, 2070 and 2071.
    SetControlId(row.label, IDC_ROW_LABEL + 3 * r);
    SetControlId(row.edit, IDC_ROW_EDIT + 3 * r);
    SetControlId(row.date, IDC_ROW_DATE + 3 * r);
    row.edit->setMinimumWidth(220);
    grid->addWidget(row.label, r, 0);
    grid->addWidget(row.edit, r, 1);
    // The edit and the date picker share one grid cell, so ShowPage must hide at least one of
    // them.
    grid->addWidget(row.date, r, 1);
    m_Dates[static_cast<size_t>(r)] = today;
  }
  layout->addLayout(grid);
  auto* pages = new QHBoxLayout;
  pages->addWidget(m_pPrevious);
  pages->addWidget(m_pNext);
  layout->addLayout(pages);
  layout->addWidget(CreateButtonBox(true));
  connect(m_pNext, &QPushButton::clicked, this, [this] { OnNextPage(); });
  connect(m_pPrevious, &QPushButton::clicked, this, [this] { OnPreviousPage(); });

  if (!m_pAttributes) return;
  const int count = m_pAttributes->GetSize();
  // The loop ends as soon as an index is found. Entries without attribute data are passed over.
  for (int i = 0; i < count && m_nFirstIndex < 0; ++i) {
    const CAttributeData* a = AttributeAt(i);
    if (a && a->m_bConstant != 1) m_nFirstIndex = i;
  }
  // Division rounded up, counting every entry from the first one asked to the end of the list.
  // With 25 entries and first index 2 it gives (25 - 2 + 9) / 10 = 3 pages, the last with 3 rows.
  if (m_nFirstIndex >= 0) m_nPages = (count - m_nFirstIndex + kRowsPerPage - 1) / kRowsPerPage;
}

// Null covers three cases: no list, an empty entry and an entity that is no attribute. Callers
// must test the result.
CAttributeData* CAttributeInputDlg::AttributeAt(int i) const {
  CCadEntity* e = m_pAttributes ? m_pAttributes->GetAt(i) : nullptr;
  return e ? e->GetAttributeData() : nullptr;
}

int CAttributeInputDlg::PageRows() const {
  // This test also covers a null list, because the constructor sets m_nFirstIndex only when there
  // is one.
  if (m_nFirstIndex < 0) return 0;
  const int first = PageFirst();
  return std::max(0, std::min(first + kRowsPerPage, m_pAttributes->GetSize()) - first);
}

bool CAttributeInputDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pBlockName->setText(Text("DLG463_BLOCK_NAME") + QString::fromStdString(m_strBlockName));
  if (m_nPages < 2) {
    m_pNext->hide();
    m_pPrevious->hide();
  }
  ShowPage();
  return true;
}

void CAttributeInputDlg::ShowPage() {
  m_pPrevious->setEnabled(m_nCurrentPage > 0);
  m_pNext->setEnabled(m_nCurrentPage < m_nPages - 1);
  const int first = PageFirst(), rows = PageRows();
  for (int r = 0; r < kRowsPerPage; ++r) {
    SRow& row = m_Rows[static_cast<size_t>(r)];
    // Rows past the end of the list and entries without attribute data are treated alike: they are
    // hidden but keep their position, so row r still stands for entry first + r.
    const CAttributeData* a = r < rows ? AttributeAt(first + r) : nullptr;
    if (!a) {
      row.label->hide();
      row.edit->hide();
      row.date->hide();
      continue;
    }
    row.label->setText(RowLabel(a->m_strPrompt));
    row.label->show();
    if (a->m_nValueType == ATTRIBUTE_DATE) {
      row.edit->hide();
      const SimpleDate date = ParseDateEnglish(a->m_strValue);
      // m_Dates belongs to the row on the screen, not to the attribute. A value that cannot be
      // read as a date leaves it as it was, so the picker shows the date last held there, at first
      // today's.
      if (date.valid) m_Dates[static_cast<size_t>(r)] = QDate(date.year, date.month, date.day);
      row.date->setDate(m_Dates[static_cast<size_t>(r)]);
      row.date->show();
      continue;
    }
    row.date->hide();
    // 0 keeps the edit's largest limit.
    row.edit->setMaxLength(a->m_nValue2 > 0 ? a->m_nValue2 : 32767);
    // The character rule is set anew for each attribute shown, because the same edit may have
    // served another value type on the page before.
    if (a->m_nValueType == ATTRIBUTE_INTEGER)
      row.edit->SetAllowed("0123456789");
    else if (a->m_nValueType == ATTRIBUTE_DECIMAL)
      row.edit->SetAllowed("0123456789.");
    else
      row.edit->SetForbidden(QString());
    row.edit->setText(QString::fromStdString(a->m_strValue));
    row.edit->show();
  }
}

// Writes the visible rows straight into the attribute data. It finds them through m_nCurrentPage,
// so it must run before the page number changes.
void CAttributeInputDlg::SavePage() {
  const int first = PageFirst(), rows = PageRows();
  for (int r = 0; r < rows; ++r) {
    CAttributeData* a = AttributeAt(first + r);
    if (!a) continue;
    const SRow& row = m_Rows[static_cast<size_t>(r)];
    const std::string text = row.edit->text().toStdString();
    switch (a->m_nValueType) {
      case ATTRIBUTE_TEXT:
        a->m_strValue = text;
        break;
      case ATTRIBUTE_INTEGER:
        // The text is turned into a number and back, so the stored value has the number's own
        // form: "007" becomes "7". The decimal case does the same with six decimals, so "2.5"
        // becomes "2.500000".
        a->m_strValue = platform::FormatC("%li", platform::StrToLongC(text.c_str()));
        break;
      case ATTRIBUTE_DECIMAL:
        a->m_strValue = platform::FormatC("%lf", platform::StrToDoubleC(text.c_str()));
        break;
      case ATTRIBUTE_DATE: {
        const QDate d = row.date->date();
        m_Dates[static_cast<size_t>(r)] = d;
        // The date is written in the English form that ShowPage reads back with ParseDateEnglish;
        // the two must stay in step.
        a->m_strValue = FormatDateEnglish(SimpleDate{d.year(), d.month(), d.day(), true});
        break;
      }
      default:
        break;
    }
  }
}

// There is no range check here. ShowPage disables the button on the last page, so other callers
// must compare GetCurrentPage with GetPageCount first.
void CAttributeInputDlg::OnNextPage() {
  SavePage();
  ++m_nCurrentPage;
  ShowPage();
}

// Page 0 is guarded only by the disabled button. A negative page would make PageFirst point before
// the first attribute asked.
void CAttributeInputDlg::OnPreviousPage() {
  SavePage();
  --m_nCurrentPage;
  ShowPage();
}

// Only the current page needs saving, since the others were saved when they were left. The flag is
// set over the whole list, including constant attributes and pages never opened.
void CAttributeInputDlg::accept() {
  SavePage();
  for (int i = 0; m_pAttributes && i < m_pAttributes->GetSize(); ++i)
    if (CAttributeData* a = AttributeAt(i)) a->m_bHasValue = 1;
  CContextDialog::accept();
}

void CAttributeInputBinding::AskValues(const std::string& blockName, CRBKCurves& attributes) {
  CAttributeInputDlg dlg(blockName, &attributes, QApplication::activeWindow());
  // The dialog is built before the test because its constructor does the search. With nothing to
  // ask it is never shown.
  if (dlg.GetFirstIndex() >= 0) dlg.exec();
}

void BindAttributeInputDialog() {
  // Static, because its address is handed over and has to stay valid after this function returns.
  static CAttributeInputBinding binding;
  SetAttributeInput(&binding);
}
