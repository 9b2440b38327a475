// CPropertyListCtrl: the property grid window, a tree of CPropertyItem rows with categories at
// the top level, a list window and a description pane; CPropertyItem: one row of it.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class CPropertyListCtrl;

class CPropertyItem {
 public:
  // Item kinds.
  static constexpr int kPlain = 1;
  static constexpr int kCombo = 4;
  static constexpr int kEdit = 6;
  static constexpr int kSuperCombo = 13;
  static constexpr int kButton = 14;
  static constexpr int kReportList = 15;
  static constexpr int kDefaultHeight = 21;

  CPropertyItem();
  virtual ~CPropertyItem();
  CPropertyItem(const CPropertyItem&) = delete;
  CPropertyItem& operator=(const CPropertyItem&) = delete;

  void SetLabel(const std::string& text) { m_strLabel = text; }
  void SetLabel(unsigned stringId);
  const std::string& GetLabel() const { return m_strLabel; }
  void SetDescription(const std::string& text) { m_strDescription = text; }
  void SetDescription(unsigned stringId);
  const std::string& GetDescription() const { return m_strDescription; }

  uint32_t GetId() const { return m_nId; }
  void SetId(uint32_t id) { m_nId = id; }
  CPropertyItem* GetParent() const { return m_pParent; }
  CPropertyListCtrl* GetControl() const { return m_pControl; }
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  CPropertyItem* GetChild(int index) const;
  CPropertyItem* GetFirstChild() const { return GetChild(0); }
  CPropertyItem* GetNextSibling() const;
  // A row whose parent is the root.
  bool IsCategory() const;

  // The colours of the row painted as a category (0x00BBGGRR).
  void SetCategoryColors(uint32_t back, uint32_t text) {
    m_crCategoryBack = back;
    m_crCategoryText = text;
  }
  uint32_t GetCategoryBackColor() const { return m_crCategoryBack; }
  uint32_t GetCategoryTextColor() const { return m_crCategoryText; }
  void SetValueColors(uint32_t back, uint32_t text) {
    m_crValueBack = back;
    m_crValueText = text;
  }
  void SetLabelColors(uint32_t back, uint32_t text) {
    m_crLabelBack = back;
    m_crLabelText = text;
  }
  uint32_t GetValueBackColor() const { return m_crValueBack; }
  uint32_t GetValueTextColor() const { return m_crValueText; }
  uint32_t GetLabelBackColor() const { return m_crLabelBack; }
  uint32_t GetLabelTextColor() const { return m_crLabelText; }

  int GetKind() const { return m_nKind; }
  int GetHeight() const { return m_nHeight; }
  void SetHeight(int height) { m_nHeight = height; }
  bool GetFill() const { return m_bFill; }
  void SetFill(bool fill) { m_bFill = fill; }
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
  bool IsSelected() const { return m_bSelected; }
  bool IsExpanded() const { return m_bExpanded; }
  bool IsActive() const { return m_bActive; }
  bool IsCommitted() const { return m_bCommitted; }

  // Stores the flag and calls OnSelect or OnDeselect.
  void Select(bool selected);
  // Stores the flag and calls OnShow with it on the item and every descendant.
  void Expand(bool expanded);
  // Opens the editor: active, not committed.
  void Activate();
  // Ends an edit: closes the editor, sends -1105 and places the editors again; a second commit
  // without a new activation does nothing.
  void CommitChanges();

  // Geometry stored by the last paint (content coordinates, y including the scroll position).
  QPoint GetLocation() const { return m_ptLocation; }
  const QRect& GetValueRect() const { return m_rcValue; }
  const QRect& GetLabelRect() const { return m_rcLabel; }
  const QRect& GetExpandRect() const { return m_rcExpand; }
  CPropertyItem* GetNextVisible() const { return m_pNextVisible; }

  // Draws the value into rect (screen coordinates of the list window).
  virtual void DrawAttribute(QPainter& painter, const QRect& rect);
  virtual void OnActivate() {}
  // Moves the editor onto the value rectangle after a resize or a divider move.
  virtual void OnMove() {}
  // Moves the editor onto the value rectangle after a commit.
  virtual void OnRefresh() {}
  virtual void OnCommit() {}
  virtual void OnDestroyEditor() {}
  virtual void OnDeselect() {}
  virtual void OnSelect() {}
  // The parent chain was expanded (true) or collapsed.
  virtual void OnShow(bool visible);

