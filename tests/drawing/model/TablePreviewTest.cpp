#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <utility>

#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/TextStyle.h"
#include "shell/Globals.h"
#include "support/EntityFixture.h"

namespace {

class Previews : public EntityTest {};

uint32_t Rgb(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

int DarkPixels(const QImage& image, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = x0; x < x1; ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

// Whether a dark pixel stands within one pixel of (x, y).
bool DarkNear(const QImage& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.valid(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 128) return true;
  return false;
}

TEST_F(Previews, LinetypeSampleIsALineThroughTheMiddle) {
  QImage image;
  CLinetypeDef solid("Solid");
  ASSERT_TRUE(solid.DrawPreview(image, 60, 10));
  ASSERT_EQ(image.size(), QSize(60, 10));
  for (int x : {0, 7, 30, 58}) EXPECT_EQ(Rgb(image, x, 5), 0x000000u) << x;
  EXPECT_EQ(Rgb(image, 30, 2), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image, 30, 8), 0xFFFFFFu);

  CLinetypeDef dashed("Dashed");
  dashed.m_bSolid = 0;
  dashed.m_Dashes.AddXY(6, 0, 1);
  dashed.m_Dashes.AddXY(3, 0, 0);
  dashed.ComputePatternLength();
  ASSERT_TRUE(dashed.DrawPreview(image, 60, 10));
  // Dashes 0..6, 9..15, 18..24 ...; gaps between.
  for (int x : {1, 4, 10, 13, 19}) EXPECT_EQ(Rgb(image, x, 5), 0x000000u) << x;
  for (int x : {7, 16, 25}) EXPECT_EQ(Rgb(image, x, 5), 0xFFFFFFu) << x;
  EXPECT_FALSE(dashed.DrawPreview(image, 0, 10));
}

// The dialog's figure: an arc in the first third, a path of straight and arc pieces in the second,
// a straight line in the last; a dashed linetype runs along the curves too.
TEST_F(Previews, LinetypeFigureHasAnArcAPathAndALine) {
  QImage image;
  CLinetypeDef solid("Solid");
  ASSERT_TRUE(solid.DrawPreviewFigure(image, 300, 90));
  ASSERT_EQ(image.size(), QSize(300, 90));
  const int bottom = 90 - 6;
  // The arc: its top over the middle of the first third, its side at 45 degrees, nothing inside.
  const int r = 44;
  EXPECT_TRUE(DarkNear(image, 50, bottom - r));
  EXPECT_TRUE(DarkNear(image, 50 + 31, bottom - 31));
  EXPECT_FALSE(DarkNear(image, 50, bottom - r / 2));
  // The path: its upright sides, the top of its half circle, and its bottom back to the middle.
  const int left = 106, right = 194, middle = 150;
  EXPECT_TRUE(DarkNear(image, left, 60));
  EXPECT_TRUE(DarkNear(image, right, 60));
  EXPECT_TRUE(DarkNear(image, middle, 6));
  EXPECT_FALSE(DarkNear(image, middle, 45));
  EXPECT_TRUE(DarkNear(image, 172, bottom));
  // The line across the last third.
  for (int x : {206, 250, 293}) EXPECT_TRUE(DarkNear(image, x, 45)) << x;
  EXPECT_EQ(DarkPixels(image, 296, 300), 0);

  CLinetypeDef dashed("Dashed");
  dashed.m_bSolid = 0;
  dashed.m_Dashes.AddXY(6, 0, 1);
  dashed.m_Dashes.AddXY(3, 0, 0);
  dashed.ComputePatternLength();
  QImage dashes;
  ASSERT_TRUE(dashed.DrawPreviewFigure(dashes, 300, 90));
  // Gaps in every column: fewer dark pixels than the solid figure's in each.
  for (const auto& [x0, x1] : {std::pair{0, 100}, {100, 200}, {200, 300}}) {
    EXPECT_GT(DarkPixels(dashes, x0, x1), DarkPixels(image, x0, x1) / 2) << x0;
    EXPECT_LT(DarkPixels(dashes, x0, x1), DarkPixels(image, x0, x1) * 9 / 10) << x0;
  }
  EXPECT_FALSE(dashed.DrawPreviewFigure(dashes, 0, 90));
}

TEST_F(Previews, LinetypeDisplayNames) {
  const std::string oldLayer = g_strCaptionByLayer, oldBlock = g_strCaptionByBlock;
  g_strCaptionByLayer = "ByLayer";
  g_strCaptionByBlock = "ByBlock";
  CLinetypeTable table;
  table.Add(CLinetypeDef("Dash"));
  EXPECT_EQ(table.GetDisplayName(-3), "Solid line");
  EXPECT_EQ(table.GetDisplayName(-2), "ByBlock");
  EXPECT_EQ(table.GetDisplayName(-1), "ByLayer");
  EXPECT_EQ(table.GetDisplayName(0), "Dash");
  EXPECT_EQ(table.GetDisplayName(1), "");
  EXPECT_EQ(table.GetDisplayName(-4), "");
  g_strCaptionByLayer = oldLayer;
  g_strCaptionByBlock = oldBlock;
}

TEST_F(Previews, TextStyleSampleFillsTheMiddleOfThePicture) {
  EXPECT_EQ(CTextStyle::PreviewSample(70), "Aa%%uBb");
  EXPECT_EQ(CTextStyle::PreviewSample(71), "Aa%%uBbCc%%uDc");
  CTextStyle style;
  QImage image;
  ASSERT_TRUE(style.MakePreview(image, 120, 30, true));
  ASSERT_EQ(image.size(), QSize(120, 30));
  // 10 % of the width stays free at both sides; the text covers the middle.
  EXPECT_EQ(DarkPixels(image, 0, 10), 0);
  EXPECT_EQ(DarkPixels(image, 110, 120), 0);
  EXPECT_GT(DarkPixels(image, 10, 60), 20);
  EXPECT_GT(DarkPixels(image, 60, 110), 20);
  // Bold ink covers more pixels than regular.
  CTextStyle bold;
  bold.m_nFontStyle = 1;
  QImage heavy;
  ASSERT_TRUE(bold.MakePreview(heavy, 120, 30, true));
  EXPECT_GT(DarkPixels(heavy, 0, 120), DarkPixels(image, 0, 120));
  EXPECT_FALSE(style.MakePreview(image, 40, 0, false));
}

TEST_F(Previews, HatchThumbnailIsMadeOnTheAskedBackground) {
  CHatchStyle style;
  style.m_strName = "Grid";
  QImage image;
  ASSERT_TRUE(style.DrawThumbnail(image, 40, 40, 0, nullptr, true));
  EXPECT_EQ(image.size(), QSize(40, 40));
  EXPECT_EQ(Rgb(image, 0, 39), 0xFFFFFFu);
  EXPECT_FALSE(style.DrawThumbnail(image, -1, 40, 0, nullptr, true));
  EXPECT_TRUE(image.isNull());
}

}  // namespace
