// The selection, view and inquiry commands driven through the command line and the click
// dispatcher: polygon selection, ZOOM Center and Dynamic, SNAP's base point, ID, DIST and AREA.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "ClickTestSupport.h"
#include "drawing/geometry/EntityConstruct.h"
#include "platform/CLocale.h"

namespace {

struct InquiryFixture : ClickFixture {
  bool Shows(const std::string& text) const { return panel.GetPanelText().find(text) != std::string::npos; }
  // A left click at the world point's pixel; the world point the click lands on.
  CPoint2D ClickAt(CPoint2D world) {
    int x = 0, y = 0;
    Pixel(world, x, y);
    Click(x, y);
    return view->ClientToWorld(x, y);
  }
  void MoveToPixel(int x, int y) {
    clock.Advance(20);
    view->OnMouseMove(At(x, y));
  }
  CCadEntity& Circle(CPoint2D centre, double radius) {
    CCadEntity& e = *Drawing().AddNew(nullptr);
    MakeCircle(e, centre, radius);
    e.SetPickable(true);
    return e;
  }
};

}  // namespace

TEST(InquiryStates, IdShowsThePointAndDistShowsDistanceAngleAndDeltas) {
  InquiryFixture f;
  f.Type("ID");
  EXPECT_EQ(f.view->m_nInputState, 318);
  f.Type("12.5,7");
  EXPECT_TRUE(f.Shows("X = 12.500    Y = 7.000"));
  EXPECT_EQ(f.view->m_nCommand, 0);

  f.Type("DIST");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, 320);
  EXPECT_EQ(f.panel.GetLastLine(), "Specify second point: ");
  f.Type("3,4");
  EXPECT_TRUE(f.Shows("Distance = 5.000    Angle = 53.13\xC2\xB0    Delta X = 3.000    Delta Y = 4.000"))
      << f.panel.GetPanelText();
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.view->m_nInputState, 0);
}

TEST(InquiryStates, DistByClicksMeasuresFromTheFirstClick) {
  InquiryFixture f;
  f.Type("DIST");
  const CPoint2D a = f.ClickAt(CPoint2D(100, 100));
  // The rubber line follows the cursor from the first point.
  f.MoveToPixel(250, 150);
  EXPECT_EQ(f.view->m_TempEntity[1].GetType(), KIND_LINE);
  const CPoint2D b = f.ClickAt(CPoint2D(100, 200));
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  EXPECT_TRUE(f.Shows(platform::FormatC("Distance = %.3f", d))) << f.panel.GetPanelText();
  EXPECT_TRUE(f.Shows("Angle = 90.00"));
}

TEST(InquiryStates, AreaAddOnACircleOfRadiusOneTotalsPi) {
  InquiryFixture f;
  f.Circle(CPoint2D(100, 100), 1.0);
  f.Type("AREA");
  EXPECT_EQ(f.panel.GetLastLine(), "Specify first vertex or [Object/Add/Subtract]: ");
  f.Type("A");
  EXPECT_EQ(f.view->m_nAreaMode, 1);
  EXPECT_EQ(f.panel.GetLastLine(), "Specify first vertex or [Object/Subtract]: ");
  f.Type("O");
  EXPECT_EQ(f.view->m_nInputState, 322);
  EXPECT_EQ(f.panel.GetLastLine(), "(Mode ADD) Select objects: ");
  f.ClickAt(CPoint2D(101, 100));
  EXPECT_TRUE(f.Shows("Area = 3.142    Perimeter = 6.283")) << f.panel.GetPanelText();
  EXPECT_TRUE(f.Shows("Total Area = 3.142"));
  // The pick only measured: nothing stays selected; the state asks again.
  EXPECT_EQ(f.Drawing().CountSelected(), 0);
  EXPECT_EQ(f.view->m_nInputState, 322);
  // A second pick adds again; a click on nothing changes nothing.
  f.ClickAt(CPoint2D(100, 101));
  EXPECT_TRUE(f.Shows("Total Area = 6.283"));
  f.ClickAt(CPoint2D(300, 250));
  EXPECT_EQ(f.view->m_nInputState, 322);
  EXPECT_NEAR(f.view->m_dAreaTotal, 2 * std::numbers::pi, 1e-6);
  // Enter leaves the mode for the first-vertex prompt.
  f.Type("");
  EXPECT_EQ(f.view->m_nAreaMode, 0);
  EXPECT_EQ(f.view->m_nInputState, 321);
}

