/*
 * A list control that shows flat rows, edits cells in place and sorts by column. A row lives in
 * two places under one index: the tree item holds its texts and image indexes, and m_rows holds
 * its value and cell colours, so a change to one side must be matched on the other. ApplyCellLook
 * carries colours, alignment and icon over to the item whenever one of them may have changed. One
 * line edit is laid over the cell being edited, and inserting, deleting or sorting ends that edit
 * through OnItemEdited first. Sorting leaves the items where they are and moves their contents.
 */
#include "ui/EditListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "ui/DibSection.h"
#include "ui/EditListLogic.h"

namespace {

// The image index has a role of its own, apart from the icon, so it survives while the image list
// has no such entry and can be looked up again after SetImageList. No value means no image.
constexpr int kImageRole = Qt::UserRole + 1;

// Values other than 1 and 2 give left.
Qt::Alignment ToAlignment(int align) {
  return (align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int FromAlignment(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return 1;
  if (a & Qt::AlignRight) return 2;
  return 0;
}

}  // namespace

CEditListCtrl::CEditListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setSortingEnabled(false);
  // Qt's own item editors stay off; EditSubItem opens the line edit instead.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));
  setColumnCount(0);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  // A click on the sorted column turns the direction round; another column starts ascending. After
  // ClearSort the stored column is -1, which matches no header section.
  connect(header(), &QHeaderView::sectionClicked, this,
          [this](int col) { SortColumn(col, col == m_nSortColumn ? !m_bAscending : true); });
}

// The filter goes first, so the line edit can't call back into a list whose members are already
// being destroyed. The field is deleted by m_pEdit before the base class deletes its remaining
// children, so it is not deleted twice.
CEditListCtrl::~CEditListCtrl() {
  if (m_pEdit) m_pEdit->removeEventFilter(this);
}

uint32_t CEditListCtrl::DefaultTextColor() {
  return ui::RgbToColorRef(QApplication::palette().color(QPalette::Text).rgb());
}
uint32_t CEditListCtrl::DefaultBackColor() {
  return ui::RgbToColorRef(QApplication::palette().color(QPalette::Base).rgb());
}

// ---- Columns ----

bool CEditListCtrl::SetColumns(const std::string& columns) {
  // Rows go before columns: DeleteRows drops a running edit without storing it, whereas
  // DeleteColumn would commit it, and there are then no cells to shift.
  DeleteRows();
  DeleteAllColumns();
  OnItemEdited(true);
  bool any = false;
  for (const ui::SListColumn& c : ui::ParseListColumns(columns))
    any |= InsertColumn(GetColumnCount(), c.heading, c.align, c.width) >= 0;
  return any;
}

// Qt adds new columns at the right end only, so headings, alignments and widths are read out, the
// new entry is put in at its place and all are written back. An index past the end appends.
int CEditListCtrl::InsertColumn(int col, const std::string& heading, int align, int width) {
  OnItemEdited(true);
  const int count = GetColumnCount();
  if (col < 0) return -1;
  col = std::min(col, count);
  QTreeWidgetItem* head = headerItem();
  std::vector<QString> headings;
  std::vector<Qt::Alignment> aligns;
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) {
    headings.push_back(head->text(c));
    // An alignment that was never set reads as 0 and is taken as left.
    aligns.push_back(head->textAlignment(c) ? Qt::Alignment(head->textAlignment(c)) : Qt::AlignLeft);
    widths.push_back(columnWidth(c));
  }
  headings.insert(headings.begin() + col, QString::fromStdString(heading));
  aligns.insert(aligns.begin() + col, ToAlignment(align));
  widths.insert(widths.begin() + col, width);
  setColumnCount(count + 1);
  for (int c = 0; c <= count; ++c) {
    head->setText(c, headings[c]);
    head->setTextAlignment(c, aligns[c]);
    setColumnWidth(c, widths[c]);
  }
  // Cells right of the new column move one place right.
  for (int row = 0; row < CountItems(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    // Runs from the right so each cell is read before it is overwritten: with 3 old columns and
    // col 1, cell 3 takes cell 2, cell 2 takes cell 1, then cell 1 is emptied.
    for (int c = count; c > col; --c) {
      item->setText(c, item->text(c - 1));
      item->setData(c, kImageRole, item->data(c - 1, kImageRole));
    }
    item->setText(col, QString());
    item->setData(col, kImageRole, QVariant());
    CEditListRow& r = *m_rows[row];
    // Both colour vectors keep one entry per column; inserting at col relies on that.
    r.textColors.insert(r.textColors.begin() + col, DefaultTextColor());
    r.backColors.insert(r.backColors.begin() + col, DefaultBackColor());
    // Only text and image index were moved above; icons, colours and alignment are set afresh for
    // the whole row.
    for (int c = 0; c <= count; ++c) ApplyCellLook(row, c);
  }
  return col;
}

// The mirror of InsertColumn: everything right of col moves one place left, this time from the
// left, and the last column, now a duplicate, is cut off.
bool CEditListCtrl::DeleteColumn(int col) {
  OnItemEdited(true);
  const int count = GetColumnCount();
  if (col < 0 || col >= count) return false;
  QTreeWidgetItem* head = headerItem();
  for (int c = col; c + 1 < count; ++c) {
    head->setText(c, head->text(c + 1));
    head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c + 1)));
    setColumnWidth(c, columnWidth(c + 1));
  }
  for (int row = 0; row < CountItems(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    for (int c = col; c + 1 < count; ++c) {
      item->setText(c, item->text(c + 1));
      item->setData(c, kImageRole, item->data(c + 1, kImageRole));
    }
    CEditListRow& r = *m_rows[row];
    r.textColors.erase(r.textColors.begin() + col);
    r.backColors.erase(r.backColors.begin() + col);
  }
  setColumnCount(count - 1);
  // Done after the cut, when count - 1 columns remain, because colours and alignments have moved
  // too.
  for (int row = 0; row < CountItems(); ++row)
    for (int c = 0; c + 1 < count; ++c) ApplyCellLook(row, c);
  return true;
}

