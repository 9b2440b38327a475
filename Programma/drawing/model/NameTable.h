// CNameTable: the layer table of a drawing. Records keep their index for the drawing's
// lifetime (entities store it); a removed layer keeps its slot with an empty name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/Layer.h"
#include "drawing/model/NameCompare.h"

namespace platform {
class CBinaryStream;
}

// The names of a drawing's linetype table in index order (empty for an unnamed slot): what
// the layer table needs of it to re-resolve layer linetypes.
using LinetypeNameList = std::vector<std::string>;

class CNameTable {
 public:
  // A new table holds layer "0" with id 1, current.
  CNameTable();
  virtual ~CNameTable() = default;
  CNameTable(const CNameTable&) = delete;
  CNameTable& operator=(const CNameTable&) = delete;

  int GetCount() const { return static_cast<int>(m_layers.size()); }
  // Negative: the default record (empty name, record defaults); past the end: the first
  // record, an empty table first receiving layer "0". Never null.
  CLayer* GetAt(int index);
  // The record at a valid index, else null; never changes the table.
  CLayer* Find(int index) const;
  // The last record, null when empty; its id, 0 when empty.
  CLayer* GetLast() const;
  uint32_t GetLastId() const;

  int GetCurrent() const { return m_nCurrent; }
  // Accepted only for the index of a named record; false otherwise.
  bool SetCurrent(int index);
  // Null when the current index is not a record.
  CLayer* GetCurrentLayer() const { return Find(m_nCurrent); }

  // The index of the layer of that name, compared without regard to case; -1 and *found
  // false when there is none. found may be null.
  int Lookup(const std::string& name, bool* found = nullptr) const;
  CLayer* FindByName(const std::string& name) const;
  // Binary search over the ids in index order: the index with *found true, else the index
  // where the id would be inserted with *found false.
  int FindIndexById(uint32_t id, bool* found) const;
  int IndexOfId(uint32_t id) const;
  CLayer* FindById(uint32_t id) const;

  // Appends a copy of every member. A named layer whose name is present gives -1 and adds
  // nothing. Unless keepId the copy gets GetLastId() + 1. Returns the new index.
  int AddCopy(const CLayer& layer, bool keepId);
  // Takes the layer: a named one gets GetLastId() + 1 and gives -1 (layer dropped) when its
  // name is present; an unnamed one keeps its id. Returns the new index.
  int Add(std::unique_ptr<CLayer> layer);
  // While the name is present, it becomes the entry name + "_1", "_2", ... (see ::MakeNameUnique).
  void MakeNameUnique(CLayer& layer, NameSuffixes* suffixes = nullptr) const;
  // Clears the name of a record other than the current one (the slot stays). The current or an
  // invalid index sounds the beep and gives false with nothing changed.
  bool Remove(int index);
  bool IsNamed(int index) const;
  // Deletes every record; the current index becomes 0.
  void RemoveAll();
  // RemoveAll, then a copy of every record of other in order, ids renumbered from 1.
  void CopyFrom(const CNameTable& other);
  void RebuildMap();

  // The table tag "v1.00", current index, count and the records. Returns true. File errors
  // propagate as CFileException.
  bool Write(platform::CBinaryStream& file) const;
  // Replaces the table by a stored one: names made unique, named records numbered from 1 in
  // index order. A newer table or record tag shows the newer-version message, empties the
  // table and gives reported. A stored current index that is not a named record gives way to the
  // first named one; a stream without named records yields layer "0". A short file throws
  // CFileException and leaves the table as it was; the count is checked against the bytes
  // that remain before anything is read.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // The table alone as a layer file. A file error or a refused table shows one message and
  // gives false.
  bool LoadFile(const std::string& path);
  bool SaveFile(const std::string& path) const;

  // Loads the layers of other into this table: a new name fills the unnamed slot at its own
  // index when there is one, else is appended; an existing name takes the other's members.
  // Receiving records keep their ids. Asks message 63294 for confirmation: Yes resolves the
  // linetypes against the drawing's linetype names, No puts the table back exactly as it was.
  void MergeFrom(const CNameTable& other, const LinetypeNameList& linetypes);
  // Records with a linetype index of 0 or more: by their linetype name when they have one
  // (-3 when the name is not in the list), else -3 for an index past the list. Then every
  // record's linetype name becomes the list's name at its index (empty for other indexes).
  void ResolveLinetypes(const LinetypeNameList& linetypes);

 private:
  std::vector<std::unique_ptr<CLayer>> m_layers;
  // Upper-case name to index; unnamed records have no entry.
  std::map<std::string, int> m_map;
  int m_nCurrent = 0;
  CLayer m_default;
};
