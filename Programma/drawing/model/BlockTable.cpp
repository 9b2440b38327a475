// Block definitions and the block table: copying, sorted lookup, undo stamps and stream records.
#include "drawing/model/BlockTable.h"

#include <cstdlib>

#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/SortedArrays.h"
#include "shell/VersionTag.h"

using namespace platform;

// ---- CBlockDef ----

CBlockDef::CBlockDef(CRBKCurves& owner)
    : m_pEntities(std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{owner})),
      m_pAttribDefs(std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{owner})) {}

CBlockDef::~CBlockDef() = default;

CBlockDef& CBlockDef::operator=(const CBlockDef& source) {
  // Without this test, assigning a definition to itself would empty both lists before they are
  // copied.
  if (&source == this) return *this;
  // The lists are refilled, not replaced, so the copies live on the tables of this definition's
  // drawing even when the source belongs to another.
  m_pEntities->RemoveAll();
  for (int i = 0; i < source.m_pEntities->GetSize(); ++i)
    m_pEntities->AddNew(nullptr)->CopyFrom(*source.m_pEntities->GetAt(i));
  m_pAttribDefs->RemoveAll();
  for (int i = 0; i < source.m_pAttribDefs->GetSize(); ++i)
    m_pAttribDefs->AddCopy(*source.m_pAttribDefs->GetAt(i), nullptr, CRBKCurves::kCurrentLayer);
  // The name is the sort key of the block table. Assigning to a definition that is already in a
  // table must therefore not change its place in the name order.
  m_strName = source.m_strName;
  m_nFlags = source.m_nFlags;
  m_ptBase = source.m_ptBase;
  m_strText1 = source.m_strText1;
  m_strText2 = source.m_strText2;
  m_dMmPerUnit = source.m_dMmPerUnit;
  m_dUnitFactor = source.m_dUnitFactor;
  m_bFlag1 = source.m_bFlag1;
  m_strAltName = source.m_strAltName;
  m_strText3 = source.m_strText3;
  m_strText4 = source.m_strText4;
  m_nValue = source.m_nValue;
  m_bFlag2 = source.m_bFlag2;
  m_bFlag3 = source.m_bFlag3;
  m_nDeleted = source.m_nDeleted;
  return *this;
}

int CBlockDef::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteStringToFile(file, m_strName);
  WriteInt16(file, m_nFlags);
  // Whether the stamp is present depends on the stream, and Read asks the same question. If the
  // two disagreed, everything after it would be read two bytes off.
  if (CarriesDeletedStamp(file)) WriteInt16(file, m_nDeleted);
  m_pEntities->Save(file, false, false);
  WriteDouble(file, m_ptBase.x);
  WriteDouble(file, m_ptBase.y);
  m_pAttribDefs->Save(file, false, false);
  WriteStringToFile(file, m_strText1);
  WriteStringToFile(file, m_strText2);
  WriteDouble(file, m_dMmPerUnit);
  WriteDouble(file, m_dUnitFactor);
  WriteUInt8(file, m_bFlag1);
  WriteStringToFile(file, m_strAltName);
  WriteStringToFile(file, m_strText3);
  WriteStringToFile(file, m_strText4);
  WriteInt32(file, m_nValue);
  WriteUInt8(file, m_bFlag2);
  WriteUInt8(file, m_bFlag3);
  return 1;
}

EReadStatus CBlockDef::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file)) return EReadStatus::reported;
  m_strName = ReadStringFromFile(file);
  m_nFlags = ReadInt16(file);
  // On a stream without stamps the field keeps the value it had.
  if (CarriesDeletedStamp(file)) m_nDeleted = ReadInt16(file);
  // A refused list ends the read at once and leaves the definition half filled; CBlockTable::Read
  // discards such a record.
  if (const EReadStatus status = m_pEntities->Load(file, false, true, false, false);
      status != EReadStatus::ok)
    return status;
  m_ptBase.x = ReadDouble(file);
  m_ptBase.y = ReadDouble(file);
  if (const EReadStatus status = m_pAttribDefs->Load(file, false, true, false, false);
      status != EReadStatus::ok)
    return status;
  m_strText1 = ReadStringFromFile(file);
  m_strText2 = ReadStringFromFile(file);
  m_dMmPerUnit = ReadDouble(file);
  m_dUnitFactor = ReadDouble(file);
  m_bFlag1 = ReadUInt8(file);
  m_strAltName = ReadStringFromFile(file);
  m_strText3 = ReadStringFromFile(file);
  m_strText4 = ReadStringFromFile(file);
  m_nValue = ReadInt32(file);
  m_bFlag2 = ReadUInt8(file);
  m_bFlag3 = ReadUInt8(file);
  return EReadStatus::ok;
}