TEST(InquiryStates, AreaOfAPolygonThenSubtractModeAndAnInvalidPolygon) {
  InquiryFixture f;
  f.Type("AREA");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, 323);
  f.ClickAt(CPoint2D(100, 0));
  f.ClickAt(CPoint2D(100, 50));
  ASSERT_EQ(f.view->m_PolyPoints.GetSize(), 3);
  const CPoint2D b = *f.view->m_PolyPoints.GetAt(1), c = *f.view->m_PolyPoints.GetAt(2);
  // The preview: the region of the vertices in cyan and a line to the cursor.
  f.MoveToPixel(20, 20);
  ASSERT_EQ(f.view->m_TempDrawing[3].GetSize(), 1);
  EXPECT_EQ(f.view->m_TempDrawing[3].GetAt(0)->GetType(), KIND_REGION);
  EXPECT_EQ(f.view->m_TempDrawing[3].GetAt(0)->GetRegionFillColor(), 4);
  EXPECT_EQ(f.view->m_TempEntity[1].GetType(), KIND_LINE);
  f.Type("");
  // The triangle (0,0), b, c.
  const double area = std::fabs(b.x * c.y - b.y * c.x) / 2.0;
  const double perimeter = std::hypot(b.x, b.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(c.x, c.y);
  EXPECT_TRUE(f.Shows(platform::FormatC("Area = %.3f    Perimeter = %.3f", area, perimeter)))
      << f.panel.GetPanelText();
  EXPECT_EQ(f.view->m_nCommand, 0);

  f.Type("AREA");
  f.Type("S");
  EXPECT_EQ(f.panel.GetLastLine(), "Specify first vertex or [Object/Add]: ");
  f.Type("0,0");
  f.ClickAt(CPoint2D(100, 0));
  f.MoveToPixel(20, 20);
  EXPECT_EQ(f.view->m_TempDrawing[3].GetSize(), 1);
  f.Type("");
  // Two vertices make no region.
  EXPECT_EQ(f.panel.GetLastLine(), "(Mode SUBTRACT) Specify first vertex or [Object/Add]: ");
  EXPECT_TRUE(f.Shows("Invalid area"));
  f.Type("0,0");
  f.ClickAt(CPoint2D(100, 0));
  f.ClickAt(CPoint2D(100, 50));
  f.Type("");
  EXPECT_TRUE(f.Shows(platform::FormatC("Total Area = %.3f", -area))) << f.panel.GetPanelText();
  // The measured region stays shown while the command runs.
  EXPECT_EQ(f.view->m_TempDrawing[2].GetSize(), 1);
  EXPECT_EQ(f.view->m_nInputState, 321);
}

TEST(InquiryStates, WindowPolygonTakesWhatIsInsideCrossingPolygonWhatItCrossesToo) {
  for (const char* keyword : {"WPOLYGON", "CPOLYGON"}) {
    SCOPED_TRACE(keyword);
    InquiryFixture f;
    CCadEntity& inside = f.Line(120, 120, 180, 120);
    CCadEntity& crossing = f.Line(150, 150, 300, 150);
    CCadEntity& outside = f.Line(300, 50, 350, 50);
    f.Type(keyword);
    EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_SELECT_POLYGON);
    EXPECT_EQ(f.panel.GetLastLine(),
              "Specify vertices of selection polygon, then press 'Enter' to confirm or [Undo] : ");
    for (const CPoint2D p : {CPoint2D(100, 100), CPoint2D(200, 100), CPoint2D(200, 200), CPoint2D(100, 200)})
      f.ClickAt(p);
    EXPECT_EQ(f.view->m_PolyPoints.GetSize(), 4);
    // The preview region of the polygon and the cursor: blue for a window, red for a crossing one.
    f.MoveToPixel(150, 150);
    EXPECT_EQ(f.view->m_TempEntity[4].GetRegionFillColor(), std::string(keyword) == "WPOLYGON" ? 5 : 1);
    f.Type("");
    EXPECT_TRUE(inside.IsSelected());
    EXPECT_EQ(crossing.IsSelected(), std::string(keyword) == "CPOLYGON");
    EXPECT_FALSE(outside.IsSelected());
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_LE(f.view->m_TempEntity[3].GetType(), 0);
  }
}

