// Lineweight combos filled from a drawing's lineweight table.
#include <gtest/gtest.h>

#include "cad/dialogs/LineweightCombo.h"
#include "drawing/model/LineweightTable.h"
#include "ui/ComboBoxSuper.h"

namespace {

TEST(LineweightCombo, ItemsImagesAndTheKeptSpecialChoice) {
  CLineweightTable table;
  CComboBoxSuper combo;
  FillLineweightCombo(table, combo, false, 75, 20, 0, 0, 0);
  // 30 codes and the manager entry; five stand-in samples and one per width.
  ASSERT_EQ(combo.count(), 31);
  EXPECT_EQ(combo.GetImageList().size(), 30u);
  EXPECT_EQ(combo.GetImageList()[0].size(), QSize(75, 20));
  EXPECT_EQ(combo.itemText(0).toStdString(), "  ByLayer");
  EXPECT_EQ(combo.GetItemValue(0), -1);
  EXPECT_EQ(combo.itemText(10).toStdString(), "  0.25 mm (Default)");
  EXPECT_EQ(combo.GetItemValue(10), 25);
  EXPECT_EQ(combo.GetItemRecord(10)->image, 10);
  EXPECT_EQ(combo.itemText(30).toStdString(), "  Lineweight manager.....");
  EXPECT_EQ(combo.GetItemValue(30), CLineweightTable::kManagerEntry);
  EXPECT_EQ(combo.GetItemRecord(30)->image, -1);
  EXPECT_EQ(combo.currentIndex(), 0);

  // "ByBlock" chosen stays chosen across a refill; a width does not.
  combo.setCurrentIndex(1);
  table.InsertLineweight(45);
  FillLineweightCombo(table, combo, false, 75, 20, 0, 0, 0);
  EXPECT_EQ(combo.count(), 32);
  EXPECT_EQ(combo.currentIndex(), 1);
  combo.setCurrentIndex(12);
  FillLineweightCombo(table, combo, false, 75, 20, 0, 0, 0);
  EXPECT_EQ(combo.currentIndex(), 0);

  // Values only: the widths from index 5, each with its own table index as image.
  FillLineweightCombo(table, combo, true, 48, 16, 0, 0, 0);
  ASSERT_EQ(combo.count(), 26);
  EXPECT_EQ(combo.itemText(0).toStdString(), "  0.00 mm");
  EXPECT_EQ(combo.GetItemRecord(0)->image, 5);
  EXPECT_EQ(combo.GetItemValue(25), 300);
}

}  // namespace
