// CAttributeOrderDlg: a list of attribute rows put into the order a block insertion asks them
// in: sorted by a clicked column or moved row by row. Its opener fills the rows and takes them
// back in their new order.
#pragma once

#include <string>
#include <vector>

#include "ui/ContextDialog.h"

class QTreeWidget;

class CAttributeOrderDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 462;
  static constexpr int IDC_LIST = 1000;
  static constexpr int IDC_MOVE_UP = 2061;
  static constexpr int IDC_MOVE_DOWN = 2062;
  static constexpr int IDC_MOVE_TOP = 2063;
  static constexpr int IDC_MOVE_BOTTOM = 2064;

  // One attribute: a text per column and the opener's value.
  struct SRow {
    std::vector<std::string> texts;
    long long data = 0;
  };

  explicit CAttributeOrderDlg(QWidget* parent);

  void SetColumns(const std::vector<std::string>& headers);
  void SetRows(const std::vector<SRow>& rows);
  // The rows in their present order.
  std::vector<SRow> GetRows() const;

  // A left click on a column header: the same column again flips the order, another sorts it
  // ascending.
  void OnHeaderClick(int column);
  // The first selected row to index - 1, + 1, 0 or the last; a move leaving the list, or going
  // nowhere, only beeps.
  void OnMoveUp();
  void OnMoveDown();
  void OnMoveTop();
  void OnMoveBottom();

  QTreeWidget* GetList() const { return m_pList; }
  int GetSortColumn() const { return m_nSortColumn; }
  bool IsAscending() const { return m_bAscending; }

 private:
  void SortRows(int first, int last);
  void MoveSelected(int target);
  int SelectedRow() const;

  QTreeWidget* m_pList;
  int m_nSortColumn = -1;
  bool m_bAscending = true;
};
