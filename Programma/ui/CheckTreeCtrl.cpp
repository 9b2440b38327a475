/*
 * Toggles tree check boxes by hand, so that one click or space press carries an item's new state
 * to its whole subtree and raises a single checkChanged. The delegate swallows mouse events that
 * fall on a box, while the tree's mouse handlers test the same rectangle, flip the item and push
 * the state down. For the space bar the order differs: the descendants are set first and Qt's
 * default key handling flips the item. A second, simpler tree only adds bold items.
 */
#include "ui/CheckTreeCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <vector>

namespace {

// The item drawing of a check tree: the tree toggles check boxes itself, so mouse events on a check
// box never reach Qt's own toggling.
class CheckBoxDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The option is taken by value because initStyleOption fills it in for this index. An item
  // without a check box yields a null rectangle, which contains no point.
  QRect CheckRect(QStyleOptionViewItem option, const QModelIndex& index) const {
    initStyleOption(&option, index);
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator)) return {};
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // Returning true reports the event as handled. The base delegate toggles on release, so
        // letting that through could reverse the flip already made on the press.
        if (CheckRect(option, index).contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
          return true;
        break;
      default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }
};

// An unchecked box still holds valid data; only an item that was never given a check state has
// none.
bool HasCheckBox(const QTreeWidgetItem* item) { return item->data(0, Qt::CheckStateRole).isValid(); }

}  // namespace

CCheckTreeCtrl::CCheckTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  // CheckBoxRect casts the tree's delegate to this class without a check, so no other delegate
  // type may be installed.
  setItemDelegate(new CheckBoxDelegate(this));
}

CCheckTreeCtrl::~CCheckTreeCtrl() { DeleteAllItems(); }

QTreeWidgetItem* CCheckTreeCtrl::InsertItem(const QString& text, QTreeWidgetItem* parent) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, text);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // Setting a state, even Unchecked, is what makes the box appear; the flag alone does not.
  item->setCheckState(0, Qt::Unchecked);
  return item;
}

void CCheckTreeCtrl::DeleteAllItems() { clear(); }

bool CCheckTreeCtrl::GetCheck(const QTreeWidgetItem* item) const {
  return item->checkState(0) == Qt::Checked;
}

void CCheckTreeCtrl::SetCheck(QTreeWidgetItem* item, bool check) {
  item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
}

void CCheckTreeCtrl::PropagateCheck(QTreeWidgetItem* item) {
  // Blocks only the tree's signals. The model is a separate object, so the view still learns of
  // the changes and repaints.
  const QSignalBlocker blocker(this);
  const Qt::CheckState state = item->checkState(0);
  // Depth first without recursion: each child's subtree before its next sibling.
  std::vector<QTreeWidgetItem*> pending;
  // Children are pushed last to first so that the first is popped first. With children A (holding
  // A1) and B, the visiting order is A, A1, B.
  for (int i = item->childCount() - 1; i >= 0; --i) pending.push_back(item->child(i));
  while (!pending.empty()) {
    QTreeWidgetItem* child = pending.back();
    pending.pop_back();
    child->setCheckState(0, state);
    for (int i = child->childCount() - 1; i >= 0; --i) pending.push_back(child->child(i));
  }
}

QRect CCheckTreeCtrl::CheckBoxRect(const QTreeWidgetItem* item) const {
  const QModelIndex index = indexFromItem(item, 0);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The style places the check box relative to this rectangle, so it must be set before CheckRect
  // is asked.
  option.rect = visualRect(index);
  return static_cast<const CheckBoxDelegate*>(itemDelegate())->CheckRect(option, index);
}

bool CCheckTreeCtrl::OnCheckBoxClick(const QPoint& pos) {
  QTreeWidgetItem* item = itemAt(pos);
  if (!item || !HasCheckBox(item) || !CheckBoxRect(item).contains(pos)) return false;
  // A partially checked item counts as not checked here and becomes checked.
  SetCheck(item, !GetCheck(item));
  PropagateCheck(item);
  emit checkChanged();
  viewport()->update();
  return true;
}

void CCheckTreeCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnCheckBoxClick(event->position().toPoint())) return;
  QTreeWidget::mousePressEvent(event);
}

// Qt delivers the second press of a fast pair as a double click. Handling it here makes two quick
// clicks toggle twice instead of expanding the item.
void CCheckTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnCheckBoxClick(event->position().toPoint())) return;
  QTreeWidget::mouseDoubleClickEvent(event);
}

void CCheckTreeCtrl::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* item = currentItem();
  if (event->key() == Qt::Key_Space && item && HasCheckBox(item)) {
    // The descendants take the state the item is about to get; the default processing below
    // toggles the item itself.
    {
      const QSignalBlocker blocker(this);
      SetCheck(item, !GetCheck(item));
    }
    PropagateCheck(item);
    {
      // Puts the old state back so that Qt's toggle ends on the new one: unchecked, briefly
      // checked for the descendants, unchecked again, then checked by the default processing.
      const QSignalBlocker blocker(this);
      SetCheck(item, !GetCheck(item));
    }
    emit checkChanged();
  }
  QTreeWidget::keyPressEvent(event);
}

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
}

void CTreeCtrlEx::SetItemBold(QTreeWidgetItem* item, bool bold) {
  // Starts from the item's present font, so that its other attributes survive.
  QFont font = item->font(0);
  font.setBold(bold);
  item->setFont(0, font);
}

bool CTreeCtrlEx::GetItemBold(const QTreeWidgetItem* item) const { return item->font(0).bold(); }

// The item's destructor takes it out of the tree and deletes its children, so pointers into that
// subtree become invalid.
void CTreeCtrlEx::DeleteItem(QTreeWidgetItem* item) { delete item; }

void CTreeCtrlEx::DeleteAllItems() { clear(); }
