// The undo stack and the restores by action kind, driven through the drawing document model.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "documents/TransformSelection.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/RegionData.h"
#include "support/DocTestSupport.h"

namespace {

// A document with n lines 1..n (line i from (i, 0) to (i, 10)) and a base step.
void MakeLines(CDocCadData& doc, int n) {
  doc.AttachDrawing(std::string(), nullptr);
  for (int i = 1; i <= n; ++i) AddLine(doc.GetDrawing(), i, 0, i, 10);
  // Set after the lines are added so that the base step already holds them; undo then stops at the
  // n lines and not at an empty drawing.
  doc.SetUndoLimit(10);
}

// What the user sees of a drawing: live entities with id, kind, style and extents, and blocks.
struct Entry {
  // Ids are handed out from 1 in the order of adding, so in a fresh drawing the entity at index i
  // has id i + 1.
  int32_t id;
  int kind;
  int16_t layer, color, linetype;
  double l, b, r, t;
};
struct Fingerprint {
  std::vector<Entry> entries;
  std::vector<std::string> blocks;
};

// Copies values rather than pointers, so a fingerprint outlives later edits and restores. Deleted
// entities are left out, which lets a drawing with a marked entity match one where it is gone. The
// order is kept and counts in the comparison.
Fingerprint Take(CRBKCurves& d) {
  Fingerprint f;
  for (int i = 0; i < d.GetSize(); ++i) {
    CCadEntity* e = d.GetAt(i);
    if (e->IsDeleted()) continue;
    const CExtents2D x = e->GetExtents();
    f.entries.push_back({e->GetId(), e->GetType(), e->GetLayer(), e->GetColor(), e->m_nLinetype, x.left,
                         x.bottom, x.right, x.top});
  }
  for (int i = 0; i < d.GetBlockTable()->GetCount(); ++i)
    if (!d.GetBlockTable()->GetAt(i)->IsDeleted()) f.blocks.push_back(d.GetBlockTable()->GetAt(i)->m_strName);
  return f;
}

// The ASSERT on the counts ends the helper before the loop indexes b by a's size. Ids and styles
// must match exactly, while extents get a tolerance of 1e-7 because undoing a rotation or scale by
// its inverse leaves rounding errors.
void ExpectSame(const Fingerprint& a, const Fingerprint& b) {
  ASSERT_EQ(a.entries.size(), b.entries.size());
  EXPECT_EQ(a.blocks, b.blocks);
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const Entry &x = a.entries[i], &y = b.entries[i];
    SCOPED_TRACE(x.id);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.layer, y.layer);
    EXPECT_EQ(x.color, y.color);
    EXPECT_EQ(x.linetype, y.linetype);
    for (auto [p, q] : {std::pair{x.l, y.l}, {x.b, y.b}, {x.r, y.r}, {x.t, y.t}}) EXPECT_NEAR(p, q, 1e-7);
  }
}

// The entity's record as the drawing file holds it.
std::vector<uint8_t> RecordBytes(const CCadEntity& e) {
  platform::CMemoryFile file;
  e.Write(file);
  return file.GetData();
}

// Looks up by id and not by index, and also finds entities that are only marked deleted. The tests
// call it again after an undo or redo instead of keeping a reference, since a restore may replace
// the entity.
CCadEntity& At(CDocCadData& doc, int32_t id) {
  CCadEntity* e = doc.GetDrawing().FindById(id);
  EXPECT_NE(e, nullptr);
  return *e;
}

}  // namespace

TEST(UndoStack, LimitsListsAndNames) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  CUndoStack& stack = doc.m_UndoStack;
  stack.SetLimit(2);
  // The lowered limit emptied the lists: the next push is the base and cannot be undone.
  EXPECT_EQ(stack.GetUndoCount(), 0);
  // With empty lists, this record is only the state to return to. It takes no name and reports
  // step number -1.
  doc.PushUndo();
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.CanRedo());
  stack.SetUndoName("ignored");
  EXPECT_EQ(stack.GetUndoName(), "");
  EXPECT_EQ(stack.GetUndoStepNumber(), -1);
  for (int i = 0; i < 3; ++i) {
    doc.PushUndo();
    stack.SetUndoName("step " + std::to_string(i));
  }
  // The base and three steps would make four records; the oldest is dropped and "step 0" becomes
  // the new base. That is why two undos work below and the third one fails.
  EXPECT_EQ(stack.GetUndoCount(), 3) << "limit 2 keeps two steps and their base";
  EXPECT_EQ(stack.GetUndoName(), "step 2");
  EXPECT_TRUE(stack.Undo(&doc.GetDrawing()));
  EXPECT_EQ(stack.GetRedoName(), "step 2");
  EXPECT_EQ(stack.GetUndoName(), "step 1");
  EXPECT_TRUE(stack.Undo(&doc.GetDrawing()));
  EXPECT_FALSE(stack.Undo(&doc.GetDrawing()));
  EXPECT_EQ(stack.GetRedoCount(), 2);
  // A push after an undo empties the redo list.
  doc.PushUndo();
  EXPECT_FALSE(stack.CanRedo());
  // Step numbers grow, and a discarded pending record uses one up.
  const int32_t before = stack.GetUndoStepNumber();
  // With the last step numbered n, the discarded record takes n + 1 and the next push n + 2, hence
  // the comparison with before + 1.
  doc.DiscardPendingUndo();
  doc.PushUndo();
  EXPECT_GT(stack.GetUndoStepNumber(), before + 1);
  // Raising the limit keeps the lists.
  stack.SetLimit(5);
  // Two undos left one record, the base; the two pushes since then make three.
  EXPECT_EQ(stack.GetUndoCount(), 3);
}

