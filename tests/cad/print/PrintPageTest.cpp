// Print page set-up: tiling, rows and columns, markers, clipping, rotation, bands and raster pieces.
#include <gtest/gtest.h>

#include <numbers>

#include "cad/print/PrintPage.h"
#include "cad/print/PrintSettings.h"
#include "drawing/model/PrintTiling.h"
#include "support/PrintFixture.h"

// Checks how a drawing area is spread over printed pages, with expected values worked out by hand.
// CPrintTiling splits the area into overlapping tiles, and ComputePrintPage turns one page number
// into a tile, its window in drawing units, pixel mapping, clipping and markers. Later tests cover
// the split of a page into bands, raster pieces and the scale and paper settings. Many cases use
// 254 dpi, where one millimetre is exactly 10 pixels.
TEST(PrintTilingExtras, OneTileCentredAndFanfoldOverlap) {
  CPrintTiling one(CPoint2D(0, 0), 100, 100, 190, 277, false, 10, 10, false, true, 0, 0);
  EXPECT_EQ(one.GetNumTilesX(), 1);
  EXPECT_EQ(one.GetNumTilesY(), 1);
  // The 100 mm area is centred on the 190 mm tile: (100 - 190) / 2 = -45.
  EXPECT_DOUBLE_EQ(one.GetOffsetX(), -45.0);
  EXPECT_DOUBLE_EQ(one.GetTileWidth(), 190.0);
  EXPECT_DOUBLE_EQ(one.GetTileHeight(), 277.0);
  CPrintTiling wide(CPoint2D(0, 0), 400, 100, 190, 277, false, 10, 10, false, true, 0, 0);
  // Each further tile adds 190 - 10 = 180 mm. Two tiles reach 370 mm, short of 400, so a third is
  // needed.
  EXPECT_EQ(wide.GetNumTilesX(), 3);
  EXPECT_DOUBLE_EQ(wide.GetStepX(), 180.0);
  CPrintTiling fanfold(CPoint2D(0, 0), 100, 600, 190, 277, false, 10, 10, true, true, 0, 0);
  // On fanfold paper the pages join without overlap along y, while x keeps its 10 mm. In the
  // landscape case below the two directions change places.
  EXPECT_DOUBLE_EQ(fanfold.GetOverlapY(), 0.0);
  EXPECT_DOUBLE_EQ(fanfold.GetOverlapX(), 10.0);
  EXPECT_EQ(fanfold.GetNumTilesY(), 3);  // 600 / 277 + 0.99 = 3.16
  CPrintTiling landscape(CPoint2D(0, 0), 100, 600, 190, 277, true, 10, 10, true, true, 0, 0);
  EXPECT_DOUBLE_EQ(landscape.GetOverlapX(), 0.0);
  EXPECT_DOUBLE_EQ(landscape.GetOverlapY(), 10.0);
}

namespace {

// A 2 x 2 grid: area 370 x 544 on pages of 190 x 277 with 10 mm overlaps.
struct GridCase {
  // Members are initialised in the order of declaration, and tiling is built from this record, so
  // doc has to stay first.
  PrintDocument doc{370.0, 544.0};
  std::unique_ptr<CPrintTiling> tiling = MakeSheetTiling(doc.Record(), 190.0, 277.0, false);
};

}  // namespace

