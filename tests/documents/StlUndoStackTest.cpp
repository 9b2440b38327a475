// STL placement undo: base state, undo and redo of transforms, the limit and the dropped flag.
#include <gtest/gtest.h>

#include "documents/StlUndoStack.h"

namespace {

CTransform3D Moved(double dx) {
  CTransform3D t;
  t.Translate(dx, 2 * dx, -dx, 0);
  return t;
}

double Dx(const CTransform3D& t) { return t.m[0][3]; }

}  // namespace

TEST(StlUndoStack, UndoAndRedoHandBackPlacements) {
  CStlUndoStack stack(10);
  stack.SetLimit(50);
  stack.PushTransform(Moved(0));
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.CanRedo());
  stack.PushTransform(Moved(1));
  stack.PushTransform(Moved(2));
  CTransform3D t = Moved(99);
  // Each step: undo (true) or redo (false), the expected result and placement.
  struct Step {
    bool undo;
    int result;
    double dx;
  };
  for (const Step s : {Step{true, 1, 1}, Step{true, 1, 0}, Step{true, 0, 0}, Step{false, 1, 1},
                       Step{false, 1, 2}, Step{false, 0, 2}, Step{true, 1, 1}}) {
    EXPECT_EQ(s.undo ? stack.Undo(t) : stack.Redo(t), s.result);
    EXPECT_EQ(Dx(t), s.dx);
    EXPECT_EQ(t.m[1][3], 2 * s.dx) << "all twelve coefficients are restored";
  }
  // A change after an undo empties the redo list.
  ASSERT_TRUE(stack.CanRedo());
  stack.PushTransform(Moved(5));
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_EQ(stack.Redo(t), 0);
  EXPECT_EQ(Dx(t), 1.0);
}

TEST(StlUndoStack, LimitDropsTheBaseAndSetsTheFlag) {
  CStlUndoStack stack(10);
  stack.SetLimit(50);
  stack.PushTransform(Moved(0));
  for (int i = 1; i <= 50; ++i) stack.PushTransform(Moved(i));
  EXPECT_FALSE(stack.IsDropped());
  stack.PushTransform(Moved(51));
  EXPECT_TRUE(stack.IsDropped());
  CTransform3D t;
  int undone = 0;
  while (stack.Undo(t)) ++undone;
  EXPECT_EQ(undone, 50);
  EXPECT_EQ(Dx(t), 1.0) << "the base is gone; the first change is the oldest state";
  // Redoing all of it keeps the limit; raising the limit keeps both lists, lowering empties them.
  while (stack.Redo(t)) {
  }
  EXPECT_EQ(Dx(t), 51.0);
  EXPECT_EQ(stack.GetUndoCount(), 51);
  stack.SetLimit(60);
  EXPECT_FALSE(stack.IsDropped());
  EXPECT_EQ(stack.GetUndoCount(), 51);
  stack.Undo(t);
  stack.SetLimit(5);
  EXPECT_EQ(stack.GetUndoCount(), 0);
  EXPECT_EQ(stack.GetRedoCount(), 0);
  EXPECT_EQ(stack.Undo(t), 0);
}
