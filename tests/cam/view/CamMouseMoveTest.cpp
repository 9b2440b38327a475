// The CAM view's mouse-move machine: the window and polygon regions, the capture, replayed moves,
// the read-out, the edge scroll and pan, the hover highlight, the transform previews and the
// drag of the selection.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/view/MouseMoveShared.h"
#include "cam/view/CamCommand.h"
#include "cam/view/CamPickingFixture.h"
#include "shell/Globals.h"

using namespace cam_command;

namespace {

// Sets the view's state fields by hand, sends pointer moves, and checks what they leave behind:
// preview entities, captures, status text, scroll positions and the current command. Move takes a
// world point and returns the pixel it used, while MoveTo takes the pixel itself. Expected values
// are often computed from m_ptMouse, the point the view really took, and not from the point asked
// for. The input state has to be set before the move, since it decides which preview the move
// builds.
constexpr int kCursorDrag = 142;

using MoveFixture = CamPickFixture;

// Reads the x of the first end point of the first drag copy, so its difference from the source
// line's start is the distance dragged. The drag drawing must hold at least one entity.
double DragX(const CViewCam& v) {
  CPoint2D p;
  v.m_TempDrawing[2].GetAt(0)->GetEndPointPt(0, &p);
  return p.x;
}

}  // namespace

TEST(CamMouseMove, TheSelectionWindowIsRedAndCrossingToTheLeftBlueToTheRight) {
  struct Case {
    int command;
    int hitIndexA;
    double mouseX;
    int16_t fill;
    bool selected;
  } cases[] = {
      {CODE_SELECT_WINDOW, 0, 50, 1, true},
      {CODE_SELECT_WINDOW, 0, 150, 5, false},
      {CODE_SELECT_WINDOW, 1, 50, 4, false},
      {CODE_ZOOM_WINDOW, 0, 50, 2, false},
  };
  for (const Case& c : cases) {
    MoveFixture f;
    f.view->m_nCommand = c.command;
    f.view->m_bHitIndexA = c.hitIndexA;
    f.view->m_nInputState = ST_WINDOW_SECOND_CORNER;
    // With the first corner at x = 100, a mouse at 50 has crossed to the left and one at 150 to
    // the right. A non-zero m_bHitIndexA gives fill 4 and no selection even at 50, and the zoom
    // window has its own fill.
    f.view->m_ptCorner1 = CPoint2D(100, 100);
    f.Move(CPoint2D(c.mouseX, 50));
    const CCadEntity& w = f.view->m_TempEntity[0];
    ASSERT_EQ(w.GetType(), KIND_REGION) << c.command << " " << c.mouseX;
    EXPECT_EQ(w.GetRegionFillColor(), c.fill);
    EXPECT_EQ(w.GetRegionTransparency(), 85);
    EXPECT_EQ(w.IsSelected(), c.selected);
  }
}

TEST(CamMouseMove, APolygonPreviewClosesOverTheMouse) {
  MoveFixture f;
  f.view->m_nInputState = ST_POLYGON_VERTEX;
  f.view->m_PolyPoints.Add(CPoint2D(40, 40));
  f.view->m_PolyPoints.Add(CPoint2D(120, 40));
  f.view->m_bPolygonWindow = 0;
  // Only two vertices are entered; the pointer supplies the third corner of the previewed region.
  f.Move(CPoint2D(80, 120));
  const CCadEntity& region = f.view->m_TempEntity[4];
  ASSERT_EQ(region.GetType(), KIND_REGION);
  EXPECT_EQ(region.GetRegionFillColor(), 1);
  EXPECT_EQ(region.GetRegionTransparency(), 90);
  EXPECT_TRUE(region.IsSelected());
  // The flag is read again at the next move, which rebuilds the preview with the other fill and
  // without selection.
  f.view->m_bPolygonWindow = 1;
  f.Move(CPoint2D(80, 121));
  EXPECT_EQ(f.view->m_TempEntity[4].GetRegionFillColor(), 5);
  EXPECT_FALSE(f.view->m_TempEntity[4].IsSelected());
}

