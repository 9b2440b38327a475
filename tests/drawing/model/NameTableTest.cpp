// The layer table: lookups, ids, removal, stream form, layer files and merging.
#include <gtest/gtest.h>

#include "drawing/model/NameTable.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;
using tablestest::Written;

namespace {

// A layer record as the program writes it, with the default flags and colour.
Bytes& LayerRecord(Bytes& b, const std::string& tag, const std::string& name, uint32_t id,
                   const std::string& linetypeName = "", int16_t linetype = -3) {
  // Of the seven 32-bit values after the name, the third is the lock flag, the sixth the print
  // flag and the seventh the colour. Linetype and lineweight follow as 16-bit values, then the id
  // and the description.
  b.str(tag).str(name).u32(1).u32(1).u32(0).u32(1).u32(1).u32(1).u32(7).i16(linetype).i16(0).u32(id).str("");
  // Records tagged "v1.00" end with the description; the linetype name came with "v1.01", so a
  // reader has to look at each record's own tag.
  if (tag != "v1.00") b.str(linetypeName);
  return b;
}

std::vector<std::string> Names(const CNameTable& t) {
  std::vector<std::string> names;
  // Find returns null outside the table and changes nothing, while GetAt would add layer 0 to an
  // empty table and spoil what is being checked.
  for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.Find(i)->m_strName);
  return names;
}

std::vector<uint32_t> Ids(const CNameTable& t) {
  std::vector<uint32_t> ids;
  for (int i = 0; i < t.GetCount(); ++i) ids.push_back(t.Find(i)->m_nId);
  return ids;
}

}  // namespace

TEST(NameTable, NewTableHoldsCurrentLayerZeroAndGetAtIsLenient) {
  CNameTable t;
  ASSERT_EQ(t.GetCount(), 1);
  EXPECT_EQ(t.GetAt(0)->m_strName, "0");
  EXPECT_EQ(t.GetAt(0)->m_nId, 1u);
  EXPECT_EQ(t.GetCurrent(), 0);
  EXPECT_EQ(t.GetCurrentLayer(), t.GetAt(0));

  // A negative index gives a record with default values that is not one of the table's layers, so
  // callers get a usable pointer instead of null.
  CLayer* def = t.GetAt(-1);
  EXPECT_EQ(def->m_strName, "");
  EXPECT_EQ(def->m_nColor, 7u);
  EXPECT_EQ(def->m_nLinetype, -3);

  t.AddCopy(CLayer("Walls"), false);
  EXPECT_EQ(t.GetAt(2), t.GetAt(0)) << "past the end gives the first record";
  EXPECT_EQ(t.Find(2), nullptr);

  // RemoveAll resets the current index to 0 even though no layer is left, so GetCurrentLayer is
  // null until a layer exists again.
  t.SetCurrent(1);
  t.RemoveAll();
  EXPECT_EQ(t.GetCurrent(), 0);
  EXPECT_EQ(t.GetCurrentLayer(), nullptr);
  EXPECT_EQ(t.GetAt(4)->m_strName, "0") << "an empty table first receives layer 0";
  EXPECT_EQ(t.GetCount(), 1);
}

TEST(NameTable, LookupIgnoresCaseAndAccents) {
  CNameTable t;
  const int layer1 = t.AddCopy(CLayer("LAYER1"), false);
  const int accented = t.AddCopy(CLayer("Élévation"), false);
  bool found = false;
  EXPECT_EQ(t.Lookup("layer1", &found), layer1);
  EXPECT_TRUE(found);
  // Case folding covers accented letters, so é matches É. The accent itself still counts, as the
  // last check shows with "elevation".
  EXPECT_EQ(t.Lookup("éLÉVATION"), accented);
  EXPECT_EQ(t.FindByName("Layer1"), t.Find(layer1));
  EXPECT_EQ(t.Lookup("layer2", &found), -1);
  EXPECT_FALSE(found);
  EXPECT_EQ(t.AddCopy(CLayer("elevation"), false), 3) << "unaccented is another name";
}

