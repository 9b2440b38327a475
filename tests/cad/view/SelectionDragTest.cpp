// Direct manipulation with no command running, driven by presses, moves and releases: dragging the
// selection, hot grips, and the start of a vertex stretch after Shift-chosen grips.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "ClickTestSupport.h"
#include "cad/view/MouseMoveShared.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/CornerRounding.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkPoly.h"

namespace {

// Sends presses, moves and releases through the view's own mouse handlers while a fake clock moves
// on. A test builds and selects its entities, calls Settle and only then reads Steps, so that the
// difference afterwards counts the gesture alone.
struct DragFixture : ClickFixture {
  // The entities belong to the base step.
  void Settle() { doc.GetData()->DiscardPendingUndo(); }
  // The line (100,100)-(200,100) selected with grips, in the base step.
  CCadEntity& GripLine() {
    CCadEntity& e = Line(100, 100, 200, 100);
    e.SetSelected(true, 1);
    // Comes after the selection, so that neither the new line nor its selection ends up in the
    // undo step of the edit under test.
    Settle();
    return e;
  }
  int Steps() { return doc.GetData()->m_UndoStack.GetUndoCount(); }
  std::string UndoName() { return doc.GetData()->m_UndoStack.GetUndoName(); }
  int UndoKind() { return doc.GetData()->m_UndoStack.GetUndoRecord(0)->m_nKind; }
  // The world point is turned into whole pixels, as from a real mouse, so the view may work with a
  // slightly different point. Tests therefore compare with the point the view recorded, or allow a
  // tolerance of 2.
  SMouseInput Input(CPoint2D world, bool lbutton, bool shift = false) {
    int x = 0, y = 0;
    Pixel(world, x, y);
    SMouseInput in = At(x, y, shift);
    in.lbutton = lbutton;
    return in;
  }
  void Move(CPoint2D world, bool lbutton) {
    clock.Advance(30);
    view->OnMouseMove(Input(world, lbutton));
  }
  void Press(CPoint2D world, bool shift = false) {
    // Presses are 1000 apart on the fake clock, against 30 for moves and releases, so two presses
    // in a row never come close together in time.
    clock.Advance(1000);
    // The cursor arrives with the button up before it goes down, so the view has handled a move at
    // this point when the press comes.
    view->OnMouseMove(Input(world, false, shift));
    view->OnLButtonDown(Input(world, true, shift));
  }
  void Release(CPoint2D world) {
    clock.Advance(30);
    view->OnLButtonUp(Input(world, false));
  }
  void ClickAt(CPoint2D world, bool shift = false) {
    Press(world, shift);
    Release(world);
  }
  bool Shows(const std::string& text) const { return panel.GetPanelText().find(text) != std::string::npos; }
};

// End 0 is the start and 1 the other end. An entity without such an end fails the check, and the
// test goes on with a default point.
CPoint2D End(const CCadEntity& e, int end) {
  CPoint2D p;
  EXPECT_TRUE(e.GetEndPointPt(end, &p));
  return p;
}

}  // namespace

TEST(SelectionDrag, TwoSelectedEntitiesMoveByOneVectorAsOneStepOfKindOne) {
  DragFixture f;
  CCadEntity& a = f.Line(100, 100, 200, 100);
  CCadEntity& b = f.Line(100, 150, 100, 250);
  // Selected without grips, so the press at the middle of the first line starts a drag of the
  // selection and not a grip edit.
  a.SetSelected(true, 0);
  b.SetSelected(true, 0);
  f.Settle();
  const int steps = f.Steps();
  const CPoint2D a0 = End(a, 0), a1 = End(a, 1), b1 = End(b, 1);
  f.Press(CPoint2D(150, 100));
  EXPECT_EQ(f.view->m_nPressKind, 1);
  // The first move with the button held turns the armed press into the drag command; the next one
  // only carries it further.
  f.Move(CPoint2D(170, 130), true);
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_DRAG_SELECTION);
  f.Move(CPoint2D(190, 140), true);
  // The drag copy follows; the drawing stays until the drop.
  ASSERT_EQ(f.view->m_TempDrawing[2].GetSize(), 2);
  EXPECT_NEAR(End(a, 0).x, a0.x, 1e-9);
  EXPECT_EQ(f.view->m_TempEntity[1].GetType(), KIND_LINE);
  f.Release(CPoint2D(190, 140));
  const double dx = End(a, 0).x - a0.x, dy = End(a, 0).y - a0.y;
  // From the press at (150, 100) to the drop at (190, 140) the vector is (40, 40), give or take
  // the rounding to pixels. The other ends have to follow the measured vector exactly, hence the
  // 1e-9 below.
  EXPECT_NEAR(dx, 40.0, 2.0);
  EXPECT_NEAR(dy, 40.0, 2.0);
  EXPECT_NEAR(End(a, 1).x - a1.x, dx, 1e-9);
  EXPECT_NEAR(End(b, 1).x - b1.x, dx, 1e-9);
  EXPECT_NEAR(End(b, 1).y - b1.y, dy, 1e-9);
  // Both lines go into one step, so the single undo below brings both back.
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoKind(), UNDO_MOVE);
  EXPECT_EQ(f.UndoName(), "Moving 2 objects");
  EXPECT_TRUE(f.Shows("Moved 2 objects"));
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_TRUE(f.view->m_TempDrawing[2].IsEmpty());
  f.Type("U");
  EXPECT_NEAR(End(a, 0).x, a0.x, 1e-9);
  EXPECT_NEAR(End(b, 1).y, b1.y, 1e-9);
}