TEST(UndoStack, AddedEntitiesGoAndComeBack) {
  CDocCadData doc;
  MakeLines(doc, 10);
  // A step is opened before the edit and closed by PushUndo after it, so the record can note where
  // the added entities begin.
  doc.BeginUndoStep(UNDO_UNSPECIFIED);
  for (int i = 0; i < 3; ++i) AddLine(doc.GetDrawing(), 0, i, 5, i);
  doc.PushUndo();
  ASSERT_EQ(doc.GetDrawing().GetAt(12)->GetId(), 13);
  ASSERT_TRUE(doc.Undo());
  // Undo takes the added entities out of the list instead of marking them deleted. Redo must then
  // bring them back under their old ids, 11 to 13.
  EXPECT_EQ(doc.GetDrawing().GetSize(), 10);
  EXPECT_EQ(doc.GetDrawing().GetAt(9)->GetId(), 10);
  ASSERT_TRUE(doc.Redo());
  ASSERT_EQ(doc.GetDrawing().GetSize(), 13);
  EXPECT_EQ(doc.GetDrawing().GetAt(10)->GetId(), 11);
  EXPECT_EQ(doc.GetDrawing().GetAt(12)->GetExtents().top, 2.0);
}

TEST(UndoStack, TransformStepsUndoByTheirInverse) {
  struct Case {
    const char* name;
    int kind;
    double v1, v2;
    CPoint2D p1, p2;
  };
  const Case cases[] = {
      {"move", UNDO_MOVE, 3.0, -2.0, {}, {}},
      {"rotate", UNDO_ROTATE, std::numbers::pi / 3, 0, {1, 1}, {}},
      {"scale", UNDO_SCALE, 2.5, 0, {1, 1}, {}},
      {"mirror", UNDO_MIRROR, 0, 0, {0, 0}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDocCadData doc;
    MakeLines(doc, 3);
    const Fingerprint before = Take(doc.GetDrawing());
    doc.BeginUndoStep(c.kind);
    // Refers to the pending record, which PushUndo hands on to the stack; it is filled before the
    // push and not used afterwards.
    CUndoRecord& r = *doc.m_pPendingUndo;
    r.m_dValue1 = c.v1;
    r.m_dValue2 = c.v2;
    r.m_pt1 = c.p1;
    r.m_pt2 = c.p2;
    for (int32_t id : {1, 2, 3}) {
      r.AddEntityId(id);
      CCadEntity& e = At(doc, id);
      switch (c.kind) {
        case UNDO_MOVE:
          e.Move(c.v1, c.v2);
          break;
        case UNDO_ROTATE:
          e.Rotate(c.p1, c.v1);
          break;
        case UNDO_SCALE:
          e.Scale(c.p1, c.v1);
          break;
        default:
          e.Mirror(c.p1, c.p2);
          break;
      }
    }
    doc.PushUndo();
    const Fingerprint after = Take(doc.GetDrawing());
    ASSERT_TRUE(doc.Undo());
    ExpectSame(Take(doc.GetDrawing()), before);
    ASSERT_TRUE(doc.Redo());
    ExpectSame(Take(doc.GetDrawing()), after);
    // A second undo after the redo shows that the record still works after one round trip.
    ASSERT_TRUE(doc.Undo());
    ExpectSame(Take(doc.GetDrawing()), before);
  }
}

// A turn or reflection makes a smart shape a polyline; undoing the step gives the smart shape
// back, record for record, and redoing it makes the polyline again.
TEST(UndoStack, TurnedAndMirroredSmartShapesComeBackOnUndo) {
  CSelectionTransform turn;
  turn.kind = CSelectionTransform::kRotate;
  turn.centre = CPoint2D(1.5, -2.0);
  turn.angle = 0.6;
  CSelectionTransform mirror;
  mirror.kind = CSelectionTransform::kMirror;
  mirror.p1 = CPoint2D(3.0, 0.0);
  mirror.p2 = CPoint2D(3.0, 5.0);
  for (const CSelectionTransform& t : {turn, mirror}) {
    SCOPED_TRACE(t.kind);
    CDocCadData doc;
    MakeLines(doc, 1);
    CSmartShapeData shape;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {8.0, 0.0}, {8.0, 5.0}, {0.0, 5.0}})
      shape.points.AddXY(x, y, 1);
    // Gives the four corners equal values, so the shape has more to restore than its four points.
    for (int i = 0; i < 4; ++i) shape.a[i] = shape.b[i] = 1.25;
    CCadEntity& e = *doc.GetDrawing().AddNew(nullptr);
    ASSERT_TRUE(e.SetSmartShape(shape));
    const int32_t id = e.GetId();
    doc.GetDrawing().SelectAll(true, 0);
    const std::vector<uint8_t> before = RecordBytes(e);
    // Two entities are transformed, the line from MakeLines and the smart shape. No step is opened
    // here beforehand, yet the push that follows has to yield one that can be undone.
    ASSERT_EQ(TransformSelection(doc, t), 2);
    doc.PushUndo();
    ASSERT_EQ(At(doc, id).GetType(), KIND_POLYLINE);
    const std::vector<uint8_t> after = RecordBytes(At(doc, id));
    // Going round twice proves that restoring a state does not use up the saved one.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(doc.Undo());
      EXPECT_EQ(At(doc, id).GetType(), KIND_SMART_SHAPE);
      EXPECT_EQ(RecordBytes(At(doc, id)), before);
      ASSERT_TRUE(doc.Redo());
      EXPECT_EQ(At(doc, id).GetType(), KIND_POLYLINE);
      EXPECT_EQ(RecordBytes(At(doc, id)), after);
    }
  }
}