// ---- CBlockTable ----

CBlockTable::~CBlockTable() = default;

CBlockDef* CBlockTable::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_blocks[index].get() : nullptr;
}

// The search halves a list sorted by name without regard to case. On a miss the result is the
// place where the name belongs: with "Door" and "Window" in the table, "Table" gives 1 and not
// found, while "DOOR" gives 0 and found. The flag pointer may be null.
int CBlockTable::FindIndex(const std::string& name, bool* found) const {
  bool hit = false;
  const int index = Bisect(
      GetCount(), [&](int i) { return CompareNoCase(name, m_blocks[i]->m_strName); }, hit);
  if (found) *found = hit;
  return index;
}

CBlockDef* CBlockTable::Find(const std::string& name) const {
  bool found = false;
  const int index = FindIndex(name, &found);
  return found ? m_blocks[index].get() : nullptr;
}

CBlockDef* CBlockTable::AddSorted(CRBKCurves& owner, const std::string& name) {
  bool found = false;
  const int index = FindIndex(name, &found);
  // A name that differs only in case counts as taken; the existing definition is left alone and
  // the caller gets null.
  if (found) return nullptr;
  auto def = std::make_unique<CBlockDef>(owner);
  // Named at once: an unnamed definition at a sorted place would break every later search.
  def->m_strName = name;
  // The vector owns the definition through a pointer, so this address stays valid when later
  // insertions shift the elements.
  CBlockDef* raw = def.get();
  m_blocks.insert(m_blocks.begin() + index, std::move(def));
  return raw;
}

// The definition goes to the end without a name. The caller has to give it one that sorts behind
// the others before the next lookup.
CBlockDef* CBlockTable::Add(CRBKCurves& owner) {
  m_blocks.push_back(std::make_unique<CBlockDef>(owner));
  return m_blocks.back().get();
}

void CBlockTable::RemoveByName(const std::string& name) {
  bool found = false;
  const int index = FindIndex(name, &found);
  // Erasing destroys the definition, so pointers to it end here. Inserts hold only its name and
  // then find no definition.
  if (found) m_blocks.erase(m_blocks.begin() + index);
}

void CBlockTable::RemoveAll() { m_blocks.clear(); }

// Stamps equal to the step change sign, so calling again with the opposite step turns them back:
// step 5 makes 5 into -5, and step -5 makes it 5 again. Listed names are then forced to a sign,
// whatever their number: stamp 3 becomes -3 for step 5 and 3 for step -5. Each listed name is
// counted, even one not in the table.
int CBlockTable::ToggleDeletedStamps(int16_t step, const std::list<std::string>& names) {
  int count = 0;
  for (const auto& def : m_blocks) {
    if (def->m_nDeleted != step) continue;
    def->m_nDeleted = static_cast<int16_t>(-step);
    ++count;
  }
  for (const std::string& name : names) {
    ++count;
    CBlockDef* def = Find(name);
    if (!def) continue;
    // Taking the size first makes the result independent of the present sign, so a definition
    // already turned by the first loop is not turned back.
    const auto magnitude = static_cast<int16_t>(std::abs(def->m_nDeleted));
    def->m_nDeleted = step >= 0 ? static_cast<int16_t>(-magnitude) : magnitude;
  }
  return count;
}

int CBlockTable::Write(CBinaryStream& file, bool all) const {
  WriteVersionTag(file);
  // The count precedes the records, so both loops must use the same condition; otherwise Read
  // would expect a different number of definitions.
  uint32_t count = 0;
  for (const auto& def : m_blocks)
    if (all || !def->IsDeleted()) ++count;
  WriteUInt32(file, count);
  for (const auto& def : m_blocks)
    if (all || !def->IsDeleted()) def->Write(file);
  return 1;
}

EReadStatus CBlockTable::Read(CBinaryStream& file, CRBKCurves& owner) {
  if (!ReadVersionTag(file)) return EReadStatus::reported;
  // The old content goes only after the version tag is accepted, so a refused tag leaves the table
  // as it was.
  RemoveAll();
  const uint32_t count = ReadUInt32(file);
  // Each definition is added only once it has been read whole: a failing one leaves the
  // table with the definitions before it and no half-read record.
  for (uint32_t i = 0; i < count; ++i) {
    auto def = std::make_unique<CBlockDef>(owner);
    if (const EReadStatus status = def->Read(file); status != EReadStatus::ok) return status;
    // Definitions are kept in stream order without sorting, so the name order that FindIndex needs
    // has to come from the stream; Write keeps the order of the table.
    m_blocks.push_back(std::move(def));
  }
  return EReadStatus::ok;
}
