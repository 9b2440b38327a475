// CLinetypeDef and CLinetypeTable: pattern length, copies and name lookups.
#include "cad/model/Linetype.h"

#include <cmath>

#include "cad/model/NameCompare.h"
#include "cad/model/Symbol.h"

// Keeps linetype definitions in an owning list, with a map from upper-case name to list position
// beside it. A name search folds the name, reads the map and fetches the record by position, so
// adding and removing must update both. Records with an empty name stay out of the map and are
// reached by index alone. A definition also derives its pattern length from its dashes or symbols.
CLinetypeSymbolItem::CLinetypeSymbolItem() = default;
CLinetypeSymbolItem::~CLinetypeSymbolItem() = default;

CLinetypeSymbolItem::CLinetypeSymbolItem(const CLinetypeSymbolItem& other) { *this = other; }

CLinetypeSymbolItem& CLinetypeSymbolItem::operator=(const CLinetypeSymbolItem& other) {
  if (this == &other) return *this;
  // The symbol is cloned, so each item owns its own and either can be destroyed first.
  m_pSymbol = other.m_pSymbol ? std::make_unique<CSymbol>(*other.m_pSymbol) : nullptr;
  m_dScale = other.m_dScale;
  m_dOffset = other.m_dOffset;
  m_dSpacing = other.m_dSpacing;
  m_dAngle = other.m_dAngle;
  m_bAlign = other.m_bAlign;
  return *this;
}

void CLinetypeDef::ComputePatternLength() {
  m_dPatternLength = 0.0;
  m_bHasOffsets = 0;
  // Dash steps take precedence: x values of 4 and 2 give a length of 6. A solid or dashless
  // definition falls through to the first symbol's spacing, or stays at 0.
  if (!m_bSolid && !m_Dashes.IsEmpty()) {
    for (int i = 0; i < m_Dashes.GetSize(); ++i) {
      const CPoint2D* step = m_Dashes.GetAt(i);
      m_dPatternLength += step->x;
      if (std::fabs(step->y) > 1e-7) m_bHasOffsets = 1;
    }
    return;
  }
  if (!m_Symbols.empty()) m_dPatternLength = m_Symbols.front().m_dSpacing;
}

bool CLinetypeDef::IsContinuousAfterFirst() const {
  // Starts at the second step, so a list of none or one returns true.
  for (int i = 1; i < m_Dashes.GetSize(); ++i)
    if (!m_Dashes.GetAt(i)->flag) return false;
  return true;
}

CLinetypeDef* CLinetypeTable::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_linetypes[static_cast<size_t>(index)].get();
}

int CLinetypeTable::IndexOfName(const std::string& name, bool* found) const {
  const auto it = m_index.find(UpperNoCase(name));
  if (found) *found = it != m_index.end();
  return it == m_index.end() ? -1 : it->second;
}

CLinetypeDef* CLinetypeTable::FindByName(const std::string& name) const { return GetAt(IndexOfName(name, nullptr)); }

int CLinetypeTable::Add(const CLinetypeDef& linetype) {
  if (!linetype.m_strName.empty()) {
    bool found = false;
    IndexOfName(linetype.m_strName, &found);
    if (found) return -1;
  }
  m_linetypes.push_back(std::make_unique<CLinetypeDef>(linetype));
  const int index = GetCount() - 1;
  if (!linetype.m_strName.empty()) m_index[UpperNoCase(linetype.m_strName)] = index;
  return index;
}

bool CLinetypeTable::HasName(int index) const {
  const CLinetypeDef* linetype = GetAt(index);
  return linetype && !linetype->m_strName.empty();
}

int CLinetypeTable::AddOwned(std::unique_ptr<CLinetypeDef>& linetype) {
  const std::string& name = linetype->m_strName;
  if (!name.empty()) {
    bool found = false;
    IndexOfName(name, &found);
    // On a taken name the caller's pointer is untouched and still owns the definition; on success
    // it is left null.
    if (found) return -1;
  }
  const int index = GetCount();
  // The count before the append is the new record's position, so the map can be filled first.
  if (!name.empty()) m_index[UpperNoCase(name)] = index;
  m_linetypes.push_back(std::move(linetype));
  return index;
}

// Call this before adding the definition: one already in the table would find its own name taken.
// Suffixes go on the original name, so with DASH and DASH_1 present the result is DASH_2.
void CLinetypeTable::MakeNameUnique(CLinetypeDef& linetype) const {
  const std::string entry = linetype.m_strName;
  bool found = false;
  IndexOfName(linetype.m_strName, &found);
  for (int i = 1; found; ++i) {
    linetype.m_strName = entry + "_" + std::to_string(i);
    IndexOfName(linetype.m_strName, &found);
  }
}

void CLinetypeTable::RemoveAt(int index) {
  if (!GetAt(index)) return;
  m_linetypes.erase(m_linetypes.begin() + index);
  // Later records have moved down by one, so their stored positions must be renewed.
  RebuildMap();
}

void CLinetypeTable::RemoveByName(const std::string& name) {
  bool found = false;
  const int index = IndexOfName(name, &found);
  if (found) RemoveAt(index);
}

void CLinetypeTable::ClearName(int index) {
  CLinetypeDef* linetype = GetAt(index);
  if (!linetype) return;
  // The key comes from the name, so it is erased before the name is cleared. No record moves, so
  // other entries stay valid.
  if (!linetype->m_strName.empty()) m_index.erase(UpperNoCase(linetype->m_strName));
  linetype->m_strName.clear();
}

void CLinetypeTable::CopyFrom(const CLinetypeTable& other) {
  if (&other == this) return;
  RemoveAll();
  for (const auto& linetype : other.m_linetypes) Add(*linetype);
}

void CLinetypeTable::RebuildMap() {
  m_index.clear();
  for (int i = 0; i < GetCount(); ++i)
    if (!m_linetypes[static_cast<size_t>(i)]->m_strName.empty())
      m_index[UpperNoCase(m_linetypes[static_cast<size_t>(i)]->m_strName)] = i;
}

void CLinetypeTable::RemoveAll() {
  m_linetypes.clear();
  m_index.clear();
}