TEST(UndoStack, MissingEntitiesAreSkippedByTransformsAndSpoilStateSteps) {
  // A move of three entities after one was removed moves the other two back.
  CDocCadData doc;
  MakeLines(doc, 3);
  doc.BeginUndoStep(UNDO_MOVE);
  doc.m_pPendingUndo->m_dValue1 = 5;
  for (int32_t id : {1, 2, 3}) {
    doc.m_pPendingUndo->AddEntityId(id);
    At(doc, id).Move(5, 0);
  }
  doc.PushUndo();
  doc.GetDrawing().RemoveById(2);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(At(doc, 1).GetExtents().left, 1.0);
  EXPECT_EQ(At(doc, 3).GetExtents().left, 3.0);
  EXPECT_EQ(doc.m_UndoStack.GetRedoCount(), 1);

  // A change step whose entity went changes nothing either way and stays spoilt.
  CDocCadData changed;
  MakeLines(changed, 3);
  changed.BeginUndoStep(UNDO_CHANGE);
  for (int32_t id : {1, 3}) {
    // The state has to be saved before the edit, or undo would restore the changed line. In these
    // tests the second argument equals the number of entities the step saves.
    changed.m_pPendingUndo->SaveEntityBefore(At(changed, id), 2);
    At(changed, id).SetLinePath(0, 0, 50, 50);
  }
  changed.PushUndo();
  // Index 0 is the newest step. The pointer is kept across the undo so that the record can be
  // inspected once it has moved to the redo list.
  CUndoRecord* record = changed.m_UndoStack.GetUndoRecord(0);
  changed.GetDrawing().RemoveById(3);
  const Fingerprint now = Take(changed.GetDrawing());
  ASSERT_TRUE(changed.Undo());
  ExpectSame(Take(changed.GetDrawing()), now);
  EXPECT_EQ(record->m_nValid, 0);
  EXPECT_TRUE(record->m_touched.empty());
  ASSERT_TRUE(changed.Redo());
  ExpectSame(Take(changed.GetDrawing()), now);
}

TEST(UndoStack, ChangeStepsRestoreStatesBothWays) {
  CDocCadData doc;
  MakeLines(doc, 4);
  const Fingerprint before = Take(doc.GetDrawing());
  doc.BeginUndoStep(UNDO_CHANGE);
  for (int32_t id : {2, 4}) {
    doc.m_pPendingUndo->SaveEntityBefore(At(doc, id), 2);
    // Both shape and colour change, since a saved state must bring back the entire entity and not
    // one property.
    At(doc, id).SetLinePath(-1, -1, 7, id);
    At(doc, id).SetColor(3);
  }
  doc.PushUndo();
  const Fingerprint after = Take(doc.GetDrawing());
  ASSERT_TRUE(doc.Undo());
  ExpectSame(Take(doc.GetDrawing()), before);
  ASSERT_TRUE(doc.Redo());
  ExpectSame(Take(doc.GetDrawing()), after);
}

TEST(UndoStack, ScaleByZeroIsNotUndoneButRedone) {
  CDocCadData doc;
  MakeLines(doc, 1);
  doc.BeginUndoStep(UNDO_SCALE);
  // A factor of 0 has no inverse, so undo must leave the line alone. The line was not actually
  // scaled before the push, which is why its top still reads 10 after the undo and drops to 0 only
  // when redo applies the factor.
  doc.m_pPendingUndo->m_dValue1 = 0.0;
  doc.m_pPendingUndo->AddEntityId(1);
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(At(doc, 1).GetExtents().top, 10.0);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(At(doc, 1).GetExtents().top, 0.0);
}