TEST(InquiryStates, APolygonSelectionInsideACommandGivesItBack) {
  InquiryFixture f;
  CCadEntity& line = f.Line(120, 120, 130, 120);
  f.Type("ID");
  f.Type("CPOLYGON");
  EXPECT_EQ(f.view->m_nInputState, 194);
  for (const CPoint2D p : {CPoint2D(100, 100), CPoint2D(200, 100), CPoint2D(150, 200)}) f.ClickAt(p);
  f.Type("");
  EXPECT_TRUE(line.IsSelected());
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ID);
  EXPECT_EQ(f.view->m_nInputState, 318);
  f.Type("1,2");
  EXPECT_TRUE(f.Shows("X = 1.000    Y = 2.000"));
}

TEST(InquiryStates, PolygonUndoDropsTheLastVertexAndTwoVerticesSelectNothing) {
  InquiryFixture f;
  CCadEntity& line = f.Line(120, 120, 130, 120);
  f.Type("WPOLYGON");
  f.ClickAt(CPoint2D(100, 100));
  // The only vertex is never removed.
  f.Type("U");
  EXPECT_EQ(f.view->m_PolyPoints.GetSize(), 1);
  const CPoint2D second = f.ClickAt(CPoint2D(200, 100));
  f.ClickAt(CPoint2D(200, 200));
  f.Type("U");
  EXPECT_EQ(f.view->m_PolyPoints.GetSize(), 2);
  EXPECT_EQ(f.view->m_nInputState, 194);
  EXPECT_NEAR(f.view->m_ptLast.x, second.x, 1e-9);
  EXPECT_NEAR(f.view->m_ptRubberBase.y, second.y, 1e-9);
  f.Type("");
  EXPECT_FALSE(line.IsSelected());
  EXPECT_EQ(f.view->m_nCommand, 0);
}

TEST(InquiryStates, ZoomCenterShowsTheTypedHeightAroundTheClickedCentre) {
  InquiryFixture f;
  f.Type("ZOOM");
  f.Type("C");
  EXPECT_EQ(f.view->m_nInputState, 209);
  const CPoint2D centre = f.ClickAt(CPoint2D(120, 80));
  EXPECT_EQ(f.view->m_nInputState, 210);
  const double height = f.view->GetVisibleWorldRect().Height();
  EXPECT_EQ(f.panel.GetLastLine(), platform::FormatC("Specify window height <%.4f>: ", height));
  f.Type("50");
  const CExtents2D shown = f.view->GetVisibleWorldRect();
  EXPECT_NEAR(shown.Height(), 50.0, 6.0);
  EXPECT_NEAR(shown.GetCenter().x, centre.x, 4.0);
  EXPECT_NEAR(shown.GetCenter().y, centre.y, 4.0);
  EXPECT_EQ(f.view->m_nCommand, 0);
}

// A typed centre and height, zooming in or out by far: the view shows that height around that centre.
TEST(InquiryStates, ZoomCenterHeightInAndOut) {
  // Zooming in, the window's margins leave the view within a few per cent; zooming out, the
  // working area is grown first and the view lands within one per cent.
  const struct {
    double height;
    double x, y;
    double tolerance;
  } cases[] = {{50, 120, 80, 0.12},      {0.01, 3, 4, 0.12},  {1000, 120, 80, 0.01},
               {5000, -300, 2000, 0.01}, {1e6, 10, 10, 0.01}, {1e12, 50, 50, 0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    InquiryFixture f;
    f.Type("ZOOM");
    f.Type("C");
    f.Type(platform::FormatC("%.17g,%.17g", c.x, c.y));
    ASSERT_EQ(f.view->m_nInputState, 210);
    f.Type(platform::FormatC("%.17g", c.height));
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    EXPECT_NEAR(shown.Height(), c.height, c.height * c.tolerance);
    EXPECT_NEAR(shown.GetCenter().x, c.x, c.height * c.tolerance);
    EXPECT_NEAR(shown.GetCenter().y, c.y, c.height * c.tolerance);
    EXPECT_GT(shown.Width(), 0.0);
    EXPECT_EQ(f.view->m_nCommand, 0);
  }
}

TEST(InquiryStates, ZoomWindowFromTheZoomPromptTakesTwoCorners) {
  InquiryFixture f;
  f.Type("ZOOM");
  f.ClickAt(CPoint2D(100, 100));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ZOOM_WINDOW);
  EXPECT_EQ(f.view->m_nInputState, 2);
  f.ClickAt(CPoint2D(200, 150));
  const CExtents2D shown = f.view->GetVisibleWorldRect();
  EXPECT_NEAR(shown.GetCenter().x, 150.0, 6.0);
  EXPECT_LT(shown.Width(), 200.0);
}

