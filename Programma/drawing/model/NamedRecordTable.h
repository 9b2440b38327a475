// CNamedRecordTable: the owning array and upper-case name map shared by the drawing's linetype
// and style tables. Indexes are what entities store; names are unique without regard to case
// and an empty name marks a slot that lookups skip.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/NameCompare.h"
#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/ReadStatus.h"
#include "shell/VersionTag.h"

template <class Record>
class CNamedRecordTable {
 public:
  CNamedRecordTable() = default;
  CNamedRecordTable(const CNamedRecordTable&) = delete;
  CNamedRecordTable& operator=(const CNamedRecordTable&) = delete;

  int GetCount() const { return static_cast<int>(m_records.size()); }
  // Null for an index out of range.
  Record* GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_records[static_cast<size_t>(index)].get();
  }
  // A valid index whose record is named.
  bool HasName(int index) const {
    const Record* record = GetAt(index);
    return record && !record->m_strName.empty();
  }
  // Case-insensitive; -1 and *found false when absent. found may be null.
  int IndexOfName(const std::string& name, bool* found) const {
    const auto it = m_index.find(UpperNoCase(name));
    if (found) *found = it != m_index.end();
    return it == m_index.end() ? -1 : it->second;
  }
  Record* FindByName(const std::string& name) const { return GetAt(IndexOfName(name, nullptr)); }

  // Appends a deep copy; -1 when a record of the name is present. Unnamed copies get no entry
  // in the name map.
  int Add(const Record& record) {
    auto copy = std::make_unique<Record>(record);
    return AddOwned(copy);
  }
  // As Add, taking the object itself; on -1 the caller keeps it.
  int AddOwned(std::unique_ptr<Record>& record) {
    const std::string name = record->m_strName;
    bool found = false;
    if (!name.empty()) IndexOfName(name, &found);
    if (found) return -1;
    const int index = GetCount();
    m_records.push_back(std::move(record));
    if (!name.empty()) m_index[UpperNoCase(name)] = index;
    return index;
  }
  // While the name is present, it becomes the entry name + "_1", "_2", ... (see ::MakeNameUnique).
  void MakeNameUnique(Record& record, NameSuffixes* suffixes = nullptr) const {
    ::MakeNameUnique(
        record.m_strName,
        [this](const std::string& name) {
          bool found = false;
          IndexOfName(name, &found);
          return found;
        },
        suffixes);
  }
  void RemoveAll() {
    m_records.clear();
    m_index.clear();
  }

 protected:
  // Appends the records of a table stream (tag, count, records), clashing names made unique.
  // A refused tag gives reported; the first record that fails to read ends the read with its
  // status: the records after it cannot be located (the records read before stay).
  platform::EReadStatus ReadRecords(platform::CBinaryStream& file, std::string_view ownTag) {
    if (!ReadVersionTag(file, ownTag, kIdsTableNewerVersion)) return platform::EReadStatus::reported;
    const int32_t count = platform::ReadInt32(file);
    NameSuffixes suffixes;
    for (int32_t i = 0; i < count; ++i) {
      auto record = std::make_unique<Record>();
      const platform::EReadStatus status = record->Read(file, true);
      if (status != platform::EReadStatus::ok) return status;
      MakeNameUnique(*record, &suffixes);
      AddOwned(record);
    }
    return platform::EReadStatus::ok;
  }
  // Replaces the records by the record files of folder with the extension, in name order; files
  // that fail are skipped. False, table unchanged, when the folder cannot be listed.
  bool LoadRecordFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> paths;
    if (!ListTableFiles(folder, extension, &paths)) return false;
    RemoveAll();
    for (const std::string& path : paths) {
      auto record = std::make_unique<Record>();
      if (record->LoadFromFile(path)) AddOwned(record);
    }
    return true;
  }

  void RebuildMap() {
    m_index.clear();
    for (int i = 0; i < GetCount(); ++i)
      if (HasName(i)) m_index[UpperNoCase(GetAt(i)->m_strName)] = i;
  }

  std::vector<std::unique_ptr<Record>> m_records;
  // Upper-case name to index.
  std::map<std::string, int> m_index;
};
