// CLinetypeDef and CLinetypeTable: pattern length, copies and name lookups.
#include "drawing/model/Linetype.h"

#include <cmath>

#include "drawing/model/NameCompare.h"
#include "drawing/model/Symbol.h"

CLinetypeSymbolItem::CLinetypeSymbolItem() = default;
// Defined where Symbol.h is included, because destroying the owned CSymbol needs its full type.
CLinetypeSymbolItem::~CLinetypeSymbolItem() = default;

CLinetypeSymbolItem::CLinetypeSymbolItem(const CLinetypeSymbolItem& other) { *this = other; }

CLinetypeSymbolItem& CLinetypeSymbolItem::operator=(const CLinetypeSymbolItem& other) {
  if (this == &other) return *this;
  // Each item owns its symbol, so the copy gets a new one, or none if the source has none.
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
  // Dashes take precedence: steps of 5, 2, 1 and 2 give a length of 10. A solid type or one
  // without dashes uses the first symbol's spacing, or stays 0 without symbols.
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
  // Starts at the second dash, so a pattern with one dash or none counts as continuous.
  for (int i = 1; i < m_Dashes.GetSize(); ++i)
    if (!m_Dashes.GetAt(i)->flag) return false;
  return true;
}

void CLinetypeTable::RemoveAt(int index) {
  if (!GetAt(index)) return;
  m_records.erase(m_records.begin() + index);
  // Removal shifts later records down by one, so the name map must be rebuilt.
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
  // The map key comes from the name, so it is erased before the name is cleared.
  if (!linetype->m_strName.empty()) m_index.erase(UpperNoCase(linetype->m_strName));
  linetype->m_strName.clear();
}

void CLinetypeTable::CopyFrom(const CLinetypeTable& other) {
  // Without this check RemoveAll would empty the source too.
  if (&other == this) return;
  RemoveAll();
  for (const auto& linetype : other.m_records) Add(*linetype);
}