TEST(UndoStack, ColourOnlyPropertyStepTouchesOnlyColours) {
  CDocCadData doc;
  MakeLines(doc, 3);
  doc.BeginUndoStep(UNDO_PROPERTIES);
  CUndoRecord& r = *doc.m_pPendingUndo;
  // The new value is stored once for the whole step, while the old ones are stored for each
  // entity, because entities may have started with different colours.
  r.m_newValues[PROP_COLOR] = 5;
  for (int32_t id : {1, 2}) {
    // Distinct starting colours, 1 and 2, show that undo gives each line its own colour back and
    // not one shared value.
    At(doc, id).SetColor(static_cast<int16_t>(id));
    r.m_previous.AddColorChange(id, At(doc, id).GetColor());
    At(doc, id).SetColor(5);
  }
  doc.PushUndo();
  // Other values changed after the step stay as they are.
  At(doc, 1).SetLayer(0);
  // Set after the push and so unknown to the step. If undo restored whole entities, this 9 would
  // be lost.
  At(doc, 1).m_nLineweight = 9;
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(At(doc, 1).GetColor(), 1);
  EXPECT_EQ(At(doc, 2).GetColor(), 2);
  EXPECT_EQ(At(doc, 1).m_nLineweight, 9);
  EXPECT_EQ(At(doc, 3).GetColor(), -1);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(At(doc, 1).GetColor(), 5);
  EXPECT_EQ(At(doc, 2).GetColor(), 5);
  EXPECT_EQ(At(doc, 3).GetColor(), -1);
}

TEST(UndoStack, ErasedEntitiesAndBlocksComeBack) {
  CDocCadData doc;
  MakeLines(doc, 3);
  doc.GetDrawing().GetBlockTable()->AddSorted(doc.GetDrawing(), "B1");
  // Setting the limit again makes a new base that includes block B1, which was added after the
  // first one.
  doc.SetUndoLimit(10);
  // Kind 3 through the document's erase.
  doc.EraseAt(1);
  doc.PushUndo();
  EXPECT_TRUE(At(doc, 2).IsDeleted());
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(At(doc, 2).IsDeleted());
  ASSERT_TRUE(doc.Redo());
  EXPECT_TRUE(At(doc, 2).IsDeleted());

  // Kind 16 brings back both the entities and the blocks it deleted, and takes both again.
  doc.BeginUndoStep(UNDO_CHANGE_WITH_ERASE);
  CUndoRecord& r = *doc.m_pPendingUndo;
  r.SaveEntityBefore(At(doc, 1), 1);
  At(doc, 1).SetColor(4);
  doc.GetDrawing().MarkDeletedById(3, static_cast<int16_t>(r.m_nSequence), r.m_restamped);
  doc.GetDrawing().GetBlockTable()->Find("B1")->m_nDeleted = static_cast<int16_t>(r.m_nSequence);
  r.m_blockNames.push_back("B1");
  doc.PushUndo();
  const Fingerprint after = Take(doc.GetDrawing());
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(At(doc, 3).IsDeleted());
  EXPECT_FALSE(doc.GetDrawing().GetBlockTable()->Find("B1")->IsDeleted());
  EXPECT_EQ(At(doc, 1).GetColor(), -1);
  ASSERT_TRUE(doc.Redo());
  ExpectSame(Take(doc.GetDrawing()), after);
  EXPECT_TRUE(doc.GetDrawing().GetBlockTable()->Find("B1")->IsDeleted());
}

TEST(UndoStack, AddedBlocksAndBlockTablesRestore) {
  CDocCadData doc;
  MakeLines(doc, 1);
  // Taken once and used through all the undos and redos below, so the test relies on the restores
  // changing the table's contents and leaving the table object in place.
  CBlockTable& blocks = *doc.GetDrawing().GetBlockTable();
  // Kind 14: the block goes on undo and comes back with its entities on redo.
  doc.BeginUndoStep(UNDO_ADD_BLOCK);
  CBlockDef* block = blocks.AddSorted(doc.GetDrawing(), "Wing");
  AddLine(*block->m_pEntities, 0, 0, 3, 4);
  // The step gives only the block's name. Undo has to keep the block's contents before removing
  // it, since redo must return it with its one line; the block is therefore looked up again by
  // name and the old pointer is not reused.
  doc.m_pPendingUndo->m_strBlockName = "Wing";
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(blocks.Find("Wing"), nullptr);
  ASSERT_TRUE(doc.Redo());
  ASSERT_NE(blocks.Find("Wing"), nullptr);
  EXPECT_EQ(blocks.Find("Wing")->m_pEntities->GetSize(), 1);

  // Kind 17: the whole table as it was before the step, even after a step of another kind.
  doc.BeginUndoStep(UNDO_BLOCK_TABLE);
  // One addition and one removal in the same step, so that undo has to work in both directions:
  // Wing returns and Tail goes.
  blocks.AddSorted(doc.GetDrawing(), "Tail");
  blocks.RemoveByName("Wing");
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  EXPECT_NE(blocks.Find("Wing"), nullptr);
  EXPECT_EQ(blocks.Find("Tail"), nullptr);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(blocks.Find("Wing"), nullptr);
  EXPECT_NE(blocks.Find("Tail"), nullptr);
}