TEST(PrintPage, PagesWalkTheGridFromTheTopOrTheBottom) {
  GridCase g;
  ASSERT_EQ(g.tiling->GetNumTilesX(), 2);
  ASSERT_EQ(g.tiling->GetNumTilesY(), 2);
  struct Case {
    bool topLeft;
    int page, column, row;
  };
  // Rows count from the bottom, so row 1 is the upper one. Pages fill a row from left to right
  // before changing rows: page 3 is column 0 of the second row visited, row 0 from the top or row
  // 1 from the bottom.
  for (const Case& c : {Case{true, 1, 0, 1}, Case{true, 2, 1, 1}, Case{true, 3, 0, 0}, Case{true, 4, 1, 0},
                        Case{false, 1, 0, 0}, Case{false, 3, 0, 1}}) {
    SCOPED_TRACE(c.page);
    g.doc.Record().m_bFirstTileTopLeft = c.topLeft;
    const SPrintPageSetup s = ComputePrintPage(g.doc.Record(), *g.tiling, c.page, 4, 100.0, 100.0);
    EXPECT_EQ(s.column, c.column);
    EXPECT_EQ(s.row, c.row);
  }
  // Page 3 top-left is column 0 of the bottom row: its window starts at the area's corner.
  g.doc.Record().m_bFirstTileTopLeft = 1;
  const SPrintPageSetup s = ComputePrintPage(g.doc.Record(), *g.tiling, 3, 4, 254.0, 254.0);
  // The area is centred on the origin, so its corner is (-370 / 2, -544 / 2). Adding one page of
  // 190 x 277 gives 5 for both the right and the top side.
  EXPECT_NEAR(s.window.left, -185.0, 1e-9);
  EXPECT_NEAR(s.window.bottom, -272.0, 1e-9);
  EXPECT_NEAR(s.window.right, 5.0, 1e-9);
  EXPECT_NEAR(s.window.top, 5.0, 1e-9);
  // 190 mm at 254 dpi is 1900 pixels.
  EXPECT_EQ(s.width, 1900);
  EXPECT_EQ(s.height, 2770);
  EXPECT_EQ(s.mapping.ToPixelX(-185.0), 0);
  // Pixel rows run downwards: the top of the window is row 0 and the bottom is row 2770.
  EXPECT_EQ(s.mapping.ToPixelY(5.0), 0);
  EXPECT_EQ(s.mapping.ToPixelY(-272.0), 2770);
}

TEST(PrintPage, MarkersStandWhereNeighboursOverlap) {
  GridCase g;
  g.doc.Record().m_bFirstTileTopLeft = 0;
  const SPrintPageSetup s = ComputePrintPage(g.doc.Record(), *g.tiling, 1, 4, 100.0, 100.0);
  // Page 1 is the bottom-left tile: bottom-right, top-left and top-right, not bottom-left.
  ASSERT_EQ(s.markers.size(), 3u);
  // Half of the 10 mm overlap puts a marker in the middle of the shared strip. Page 1 ends at x =
  // 5 and its right marker is at 0; the next column starts at -5, and 5 mm further in is 0 again,
  // so the marks on both sheets meet.
  EXPECT_DOUBLE_EQ(s.markerSize, 5.0);
  EXPECT_NEAR(s.markers[0].x, s.window.right - 5.0, 1e-9);
  EXPECT_NEAR(s.markers[0].y, s.window.bottom + 5.0, 1e-9);
  EXPECT_NEAR(s.markers[1].x, s.window.left + 5.0, 1e-9);
  EXPECT_NEAR(s.markers[1].y, s.window.top - 5.0, 1e-9);
  EXPECT_NEAR(s.markers[2].x, s.window.right - 5.0, 1e-9);
  // One page: no markers even when asked for.
  PrintDocument small(100.0, 100.0);
  auto tiling = MakeSheetTiling(small.Record(), 190.0, 277.0, false);
  EXPECT_TRUE(ComputePrintPage(small.Record(), *tiling, 1, 1, 100.0, 100.0).markers.empty());
}

TEST(PrintPage, ClippingAndTheDrawnRectangle) {
  PrintDocument doc(100.0, 100.0);
  auto tiling = MakeSheetTiling(doc.Record(), 190.0, 277.0, false);
  SPrintPageSetup s = ComputePrintPage(doc.Record(), *tiling, 1, 1, 254.0, 254.0);
  // The centred grid starts 45 mm left of the area: the area's pixels are 450..1450.
  EXPECT_EQ(s.clip.left, 450);
  EXPECT_EQ(s.clip.right, 1450);
  EXPECT_FALSE(s.rotated);
  // The drawn rectangle reaches beyond the window by 9.5 mm, a twentieth of the 190 mm page width.
  EXPECT_NEAR(s.drawRect.left, s.window.left - 9.5, 1e-9);
  // Without clipping to the area the clip is the full page, 0 to 1900.
  doc.Record().m_bClipToArea = 0;
  s = ComputePrintPage(doc.Record(), *tiling, 1, 1, 254.0, 254.0);
  EXPECT_EQ(s.clip.left, 0);
  EXPECT_EQ(s.clip.right, 1900);
}