TEST(CamMouseMove, ButtonsCaptureTheMouseAndAReplayNeitherCapturesNorDrags) {
  MoveFixture f;
  f.Move(CPoint2D(100, 100), MK_LBUTTON);
  EXPECT_EQ(f.captures, std::vector<bool>{true});
  EXPECT_EQ(f.view->GetViewCursor(), kCursorDrag);
  EXPECT_FALSE(g_bDrawCursor);
  // A move without a button releases the capture taken by the move before it and brings the drawn
  // cursor back.
  f.Move(CPoint2D(101, 100));
  EXPECT_EQ(f.captures, (std::vector<bool>{true, false}));
  EXPECT_TRUE(g_bDrawCursor);

  // A replay with the button held and a drag under way: no capture, the copy stays, but the
  // rubber line and the read-out follow the mouse.
  CCadEntity& line = f.Line(50, 50, 100, 50);
  f.view->m_TempDrawing[2].AddCopy(line, nullptr, CRBKCurves::kKeepLayer);
  f.view->m_bPressArmed = 1;
  f.view->m_nPressKind = 1;
  f.view->m_nInputState = ST_DIST_SECOND_POINT;
  f.view->m_ptLast = CPoint2D(0, 0);
  f.view->m_Keys.lbutton = true;
  f.view->m_ptDragLast = CPoint2D(0, 0);
  f.status.clear();
  f.view->RefreshMouseMove();
  EXPECT_EQ(f.captures.size(), 2u);
  // The copy still starts at x = 50 although m_ptDragLast is (0, 0) and the pointer is near (101,
  // 100); a real drag step would have shifted it by that difference.
  EXPECT_DOUBLE_EQ(DragX(*f.view), 50.0);
  EXPECT_EQ(f.view->m_TempEntity[1].GetType(), KIND_LINE);
  EXPECT_FALSE(f.status.empty());
  // The replay mark must be cleared afterwards, or the next real move would pass for a replay.
  EXPECT_EQ(f.view->m_bReplayMove, 0);
}

TEST(CamMouseMove, TheReadOutGivesTheUnitAndTheStepFromTheEnteredPoint) {
  EXPECT_EQ(CoordReadout(CPoint2D(10, 20.5), "mm"), "x = 10.0000 mm, y = 20.5000 mm");
  // The step is 4 - 1 = 3 and 5 - 1 = 4, so the distance is sqrt(9 + 16) = 5 and the angle atan(4
  // / 3) = 53.13 degrees.
  EXPECT_EQ(DeltaReadout(CPoint2D(1, 1), CPoint2D(4, 5), "in"),
            "; dx = 3.0000 in, dy = 4.0000 in, d = 5.0000 in, alpha = 53.13\xC2\xB0");
  MoveFixture f;
  f.Move(CPoint2D(100, 100));
  const CPoint2D m = f.view->m_ptMouse;
  EXPECT_EQ(f.status, CoordReadout(m, "mm"));
  f.view->m_bTrackingActive = 1;
  f.view->m_ptInput = CPoint2D(0, 0);
  f.view->RefreshMouseMove();
  EXPECT_EQ(f.status, CoordReadout(m, "mm") + DeltaReadout(CPoint2D(0, 0), m, "mm"));
  f.view->m_bCoordReadout = 0;
  // Emptied first, so that text left by the earlier moves cannot hide whether the replay wrote a
  // read-out.
  f.status.clear();
  f.view->RefreshMouseMove();
  EXPECT_EQ(f.status, "");
}

TEST(CamMouseMove, EdgeScrollRulesInOrder) {
  struct Case {
    int px, py, dx, dy, scrollX, scrollY;
    SEdgeScroll want;
  } cases[] = {
      {5, 150, 0, 0, 50, 50, {kScrollLineRight, 15, false}},
      {200, 150, 3, 0, 100, 50, {kScrollLineRight, 3, false}},
      {390, 150, 0, 0, 50, 50, {kScrollLineLeft, 10, false}},
      {200, 150, -4, 0, 0, 50, {kScrollLineLeft, 4, false}},
      {200, 12, 0, 0, 50, 50, {kScrollLineDown, 8, false}},
      {200, 150, 0, 6, 50, 100, {kScrollLineDown, 6, false}},
      {200, 295, 0, 0, 50, 50, {kScrollLineUp, 15, false}},
      {200, 150, 0, -2, 50, 0, {kScrollLineUp, 2, false}},
      {200, 150, 5, 5, 50, 50, {kScrollLineNone, 0, true}},
  };
  for (const Case& c : cases) {
    // The client is 400 x 300 and both scroll ranges end at 100. Near an edge the amount grows
    // with closeness: px 5 gives 20 - 5 = 15, and px 390 gives 390 - 380 = 10. Away from the
    // edges, a step at the end of the range scrolls by its own size, as dx 3 at scrollX 100 gives
    // 3; with room left on both axes the result is a pan.
    const SEdgeScroll s = EdgeScrollStep(c.px, c.py, 400, 300, c.dx, c.dy, c.scrollX, c.scrollY, 100, 100);
    EXPECT_EQ(s.code, c.want.code) << c.px << "," << c.py;
    EXPECT_EQ(s.amount, c.want.amount) << c.px << "," << c.py;
    EXPECT_EQ(s.pan, c.want.pan) << c.px << "," << c.py;
  }
}