TEST(SelectionDrag, TheVectorHoldsWhenDrawingOrderIsNotIdOrder) {
  DragFixture f;
  CCadEntity& a = f.Line(100, 100, 200, 100);
  const int32_t aId = a.GetId();
  // A newer entity in front of the drawing: the drag copy, kept by id, starts with the other one.
  CCadEntity& front = *f.Drawing().InsertNewFirst();
  front.SetLinePath(100, 200, 200, 250);
  // The kind and the pickable mark are set by hand here, because this entity does not come from
  // the fixture's Line helper.
  front.m_nKind = KIND_LINE;
  front.SetPickable(true);
  const int32_t frontId = front.GetId();
  // Guards the premise of the test: the entity that stands first in the drawing must have the
  // higher id.
  ASSERT_GT(frontId, aId);
  for (const int32_t id : {aId, frontId}) f.Drawing().FindById(id)->SetSelected(true, 0);
  f.Settle();
  const CPoint2D a0 = End(*f.Drawing().FindById(aId), 0), f0 = End(*f.Drawing().FindById(frontId), 0);
  f.Press(CPoint2D(150, 100));
  f.Move(CPoint2D(160, 100), true);
  f.Move(CPoint2D(180, 120), true);
  f.Release(CPoint2D(180, 120));
  const CPoint2D a1 = End(*f.Drawing().FindById(aId), 0), f1 = End(*f.Drawing().FindById(frontId), 0);
  // The press at (150, 100) and the drop at (180, 120) give (30, 20).
  EXPECT_NEAR(a1.x - a0.x, 30.0, 2.0);
  EXPECT_NEAR(a1.y - a0.y, 20.0, 2.0);
  // Pairing copies with entities by position would mix the two lines, whose starts are 100 apart
  // in y, and the vectors would not agree. They have to be matched by id.
  EXPECT_NEAR(f1.x - f0.x, a1.x - a0.x, 1e-9);
  EXPECT_NEAR(f1.y - f0.y, a1.y - a0.y, 1e-9);
}

TEST(SelectionDrag, PressAndReleaseWithoutMovingIsAPickAndMovesNothing) {
  DragFixture f;
  CCadEntity& a = f.Line(100, 100, 200, 100);
  a.SetSelected(true, 0);
  f.Settle();
  const int steps = f.Steps();
  const CPoint2D a0 = End(a, 0);
  // The press arms a drag of the selection, but with no move before the release it ends as an
  // ordinary pick, which adds no undo step.
  f.ClickAt(CPoint2D(150, 100));
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_NEAR(End(a, 0).x, a0.x, 1e-9);
  EXPECT_TRUE(a.IsSelected());
  EXPECT_TRUE(f.Shows("Selected 1 objects"));
  // A move without the button held ends the press (away from the grips the pick showed).
  f.Press(CPoint2D(130, 100));
  EXPECT_EQ(f.view->m_nPressKind, 1);
  // Although the cursor has gone 30 units, the button is reported as up, so the press is dropped
  // and no drag command starts.
  f.Move(CPoint2D(160, 110), false);
  EXPECT_EQ(f.view->m_nPressKind, 0);
  EXPECT_EQ(f.view->m_nCommand, 0);
}

