// Filled, translucent and hatched regions with islands (pattern lines, dashed lines, a symbol grid
// and linetype symbols on a background fill, a turned and scaled hatch without outline), rendered into an
// image and compared with the reviewed picture tests/data/render/regions.png; a region drawn turned, with
// render/region_turned.png; outlines in a dashed linetype with symbols and with CAM direction marks,
// with render/region_outlines.png. QM_UPDATE_GOLDEN=1 writes the picture instead.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"
#include "support/GoldenPicture.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"

namespace {

using Points = std::initializer_list<std::pair<double, double>>;

void Polyline(CCadEntity& e, Points points) {
  for (const auto& [x, y] : points) e.AddPoint(x, y);
  e.m_nKind = KIND_POLYLINE;
}

void Box(CCadEntity& e, double x0, double y0, double x1, double y1) {
  Polyline(e, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// A symbol whose body is one closed polyline through the points.
std::unique_ptr<CSymbol> Outline(const char* name, Points points) {
  auto symbol = std::make_unique<CSymbol>(name);
  CCadEntity shape;
  Polyline(shape, points);
  symbol->AddEntity(shape);
  return symbol;
}

CHatchLine Family(double angle, double spacing, int16_t colour) {
  CHatchLine line;
  line.m_dAngle = angle;
  line.m_dSpacing = spacing;
  line.m_nColor = colour;
  return line;
}

void BuildStyles(CHatchStyleTable& styles) {
  CHatchStyle cross;
  cross.m_strName = "Cross";
  cross.m_Lines.push_back(Family(0.785398163397448, 6.0, 1));
  CHatchLine dashed = Family(2.356194490192345, 6.0, -1);
  dashed.m_Linetype.m_bSolid = 0;
  dashed.m_Linetype.m_Dashes.AddXY(4, 0, 1);
  dashed.m_Linetype.m_Dashes.AddXY(2, 0, 0);
  dashed.m_Linetype.ComputePatternLength();
  cross.m_Lines.push_back(dashed);
  styles.Add(cross);

  CHatchStyle boxes;
  boxes.m_strName = "Boxes";
  boxes.m_bFill = 1;
  boxes.m_nFillColor = 3;
  boxes.m_nFillTransparency = 60;
  CHatchSymbol grid;
  grid.m_pSymbol = Outline("Box", {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}, {-0.5, -0.5}});
  // Symbol patterns scale with the units but not with the drawing factor: 4 here.
  grid.m_dScale = 1.25;
  grid.m_dDistance1 = 3.0;
  grid.m_dDistance2 = 3.0;
  grid.m_dGridAngle = 0.2;
  grid.m_nColor = 5;
  boxes.m_Symbols.push_back(grid);
  // Rows of small triangles that turn with their lines.
  CHatchLine marks = Family(-0.4, 12.0, 1);
  CLinetypeSymbolItem item;
  // Linetype symbols in hatches take their body's size.
  item.m_pSymbol = Outline("Tri", {{-2, -2}, {2, -2}, {0, 2}, {-2, -2}});
  item.m_dSpacing = 9.0;
  item.m_dOffset = 2.0;
  marks.m_Linetype.m_Symbols.push_back(item);
  marks.m_Linetype.ComputePatternLength();
  boxes.m_Lines.push_back(marks);
  styles.Add(boxes);
}

void BuildDrawing(CRBKCurves& d) {
  BuildStyles(*d.GetHatchStyleTable());
  auto region = [&](int16_t colour, CCadEntity& outline) {
    CCadEntity* e = d.AddNew(nullptr);
    e->SetColor(colour);
    e->m_nLineweight = 25;
    EXPECT_EQ(e->MakeRegion(outline, true), 1);
    return e;
  };
  auto island = [](CCadEntity* e, CCadEntity& curve) { EXPECT_EQ(e->AddRegionIsland(curve, true), 1); };

  // Solid green with a round hole, outlined in red.
  CCadEntity outline, hole;
  Box(outline, 10, 10, 70, 70);
  CCadEntity* e = region(1, outline);
  e->SetRegionFillColor(3);
  hole.SetCircle(40, 40, 12);
  EXPECT_EQ(e->AddRegionIsland(hole, false), 1);

  // Translucent blue over it.
  CCadEntity disc;
  disc.SetCircle(60, 85, 25);
  e = region(5, disc);
  e->SetRegionTransparency(50);

  // Crossed lines, one family dashed, around two islands.
  CCadEntity frame, square, round;
  Box(frame, 90, 10, 160, 80);
  e = region(5, frame);
  e->SetRegionHatchStyle(0);
  Box(square, 100, 20, 115, 35);
  island(e, square);
  round.SetCircle(140, 60, 10);
  EXPECT_EQ(e->AddRegionIsland(round, false), 1);

  // A grid of boxes on a translucent green background.
  CCadEntity panel;
  Box(panel, 175, 10, 230, 60);
  e = region(8, panel);
  e->SetRegionHatchStyle(1);

  // The crossed lines turned and halved, without outline.
  CCadEntity triangle;
  Polyline(triangle, {{175, 70}, {230, 70}, {200, 110}, {175, 70}});
  e = region(6, triangle);
  e->SetRegionHatchStyle(0);
  e->SetRegionHatchScale(0.5);
  e->SetRegionHatchAngle(0.3);
  GetRegionData(*e)->m_bOutline = 0;
}

}  // namespace

TEST_F(RenderTest, FilledAndHatchedRegionsMatchTheReviewedPicture) {
  CRBKCurves drawing;
  BuildDrawing(drawing);
  CExtents2D window;
  window.Set(0, -5, 240, 115);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, 240, 120, 115.0, window), "regions");
}

