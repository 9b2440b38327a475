// Tree controls: check boxes whose state runs down to every descendant (CCheckTreeCtrl), and
// items in bold (CTreeCtrlEx).
#pragma once

#include <QTreeWidget>

class CCheckTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CCheckTreeCtrl(QWidget* parent = nullptr);
  ~CCheckTreeCtrl() override;

  // A new item with an unchecked check box, under parent (top level when null).
  QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent = nullptr);
  void DeleteAllItems();
  bool GetCheck(const QTreeWidgetItem* item) const;
  // Sets one item's check box only; no notification.
  void SetCheck(QTreeWidgetItem* item, bool check);
  // Gives every descendant of item (depth first, first to last) the item's check state; Qt's
  // item-changed signal stays silent for them.
  void PropagateCheck(QTreeWidgetItem* item);
  // The check box's rectangle of an item in viewport coordinates.
  QRect CheckBoxRect(const QTreeWidgetItem* item) const;

 signals:
  // One per click on a check box or per space bar press on the current item, after the
  // descendants took the new state.
  void checkChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool OnCheckBoxClick(const QPoint& pos);
};

class CTreeCtrlEx : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CTreeCtrlEx(QWidget* parent = nullptr);

  void SetItemBold(QTreeWidgetItem* item, bool bold);
  bool GetItemBold(const QTreeWidgetItem* item) const;
  // Removes the item with its subtree.
  void DeleteItem(QTreeWidgetItem* item);
  void DeleteAllItems();
};
