// Region fills and hatches drawn into an image: the minimum fill area, translucency, the grid of
// rubber-band drawing, the selection pattern, the hatch start point and the hatch line cache.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <numbers>

#include "drawing/model/HatchStyle.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/StyleTables.h"
#include "shell/Globals.h"
#include "support/HatchSupport.h"
#include "support/PrecisionScope.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"

namespace {

class RegionFill : public RenderTest {
 protected:
  void TearDown() override {
    g_nMinFillArea = 0;
    RenderTest::TearDown();
  }
  // A region over the rectangle, filled in colour index 1 (red).
  static void Rect(CCadEntity& region, double x0, double y0, double x1, double y1) {
    CCadEntity outline;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
      outline.AddPoint(x, y);
    outline.m_nKind = KIND_POLYLINE;
    ASSERT_EQ(region.MakeRegion(outline, true), 1);
    region.SetRegionFillColor(1);
  }
  // Draws the region's fill with the view at scale, its top-left corner at the world point.
  void DrawAt(CCadEntity& region, double scale, double originX, double originY) {
    m_map.scaleX = scale;
    m_map.scaleY = -scale;
    m_map.originX = originX;
    m_map.originY = originY;
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    region.DrawRegionFill(m_ctx);
    m_ctx.EndDraw();
  }
  int CountLineRecords(CCadEntity& region) {
    const CShapeRecordList* cache = GetRegionData(region)->m_pHatchCache.get();
    int n = 0;
    for (int i = 0; cache && i < cache->GetSize(); ++i) n += cache->GetAt(i)->m_nKind == SHAPE_LINE;
    return n;
  }
};

// One family of solid horizontal lines.
CHatchStyle LineStyle(double spacing) {
  CHatchStyle style;
  style.m_strName = "Lines";
  CHatchLine line;
  line.m_dSpacing = spacing;
  style.m_Lines.push_back(line);
  return style;
}

}  // namespace

TEST_F(RegionFill, RegionsBelowTheMinimumFillAreaAreNotFilled) {
  struct Case {
    int minimum;
    double height;
    bool filled;
  } cases[] = {{3, 2.0, false}, {3, 3.0, true}, {0, 2.0, true}, {0, 1.0, true}};
  for (const Case& c : cases) {
    m_image.fill(Qt::white);
    g_nMinFillArea = c.minimum;
    CCadEntity region;
    Rect(region, 20, 20, 21, 20 + c.height);
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    region.DrawRegionFill(m_ctx);
    m_ctx.EndDraw();
    EXPECT_EQ(CountPixels(0x0000FF) > 0, c.filled) << c.minimum << " " << c.height;
  }
}

TEST_F(RegionFill, TransparencyBlendsWithConstantAlpha) {
  // Over white, red at alpha a keeps green and blue at 255 - a.
  struct Case {
    int transparency;
    uint32_t pixel;
  } cases[] = {{0, 0x0000FF}, {25, 0x4040FF}, {50, 0x8080FF}, {100, 0xFFFFFF}};
  for (const Case& c : cases) {
    m_image.fill(Qt::white);
    CCadEntity region;
    Rect(region, 10, 10, 60, 60);
    region.SetRegionTransparency(static_cast<uint8_t>(c.transparency));
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    region.DrawRegionFill(m_ctx);
    m_ctx.EndDraw();
    const uint32_t p = Pixel(30, 60);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 1)
          << c.transparency;
    // Clipped to the region.
    EXPECT_EQ(Pixel(70, 60), 0xFFFFFFu) << c.transparency;
  }
}

TEST_F(RegionFill, SelectedRegionShowsTheSelectionPatternNotTheBlend) {
  CCadEntity region;
  Rect(region, 10, 10, 60, 60);
  region.SetRegionTransparency(25);
  region.SetSelected(true, 0);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  // White XOR white and white XOR half red alternate pixel by pixel.
  const uint32_t a = Pixel(30, 60), b = Pixel(31, 60);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a == 0 || b == 0);
  EXPECT_EQ(CountPixels(0x4040FF), 0);
}

TEST_F(RegionFill, RubberBandDrawingShowsAGridInsteadOfAFill) {
  CCadEntity region;
  Rect(region, 10, 10, 100, 60);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.SelectPen(PS_SOLID, 0, 0xFFFFFF);
  m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  region.DrawRegionFill(m_ctx);
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  m_ctx.EndDraw();
  // Vertical lines every 30 pixels from the left edge, nothing between them.
  const int row = 60;
  for (int x : {10, 40, 70}) EXPECT_EQ(Pixel(x, row), 0u) << x;
  for (int x : {25, 55, 85}) EXPECT_EQ(Pixel(x, row), 0xFFFFFFu) << x;
  EXPECT_EQ(CountPixels(0x0000FF), 0);
}

