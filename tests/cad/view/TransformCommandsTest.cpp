// The terminal operations of the transform commands on a CAD view without a window: what each
// does to the drawing, the undo step it records (kind, ids, parameters, name) and its message.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "CommandLineSupport.h"
#include "documents/UndoStack.h"
#include "drawing/model/HitIndex.h"

namespace {

// Rotations need the tolerance: the cosine of pi/2 as a double is about 6e-17, so a quarter turn
// of (100,0) leaves x slightly off 0.
constexpr double kEps = 1e-9;

// Coordinates of one end of an entity, 0 for the start and 1 for the far end. The check is EXPECT
// because gtest's fatal ASSERT only works in functions returning void; after a failure the test
// goes on with p.
CPoint2D End(const CCadEntity& e, int end) {
  CPoint2D p;
  EXPECT_TRUE(e.GetEndPointPt(end, &p));
  return p;
}

// A failure is reported at these lines, not at the caller's, so a test with several calls is told
// apart by the values printed.
void ExpectPoint(CPoint2D actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, kEps);
  EXPECT_NEAR(actual.y, y, kEps);
}

// The fixture's two lines, (0,0)-(100,0) and (0,0)-(0,50), after its print sheet.
struct TransformFixture : CommandLineFixture {
  // The lines belong to the base step: a step that appends records what comes after them.
  TransformFixture() { Data().DiscardPendingUndo(); }
  // A keyword run as the command line runs it after a terminal operation, once the command ended.
  void Run(const std::string& keyword) { view->ParseCommand(keyword, false); }
  CDocCadData& Data() { return *doc.GetData(); }
  // Counts from the end of the drawing: with the sheet and two lines, Line(0) is index 3 - 2 + 0 =
  // 1. Anything appended shifts it, so after one copy Line(0) is the second line and Line(1) the
  // copy.
  CCadEntity& Line(int n) { return *Drawing().GetAt(Drawing().GetSize() - 2 + n); }
  int Steps() { return Data().m_UndoStack.GetUndoCount(); }
  // Index 0 is the latest step, so read it after the operation under test and before any undo.
  CUndoRecord& Newest() { return *Data().m_UndoStack.GetUndoRecord(0); }
  std::string UndoName() { return Data().m_UndoStack.GetUndoName(); }
};

}  // namespace

TEST(TransformCommands, MoveIsOneStepOfKindOneWithIdsAndDisplacement) {
  TransformFixture f;
  // The sheet is passed over: only the two lines are counted as selected and touched below.
  f.Drawing().SelectAll(true, 1);
  const int steps = f.Steps();
  f.view->MoveSelection(10, 5);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.Newest().m_nKind, UNDO_MOVE);
  EXPECT_EQ(f.Newest().m_touched.size(), 2u);
  // Compared exactly, since the step keeps the displacement as it was passed in, with no
  // arithmetic on it.
  EXPECT_EQ(f.Newest().m_dValue1, 10.0);
  EXPECT_EQ(f.Newest().m_dValue2, 5.0);
  EXPECT_EQ(f.UndoName(), "Moving 2 objects");
  EXPECT_EQ(f.LastLine(), "Moved 2 objects");
  ExpectPoint(End(f.Line(0), 1), 110, 5);
  ExpectPoint(End(f.Line(1), 1), 10, 55);
  // The moved entities are the last operation's and stay selected.
  EXPECT_TRUE(f.Line(0).IsModified());
  EXPECT_EQ(f.Drawing().CountSelected(), 2);
  f.Run("U");
  ExpectPoint(End(f.Line(0), 1), 100, 0);
  ExpectPoint(End(f.Line(1), 1), 0, 50);
}

TEST(TransformCommands, MoveWithNothingSelectedStillPushesAnEmptyStep) {
  TransformFixture f;
  const int steps = f.Steps();
  f.view->MoveSelection(3, 3);
  // An empty selection is not refused: the step is pushed with no ids, and one undo is spent on
  // it.
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_TRUE(f.Newest().m_touched.empty());
  EXPECT_EQ(f.LastLine(), "Moved 0 objects");
  ExpectPoint(End(f.Line(0), 0), 0, 0);
}

TEST(TransformCommands, RotateInPlaceRecordsAngleAndCentreAndUndoes) {
  TransformFixture f;
  f.Line(0).SetSelected(true, 0);
  // The angle is in radians and turns counterclockwise, taking (100,0) to (0,100).
  f.view->RotateSelection(CPoint2D(0, 0), std::numbers::pi / 2, false);
  EXPECT_EQ(f.Newest().m_nKind, UNDO_ROTATE);
  EXPECT_DOUBLE_EQ(f.Newest().m_dValue1, std::numbers::pi / 2);
  ExpectPoint(f.Newest().m_pt1, 0, 0);
  EXPECT_EQ(f.UndoName(), "Rotating 1 objects");
  EXPECT_EQ(f.LastLine(), "Rotated 1 objects");
  ExpectPoint(End(f.Line(0), 1), 0, 100);
  f.Run("U");
  ExpectPoint(End(f.Line(0), 1), 100, 0);
}