TEST(CamMouseMove, ADragOnEmptySpacePansByTheStep) {
  MoveFixture f;
  f.view->UpdateScrollSizes(MM_TEXT, 1600, 1200);
  f.view->SetScrollPosition(300, 300, false);
  f.view->m_bPressArmed = 1;
  f.view->m_ptPanPixel[0] = 200;
  f.view->m_ptPanPixel[1] = 150;
  f.view->m_ptLastDown[0] = f.view->m_ptLastDown[1] = -1000;
  // The pointer goes from (200, 150) to (190, 140), so both scroll positions rise by 10, from 300
  // to 310. The stored pixel moves along, which makes the next move pan by its own step only.
  f.MoveTo(190, 140, MK_LBUTTON);
  EXPECT_EQ(f.view->m_nCommand, CODE_PAN);
  EXPECT_EQ(f.view->GetScrollX(), 310);
  EXPECT_EQ(f.view->GetScrollY(), 310);
  EXPECT_EQ(f.view->m_ptPanPixel[0], 190);
  EXPECT_EQ(f.view->m_Viewport.m_bScrolling, 1);
}

TEST(CamMouseMove, TheHoverHighlightFollowsASlowPointerOnly) {
  MoveFixture f;
  // The options are global, so the test puts them back at its end for the tests that follow.
  const COptionsData saved = g_Options;
  g_Options.m_nBlinkCurveUnderSelection = 1;
  CCadEntity& line = f.Line(50, 150, 150, 150);
  // The stock under the line is drawn as well: the hover passes over it.
  ASSERT_TRUE(f.Drawing().FindById(1)->m_wFlags & ENTITY_DRAWN);
  const auto [x, y] = f.Move(CPoint2D(100, 150));
  // A step of one pixel counts as slow and lets the highlight find the line; the later jump of ten
  // pixels each way clears it.
  f.MoveTo(x + 1, y);
  EXPECT_EQ(f.view->m_BlinkEntity.GetId(), line.GetId());
  EXPECT_TRUE(f.view->m_BlinkEntity.IsSelected());
  f.MoveTo(x + 10, y + 10);
  EXPECT_LE(f.view->m_BlinkEntity.GetType(), 0);
  // A selected entity is not highlighted.
  line.SetSelected(true, 0);
  // The first move is the jump back to the line and the second the slow step, so a missing
  // highlight is due to the selection and not to speed.
  f.MoveTo(x, y);
  f.MoveTo(x + 1, y);
  EXPECT_LE(f.view->m_BlinkEntity.GetType(), 0);
  g_Options = saved;
}

TEST(CamMouseMove, TheDynamicZoomFrameKeepsTheAspectOfTheZoomRectangle) {
  MoveFixture f;
  f.view->m_rcDynZoom.Set(0, 0, 200, 100);
  f.view->m_dDynZoomWidth = 50;
  f.view->m_nInputState = ST_ZOOM_DYNAMIC_MOVE;
  f.Move(CPoint2D(100, 100));
  const CPoint2D c = f.view->m_ptDynZoomCenter;
  EXPECT_DOUBLE_EQ(c.x, f.view->m_ptMouse.x);
  CExtents2D frame = f.view->m_TempEntity[3].GetExtents();
  EXPECT_NEAR(frame.Width(), 50.0, 1e-9);
  // The zoom rectangle is 200 x 100, so a frame 50 wide is 50 * 100 / 200 = 25 high.
  EXPECT_NEAR(frame.Height(), 25.0, 1e-9);
  EXPECT_NEAR(frame.GetCenter().y, c.y, 1e-9);
  // Sizing: the width follows the pointer, the centre stays.
  f.view->m_nInputState = ST_ZOOM_DYNAMIC_SIZE;
  f.Move(CPoint2D(c.x + 40, c.y));
  EXPECT_DOUBLE_EQ(f.view->m_ptDynZoomCenter.x, c.x);
  // The centre is fixed, so the width is twice the pointer's distance from it: about 40 to the
  // right gives a width near 80 and a height near 40.
  EXPECT_NEAR(f.view->m_dDynZoomWidth, 2.0 * (f.view->m_ptMouse.x - c.x), 1e-9);
  frame = f.view->m_TempEntity[3].GetExtents();
  EXPECT_NEAR(frame.Height(), f.view->m_dDynZoomWidth / 2.0, 1e-9);
}