TEST_F(RegionFill, HatchStartPointIsTheGridPointNearTheCentre) {
  CCadEntity region;
  Rect(region, 0, 0, 10, 10);
  const double half = std::numbers::pi / 2;
  struct Case {
    double pattern, spacing, ox, oy, shift, angle;
    double x, y;
  } cases[] = {
      {3, 2, 0, 0, 0, 0, 3, 4}, {3, 2, 0, 0, 1, 0, 5, 4},    {0, 2, 0, 0, 0, 0, 5, 4},
      {3, 2, 1, 0, 0, 0, 4, 4}, {3, 2, 0, 0, 0, half, 4, 3}, {3, 2, 0, 0, 4, 0, 5, 4},
  };
  for (const Case& c : cases) {
    const CPoint2D p = region.GetHatchStartPoint(c.pattern, c.spacing, c.ox, c.oy, c.shift, c.angle);
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.pattern << " " << c.shift << " " << c.angle;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.pattern << " " << c.shift << " " << c.angle;
  }
}

TEST_F(RegionFill, HatchSpacingBelowTheMinimumIsRaised) {
  for (const auto& [spacing, lines] : {std::pair{0.05, 10}, {0.1, 10}, {0.25, 4}}) {
    CHatchStyleTable styles;
    styles.Add(LineStyle(spacing));
    m_ctx.m_pHatchStyles = &styles;
    CCadEntity region;
    Rect(region, 0.03, 0.03, 10.03, 1.03);
    region.SetRegionHatchStyle(0);
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    region.DrawRegionFill(m_ctx);
    m_ctx.EndDraw();
    EXPECT_EQ(CountLineRecords(region), lines) << spacing;
    m_ctx.m_pHatchStyles = nullptr;
  }
}

TEST_F(RegionFill, HatchLineThroughAVertexIsShiftedOffIt) {
  CHatchStyleTable styles;
  styles.Add(LineStyle(5.0));
  m_ctx.m_pHatchStyles = &styles;
  // A diamond: the middle hatch line runs through its left and right corners.
  CCadEntity outline, region;
  for (const auto& [x, y] : {std::pair{0.0, 5.0}, {5.0, 0.0}, {10.0, 5.0}, {5.0, 10.0}, {0.0, 5.0}})
    outline.AddPoint(x, y);
  outline.m_nKind = KIND_POLYLINE;
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  region.SetRegionHatchStyle(0);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  // The middle line, and the line through the bottom corner (a single crossing) moved off it
  // into the diamond; the line through the top corner moves out and ends the upward run.
  const CShapeRecordList& cache = *GetRegionData(region)->m_pHatchCache;
  ASSERT_EQ(CountLineRecords(region), 2);
  const CPoint2D o = cache.GetOrigin();
  const CShapeRecord* shortest = nullptr;
  for (int i = 0; i < cache.GetSize(); ++i) {
    const CShapeRecord* r = cache.GetAt(i);
    if (r->m_nKind == SHAPE_LINE &&
        (!shortest || std::fabs(r->m_x2 - r->m_x1) < std::fabs(shortest->m_x2 - shortest->m_x1)))
      shortest = r;
  }
  ASSERT_NE(shortest, nullptr);
  const double y = 0.5678 * g_dDrawingTolerance;
  EXPECT_NEAR(o.y + shortest->m_y1, y, 1e-5);
  EXPECT_NEAR(o.y + shortest->m_y2, y, 1e-5);
  EXPECT_NEAR(std::fabs(shortest->m_x2 - shortest->m_x1), 2 * y, 1e-5);
  m_ctx.m_pHatchStyles = nullptr;
}

TEST_F(RegionFill, HatchLinesStopAtIslandsAndAreCachedUntilTheGeometryChanges) {
  CHatchStyleTable styles;
  styles.Add(LineStyle(10.0));
  m_ctx.m_pHatchStyles = &styles;
  CCadEntity region, hole;
  Rect(region, 5, 5, 95, 95);
  for (const auto& [x, y] : {std::pair{32.0, 32.0}, {32.0, 68.0}, {68.0, 68.0}, {68.0, 32.0}, {32.0, 32.0}})
    hole.AddPoint(x, y);
  hole.m_nKind = KIND_POLYLINE;
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  region.SetRegionHatchStyle(0);
  region.SetColor(5);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  // Lines at 10 .. 90: those at 40, 50 and 60 are cut in two by the island.
  EXPECT_EQ(CountLineRecords(region), 9 + 3);
  // Drawn in the region's colour (blue), not inside the island.
  EXPECT_EQ(Pixel(20, 50), 0xFF0000u);
  EXPECT_EQ(Pixel(50, 50), 0xFFFFFFu);
  const CShapeRecordList* cache = GetRegionData(region)->m_pHatchCache.get();
  region.SetRegionHatchScale(2.0);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(GetRegionData(region)->m_pHatchCache.get(), cache);
  region.InvalidateCaches();
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(CountLineRecords(region), 4 + 2);
  m_ctx.m_pHatchStyles = nullptr;
}