 protected:
  // The value rectangle in the list window's screen coordinates (scroll position subtracted).
  QRect ScreenValueRect() const;

  int m_nKind = kPlain;

 private:
  friend class CPropertyListCtrl;

  std::string m_strLabel;
  std::string m_strDescription;
  uint32_t m_nId = 0;
  CPropertyItem* m_pParent = nullptr;
  std::vector<std::unique_ptr<CPropertyItem>> m_children;
  CPropertyItem* m_pNextVisible = nullptr;
  QRect m_rcExpand;
  CPropertyListCtrl* m_pControl = nullptr;
  QPoint m_ptLocation;
  QRect m_rcValue;
  bool m_bCommitted = false;
  int m_nHeight = kDefaultHeight;
  QRect m_rcLabel;
  bool m_bSelected = false;
  bool m_bExpanded = false;
  bool m_bActive = false;
  bool m_bReadOnly = false;
  uint32_t m_crValueBack = 0;
  uint32_t m_crValueText = 0;
  uint32_t m_crCategoryBack = 0;
  uint32_t m_crCategoryText = 0;
  uint32_t m_crLabelText = 0;
  uint32_t m_crLabelBack = 0;
  bool m_bFill = false;
};

// Where the control's notifications go; the reply of a veto question cancels when nonzero.
class IPropertyListNotify {
 public:
  virtual ~IPropertyListNotify() = default;
  virtual intptr_t OnPropertyListNotify(CPropertyListCtrl& control, int code, CPropertyItem* item) = 0;
};

// The list window: paints the rows, scrolls and takes mouse and keyboard input.
class CPropertyListView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CPropertyListView(CPropertyListCtrl* control);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  CPropertyListCtrl* m_pControl;
};

// The description pane: the focused item's label and description.
class CPropertyInfoPane : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyInfoPane(CPropertyListCtrl* control);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPropertyListCtrl* m_pControl;
};

class CPropertyListCtrl : public QWidget {
  Q_OBJECT

 public:
  // Control flags given at creation.
  static constexpr uint32_t kShowInfoPane = 1;
  static constexpr uint32_t kNotify = 2;
  static constexpr uint32_t kNoItemInfo = 4;
  static constexpr uint32_t kGreyMargin = 8;
  static constexpr uint32_t kFillCategories = 16;

  // Notification codes.
  static constexpr int PLN_INSERTITEM = -1101;
  static constexpr int PLN_DELETEITEM = -1102;
  static constexpr int PLN_COMMIT = -1105;
  static constexpr int PLN_FOCUSCHANGED = -1107;
  static constexpr int PLN_EXPANDING = -1108;
  static constexpr int PLN_BEGINDRAG = -1109;
  static constexpr int PLN_ACTIVATE = -1110;

  // Hit-test codes.
  static constexpr int PLHT_LABEL = 2024;
  static constexpr int PLHT_DIVIDER = 2025;
  static constexpr int PLHT_EXPAND = 2026;
  static constexpr int PLHT_VALUE = 2027;
  static constexpr int PLHT_NOWHERE = 2028;

  static constexpr int kMargin = 16;
  static constexpr int kInfoPaneHeight = 50;
  static constexpr int kLineStep = 21;
  static constexpr int kListWindowId = 30000;

  // Keys of the list window.
  enum class Key { Tab, Enter, Home, End, Up, Down, Left, Right };

  explicit CPropertyListCtrl(QWidget* parent = nullptr);
  ~CPropertyListCtrl() override;

  // Places the control and creates its list window and description pane (shown with
  // kShowInfoPane); false when they exist already.
  virtual bool Create(const QRect& rect, uint32_t flags);
  bool IsCreated() const { return m_pList != nullptr; }
  CPropertyListView* GetListWindow() const { return m_pList; }
  CPropertyInfoPane* GetInfoPane() const { return m_pInfo; }

  // Stores the target and sets kNotify when enable, clears it otherwise.
  void SetNotify(bool enable, IPropertyListNotify* target);
  // Sends a notification while kNotify is set and a target exists; its reply, else 0.
  intptr_t Notify(int code, CPropertyItem* item);