TEST(TransformCommands, RotateWithCopyLeavesTheSelectionAndLastSelectsOnlyTheCopy) {
  TransformFixture f;
  f.Line(0).SetSelected(true, 0);
  const int size = f.Drawing().GetSize();
  f.view->RotateSelection(CPoint2D(0, 0), std::numbers::pi / 2, true);
  ASSERT_EQ(f.Drawing().GetSize(), size + 1);
  // Indexed by the size before the copy, because Line(0) no longer means the first line once an
  // entity is appended. With size 3, the original is at 1 and the copy at 3.
  CCadEntity& original = *f.Drawing().GetAt(size - 2);
  CCadEntity& copy = *f.Drawing().GetAt(size);
  EXPECT_TRUE(original.IsSelected());
  ExpectPoint(End(original, 1), 100, 0);
  EXPECT_FALSE(copy.IsSelected());
  ExpectPoint(End(copy, 1), 0, 100);
  // A copy step has no kind: it records the appended entities.
  EXPECT_EQ(f.Newest().m_nKind, UNDO_UNSPECIFIED);
  EXPECT_EQ(f.UndoName(), "Copying and rotating 1 objects");
  EXPECT_EQ(f.LastLine(), "Copied and rotated 1 objects");
  // Replaces the selection instead of adding to it: the original, selected until now, drops out
  // and the copy alone remains.
  f.Run("AI_SELLAST");
  EXPECT_EQ(f.Drawing().CountSelected(), 1);
  EXPECT_TRUE(copy.IsSelected());
  EXPECT_FALSE(original.IsSelected());
  f.Run("U");
  EXPECT_EQ(f.Drawing().GetSize(), size);
}

TEST(TransformCommands, ScaleByOneStillSavesEveryEntityState) {
  TransformFixture f;
  f.Drawing().SelectAll(true, 0);
  const int steps = f.Steps();
  f.view->ScaleSelection(CPoint2D(0, 0), 1.0, false);
  EXPECT_EQ(f.Steps(), steps + 1);
  // Unlike a move or rotation, a scale has no kind of its own here; it is stored as a change
  // holding the entities' earlier states. A factor of 1 takes the same path, with no shortcut.
  EXPECT_EQ(f.Newest().m_nKind, UNDO_CHANGE_WITH_ERASE);
  EXPECT_EQ(f.Newest().m_touched.size(), 2u);
  EXPECT_TRUE(f.Newest().GetSlot(CUndoRecord::SLOT_BEFORE).HasData());
  EXPECT_EQ(f.UndoName(), "Scaling 2 objects");
  EXPECT_EQ(f.LastLine(), "Scaled 2 objects");
}

TEST(TransformCommands, ScaleAboutABaseUndoesFromTheSavedStates) {
  TransformFixture f;
  f.Line(0).SetSelected(true, 0);
  // The base is the line's own far end, which therefore stays put, so the start is checked: 100 +
  // (0 - 100) * 0.5 = 50.
  f.view->ScaleSelection(CPoint2D(100, 0), 0.5, false);
  ExpectPoint(End(f.Line(0), 0), 50, 0);
  // The second line was not selected and must not follow.
  ExpectPoint(End(f.Line(1), 1), 0, 50);
  f.Run("U");
  ExpectPoint(End(f.Line(0), 0), 0, 0);
  f.Run("REDO");
  ExpectPoint(End(f.Line(0), 0), 50, 0);
}

TEST(TransformCommands, ScaleWithCopyAppendsTheScaledCopy) {
  TransformFixture f;
  // Bound before the copy is made, since Line(1) would name the copy afterwards. This relies on
  // entities keeping their address while the drawing grows.
  CCadEntity& original = f.Line(1);
  original.SetSelected(true, 0);
  f.view->ScaleSelection(CPoint2D(0, 0), 2.0, true);
  CCadEntity& copy = *f.Drawing().GetAt(f.Drawing().GetSize() - 1);
  ExpectPoint(End(copy, 1), 0, 100);
  ExpectPoint(End(original, 1), 0, 50);
  EXPECT_EQ(f.UndoName(), "Copying and scaling 1 objects");
  EXPECT_EQ(f.LastLine(), "Copied and scaled 1 objects");
}

TEST(TransformCommands, MirrorRefusesEqualPointsAndRecordsTheLineOtherwise) {
  TransformFixture f;
  f.Drawing().SelectAll(true, 0);
  const int steps = f.Steps();
  // Points only 0.01 apart count as equal: the call returns 0, pushes no step and moves nothing.
  EXPECT_EQ(f.view->MirrorSelection(CPoint2D(5, 5), CPoint2D(5, 5.01), false), 0);
  EXPECT_EQ(f.Steps(), steps);
  ExpectPoint(End(f.Line(0), 1), 100, 0);
  // About the y axis.
  EXPECT_EQ(f.view->MirrorSelection(CPoint2D(0, 0), CPoint2D(0, 1), false), 1);
  EXPECT_EQ(f.Newest().m_nKind, UNDO_MIRROR);
  ExpectPoint(f.Newest().m_pt2, 0, 1);
  ExpectPoint(End(f.Line(0), 1), -100, 0);
  EXPECT_EQ(f.UndoName(), "Mirroring of 2 objects");
  EXPECT_EQ(f.LastLine(), "Mirrored 2 objects");
  f.Run("U");
  ExpectPoint(End(f.Line(0), 1), 100, 0);
}

