// CProjectItemList: the owning list of a project's wing and rudder items (slots, fairings) with
// its "Num" section, copies and the rebuild that draws the items' profile regions on their layer.
#pragma once

#include <memory>
#include <vector>

class CIniFile;
class CProgetto;

// Traits name the list's section, layer and progress text, and whether its items are drawn in
// the top view (else the side view). Item offers Read (ini, i), Write (ini, i), CopyFrom,
// BuildGeometry (project) and the profile region m_Profile.m_Region. The operations are
// instantiated in ProjectItemList.cpp for the project's lists.
template <class Item, class Traits>
class CProjectItemList {
 public:
  CProjectItemList() = default;
  CProjectItemList(const CProjectItemList&) = delete;
  CProjectItemList& operator=(const CProjectItemList&) = delete;

  void SetProject(CProgetto* project) { m_pProject = project; }
  CProgetto* GetProject() const { return m_pProject; }
  int GetSize() const { return static_cast<int>(m_items.size()); }
  // The item at index, or null.
  Item* GetAt(int index) const { return index >= 0 && index < GetSize() ? m_items[index].get() : nullptr; }
  void RemoveAt(int index) {
    if (index >= 0 && index < GetSize()) m_items.erase(m_items.begin() + index);
  }
  void RemoveAll() { m_items.clear(); }

  // Empties the list and reads "Num" items; the count is held to the sections the file holds.
  void ReadFromIni(const CIniFile& ini);
  void WriteToIni(const CIniFile& ini) const;
  Item& AddNew() { return *m_items.emplace_back(std::make_unique<Item>()); }
  // Appends a deep copy; its index (the count before).
  int AddCopy(const Item& item) {
    const int index = GetSize();
    AddNew().CopyFrom(item);
    return index;
  }
  // Rebuilds every item's 2D geometry and draws the profile regions on the list's layer, moved to
  // where the view starts on the composed plan; after the first failure the later items are
  // rebuilt but not drawn. 1 when every item was rebuilt.
  int RebuildAndDraw(CProgetto& project, int showProgress);

 private:
  CProgetto* m_pProject = nullptr;
  std::vector<std::unique_ptr<Item>> m_items;
};
