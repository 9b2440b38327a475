// Layer categories: filter conditions, default names, streams and categories files.
#include <gtest/gtest.h>

#include "drawing/model/Layer.h"
#include "drawing/tables/RecordTable.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;

namespace {

CLayer MakeLayer(const std::string& name, uint32_t id) {
  CLayer layer(name);
  layer.m_nId = id;
  return layer;
}

// The fields follow the order first id, last id, name, on, four conditions left at -1, print,
// colour, linetype, lineweight, file and source. The bytes are appended to the caller's stream, so
// the filter lands right behind the filter count.
Bytes& FilterBytes(Bytes& b, const std::string& tag, const std::string& name) {
  return b.str(tag)
      .i32(5)
      .i32(0)
      .str(name)
      .i32(1)
      .i32(-1)
      .i32(-1)
      .i32(-1)
      .i32(-1)
      .i32(0)
      .i32(3)
      .str("DASH*")
      .i32(35)
      .str("Current drawing")
      .i32(0);
}

// One category "Walls" (automatic selection) holding one filter, as the program writes it.
Bytes ListBytes(const std::string& listTag = "v1.00", const std::string& categoryTag = "v1.00",
                const std::string& filtersTag = "v1.00", const std::string& filterTag = "v1.00") {
  // Version tags are nested four deep: list, category, filter collection and filter. Each can be
  // replaced on its own, which lets a test place a newer tag at exactly one level.
  Bytes b;
  b.str(listTag).u32(1).str(categoryTag).str("Walls").i32(1).str(filtersTag).u32(1);
  FilterBytes(b, filterTag, "W*");
  return b;
}

// Builds in memory what ListBytes spells out as bytes, so the two must be changed together. Fields
// not set here keep their defaults, which appear in the stream as the four -1 values.
void FillList(CRecordTableList& list) {
  CRecordTableSet* walls = list.AddNew();
  walls->m_strName = "Walls";
  walls->m_bAutoSelect = 1;
  CLayerFilter* f = walls->m_filters.AddNew();
  f->m_nFirstId = 5;
  f->m_nLastId = 0;
  f->m_strName = "W*";
  f->m_nOn = 1;
  f->m_nPrint = 0;
  f->m_nColor = 3;
  f->m_strLinetype = "DASH*";
  f->m_nLineweight = 35;
  f->m_strFile = "Current drawing";
  f->m_nSource = 0;
}

std::vector<std::string> Names(const CRecordTableList& list) {
  std::vector<std::string> names;
  for (const auto& c : list) names.push_back(c->m_strName);
  return names;
}

}  // namespace

