#include <gtest/gtest.h>

#include <QImage>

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
