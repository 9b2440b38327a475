// The mouse-move machine of the CAD view: the window rectangle's colours (pictures), the hover
// highlight, the read-out, capture, the SCALE preview step and the previews of the input states.
#include <gtest/gtest.h>

#include <cmath>

#include "ClickTestSupport.h"
#include "drawing/model/RegionData.h"
#include "platform/CLocale.h"
#include "support/GoldenImage.h"

namespace {

// A move to the pixel point with the buttons the record holds.
void MoveTo(ClickFixture& f, int x, int y) {
  f.clock.Advance(20);
  f.view->OnMouseMove(f.At(x, y));
}

}  // namespace

TEST(MouseMove, WindowRectangleBlueRightOfTheFirstCornerRedLeftZoomWindowYellow) {
  struct Case {
    bool zoom;
    int cursorX;
    int16_t fill;
    int16_t outline;
    bool selected;
    QRgb centre;
    const char* golden;
  };
  // The first corner is at pixel (200, 150); blue 5 and yellow 2 at 85 per cent transparency over
  // white, red 1 in the selection style.
  for (const Case& c : {Case{false, 300, 5, 1, false, qRgb(217, 217, 255), "cad_view_window_inside"},
                        Case{false, 100, 1, 1, true, qRgb(128, 255, 255), "cad_view_window_crossing"},
                        Case{true, 300, 2, 7, false, qRgb(255, 255, 217), "cad_view_window_zoom"}}) {
    SCOPED_TRACE(c.golden);
    ClickFixture f;
    if (c.zoom) f.view->OnZoomWindow();
    f.Click(200, 150);
    ASSERT_EQ(f.view->m_nInputState, 2);
    MoveTo(f, c.cursorX, 220);
    const CCadEntity& w = f.view->m_TempEntity[0];
    ASSERT_EQ(w.GetType(), KIND_REGION);
    EXPECT_EQ(w.GetRegionFillColor(), c.fill);
    EXPECT_EQ(w.GetColor(), c.outline);
    EXPECT_EQ(w.GetRegionTransparency(), 85);
    EXPECT_EQ(w.IsSelected(), c.selected);
    const CExtents2D box = w.GetExtents();
    const CPoint2D a = f.view->ClientToWorld(200, 150), b = f.view->ClientToWorld(c.cursorX, 220);
    EXPECT_NEAR(box.Width(), std::fabs(b.x - a.x), 1e-6);
    EXPECT_NEAR(box.Height(), std::fabs(b.y - a.y), 1e-6);
    const QImage& image = f.view->GetWindowImage();
    const int cx = (200 + c.cursorX) / 2;
    const QRgb inside = image.pixel(cx, 185) & 0xFFFFFF;
    if (c.selected) {
      // The selection style: a checkerboard of black and the inverse of half the fill colour.
      const QRgb next = image.pixel(cx + 1, 185) & 0xFFFFFF;
      EXPECT_EQ(std::min(inside, next), 0u);
      EXPECT_EQ(std::max(inside, next), c.centre & 0xFFFFFF);
    } else {
      EXPECT_NEAR(qRed(inside), qRed(c.centre), 3);
      EXPECT_NEAR(qGreen(inside), qGreen(c.centre), 3);
      EXPECT_NEAR(qBlue(inside), qBlue(c.centre), 3);
    }
    ExpectMatchesGolden(image, c.golden);
    // Straight above the first corner a selection window is a crossing one.
    if (!c.zoom) {
      MoveTo(f, 200, 60);
      EXPECT_EQ(f.view->m_TempEntity[0].GetRegionFillColor(), 1);
    }
    // Outside state 2 the rectangle goes.
    f.view->OnEscapeKey(false);
    MoveTo(f, 250, 250);
    EXPECT_LE(f.view->m_TempEntity[0].GetType(), 0);
  }
}