TEST(LayerFilter, ConditionsOnALayer) {
  CLayer walls = MakeLayer("Walls", 6);
  walls.m_bPrint = 0;
  walls.m_nColor = 3;
  walls.m_strLinetypeName = "Dashed";
  walls.m_strFileName = "D:\\Plans\\A.ts1";

  struct Case {
    const char* what;
    // The lambdas capture nothing and so convert to plain function pointers. Each one adjusts a
    // fresh default filter, so no case depends on another.
    void (*set)(CLayerFilter&);
    int32_t source;
    bool expect;
  };
  // The layer has id 6. First 5 with last 0 still admits it, so that last id sets no upper limit,
  // while the range 0 to 3 shuts it out. An on condition of -2 is ignored, as is an empty name
  // pattern. Patterns disregard case. "Current drawing" is no file pattern: it asks for source 0,
  // so it accepts this layer despite its path and refuses it under sources 1 and 2.
  const Case cases[] = {
      {"default, current drawing", [](CLayerFilter&) {}, 0, true},
      {"default, external reference", [](CLayerFilter&) {}, 1, true},
      {"first id 5, last id 0", [](CLayerFilter& f) { f.m_nFirstId = 5, f.m_nLastId = 0; }, 0, true},
      {"first id 7", [](CLayerFilter& f) { f.m_nFirstId = 7; }, 0, false},
      {"first id 0, last id 3", [](CLayerFilter& f) { f.m_nFirstId = 0, f.m_nLastId = 3; }, 0, false},
      {"last id 6", [](CLayerFilter& f) { f.m_nLastId = 6; }, 0, true},
      {"Print 1", [](CLayerFilter& f) { f.m_nPrint = 1; }, 0, false},
      {"Print 0", [](CLayerFilter& f) { f.m_nPrint = 0; }, 0, true},
      {"On -2 is off", [](CLayerFilter& f) { f.m_nOn = -2; }, 0, true},
      {"colour 4", [](CLayerFilter& f) { f.m_nColor = 4; }, 0, false},
      {"lineweight 0", [](CLayerFilter& f) { f.m_nLineweight = 0; }, 0, true},
      {"empty name pattern", [](CLayerFilter& f) { f.m_strName.clear(); }, 0, true},
      {"name wa*", [](CLayerFilter& f) { f.m_strName = "wa*"; }, 0, true},
      {"name roof", [](CLayerFilter& f) { f.m_strName = "roof"; }, 0, false},
      {"linetype *DASH*", [](CLayerFilter& f) { f.m_strLinetype = "*DASH*"; }, 0, true},
      {"linetype DOT", [](CLayerFilter& f) { f.m_strLinetype = "DOT"; }, 0, false},
      {"current drawing, own layer", [](CLayerFilter& f) { f.m_strFile = "current DRAWING"; }, 0, true},
      {"current drawing, xref layer", [](CLayerFilter& f) { f.m_strFile = "Current drawing"; }, 1, false},
      {"current drawing, further drawing", [](CLayerFilter& f) { f.m_strFile = "Current drawing"; }, 2,
       false},
      {"file *plans*", [](CLayerFilter& f) { f.m_strFile = "*plans*"; }, 1, true},
      {"file *B.ts1", [](CLayerFilter& f) { f.m_strFile = "*B.ts1"; }, 1, false},
      {"source 1", [](CLayerFilter& f) { f.m_nSource = 1; }, 1, true},
      {"source 2", [](CLayerFilter& f) { f.m_nSource = 2; }, 1, false},
  };
  for (const Case& c : cases) {
    CLayerFilter filter;
    c.set(filter);
    EXPECT_EQ(filter.Matches(walls, c.source), c.expect) << c.what;
  }
}

TEST(RecordTableSet, MatchesWhenAnyFilterMatches) {
  CRecordTableSet category;
  const CLayer roof = MakeLayer("Roof", 2);
  EXPECT_FALSE(category.Matches(&roof, 0)) << "no filters";
  category.m_filters.AddNew()->m_strName = "Walls";
  EXPECT_FALSE(category.Matches(&roof, 0));
  // One matching filter is enough: "Walls" still fails for this layer, but "R*" accepts it. A
  // category without filters matches nothing.
  category.m_filters.AddNew()->m_strName = "R*";
  EXPECT_TRUE(category.Matches(&roof, 0));
  EXPECT_FALSE(category.Matches(nullptr, 0));
  category.m_filters.RemoveAt(1);
  // An index past the end is ignored. The removal before it took away "R*", so only the filter
  // that does not match is left.
  category.m_filters.RemoveAt(5);
  EXPECT_FALSE(category.Matches(&roof, 0));
}

TEST(RecordTableList, NewCategoriesGetFreeNames) {
  CRecordTableList list;
  EXPECT_EQ(list.AddNew()->m_strName, "Category 1");
  list.AddNew()->m_strName = "CATEGORY 3";
  // The number is the list size plus one, here 2 + 1. "CATEGORY 3" already holds that name, as
  // case is ignored, so a tilde is added.
  EXPECT_EQ(list.AddNew()->m_strName, "Category 3~");
  list.AddNew()->m_strName = "category 4~";
  list.push_back(std::make_unique<CRecordTableSet>());
  list.back()->m_strName = "Category 5";
  // The erased entry is "category 4~", leaving "Category 1", "CATEGORY 3", "Category 3~" and
  // "Category 5". Four plus one gives "Category 5", which is taken, hence "Category 5~".
  list.erase(list.begin() + 3);  // four categories left: the next is the fifth
  EXPECT_EQ(list.AddNew()->m_strName, "Category 5~");
  EXPECT_EQ(list.FindByName("category 3~"), list[2].get());
  // The second category was given this name by AddNew but renamed straight away, so the lookup
  // finds nothing.
  EXPECT_EQ(list.FindByName("Category 2"), nullptr);
}

