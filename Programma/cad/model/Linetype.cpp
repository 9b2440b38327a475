// CLinetypeDef and CLinetypeTable: pattern length, copies and name lookups.
#include "cad/model/Linetype.h"

#include <cmath>

#include "cad/model/NameCompare.h"
#include "cad/model/Symbol.h"

CLinetypeSymbolItem::CLinetypeSymbolItem() = default;
CLinetypeSymbolItem::~CLinetypeSymbolItem() = default;

CLinetypeSymbolItem::CLinetypeSymbolItem(const CLinetypeSymbolItem& other) { *this = other; }

CLinetypeSymbolItem& CLinetypeSymbolItem::operator=(const CLinetypeSymbolItem& other) {
  if (this == &other) return *this;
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

void CLinetypeTable::RemoveAll() {
  m_linetypes.clear();
  m_index.clear();
}