TEST(NameTable, AddCopyRefusesPresentNamesAndMakeNameUniqueAppendsCounter) {
  CNameTable t;
  CLayer zero("0");
  zero.m_nColor = 3;
  // A refused copy leaves the present layer as it is: the colour stays 7 and is not overwritten
  // with 3.
  EXPECT_EQ(t.AddCopy(zero, false), -1);
  EXPECT_EQ(t.GetCount(), 1);
  EXPECT_EQ(t.GetAt(0)->m_nColor, 7u);

  // MakeNameUnique changes the layer passed in and adds nothing to the table. Its counter looks
  // for a free name, so once "0_1" has been added the next "0" becomes "0_2".
  t.MakeNameUnique(zero);
  EXPECT_EQ(zero.m_strName, "0_1");
  ASSERT_EQ(t.AddCopy(zero, false), 1);
  CLayer again("0");
  t.MakeNameUnique(again);
  EXPECT_EQ(again.m_strName, "0_2");

  CLayer kept("Kept");
  // With true AddCopy keeps the layer's own id, with false it hands out the next one. After 40 the
  // next layer gets 41, which keeps the ids ascending; the copy refused at the start used up no
  // id.
  kept.m_nId = 40;
  EXPECT_EQ(t.AddCopy(kept, true), 2);
  EXPECT_EQ(t.AddCopy(CLayer("Next"), false), 3);
  EXPECT_EQ(Ids(t), (std::vector<uint32_t>{1, 2, 40, 41}));
  EXPECT_EQ(t.Add(std::make_unique<CLayer>("NEXT")), -1);
}

TEST(NameTable, RemoveKeepsTheSlotAndBeepsForTheCurrentLayer) {
  CNameTable t;
  t.AddCopy(CLayer("A"), false);
  t.AddCopy(CLayer("B"), false);
  ASSERT_TRUE(t.SetCurrent(2));
  platform::ScopedMessageRecorder rec;
  // The current layer cannot be removed, and neither can an index outside the table. Each refusal
  // beeps once and shows no message, which makes three beeps in all.
  EXPECT_FALSE(t.Remove(2));
  EXPECT_EQ(rec.m_nBeepCount, 1);
  EXPECT_EQ(t.Find(2)->m_strName, "B");
  EXPECT_EQ(t.Lookup("b"), 2);
  EXPECT_FALSE(t.Remove(3));
  EXPECT_FALSE(t.Remove(-1));
  EXPECT_EQ(rec.m_nBeepCount, 3);
  EXPECT_TRUE(rec.messages.empty());

  // Removing blanks the name but keeps the slot, so B stays at index 2. The freed name can be used
  // again, but AddCopy appends at index 3 and does not refill slot 1.
  EXPECT_TRUE(t.Remove(1));
  EXPECT_EQ(rec.m_nBeepCount, 3);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"0", "", "B"}));
  EXPECT_EQ(t.Lookup("A"), -1);
  EXPECT_FALSE(t.SetCurrent(1)) << "a removed slot cannot become current";
  EXPECT_EQ(t.GetCurrent(), 2);
  EXPECT_EQ(t.AddCopy(CLayer("A"), false), 3) << "the name is free again";
}

TEST(NameTable, FindIndexByIdBisectsTheIds) {
  CNameTable t;  // id 1
  CLayer l("L");
  for (uint32_t id : {4u, 9u}) {
    l.m_strName = "L" + std::to_string(id);
    l.m_nId = id;
    t.AddCopy(l, true);
  }
  // For an absent id the index is the place where it would have to go to keep the order: 5 belongs
  // between 4 and 9 and gives 2, and 12 gives 3, one past the end. The search relies on ascending
  // ids.
  struct Case {
    uint32_t id;
    int index;
    bool found;
  };
  for (const Case& c : {Case{1, 0, true}, Case{4, 1, true}, Case{9, 2, true}, Case{0, 0, false},
                        Case{5, 2, false}, Case{12, 3, false}}) {
    // Starting from the opposite value proves that the call sets the flag in both cases.
    bool found = !c.found;
    EXPECT_EQ(t.FindIndexById(c.id, &found), c.index) << c.id;
    EXPECT_EQ(found, c.found) << c.id;
  }
  EXPECT_EQ(t.IndexOfId(5), -1);
  EXPECT_EQ(t.FindById(9)->m_strName, "L9");
}

