// CPropertyListCtrl: the property grid window, a tree of CPropertyItem rows with categories at
// the top level, a list window and a description pane; CPropertyItem: one row of it.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class CPropertyListCtrl;

class CPropertyItem {
 public:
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

  // The colours of the row painted as a category (0x00BBGGRR).
  void SetCategoryColors(uint32_t back, uint32_t text) {
    m_crCategoryBack = back;
    m_crCategoryText = text;
  }
  uint32_t GetCategoryBackColor() const { return m_crCategoryBack; }
  uint32_t GetCategoryTextColor() const { return m_crCategoryText; }

 private:
  friend class CPropertyListCtrl;

  std::string m_strLabel;
  std::string m_strDescription;
  uint32_t m_nId = 0;
  CPropertyItem* m_pParent = nullptr;
  CPropertyListCtrl* m_pControl = nullptr;
  std::vector<std::unique_ptr<CPropertyItem>> m_children;
  uint32_t m_crCategoryBack = 0;
  uint32_t m_crCategoryText = 0;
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

  explicit CPropertyListCtrl(QWidget* parent = nullptr);
  ~CPropertyListCtrl() override;

  // Places the control and creates its list window and description pane (shown with
  // kShowInfoPane); false when they exist already.
  virtual bool Create(const QRect& rect, uint32_t flags);
  bool IsCreated() const { return m_pList != nullptr; }
  QWidget* GetListWindow() const { return m_pList; }
  QLabel* GetInfoPane() const { return m_pInfo; }

  // Appends the item as the last child of parent (of the root when null), numbers it with the
  // next id and repaints; the control owns it. Null for a null item.
  CPropertyItem* InsertItem(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent = nullptr);
  // Deletes every item; the next item inserted gets the id 2.
  void DeleteAllItems();
  const CPropertyItem& GetRootItem() const { return m_root; }

  // Sets or clears kGreyMargin (the read-only painting of the left margin) and repaints.
  void SetMarginFlag(bool enable);
  uint32_t GetFlags() const { return m_nFlags; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutChildren();

  uint32_t m_nFlags = 0;
  QLabel* m_pInfo = nullptr;
  CPropertyItem m_root;
  QWidget* m_pList = nullptr;
  uint32_t m_nLastId = 0;
};
