// Layer-manager data: grouping other drawings' layers and listing the groups as rows.
#include <gtest/gtest.h>

#include "drawing/model/NameTable.h"
#include "drawing/tables/LayerManagerData.h"
#include "drawing/tables/RecordTable.h"
#include "shell/SortedArrays.h"

namespace {

// A drawing's layer table with the given names and ids after layer "0" (id 1).
void Fill(CNameTable& table, const std::vector<std::pair<std::string, uint32_t>>& layers) {
  // Layer "0" already occupies index 0 of a new table, so the given layers are found from index 1
  // on, in the order listed.
  for (const auto& [name, id] : layers) {
    CLayer layer(name);
    layer.m_nId = id;
    table.AddCopy(layer, true);
  }
}

std::vector<std::string> Names(const CNameTable& t) {
  std::vector<std::string> names;
  for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.Find(i)->m_strName);
  return names;
}

// Rows show the file name without folder and extension. B has a second dot, which proves that only
// the last extension goes: Roof.v2.ts1 becomes Roof.v2, and both path styles are split correctly.
const char* const kFileA = "D:\\Plans\\A.ts1";
const char* const kFileB = "/home/u/Roof.v2.ts1";

}  // namespace

TEST(LayerManagerData, GroupsLayersByFileAndLayerName) {
  CNameTable a;
  // "B|Walls" carries a file part before the bar. Grouping drops it, so this layer joins the plain
  // "Walls" of the same drawing.
  Fill(a, {{"Walls", 4}, {"B|Walls", 5}, {"Roof", 6}});
  // The resolver passed to AddLayers turns index 0 into "Dashed" and other indices into "Solid
  // line", so the two grouped layers end up with different linetype names.
  a.Find(2)->m_nLinetype = 0;
  a.Remove(3);
  CLayerManagerData data;
  CSortedStringArray linetypes(true);
  data.AddLayers(
      kFileA, a, [](int index) { return index == 0 ? std::string("Dashed") : std::string("Solid line"); },
      &linetypes);

  EXPECT_EQ(CLayerManagerData::MakeKey(kFileA, "B|Walls"), "D:\\Plans\\A.ts1|Walls");
  const auto* walls = data.GetGroup("D:\\Plans\\A.ts1|Walls");
  ASSERT_NE(walls, nullptr);
  // The group holds pointers to the table's own layers, not copies. The table therefore has to
  // outlive the data, and changes made through a group show up in the drawing.
  EXPECT_EQ(*walls, (CLayerManagerData::Group{a.Find(1), a.Find(2)}));
  EXPECT_EQ(data.GetCount(), 2) << "layer 0 and Walls; the removed Roof is not grouped";
  EXPECT_EQ(a.Find(1)->m_strFileName, kFileA);
  EXPECT_EQ(a.Find(2)->m_strLinetypeName, "Dashed");
  EXPECT_EQ(a.Find(1)->m_strLinetypeName, "Solid line");
  // Each linetype name is collected once and in sorted order, although more than one layer uses
  // "Solid line".
  EXPECT_EQ(linetypes, (CSortedStringArray::vector{"Dashed", "Solid line"}));

  data.RemoveAll();
  EXPECT_EQ(data.GetCount(), 0);
  EXPECT_EQ(a.Find(1)->m_strName, "Walls");
}

TEST(LayerManagerData, GroupSwitchesReachEveryLayerOfTheGroup) {
  CNameTable a;
  Fill(a, {{"Walls", 4}, {"X|Walls", 5}});
  // Both layers start switched off, so the test can see which snap value also switches them on.
  for (int i : {1, 2}) a.Find(i)->m_bOn = 0;
  CLayerManagerData data;
  data.AddLayers(kFileA, a);

  data.SetSnapByGroup(kFileA, "Walls", 0);
  EXPECT_EQ(a.Find(1)->m_bOn, 0u) << "Snap 0 leaves On as it was";
  // Snap 1 turns the layers on as well, whereas snap 0 left them alone. "Z|Walls" reaches the same
  // group as "Walls", since the part before the bar does not enter the key.
  data.SetSnapByGroup(kFileA, "Z|Walls", 1);
  for (int i : {1, 2}) {
    EXPECT_TRUE(a.Find(i)->IsSnappable()) << i;
    EXPECT_EQ(a.Find(i)->m_bOn, 1u);
  }
  data.SetOnByGroup(kFileA, "Walls", 0);
  data.SetPrintByGroup(kFileA, "Walls", 0);
  EXPECT_EQ(a.Find(2)->m_bOn, 0u);
  EXPECT_EQ(a.Find(2)->m_bPrint, 0u);
  // No group has this file, so the call does nothing and layer "0" of A keeps its print flag.
  data.SetPrintByGroup("other.ts1", "0", 0);
  EXPECT_EQ(a.Find(0)->m_bPrint, 1u);
}

