// The attribute order dialog.
#include "cad/dialogs/AttributeOrderDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// Column texts compare as byte strings, case-sensitively.
int CompareTexts(const QString& a, const QString& b) { return a.toStdString().compare(b.toStdString()); }

}  // namespace

// The tree widget itself holds the rows: SetRows fills it, the sort and the move buttons reorder
// its items, and GetRows reads the result. The dialog keeps no second copy that would have to
// follow.
CAttributeOrderDlg::CAttributeOrderDlg(QWidget* parent)
    : CContextDialog(IDD, parent), m_pList(new QTreeWidget(this)) {
  setWindowTitle(Text("DLG462_CAPTION"));
  SetControlId(m_pList, IDC_LIST);
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setMinimumSize(420, 220);
  m_pList->header()->setSectionsClickable(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("DLG462_LIST"), this));
  auto* row = new QHBoxLayout;
  row->addWidget(m_pList);
  auto* moves = new QVBoxLayout;
  const std::pair<const char*, int> buttons[] = {{"DLG462_UP", IDC_MOVE_UP},
                                                 {"DLG462_DOWN", IDC_MOVE_DOWN},
                                                 {"DLG462_TOP", IDC_MOVE_TOP},
                                                 {"DLG462_BOTTOM", IDC_MOVE_BOTTOM}};
  for (const auto& [key, id] : buttons) {
    auto* button = new QPushButton(Text(key), this);
    SetControlId(button, id);
    moves->addWidget(button);
    // id is a structured binding, which C++17 does not let a lambda capture directly, so it is
    // copied under the same name. The copy also outlives the loop.
    connect(button, &QPushButton::clicked, this, [this, id = id] {
      switch (id) {
        case IDC_MOVE_UP:
          OnMoveUp();
          break;
        case IDC_MOVE_DOWN:
          OnMoveDown();
          break;
        case IDC_MOVE_TOP:
          OnMoveTop();
          break;
        default:
          OnMoveBottom();
          break;
      }
    });
  }
  moves->addStretch();
  row->addLayout(moves);
  layout->addLayout(row);
  layout->addWidget(new QLabel(Text("DLG462_HINT"), this));
  layout->addWidget(CreateButtonBox(true));
  // sectionClicked answers the left button only.
  connect(m_pList->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { OnHeaderClick(column); });
}

void CAttributeOrderDlg::SetColumns(const std::vector<std::string>& headers) {
  QStringList labels;
  for (const std::string& h : headers) labels << QString::fromStdString(h);
  // GetRows returns this many texts for each row. Shorter rows come back filled up with empty
  // strings, and texts beyond the last column are lost.
  m_pList->setColumnCount(static_cast<int>(headers.size()));
  m_pList->setHeaderLabels(labels);
}

void CAttributeOrderDlg::SetRows(const std::vector<SRow>& rows) {
  m_pList->clear();
  for (const SRow& r : rows) {
    // Creating the item with the tree as parent appends it and gives the tree ownership, so
    // clear() deletes it later.
    auto* item = new QTreeWidgetItem(m_pList);
    for (size_t c = 0; c < r.texts.size(); ++c)
      item->setText(static_cast<int>(c), QString::fromStdString(r.texts[c]));
    // The caller's value is stored in the item under column 0, so it stays with its texts through
    // sorting and moving and GetRows can return it.
    item->setData(0, Qt::UserRole, r.data);
  }
}

// The rows come in the order now displayed, which is how the caller learns the new order.
std::vector<CAttributeOrderDlg::SRow> CAttributeOrderDlg::GetRows() const {
  std::vector<SRow> rows;
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = m_pList->topLevelItem(i);
    SRow r;
    for (int c = 0; c < m_pList->columnCount(); ++c) r.texts.push_back(item->text(c).toStdString());
    r.data = item->data(0, Qt::UserRole).toLongLong();
    rows.push_back(std::move(r));
  }
  return rows;
}

void CAttributeOrderDlg::OnHeaderClick(int column) {
  // A second click on the same column reverses the direction; another column starts ascending.
  m_bAscending = column == m_nSortColumn ? !m_bAscending : true;
  m_nSortColumn = column;
  SortRows(0, m_pList->topLevelItemCount() - 1);
}

// Quicksort over the rows on the sort column's texts; rows are swapped whole.
void CAttributeOrderDlg::SortRows(int first, int last) {
  // Ends the recursion for ranges of one row or none. It also covers the empty list, where
  // OnHeaderClick passes 0 and -1.
  if (first >= last) return;
  const int column = m_nSortColumn;
  // The sign turns the comparison round, so the same two scans serve both directions.
  const int sign = m_bAscending ? 1 : -1;
  auto text = [&](int i) { return m_pList->topLevelItem(i)->text(column); };
  // The pivot is kept as a text and not as an index, because its row may be swapped during the
  // pass. For "b", "a", "c" ascending the pivot is "a": rows 0 and 1 are swapped, giving "a", "b",
  // "c", and the pass ends with left = 1 and right = 0.
  const QString pivot = text((first + last) / 2);
  int left = first, right = last;
  while (left <= right) {
    while (sign * CompareTexts(text(left), pivot) < 0) ++left;
    while (sign * CompareTexts(text(right), pivot) > 0) --right;
    if (left > right) break;
    if (text(left) != text(right)) {
      QTreeWidgetItem* a = m_pList->topLevelItem(left);
      QTreeWidgetItem* b = m_pList->topLevelItem(right);
      // The contents are exchanged through a copy outside the tree, while the two items keep their
      // places. The selection therefore stays at its position and does not follow the row.
      QTreeWidgetItem copy(*a);
      *a = *b;
      *b = copy;
    }
    // Both indexes move on even when the texts were equal and nothing was swapped; otherwise the
    // loop would never end on equal rows.
    ++left;
    --right;
  }
  SortRows(first, right);
  SortRows(left, last);
}

int CAttributeOrderDlg::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
  return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
}

// target is the index the row shall have afterwards. Without a selection nothing happens, and this
// is tested first, because OnMoveDown then passes 0, which looks like a valid target. A target
// outside the list or equal to the present row only beeps.
void CAttributeOrderDlg::MoveSelected(int target) {
  const int source = SelectedRow();
  if (source < 0) return;
  const int count = m_pList->topLevelItemCount();
  if (target < 0 || target >= count || target == source) {
    platform::Beep();
    return;
  }
  // Taking the item out first makes target the final index in both directions: in A B C D, moving
  // B from 1 to 3 leaves A C D and inserts at 3, giving A C D B. Between the two calls the tree
  // does not own the item.
  QTreeWidgetItem* item = m_pList->takeTopLevelItem(source);
  m_pList->insertTopLevelItem(target, item);
  // Taking the item out removes its selection, and another row may have become current. Selecting
  // it again lets repeated clicks move the same row.
  m_pList->clearSelection();
  item->setSelected(true);
  m_pList->setCurrentItem(item);
}

// With the top row selected the target is -1, which MoveSelected answers with a beep.
void CAttributeOrderDlg::OnMoveUp() { MoveSelected(SelectedRow() - 1); }
void CAttributeOrderDlg::OnMoveDown() { MoveSelected(SelectedRow() + 1); }
void CAttributeOrderDlg::OnMoveTop() { MoveSelected(0); }
void CAttributeOrderDlg::OnMoveBottom() { MoveSelected(m_pList->topLevelItemCount() - 1); }