TEST(TransformCommands, MirrorWithCopySaysMirrored) {
  TransformFixture f;
  f.Drawing().SelectAll(true, 0);
  f.view->MirrorSelection(CPoint2D(0, 0), CPoint2D(1, 0), true);
  EXPECT_EQ(f.UndoName(), "Copying and mirroring 2 objects");
  EXPECT_EQ(f.LastLine(), "2 objects copied and mirrored");
  // The copies are appended in drawing order, so the last is that of the second line; about the x
  // axis its end (0,50) becomes (0,-50).
  CCadEntity& copy = *f.Drawing().GetAt(f.Drawing().GetSize() - 1);
  ExpectPoint(End(copy, 1), 0, -50);
}

TEST(TransformCommands, MoreThanTenGripSelectionsBecomePlain) {
  TransformFixture f;
  // Ten more lines on top of the fixture's two make twelve grip selections, over the limit of ten.
  for (int i = 0; i < 10; ++i) AddLine(f.Drawing(), i, 1, i, 2);
  f.Drawing().SelectAll(true, 1);
  f.view->MoveSelection(1, 0);
  EXPECT_EQ(f.Drawing().CountSelected(), 12);
  // Only the grip style is lost, all twelve stay selected. Line(1) is here the last line added in
  // the loop, not the fixture's.
  EXPECT_FALSE(f.Line(1).IsGripSelected());
}

TEST(TransformCommands, CommitDragDrawingAppendsTheCopiesUnselectedAsOneStep) {
  TransformFixture f;
  const int steps = f.Steps();
  // The last argument picks the temporary drawing. Number 0 is empty, so the commit returns 0,
  // reports it and leaves the history alone.
  EXPECT_EQ(f.view->CommitDragDrawingId(63081, 63089, 0), 0);
  EXPECT_EQ(f.LastLine(), "Action cannot be completed");
  EXPECT_EQ(f.Steps(), steps);
  CRBKCurves& drag = f.view->m_TempDrawing[2];
  AddLine(drag, 5, 5, 6, 6).SetSelected(true, 0);
  AddLine(drag, 7, 7, 8, 8).SetSelected(true, 0);
  // Taken just before the commit, so the two copies land at size and size + 1.
  const int size = f.Drawing().GetSize();
  EXPECT_EQ(f.view->CommitDragDrawingId(63081, 63089, 2), 1);
  ASSERT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_FALSE(f.Drawing().GetAt(size)->IsSelected());
  ExpectPoint(End(*f.Drawing().GetAt(size + 1), 1), 8, 8);
  // The commit empties the temporary drawing, so the same copies cannot be committed twice.
  EXPECT_TRUE(drag.IsEmpty());
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Copy of 2 objects");
  EXPECT_EQ(f.LastLine(), "Copied 2 objects");
  f.Run("U");
  EXPECT_EQ(f.Drawing().GetSize(), size);
}

TEST(TransformCommands, StretchMovesTheCollectedVerticesAsOneStep) {
  TransformFixture f;
  // With no vertices collected there is nothing to stretch, and the call returns 0.
  EXPECT_EQ(f.view->StretchVertices(CPoint2D(100, 0), CPoint2D(110, 5)), 0);
  // Each entry names an entity, one of its vertices and that vertex's position. Only the far ends
  // are collected, so the shared corner at (0,0) stays; nothing has to be selected.
  f.view->m_HitIndex.Add(f.Line(0).GetId(), 1, CPoint2D(100, 0));
  f.view->m_HitIndex.Add(f.Line(1).GetId(), 1, CPoint2D(0, 50));
  const int steps = f.Steps();
  EXPECT_EQ(f.view->StretchVertices(CPoint2D(100, 0), CPoint2D(110, 5)), 1);
  EXPECT_EQ(f.Steps(), steps + 1);
  ExpectPoint(End(f.Line(0), 0), 0, 0);
  ExpectPoint(End(f.Line(0), 1), 110, 5);
  // Every collected vertex moves by the difference of the two points, (10,5), wherever it lies:
  // (0,50) goes to (10,55).
  ExpectPoint(End(f.Line(1), 1), 10, 55);
  EXPECT_EQ(f.UndoName(), "Moving 2 vertices");
  EXPECT_EQ(f.LastLine(), "Moved 2 vertices");
  f.Run("U");
  ExpectPoint(End(f.Line(0), 1), 100, 0);
  ExpectPoint(End(f.Line(1), 1), 0, 50);
}
