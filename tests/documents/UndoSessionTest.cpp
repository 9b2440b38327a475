// A long random edit session over a drawing holding every entity kind: each step is saved and
// read back to the same bytes, and undoing every step gives back the first drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/BlockInsert.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"
#include "support/EntityBuilders.h"
#include "support/ScopedValue.h"
#include "support/TextFixture.h"

namespace {

class UndoSession : public TextTest {
 protected:
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
};

void Load(CRBKCurves& d, const std::vector<uint8_t>& bytes) {
  platform::CMemoryFile file(bytes);
  ASSERT_EQ(d.Load(file, false, true, false, false), platform::EReadStatus::ok);
}

// What undoing must give back of one entity: its kind, the size of its record, its primary grips
// and its path's vertices and extents, as the saved file holds them once read.
struct EntityState {
  int kind = 0;
  size_t recordSize = 0;
  std::vector<double> numbers;
};

std::map<int32_t, EntityState> FileStates(CRBKCurves& d) {
  CRBKCurves reopened;
  Load(reopened, streamtest::SavedBytes(d));
  std::map<int32_t, EntityState> out;
  for (int i = 0; i < reopened.GetSize(); ++i) {
    CCadEntity& e = *reopened.GetAt(i);
    if (e.IsDeleted()) continue;
    EntityState& s = out[e.GetId()];
    s.kind = e.GetType();
    platform::CMemoryFile record;
    e.Write(record);
    s.recordSize = record.GetData().size();
    CPointList grips, vertices;
    e.GetGrips(grips, 1);
    e.GetVertices(vertices);
    for (const CPointList* list : {&grips, &vertices})
      for (int k = 0; k < list->GetSize(); ++k) {
        s.numbers.push_back(list->GetAt(k)->x);
        s.numbers.push_back(list->GetAt(k)->y);
      }
    const CExtents2D box = e.GetExtents();
    s.numbers.insert(s.numbers.end(), {box.left, box.bottom, box.right, box.top});
  }
  return out;
}

// Saved, reopened and saved again, the drawing gives the same bytes; else the first entity whose
// record reads back to other bytes is named.
void ExpectReopensAsSaved(CRBKCurves& d, const std::string& step) {
  const std::vector<uint8_t> bytes = streamtest::SavedBytes(d);
  CRBKCurves reopened;
  platform::CMemoryFile file(bytes);
  ASSERT_EQ(reopened.Load(file, false, true, false, false), platform::EReadStatus::ok);
  // The extents a file's header records are exactly those of the drawing read back.
  const CExtents2D stored = d.GetStoredExtents();
  CExtents2D read;
  reopened.GetExtents(read, false);
  for (const auto& [a, b] : {std::pair{stored.left, read.left},
                             {stored.bottom, read.bottom},
                             {stored.right, read.right},
                             {stored.top, read.top}})
    EXPECT_EQ(a, b) << step;
  if (streamtest::SavedBytes(reopened) == bytes) return;
  for (int i = 0; i < d.GetSize() && i < reopened.GetSize(); ++i) {
    platform::CMemoryFile a, b;
    d.GetAt(i)->Write(a);
    reopened.GetAt(i)->Write(b);
    if (a.GetData() != b.GetData()) {
      size_t k = 0;
      while (k < a.GetData().size() && k < b.GetData().size() && a.GetData()[k] == b.GetData()[k]) ++k;
      ADD_FAILURE() << "entity " << d.GetAt(i)->GetId() << " kind " << d.GetAt(i)->GetType() << " after "
                    << step << " differs at byte " << k << " of " << a.GetData().size();
      return;
    }
  }
  ADD_FAILURE() << "the drawing reads back to other bytes after " << step;
}

class UndoSessionSeeds : public UndoSession, public testing::WithParamInterface<unsigned> {};

std::vector<uint8_t> RecordBytes(const CCadEntity& e) {
  platform::CMemoryFile file;
  e.Write(file);
  return file.GetData();
}

}  // namespace

// A reflected text is made readable again (turned by pi, its flags toggled), which a second
// reflection does not always take back: undo gives the record back as it was, whichever way the
// text ran and reflected texts are shown.
TEST_F(UndoSession, ReflectedTextsAndAttributesComeBackOnUndo) {
  const std::pair<CPoint2D, CPoint2D> axes[] = {{CPoint2D(0, 0), CPoint2D(0, 5)},
                                                {CPoint2D(1, 1), CPoint2D(4, 2.3)}};
  for (const int mirrorText : {0, 1}) {
    const testsupport::ScopedValue shown(g_Options.m_nMirrText, mirrorText);
    for (const bool attribute : {false, true})
      for (const double angle : {2.0, 0.4, -2.5, std::numbers::pi / 2})
        for (const auto& [p1, p2] : axes) {
          SCOPED_TRACE(testing::Message() << mirrorText << " " << attribute << " " << angle << " " << p2.y);
          CDocCadData doc;
          doc.AttachDrawing(std::string(), nullptr);
          CCadEntity& e = *doc.GetDrawing().AddNew(nullptr);
          if (attribute)
            e.SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3), angle,
                           0.0, 2.5, 3, CTextStyle());
          else
            e.SetText("Rib", CPoint2D(4, 3), angle, 0.0, 2.5, 0, CTextStyle());
          const int32_t id = e.GetId();
          const std::vector<uint8_t> before = RecordBytes(e);
          doc.BeginUndoStep(UNDO_MIRROR);
          doc.m_pPendingUndo->m_pt1 = p1;
          doc.m_pPendingUndo->m_pt2 = p2;
          doc.m_pPendingUndo->AddTransformedEntity(e, 1);
          ASSERT_TRUE(e.Mirror(p1, p2));
          doc.PushUndo();
          const std::vector<uint8_t> after = RecordBytes(*doc.GetDrawing().FindById(id));
          for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(doc.Undo());
            EXPECT_EQ(RecordBytes(*doc.GetDrawing().FindById(id)), before);
            ASSERT_TRUE(doc.Redo());
            EXPECT_EQ(RecordBytes(*doc.GetDrawing().FindById(id)), after);
          }
        }
  }
}