TEST(MouseMove, HoverCopiesTheOnlyEntityUnderASlowCursorAndDropsItOnAFastSweep) {
  ClickFixture f;
  CCadEntity& line = f.Line(100, 100, 300, 100);
  int x, y;
  f.Pixel(CPoint2D(200, 100), x, y);
  MoveTo(f, x, y);
  MoveTo(f, x + 1, y);
  EXPECT_EQ(f.view->m_BlinkEntity.GetType(), KIND_LINE);
  EXPECT_EQ(f.view->m_BlinkEntity.GetId(), line.GetId());
  EXPECT_TRUE(f.view->m_BlinkEntity.IsSelected());
  EXPECT_FALSE(line.IsSelected());
  // 3 pixels or more in both axes at once is a sweep.
  MoveTo(f, x + 4, y + 3);
  EXPECT_LE(f.view->m_BlinkEntity.GetType(), 0);
  MoveTo(f, x + 4, y + 1);
  EXPECT_EQ(f.view->m_BlinkEntity.GetId(), line.GetId());
  // No hover while a point is asked, nor over a selected entity (the copy stays).
  f.view->m_bPointInput = 1;
  MoveTo(f, x + 4, y);
  EXPECT_LE(f.view->m_BlinkEntity.GetType(), 0);
  f.view->m_bPointInput = 0;
  line.SetSelected(true, 0);
  MoveTo(f, x + 3, y);
  EXPECT_LE(f.view->m_BlinkEntity.GetType(), 0);
  // With the option off nothing is taken.
  line.SetSelected(false, 0);
  g_Options.m_nBlinkCurveUnderSelection = 0;
  MoveTo(f, x + 2, y);
  EXPECT_LE(f.view->m_BlinkEntity.GetType(), 0);
}

TEST(MouseMove, ReadOutGainsTheDeltaPartAfterAFirstPoint) {
  ClickFixture f;
  f.view->m_bActive = 1;
  std::string shown;
  f.view->m_FrameHooks.m_fnStatusText = [&](const std::string& text) { shown = text; };
  const CPoint2D at = f.view->ClientToWorld(100, 100);
  MoveTo(f, 100, 100);
  const char* unit = f.Drawing().m_strUnitName.c_str();
  const std::string absolute = platform::FormatC("x = %.4f %s, y = %.4f %s", at.x, unit, at.y, unit);
  EXPECT_EQ(shown, absolute);
  f.Type("ID");
  f.Type("10,20");
  MoveTo(f, 100, 100);
  const double dx = at.x - 10, dy = at.y - 20;
  EXPECT_EQ(shown,
            absolute + platform::FormatC("; dx = %.4f %s, dy = %.4f %s, d = %.4f %s, alpha = %.2f\xC2\xB0",
                                         dx, unit, dy, unit, std::hypot(dx, dy), unit,
                                         std::atan2(dy, dx) * 57.29577951308232));
  // An inactive view writes none.
  f.view->m_bActive = 0;
  shown.clear();
  MoveTo(f, 120, 100);
  EXPECT_TRUE(shown.empty());
}

TEST(MouseMove, TypedPointNeitherCapturesNorDrags) {
  ClickFixture f;
  int captures = 0;
  f.view->m_FrameHooks.m_fnSetCapture = [&](bool) { ++captures; };
  f.Type("ID");
  f.Type("50,50");
  EXPECT_EQ(captures, 0);
  EXPECT_EQ(f.view->m_bCaptured, 0);
  EXPECT_EQ(f.view->m_bNoDrag, 0);
  // A held button captures the mouse until a move without it; the cursor is hidden meanwhile.
  SMouseInput in = f.At(100, 100);
  in.mbutton = true;
  f.view->OnMouseMove(in);
  EXPECT_EQ(f.view->m_bCaptured, 1);
  EXPECT_FALSE(g_bDrawCursor);
  EXPECT_EQ(f.view->GetViewCursor(), 142);
  f.view->OnMouseMove(f.At(100, 100));
  EXPECT_EQ(f.view->m_bCaptured, 0);
  EXPECT_TRUE(g_bDrawCursor);
  EXPECT_EQ(captures, 2);
}

