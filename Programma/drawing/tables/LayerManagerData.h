// CLayerManagerData: the layers of other drawings (external references, further drawings)
// grouped by file and layer name for the layers manager, one row per group.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drawing/model/Layer.h"

class CNameTable;
class CRecordTableSet;
class CSortedStringArray;

class CLayerManagerData {
 public:
  // A group: layers of the other drawings' tables, not owned; valid while those drawings stay
  // loaded and unchanged.
  using Group = std::vector<CLayer*>;

  // The file name, "|" and the layer name without everything up to its first "|" (a layer that
  // came from an external reference is named after its file and its layer).
  static std::string MakeKey(const std::string& fileName, const std::string& layerName);
  // The layer name to hand to MakeKey and the *ByGroup setters for a row that AddGroupRow named
  // "prefix|file|layer" (the row reaches its group); other names as they are.
  static std::string GroupLayerName(const std::string& rowName);

  // Groups every named layer of the table under MakeKey(fileName, name) and sets its file name.
  // With linetypeDisplayName (the drawing's linetype display name of an index) the layer's
  // linetype name becomes that display name, which also goes into linetypeNames when given.
  void AddLayers(const std::string& fileName, CNameTable& table,
                 const std::function<std::string(int)>& linetypeDisplayName = {},
                 CSortedStringArray* linetypeNames = nullptr);
  // Forgets the groups; the layers stay untouched.
  void RemoveAll() { m_groups.clear(); }
  // Null when there is no such group.
  const Group* GetGroup(const std::string& key) const;
  int GetCount() const { return static_cast<int>(m_groups.size()); }

  // Set On, Snap (through the layer's own setter, so Snap also turns it on) or Print of every
  // layer of the group of that file and layer name; nothing when there is no such group.
  void SetOnByGroup(const std::string& fileName, const std::string& layerName, uint32_t value);
  void SetSnapByGroup(const std::string& fileName, const std::string& layerName, uint32_t value);
  void SetPrintByGroup(const std::string& fileName, const std::string& layerName, uint32_t value);

  // Adds to target one row per group that passes the filters: its file part equal to fileFilter
  // (without regard to case; empty passes all), its first layer named and matching nameFilter
  // (wildcards, no case; empty passes all) and accepted by the category for source (when
  // given). Sort mode 0 lists the rows by key without regard to case, 1 by the first layer's
  // id, any other mode lists nothing.
  void FillTable(const std::string& prefix, CNameTable& target, const std::string& fileFilter,
                 const std::string& nameFilter, int sortMode, const CRecordTableSet* category,
                 int32_t source) const;
  // Adds the row of a group to target, keeping the copy's id (not when the name is present):
  // the copy locked, neither added to nor selected; with a prefix named prefix|key, or for a
  // key with a file part prefix|file base name|layer name, its file name the key's file part.
  static void AddGroupRow(const std::string& prefix, CNameTable& target, const std::string& key, CLayer copy);

 private:
  std::map<std::string, Group> m_groups;
};
