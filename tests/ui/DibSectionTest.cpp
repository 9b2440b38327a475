/*
 * Checks the bitmaps made for each supported depth: their colour tables, the layout of their bits
 * in memory, and the null image returned for a bad request. Paletted depths are checked through
 * the table, while the 16-bit and 1-bit tests read the raw bytes, since a wrong bit order could go
 * unnoticed through QImage alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ui/DibSection.h"

TEST(DibSection, FixedPaletteEntries) {
  const auto& p = ui::FixedPalette();
  struct Case {
    int index;
    QRgb rgb;
  } cases[] = {{0, qRgb(0, 0, 0)},         {9, qRgb(166, 202, 240)},   {10, qRgb(255, 240, 212)},
               {16, qRgb(255, 170, 0)},    {17, qRgb(220, 146, 0)},    {21, qRgb(80, 50, 0)},
               {22, qRgb(255, 227, 212)},  {27, qRgb(255, 87, 37)},    {28, qRgb(255, 85, 0)},
               {29, qRgb(220, 73, 0)},     {33, qRgb(80, 25, 0)},      {40, qRgb(254, 0, 0)},
               {41, qRgb(220, 0, 0)},      {226, qRgb(242, 242, 242)}, {245, qRgb(14, 14, 14)},
               {246, qRgb(255, 251, 240)}, {255, qRgb(255, 255, 255)}};
  for (const Case& c : cases)
    EXPECT_EQ(p[c.index], c.rgb) << c.index << ": " << qRed(p[c.index]) << "," << qGreen(p[c.index]) << ","
                                 << qBlue(p[c.index]);
  EXPECT_EQ(ui::CreateFixedPalette().size(), 256u);
}

TEST(DibSection, EightBitTableIsTheFixedPalette) {
  QImage image = ui::CreateDibSection(4, 3, 8);
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.colorCount(), 256);
  EXPECT_EQ(image.color(9), qRgb(166, 202, 240));
  EXPECT_EQ(image.color(16), qRgb(255, 170, 0));
  EXPECT_EQ(image.color(246), qRgb(255, 251, 240));
  // An 8-bit image has 256 table entries, so the caller's table needs that many.
  std::vector<QRgb> own(256, qRgb(1, 2, 3));
  EXPECT_EQ(ui::CreateDibSectionWithColors(2, 2, 8, own.data()).color(200), qRgb(1, 2, 3));
  QImage four = ui::CreateDibSection(2, 2, 4);
  ASSERT_EQ(four.colorCount(), 16);
  EXPECT_EQ(four.color(7), qRgb(192, 192, 192));
}

TEST(DibSection, SixteenBitPixelsAreFiveFiveFive) {
  QImage image = ui::CreateDibSection(2, 1, 16);
  ASSERT_EQ(image.depth(), 16);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 255));
  uint16_t pixels[2];
  // Copying the bytes avoids reading the image through a pointer of another type.
  std::memcpy(pixels, image.constBits(), sizeof pixels);
  // Red fills bits 10 to 14, 31 << 10 = 0x7C00, and blue the lowest five, 0x001F. White sets all
  // fifteen, so the top bit must stay clear.
  EXPECT_EQ(pixels[0], 0x7C00);
  EXPECT_EQ(pixels[1], 0x001F);
  image.setPixel(0, 0, qRgb(255, 255, 255));
  std::memcpy(pixels, image.constBits(), sizeof pixels);
  EXPECT_EQ(pixels[0] & 0x8000, 0);
}

TEST(DibSection, OneBitMapsZeroToBlackAndOneToWhite) {
  QImage image = ui::CreateDibSection(8, 1, 1);
  ASSERT_EQ(image.depth(), 1);
  // For an image with a colour table setPixel takes an index, while pixel() returns the colour
  // behind it.
  image.setPixel(3, 0, 1);
  EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 0));
  // Pixel 3 is bit 0x80 >> 3 = 0x10 of the first byte.
  EXPECT_EQ(image.constBits()[0], 0x10);  // most significant bit first
}

TEST(DibSection, BadRequestsGiveNoBitmap) {
  // An unknown depth, a zero width and a negative height each give a null image.
  EXPECT_TRUE(ui::CreateDibSection(4, 4, 7).isNull());
  EXPECT_TRUE(ui::CreateDibSection(0, 4, 8).isNull());
  EXPECT_TRUE(ui::CreateDibSection(4, -1, 24).isNull());
  EXPECT_EQ(ui::CreateDibSection(3, 2, 24).depth(), 24);
  EXPECT_EQ(ui::CreateDibSection(3, 2, 32).depth(), 32);
}
