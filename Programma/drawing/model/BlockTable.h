// CBlockDef and CBlockTable: named reusable drawings and a drawing's table of them, sorted by
// name without regard to case, with their stream records.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/Point2D.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
namespace platform {
class CBinaryStream;
}

class CBlockDef {
 public:
  // Both entity lists are new lists sharing the owner drawing's tables.
  explicit CBlockDef(CRBKCurves& owner);
  virtual ~CBlockDef();
  CBlockDef(const CBlockDef&) = delete;
  // Copies the source's entities and attribute definitions into this definition's own lists
  // (new ids; attribute definitions go to the current layer) and every other field, the
  // deleted stamp included.
  CBlockDef& operator=(const CBlockDef& source);

  bool IsDeleted() const { return m_nDeleted > 0; }
  // The definition record; the deleted stamp only into undo snapshots. Returns 1. File errors
  // propagate as CFileException.
  int Write(platform::CBinaryStream& file) const;
  // Reported, with the newer-version message shown, for a tag newer than "v1.00"; the list's
  // status for an entity list that does not read. File errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  std::string m_strName;
  int16_t m_nFlags = 0;
  std::unique_ptr<CRBKCurves> m_pEntities;
  // The block point that lands on an insert's insertion point.
  CPoint2D m_ptBase;
  // Attribute definitions (kind 26); every new insert copies them.
  std::unique_ptr<CRBKCurves> m_pAttribDefs;
  std::string m_strText1;
  std::string m_strText2;
  double m_dMmPerUnit = 1.0;
  // Block units to the units of the drawing holding the definition.
  double m_dUnitFactor = 1.0;
  uint8_t m_bFlag1 = 1;
  std::string m_strAltName;
  std::string m_strText3;
  std::string m_strText4;
  int32_t m_nValue = -1;
  uint8_t m_bFlag2 = 1;
  uint8_t m_bFlag3 = 0;
  // > 0: deleted by that undo step; < 0: a deletion that was undone.
  int16_t m_nDeleted = 0;
};

class CBlockTable {
 public:
  CBlockTable() = default;
  ~CBlockTable();
  CBlockTable(const CBlockTable&) = delete;
  CBlockTable& operator=(const CBlockTable&) = delete;

  int GetCount() const { return static_cast<int>(m_blocks.size()); }
  // Null outside 0..count-1.
  CBlockDef* GetAt(int index) const;
  // Binary search without regard to case: the match's index (found true) or the insertion
  // position.
  int FindIndex(const std::string& name, bool* found) const;
  CBlockDef* Find(const std::string& name) const;
  // A new empty definition named so at its sorted place; null, nothing changed, when the name
  // is present.
  CBlockDef* AddSorted(CRBKCurves& owner, const std::string& name);
  // A new definition at the end (the reader's order is already sorted).
  CBlockDef* Add(CRBKCurves& owner);
  void RemoveByName(const std::string& name);
  void RemoveAll();
  // Undo hook: definitions stamped with the step get its negation and are counted; each listed
  // name is counted and its definition gets -|stamp| for a step >= 0, |stamp| otherwise.
  int ToggleDeletedStamps(int16_t step, const std::list<std::string>& names);

  // With all false the deleted definitions are left out (and not counted). Returns 1. File
  // errors propagate as CFileException.
  int Write(platform::CBinaryStream& file, bool all) const;
  // Replaces the table by the stored one. Reported, table unchanged, for a newer tag (message
  // shown); a failing definition ends the read with its status, the definitions before it
  // kept. File errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file, CRBKCurves& owner);

 private:
  std::vector<std::unique_ptr<CBlockDef>> m_blocks;
};