int CEditListCtrl::DeleteAllColumns() {
  while (GetColumnCount() > 0) DeleteColumn(0);
  return 1;
}

// While the header is hidden this gives 0 whatever was set, so cells drawn up by ApplyCellLook in
// that time are left-aligned.
int CEditListCtrl::GetColumnAlign(int col) const {
  if (isHeaderHidden() || col < 0 || col >= GetColumnCount()) return 0;
  return FromAlignment(Qt::Alignment(headerItem()->textAlignment(col)));
}

void CEditListCtrl::SetGridLines(bool on) {
  m_bGridLines = on;
  viewport()->update();
}

std::vector<QPixmap> CEditListCtrl::SetImageList(std::vector<QPixmap> images) {
  // The swap leaves the old list in the parameter, which is handed back; the cells then look up
  // their indexes in the new list.
  std::swap(m_images, images);
  for (int row = 0; row < CountItems(); ++row)
    for (int c = 0; c < GetColumnCount(); ++c) ApplyCellLook(row, c);
  return images;
}

// ---- Rows and cells ----

int CEditListCtrl::InsertItem(int row, const std::string& text, int image) {
  OnItemEdited(true);
  if (row < 0) return -1;
  // The new row may stand out of order, so the list no longer counts as sorted.
  ClearSort();
  row = std::min(row, CountItems());
  auto record = std::make_unique<CEditListRow>();
  record->textColors.assign(GetColumnCount(), DefaultTextColor());
  record->backColors.assign(GetColumnCount(), DefaultBackColor());
  // The record goes in at the same index as the item, and before ApplyCellLook, which reads it.
  m_rows.insert(m_rows.begin() + row, std::move(record));
  auto* item = new QTreeWidgetItem();
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  insertTopLevelItem(row, item);
  item->setText(0, QString::fromStdString(text));
  if (image >= 0) item->setData(0, kImageRole, image);
  for (int c = 0; c < GetColumnCount(); ++c) ApplyCellLook(row, c);
  return row;
}