TEST(InquiryStates, ZoomDynamicClicksToggleMovingAndSizingAndEnterZooms) {
  InquiryFixture f;
  f.Line(0, 0, 800, 600);
  const CExtents2D before = f.view->GetVisibleWorldRect();
  int warps = 0;
  f.view->m_FrameHooks.m_fnWarpPointer = [&](int, int) { ++warps; };
  f.Type("ZOOM");
  f.Type("D");
  EXPECT_EQ(f.view->m_nInputState, 211);
  EXPECT_EQ(f.panel.GetLastLine(), "Press Left mouse button to modify size, 'Enter' to confirm: ");
  EXPECT_EQ(warps, 1);
  EXPECT_FALSE(g_bDrawCursor);
  // The first box is the view that was shown, the view now the extents.
  EXPECT_NEAR(f.view->m_dDynZoomWidth, before.Width(), 1e-6);
  EXPECT_GT(f.view->GetVisibleWorldRect().Width(), 700.0);
  // Moving: the box follows the cursor with the kept aspect.
  f.MoveToPixel(150, 150);
  const CPoint2D centre = f.view->ClientToWorld(150, 150);
  EXPECT_NEAR(f.view->m_ptDynZoomCenter.x, centre.x, 1e-9);
  CExtents2D box = f.view->m_TempEntity[3].GetExtents();
  EXPECT_NEAR(box.Width() / box.Height(), before.Width() / before.Height(), 1e-6);
  // A click: sizing, the pointer on the middle of the box's right edge.
  f.Click(150, 150);
  EXPECT_EQ(f.view->m_nInputState, 212);
  EXPECT_EQ(warps, 2);
  int ex = 0, ey = 0;
  f.Pixel(CPoint2D(centre.x + f.view->m_dDynZoomWidth / 2, centre.y), ex, ey);
  EXPECT_EQ(f.view->m_ptPointerWarp[0], ex);
  EXPECT_EQ(f.view->m_ptPointerWarp[1], ey);
  EXPECT_EQ(f.view->GetViewCursor(), 350);
  f.MoveToPixel(200, 120);
  EXPECT_NEAR(f.view->m_dDynZoomWidth, 2.0 * (f.view->ClientToWorld(200, 120).x - centre.x), 1e-9);
  EXPECT_NEAR(f.view->m_ptDynZoomCenter.x, centre.x, 1e-9);
  f.Click(200, 120);
  EXPECT_EQ(f.view->m_nInputState, 211);
  EXPECT_EQ(f.view->GetViewCursor(), 351);
  // The box keeps its width through the pointer jump back to its centre.
  const double width = f.view->m_dDynZoomWidth;
  f.Type("");
  const CExtents2D shown = f.view->GetVisibleWorldRect();
  // The view fits the box as ZOOM's windows do, a few per cent either way.
  EXPECT_NEAR(shown.Width(), width, width * 0.15);
  EXPECT_NEAR(shown.GetCenter().x, centre.x, width * 0.1);
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_TRUE(g_bDrawCursor);
}

TEST(InquiryStates, SnapOriginClickSetsTheGridBasePoint) {
  InquiryFixture f;
  f.Type("SNAP");
  f.Type("O");
  EXPECT_EQ(f.view->m_nInputState, 203);
  const CPoint2D p = f.ClickAt(CPoint2D(40, 30));
  EXPECT_NEAR(g_Options.m_dGridOffsetX, p.x, 1e-9);
  EXPECT_NEAR(g_Options.m_dGridOffsetY, p.y, 1e-9);
  EXPECT_EQ(f.view->m_nInputState, 0);
}