TEST_F(RegionFill, StampsLeaveTheirTransparentColourOut) {
  // Left half red, right half the key colour (magenta); stretched to twice its size.
  QImage source(4, 2, QImage::Format_RGB32);
  source.fill(QColor(255, 0, 255));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) source.setPixelColor(x, y, QColor(255, 0, 0));
  CCadEntity region;
  Rect(region, 0, 0, 10, 10);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawTransparentImage(m_ctx, 20, 50, source, 0, 0, 4, 2, 8, 4, 0xFF00FF);
  m_ctx.EndDraw();
  EXPECT_EQ(Pixel(21, 51), 0x0000FFu);
  EXPECT_EQ(Pixel(26, 51), 0xFFFFFFu);
  EXPECT_EQ(CountPixels(0x0000FF), 16);
  EXPECT_EQ(CountPixels(0xFF00FF), 0);
}

TEST_F(RegionFill, FillStaysInsideThePassClipRectangleUnderViewRotation) {
  CCadEntity region;
  Rect(region, 10, 10, 90, 90);
  CPixelRect clip;
  clip.left = 40;
  clip.top = 30;
  clip.right = 60;
  clip.bottom = 50;
  m_ctx.m_pClipRect = &clip;
  // A half turn about the image centre: the region lands on pixels 110..190 across.
  m_ctx.m_bRotate = true;
  m_ctx.m_dRotation = std::numbers::pi;
  m_ctx.m_rotOffsetX = 200;
  m_ctx.m_rotOffsetY = 100;
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  // The clip rectangle is in device pixels, where the turned region does not reach.
  EXPECT_EQ(CountPixels(0x0000FF), 0);
  m_ctx.m_bRotate = false;
  m_image.fill(Qt::white);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  region.DrawRegionFill(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(CountPixels(0x0000FF), 20 * 20);
  m_ctx.m_pClipRect = nullptr;
}

// A region 1e6 wide with a dashed family of spacing 1 (dash 10, gap 5) and one of spacing 0.001 (0.1
// once raised to the minimum):
// fit-all both are far below a pixel apart and drawn as fills; zoomed into a corner the fine family
// is a fill and only the dashed lines near the view are laid, with their gaps; panned far along they
// are laid again there. Each pass lays a bounded number of records.
// Explode and export take a region's hatch from its cache: a region of moderate size is laid whole,
// dashes and all, whatever the view that laid it.
TEST_F(RegionFill, HatchOfAModerateRegionIsLaidWholeAtAnyZoom) {
  CHatchStyle style;
  style.m_strName = "Dashed";
  CHatchLine dashed;
  dashed.m_dSpacing = 1.0;
  dashed.m_Linetype.m_bSolid = 0;
  dashed.m_Linetype.m_Dashes.AddXY(2.0, 0.0, 1);
  dashed.m_Linetype.m_Dashes.AddXY(1.0, 0.0, 0);
  dashed.m_Linetype.ComputePatternLength();
  style.m_Lines = {dashed};
  CHatchStyleTable styles;
  styles.Add(style);
  m_ctx.m_pHatchStyles = &styles;
  CCadEntity region;
  Rect(region, 0, 0, 100, 100);
  region.SetRegionHatchStyle(0);
  struct View {
    double scale, originX, originY;
  } views[] = {{1.0, 0.0, 100.0}, {20.0, 0.0, 10.0}, {20.0, 60.0, 70.0}, {0.05, -500.0, 500.0}};
  int whole = -1;
  for (const View& v : views) {
    SCOPED_TRACE(v.scale);
    region.GetRegionData()->FreeHatchCache();
    ASSERT_NO_FATAL_FAILURE(DrawAt(region, v.scale, v.originX, v.originY));
    const CRegionData& data = *GetRegionData(region);
    ASSERT_NE(data.m_pHatchCache, nullptr);
    EXPECT_FALSE(data.m_bHatchCachePartial);
    EXPECT_TRUE(data.m_hatchFilledLines.empty());
    const int records = data.m_pHatchCache->GetSize();
    if (whole < 0) whole = records;
    EXPECT_EQ(records, whole);
  }
  EXPECT_GT(whole, 3000) << "every line of the region, in dashes";
  m_ctx.m_pHatchStyles = nullptr;
}

TEST_F(RegionFill, HatchOfAHugeRegionIsLaidForWhatThePassCanShow) {
  CHatchStyle style;
  style.m_strName = "Dashed";
  CHatchLine dashed;
  dashed.m_dSpacing = 1.0;
  dashed.m_nColor = 5;
  dashed.m_Linetype.m_bSolid = 0;
  dashed.m_Linetype.m_Dashes.AddXY(10.0, 0.0, 1);
  dashed.m_Linetype.m_Dashes.AddXY(5.0, 0.0, 0);
  dashed.m_Linetype.ComputePatternLength();
  CHatchLine fine;
  fine.m_dSpacing = 0.001;
  fine.m_dAngle = std::numbers::pi / 2;
  fine.m_nColor = 1;
  style.m_Lines = {dashed, fine};
  CHatchStyleTable styles;
  styles.Add(style);
  m_ctx.m_pHatchStyles = &styles;
  CCadEntity region;
  Rect(region, 0, 0, 1e6, 1e6);
  region.SetRegionHatchStyle(0);
  struct View {
    double scale, originX, originY;
    size_t filled;
  } views[] = {{1e-4, 0.0, 1e6, 2}, {0.5, -50.0, 50.0, 1}, {0.5, 5e5, 5e5 + 50.0, 1}};
  for (const View& v : views) {
    SCOPED_TRACE(v.scale);
    m_image.fill(Qt::white);
    ASSERT_NO_FATAL_FAILURE(DrawAt(region, v.scale, v.originX, v.originY));
    const CRegionData& data = *GetRegionData(region);
    ASSERT_NE(data.m_pHatchCache, nullptr);
    EXPECT_LE(data.m_pHatchCache->GetSize(), 2 * CShapeRecordList::kMaxDashSteps + 8);
    EXPECT_EQ(data.m_hatchFilledLines.size(), v.filled);
    EXPECT_GT(CountPixels(0x0000FF), 0) << "the fine family's fill";
    if (v.filled == 1) EXPECT_GT(CountPixels(0xFF0000), 1000) << "the dashed lines";
  }
  m_ctx.m_pHatchStyles = nullptr;
}

// The view cache is a shortcut of drawing: fit-all lays dashes finer than a pixel solid (and a walk
// may run out of dash steps), so a zoom lays the cache again and shows what a zoomed first drawing
// shows. Regions of 1,500 to 10,000 units in the shipped Brick style and in one dashed family.
TEST_F(RegionFill, AZoomedHatchIsTheSameWhetherFitAllWasDrawnFirst) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  CHatchStyle brick;
  ASSERT_TRUE(brick.LoadFromFile(testsupport::InstallFolder() + "HatchStyles/Brick.hst"));
  struct Case {
    const CHatchStyle style;
    double side, hatchScale;
  } cases[] = {{brick, 1500.0, 0.5},
               {testsupport::DashedFamily(6.0, 4.0, 2.0), 2500.0, 1.0},
               {testsupport::DashedFamily(6.0, 4.0, 2.0), 10000.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    CHatchStyleTable styles;
    styles.Add(c.style);
    m_ctx.m_pHatchStyles = &styles;
    const auto zoomed = [&](bool fitAllFirst) {
      CCadEntity region;
      Rect(region, 0, 0, c.side, c.side);
      region.SetRegionHatchStyle(0);
      region.SetRegionHatchScale(c.hatchScale);
      if (fitAllFirst) DrawAt(region, 100.0 / c.side, 0.0, c.side);
      m_image.fill(Qt::white);
      DrawAt(region, 4.0, 0.0, 25.0);
      return m_image.copy();
    };
    const QImage direct = zoomed(false);
    const QImage after = zoomed(true);
    EXPECT_GT(direct.width() * direct.height(), 0);
    int differ = 0;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x) differ += direct.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
  m_ctx.m_pHatchStyles = nullptr;
}

// One line's dashes are bounded on their own: a cache of many dashed lines lays every line dashed
// rather than the later ones solid once the earlier ones spent a cap shared by the whole list.
TEST_F(RegionFill, TheDashCapHoldsPerLineAndARunOutCacheIsPartial) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  CShapeRecordList list;
  CLinetypeDef lt = testsupport::DashedFamily(1.0, 4.0, 2.0).m_Lines[0].m_Linetype;
  // Three lines of 25,000 patterns (50,000 steps) each: more than the cap in all, within it line by line.
  for (int i = 0; i < 3; ++i) list.AddDashedLine(0.0, i, 150000.0, i, &lt, 1.0, kShapeKeepPen);
  EXPECT_FALSE(list.RanShort());
  EXPECT_NEAR(testsupport::LineLength(list).length, 3 * 100000.0, 3.0);
  // One line past the cap goes on solid, and says so.
  list.AddDashedLine(0.0, -1.0, 6.0 * CShapeRecordList::kMaxDashSteps, -1.0, &lt, 1.0, kShapeKeepPen);
  EXPECT_TRUE(list.RanShort());
  list.RemoveAll();
  EXPECT_FALSE(list.RanShort());
}