TEST(MouseMove, ScalePreviewOfATenByTenSelectionAtDistanceFiveIsOne) {
  CRBKCurves drag;
  AddLine(drag, 0, 0, 10, 0);
  AddLine(drag, 10, 0, 10, 10);
  double factor = 1.0;
  EXPECT_DOUBLE_EQ(ScalePreviewStep(drag, CPoint2D(0, 0), CPoint2D(3, 4), 0.02, factor), 1.0);
  EXPECT_DOUBLE_EQ(factor, 1.0);
  CExtents2D box;
  drag.GetExtents(box, false);
  EXPECT_DOUBLE_EQ(box.Width(), 10.0);
  // At 10 the copy doubles; back at 5 the factor shown is 1 again.
  ScalePreviewStep(drag, CPoint2D(0, 0), CPoint2D(10, 0), 0.02, factor);
  EXPECT_DOUBLE_EQ(factor, 2.0);
  EXPECT_NEAR(drag.GetAt(0)->GetExtents().Width(), 20.0, 1e-9);
  ScalePreviewStep(drag, CPoint2D(0, 0), CPoint2D(0, 5), 0.02, factor);
  EXPECT_NEAR(factor, 1.0, 1e-12);
  // Within "TollUnits" of the base the preview stops changing.
  EXPECT_DOUBLE_EQ(ScalePreviewStep(drag, CPoint2D(0, 0), CPoint2D(0.01, 0), 0.02, factor), 1.0);
  EXPECT_NEAR(factor, 1.0, 1e-12);
}

TEST(MouseMove, ScalePreviewOfALonePointNeverGivesAnInfiniteFactor) {
  CRBKCurves drag;
  CCadEntity& point = AddLine(drag, 5, 5, 5, 5);
  double factor = 1.0;
  EXPECT_DOUBLE_EQ(ScalePreviewStep(drag, CPoint2D(0, 0), CPoint2D(30, 40), 0.02, factor), 1.0);
  EXPECT_DOUBLE_EQ(factor, 1.0);
  EXPECT_TRUE(std::isfinite(point.GetExtents().left));
  EXPECT_DOUBLE_EQ(point.GetExtents().left, 5.0);
  // An empty drag copy neither.
  CRBKCurves empty;
  EXPECT_DOUBLE_EQ(ScalePreviewStep(empty, CPoint2D(0, 0), CPoint2D(30, 40), 0.02, factor), 1.0);
  EXPECT_DOUBLE_EQ(factor, 1.0);
}

TEST(MouseMove, MovePreviewFollowsTheCursorAndPolygonPreviewIsARegion) {
  ClickFixture f;
  CViewCad& v = *f.view;
  AddLine(v.m_TempDrawing[2], 0, 0, 10, 0);
  v.m_nInputState = 249;
  v.m_ptRubberBase = v.m_ptPrevCursor = CPoint2D(0, 0);
  v.MouseMove(30, 40, -1, -1, 0, 0);
  EXPECT_DOUBLE_EQ(v.m_TempDrawing[2].GetAt(0)->GetExtents().left, 30.0);
  EXPECT_DOUBLE_EQ(v.m_TempDrawing[2].GetAt(0)->GetExtents().bottom, 40.0);
  EXPECT_EQ(v.m_TempEntity[1].GetType(), KIND_LINE);
  EXPECT_DOUBLE_EQ(v.m_TempEntity[1].GetExtents().right, 30.0);
  v.MouseMove(35, 40, -1, -1, 0, 0);
  EXPECT_DOUBLE_EQ(v.m_TempDrawing[2].GetAt(0)->GetExtents().left, 35.0);

  v.m_nInputState = 194;
  v.m_PolyPoints.RemoveAll();
  v.m_PolyPoints.Add(CPoint2D(0, 0));
  v.m_PolyPoints.Add(CPoint2D(100, 0));
  MakeRectangle(v.m_TempEntity[3], CPoint2D(0, 0), CPoint2D(100, 0));
  for (const int window : {1, 0}) {
    v.m_bPolygonWindow = window;
    v.MouseMove(50, 80, -1, -1, 0, 0);
    const CCadEntity& region = v.m_TempEntity[4];
    ASSERT_EQ(region.GetType(), KIND_REGION);
    EXPECT_EQ(region.GetRegionFillColor(), window ? 5 : 1);
    EXPECT_EQ(region.IsSelected(), window == 0);
    EXPECT_EQ(region.GetRegionTransparency(), 90);
    EXPECT_DOUBLE_EQ(region.GetExtents().top, 80.0);
  }
}