TEST(GripEdit, AHotGripPlacedByAClickIsOneUndoStep) {
  DragFixture f;
  CCadEntity& a = f.GripLine();
  const int steps = f.Steps();
  // A grip is edited in two stages: press and release on the spot make it hot, and a second click
  // places it.
  f.Press(CPoint2D(200, 100));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_GRIP_PRESSED);
  EXPECT_EQ(f.view->m_nPressKind, 2);
  f.Release(CPoint2D(200, 100));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_HOT_GRIP);
  // The hot grip's copy follows the cursor without a button; the drawing waits for the click.
  f.Move(CPoint2D(250, 180), false);
  // The copy carries the id of its entity, so it can be looked up by that id in the temporary
  // drawing.
  const CCadEntity* copy = f.view->m_TempDrawing[2].FindById(a.GetId());
  ASSERT_NE(copy, nullptr);
  // Compared with the view's own cursor point, which has already been rounded to a pixel; that
  // allows the tight tolerance.
  EXPECT_NEAR(End(*copy, 1).x, f.view->m_ptCursor.x, 1e-9);
  EXPECT_NEAR(End(a, 1).x, 200.0, 1e-9);
  EXPECT_EQ(f.Steps(), steps);
  f.ClickAt(CPoint2D(250, 180));
  // Read after the click: this is the point the view really used, and the vertex must match it
  // exactly, not the (250, 180) asked for.
  const CPoint2D placed = f.view->m_ptLast;
  EXPECT_NEAR(End(a, 1).x, placed.x, 1e-9);
  EXPECT_NEAR(End(a, 1).y, placed.y, 1e-9);
  EXPECT_NEAR(End(a, 0).x, 100.0, 1e-9);
  EXPECT_TRUE(a.IsGripSelected());
  EXPECT_EQ(f.Steps(), steps + 1);
  // Moving one vertex alters the shape, so the step is recorded as a change and not as a move like
  // the drag of a whole selection.
  EXPECT_EQ(f.UndoKind(), UNDO_CHANGE);
  EXPECT_EQ(f.UndoName(), "Moving 1 vertices");
  EXPECT_TRUE(f.Shows("Moved 1 vertices"));
  EXPECT_EQ(f.view->m_nCommand, 0);
  f.Type("U");
  EXPECT_NEAR(End(a, 1).x, 200.0, 1e-9);
  EXPECT_NEAR(End(a, 1).y, 100.0, 1e-9);
}

TEST(GripEdit, GripsOfSeveralEntitiesArePlacedByOneClickAndAllCounted) {
  DragFixture f;
  CCadEntity& a = f.GripLine();
  // This line starts where the first one ends, so a single press at (200, 100) grabs a grip of
  // each.
  CCadEntity& b = f.Line(200, 100, 200, 200);
  b.SetSelected(true, 1);
  // Needed again because the second line was added after GripLine had settled.
  f.Settle();
  const int steps = f.Steps();
  f.ClickAt(CPoint2D(200, 100));
  ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_HOT_GRIP);
  f.ClickAt(CPoint2D(260, 40));
  const CPoint2D placed = f.view->m_ptLast;
  EXPECT_NEAR(End(a, 1).x, placed.x, 1e-9);
  EXPECT_NEAR(End(b, 0).y, placed.y, 1e-9);
  EXPECT_NEAR(End(b, 1).y, 200.0, 1e-9);
  EXPECT_EQ(f.Steps(), steps + 1);
  // The count runs over all grabbed entities: one vertex of each makes two.
  EXPECT_EQ(f.UndoName(), "Moving 2 vertices");
  f.Type("U");
  EXPECT_NEAR(End(a, 1).x, 200.0, 1e-9);
  EXPECT_NEAR(End(b, 0).y, 100.0, 1e-9);
}

TEST(GripEdit, AClosedPolylineDraggedByItsFirstVertexStaysClosed) {
  DragFixture f;
  CCadEntity& square = *f.Drawing().AddNew(nullptr);
  MakeRectangle(square, CPoint2D(100, 100), CPoint2D(200, 200));
  square.SetPickable(true);
  ASSERT_TRUE(square.IsClosed());
  square.SetSelected(true, 1);
  f.Settle();
  const int steps = f.Steps();
  // The first vertex is also where the outline closes. Its start and end have to move together, in
  // the copy as well as in the placed entity, or the square would come open.
  f.ClickAt(CPoint2D(100, 100));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_HOT_GRIP);
  f.Move(CPoint2D(80, 70), false);
  const CCadEntity* copy = f.view->m_TempDrawing[2].FindById(square.GetId());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsClosed());
  f.ClickAt(CPoint2D(80, 70));
  EXPECT_TRUE(square.IsClosed());
  const CPoint2D first = End(square, 0);
  EXPECT_NEAR(first.x, f.view->m_ptLast.x, 1e-9);
  EXPECT_NEAR(first.y, f.view->m_ptLast.y, 1e-9);
  EXPECT_EQ(f.Steps(), steps + 1);
  f.Type("U");
  EXPECT_NEAR(End(square, 0).x, 100.0, 1e-9);
  EXPECT_TRUE(square.IsClosed());
}

