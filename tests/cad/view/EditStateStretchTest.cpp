// The vertex stretch through the mouse: Shift-chosen grips, the press on a grip that starts the
// stretch, and the final click (or a new base point first) that moves the chosen vertices as one
// undo step.
#include <gtest/gtest.h>

#include "EditStateTestSupport.h"
#include "drawing/model/HitIndex.h"

namespace {

// Line a alone selected with grips, its end (200, 100) chosen with Shift, then pressed without
// Shift: the stretch waits for its final point.
struct StretchFixture : EditFixture {
  StretchFixture() {
    b.SetSelected(false, 0);
    a.SetSelected(true, 1);
    ClickAt(CPoint2D(200, 100), true);
    EXPECT_EQ(view->m_HitIndex.GetSize(), 1);
    steps = Steps();
    ClickAt(CPoint2D(200, 100));
  }
  int steps = 0;
};

}  // namespace

TEST(EditStateStretch, PressOnAGripStartsTheStretchAndTheClickMovesTheVertexByClickMinusFirst) {
  StretchFixture f;
  EXPECT_EQ(f.view->m_nCommand, 80);
  EXPECT_EQ(f.view->m_nInputState, 316);
  EXPECT_EQ(f.LastLine(), "Specify final point or [Base point]: ");
  // A copy of the stretched entity, with its id, unselected.
  ASSERT_EQ(f.view->m_TempDrawing[3].GetSize(), 1);
  EXPECT_EQ(f.view->m_TempDrawing[3].GetAt(0)->GetId(), f.a.GetId());
  EXPECT_FALSE(f.view->m_TempDrawing[3].GetAt(0)->IsSelected());
  // The starting press changed nothing.
  EXPECT_EQ(f.Steps(), f.steps);
  const CPoint2D first = f.view->m_ptFirst;
  const CPoint2D click = f.ClickAt(CPoint2D(250, 150));
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.Steps(), f.steps + 1);
  EXPECT_EQ(f.UndoName(), "Moving 1 vertices");
  EXPECT_TRUE(f.Shows("Moved 1 vertices"));
  ExpectPoint(End(f.a, 0), 100, 100);
  ExpectPoint(End(f.a, 1), 200 + click.x - first.x, 100 + click.y - first.y);
  f.Type("U");
  ExpectPoint(End(f.a, 1), 200, 100);
}

TEST(EditStateStretch, BasePointAsksANewBaseFirst) {
  StretchFixture f;
  f.Type("B");
  EXPECT_EQ(f.view->m_nInputState, 317);
  EXPECT_EQ(f.LastLine(), "Specify base point: ");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, 316);
  EXPECT_EQ(f.LastLine(), "Specify final point or [Base point]: ");
  f.Type("10,30");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.Steps(), f.steps + 1);
  ExpectPoint(End(f.a, 1), 210, 130);
}