void CEditListCtrl::SetItemText(int row, int col, const std::string& text) {
  // A running edit is stored first, so if it is in this very cell, the text given here still wins.
  // This happens even when the row or column is then refused.
  OnItemEdited(true);
  if (!IsValidRow(row) || col < 0 || col >= GetColumnCount()) return;
  ClearSort();
  topLevelItem(row)->setText(col, QString::fromStdString(text));
}

std::string CEditListCtrl::GetItemText(int row, int col) const {
  if (!IsValidRow(row) || col < 0 || col >= GetColumnCount()) return std::string();
  return topLevelItem(row)->text(col).toStdString();
}

void CEditListCtrl::SetItemInt(int row, int col, int value) { SetItemText(row, col, std::to_string(value)); }

// A negative image clears the cell's image. Images play no part in the order, so the sort state
// stays.
void CEditListCtrl::SetItemImage(int row, int col, int image) {
  if (!IsValidRow(row) || col < 0 || col >= GetColumnCount()) return;
  topLevelItem(row)->setData(col, kImageRole, image >= 0 ? QVariant(image) : QVariant());
  ApplyCellLook(row, col);
}

int CEditListCtrl::GetItemImage(int row, int col) const {
  if (!IsValidRow(row) || col < 0 || col >= GetColumnCount()) return -1;
  const QVariant v = topLevelItem(row)->data(col, kImageRole);
  return v.isValid() ? v.toInt() : -1;
}

void CEditListCtrl::SetRowValue(int row, uint32_t value) {
  if (IsValidRow(row)) m_rows[row]->value = value;
}

uint32_t CEditListCtrl::GetRowValue(int row) const { return IsValidRow(row) ? m_rows[row]->value : 0; }

void CEditListCtrl::SetCellColors(int row, int col, uint32_t text, uint32_t back) {
  if (!IsValidRow(row) || col < 0 || col >= GetColumnCount()) return;
  m_rows[row]->textColors[col] = text;
  m_rows[row]->backColors[col] = back;
  ApplyCellLook(row, col);
}

// The pointer stays good until the rows are deleted. Sorting moves the owning pointers and not the
// records, so it then still belongs to the same content, at another index.
const CEditListRow* CEditListCtrl::GetRowRecord(int row) const {
  return IsValidRow(row) ? m_rows[row].get() : nullptr;
}

int CEditListCtrl::DeleteRows() {
  // Dropped without storing, as the cell is about to go.
  OnItemEdited(false);
  const int count = CountItems();
  setUpdatesEnabled(false);
  clear();
  m_rows.clear();
  setUpdatesEnabled(true);
  return count;
}

// A valid row reports one bit of each pair: 2 + 32 = 34 when selected and focused, 4 + 64 = 68
// when neither. An invalid row gives 0.
uint32_t CEditListCtrl::GetRowState(int row) const {
  if (!IsValidRow(row)) return 0;
  const QTreeWidgetItem* item = topLevelItem(row);
  return (item->isSelected() ? kRowSelected : kRowNotSelected) |
         (currentItem() == item ? kRowFocused : kRowNotFocused);
}

// The flags are applied in the order below, so with both selection bits set the row ends up
// unselected. True means the row and flags were accepted, not that something changed.
bool CEditListCtrl::SetRowState(int row, uint32_t flags) {
  if (!IsValidRow(row) || flags == 0) return false;
  QTreeWidgetItem* item = topLevelItem(row);
  if (flags & kRowSelected) item->setSelected(true);
  if (flags & kRowNotSelected) item->setSelected(false);
  // NoUpdate moves the focus without touching the selection.
  if (flags & kRowFocused)
    selectionModel()->setCurrentIndex(indexFromItem(item, 0), QItemSelectionModel::NoUpdate);
  if ((flags & kRowNotFocused) && currentItem() == item)
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  return true;
}