TEST(GripEdit, APlacedVertexKeepsThePolylinesRoundedCornersAndUndoRestoresThem) {
  DragFixture f;
  // The closed 100 x 60 rectangle at (100, 100) with corners of radius 10; vertex 2 is the lower
  // end of its right side.
  CCadEntity& e = *f.Drawing().AddNew(nullptr);
  // Nine points, the last repeating the first. Segments alternate between side and corner: 0 is
  // the bottom side, 1 the lower right corner, 2 the right side and so on.
  const CPoint2D points[] = {{110, 100}, {190, 100}, {200, 110}, {200, 150}, {190, 160},
                             {110, 160}, {100, 150}, {100, 110}, {110, 100}};
  StartPolyline(e, points[0].x, points[0].y);
  for (int i = 1; i < 9; ++i) e.AddPoint(points[i].x, points[i].y);
  // An arc segment stores the tangent of a quarter of its angle. A corner turns by 90 degrees, so
  // this is tan(22.5 degrees), about 0.414.
  const double quarter = std::tan(std::numbers::pi / 8);
  double* v = static_cast<GkPolyRec*>(e.GetPath(1)->geometry)->part.vertices;
  // Each vertex takes three numbers, x, y and the arc value of the segment that starts there, so
  // the odd segments 1, 3, 5 and 7 become the corners.
  for (int s = 1; s < 8; s += 2) v[3 * s + 2] = quarter;
  e.SetPickable(true);
  e.SetSelected(true, 1);
  f.Settle();
  // Confirms that the outline built by hand is recognised as having four rounded corners before
  // the edit relies on it.
  ASSERT_EQ(FindRoundedCorners(e).size(), 4u);
  f.ClickAt(CPoint2D(200, 110));
  ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_HOT_GRIP);
  f.ClickAt(CPoint2D(220, 110));
  const CPoint2D to = f.view->m_ptLast;
  ASSERT_NEAR(to.x, 220.0, 2.0);
  // The right side now runs from the click towards (200, 150); it meets the bottom at x and the
  // corner between them is an arc of radius 10 again, tangent to both.
  const double dx = 200 - to.x, dy = 150 - to.y, len = std::hypot(dx, dy);
  // Extends the side from (200, 150) down to y = 100. With the click at (220, 110), dx = -20 and
  // dy = 40, so x = 200 + 25 = 225.
  const double x = 200 - 50 * dx / dy;
  // The arc begins at the radius times the tangent of half the turn from the corner point. Here
  // the side turns by about 116.6 degrees, so this is 10 x 1.618 = 16.18, and the bottom ends near
  // x = 208.8.
  const double reach = 10 * std::tan(std::atan2(dy, dx) / 2);
  // Fetched again, because the edit may have replaced the geometry the old pointer led to; the
  // same is done after the undo.
  v = static_cast<GkPolyRec*>(e.GetPath(1)->geometry)->part.vertices;
  EXPECT_NEAR(v[3], x - reach, 1e-9);
  EXPECT_NEAR(v[4], 100.0, 1e-9);
  EXPECT_NEAR(v[6], x + reach * dx / len, 1e-9);
  EXPECT_NEAR(v[7], 100 + reach * dy / len, 1e-9);
  const auto corners = FindRoundedCorners(e);
  ASSERT_EQ(corners.size(), 4u);
  // The upper right corner is checked too: its angle changed with the side, yet its radius must
  // stay 10.
  for (const SRoundedCorner& c : corners) EXPECT_NEAR(c.radius, 10.0, 1e-9) << c.segment;
  EXPECT_TRUE(e.IsClosed());
  EXPECT_EQ(f.UndoName(), "Moving 1 vertices");
  f.Type("U");
  v = static_cast<GkPolyRec*>(e.GetPath(1)->geometry)->part.vertices;
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(v[3 * i], points[i].x, 1e-9) << i;
    EXPECT_NEAR(v[3 * i + 1], points[i].y, 1e-9) << i;
  }
  // This is the arc value of the lower right corner. Undo has to restore it along with the
  // coordinates, since the edit gave that corner another angle.
  EXPECT_NEAR(v[3 + 2], quarter, 1e-15);
}

