// The colour picker's grid geometry: cells and hit tests.
#include <gtest/gtest.h>

#include "ui/ColorGrid.h"

TEST(ColorGrid, HitTestInvertsCellRects) {
  ui::SColorGridLayout layout{QRect(10, 10, 180, 20), QRect(10, 40, 120, 20), QRect(10, 70, 240, 105),
                              QRect(300, 10, 30, 30)};
  for (int i = 1; i <= 255; ++i) {
    QRect r = ui::ColorCellRect(layout, i);
    ASSERT_FALSE(r.isEmpty()) << i;
    EXPECT_EQ(ui::HitTestColorGrid(layout, r.center()), i) << i;
  }
  // Full colours run upward from the middle: 10 in row 4, 11 in row 5 (below the gap).
  EXPECT_EQ(ui::ColorCellRect(layout, 10).top(), 70 + 4 * 10);
  EXPECT_EQ(ui::ColorCellRect(layout, 11).top(), 70 + 5 * 10 + 5);
  EXPECT_EQ(ui::HitTestColorGrid(layout, QPoint(15, 70 + 52)), -1);  // the gap
  EXPECT_EQ(ui::HitTestColorGrid(layout, QPoint(310, 20)), -1);      // the background swatch
  EXPECT_EQ(ui::HitTestColorGrid(layout, QPoint(5, 5)), -1);
}