TEST(UndoStack, WholeDrawingStepUndoesAfterALimitChange) {
  CDocCadData doc;
  MakeLines(doc, 2);
  doc.SetUndoLimit(20);
  const Fingerprint before = Take(doc.GetDrawing());
  doc.BeginUndoStep(UNDO_WHOLE_DRAWING);
  doc.GetDrawing().MoveAll(4, 4);
  // Adding a line besides moving the rest changes the entity count too, which an inverse move
  // alone could not undo.
  AddLine(doc.GetDrawing(), 9, 9, 10, 10);
  doc.PushUndo();
  const Fingerprint after = Take(doc.GetDrawing());
  ASSERT_TRUE(doc.Undo());
  ExpectSame(Take(doc.GetDrawing()), before);
  ASSERT_TRUE(doc.Redo());
  ExpectSame(Take(doc.GetDrawing()), after);
  // A change made without a step is captured whole at its push and undoes against the base
  // of the limit change, which holds the drawing.
  doc.SetUndoLimit(5);
  // No step is opened before this edit, so nothing was saved ahead of it. Undo can only go back to
  // the last whole state, the base made by the limit change, and that equals the fingerprint taken
  // after the redo.
  doc.GetDrawing().MoveAll(-7, 1);
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  ExpectSame(Take(doc.GetDrawing()), after);
}

TEST(UndoStack, RepairAfterUndoDropsDanglingLinetypeAndHatchStyle) {
  CDocCadData doc;
  MakeLines(doc, 2);
  CRBKCurves& d = doc.GetDrawing();
  // The drawing has no linetype 7 and, further down, no hatch style 3. Such references can remain
  // when an undo takes a table entry away, and the repair resets them to -1, which means none.
  At(doc, 1).m_nLinetype = 7;
  CCadEntity& region = *d.AddNew(nullptr);
  CCadEntity contour;
  contour.AddPoint(0, 0);
  contour.AddPoint(4, 0);
  contour.AddPoint(4, 4);
  // Repeats the first point so that the contour is closed before it becomes a region.
  contour.AddPoint(0, 0);
  contour.m_nKind = KIND_POLYLINE;
  ASSERT_EQ(region.MakeRegion(contour, false), 1);
  region.SetRegionHatchStyle(3);
  RepairEntityTableRefs(d);
  EXPECT_EQ(At(doc, 1).m_nLinetype, -1);
  EXPECT_EQ(region.GetRegionHatchStyle(), -1);
  EXPECT_EQ(At(doc, 2).m_nLinetype, -1);
}