TEST(RecordTableList, StreamIsByteExactBothWays) {
  CRecordTableList list;
  FillList(list);
  platform::CMemoryFile out;
  list.Write(out);
  EXPECT_EQ(out.GetData(), ListBytes().data());

  CRecordTableList back;
  auto file = ListBytes().File();
  ASSERT_EQ(back.Read(file), platform::EReadStatus::ok);
  EXPECT_EQ(file.Remaining(), 0u);
  // Writing the list that was read back covers each stored field at once, including those no other
  // line looks at.
  platform::CMemoryFile again;
  back.Write(again);
  EXPECT_EQ(again.GetData(), ListBytes().data());
}

TEST(RecordTableList, LoadingAppendsAndKeepsStoredNames) {
  testsupport::ScratchFolder scratch;
  CRecordTableList saved;
  FillList(saved);
  saved.AddNew();  // "Category 2"
  ASSERT_TRUE(saved.SaveToFile(scratch.File("layers.lca")));

  CRecordTableList list;
  // It differs from the stored "Walls" only in case. Loading must neither merge the two nor rename
  // one, unlike AddNew, which avoids names in use.
  list.AddNew()->m_strName = "walls";
  ASSERT_TRUE(list.LoadFromFile(scratch.File("layers.lca")));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"walls", "Walls", "Category 2"}));
  EXPECT_EQ(list[1]->m_filters.size(), 1u);
  EXPECT_EQ(list[1]->m_filters[0]->m_strLinetype, "DASH*");

  platform::ScopedMessageRecorder rec;
  EXPECT_FALSE(list.LoadFromFile(scratch.File("missing.lca")));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("missing.lca"), std::string::npos);
}

TEST(RecordTableList, NewerTagsAtEveryLevelAreRefusedAndAddNothing) {
  // The newer tag moves one level deeper with each stream. The deeper ones are met only after part
  // of the content has been read, so a refusal there must also discard what was already built.
  const Bytes streams[] = {ListBytes("v1.01"), ListBytes("v1.00", "v2.00"),
                           ListBytes("v1.00", "v1.00", "v1.01"),
                           ListBytes("v1.00", "v1.00", "v1.00", "v1.1")};
  for (const Bytes& b : streams) {
    auto file = b.File("/work/cats.lca");
    platform::ScopedMessageRecorder rec;
    CRecordTableList list;
    // An entry made beforehand shows two things at once: the refused stream added nothing, and it
    // did not clear the list either.
    list.AddNew();
    EXPECT_EQ(list.Read(file), platform::EReadStatus::reported);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Category 1"}));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text,
              "The file '/work/cats.lca' has an invalid format version, you need to get a newer "
              "version of Quorvel Mold to open it.");
  }
}

TEST(RecordTableList, ShortStreamsThrowAndAddNothing) {
  Bytes hugeList;
  // Announces 536,870,912 categories and then ends. The read has to fail with the stream's own
  // exception; reserving room for the announced count first could end in a different one.
  hugeList.str("v1.00").u32(0x20000000u);
  Bytes hugeFilters;
  // The same at the filter level: category "A" claims 2,147,483,647 filters and supplies none.
  hugeFilters.str("v1.00").u32(1).str("v1.00").str("A").i32(0).str("v1.00").u32(0x7FFFFFFFu);
  Bytes truncated;
  // The first of two categories is complete and the second stops after its name. The complete one
  // must not reach the list either.
  truncated.str("v1.00").u32(2);
  truncated.str("v1.00").str("A").i32(0).str("v1.00").u32(0);
  truncated.str("v1.00").str("B");
  for (const Bytes* b : {&hugeList, &hugeFilters, &truncated}) {
    auto file = b->File();
    CRecordTableList list;
    list.AddNew();
    EXPECT_THROW(list.Read(file), platform::CFileException);
    EXPECT_EQ(list.size(), 1u);
  }
}
