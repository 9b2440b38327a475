// Render context: background classes, colour, linetype and lineweight resolution, the pen and
// brush caches and the pass's bracket.
#include <gtest/gtest.h>

#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "support/RenderFixture.h"

// Checks how the render context turns entity attributes into colours, linetypes and pen widths,
// and how it drives the painter. The tests share the fixture's context, painter and image and set
// the context's public fields directly. BeginDraw opens a pass and settles the background class;
// the tests then resolve or select within the pass, and EndDraw closes it and returns the
// painter's own pen and brush. Colours are packed with red in the lowest byte.
TEST_F(RenderTest, BackgroundSum382IsDarkAndColour7DrawsWhite) {
  CCadEntity e;
  e.m_nColor = 7;
  m_ctx.m_crBackground = 127 | (128 << 8) | (127 << 16);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  EXPECT_TRUE(m_ctx.m_bDarkBackground);
  EXPECT_EQ(m_ctx.m_crForeground, 0xFFFFFFu);
  // On a dark background the contrast colour is each channel taken from 255, so 127, 128, 127
  // becomes 128, 127, 128.
  EXPECT_EQ(m_ctx.m_crContrast, 128u | (127u << 8) | (128u << 16));
  EXPECT_EQ(m_ctx.GetEntityColor(e), 0xFFFFFFu);
  m_ctx.EndDraw();
  // One more in red makes the sum 383, the first light value. Contrast is then the background
  // itself, and colour 7 turns black.
  m_ctx.m_crBackground = 128 | (128 << 8) | (127 << 16);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  EXPECT_FALSE(m_ctx.m_bDarkBackground);
  EXPECT_EQ(m_ctx.m_crContrast, m_ctx.m_crBackground);
  EXPECT_EQ(m_ctx.GetEntityColor(e), 0u);
}

TEST_F(RenderTest, SecondBeginDrawIsRefusedAndKeepsThePass) {
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  // A mark within the running pass: a refused BeginDraw must not reset it.
  m_ctx.m_nBlockColor = 3;
  EXPECT_EQ(m_ctx.BeginDraw(), 0);
  EXPECT_EQ(m_ctx.m_nBlockColor, 3);
  EXPECT_TRUE(m_ctx.m_bInPass);
  m_ctx.EndDraw();
  EXPECT_FALSE(m_ctx.m_bInPass);
}

TEST_F(RenderTest, EndDrawGivesThePainterItsOwnPenAndBrushBack) {
  // An unusual colour and width, so that a default pen left behind could not pass for the
  // painter's own.
  const QPen pen(QColor(0x12, 0x34, 0x56), 3);
  m_painter->setPen(pen);
  m_painter->setBrush(Qt::NoBrush);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.SelectPen(PS_DOT, 1, 0x00FF00);
  m_ctx.SelectBrush(0x0000FF);
  m_ctx.EndDraw();
  EXPECT_EQ(m_painter->pen().color(), pen.color());
  EXPECT_EQ(m_painter->pen().width(), 3);
  EXPECT_EQ(m_painter->brush().style(), Qt::NoBrush);
}

TEST_F(RenderTest, ByBlockAndMissingLayerResolveToDefaults) {
  CNameTable layers;
  // The layer gets its own colour and lineweight so that a by-block value wrongly resolved through
  // the layer would show up.
  layers.GetAt(0)->m_nColor = 3;
  layers.GetAt(0)->m_nLineweight = 50;
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.m_pLayers = &layers;
  CCadEntity e;
  e.m_nColor = -2;
  e.m_nLinetype = -2;
  e.m_nLineweight = LW_BYBLOCK;
  EXPECT_EQ(m_ctx.GetEntityColor(e), 0u);
  // The call above returns the packed colour and also leaves the resolved index here. With no
  // block around the entity that index is 7.
  EXPECT_EQ(m_ctx.m_nCurColor, 7);
  EXPECT_EQ(m_ctx.ResolveLinetype(e), LINETYPE_CONTINUOUS);
  EXPECT_EQ(m_ctx.GetEntityLineweightPixels(e), 0);
  // A layer index at the table's count falls back to colour 7.
  e.m_nColor = -1;
  e.m_nLayer = 1;
  m_ctx.GetEntityColor(e);
  EXPECT_EQ(m_ctx.m_nCurColor, 7);
  e.m_nLayer = 0;
  // A valid layer index makes -1 take the layer's colour 3, which is green.
  EXPECT_EQ(m_ctx.GetEntityColor(e), 0x00FF00u);
}

TEST_F(RenderTest, EntityColourWinsOverForcedColourOnlyForByLayerParts) {
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  // Both overrides are set at once: colour -1 takes the entity colour, while the explicit colour 1
  // takes the forced one.
  m_ctx.m_bUseEntityColor = true;
  m_ctx.m_crEntity = 0x123456;
  m_ctx.m_crForced = 0x00FFFF;
  CCadEntity e;
  e.m_nColor = -1;
  EXPECT_EQ(m_ctx.GetEntityColor(e), 0x123456u);
  e.m_nColor = 1;
  EXPECT_EQ(m_ctx.GetEntityColor(e), 0x00FFFFu);
}

TEST_F(RenderTest, LineweightToPixelsCapsScreenPensOnly) {
  m_map.scaleX = 10.0;
  CCadEntity e;
  // Lineweights are in hundredths: 2.11 times the scale of 10 gives 21 pixels, one more than the
  // screen limit of 20. Printing and its preview are tested separately because either one lifts
  // the limit.
  e.m_nLineweight = 211;
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  EXPECT_EQ(m_ctx.GetEntityLineweightPixels(e), 20);
  m_ctx.m_bPrinting = true;
  EXPECT_EQ(m_ctx.GetEntityLineweightPixels(e), 21);
  m_ctx.m_bPrinting = false;
  m_ctx.m_bPrintPreview = true;
  EXPECT_EQ(m_ctx.GetEntityLineweightPixels(e), 21);
}