// Seeded random edit sequences with the compression of older steps running: undoing to the
// base and redoing to the end shows the drawing as it was after each step.
TEST(UndoStack, RandomEditSequencesUndoAndRedoThroughEveryState) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    // Takes the raw generator output modulo n instead of a library distribution, whose results may
    // differ between standard libraries. The result lies in 0..n - 1, and n must not be 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    CDocCadData doc;
    MakeLines(doc, 30);
    // Above the 40 steps made below, so no old step is dropped and undo can reach the base.
    doc.SetUndoLimit(60);
    CRBKCurves& d = doc.GetDrawing();
    // Entry 0 is the base and entry i the drawing after the i-th pushed step; the two loops at the
    // end depend on this numbering.
    std::vector<Fingerprint> states{Take(d)};
    auto liveIds = [&] {
      std::vector<int32_t> ids;
      for (int i = 0; i < d.GetSize(); ++i)
        if (!d.GetAt(i)->IsDeleted()) ids.push_back(d.GetAt(i)->GetId());
      return ids;
    };
    for (int step = 0; step < 40; ++step) {
      const std::vector<int32_t> ids = liveIds();
      const int32_t id = ids[pick(static_cast<int>(ids.size()))];
      CUndoRecord* r = nullptr;
      switch (pick(9)) {
        case 0:
          doc.BeginUndoStep(UNDO_UNSPECIFIED);
          for (int i = 0, n = 1 + pick(3); i < n; ++i) AddLine(d, pick(50), pick(50), pick(50), pick(50));
          break;
        case 1:
          // The continue leaves the switch and skips the push and the fingerprint as well, so
          // states and steps stay in line. It also keeps live entities in the drawing, so the pick
          // from ids above always has something to choose from.
          if (ids.size() < 5) continue;
          doc.EraseAt(d.IndexOfId(id));
          break;
        case 2:
        case 3:
        case 4: {
          // Three of the nine case numbers lead here, so transforms, which are undone by
          // calculation, come up more often than the other kinds.
          static const int kinds[] = {UNDO_MOVE, UNDO_ROTATE, UNDO_MIRROR};
          const int kind = kinds[pick(3)];
          doc.BeginUndoStep(kind);
          r = doc.m_pPendingUndo.get();
          r->m_dValue1 = 1 + pick(7);
          r->m_dValue2 = -pick(5);
          r->m_pt1 = CPoint2D(pick(9), pick(9));
          // Point 1 has x in 0..8 and point 2 in 10..18, so the two differ and the mirror axis has
          // a direction.
          r->m_pt2 = CPoint2D(10 + pick(9), pick(9));
          r->AddEntityId(id);
          CCadEntity& e = *d.FindById(id);
          if (kind == UNDO_MOVE) e.Move(r->m_dValue1, r->m_dValue2);
          if (kind == UNDO_ROTATE) e.Rotate(r->m_pt1, r->m_dValue1);
          if (kind == UNDO_MIRROR) e.Mirror(r->m_pt1, r->m_pt2);
          break;
        }
        case 5: {
          doc.BeginUndoStep(UNDO_PROPERTIES);
          r = doc.m_pPendingUndo.get();
          CCadEntity& e = *d.FindById(id);
          // The old colour is recorded before SetColor overwrites it.
          r->m_previous.AddColorChange(id, e.GetColor());
          r->m_newValues[PROP_COLOR] = static_cast<int16_t>(pick(200));
          e.SetColor(r->m_newValues[PROP_COLOR]);
          break;
        }
        case 6:
          doc.BeginUndoStep(UNDO_CHANGE);
          doc.m_pPendingUndo->SaveEntityBefore(*d.FindById(id), 1);
          // The start has x below 20 and the end x of at least 30, so the line cannot shrink to a
          // point.
          d.FindById(id)->SetLinePath(pick(20), pick(20), 30 + pick(20), pick(20));
          break;
        case 7:
          doc.BeginUndoStep(UNDO_WHOLE_DRAWING);
          d.MoveAll(pick(5), -pick(5));
          AddLine(d, 0, 0, pick(40) + 1, 1);
          break;
        default:
          doc.BeginUndoStep(UNDO_BLOCK_TABLE);
          // The step number makes the block name unique within a run.
          if (CBlockDef* b = d.GetBlockTable()->AddSorted(d, "B" + std::to_string(step)))
            AddLine(*b->m_pEntities, 0, 0, step, 1);
          break;
      }
      doc.PushUndo();
      states.push_back(Take(d));
    }
    // Undoing step i must show the state after step i - 1; the loop stops at 1 because state 0 is
    // the base and cannot be undone, as the check after it confirms.
    for (size_t i = states.size() - 1; i > 0; --i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(doc.Undo());
      ExpectSame(Take(d), states[i - 1]);
    }
    EXPECT_FALSE(doc.Undo());
    for (size_t i = 1; i < states.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(doc.Redo());
      ExpectSame(Take(d), states[i]);
    }
    EXPECT_FALSE(doc.Redo());
  }
}

TEST(UndoStack, XYScaleThatSplitsAPolylineUndoesToTheSameBytes) {
  CDocCadData doc;
  MakeLines(doc, 1);
  // A line, a half turn and a line as one polyline.
  CCadEntity& poly = *doc.GetDrawing().AddNew(nullptr);
  poly.AddPoint(0, 0);
  poly.AddPoint(10, 0);
  // The arc runs from (10, 0) through half a turn about (10, 5) to (10, 10), where the last
  // straight piece begins.
  poly.AddArc(10, 5, 5, -std::numbers::pi / 2, std::numbers::pi, false);
  poly.AddPoint(0, 10);
  poly.m_nKind = KIND_POLYLINE;
  poly.SetColor(3);
  // Saves the entire drawing, so a leftover piece or a changed entity shows up as a byte
  // difference even where extents agree.
  const auto bytes = [&doc] {
    platform::CMemoryFile file;
    doc.GetDrawing().Save(file, false, false);
    return file.GetData();
  };
  const std::vector<uint8_t> before = bytes();
  const Fingerprint start = Take(doc.GetDrawing());

  doc.BeginUndoStep(UNDO_CHANGE_WITH_ERASE);
  // Noted before scaling, because adding the pieces changes the entity list; from here on the
  // polyline is found by id.
  const int32_t id = poly.GetId();
  // Doubling x alone turns the half circle of radius 5 into half an ellipse with half axes 10 and
  // 5, which a polyline arc cannot hold. The polyline is therefore split and the pieces take its
  // place.
  poly.ScaleXY(CPoint2D(0, 0), 2.0, 1.0, &doc.GetDrawing(), doc.m_pPendingUndo.get(), 1);
  doc.PushUndo();
  // The line, the polyline marked deleted and its three pieces make five.
  ASSERT_EQ(doc.GetDrawing().GetSize(), 5);
  EXPECT_TRUE(doc.GetDrawing().FindById(id)->IsDeleted());
  const Fingerprint scaled = Take(doc.GetDrawing());
  // The pieces are saved with the drawing: polylines of straight segments stay polylines.
  const std::vector<uint8_t> after = bytes();

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(bytes(), before);
  ExpectSame(Take(doc.GetDrawing()), start);
  ASSERT_TRUE(doc.Redo());
  ExpectSame(Take(doc.GetDrawing()), scaled);
  EXPECT_TRUE(doc.GetDrawing().FindById(id)->IsDeleted());
  CRBKCurves reread;
  platform::CMemoryFile file(after);
  ASSERT_EQ(reread.Load(file, false, true, false, false), platform::EReadStatus::ok);
  // The deleted polyline is not saved, so four entities come back: the first line, two polylines
  // from the straight parts and one elliptical arc.
  EXPECT_EQ(reread.GetSize(), 4);
  EXPECT_EQ(reread.CountOfKind(KIND_POLYLINE), 2);
  EXPECT_EQ(reread.CountOfKind(KIND_ELLIPTICAL_ARC), 1);
}