TEST(CamMouseMove, PreviewsApplyOnlyTheChangeSinceTheLastMove) {
  MoveFixture f;
  CCadEntity& line = f.Line(100, 100, 120, 100);
  CRBKCurves& drag = f.view->m_TempDrawing[2];
  drag.AddCopy(line, nullptr, CRBKCurves::kKeepLayer);
  f.view->m_ptBase = CPoint2D(100, 100);
  f.view->m_nInputState = ST_ROTATE_ANGLE;
  f.Move(CPoint2D(100, 150));
  // The pointer stands at 90 degrees after the first move and at 180 after this one, so only the
  // missing 90 may be added. Applying the full angle again would leave the line at 270.
  f.Move(CPoint2D(50, 100));
  const CPoint2D m = f.view->m_ptMouse;
  const double a = std::atan2(m.y - 100, m.x - 100);
  EXPECT_NEAR(f.view->m_dPreviewAngle, a, 1e-12);
  CPoint2D end;
  drag.GetAt(0)->GetEndPointPt(1, &end);
  EXPECT_NEAR(end.x, 100 + 20 * std::cos(a), 1e-9);
  EXPECT_NEAR(end.y, 100 + 20 * std::sin(a), 1e-9);

  // The scale preview with the pointer on its base changes nothing.
  f.view->m_nInputState = ST_SCALE_FACTOR;
  f.view->m_dDragScale = 1.0;
  // With the pointer on the base the distance is zero and gives no usable ratio, so the factor has
  // to stay at 1.
  f.view->m_ptBase = f.view->m_ptMouse;
  f.view->RefreshMouseMove();
  EXPECT_DOUBLE_EQ(f.view->m_dDragScale, 1.0);
  f.Move(CPoint2D(m.x + 30, m.y));
  EXPECT_GT(f.view->m_dDragScale, 1.0);
}

TEST(CamMouseMove, DraggingTheSelectionMovesItsCopyAndTheReleaseMovesTheSelection) {
  MoveFixture f;
  CCadEntity& line = f.Line(100, 100, 140, 100);
  line.SetSelected(true, 0);
  const auto [x, y] = f.Move(CPoint2D(120, 100));
  f.view->OnLButtonDown(MK_LBUTTON, x, y);
  EXPECT_EQ(f.view->m_nPressKind, 1);
  // Taken after the press, as the drag distance is measured from the point where the button went
  // down.
  const CPoint2D start = f.view->m_ptMouse;
  f.MoveTo(x + 40, y, MK_LBUTTON);
  // The second drag step checks accumulation: the copy must end 60 pixels from the start, not 40 +
  // 60.
  f.MoveTo(x + 60, y, MK_LBUTTON);
  EXPECT_EQ(f.view->m_nCommand, CODE_DRAG_SELECTION);
  const double moved = f.view->m_ptMouse.x - start.x;
  EXPECT_NEAR(DragX(*f.view), 100 + moved, 1e-9);
  EXPECT_EQ(f.view->m_TempEntity[1].GetType(), KIND_LINE);
  // The release handler is called directly, so the held-button state is cleared by hand first.
  f.view->m_Keys.lbutton = false;
  f.view->OnLButtonUp(0, x + 60, y);
  CPoint2D p;
  line.GetEndPointPt(0, &p);
  // The selected line itself now has the same offset as its copy had, and the drag command has
  // ended.
  EXPECT_NEAR(p.x, 100 + moved, 1e-9);
  EXPECT_EQ(f.view->m_nCommand, 0);
}
