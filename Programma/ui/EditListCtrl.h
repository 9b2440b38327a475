// CEditListCtrl: the report list with columns from one text ("heading,width,align;..."), in-place editing of
// cells, sorting by a header click and per-cell colours; the base of the alias, category and
// layer lists.
#pragma once

#include <QPixmap>
#include <QTreeWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;

// The record every row carries: the caller's value and the colours of its cells (0x00BBGGRR).
struct CEditListRow {
  uint32_t value = 0;
  std::vector<uint32_t> textColors;
  std::vector<uint32_t> backColors;
};

class CEditListCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  // Row states: as a test (1 every row) and as a change.
  static constexpr uint32_t kRowAll = 1;
  static constexpr uint32_t kRowSelected = 2;
  static constexpr uint32_t kRowNotSelected = 4;
  static constexpr uint32_t kRowFocused = 32;
  static constexpr uint32_t kRowNotFocused = 64;

  explicit CEditListCtrl(QWidget* parent = nullptr);
  ~CEditListCtrl() override;

  // ---- Columns ----
  // Replaces rows and columns with the columns the text lists; true when any was made.
  bool SetColumns(const std::string& columns);
  // -1 for a bad index; every row gets default colours at the new column.
  int InsertColumn(int col, const std::string& heading, int align, int width);
  bool DeleteColumn(int col);
  int DeleteAllColumns();
  int GetColumnCount() const { return columnCount(); }
  // 0 left, 1 centre, 2 right.
  int GetColumnAlign(int col) const;
  void SetGridLines(bool on);
  bool GetGridLines() const { return m_bGridLines; }
  // The small images cells show by index; the previous list is returned.
  std::vector<QPixmap> SetImageList(std::vector<QPixmap> images);
  const std::vector<QPixmap>& GetImageList() const { return m_images; }

  // ---- Rows and cells ----
  int InsertItem(int row, const std::string& text, int image = -1);
  void SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  void SetItemInt(int row, int col, int value);
  void SetItemImage(int row, int col, int image);
  int GetItemImage(int row, int col) const;
  void SetRowValue(int row, uint32_t value);
  uint32_t GetRowValue(int row) const;
  void SetCellColors(int row, int col, uint32_t text, uint32_t back);
  const CEditListRow* GetRowRecord(int row) const;
  // Cancels an edit and removes every row; the former row count.
  int DeleteRows();
  int CountItems() const { return topLevelItemCount(); }
  bool IsValidRow(int row) const { return row >= 0 && row < CountItems(); }
  uint32_t GetRowState(int row) const;
  bool SetRowState(int row, uint32_t flags);
  int SetRowsState(uint32_t mask, uint32_t flags);

  // ---- Editing ----
  void SetEditable(bool on);
  bool GetEditable() const { return m_bEditable; }
  bool IsEditing() const;
  int GetEditRow() const { return m_nEditRow; }
  int GetEditColumn() const { return m_nEditCol; }
  QLineEdit* GetEditCtrl() const { return m_pEdit.get(); }
  virtual bool EditSubItem(int row, int col);
  // Ends an edit; with commit a changed text is stored and itemEdited sent (true).
  virtual bool OnItemEdited(bool commit);

  // ---- Sorting ----
  void SortColumn(int col, bool ascending);
  int GetSortColumn() const { return m_nSortColumn; }
  bool IsSortAscending() const { return m_bAscending; }
  // Clears the sort state: the next header click sorts ascending.
  void ClearSort();

  // The window colours of new cells.
  static uint32_t DefaultTextColor();
  static uint32_t DefaultBackColor();

 signals:
  void sorted(int column, bool ascending);
  void itemEdited(int row, int column);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  // The typed text of an edit before it is compared and stored; the base keeps it.
  virtual std::string NormaliseEditText(const std::string& text) const { return text; }
  // Finishes a running edit with the key: true when the key was taken.
  bool HandleEditKey(int key);
  // The edit field's text.
  std::string GetEditText() const;
  // Hides the edit field; no cell is being edited any more.
  void EndEdit();
  // Puts the text into the cell, clears the sort state and sends itemEdited.
  void StoreEditedText(int row, int col, const std::string& text);

 private:
  void HandleMouse(QMouseEvent* event, bool left, bool doubleClick);
  void ApplyCellLook(int row, int col);
  void SortBlock(int first, int last);

  std::unique_ptr<QLineEdit> m_pEdit;
  bool m_bEditable = false;
  int m_nEditRow = -1;
  int m_nEditCol = -1;
  int m_nEditAlign = 0;
  int m_nSortColumn = -1;
  bool m_bAscending = true;
  bool m_bGridLines = false;
  std::vector<QPixmap> m_images;
  std::vector<std::unique_ptr<CEditListRow>> m_rows;
};