TEST(NameTable, WritesTheStreamByteForByte) {
  CNameTable t;
  CLayer walls("Walls");
  walls.m_bLock = 1;
  walls.m_bPrint = 0;
  walls.m_nColor = 1;
  walls.m_nLinetype = 2;
  walls.m_nLineweight = 35;
  walls.m_strDescription = "Outer";
  walls.m_strLinetypeName = "DASHED";
  // The file name and the extra value have no place in the stream, so the expected bytes below
  // hold neither.
  walls.m_strFileName = "never stored";
  walls.m_dwExtra = 99;
  t.AddCopy(walls, false);
  t.SetCurrent(1);

  Bytes expected;
  // The table's own tag stays "v1.00" while its records carry "v1.01": the two versions are
  // independent. The current index 1 and the count 2 follow.
  expected.str("v1.00").u32(1).u32(2);
  LayerRecord(expected, "v1.01", "0", 1);
  expected.str("v1.01")
      .str("Walls")
      .u32(1)
      .u32(1)
      .u32(1)
      .u32(1)
      .u32(1)
      .u32(0)
      .u32(1)
      .i16(2)
      .i16(35)
      .u32(2)
      .str("Outer")
      .str("DASHED");
  EXPECT_EQ(Written(t), expected.data());
}

TEST(NameTable, ReadsOldRecordsAndRenumbersAndWritesTheNewForm) {
  // An old drawing: "v1.00" records without linetype names, stored ids 7 and 3, two names
  // that clash without regard to case, and a removed slot.
  Bytes old;
  // The stored current index is 1, which is the removed slot.
  old.str("v1.00").u32(1).u32(4);
  LayerRecord(old, "v1.00", "Walls", 7);
  LayerRecord(old, "v1.00", "", 5);
  LayerRecord(old, "v1.00", "WALLS", 3);
  LayerRecord(old, "v1.01", "Roof", 9, "DASHED", 0);
  auto file = old.File();
  CNameTable t;
  ASSERT_EQ(t.Read(file), platform::EReadStatus::ok);
  EXPECT_EQ(file.Remaining(), 0u);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Walls", "", "WALLS_1", "Roof"}));
  // Walls gets 1 in place of its stored 7, the removed slot keeps its 5, and the named records
  // after it continue with 6 and 7. The ids come out ascending, as the search by id needs,
  // whatever order the stream had.
  EXPECT_EQ(Ids(t), (std::vector<uint32_t>{1, 5, 6, 7})) << "named records numbered after the previous id";
  EXPECT_EQ(t.Find(0)->m_strLinetypeName, "");
  EXPECT_EQ(t.Find(3)->m_strLinetypeName, "DASHED");
  EXPECT_EQ(t.Lookup("walls_1"), 2);
  EXPECT_EQ(t.GetCurrent(), 0) << "stored current index 1 is a removed slot";

  Bytes written;
  // Writing brings the old records to the "v1.01" form and stores the corrected current index 0,
  // so the bytes differ from those that were read.
  written.str("v1.00").u32(0).u32(4);
  LayerRecord(written, "v1.01", "Walls", 1);
  LayerRecord(written, "v1.01", "", 5);
  LayerRecord(written, "v1.01", "WALLS_1", 6);
  LayerRecord(written, "v1.01", "Roof", 7, "DASHED", 0);
  EXPECT_EQ(Written(t), written.data());
}