  // Appends the item as the last child of parent (of the root when null), numbers it with the
  // next id, sends -1101 and repaints; the control owns it. Null for a null item.
  CPropertyItem* InsertItem(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent = nullptr);
  // Sends -1102 for the item and each descendant (parent first), destroys their editors and
  // deletes them; a deleted focused item leaves no focus.
  void DeleteItem(CPropertyItem* item);
  // Empties the tree; the next item inserted gets the id 2.
  void DeleteAllItems();
  const CPropertyItem& GetRootItem() const { return m_root; }
  CPropertyItem* GetRoot() { return &m_root; }

  CPropertyItem* GetFocusedItem() const { return m_pFocus; }
  // Stores the focus, makes the item visible and repaints.
  void SetFocusedItem(CPropertyItem* item);
  int GetColumn() const { return m_nColumn; }
  // Clamps x to at least 16 and, with a non-empty client, to at most client width minus 16.
  void SetColumn(int x);
  int GetScrollPos() const { return m_nScroll; }
  // The hit code of a point in list-window coordinates; *item (when given) gets the row's item.
  int HitTest(QPoint point, CPropertyItem** item = nullptr) const;
  void EnsureVisible(CPropertyItem* item);
  // Calls callback(control, item, param) for start (unless the root) and, depth first, every
  // descendant; 0 as soon as the callback answers 0 for start, or when a descendant's did.
  using EnumCallback = int (*)(CPropertyListCtrl* control, CPropertyItem* item, intptr_t param);
  int EnumItems(CPropertyItem* start, EnumCallback callback, intptr_t param);
  void SelectAll(bool selected);
  // Shows every item expanded and recomputes the scroll range.
  void RefreshAll();

  // Sets or clears kGreyMargin (the read-only painting of the left margin) and repaints.
  void SetMarginFlag(bool enable);
  uint32_t GetFlags() const { return m_nFlags; }
  void SetLocked(bool locked) { m_bLock = locked; }

  // The list window's client size.
  QSize GetClientSize() const;
  // The head of the rows drawn by the last layout or paint.
  CPropertyItem* GetFirstVisible() const { return m_pFirstVisible; }
  // Lays the rows out without drawing, as a paint does (visible-row list and item rectangles).
  void LayoutRows() const;
  // Recomputes the total height, stretches the fill row and sets the scroll bar.
  void RecalcScrollRange();
  void SetScrollPos(int pos);
  int GetTotalHeight() const { return m_nTotalHeight; }

  // Input of the list window in its own coordinates.
  void OnListLButtonDown(QPoint point);
  void OnListMouseMove(QPoint point);
  void OnListLButtonUp(QPoint point);
  void OnListLButtonDblClk(QPoint point);
  void OnListKeyDown(Key key, bool shift);
  void OnListWheel(int delta);
  bool IsDragging() const { return m_bDragging; }

  // Painting of the list window and the description pane.
  void PaintList(QPainter& painter) const;
  void PaintInfoPane(QPainter& painter, const QRect& rect) const;

  // The fonts of the rows and editors: the control's font (the system's general font) and its
  // bold form.
  QFont NormalFont() const;
  QFont BoldFont() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayoutChildren();
  void DeleteChildren(CPropertyItem* item);
  int DrawItem(QPainter* painter, CPropertyItem* item, int x, int y) const;
  void MoveFocus(CPropertyItem* item);
  void ClickItem(CPropertyItem* item, int hit);
  void ToggleExpand(CPropertyItem* item);
  void DropHiddenFocus();
  CPropertyItem* PrevVisible(CPropertyItem* item) const;
  CPropertyItem* LastVisible() const;
  void ActivateFocused();
  void RepaintList();

  uint32_t m_nFlags = 0;
  CPropertyInfoPane* m_pInfo = nullptr;
  CPropertyItem m_root;
  mutable CPropertyItem* m_pFirstVisible = nullptr;
  mutable CPropertyItem* m_pLastVisible = nullptr;
  CPropertyItem* m_pFocus = nullptr;
  int m_nColumn = 150;
  int m_nScroll = 0;
  CPropertyListView* m_pList = nullptr;
  bool m_bLock = false;
  uint32_t m_nLastId = 0;
  IPropertyListNotify* m_pNotify = nullptr;
  int m_nTotalHeight = 0;
  bool m_bDragging = false;
  int m_nDragX = 0;
};