TEST_F(RenderTest, ARegionDrawnTurnedMatchesTheReviewedPicture) {
  // A green region outlined in red with a square hole, turned a twelfth of a turn about the origin.
  CRBKCurves drawing;
  CCadEntity outline, hole;
  Box(outline, 40, 0, 100, 40);
  Box(hole, 55, 10, 85, 30);
  CCadEntity* region = drawing.AddNew(nullptr);
  region->SetColor(1);
  region->m_nLineweight = 25;
  ASSERT_EQ(region->MakeRegion(outline, true), 1);
  ASSERT_EQ(region->AddRegionIsland(hole, true), 1);
  region->SetRegionFillColor(3);
  const CExtents2D before = region->GetExtents();
  CExtents2D window;
  window.Set(0, 0, 100, 100);
  const QImage picture =
      DrawIntoPicture(drawing, m_palette, 100, 100, 100.0, window,
                      [&drawing](CRenderContext& ctx) { drawing.DrawAllRotated(ctx, std::numbers::pi / 6); });
  // Drawing leaves the region where it was.
  EXPECT_EQ(region->GetExtents().left, before.left);
  EXPECT_EQ(region->GetExtents().top, before.top);
  EXPECT_EQ(region->GetIsland(0)->GetExtents().left, 55.0);
  ExpectMatchesGolden(picture, "region_turned");
}

TEST_F(RenderTest, RegionOutlinesDashedWithSymbolsAndCamMarksMatchTheReviewedPicture) {
  CRBKCurves drawing;
  CLinetypeDef lt("DashTri");
  lt.m_bSolid = 0;
  lt.m_Dashes.AddXY(6.0, 0.0, 1);
  lt.m_Dashes.AddXY(3.0, 0.0, 0);
  CLinetypeSymbolItem item;
  item.m_pSymbol = Outline("Tri", {{-1.5, -1.5}, {1.5, -1.5}, {0, 1.5}, {-1.5, -1.5}});
  item.m_dOffset = 4.0;
  item.m_dSpacing = 18.0;
  item.m_dScale = 4.0;
  item.m_bAlign = 1;
  lt.m_Symbols.push_back(item);
  lt.ComputePatternLength();
  const int16_t dashed = static_cast<int16_t>(drawing.GetLinetypeTable()->Add(lt));
  ASSERT_GE(dashed, 0);
  // A green region with a square island, outlined in the dashed linetype with its triangles.
  CCadEntity outline, hole, frame;
  Box(outline, 10, 10, 90, 70);
  Box(hole, 35, 25, 65, 55);
  CCadEntity* region = drawing.AddNew(nullptr);
  region->SetColor(5);
  ASSERT_EQ(region->MakeRegion(outline, true), 1);
  ASSERT_EQ(region->AddRegionIsland(hole, true), 1);
  region->SetRegionFillColor(3);
  region->m_nLinetype = dashed;
  // A plain outline whose CAM start and direction marks show.
  Box(frame, 110, 10, 190, 70);
  CCadEntity* marked = drawing.AddNew(nullptr);
  marked->SetColor(1);
  ASSERT_EQ(marked->MakeRegion(frame, true), 1);
  marked->SetRegionFillColor(3);
  ASSERT_TRUE(region->CanDash());
  CExtents2D window;
  window.Set(0, 0, 200, 80);
  const QImage picture =
      DrawIntoPicture(drawing, m_palette, 200, 80, 80.0, window, [&drawing](CRenderContext& ctx) {
        ctx.m_bShowCamDirections = true;
        for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->Draw(ctx);
      });
  ExpectMatchesGolden(picture, "region_outlines");
  // The outline and the island were drawn through the dash cache.
  EXPECT_NE(region->GetDashCache(), nullptr);
}