TEST(NameTable, ReadNumbersNamedLayersFromOne) {
  Bytes b;
  // The current layer is stored as an index and not as an id, so the renumbering below does not
  // disturb it.
  b.str("v1.00").u32(2).u32(3);
  LayerRecord(b, "v1.01", "0", 12);
  LayerRecord(b, "v1.01", "A", 30);
  LayerRecord(b, "v1.01", "B", 31);
  auto file = b.File();
  CNameTable t;
  ASSERT_EQ(t.Read(file), platform::EReadStatus::ok);
  EXPECT_EQ(Ids(t), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(t.GetCurrent(), 2);
}

TEST(NameTable, ReadKeepsAValidCurrentLayer) {
  struct Case {
    uint32_t current;
    std::vector<std::string> names;
    int expectCurrent;
    std::vector<std::string> expectNames;
  };
  const Case cases[] = {
      {9, {"0", "A"}, 0, {"0", "A"}},            // past the end
      {0xFFFFFFFFu, {"0", "A"}, 0, {"0", "A"}},  // negative as a 32-bit index
      {0, {"", "A"}, 1, {"", "A"}},              // a removed slot
      {0, {}, 0, {"0"}},                         // no layer at all
      {1, {"", ""}, 2, {"", "", "0"}},           // no named layer
  };
  // An unusable current index falls back to the first named layer. Where there is none, layer "0"
  // is appended and made current, at index 2 behind two removed slots.
  for (const Case& c : cases) {
    Bytes b;
    b.str("v1.00").u32(c.current).u32(static_cast<uint32_t>(c.names.size()));
    // All records carry id 1 here; a named record's stored id is replaced on reading.
    for (const auto& name : c.names) LayerRecord(b, "v1.01", name, 1);
    auto file = b.File();
    CNameTable t;
    ASSERT_EQ(t.Read(file), platform::EReadStatus::ok);
    EXPECT_EQ(t.GetCurrent(), c.expectCurrent) << c.current;
    ASSERT_NE(t.GetCurrentLayer(), nullptr);
    EXPECT_FALSE(t.GetCurrentLayer()->m_strName.empty());
    EXPECT_EQ(Names(t), c.expectNames);
  }
}

TEST(NameTable, NewerTagsAreRefusedWithTheProgramsMessage) {
  // The first pass has a table tag that is too new, the second a good table tag with a second
  // record that is too new.
  for (const bool newerRecord : {false, true}) {
    Bytes b;
    b.str(newerRecord ? "v1.00" : "v1.01").u32(0).u32(2);
    LayerRecord(b, "v1.01", "A", 1);
    LayerRecord(b, newerRecord ? "v1.02" : "v1.01", "B", 2);
    auto file = b.File("/drawings/plan.ts1");
    platform::ScopedMessageRecorder rec;
    CNameTable t;
    EXPECT_EQ(t.Read(file), platform::EReadStatus::reported);
    // A refused read leaves the table empty: the layer "0" of a new table and the record "A" read
    // before the refusal are both gone.
    EXPECT_EQ(t.GetCount(), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text,
              "The file '/drawings/plan.ts1' has an invalid format version, you need to get a newer "
              "version of Quorvel Mold to open it.");
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
  }
}

TEST(NameTable, ShortStreamsThrowBeforeAllocatingAndLeaveTheTable) {
  Bytes huge;
  // The count claims 268,435,456 records while one follows, so it has to be held against the bytes
  // left before memory is set aside for it.
  huge.str("v1.00").u32(0).u32(0x10000000u);
  LayerRecord(huge, "v1.01", "A", 1);
  Bytes cut;
  cut.str("v1.00").u32(0).u32(2);
  LayerRecord(cut, "v1.01", "A", 1);
  // The second record breaks off after its name, so the read fails when one record is already
  // complete.
  cut.str("v1.01").str("B");
  for (const Bytes* b : {&huge, &cut}) {
    auto file = b->File();
    CNameTable t;
    t.AddCopy(CLayer("Mine"), false);
    // A short stream throws and the old layers stay, unlike a refused tag, which empties the
    // table. The records have to be read apart from the table and put in place only at the end.
    EXPECT_THROW(t.Read(file), platform::CFileException);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"0", "Mine"}));
  }
}