TEST(PrintPage, ARotatedSheetTurnsTheDrawingBack) {
  PrintDocument doc(100.0, 100.0, 50.0, 20.0);
  doc.Record().m_dRotation = std::numbers::pi / 2;
  auto tiling = MakeSheetTiling(doc.Record(), 190.0, 277.0, false);
  const SPrintPageSetup s = ComputePrintPage(doc.Record(), *tiling, 1, 1, 254.0, 254.0);
  ASSERT_TRUE(s.rotated);
  // The angle is the sheet's own rotation negated, so the turned sheet prints upright.
  EXPECT_DOUBLE_EQ(s.angle, -std::numbers::pi / 2);
  // The sheet centre maps to the origin; the drawing comes back to the page centre.
  EXPECT_EQ(s.mapping.ToPixelX(50.0), 0);
  EXPECT_EQ(s.mapping.ToPixelY(20.0), 0);
  // Half of 1900 x 2770 pixels, the point to which the origin of the mapping is moved.
  EXPECT_EQ(s.centreX, 950);
  EXPECT_EQ(s.centreY, 1385);
}

TEST(PrintPage, BandsOfAnA4PageAt600Dpi) {
  int asked = 0;
  // The callback says whether a band of this size can be had. The height is 7016 / 3 = 2338 in
  // whole rows plus one, so three bands cover the page, and a first yes ends the search.
  SBandPlan plan = PlanPrintBands(4960, 7016, 32, [&](int w, int h) {
    ++asked;
    EXPECT_EQ(w, 4960);
    EXPECT_EQ(h, 2339);
    return true;
  });
  EXPECT_TRUE(plan.bands);
  EXPECT_EQ(plan.count, 3);
  EXPECT_EQ(plan.height, 2339);
  EXPECT_EQ(asked, 1);
  // Refused bands double until they are thinner than 10 rows.
  plan = PlanPrintBands(4960, 7016, 32, [](int, int) { return false; });
  EXPECT_FALSE(plan.bands);
  EXPECT_EQ(plan.height, 7016);
  EXPECT_EQ(plan.failures, 9);
  int calls = 0;
  // The third call is the first to agree, after 1 and 2 bands were refused: 4 bands of 100 / 4 + 1
  // = 26 rows.
  plan = PlanPrintBands(100, 100, 32, [&](int, int h) { return ++calls > 2 && h > 0; });
  EXPECT_TRUE(plan.bands);
  EXPECT_EQ(plan.count, 4);
  EXPECT_EQ(plan.height, 26);
}

TEST(PrintPage, RasterPieces) {
  // The values fit pieces of 1000 rounded up, with at least one piece even for 0.
  EXPECT_EQ(CountRasterPieces(2500), 3);
  EXPECT_EQ(CountRasterPieces(900), 1);
  EXPECT_EQ(CountRasterPieces(2000), 2);
  EXPECT_EQ(CountRasterPieces(0), 1);
}

TEST(PrintSettings, ScaleToFullPageAndPaperAreas) {
  PrintDocument doc(380.0, 277.0);
  // The larger ratio wins so that both sides fit: 380 / 190 = 2 against 277 / 277 = 1. The area is
  // then divided by it, giving 190 x 138.5.
  ASSERT_TRUE(ScaleToFullPage(doc.Record(), 190.0, 277.0));
  EXPECT_DOUBLE_EQ(doc.Record().m_dScale, 2.0);
  EXPECT_DOUBLE_EQ(doc.Record().m_dAreaWidth, 190.0);
  EXPECT_DOUBLE_EQ(doc.Record().m_dAreaHeight, 138.5);
  PrintDocument fits(190.0, 277.0);
  ASSERT_TRUE(ScaleToFullPage(fits.Record(), 190.0, 277.0));
  EXPECT_DOUBLE_EQ(fits.Record().m_dScale, 1.0);
  EXPECT_DOUBLE_EQ(fits.Record().m_dAreaWidth, 190.0);
  // A page without width gives no ratio, so the call returns false.
  EXPECT_FALSE(ScaleToFullPage(fits.Record(), 0.0, 277.0));
  // The area is the rotated sheet less 40 mm on the long side and 15 mm on the short one: 297 - 40
  // = 257 and 210 - 15 = 195.
  ApplyPaperFormat(doc.Record(), "A4", 297.0, 210.0, true);
  EXPECT_DOUBLE_EQ(doc.Record().m_dAreaWidth, 257.0);
  EXPECT_DOUBLE_EQ(doc.Record().m_dAreaHeight, 195.0);
  EXPECT_EQ(doc.Record().m_bFormatRotated, 1);
  EXPECT_DOUBLE_EQ(DegreesToRotation(90.0), 1.5707963267948966);
  EXPECT_EQ(FormatPrintQuality(-2), "Low");
  EXPECT_EQ(FormatPrintQuality(600), "600 dpi");
  EXPECT_EQ(FormatPrintQuality(0), "");
}