TEST_F(RenderTest, LineweightDisplayOffMakesEveryPenOnePixel) {
  m_map.scaleX = 10.0;
  CLineweightSettings settings;
  settings.m_bDisplay = false;
  // With display on, colour 1 would give 100 / 100 * 10 = 10 pixels, so the zeros below come from
  // the switch.
  settings.m_nColorLineweights[1] = 100;
  m_ctx.m_pLineweights = &settings;
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  CCadEntity e;
  e.m_nColor = 1;
  for (const int16_t code : {int16_t(LW_BYCOLOR), int16_t(LW_BYLINETYPE), int16_t(80)}) {
    e.m_nLineweight = code;
    m_ctx.SelectEntityPen(e);
    EXPECT_EQ(m_ctx.m_nPenWidth, 0) << code;
  }
  m_ctx.EndDraw();
  settings.m_bDisplay = true;
  // With the forced width at -1 the resolved width reaches the pen again.
  m_ctx.m_nForcedWidth = -1;
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  e.m_nLineweight = LW_BYCOLOR;
  m_ctx.SelectEntityPen(e);
  EXPECT_EQ(m_ctx.m_nPenWidth, 10);
  // ByLinetype with a continuous linetype has no linetype record: 0 wide.
  e.m_nLineweight = LW_BYLINETYPE;
  m_ctx.GetEntityLinetype(e);
  EXPECT_EQ(m_ctx.GetEntityLineweightPixels(e), 0);
  CLinetypeTable table;
  CLinetypeDef dashed("Dashed");
  dashed.m_dWidth = 0.5;
  table.Add(dashed);
  m_ctx.m_pLinetypes = &table;
  e.m_nLinetype = 0;
  // The linetype is resolved first because a by-linetype weight is taken from the linetype last
  // resolved. Its width of 0.5 times 10 gives 5 pixels.
  m_ctx.GetEntityLinetype(e);
  EXPECT_EQ(m_ctx.GetEntityLineweightPixels(e), 5);
}

TEST_F(RenderTest, EqualSelectionsMakeOnePen) {
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  // Counts are compared with this starting value, since the pass may already have made pens.
  const int before = m_ctx.m_nPensMade;
  m_ctx.SelectPen(PS_SOLID, 2, 0x0000FF);
  m_ctx.SelectPen(PS_SOLID, 2, 0x0000FF);
  EXPECT_EQ(m_ctx.m_nPensMade, before + 1);
  EXPECT_EQ(m_painter->pen().color(), QColor(255, 0, 0));
  EXPECT_EQ(m_painter->pen().width(), 2);
  // Dotted mode overrides the requested style and width, so the two different requests below
  // amount to the same pen and only one is made.
  m_ctx.m_bDotted = true;
  m_ctx.SelectPen(PS_SOLID, 5, 0x00FF00);
  m_ctx.SelectPen(PS_DASH, 1, 0x00FF00);
  EXPECT_EQ(m_ctx.m_nPensMade, before + 2);
  EXPECT_EQ(m_painter->pen().style(), Qt::DotLine);
  const int brushes = m_ctx.m_nBrushesMade;
  m_ctx.SelectBrush(0xFF0000);
  m_ctx.SelectBrush(0xFF0000);
  // The second brush has its own cache: the same colour makes one brush in each, two in all.
  m_ctx.SelectBrush2(0xFF0000);
  EXPECT_EQ(m_ctx.m_nBrushesMade, brushes + 2);
  m_ctx.EndDraw();
  // The painter gets its own pen back.
  EXPECT_EQ(m_painter->pen().color(), QColor(0, 0, 0));
}

// A painter whose window is shifted by a scroll origin reads and fills the pixels it draws, not
// those at the same numbers of the image; a turned painter fills nothing.
TEST_F(RenderTest, FloodFillAndGetPixelFollowTheScrollOrigin) {
  // Painter coordinate (30, 20) now falls on image pixel (0, 0), so image pixels are painter
  // coordinates less (30, 20).
  m_painter->setWindow(QRect(QPoint(30, 20), m_image.size()));
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.SelectPen(PS_SOLID, 1, 0x000000);
  m_painter->setBrush(Qt::NoBrush);
  m_ctx.Rectangle(40, 30, 60, 50);  // image pixels (10, 10) to (29, 29)
  EXPECT_EQ(m_ctx.GetPixel(40, 30), 0u);
  EXPECT_EQ(m_ctx.GetPixel(50, 40), 0xFFFFFFu);
  m_ctx.FloodFill(50, 40, 0x000000, 0x0000FF);
  EXPECT_EQ(m_ctx.GetPixel(50, 40), 0x0000FFu);
  // (50, 40) less the origin is image pixel (20, 20), inside the outline. Image pixel (50, 40)
  // lies outside it and would be coloured if the numbers were used unshifted.
  EXPECT_EQ(Pixel(20, 20), 0x0000FFu);
  EXPECT_EQ(Pixel(50, 40), 0xFFFFFFu);
  EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
  // Under a rotation the fill must change nothing, and reading a pixel gives kNoColor.
  m_painter->rotate(30);
  m_ctx.FloodFill(0, 0, 0x000000, 0x00FF00);
  EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(m_ctx.GetPixel(0, 0), kNoColor);
  m_ctx.EndDraw();
}
