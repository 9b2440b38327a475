// Every grip of every entity kind dragged in a drawing holding one entity of each kind: the drag
// edits its own entity only, the edit reads back from the saved file as it was written, and one
// undo gives back the file's bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/model/BlockInsert.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "support/DocTestSupport.h"
#include "support/EntityBuilders.h"
#include "support/TextFixture.h"

namespace {

class GripDragUndo : public TextTest {
 protected:
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
};

std::vector<uint8_t> Record(const CCadEntity& e) {
  platform::CMemoryFile file;
  e.Write(file);
  return file.GetData();
}

// The grips a drag may take, as (primary, secondary) index pairs.
std::vector<std::pair<int, int>> GripsOf(CCadEntity& e) {
  std::vector<std::pair<int, int>> out;
  CPointList primary;
  e.GetGrips(primary, 1);
  for (int i = 0; i < primary.GetSize(); ++i) out.emplace_back(i, -1);
  e.BuildSecondaryGrips(nullptr);
  for (int j = 0; j < e.m_Grips.GetSize(); ++j) out.emplace_back(-1, j);
  return out;
}

CPoint2D GripAt(CCadEntity& e, std::pair<int, int> g) {
  CPointList grips;
  if (g.first >= 0) {
    e.GetGrips(grips, 1);
    return *grips.GetAt(g.first);
  }
  e.BuildSecondaryGrips(nullptr);
  return *e.m_Grips.GetAt(g.second);
}

}  // namespace

TEST_F(GripDragUndo, EveryGripOfEveryKindEditsItsEntityOnlyAndOneUndoGivesBackTheBytes) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  doc.SetUndoLimit(10000);
  CRBKCurves& d = doc.GetDrawing();
  {
    CRBKCurves built;
    streamtest::BuildEveryKind(built);
    platform::CMemoryFile file(streamtest::SavedBytes(built));
    ASSERT_EQ(d.Load(file, false, true, false, false), platform::EReadStatus::ok);
  }
  // The builders' table references are repaired as every undo step repairs them.
  RepairEntityTableRefs(d);
  const std::vector<uint8_t> first = streamtest::SavedBytes(d);
  std::vector<int32_t> ids;
  for (int k = 0; k < d.GetSize(); ++k) ids.push_back(d.GetAt(k)->GetId());

  int drags = 0;
  std::vector<std::array<int, 3>> unchanged;
  for (const int32_t id : ids) {
    const int kind = d.FindById(id)->GetType();
    for (const auto& grip : GripsOf(*d.FindById(id))) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " grip " << grip.first << "/" << grip.second);
      std::vector<std::vector<uint8_t>> others;
      for (const int32_t other : ids)
        if (other != id) others.push_back(Record(*d.FindById(other)));
      CCadEntity& e = *d.FindById(id);
      const std::vector<uint8_t> before = Record(e);
      const CPoint2D at = GripAt(e, grip);
      doc.BeginUndoStep(UNDO_CHANGE);
      doc.m_pPendingUndo->SaveEntityBefore(e, 1);
      MoveGrip(e, at.x + 3.0, at.y + 2.0, grip.first, grip.second);
      doc.PushUndo();
      ++drags;
      const std::vector<uint8_t> after = Record(e);
      if (after == before) unchanged.push_back({kind, grip.first, grip.second});

      // Nothing but the dragged entity changed.
      size_t n = 0;
      for (const int32_t other : ids)
        if (other != id) {
          EXPECT_EQ(Record(*d.FindById(other)), others[n++]) << "entity " << other;
        }

      // The edit reads back as written.
      const std::vector<uint8_t> bytes = streamtest::SavedBytes(d);
      CRBKCurves reopened;
      platform::CMemoryFile file(bytes);
      ASSERT_EQ(reopened.Load(file, false, true, false, false), platform::EReadStatus::ok);
      EXPECT_EQ(streamtest::SavedBytes(reopened), bytes);

      ASSERT_TRUE(doc.Undo());
      EXPECT_EQ(Record(*d.FindById(id)), before);

      ASSERT_EQ(streamtest::SavedBytes(d), first);
    }
  }
  // The drags the kinds' rules leave without effect: the corners of a smart shape symmetric both
  // ways and its handles 8 and 9, a print area's secondary grips, a tolerance frame's first corner.
  const std::vector<std::array<int, 3>> expected = {
      {KIND_SMART_SHAPE, 0, -1}, {KIND_SMART_SHAPE, 1, -1}, {KIND_SMART_SHAPE, 2, -1},
      {KIND_SMART_SHAPE, 3, -1}, {KIND_SMART_SHAPE, -1, 8}, {KIND_SMART_SHAPE, -1, 9},
      {KIND_PRINT_AREA, -1, 0},  {KIND_PRINT_AREA, -1, 1},  {KIND_PRINT_AREA, -1, 2},
      {KIND_PRINT_AREA, -1, 3},  {KIND_PRINT_AREA, -1, 4},  {KIND_DIM_TOLERANCE, 0, -1}};
  EXPECT_EQ(unchanged, expected);
  EXPECT_GT(drags, 100);
}
