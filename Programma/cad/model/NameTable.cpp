// The layer table: records in fixed order with an upper-case name index.
#include "cad/model/NameTable.h"

#include <algorithm>

#include "cad/model/NameCompare.h"

// Holds layers in insertion order and finds them through a map from upper-case name to position.
// Both adding routes end in one routine that refuses a taken name, assigns the id and updates list
// and map together.
int CNameTable::Lookup(const std::string& name, bool* found) const {
  const auto it = m_index.find(UpperNoCase(name));
  const bool hit = it != m_index.end();
  if (found) *found = hit;
  return hit ? it->second : -1;
}

int CNameTable::AddCopy(const CLayer& layer, bool keepId) {
  const std::string key = UpperNoCase(layer.m_strName);
  if (m_index.count(key)) return -1;
  auto copy = std::make_unique<CLayer>(layer);
  // A kept id raises the counter, so later ids stay above it: after keeping 9 with the counter at
  // 4, the next is 10.
  if (keepId)
    m_nLastId = std::max(m_nLastId, copy->m_nId);
  else
    copy->m_nId = ++m_nLastId;
  m_layers.push_back(std::move(copy));
  const int index = GetCount() - 1;
  m_index[key] = index;
  return index;
}

int CNameTable::Add(const std::string& name) { return AddCopy(CLayer(name), false); }

CLayer* CNameTable::GetAt(int index) {
  if (index < 0) return &m_default;
  if (m_layers.empty()) Add("0");
  if (index >= GetCount()) return m_layers.front().get();
  return m_layers[index].get();
}

CLayer* CNameTable::Find(int index) const {
  return index >= 0 && index < GetCount() ? m_layers[index].get() : nullptr;
}

void CNameTable::RemoveAll() {
  m_layers.clear();
  m_index.clear();
  // The id counter is not reset, so layers copied in afterwards continue the numbering.
  m_nCurrent = 0;
}

void CNameTable::CopyFrom(const CNameTable& other) {
  if (&other == this) return;
  RemoveAll();
  for (const auto& layer : other.m_layers) AddCopy(*layer, false);
}