// Moves, turns, scales (uniform by powers of two, which float sizes undo exactly, and by separate
// X and Y factors), reflections about slanted, vertical and horizontal axes, stretches and grip
// drags with non-integer values, undone and redone at random.
TEST_P(UndoSessionSeeds, RandomStepsReopenAsSavedAndUndoBackToTheStart) {
  std::mt19937 rng(GetParam());
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Multiples of 0.13, about -lo to lo.
  auto value = [&](int lo) { return (pick(16 * lo + 1) - 8 * lo) * 0.13; };
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  doc.SetUndoLimit(1000);
  CRBKCurves& d = doc.GetDrawing();
  {
    CRBKCurves built;
    streamtest::BuildEveryKind(built);
    Load(d, streamtest::SavedBytes(built));
  }
  const std::map<int32_t, EntityState> first = FileStates(d);
  std::vector<int32_t> ids;
  for (const auto& [id, state] : first) ids.push_back(id);

  const char* const names[] = {"move", "turn", "scale", "mirror",  "stretch",
                               "grip", "undo", "redo",  "xy scale"};
  int pushed = 0;
  for (int step = 0; step < 500; ++step) {
    const int32_t id = ids[pick(static_cast<int>(ids.size()))];
    CCadEntity* found = d.FindById(id);
    ASSERT_NE(found, nullptr);
    CCadEntity& e = *found;
    const CPoint2D at(value(20), value(20));
    const int what = pick(9);
    const std::string trace =
        std::string(names[what]) + " of " + std::to_string(id) + " at step " + std::to_string(step);
    SCOPED_TRACE(trace);
    if (what == 6) {
      if (pushed == 0) continue;
      ASSERT_TRUE(doc.Undo());
      --pushed;
    } else if (what == 7) {
      if (doc.m_UndoStack.GetRedoCount() == 0) continue;
      ASSERT_TRUE(doc.Redo());
      ++pushed;
    } else {
      const int kinds[] = {UNDO_MOVE,   UNDO_ROTATE, UNDO_SCALE, UNDO_MIRROR,           UNDO_CHANGE,
                           UNDO_CHANGE, 0,           0,          UNDO_CHANGE_WITH_ERASE};
      doc.BeginUndoStep(kinds[what]);
      CUndoRecord& r = *doc.m_pPendingUndo;
      r.m_pt1 = at;
      switch (what) {
        case 0:
          r.AddTransformedEntity(e, 1);
          r.m_dValue1 = value(10);
          r.m_dValue2 = value(10);
          e.Move(r.m_dValue1, r.m_dValue2);
          break;
        case 1:
          r.AddTransformedEntity(e, 1);
          r.m_dValue1 = value(3);
          e.Rotate(at, r.m_dValue1);
          break;
        case 2:
          r.AddTransformedEntity(e, 1);
          r.m_dValue1 = pick(2) ? 2.0 : 0.5;
          e.Scale(at, r.m_dValue1);
          break;
        case 3: {
          r.AddTransformedEntity(e, 1);
          // Slanted, vertical or horizontal.
          const int axis = pick(3);
          const double length = 1.0 + pick(5) * 0.75;
          r.m_pt2 = axis == 0   ? CPoint2D(at.x + length, at.y + value(3))
                    : axis == 1 ? CPoint2D(at.x, at.y + length)
                                : CPoint2D(at.x + length, at.y);
          e.Mirror(r.m_pt1, r.m_pt2);
          break;
        }
        case 4:
          r.SaveEntityBefore(e, 1);
          StretchVertices(e, value(2), value(2), {static_cast<uint32_t>(pick(3))});
          break;
        case 5: {
          r.SaveEntityBefore(e, 1);
          CPointList grips;
          e.GetGrips(grips, 1);
          if (grips.GetSize() > 0) {
            const int i = pick(grips.GetSize());
            MovePrimaryGrip(e, grips.GetAt(i)->x + value(2), grips.GetAt(i)->y + value(2), i);
          }
          break;
        }
        default: {
          // Separate factors, negative ones included: the states before are what undo restores.
          const double factors[] = {-1.5, -0.8, 0.6, 1.25, 1.7, 2.4};
          e.ScaleXY(at, factors[pick(6)], factors[pick(6)], &d, &r, 1);
          break;
        }
      }
      doc.PushUndo();
      // As the commands do after their step.
      d.InvalidateExtents();
      ++pushed;
    }
    ExpectReopensAsSaved(d, trace);
    if (HasFailure()) return;
  }

  while (doc.Undo()) {
  }
  const std::map<int32_t, EntityState> last = FileStates(d);
  ASSERT_EQ(last.size(), first.size());
  for (const auto& [id, state] : first) {
    SCOPED_TRACE("entity " + std::to_string(id) + " kind " + std::to_string(state.kind));
    const EntityState& now = last.at(id);
    EXPECT_EQ(now.kind, state.kind);
    EXPECT_EQ(now.recordSize, state.recordSize);
    ASSERT_EQ(now.numbers.size(), state.numbers.size());
    for (size_t k = 0; k < state.numbers.size(); ++k)
      EXPECT_NEAR(now.numbers[k], state.numbers[k], 1e-9) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoSessionSeeds, testing::Values(11u, 101u, 202u, 303u, 404u, 505u, 606u));
