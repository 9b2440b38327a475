/*
 * Builds a property grid whose rows can be looked up by a text key. The insert methods put a row
 * into the base control's tree, set its texts and pass it to Register, which records it in two
 * maps; the lookups read those maps without walking the tree. Numeric ids share the key map as
 * decimal text, so id 42 and key "42" name the same entry. The tree owns the rows and the maps
 * hold plain pointers to them.
 */
#include "ui/PropertyListHost.h"

#include <cstdlib>

#include "platform/StringTable.h"

CPropertyListHost::CPropertyListHost(QWidget* parent) : CPropertyListCtrl(parent) {}

CPropertyListHost::~CPropertyListHost() {
  m_keys.clear();
  m_items.clear();
}

bool CPropertyListHost::Create(const QRect& rect, uint32_t flags) {
  if (!CPropertyListCtrl::Create(rect, flags)) return false;
  // Has to follow the base creation: it clears kGreyMargin even when the caller passed it, so
  // flags 9 (1 + 8) end as 1.
  SetMarginFlag(false);
  return true;
}

// Categories bypass Register, so FindItem and IsHostItem don't know them.
CPropertyItem* CPropertyListHost::AddCategory(const std::string& title) {
  CPropertyItem* item = InsertItem(std::make_unique<CPropertyItem>(), nullptr);
  if (!item) return nullptr;
  item->SetCategoryColors(m_crCategoryBack, m_crCategoryText);
  item->SetLabel(title);
  return item;
}

CPropertyItem* CPropertyListHost::AddCategoryById(unsigned stringId) {
  return AddCategory(platform::LoadString(stringId));
}

CPropertyItem* CPropertyListHost::Register(CPropertyItem* item, const char* key) {
  if (!item) return nullptr;
  // A reused key moves to the new item; the earlier one stays in the tree and in m_items.
  if (key) m_keys[key] = item;
  m_items[item] = 0;
  return item;
}

CPropertyItem* CPropertyListHost::InsertItemWithKey(std::unique_ptr<CPropertyItem> item,
                                                    CPropertyItem* parent, const char* key, const char* name,
                                                    const char* value) {
  CPropertyItem* inserted = InsertItem(std::move(item), parent);
  if (!inserted) return nullptr;
  // InsertItem has already sent -1101 here, so its receiver doesn't see these texts yet.
  if (name) inserted->SetLabel(name);
  if (value) inserted->SetDescription(value);
  return Register(inserted, key);
}

CPropertyItem* CPropertyListHost::InsertItemWithId(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent,
                                                   int id, const char* name, const char* value) {
  return InsertItemWithKey(std::move(item), parent, std::to_string(id).c_str(), name, value);
}

CPropertyItem* CPropertyListHost::InsertItemWithKeyRes(std::unique_ptr<CPropertyItem> item,
                                                       CPropertyItem* parent, const char* key,
                                                       unsigned nameId, unsigned valueId) {
  CPropertyItem* inserted = InsertItem(std::move(item), parent);
  if (!inserted) return nullptr;
  if (nameId) inserted->SetLabel(nameId);
  if (valueId) inserted->SetDescription(valueId);
  return Register(inserted, key);
}

CPropertyItem* CPropertyListHost::InsertItemWithIdRes(std::unique_ptr<CPropertyItem> item,
                                                      CPropertyItem* parent, int id, unsigned nameId,
                                                      unsigned valueId) {
  return InsertItemWithKeyRes(std::move(item), parent, std::to_string(id).c_str(), nameId, valueId);
}

CPropertyItem* CPropertyListHost::FindItem(const std::string& key) const {
  const auto it = m_keys.find(key);
  return it == m_keys.end() ? nullptr : it->second;
}

CPropertyItem* CPropertyListHost::FindItemById(int id) const { return FindItem(std::to_string(id)); }

std::string CPropertyListHost::GetItemKey(const CPropertyItem* item) const {
  // Keys compare as text: an item under both "9" and "10" yields "10".
  for (const auto& [key, registered] : m_keys)
    if (registered == item) return key;
  return std::string();
}

int CPropertyListHost::GetItemId(const CPropertyItem* item) const {
  for (const auto& [key, registered] : m_keys)
    if (registered == item) return static_cast<int>(std::strtol(key.c_str(), nullptr, 10));
  return -1;
}

void CPropertyListHost::ResetContent() {
  DeleteAllItems();
  // Cleared along with the tree, or FindItem would return deleted items.
  m_keys.clear();
  m_items.clear();
}