// A row is taken when it has all the bits of mask, or in any case with kRowAll. With mask 2 + 64 =
// 66, a selected row without focus matches, while state 34 gives 34 & 66 = 2 and is passed over.
// The result counts the rows taken, changed or not.
int CEditListCtrl::SetRowsState(uint32_t mask, uint32_t flags) {
  if (mask == 0 || flags == 0) return 0;
  int changed = 0;
  for (int row = 0; row < CountItems(); ++row) {
    const uint32_t state = GetRowState(row);
    if (!(mask & kRowAll) && (state & mask) != mask) continue;
    changed += SetRowState(row, flags) ? 1 : 0;
  }
  return changed;
}

void CEditListCtrl::ApplyCellLook(int row, int col) {
  QTreeWidgetItem* item = topLevelItem(row);
  const CEditListRow& r = *m_rows[row];
  if (col < static_cast<int>(r.textColors.size())) {
    item->setForeground(col, QColor(ui::ColorRefToRgb(r.textColors[col])));
    item->setBackground(col, QColor(ui::ColorRefToRgb(r.backColors[col])));
  }
  item->setTextAlignment(col, ToAlignment(GetColumnAlign(col)));
  const QVariant image = item->data(col, kImageRole);
  const int index = image.isValid() ? image.toInt() : -1;
  // An index outside the image list shows no icon but stays stored.
  item->setIcon(col,
                index >= 0 && index < static_cast<int>(m_images.size()) ? QIcon(m_images[index]) : QIcon());
}

// ---- Editing ----

void CEditListCtrl::SetEditable(bool on) {
  // Must come before the flag is cleared: IsEditing needs the flag, and without it OnItemEdited
  // would do nothing and leave the field on screen.
  if (!on) OnItemEdited(true);
  m_bEditable = on;
}

// The stored cell decides, not whether the field is visible; EndEdit sets it to -1.
bool CEditListCtrl::IsEditing() const {
  return m_bEditable && IsValidRow(m_nEditRow) && m_nEditCol >= 0 && m_nEditCol < GetColumnCount();
}

bool CEditListCtrl::EditSubItem(int row, int col) {
  if (!m_bEditable || !IsValidRow(row) || col < 0 || col >= GetColumnCount()) return false;
  // Asking for the cell already being edited keeps what has been typed.
  if (IsEditing() && row == m_nEditRow && col == m_nEditCol) return true;
  OnItemEdited(true);
  m_nEditRow = row;
  m_nEditCol = col;
  SetRowsState(kRowSelected, kRowNotSelected);
  SetRowState(row, kRowSelected | kRowFocused);

  const int align = GetColumnAlign(col);
  if (align != m_nEditAlign) {
    m_nEditAlign = align;
    m_pEdit.reset();
  }
  if (!m_pEdit) {
    // As a child of the viewport the field shares its coordinates with the cell rectangle computed
    // below. The filter lets eventFilter see its keys first.
    m_pEdit = std::make_unique<QLineEdit>(viewport());
    m_pEdit->hide();
    m_pEdit->setAlignment(ToAlignment(align));
    m_pEdit->installEventFilter(this);
  }
  m_pEdit->setFont(font());
  QTreeWidgetItem* item = topLevelItem(row);
  // Scrolling comes before the rectangle is read, since it can move the row.
  scrollToItem(item);
  QRect rect = visualItemRect(item);
  rect.setLeft(header()->sectionViewportPosition(col));
  rect.setWidth(header()->sectionSize(col));
  // Keeps the cell's icon visible. Moving the left edge leaves the right one in place: a column at
  // 100 with width 80 gets a field from 116 to 179, 64 wide.
  if (col != 0 && !m_images.empty() && GetItemImage(row, col) >= 0) rect.setLeft(rect.left() + 16);
  m_pEdit->setGeometry(rect);
  m_pEdit->setText(item->text(col));
  m_pEdit->show();
  m_pEdit->selectAll();
  m_pEdit->setFocus();
  return true;
}

