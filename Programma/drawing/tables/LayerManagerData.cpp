// CLayerManagerData: grouping of other drawings' layers and the rows of the layers manager.
#include "drawing/tables/LayerManagerData.h"

#include "drawing/model/NameCompare.h"
#include "drawing/model/NameTable.h"
#include "drawing/tables/RecordTable.h"
#include "platform/CLocale.h"
#include "shell/FolderFunctions.h"
#include "shell/SortedArrays.h"

namespace {

// The text after the first "|", or the whole text without one.
std::string AfterFirstBar(const std::string& text) {
  const size_t bar = text.find('|');
  // "plan|Walls" gives "Walls" and "a|b|c" gives "b|c", as only the first bar counts.
  return bar == std::string::npos ? text : text.substr(bar + 1);
}

// The path without its folder and extension; drawings made on Windows name their files with
// backslashes.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "C:\jobs\plan.v2.dwg" gives "plan.v2". The folder is cut off
  // first, so a dot in a folder name is not mistaken for the extension.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

std::string CLayerManagerData::MakeKey(const std::string& fileName, const std::string& layerName) {
  return fileName + "|" + AfterFirstBar(layerName);
}

std::string CLayerManagerData::GroupLayerName(const std::string& rowName) {
  const size_t first = rowName.find('|');
  const size_t second = first == std::string::npos ? std::string::npos : rowName.find('|', first + 1);
  // From the second bar on: MakeKey drops everything up to its first bar.
  return second == std::string::npos ? rowName : rowName.substr(second);
}

void CLayerManagerData::AddLayers(const std::string& fileName, CNameTable& table,
                                  const std::function<std::string(int)>& linetypeDisplayName,
                                  CSortedStringArray* linetypeNames) {
  for (int i = 0; i < table.GetCount(); ++i) {
    CLayer* layer = table.Find(i);
    if (layer->m_strName.empty()) continue;
    // Layers of one file whose names differ only before the first bar, such as "a|Walls" and
    // "b|Walls", fall into the same group and are switched together.
    Group& group = m_groups[MakeKey(fileName, layer->m_strName)];
    if (linetypeDisplayName) {
      // This writes to the drawing's own layer, not to a copy, and so does the file name below.
      layer->m_strLinetypeName = linetypeDisplayName(layer->m_nLinetype);
      if (linetypeNames) linetypeNames->InsertSorted(layer->m_strLinetypeName);
    }
    layer->m_strFileName = fileName;
    group.push_back(layer);
  }
}

const CLayerManagerData::Group* CLayerManagerData::GetGroup(const std::string& key) const {
  // The map compares keys exactly, so the file and layer names must have the same case as those
  // given to AddLayers, unlike the file filter of FillTable.
  const auto it = m_groups.find(key);
  return it == m_groups.end() ? nullptr : &it->second;
}

void CLayerManagerData::SetOnByGroup(const std::string& fileName, const std::string& layerName,
                                     uint32_t value) {
  if (const Group* group = GetGroup(MakeKey(fileName, layerName)))
    for (CLayer* layer : *group) layer->m_bOn = value;
}

void CLayerManagerData::SetSnapByGroup(const std::string& fileName, const std::string& layerName,
                                       uint32_t value) {
  if (const Group* group = GetGroup(MakeKey(fileName, layerName)))
    for (CLayer* layer : *group) layer->SetSnappable(value);
}

void CLayerManagerData::SetPrintByGroup(const std::string& fileName, const std::string& layerName,
                                        uint32_t value) {
  if (const Group* group = GetGroup(MakeKey(fileName, layerName)))
    for (CLayer* layer : *group) layer->m_bPrint = value;
}

void CLayerManagerData::FillTable(const std::string& prefix, CNameTable& target,
                                  const std::string& fileFilter, const std::string& nameFilter, int sortMode,
                                  const CRecordTableSet* category, int32_t source) const {
  CSortedStringArray sorted(true);
  // The key of each entry: ids too large for eight digits print longer, so the key is not
  // recovered by cutting a fixed number of characters.
  std::map<std::string, std::string> keyOfEntry;
  for (const auto& [key, group] : m_groups) {
    if (group.empty()) continue;
    if (!fileFilter.empty() && !EqualNoCase(key.substr(0, key.find('|')), fileFilter)) continue;
    // The first layer added stands for the whole group: it alone is tested by the filters and
    // gives the row its values, even where later layers of the group differ.
    const CLayer* first = group.front();
    if (first->m_strName.empty()) continue;
    if (!nameFilter.empty() && !MatchWildcard(first->m_strName, nameFilter, true)) continue;
    if (category && !category->Matches(first, source)) continue;
    std::string entry;
    if (sortMode == 0)
      entry = key;
    else if (sortMode == 1)
      entry = platform::FormatC("%8.8u", first->m_nId) + key;
    else
      continue;
    // The loop below looks up each sorted entry in this map, so the two must stay in step.
    if (sorted.InsertSorted(entry) >= 0) keyOfEntry[entry] = key;
  }
  for (const std::string& entry : sorted) {
    const std::string& key = keyOfEntry[entry];
    // GetGroup cannot give null here, since the key was taken from m_groups. The layer is passed
    // by value, so the changes made for the row do not reach the drawing's layer.
    AddGroupRow(prefix, target, key, *GetGroup(key)->front());
  }
}

void CLayerManagerData::AddGroupRow(const std::string& prefix, CNameTable& target, const std::string& key,
                                    CLayer copy) {
  copy.m_bAdd = 0;
  copy.m_bSelect = 0;
  copy.m_bLock = 1;
  if (!prefix.empty()) {
    const size_t bar = key.find('|');
    if (bar == std::string::npos) {
      copy.m_strName = prefix + "|" + key;
    } else {
      copy.m_strFileName = key.substr(0, bar);
      // With prefix "X", key "/jobs/plan.dwg|Walls" and layer name "plan|Walls" the row becomes
      // "X|plan|Walls". The full path stays in the row's file name, which together with
      // GroupLayerName of the row name leads back to the group's key.
      copy.m_strName = prefix + "|" + BaseName(copy.m_strFileName) + "|" + AfterFirstBar(copy.m_strName);
    }
  }
  target.AddCopy(copy, true);
}