TEST(LayerManagerData, FillTableListsFilteredGroupsAsLockedRows) {
  CNameTable a;
  Fill(a, {{"Walls", 7}, {"doors", 100}});
  CNameTable b;
  Fill(b, {{"Xr|Beams", 12}});
  // The ids are now 1, 7, 12, 30 and 100. Sorting by id has to compare numbers, as text order
  // would put 100 before 12.
  b.Find(0)->m_nId = 30;  // layer "0" of B
  CLayerManagerData data;
  data.AddLayers(kFileA, a);
  data.AddLayers(kFileB, b);

  struct Case {
    const char* what;
    std::string fileFilter;
    std::string nameFilter;
    int sortMode;
    std::vector<std::string> rows;
  };
  // Key order ignores case, which is why "doors" comes before "Walls". The "*o*" filter finds only
  // "doors" although B's path contains an o, so the name filter does not look at the path. An
  // unknown sort mode lists nothing.
  const Case cases[] = {
      // '/' sorts before 'd'.
      {"by key",
       "",
       "",
       0,
       {"XRef|Roof.v2|0", "XRef|Roof.v2|Beams", "XRef|A|0", "XRef|A|doors", "XRef|A|Walls"}},
      {"by id",
       "",
       "",
       1,
       {"XRef|A|0", "XRef|A|Walls", "XRef|Roof.v2|Beams", "XRef|Roof.v2|0", "XRef|A|doors"}},
      {"file filter", "d:\\plans\\a.TS1", "", 0, {"XRef|A|0", "XRef|A|doors", "XRef|A|Walls"}},
      {"name filter", "", "*o*", 0, {"XRef|A|doors"}},
      {"unknown mode", "", "", 2, {}},
  };
  for (const Case& c : cases) {
    CNameTable target;
    // A new table starts with layer "0", which would otherwise appear among the expected rows.
    target.RemoveAll();
    data.FillTable("XRef", target, c.fileFilter, c.nameFilter, c.sortMode, nullptr, 1);
    EXPECT_EQ(Names(target), c.rows) << c.what;
  }

  CNameTable target;
  target.RemoveAll();
  // The name filter sees the layer's whole name, file part included.
  data.FillTable("MFile", target, "", "Beams", 0, nullptr, 2);
  // The layer is called "Xr|Beams", so the plain pattern "Beams" misses it while "*beams" matches,
  // whatever the case.
  EXPECT_EQ(target.GetCount(), 0);
  data.FillTable("MFile", target, "", "*beams", 0, nullptr, 2);
  ASSERT_EQ(target.GetCount(), 1);
  const CLayer* row = target.Find(0);
  EXPECT_EQ(row->m_strName, "MFile|Roof.v2|Beams");
  EXPECT_EQ(row->m_strFileName, kFileB);
  EXPECT_EQ(row->m_nId, 12u);
  // The row is a changed copy: it is locked and its add and select flags are cleared, while id and
  // on state come from the layer.
  EXPECT_EQ(row->m_bLock, 1u);
  EXPECT_EQ(row->m_bAdd, 0u);
  EXPECT_EQ(row->m_bSelect, 0u);
  EXPECT_EQ(row->m_bOn, 1u);
  EXPECT_EQ(b.Find(1)->m_bLock, 0u) << "the drawing's own layer is untouched";
}

TEST(LayerManagerData, FillTableAppliesTheCategoryWithTheSource) {
  CNameTable a;
  Fill(a, {{"Walls", 4}, {"Roof", 5}});
  a.Find(2)->m_bPrint = 0;
  CLayerManagerData data;
  data.AddLayers(kFileA, a);
  CRecordTableSet printed;
  printed.m_filters.AddNew()->m_nPrint = 1;
  CRecordTableSet xrefsOnly;
  // The category is tested with the source number given as FillTable's last argument. This filter
  // wants source 1, so the second call, made with 2, lists nothing, not even layer "0".
  xrefsOnly.m_filters.AddNew()->m_nSource = 1;

  CNameTable target;
  target.RemoveAll();
  data.FillTable("XRef", target, "", "", 0, &printed, 1);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"XRef|A|0", "XRef|A|Walls"}));
  target.RemoveAll();
  data.FillTable("MFile", target, "", "", 0, &xrefsOnly, 2);
  EXPECT_EQ(target.GetCount(), 0);
}

TEST(LayerManagerData, AddGroupRowNamesRowsAndSkipsPresentNames) {
  CNameTable target;
  target.RemoveAll();
  CLayer layer("Walls");
  layer.m_nId = 9;
  // With a prefix the row is named "XRef|Walls". Without one, only the part after the bar remains,
  // "Walls", which is a different name and gets its own row. The third call repeats the first and
  // adds nothing.
  CLayerManagerData::AddGroupRow("XRef", target, "Walls", layer);
  CLayerManagerData::AddGroupRow("", target, "D:\\A.ts1|Walls", layer);
  CLayerManagerData::AddGroupRow("XRef", target, "Walls", layer);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"XRef|Walls", "Walls"}));
  EXPECT_EQ(target.Find(1)->m_strFileName, "") << "without a prefix the row keeps its name and file";
}
