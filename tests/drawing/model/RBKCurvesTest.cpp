/*
 * Exercises CRBKCurves, an entity list with its id counter, extents cache, deletion stamps, layer
 * and block tables, units and stream format. Cases typically build a small drawing, change it
 * through its methods and compare ids, positions or rectangles. New entities are numbered from 1
 * in each fresh list, so the expected ids follow from the order of the calls. Lists built with
 * SharingTables borrow another drawing's tables, and the stream cases write such a list to a
 * memory file, rewind it and load it into a second one. The last case runs a save and a removal on
 * two threads, with a gated stream holding the save halfway.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "drawing/model/BlockTable.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

class Drawing : public EntityTest {};

// Collects ids in list order, so comparing the result checks the order as well as which entities
// are present.
std::vector<int32_t> Ids(const CRBKCurves& d) {
  std::vector<int32_t> ids;
  for (int i = 0; i < d.GetSize(); ++i) ids.push_back(d.GetAt(i)->GetId());
  return ids;
}

// RemoveAll starts the numbering over at 1. Load continues it from the largest id read: after 3,
// 20 and 57 the next new entity gets 58.
TEST_F(Drawing, IdsStartAtOneAndFollowTheLargestIdRead) {
  CRBKCurves owner;
  EXPECT_EQ(owner.AddNew(nullptr)->GetId(), 1);
  EXPECT_EQ(owner.AddNew(nullptr)->GetId(), 2);
  owner.RemoveAll();
  EXPECT_EQ(owner.AddNew(nullptr)->GetId(), 1);

  // A list whose ids end at 57, written and read back into another list.
  CRBKCurves source(CRBKCurves::SharingTables{owner});
  CCadEntity line;
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  // InsertCopySorted keeps the id of its source, so one entity can be reused with a new id for
  // each copy.
  for (int32_t id : {3, 20, 57}) {
    line.SetId(id);
    source.InsertCopySorted(line);
  }
  platform::CMemoryFile file;
  ASSERT_EQ(source.Save(file, false, false), 1);
  // Writing left the position at the end, and reading starts from the current position.
  file.Seek(0);
  CRBKCurves loaded(CRBKCurves::SharingTables{owner});
  // This line must be gone after the load, which replaces the contents instead of appending to
  // them.
  AddLine(loaded, 5, 5, 6, 6);
  ASSERT_EQ(loaded.Load(file, false, true, false, false), platform::EReadStatus::ok);
  EXPECT_EQ(Ids(loaded), (std::vector<int32_t>{3, 20, 57}));
  EXPECT_EQ(loaded.GetLastId(), 57);
  EXPECT_EQ(loaded.AddNew(nullptr)->GetId(), 58);
  // Load has to consume exactly what Save wrote, with no bytes left over.
  EXPECT_EQ(file.GetPosition(), file.GetLength());
}

// Drawings keep the older header unless an entity needs the newest record form.
TEST_F(Drawing, SaveTagsTheNewestVersionOnlyWhenAnEntityNeedsIt) {
  CRBKCurves owner;
  CRBKCurves list(CRBKCurves::SharingTables{owner});
  AddLine(list, 0, 0, 1, 1);
  // Saves into a fresh file on each call, so the eight leading bytes reflect what the list holds
  // at that moment.
  auto header = [&list] {
    platform::CMemoryFile file;
    list.Save(file, false, false);
    const std::vector<uint8_t>& bytes = file.GetData();
    return std::string(bytes.begin(), bytes.begin() + 8);
  };
  EXPECT_EQ(header(), "rbkV0.03");
  CSmartShapeData shape;
  // The four corners of a 10 by 5 rectangle, in order around the outline.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}}) shape.points.AddXY(x, y, 1);
  shape.m_nType = 1;
  shape.m_nCornerType[0] = 2;
  CCadEntity* e = list.AddNew(nullptr);
  e->SetSmartShape(shape);
  // The header check below means something only if this shape really asks for the newer record.
  ASSERT_TRUE(e->NeedsNewestStream());
  EXPECT_EQ(header(), "rbkV0.04");
  // Written and read back, the shape keeps its corner type.
  platform::CMemoryFile file;
  ASSERT_EQ(list.Save(file, false, false), 1);
  file.Seek(0);
  CRBKCurves loaded(CRBKCurves::SharingTables{owner});
  ASSERT_EQ(loaded.Load(file, false, true, false, false), platform::EReadStatus::ok);
  ASSERT_EQ(loaded.GetSize(), 2);
  const CSmartShapeData* d = loaded.GetAt(1)->GetSmartShapeData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_nCornerType[0], 2);
}

// Ids run from 1 to 5 here: 2 is deleted, 3 and 4 are selected, and 5 has kind 0.
TEST_F(Drawing, SaveWritesLiveEntitiesAndTheCountSaysHowMany) {
  CRBKCurves owner;
  CRBKCurves list(CRBKCurves::SharingTables{owner});
  for (int i = 0; i < 4; ++i) AddLine(list, i, 0, i, 1);
  list.AddNew(nullptr);  // kind 0: never written
  EntityIdList ids;
  // The first argument is an index and the second a step number, so the entity with id 2 is
  // deleted by step 3.
  list.MarkDeletedAt(1, 3, ids);
  list.GetAt(2)->SetSelected(true, 0);
  list.GetAt(3)->SetSelected(true, 0);
  for (bool selectedOnly : {false, true}) {
    platform::CMemoryFile file;
    list.Save(file, selectedOnly, false);
    file.Seek(0);
    CRBKCurves back(CRBKCurves::SharingTables{owner});
    ASSERT_EQ(back.Load(file, false, true, false, false), platform::EReadStatus::ok);
    // Id 1 is live but not selected, so it appears in the full save and is missing from the
    // selected one.
    EXPECT_EQ(Ids(back), selectedOnly ? (std::vector<int32_t>{3, 4}) : (std::vector<int32_t>{1, 3, 4}));
  }
}

TEST_F(Drawing, LoadRefusesUnknownHeadersAndNewerVersions) {
  CRBKCurves owner;
  for (const char* header : {"xyzV0.03", "rbkV0.05"}) {
    // Created anew on each pass, so the message count of 1 belongs to one header alone.
    platform::ScopedMessageRecorder rec;
    platform::CMemoryFile file;
    file.SetFileName("a.ts1");
    // Zero filled, so the eight header characters are followed by a terminating zero when nine
    // bytes are written.
    char bytes[9] = {};
    std::memcpy(bytes, header, 8);
    file.Write(bytes, 9);
    file.Seek(0);
    CRBKCurves list(CRBKCurves::SharingTables{owner});
    AddLine(list, 0, 0, 1, 1);
    EXPECT_EQ(list.Load(file, false, true, false, false), platform::EReadStatus::reported);
    EXPECT_EQ(list.GetSize(), 1) << "a refused stream leaves the list as it was";
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
    // A wrong prefix gets a fixed text; a known prefix with a version above 0.04 gets a message
    // that names the file.
    if (header[0] == 'x')
      EXPECT_EQ(rec.messages[0].text, "Unknown file format");
    else
      EXPECT_NE(rec.messages[0].text.find("'a.ts1'"), std::string::npos);
  }
}

TEST_F(Drawing, AddCopyPlacesTheCopyOnTheAskedLayer) {
  CRBKCurves d;
  d.GetLayerTable()->AddCopy(CLayer("A"), false);
  // The table now holds layers 0 and 1, with 1 current, so a layer number of 2 is the first one
  // out of range.
  d.GetLayerTable()->SetCurrent(1);
  CCadEntity source;
  source.SetLinePath(0, 0, 1, 0);
  source.m_nKind = KIND_LINE;
  // A copy must not inherit the deletion stamp, or it would enter the drawing already deleted.
  source.m_nDeleted = 3;
  source.m_nLayer = 2;  // equal to the layer count
  CRenderContext props;
  props.m_nNewColor = 5;
  props.m_nNewLinetype = 2;
  props.m_nNewLineweight = 35;
  props.m_fNewLinetypeScale = 2.5f;

  // AddCopy returns an index, hence the GetAt around it. The source's layer 2 does not exist here,
  // so even a kept layer ends up as 0.
  CCadEntity* kept = d.GetAt(d.AddCopy(source, nullptr, CRBKCurves::kKeepLayer));
  EXPECT_EQ(kept->GetLayer(), 0);
  EXPECT_EQ(kept->m_nDeleted, 0);
  EXPECT_EQ(kept->GetId(), 1);
  // Colour, linetype, lineweight and linetype scale come from the properties, while the layer
  // comes from the table's current one.
  CCadEntity* current = d.GetAt(d.AddCopy(source, &props, CRBKCurves::kCurrentLayer));
  EXPECT_EQ(current->GetLayer(), 1);
  EXPECT_EQ(current->GetColor(), 5);
  EXPECT_EQ(current->m_nLinetype, 2);
  EXPECT_EQ(current->m_nLineweight, 35);
  EXPECT_FLOAT_EQ(current->m_fLinetypeScale, 2.5f);
  EXPECT_EQ(d.GetAt(d.AddCopy(source, nullptr, 1))->GetLayer(), 1);
  // An unusable negative layer number lands on layer 0 and does not make the call fail.
  EXPECT_EQ(d.GetAt(d.AddCopy(source, nullptr, -5))->GetLayer(), 0);

  // AddNew with properties takes the current layer without a check.
  CCadEntity* added = d.AddNew(&props);
  EXPECT_EQ(added->GetLayer(), 1);
  EXPECT_EQ(added->GetColor(), 5);
  // Without properties the current layer, still 1, is ignored and the entity goes to layer 0.
  EXPECT_EQ(d.AddNew(nullptr)->GetLayer(), 0);
}

TEST_F(Drawing, FindByIdFallsBackToAScanWhenTheOrderIsBroken) {
  CRBKCurves d;
  for (int i = 0; i < 5; ++i) d.AddNew(nullptr);
  d.RemoveById(3);
  // The list now reads 6 1 2 4 5. A search by halving for 6 would move right from the middle and
  // never reach index 0, so lookups must also cope with unsorted ids.
  const CCadEntity* first = d.InsertNewFirst();
  EXPECT_EQ(first->GetId(), 6);
  EXPECT_EQ(d.FindById(6), first);
  EXPECT_EQ(d.IndexOfId(6), 0);
  EXPECT_EQ(d.FindById(4), d.GetAt(3));
  EXPECT_EQ(d.FindById(3), nullptr);
  EXPECT_EQ(d.FindById(99), nullptr);
  EXPECT_EQ(d.IndexOfId(0), -1);
  // The reset looks at the ids present: 6 is the largest, so the next is 7, not 1.
  d.ResetIdCounter();
  EXPECT_EQ(d.AddNew(nullptr)->GetId(), 7) << "the counter never falls below an id present";
}

TEST_F(Drawing, SearchIdGivesTheInsertionPositionWhenAbsent) {
  CRBKCurves d;
  // Starts as true so that the check after the call proves SearchId writes false itself.
  bool found = true;
  EXPECT_EQ(d.SearchId(5, &found), 0);
  EXPECT_FALSE(found);
  for (int i = 0; i < 6; ++i) d.AddNew(nullptr);
  d.RemoveById(2);
  d.RemoveById(5);  // ids 1 3 4 6
  const struct {
    int32_t id;
    int index;
    bool found;
  } cases[] = {{0, 0, false}, {1, 0, true}, {2, 1, false}, {4, 2, true},
               {5, 3, false}, {6, 3, true}, {9, 4, false}};
  // For an absent id the index is where it would be inserted: 5 belongs at 3, in front of 6, and 9
  // at 4, the end.
  for (const auto& c : cases) {
    EXPECT_EQ(d.SearchId(c.id, &found), c.index) << c.id;
    EXPECT_EQ(found, c.found) << c.id;
  }
}

TEST_F(Drawing, InsertCopySortedKeepsTheIdAndGoesInFrontOfAnEqualOne) {
  CRBKCurves d;
  for (int i = 0; i < 3; ++i) AddLine(d, i, 0, i, 1);
  CCadEntity source(2);
  source.SetLinePath(9, 9, 10, 10);
  source.m_nKind = KIND_LINE;
  // The list holds 1 2 3, and the copy with id 2 takes index 1, pushing the existing 2 to index 2.
  EXPECT_EQ(d.InsertCopySorted(source), 1);
  EXPECT_EQ(Ids(d), (std::vector<int32_t>{1, 2, 2, 3}));
  // The left edges tell the two entities with id 2 apart: 9 is the copy, 1 the original.
  EXPECT_DOUBLE_EQ(d.GetAt(1)->GetExtents().left, 9.0);
  EXPECT_DOUBLE_EQ(d.GetAt(2)->GetExtents().left, 1.0);
  source.SetId(10);
  EXPECT_EQ(d.InsertCopySorted(source), 4);
  // Inserting id 10 also moved the counter, so numbering resumes at 11.
  EXPECT_EQ(d.AddNew(nullptr)->GetId(), 11);
  // Unlike the sorted insert, InsertCopyAt ignores the source's id 10 and hands out the next
  // number, 12.
  d.InsertCopyAt(0, source);
  EXPECT_EQ(d.GetAt(0)->GetId(), 12);
}

// A positive stamp is the step that deleted the entity, the same number negated means that
// deletion was undone, and 0 means no deletion is recorded.
TEST_F(Drawing, DeletionStampsFollowUndoAndRedo) {
  CRBKCurves d;
  for (int i = 0; i < 3; ++i) AddLine(d, i, 0, i, 1);
  d.GetAt(0)->SetSelected(true, 1);
  d.GetAt(0)->m_wFlags |= ENTITY_DRAWN;
  EntityIdList ids;
  // Deleting also clears the selected, grips and drawn flags. The id list stays empty because the
  // stamp alone is enough to find the entity again.
  d.MarkDeletedAt(0, 7, ids);
  const CCadEntity* e = d.GetAt(0);
  EXPECT_EQ(e->m_nDeleted, 7);
  EXPECT_TRUE(e->IsDeleted());
  EXPECT_EQ(e->m_wFlags & (ENTITY_SELECTED | ENTITY_GRIPS | ENTITY_DRAWN), 0);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(d.CountValid(), 2);

  // Undo passes the step as it is and redo passes it negated; each call flips the sign of matching
  // stamps and returns how many it handled.
  EXPECT_EQ(d.RestoreDeleted(7, {}), 1);  // undo
  EXPECT_EQ(e->m_nDeleted, -7);
  EXPECT_FALSE(e->IsDeleted());
  EXPECT_EQ(d.RestoreDeleted(-7, {}), 1);  // redo
  EXPECT_EQ(e->m_nDeleted, 7);
  EXPECT_EQ(d.RestoreDeleted(7, {}), 1);

  // Marking an undone deletion again lists its id and deletes it with its old step.
  d.MarkDeletedById(1, 9, ids);
  EXPECT_EQ(ids, (EntityIdList{1}));
  EXPECT_EQ(e->m_nDeleted, 7);
  // The listed ids flip: a positive step restores them, a negative one deletes them again.
  EXPECT_EQ(d.RestoreDeleted(9, EntityIdList{1, 42}), 2);
  // The count of 2 includes 42, an id that no entity holds; entity 1 alone changes, from 7 to -7.
  EXPECT_EQ(e->m_nDeleted, -7);
  EXPECT_EQ(d.RestoreDeleted(-9, EntityIdList{1}), 1);
  EXPECT_EQ(e->m_nDeleted, 7);

  // Purging removes the entity stamped 7, keeps this one because its deletion was undone, and
  // resets its stamp to 0.
  d.GetAt(2)->m_nDeleted = -4;
  EXPECT_EQ(d.PurgeDeleted(), 1);
  EXPECT_EQ(Ids(d), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(d.GetAt(1)->m_nDeleted, 0);
}

TEST_F(Drawing, MarkAndRemoveSelectedSparePrintSheetsUnlessAsked) {
  CRBKCurves d;
  for (int i = 0; i < 3; ++i) AddLine(d, i, 0, i, 1)->SetSelected(true, 0);
  // The third entity is selected like the others but is passed over until the flag is true.
  d.GetAt(2)->m_nKind = KIND_PRINT_AREA;
  EntityIdList ids;
  EXPECT_EQ(d.MarkSelectedDeleted(5, ids, false), 2);
  EXPECT_EQ(d.GetAt(2)->m_nDeleted, 0);
  d.RestoreDeleted(5, ids);
  // The selection is set again so that RemoveSelected has all three entities to consider.
  for (int i = 0; i < 3; ++i) d.GetAt(i)->SetSelected(true, 0);
  EXPECT_EQ(d.RemoveSelected(false), 2);
  EXPECT_EQ(d.GetSize(), 1);
  EXPECT_EQ(d.RemoveSelected(true), 1);
  EXPECT_EQ(d.GetSize(), 0);
}

TEST_F(Drawing, ExtentsAreCachedAndDroppedByEveryChange) {
  CRBKCurves d;
  CExtents2D r;
  d.GetExtents(r, false);
  EXPECT_TRUE(r.IsZero());

  AddLine(d, 0, 0, 0, 0);  // its extents are the zero rectangle: replaced, not united
  AddLine(d, 2, 3, 5, 7);
  d.GetExtents(r, false);
  EXPECT_DOUBLE_EQ(r.left, 2);
  EXPECT_DOUBLE_EQ(r.bottom, 3);
  EXPECT_DOUBLE_EQ(r.right, 5);
  EXPECT_DOUBLE_EQ(r.top, 7);

  AddLine(d, -1, -1, 0, 0);
  EXPECT_DOUBLE_EQ(d.GetExtents(r, false).left, -1) << "adding drops the cache";
  EntityIdList ids;
  // Id 3 is the line reaching to -1; without it the left edge returns to 2.
  d.MarkDeletedById(3, 1, ids);
  EXPECT_DOUBLE_EQ(d.GetExtents(r, false).left, 2) << "a deleted entity leaves the extents";

  d.GetAt(1)->SetSelected(true, 0);
  AddLine(d, 10, 10, 11, 11)->SetSelected(true, 0);
  d.RecalcExtents(true);
  EXPECT_DOUBLE_EQ(d.GetExtents(r, false).right, 11);

  // RemoveAll leaves this rectangle in place. United with the empty drawing's zero rectangle, 20,
  // 30, 25, 35 becomes 0, 0, 25, 35.
  d.m_extraExtents.Set(20, 30, 25, 35);
  d.RemoveAll();
  d.GetExtents(r, false);
  EXPECT_DOUBLE_EQ(r.left, 0) << "the raster rectangle is united with the origin";
  EXPECT_DOUBLE_EQ(r.bottom, 0);
  EXPECT_DOUBLE_EQ(r.right, 25);
  EXPECT_DOUBLE_EQ(r.top, 35);
}

TEST_F(Drawing, SetExtentsHoldsUntilTheDrawingChanges) {
  CRBKCurves d;
  AddLine(d, 2, 3, 5, 7);
  CExtents2D set;
  set.Set(-10, -20, 30, 40);
  // The given rectangle is returned as it is, although the single line covers far less.
  d.SetExtents(set);
  CExtents2D r;
  d.GetExtents(r, false);
  EXPECT_DOUBLE_EQ(r.left, -10);
  EXPECT_DOUBLE_EQ(r.bottom, -20);
  EXPECT_DOUBLE_EQ(r.right, 30);
  EXPECT_DOUBLE_EQ(r.top, 40);
  AddLine(d, 1, 1, 2, 2);
  EXPECT_DOUBLE_EQ(d.GetExtents(r, false).right, 5) << "a change drops the set rectangle";
  // An empty rectangle is not stored; the two lines are measured again, which gives a left edge of
  // 1.
  d.SetExtents(CExtents2D());
  EXPECT_DOUBLE_EQ(d.GetExtents(r, false).left, 1) << "an empty rectangle is recomputed";
}

TEST_F(Drawing, SwapAtMovesEntitiesWithTheirIds) {
  CRBKCurves d;
  std::vector<CCadEntity*> entities;
  for (int i = 0; i < 4; ++i) entities.push_back(AddLine(d, i, 0, i, 1));
  // The entity pointers trade places, so ids and geometry travel with them: 1 2 3 4 becomes 4 2 3
  // 1.
  ASSERT_TRUE(d.SwapAt(0, 3));
  // Swapping an index with itself succeeds and changes nothing.
  ASSERT_TRUE(d.SwapAt(1, 1));
  EXPECT_EQ(Ids(d), (std::vector<int32_t>{4, 2, 3, 1}));
  EXPECT_EQ(d.GetAt(0), entities[3]);
  EXPECT_EQ(d.GetAt(3), entities[0]);
  EXPECT_DOUBLE_EQ(entities[3]->GetExtents().left, 3) << "the contents stay with the entity";
  // Out of order, every id is still found, and an absent one is not.
  for (int32_t id = 1; id <= 4; ++id) {
    EXPECT_EQ(d.FindById(id), entities[id - 1]) << id;
    EXPECT_EQ(d.IndexOfId(id), id == 1 ? 3 : id == 4 ? 0 : id - 1) << id;
  }
  EXPECT_EQ(d.FindById(5), nullptr);
  d.RemoveById(4);
  EXPECT_EQ(Ids(d), (std::vector<int32_t>{2, 3, 1}));
  // Three entities remain, so 3 is the first index past the end. A refused swap must leave the
  // order untouched.
  for (const auto& [i, j] : {std::pair{-1, 0}, std::pair{0, 3}, std::pair{3, 0}}) {
    EXPECT_FALSE(d.SwapAt(i, j)) << i << "," << j;
  }
  EXPECT_EQ(Ids(d), (std::vector<int32_t>{2, 3, 1}));
  // Removing id 4 does not lower the counter, so the next id is 5 although the largest one present
  // is 3.
  EXPECT_EQ(d.AddNew(nullptr)->GetId(), 5);
}

TEST_F(Drawing, LayerLookupsAnswerNothingOutsideTheTable) {
  CRBKCurves d;
  d.GetLayerTable()->AddCopy(CLayer("Walls"), false);
  // Layers 0 and 1 exist, so 2 is just past the end. Asking by index gives null, whereas an entity
  // with a bad layer number is resolved to the first layer below.
  EXPECT_EQ(d.GetLayerAt(2), nullptr);
  EXPECT_EQ(d.GetLayerAt(-1), nullptr);
  EXPECT_EQ(d.GetLayerName(-1), "");
  EXPECT_EQ(d.GetLayerName(1), "Walls");
  CCadEntity e;
  e.m_nLayer = 9;
  EXPECT_EQ(d.GetEntityLayer(&e)->m_strName, "0") << "the table's lenient rule: past the end is the first";
  EXPECT_EQ(d.GetEntityLayer(nullptr), nullptr);
  bool found = false;
  // Names match without regard to case.
  EXPECT_EQ(d.GetLayerTable()->Lookup("WALLS", &found), 1);
  EXPECT_TRUE(found);
}

TEST_F(Drawing, RemoveAllResetsOwnedTablesOnlyAndKeepsUnits) {
  CRBKCurves owner;
  owner.GetLayerTable()->AddCopy(CLayer("A"), false);
  owner.GetLayerTable()->SetCurrent(1);
  owner.GetBlockTable()->AddSorted(owner, "B");
  // This list uses the owner's tables, so clearing it may drop its entities but must leave the
  // owner's layers and blocks alone.
  CRBKCurves shared(CRBKCurves::SharingTables{owner});
  AddLine(shared, 0, 0, 1, 1);
  shared.RemoveAll();
  EXPECT_EQ(shared.GetSize(), 0);
  EXPECT_EQ(owner.GetLayerTable()->GetCount(), 2);
  EXPECT_EQ(owner.GetBlockTable()->GetCount(), 1);
  EXPECT_EQ(shared.GetLayerTable(), owner.GetLayerTable());

  owner.SetUnits("inch", "in", 25.4);
  // Clearing the owner does reset its tables: layer "0" alone remains and is current, and the
  // blocks are gone. The units survive.
  owner.RemoveAll();
  EXPECT_EQ(owner.GetLayerTable()->GetCount(), 1);
  EXPECT_EQ(owner.GetLayerName(0), "0");
  EXPECT_EQ(owner.GetLayerTable()->GetCurrent(), 0);
  EXPECT_EQ(owner.GetBlockTable()->GetCount(), 0);
  EXPECT_TRUE(owner.IsInch());
  EXPECT_EQ(owner.m_strUnitAbbrev, "in");
}

TEST_F(Drawing, UnitConversionsTakeTheDrawingScaleForANegativeArgument) {
  CRBKCurves d;
  d.SetUnits("inch", "in", 25.4);
  d.m_dScale = 2.0;
  // A negative argument stands for the drawing's scale of 2: 1 x 25.4 / 2 = 12.7. The way back
  // multiplies by the scale, so 25.4 mm gives 2 units, and a scale of 0 gives 0.
  EXPECT_DOUBLE_EQ(d.UnitsToMm(1.0, -1.0), 12.7);
  EXPECT_DOUBLE_EQ(d.UnitsToMm(1.0, 1.0), 25.4);
  EXPECT_DOUBLE_EQ(d.MmToUnits(25.4, -1.0), 2.0);
  EXPECT_DOUBLE_EQ(d.MmToUnits(25.4, 0.0), 0.0);
  // Off by 2e-7, which is already outside the tolerance of IsInch.
  d.m_dMmPerUnit = 25.4 + 2e-7;
  EXPECT_FALSE(d.IsInch());
}

TEST_F(Drawing, ReferenceListHoldsOneMoreThanItsMaximum) {
  CRBKCurves owner;
  CCadEntity* line = AddLine(owner, 0, 0, 1, 1);
  {
    // Indices 0 to 20000 are accepted, which makes 20001 references, and the next call returns -1.
    // The inner block destroys the list before the line is looked up again.
    CRBKCurves refs(CRBKCurves::RefList{20000});
    for (int i = 0; i < 20001; ++i) ASSERT_EQ(refs.AddRef(line, false), i);
    EXPECT_EQ(refs.AddRef(line, false), -1);
    EXPECT_EQ(refs.GetAt(20000), line);
  }
  EXPECT_EQ(owner.FindById(1), line) << "a reference list never destroys what it refers to";

  CRBKCurves refs(CRBKCurves::RefList{2});
  // With true the list stores a copy, so the pointer differs while the extents are the same.
  const int i = refs.AddRef(line, true);
  ASSERT_EQ(i, 0);
  EXPECT_NE(refs.GetAt(i), line);
  EXPECT_DOUBLE_EQ(refs.GetAt(i)->GetExtents().right, 1.0);
  refs.RemoveAt(0);
  EXPECT_EQ(owner.AddRef(line, false), -1) << "owning drawings hold no references";
}

// A stream that holds the writer once the drawing's entity walk has begun, until released.
class GateStream : public platform::CMemoryFile {
 public:
  explicit GateStream(const CRBKCurves& drawing) : m_drawing(drawing) {}
  void Write(const void* buffer, size_t n) override {
    // Writes made before the walk begins pass straight through, so the writer stops at its first
    // write while busy, with the walk under way.
    if (m_drawing.m_bBusy) {
      std::unique_lock lock(m_mutex);
      // The condition is tested before sleeping and after each wake-up, so a gate opened early or
      // a spurious wake-up does no harm. The lock is released before the actual write.
      m_cv.wait(lock, [this] { return m_bOpen; });
    }
    platform::CMemoryFile::Write(buffer, n);
  }
  // The flag changes under the mutex, so a writer between its test and its sleep cannot miss the
  // signal. The gate then stays open for later writes.
  void Open() {
    std::lock_guard lock(m_mutex);
    m_bOpen = true;
    m_cv.notify_all();
  }

 private:
  // Held by reference, so the drawing must outlive the stream.
  const CRBKCurves& m_drawing;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bOpen = false;
};

TEST_F(Drawing, RemovalWaitsWhileTheStreamWriterWalksTheEntities) {
  CRBKCurves owner;
  CRBKCurves list(CRBKCurves::SharingTables{owner});
  for (int i = 0; i < 50; ++i) AddLine(list, i, 0, i, 1);
  // An undisturbed save, kept as the reference for the bytes written while a removal is waiting.
  platform::CMemoryFile expected;
  list.Save(expected, false, false);

  GateStream gate(list);
  // A separate thread is forced, since a deferred task would not start until get and the loop
  // below would spin forever.
  auto saving = std::async(std::launch::async, [&] { return list.Save(gate, false, false); });
  while (!list.m_bBusy) std::this_thread::yield();
  auto removing = std::async(std::launch::async, [&] { list.RemoveAll(); });
  // Still pending after 100 ms, which shows that RemoveAll is held back by the save in progress.
  EXPECT_EQ(removing.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_EQ(list.GetSize(), 50);
  // Must come before both get calls: the writer waits for the gate and the removal waits for the
  // writer.
  gate.Open();
  EXPECT_EQ(saving.get(), 1);
  removing.get();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_FALSE(list.m_bBusy);
  EXPECT_EQ(gate.GetData(), expected.GetData()) << "the walk saw every entity while removal waited";
}

}  // namespace