TEST(NameTable, LayerFilesRoundTripAndReportFileErrors) {
  testsupport::ScratchFolder scratch;
  CNameTable t;
  CLayer a("A");
  a.m_nColor = 5;
  t.AddCopy(a, false);
  ASSERT_TRUE(t.SaveFile(scratch.File("layers.lay")));
  CNameTable back;
  ASSERT_TRUE(back.LoadFile(scratch.File("layers.lay")));
  EXPECT_EQ(Written(back), Written(t));

  platform::ScopedMessageRecorder rec;
  // Loading and saving turn file errors into false and one message each; no exception reaches the
  // caller.
  EXPECT_FALSE(back.LoadFile(scratch.File("missing.lay")));
  EXPECT_FALSE(back.SaveFile(scratch.File("no/such/folder/layers.lay")));
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_NE(rec.messages[0].text.find("missing.lay"), std::string::npos);
  EXPECT_EQ(back.GetCount(), 2) << "a failed load leaves the table";
}

namespace {

// Drawing layers "0", removed slot, "Walls" (id 10, kept), with members that are not stored.
void FillMergeTarget(CNameTable& t) {
  // This layer takes index 1 and id 2 and is removed again below, which leaves a free slot for the
  // merge to fill.
  t.AddCopy(CLayer("Gone"), false);
  CLayer walls("Walls");
  walls.m_nId = 10;
  // These two members are not stored, so comparing written bytes would miss a change to them; the
  // test that answers No checks them directly.
  walls.m_strFileName = "second text";
  walls.m_dwExtra = 77;
  walls.m_nLinetype = 1;
  walls.m_strLinetypeName = "DOT";
  t.AddCopy(walls, true);
  t.Remove(1);
  t.SetCurrent(2);
}

// Layers file: "WALLS" coloured 2, "Roof" and "Base" with linetype 0 named DASHED.
void FillMergeSource(CNameTable& other) {
  // Without layer "0" the source holds just its own three layers, so the merge counts one update
  // and two additions.
  other.RemoveAll();
  CLayer walls("WALLS");
  walls.m_nColor = 2;
  // The id 55 must not reach the target, where Walls keeps its 10.
  walls.m_nId = 55;
  other.AddCopy(walls, true);
  other.AddCopy(CLayer("Roof"), false);
  CLayer base("Base");
  base.m_nLinetype = 0;
  base.m_strLinetypeName = "DASHED";
  other.AddCopy(base, false);
}

}  // namespace

TEST(NameTable, MergeAnsweredNoRestoresTheTableExactly) {
  CNameTable t;
  FillMergeTarget(t);
  const auto before = Written(t);
  // The pointer is kept because other code may hold on to a layer: after a No the table must have
  // the same object, not an equal copy.
  CLayer* wallsBefore = t.Find(2);
  CNameTable other;
  FillMergeSource(other);

  platform::ScopedMessageRecorder rec;
  // The answer has to be queued before the merge, which asks its question in the middle of the
  // call.
  rec.QueueAnswer(platform::IDNO);
  t.MergeFrom(other, {"DASHED", "DOT"});
  ASSERT_EQ(rec.messages.size(), 1u);
  // Roof and Base are the two additions and WALLS is the update, matched with Walls without regard
  // to case.
  EXPECT_EQ(
      rec.messages[0].text,
      "Layers loading:\n- 2 new Layers added\n- 1 existing Layers updated\n\nDo you confirm this action?");
  EXPECT_EQ(rec.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Question);

  EXPECT_EQ(Written(t), before);
  EXPECT_EQ(t.Find(2), wallsBefore);
  EXPECT_EQ(Ids(t), (std::vector<uint32_t>{1, 2, 10}));
  EXPECT_EQ(t.Find(2)->m_strFileName, "second text");
  EXPECT_EQ(t.Find(2)->m_dwExtra, 77u);
  // The name lookup has to be undone together with the records, or "roof" would still lead to the
  // slot it was to fill.
  EXPECT_EQ(t.Lookup("roof"), -1);
  EXPECT_EQ(t.Lookup("walls"), 2);
  EXPECT_EQ(t.GetCurrent(), 2);
}