namespace {

// The bridges of an entity as (x, y, length) triples, then the list height.
std::vector<double> BridgeValues(CCadEntity& e) {
  std::vector<double> values;
  const CBridgeArray& bridges = e.GetCamData(false)->Bridges();
  for (int i = 0; i < bridges.GetSize(); ++i)
    for (double v :
         {bridges.GetAt(i)->m_ptPosition.x, bridges.GetAt(i)->m_ptPosition.y, bridges.GetAt(i)->m_dLength})
      values.push_back(v);
  values.push_back(bridges.m_dHeight);
  return values;
}

}  // namespace

TEST(UndoStack, BridgeStepsRestoreEachEntitysBridges) {
  CDocCadData doc;
  MakeLines(doc, 3);
  for (int32_t id : {1, 2, 3}) At(doc, id).GetCamData(true)->Bridges().Add(CPoint2D(id, 5), 2.0, 1.5, -1);
  At(doc, 2).GetCamData(false)->Bridges().Add(CPoint2D(2, 7), 3.0, 1.5, -1);
  // Closes the setup as a step of its own, so that undoing the bridge step does not reach into it.
  doc.PushUndo();
  const std::vector<double> before1 = BridgeValues(At(doc, 1)), before2 = BridgeValues(At(doc, 2));
  // The step edits the bridges of lines 1 and 2; their generated bridge curves are dropped by undo.
  doc.BeginUndoStep(UNDO_CAM_BRIDGES);
  for (int32_t id : {1, 2}) doc.m_pPendingUndo->SaveBridgesBefore(At(doc, id));
  At(doc, 1).GetCamData(false)->Bridges().Add(CPoint2D(1, 9), 4.0, 2.5, -1);
  At(doc, 2).GetCamData(false)->Bridges().RemoveAt(0);
  // Removing bridge 0 moved the second one, at (2, 7), into its place, so this edits the survivor.
  // Undo has to restore the removed bridge, the order and the old position.
  At(doc, 2).GetCamData(false)->Bridges().GetAt(0)->m_ptPosition.y = 8;
  AddLine(At(doc, 1).GetCamData(false)->BridgePaths(), 0, 0, 1, 1);
  doc.PushUndo();
  const std::vector<double> after1 = BridgeValues(At(doc, 1)), after2 = BridgeValues(At(doc, 2));
  const std::vector<double> untouched = BridgeValues(At(doc, 3));
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(BridgeValues(At(doc, 1)), before1);
  EXPECT_EQ(BridgeValues(At(doc, 2)), before2);
  EXPECT_EQ(BridgeValues(At(doc, 3)), untouched);
  EXPECT_EQ(At(doc, 1).GetCamData(false)->BridgePaths().GetSize(), 0);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(BridgeValues(At(doc, 1)), after1);
  EXPECT_EQ(BridgeValues(At(doc, 2)), after2);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(BridgeValues(At(doc, 2)), before2);

  // A touched entity that lost its CAM data spoils the step: nothing changes either way.
  ASSERT_TRUE(doc.Redo());
  At(doc, 2).DeleteCamData(false);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(BridgeValues(At(doc, 1)), after1);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(BridgeValues(At(doc, 1)), after1);
}

