/*
 * Tests small drawing helpers: a label built from style flags, a multi-line text label that
 * computes its own extent, a bitmap that follows the depth of a device, and the filling of a
 * percent combo box. The tests share no state, and expected text sizes are taken from the label's
 * own font.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>

#include "ui/FontLabel.h"
#include "ui/TextLabel.h"

TEST(FontLabel, StyleFlagsChooseWeightAndAlignment) {
  CFontLabel label;
  // 33 is 32 + 1 and gives bold and centred text together. 128 alone aligns right, and 0 leaves
  // normal weight and left alignment.
  label.SetLabelFont("Sans", 14, 0x0000FF, 33);
  EXPECT_TRUE(label.IsBold());
  EXPECT_EQ(label.GetTextAlignment(), Qt::AlignHCenter);
  EXPECT_EQ(label.MakeFont().weight(), QFont::Black);
  label.SetLabelFont("Sans", 14, 0, 128);
  EXPECT_FALSE(label.IsBold());
  EXPECT_EQ(label.GetTextAlignment(), Qt::AlignRight);
  label.SetLabelFont("Sans", 14, 0, 0);
  EXPECT_EQ(label.GetTextAlignment(), Qt::AlignLeft);
  EXPECT_EQ(label.MakeFont().weight(), QFont::Normal);
  label.SetLabelFont("Sans", 14, 0, 2 | 4 | 8);
  QFont f = label.MakeFont();
  EXPECT_TRUE(f.italic());
  EXPECT_TRUE(f.underline());
  EXPECT_TRUE(f.strikeOut());
  EXPECT_EQ(f.pixelSize(), 14);
}

TEST(FontLabel, PaintsItsBackground) {
  CFontLabel label;
  label.resize(40, 20);
  label.SetCustomBackground(0x0000FF);  // red as 0x00BBGGRR
  QImage shot = label.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(255, 0, 0));
}

TEST(TextLabel, ExtentIsWidestLinePlusMarginsAndLineHeights) {
  CTextLabel label;
  EXPECT_EQ(label.m_crBackground, 0xE1FFFFu);
  EXPECT_EQ(label.GetExtent(), QRect(0, 0, 0, 0));
  label.m_lines = {"ab", "abcd"};
  label.m_x = 7;
  label.m_y = 9;
  // Measuring with the label's own font keeps the expected size right on machines with other
  // fonts.
  QFontMetrics m(label.GetFont());
  QRect r = label.GetExtent();
  EXPECT_EQ(r.left(), 7);
  EXPECT_EQ(r.top(), 9);
  EXPECT_EQ(r.width(), m.horizontalAdvance("abcd") + 10);
  EXPECT_EQ(r.height(), 2 * m.height() + 4);
  EXPECT_EQ(label.GetFont().pixelSize(), 12);
}

TEST(CompatibleBitmap, TakesTheDeviceDepth) {
  QImage device(4, 4, QImage::Format_RGB16);
  CCompatibleBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateForDC(&device, 10, 5));
  EXPECT_EQ(bitmap.GetImage().depth(), 16);
  EXPECT_EQ(bitmap.GetImage().width(), 10);
  // A failed call also gives up the bitmap made before, so no stale 10 x 5 image remains.
  EXPECT_FALSE(bitmap.CreateForDC(&device, 0, 5));
  EXPECT_TRUE(bitmap.IsNull());
}

TEST(PercentCombo, TwentyNineItemsAndTheOldSelection) {
  QComboBox combo;
  combo.addItem("95% old");
  FillPercentCombo(&combo);
  // 0 to 85 in steps of 5 makes 18 items, and 90 to 100 in steps of 1 makes 11 more. 95% is
  // therefore at 18 + 5 = 23.
  ASSERT_EQ(combo.count(), 29);
  EXPECT_EQ(combo.itemText(0), "0%");
  EXPECT_EQ(combo.itemText(17), "85%");
  EXPECT_EQ(combo.itemText(18), "90%");
  EXPECT_EQ(combo.itemText(28), "100%");
  EXPECT_EQ(combo.itemData(23).toInt(), 95);
  combo.setCurrentIndex(23);
  // Refilling an already filled box must bring back the chosen percentage.
  FillPercentCombo(&combo);
  EXPECT_EQ(combo.currentText(), "95%");
}
