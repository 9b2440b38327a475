// CLayer and CNameTable: the layer record and the layer table that every drawing owns or
// borrows. This is the part the drawing container needs: records, lookup by name, the current
// layer and the lenient index access that entity layer indexes rely on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLayer {
 public:
  CLayer() = default;
  explicit CLayer(std::string name) : m_strName(std::move(name)) {}
  virtual ~CLayer() = default;
  CLayer(const CLayer&) = default;
  CLayer& operator=(const CLayer&) = default;

  // On and its Select flag set.
  bool IsSelectable() const { return m_bOn && m_bSelect; }
  // On and its Snap flag set.
  bool IsSnappable() const { return m_bOn && m_bSnap; }

  std::string m_strName;
  int32_t m_nId = 0;
  bool m_bOn = true;
  bool m_bPrint = true;
  bool m_bSelect = true;
  bool m_bSnap = true;
  bool m_bAdd = true;
  bool m_bLock = false;
  int32_t m_nColor = 7;
  // -3 continuous.
  int16_t m_nLinetype = -3;
  int16_t m_nLineweight = 0;
  int32_t m_nUseCount = 0;
};

class CNameTable {
 public:
  CNameTable() = default;
  CNameTable(const CNameTable&) = delete;
  CNameTable& operator=(const CNameTable&) = delete;

  int GetCount() const { return static_cast<int>(m_layers.size()); }
  // Index of the layer named so, case-insensitive; -1 and found false when absent.
  int Lookup(const std::string& name, bool* found) const;
  // Appends a copy; with keepId false it gets the next id. -1 when the name is already present.
  int AddCopy(const CLayer& layer, bool keepId);
  // A new layer with the record defaults; -1 when the name is present.
  int Add(const std::string& name);
  // Negative: the default record; an empty table first receives layer "0"; past the end: the
  // first record. Never null.
  CLayer* GetAt(int index);
  // The record at a valid index, else null; never changes the table.
  CLayer* Find(int index) const;
  int GetCurrent() const { return m_nCurrent; }
  // Null when the current index is not a record.
  CLayer* GetCurrentLayer() const { return Find(m_nCurrent); }
  void SetCurrent(int index) { m_nCurrent = index; }
  // Deletes every layer; the current index becomes 0.
  void RemoveAll();
  // Empties this table and adds a copy of each layer of the other with a new id.
  void CopyFrom(const CNameTable& other);

 private:
  std::vector<std::unique_ptr<CLayer>> m_layers;
  // Upper-case name to index.
  std::map<std::string, int> m_index;
  CLayer m_default{"0"};
  int m_nCurrent = 0;
  int32_t m_nLastId = 0;
};