TEST(UndoStack, GripStepsDragTheirGripsBackAndAgain) {
  // Kind 2: line 1's end grip (group A) and line 2's midpoint (group B) dragged from point 1 to
  // point 2.
  CDocCadData doc;
  MakeLines(doc, 2);
  doc.BeginUndoStep(UNDO_GRIP_EDIT);
  CUndoRecord& r = *doc.m_pPendingUndo;
  r.m_pt1 = CPoint2D(1, 10);
  r.m_pt2 = CPoint2D(4, 12);
  r.m_gripIdsA = {1};
  r.m_gripIndicesA = {1};
  // The last two arguments choose the grip: an end point index, or -1 for none, and then a
  // midpoint index in the same way. Index 1 is the line's end at (1, 10).
  MoveGrip(At(doc, 1), 4, 12, 1, -1);
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  CPoint2D end;
  ASSERT_TRUE(At(doc, 1).GetEndPointPt(1, &end));
  EXPECT_EQ(std::pair(end.x, end.y), std::pair(1.0, 10.0));
  // Undo also leaves the grip flag set on the entity it dragged back.
  EXPECT_TRUE(At(doc, 1).m_wFlags & ENTITY_GRIPS);
  ASSERT_TRUE(doc.Redo());
  ASSERT_TRUE(At(doc, 1).GetEndPointPt(1, &end));
  EXPECT_EQ(std::pair(end.x, end.y), std::pair(4.0, 12.0));

  doc.BeginUndoStep(UNDO_GRIP_EDIT);
  CUndoRecord& b = *doc.m_pPendingUndo;
  b.m_pt1 = CPoint2D(2, 5);
  b.m_pt2 = CPoint2D(7, 5);
  b.m_gripIdsB = {2};
  b.m_gripIndicesB = {0};
  // Dragging a line's midpoint shifts the line as a whole, so moving it from (2, 5) to (7, 5)
  // takes the left edge from 2 to 7.
  MoveGrip(At(doc, 2), 7, 5, -1, 0);
  doc.PushUndo();
  EXPECT_EQ(At(doc, 2).GetExtents().left, 7.0);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(At(doc, 2).GetExtents().left, 2.0);

  // Kind 10: line 1 moved whole, line 2's end grip with it.
  CDocCadData moved;
  MakeLines(moved, 2);
  moved.BeginUndoStep(UNDO_MOVE_WITH_GRIPS);
  CUndoRecord& m = *moved.m_pPendingUndo;
  // This kind works with an offset and not with two points. The same (5, -1) applies to the
  // entities listed by id and to the grips listed by index, so undo must reverse both parts for
  // connected lines to stay joined.
  m.m_dValue1 = 5;
  m.m_dValue2 = -1;
  m.AddEntityId(1);
  At(moved, 1).Move(5, -1);
  m.m_gripIdsA = {2};
  m.m_gripIndicesA = {1};
  MoveGrips(At(moved, 2), 5, -1, {1});
  moved.PushUndo();
  const Fingerprint after = Take(moved.GetDrawing());
  ASSERT_TRUE(moved.Undo());
  EXPECT_EQ(At(moved, 1).GetExtents().left, 1.0);
  ASSERT_TRUE(At(moved, 2).GetEndPointPt(1, &end));
  EXPECT_EQ(std::pair(end.x, end.y), std::pair(2.0, 10.0));
  ASSERT_TRUE(moved.Redo());
  ExpectSame(Take(moved.GetDrawing()), after);
}

TEST(UndoStack, PropertyStepsGiveDimensionsTheirStyleCopiesBack) {
  CDocCadData doc;
  MakeLines(doc, 0);
  CCadEntity* dim = doc.GetDrawing().AddNew(nullptr);
  CDimStyle before;
  before.m_nPrecision = 1;
  dim->CreateLinearDim(CPoint2D(0, 0), CPoint2D(30, 0), CPoint2D(15, 10), 0.0, 1, 0.0, false, "", before);
  CDimStyle after = before;
  after.m_nPrecision = 3;
  after.m_fOverallScale = 2.0f;
  doc.BeginUndoStep(UNDO_PROPERTIES);
  CUndoRecord& r = *doc.m_pPendingUndo;
  CUndoActionItem& item = r.m_previous.emplace_back();
  item.m_nId = dim->GetId();
  // Copies the style before SetDimStyle replaces it. The old style is kept for each dimension, and
  // the new one once for the step.
  item.m_pDimStyle = std::make_unique<CDimStyle>(*dim->GetDimStyle());
  r.m_pNewDimStyle = std::make_unique<CDimStyle>(after);
  dim->SetDimStyle(after);
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  // Read through the pointer taken before the undo: a property step changes the dimension in place
  // and does not replace it.
  EXPECT_EQ(dim->GetDimStyle()->m_nPrecision, 1);
  EXPECT_FLOAT_EQ(dim->GetDimStyle()->m_fOverallScale, 1.0f);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(dim->GetDimStyle()->m_nPrecision, 3);
  EXPECT_FLOAT_EQ(dim->GetDimStyle()->m_fOverallScale, 2.0f);
}

TEST(UndoStack, PiecesOfAStepWithoutUndoStayDeletedWhenTheFirstEraseIsUndone) {
  CDocCadData doc;
  MakeLines(doc, 1);
  CCadEntity* poly = doc.GetDrawing().AddNew(nullptr);
  poly->AddPoint(0, 0);
  poly->AddPoint(10, 0);
  poly->AddArc3P(CPoint2D(), CPoint2D(15, 5), CPoint2D(10, 10));
  poly->m_nKind = KIND_POLYLINE;
  // Kept because the scaling below adds pieces to the list and the pointer is not used after it.
  const int32_t split = poly->GetId();
  // Scaled apart without an undo step, the polyline goes on as pieces.
  doc.GetDrawing().ScaleXYAll(CPoint2D(0, 0), 2.0, 1.0);
  ASSERT_TRUE(At(doc, split).IsDeleted());
  doc.EraseAt(0);
  doc.PushUndo();
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(At(doc, 1).IsDeleted());
  EXPECT_TRUE(At(doc, split).IsDeleted());
}