TEST(NameTable, MergeAnsweredYesFillsSlotsUpdatesAndResolvesLinetypes) {
  CNameTable t;
  FillMergeTarget(t);
  CNameTable other;
  FillMergeSource(other);

  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDYES);
  t.MergeFrom(other, {"Dashed", "DOT"});
  // "WALLS" updates Walls, "Roof" (index 1) fills the removed slot, "Base" is appended.
  EXPECT_EQ(Names(t), (std::vector<std::string>{"0", "Roof", "WALLS", "Base"}));
  // Roof takes over id 2 of the removed slot, WALLS stays 10 despite its own 55, and Base gets the
  // next id, 11.
  EXPECT_EQ(Ids(t), (std::vector<uint32_t>{1, 2, 10, 11})) << "receiving records keep their ids";
  EXPECT_EQ(t.Find(2)->m_nColor, 2u);
  EXPECT_EQ(t.Lookup("roof"), 1);
  // Base named its linetype "DASHED"; it is found without regard to case and takes the spelling of
  // the list, "Dashed".
  EXPECT_EQ(t.Find(3)->m_nLinetype, 0);
  EXPECT_EQ(t.Find(3)->m_strLinetypeName, "Dashed");
  EXPECT_EQ(t.FindById(11), t.Find(3));
}

TEST(NameTable, ResolveLinetypesByNameThenByIndex) {
  struct Case {
    int16_t linetype;
    std::string name;
    int16_t expectIndex;
    std::string expectName;
  };
  // A name wins over the index, an unknown name or an index past the list falls back to -3, the
  // default of a new layer, and a negative index stays but loses its name.
  const Case cases[] = {
      {5, "center", 1, "CENTER"},  // found by name whatever the stored index
      {0, "Phantom", -3, ""},      // name not in the table
      {1, "", 1, "CENTER"},        // no name: a valid index stays
      {2, "", -3, ""},             // no name: past the table
      {-1, "DOT", -1, ""},         // by layer stays
  };
  CNameTable t;
  for (size_t i = 0; i < std::size(cases); ++i) {
    CLayer l("L" + std::to_string(i));
    l.m_nLinetype = cases[i].linetype;
    l.m_strLinetypeName = cases[i].name;
    t.AddCopy(l, false);
  }
  t.ResolveLinetypes({"DASHED", "CENTER"});
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Layer "0" of the new table has index 0, so case i is found at i + 1.
    EXPECT_EQ(t.Find(int(i) + 1)->m_nLinetype, cases[i].expectIndex) << i;
    EXPECT_EQ(t.Find(int(i) + 1)->m_strLinetypeName, cases[i].expectName) << i;
  }
}

TEST(Layer, SelectableAndSnappableNeedOn) {
  CLayer l("A");
  l.m_bOn = 0;
  EXPECT_FALSE(l.IsSelectable());
  EXPECT_FALSE(l.IsSnappable());
  // Switching snapping off leaves the on flag alone, but switching it on also turns the layer on,
  // since a layer that is off cannot be snapped to. Selecting works the same way below.
  l.SetSnappable(0);
  EXPECT_EQ(l.m_bOn, 0u);
  l.SetSnappable(1);
  EXPECT_TRUE(l.IsSnappable());
  l.m_bOn = 0;
  l.SetSelectable(1);
  EXPECT_EQ(l.m_bOn, 1u);
  EXPECT_TRUE(l.IsSelectable());
}