bool CEditListCtrl::OnItemEdited(bool commit) {
  if (!IsEditing()) return false;
  const int row = m_nEditRow, col = m_nEditCol;
  const std::string text = NormaliseEditText(GetEditText());
  const bool changed = commit && text != GetItemText(row, col);
  // Row, column and text are copied above because this resets them. Ending before storing means
  // that a slot of itemEdited finds no running edit, and its own SetItemText won't commit a second
  // time.
  EndEdit();
  if (changed) StoreEditedText(row, col, text);
  return changed;
}

std::string CEditListCtrl::GetEditText() const {
  return m_pEdit ? m_pEdit->text().toStdString() : std::string();
}

void CEditListCtrl::EndEdit() {
  m_nEditRow = m_nEditCol = -1;
  if (!m_pEdit) return;
  // Asked before hiding, because a hidden field loses the focus and the list could not tell
  // whether to take it back.
  const bool hadFocus = m_pEdit->hasFocus();
  m_pEdit->hide();
  if (hadFocus) setFocus();
}

void CEditListCtrl::StoreEditedText(int row, int col, const std::string& text) {
  if (!IsValidRow(row) || col < 0 || col >= GetColumnCount()) return;
  topLevelItem(row)->setText(col, QString::fromStdString(text));
  // The new text may break the order of the sorted column.
  ClearSort();
  emit itemEdited(row, col);
}

bool CEditListCtrl::HandleEditKey(int key) {
  if (!IsEditing()) return false;
  // Copied, as OnItemEdited clears both before the next cell is worked out.
  const int row = m_nEditRow, col = m_nEditCol;
  switch (key) {
    case Qt::Key_Tab:
      OnItemEdited(true);
      // Tab stays in the row and wraps round: from column 2 of 3 it goes to column 0.
      EditSubItem(row, col + 1 < GetColumnCount() ? col + 1 : 0);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OnItemEdited(true);
      return true;
    case Qt::Key_Escape:
      OnItemEdited(false);
      return true;
    case Qt::Key_Up:
      // At the first row, as at the last one for Down, the edit goes on and the key is left to the
      // field.
      if (row == 0) return false;
      OnItemEdited(true);
      EditSubItem(row - 1, col);
      return true;
    case Qt::Key_Down:
      if (row + 1 >= CountItems()) return false;
      OnItemEdited(true);
      EditSubItem(row + 1, col);
      return true;
    default:
      return false;
  }
}

bool CEditListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (m_pEdit && watched == m_pEdit.get() && event->type() == QEvent::KeyPress) {
    if (HandleEditKey(static_cast<QKeyEvent*>(event)->key())) return true;
  }
  return QTreeWidget::eventFilter(watched, event);
}

void CEditListCtrl::keyPressEvent(QKeyEvent* event) {
  if (HandleEditKey(event->key())) return;
  // Kept from the base class, which would use Space to change the selection.
  if (!IsEditing() && event->key() == Qt::Key_Space) return;
  QTreeWidget::keyPressEvent(event);
}

void CEditListCtrl::HandleMouse(QMouseEvent* event, bool left, bool doubleClick) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const int row = index.isValid() ? indexOfTopLevelItem(itemFromIndex(index)) : -1;
  const int col = index.isValid() ? index.column() : -1;
  // Read before the edit is ended, so a click that closes an edit does not open another.
  const bool wasEditing = IsEditing();
  OnItemEdited(true);
  // Read before the base class handles the press, which itself selects and focuses the row. The
  // first click thus only selects and a later one edits. A click beside the rows has row -1 and
  // state 0, so it opens nothing.
  const uint32_t state = GetRowState(row);
  const bool selectedAndFocused = left && (state & kRowSelected) && (state & kRowFocused);
  if (doubleClick)
    QTreeWidget::mouseDoubleClickEvent(event);
  else
    QTreeWidget::mousePressEvent(event);
  if (left && m_bEditable && !wasEditing && selectedAndFocused) EditSubItem(row, col);
}

