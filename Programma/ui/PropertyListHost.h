// CPropertyListHost: the property grid of the object-properties dialog, whose items are found
// by a key (the decimal text of an identifier) and categories drawn in the host's colours.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/PropertyListCtrl.h"

class CPropertyListHost : public CPropertyListCtrl {
  Q_OBJECT

 public:
  static constexpr uint32_t kCategoryBackColor = 0x845A00;
  static constexpr uint32_t kCategoryTextColor = 0xFFFFFF;

  explicit CPropertyListHost(QWidget* parent = nullptr);
  ~CPropertyListHost() override;

  // The grid's creation; then the margin is painted as for an enabled grid.
  bool Create(const QRect& rect, uint32_t flags) override;

  // A plain item after the top-level items, in the host's category colours; no key.
  CPropertyItem* AddCategory(const std::string& title);
  CPropertyItem* AddCategoryById(unsigned stringId);
  // Inserts item as the last child of parent (top level when null) with the texts that are
  // given and registers it under key when given (replacing an item registered there before).
  // Null, and nothing registered, for a null item.
  CPropertyItem* InsertItemWithKey(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent,
                                   const char* key, const char* name, const char* value);
  CPropertyItem* InsertItemWithId(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent, int id,
                                  const char* name, const char* value);
  // The same with texts from the string table; an id 0 leaves that text as it is.
  CPropertyItem* InsertItemWithKeyRes(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent,
                                      const char* key, unsigned nameId, unsigned valueId);
  CPropertyItem* InsertItemWithIdRes(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent, int id,
                                     unsigned nameId, unsigned valueId);

  CPropertyItem* FindItem(const std::string& key) const;
  CPropertyItem* FindItemById(int id) const;
  // The first key (in key order) the item is registered under, or "".
  std::string GetItemKey(const CPropertyItem* item) const;
  // The item's key read as a decimal integer (0 for a key without leading digits); -1 without
  // a key.
  int GetItemId(const CPropertyItem* item) const;
  // Deletes every item and empties both registries.
  void ResetContent();
  bool IsHostItem(const CPropertyItem* item) const { return m_items.count(item) != 0; }

 private:
  CPropertyItem* Register(CPropertyItem* item, const char* key);

  std::map<std::string, CPropertyItem*> m_keys;
  std::unordered_map<const CPropertyItem*, uint16_t> m_items;
  uint32_t m_crCategoryBack = kCategoryBackColor;
  uint32_t m_crCategoryText = kCategoryTextColor;
};