TEST(MouseMove, ResetCommandEmptiesTheTemporaryGraphics) {
  ClickFixture f;
  CViewCad& v = *f.view;
  AddLine(v.m_TempDrawing[2], 0, 0, 10, 0);
  AddLine(v.m_TempDrawing[4], 0, 0, 10, 0);
  v.m_TempEntity[1].SetLinePath(0, 0, 1, 1);
  v.m_TempEntity[1].m_nKind = KIND_LINE;
  v.AddOrthoGuides(CPoint2D(5, 5), true);
  v.m_Deferred.perp = 1;
  v.ResetCommand(false, false, true, true);
  EXPECT_EQ(v.m_TempDrawing[2].GetSize(), 0);
  EXPECT_EQ(v.m_TempDrawing[4].GetSize(), 0);
  EXPECT_LE(v.m_TempEntity[1].GetType(), 0);
  EXPECT_EQ(v.m_GuideLines.GetSize(), 0);
  EXPECT_EQ(v.m_Deferred.perp, 0);
}

TEST(MouseMove, PanNearTheWindowEdgesScrollsLineWise) {
  struct Case {
    int x, y;
    int scrollX, scrollY;
  };
  // Pressed at (200, 150); the scroll position starts at (600, 400). Near the left edge the view
  // scrolls right by the distance into the 20-pixel margin, near the right edge left, near the top
  // down and near the bottom up.
  for (const Case& c :
       {Case{8, 150, 612, 400}, Case{395, 150, 585, 400}, Case{200, 5, 600, 415}, Case{200, 290, 600, 390}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ClickFixture f;
    f.view->ZoomBy(4.0, false);
    f.view->SetScrollPosition(600, 400, false);
    const int lineX = f.view->GetLineX(), lineY = f.view->GetLineY();
    SMouseInput in = f.At(200, 150);
    f.view->OnMouseMove(in);
    in.lbutton = true;
    f.view->OnLButtonDown(in);
    in = f.At(c.x, c.y);
    in.lbutton = true;
    f.view->OnMouseMove(in);
    EXPECT_EQ(f.view->GetScrollX(), c.scrollX);
    EXPECT_EQ(f.view->GetScrollY(), c.scrollY);
    // Line-wise scrolling is no pan mode; the line sizes come back.
    EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PICK);
    EXPECT_EQ(f.view->GetLineX(), lineX);
    EXPECT_EQ(f.view->GetLineY(), lineY);
    EXPECT_EQ(f.view->m_bRefreshCursor, 1);
    EXPECT_EQ(f.view->m_Viewport.m_bScrolling, 1);
    EXPECT_EQ(f.view->m_ptDragAnchor[0], c.x);
  }
}

TEST(MouseMove, PickWhileACommandWaitsForASelectionShowsItsPromptAgain) {
  ClickFixture f;
  CCadEntity& line = f.Line(100, 100, 300, 100);
  f.Type("MOVE");
  ASSERT_EQ(f.view->m_nResumeState, CViewCad::STATE_PENDING_SELECTION);
  const std::string prompt = f.view->m_strResumePrompt;
  int x, y;
  f.Pixel(CPoint2D(200, 100), x, y);
  f.Click(x, y);
  // Picked as a plain selection for the waiting command, whose prompt comes back.
  EXPECT_TRUE(line.IsSelected());
  EXPECT_FALSE(line.IsGripSelected());
  EXPECT_EQ(f.view->m_nResumeState, CViewCad::STATE_PENDING_SELECTION);
  EXPECT_EQ(f.panel.GetLastLine(), prompt + ": ");
  // Enter runs the waiting command, which now has its selection.
  f.Type("");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
}
