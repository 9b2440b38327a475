// A long random edit session over a drawing holding every entity kind: each step is saved and
// read back to the same bytes, and undoing every step gives back the first drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/BlockInsert.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "support/DocTestSupport.h"
#include "support/EntityBuilders.h"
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

// Each live entity's extents by id, as the drawing's saved file shows them once read: a
// dimension's label joins its extents only when drawn, so the drawing itself would answer by what
// was last drawn.
std::map<int32_t, CExtents2D> FileExtents(CRBKCurves& d) {
  CRBKCurves reopened;
  Load(reopened, streamtest::SavedBytes(d));
  std::map<int32_t, CExtents2D> out;
  for (int i = 0; i < reopened.GetSize(); ++i)
    if (!reopened.GetAt(i)->IsDeleted()) out[reopened.GetAt(i)->GetId()] = reopened.GetAt(i)->GetExtents();
  return out;
}

}  // namespace

TEST_F(UndoSession, FiveHundredRandomStepsReopenAsSavedAndUndoBackToTheStart) {
  std::mt19937 rng(101);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  doc.SetUndoLimit(1000);
  CRBKCurves& d = doc.GetDrawing();
  {
    // The session starts from the drawing's first file.
    CRBKCurves built;
    streamtest::BuildEveryKind(built);
    Load(d, streamtest::SavedBytes(built));
  }
  const std::map<int32_t, CExtents2D> first = FileExtents(d);
  std::vector<int32_t> ids;
  for (const auto& [id, box] : first) ids.push_back(id);

  int pushed = 0;
  for (int step = 0; step < 500; ++step) {
    SCOPED_TRACE(step);
    const int32_t id = ids[pick(static_cast<int>(ids.size()))];
    CCadEntity& e = *d.FindById(id);
    const CPoint2D at(pick(41) - 20, pick(41) - 20);
    const int what = pick(8);
    if (what == 6 && pushed > 0) {
      ASSERT_TRUE(doc.Undo());
      --pushed;
    } else if (what == 7 && doc.m_UndoStack.GetRedoCount() > 0) {
      ASSERT_TRUE(doc.Redo());
      ++pushed;
    } else {
      const int kinds[] = {UNDO_MOVE, UNDO_ROTATE, UNDO_SCALE, UNDO_MIRROR, UNDO_CHANGE, UNDO_CHANGE};
      const int kind = kinds[what % 6];
      doc.BeginUndoStep(kind);
      CUndoRecord& r = *doc.m_pPendingUndo;
      // A state step lists the entity as it saves it.
      if (kind != UNDO_CHANGE) r.AddEntityId(id);
      r.m_pt1 = at;
      switch (what % 6) {
        case 0:
          r.m_dValue1 = pick(21) - 10;
          r.m_dValue2 = pick(21) - 10;
          e.Move(r.m_dValue1, r.m_dValue2);
          break;
        case 1:
          r.m_dValue1 = (pick(7) - 3) * 0.25;
          e.Rotate(at, r.m_dValue1);
          break;
        case 2:
          // Factors of two keep float sizes exact both ways.
          r.m_dValue1 = pick(2) ? 2.0 : 0.5;
          e.Scale(at, r.m_dValue1);
          break;
        case 3:
          r.m_pt2 = CPoint2D(at.x + 1 + pick(5), at.y + pick(5));
          e.Mirror(r.m_pt1, r.m_pt2);
          break;
        case 4:
          r.SaveEntityBefore(e, 1);
          StretchVertices(e, pick(5) - 2, pick(5) - 2, {static_cast<uint32_t>(pick(3))});
          break;
        default: {
          r.SaveEntityBefore(e, 1);
          CPointList grips;
          e.GetGrips(grips, 1);
          if (grips.GetSize() > 0) {
            const int i = pick(grips.GetSize());
            MovePrimaryGrip(e, grips.GetAt(i)->x + pick(5) - 2, grips.GetAt(i)->y + pick(5) - 2, i);
          }
          break;
        }
      }
      doc.PushUndo();
      ++pushed;
    }
    const std::vector<uint8_t> bytes = streamtest::SavedBytes(d);
    CRBKCurves reopened;
    platform::CMemoryFile file(bytes);
    ASSERT_EQ(reopened.Load(file, false, true, false, false), platform::EReadStatus::ok);
    if (streamtest::SavedBytes(reopened) != bytes) {
      // Name the first entity whose record reads back to other bytes.
      for (int i = 0; i < d.GetSize() && i < reopened.GetSize(); ++i) {
        platform::CMemoryFile a, b;
        d.GetAt(i)->Write(a);
        reopened.GetAt(i)->Write(b);
        if (a.GetData() != b.GetData()) {
          size_t k = 0;
          while (k < a.GetData().size() && k < b.GetData().size() && a.GetData()[k] == b.GetData()[k]) ++k;
          ADD_FAILURE() << "entity " << d.GetAt(i)->GetId() << " kind " << d.GetAt(i)->GetType()
                        << " (reopened " << reopened.GetAt(i)->GetId() << ") after step kind " << what
                        << " of " << id << " differs at byte " << k << " of " << a.GetData().size();
          break;
        }
      }
      FAIL();
    }
  }

  while (doc.Undo()) {
  }
  const std::map<int32_t, CExtents2D> last = FileExtents(d);
  ASSERT_EQ(last.size(), first.size());
  for (const auto& [id, box] : first) {
    SCOPED_TRACE(id);
    const CExtents2D& now = last.at(id);
    EXPECT_NEAR(now.left, box.left, 1e-9);
    EXPECT_NEAR(now.bottom, box.bottom, 1e-9);
    EXPECT_NEAR(now.right, box.right, 1e-9);
    EXPECT_NEAR(now.top, box.top, 1e-9);
  }
}