void CEditListCtrl::mousePressEvent(QMouseEvent* event) {
  HandleMouse(event, event->button() == Qt::LeftButton, false);
}

// The first press of a double click selects the row, so in an editable list the second finds it
// selected and focused and opens the edit.
void CEditListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  HandleMouse(event, event->button() == Qt::LeftButton, true);
}

void CEditListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  // The base paints first, so the lines lie on top of the cell backgrounds.
  QTreeWidget::drawRow(painter, option, index);
  if (!m_bGridLines) return;
  painter->save();
  painter->setPen(palette().color(QPalette::Mid));
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  for (int c = 0; c < GetColumnCount(); ++c) {
    // The last pixel of the column: position 100 and width 80 give 179.
    const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
    painter->drawLine(x, r.top(), x, r.bottom());
  }
  painter->restore();
}

// ---- Sorting ----

void CEditListCtrl::ClearSort() {
  m_nSortColumn = -1;
  m_bAscending = true;
}

void CEditListCtrl::SortColumn(int col, bool ascending) {
  OnItemEdited(true);
  if (col < 0 || col >= GetColumnCount()) return;
  if (isHeaderHidden() || !header()->sectionsClickable()) return;
  // Set only after the edit has ended, since storing an edited text clears the sort state.
  m_nSortColumn = col;
  m_bAscending = ascending;
  SortBlock(0, CountItems() - 1);
  emit sorted(col, ascending);
}

void CEditListCtrl::SortBlock(int first, int last) {
  if (!(first < last) || !IsValidRow(first) || !IsValidRow(last)) return;
  const int col = m_nSortColumn;
  // Holds old row numbers in their new order: cells c, a, b give 1, 2, 0, so row 0 receives the
  // content of old row 1.
  std::vector<int> order;
  for (int row = first; row <= last; ++row) order.push_back(row);
  const int sign = m_bAscending ? 1 : -1;
  ui::QuickSortIndexes(order, [this, col, sign](int a, int b) {
    return sign * ui::CompareListCells(GetItemText(a, col), GetItemText(b, col));
  });
  struct SSnapshot {
    uint32_t state = 0;
    std::unique_ptr<CEditListRow> record;
    std::vector<QString> texts;
    std::vector<QVariant> images;
  };
  // All rows are taken out before any is written, because writing a row overwrites content that
  // another place still needs. Until the second loop refills them, the entries of m_rows are
  // empty.
  std::vector<SSnapshot> snapshots(last - first + 1);
  for (int row = first; row <= last; ++row) {
    SSnapshot& s = snapshots[row - first];
    s.state = GetRowState(row);
    s.record = std::move(m_rows[row]);
    for (int c = 0; c < GetColumnCount(); ++c) {
      s.texts.push_back(topLevelItem(row)->text(c));
      s.images.push_back(topLevelItem(row)->data(c, kImageRole));
    }
  }
  for (int i = 0; i <= last - first; ++i) {
    SSnapshot& s = snapshots[order[i] - first];
    const int row = first + i;
    // The state names one bit of each pair, so the row also loses a selection or focus left by its
    // former content.
    SetRowState(row, s.state);
    m_rows[row] = std::move(s.record);
    QTreeWidgetItem* item = topLevelItem(row);
    for (int c = 0; c < GetColumnCount(); ++c) {
      item->setText(c, s.texts[c]);
      item->setData(c, kImageRole, s.images[c]);
      // Needs the record moved in above and the image index just set.
      ApplyCellLook(row, c);
    }
  }
}