TEST(GripEdit, EscapeDropsAHotGrip) {
  DragFixture f;
  CCadEntity& a = f.GripLine();
  const int steps = f.Steps();
  f.ClickAt(CPoint2D(200, 100));
  ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_HOT_GRIP);
  f.view->OnEscapeKey(false);
  EXPECT_EQ(f.view->m_nCommand, 0);
  // A move after Escape must not take the grip up again.
  f.Move(CPoint2D(250, 150), false);
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_NEAR(End(a, 1).x, 200.0, 1e-9);
}

TEST(GripEdit, APressOnGripsAfterShiftChosenVerticesStartsTheStretch) {
  DragFixture f;
  CCadEntity& a = f.GripLine();
  // With Shift the click only records the vertex; it neither makes the grip hot nor moves
  // anything.
  f.ClickAt(CPoint2D(200, 100), true);
  EXPECT_EQ(f.view->m_bGripSelect, 1);
  EXPECT_EQ(f.view->m_HitIndex.GetSize(), 1);
  // Without Shift, and with a vertex already recorded, the press itself starts the command, so the
  // state is checked before the release.
  f.Press(CPoint2D(200, 100));
  EXPECT_EQ(f.view->m_nCommand, 80);
  EXPECT_EQ(f.view->m_nInputState, 316);
  EXPECT_EQ(f.panel.GetLastLine(), "Specify final point or [Base point]: ");
  // The stretch keeps its copies in slot 3, whereas the drags and hot grips above use slot 2.
  ASSERT_EQ(f.view->m_TempDrawing[3].GetSize(), 1);
  EXPECT_EQ(f.view->m_TempDrawing[3].GetAt(0)->GetId(), a.GetId());
  EXPECT_FALSE(f.view->m_TempDrawing[3].GetAt(0)->IsSelected());
  // The base point is the pressed pixel turned back into world units. Only x is compared, so the y
  // passed in does not matter.
  EXPECT_NEAR(f.view->m_ptFirst.x, f.view->ClientToWorld(f.Input(CPoint2D(200, 100), false).x, 0).x, 1e-9);
  // The press is not a click: its release does nothing.
  f.Release(CPoint2D(200, 100));
  EXPECT_EQ(f.view->m_nInputState, 316);
}

// A grip placed where the entity's record could no longer be read back (a circle's radius or a path
// text's guide past the largest coordinate) is refused: the entity is put back as it was. Every grip of
// both kinds at a far point is refused or leaves a record that reads back.
TEST(GripEdit, AGripPlacedBeyondWhatTheRecordHoldsIsPutBack) {
  // Works on a bare drawing without a view, calling the placing function directly so that the far
  // point does not have to be a pixel.
  CRBKCurves drawing;
  CCadEntity& circle = *drawing.AddNew(nullptr);
  circle.SetCircle(10, 20, 5);
  CCadEntity& text = *drawing.AddNew(nullptr);
  CCadEntity arc;
  arc.AddArc(40, 10, 30, 2.8, -2.5, false);
  arc.m_nKind = KIND_ARC;
  text.SetPathText("Along", 6.0, 3, CTextStyle(), arc);
  int refused = 0;
  for (CCadEntity* e : {&circle, &text}) {
    CPointList grips;
    e->GetGrips(grips, 1);
    ASSERT_GT(grips.GetSize(), 0);
    for (int i = 0; i < grips.GetSize(); ++i) {
      CCadEntity before;
      // A copy is taken for each grip. An accepted placement is undone from it and a refused one
      // must equal it, so every grip starts from the same shape.
      before.CopyFrom(*e);
      CGripHitLists hits;
      // The ids and the grip indexes run in parallel; one entry in each stands for a single
      // grabbed grip.
      hits.primaryIds = {e->GetId()};
      hits.primaryIndexes = {i};
      CUndoRecord record;
      if (PlaceGrabbedGrips(drawing, hits, CPoint2D(1e15, 3e14), {}, record, nullptr)) {
        EXPECT_TRUE(RecordReadsBack(*e)) << e->GetType() << " grip " << i;
        e->CopyFrom(before);
        continue;
      }
      ++refused;
      EXPECT_EQ(e->GetType(), before.GetType());
      const CExtents2D now = e->GetExtents(), was = before.GetExtents();
      // Compared without a tolerance: the entity is put back as it was, not moved back by
      // calculation, so no rounding is allowed for.
      EXPECT_EQ(now.left, was.left) << e->GetType() << " grip " << i;
      EXPECT_EQ(now.top, was.top) << e->GetType() << " grip " << i;
      EXPECT_TRUE(RecordReadsBack(*e));
    }
  }
  // If no placement were refused, the checks on restoring would not have run at all and the test
  // would pass without showing anything about them.
  EXPECT_GT(refused, 0);
}
