/*
 * Tests the combo box from the bottom up: first the plain functions that place columns, choose
 * text colours and map a click position to an action, then the records kept with the items, then
 * the painted result. The last test joins these to a fake view that records the actions it is
 * sent.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "ui/ComboBoxSuper.h"

using ui::LayerPickerAction;

TEST(ComboItemLayout, ColumnsLinesAndTextClip) {
  ui::SComboItemLayout one = ui::LayoutComboItem(QRect(0, 0, 200, 20), 0, {100});
  EXPECT_TRUE(one.separatorsX.empty());
  EXPECT_EQ(one.textRect, QRect(0, 0, 200, 20));
  // The first column starts at 10 and is 30 wide, so the line stands at 40. The text takes 11 to
  // 39 and touches neither the edge nor the line.
  ui::SComboItemLayout two = ui::LayoutComboItem(QRect(10, 0, 200, 20), 10, {30, 50});
  EXPECT_EQ(two.separatorsX, std::vector<int>{40});
  EXPECT_EQ(two.textRect.left(), 11);
  EXPECT_EQ(two.textRect.width(), 29);
  ui::SComboItemLayout three = ui::LayoutComboItem(QRect(0, 0, 300, 20), 0, {30, 50, 70});
  // Lines stand where a column ends and another follows, at 30 and 30 + 50 = 80; the last width
  // adds none.
  EXPECT_EQ(three.separatorsX, (std::vector<int>{30, 80}));
}

TEST(ComboItemLayout, SelectedTextColour) {
  // A selected item with colour 0 takes the highlight colour passed in, while one with a colour of
  // its own keeps it.
  EXPECT_EQ(ui::ComboItemTextColor(true, 0, 0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(ui::ComboItemTextColor(true, 0x0000FF, 0xFFFFFF), 0x0000FFu);
  EXPECT_EQ(ui::ComboItemTextColor(false, 0, 0xFFFFFF), 0u);
}

TEST(ComboItemLayout, LayerPickerColumns) {
  EXPECT_EQ(ui::LayerPickerActionAt(0), LayerPickerAction::ToggleOn);
  // The pairs 19/20 and 159/160 pin the borders: the higher position already belongs to the next
  // column.
  EXPECT_EQ(ui::LayerPickerActionAt(19), LayerPickerAction::ToggleOn);
  EXPECT_EQ(ui::LayerPickerActionAt(20), LayerPickerAction::ToggleAdd);
  EXPECT_EQ(ui::LayerPickerActionAt(65), LayerPickerAction::ToggleSelect);
  EXPECT_EQ(ui::LayerPickerActionAt(130), LayerPickerAction::EditColor);
  EXPECT_EQ(ui::LayerPickerActionAt(159), LayerPickerAction::MakeCurrent);
  EXPECT_EQ(ui::LayerPickerActionAt(160), LayerPickerAction::OpenList);
  EXPECT_EQ(ui::LayerPickerActionAt(165), LayerPickerAction::OpenList);
}

TEST(ComboBoxSuper, RecordsAndColumns) {
  CComboBoxSuper combo;
  EXPECT_EQ(combo.GetColumnCount(), 100);
  EXPECT_EQ(combo.GetColumnWidth(99), 50);
  combo.addItem("a");
  combo.addItem("b");
  // An index past the end gives no record, whereas an existing item that was never given a value
  // reads as 0.
  EXPECT_FALSE(combo.GetItemRecord(2).has_value());
  EXPECT_EQ(combo.GetItemValue(1), 0);
  std::optional<SComboItemRecord> r = combo.GetItemRecord(1);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->image, -1);
  combo.SetItemValue(1, 77);
  combo.SetItemColor(1, 0x0000FF);
  combo.SetItemValue(5, 1);  // ignored
  EXPECT_EQ(combo.GetItemValue(1), 77);
  EXPECT_EQ(combo.GetItemRecord(1)->color, 0x0000FFu);
  combo.SetColumnCount(2);
  combo.SetColumnWidth(0, 30);
  combo.SetColumnWidth(5, 99);  // ignored
  EXPECT_EQ(combo.GetColumnWidth(0), 30);
  EXPECT_EQ(combo.GetColumnWidth(1), 50);
  combo.removeItem(1);
  combo.addItem("c");
  // The new item takes index 1 again; a record kept by position would still give 77 here.
  EXPECT_EQ(combo.GetItemValue(1), 0);  // the deleted item's record went with it
}

TEST(ComboBoxSuper, DrawsLinesAndColouredText) {
  CComboBoxSuper combo;
  // Wide enough to run past the first column of 30 pixels, so that the clip is put to the test.
  combo.addItem("WWWWWWWWWWWW");
  combo.SetColumnCount(2);
  combo.SetColumnWidth(0, 30);
  combo.SetItemColor(0, 0x0000FF);
  QImage image(120, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter's scope ends before the pixels are read.
    QPainter p(&image);
    combo.DrawItem(p, QRect(0, 0, 120, 20), 0, false);
  }
  EXPECT_EQ(QColor(image.pixel(30, 10)), QColor(192, 192, 192));
  bool redText = false, beyondClip = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) {
      QColor c(image.pixel(x, y));
      // The limits accept glyph edges blended with the background. White and the grey line have
      // too much green to count as red.
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
        redText = true;
        if (x >= 30) beyondClip = true;
      }
    }
  EXPECT_TRUE(redText);
  EXPECT_FALSE(beyondClip);
}

namespace {

struct FakeView : ILayerPickerView {
  int current = 3;
  std::vector<std::pair<int, LayerPickerAction>> calls;
  int GetCurrentLayerIndex() const override { return current; }
  void OnLayerPickerAction(int layer, LayerPickerAction action) override {
    calls.emplace_back(layer, action);
  }
};

}  // namespace

TEST(ComboBoxLayer, IconStripActsOnTheSelectedLayer) {
  CComboBoxLayer picker;
  EXPECT_FALSE(picker.OnLButtonDown(10));  // no view: a plain combo box
  FakeView view;
  picker.SetView(&view);
  for (int i = 0; i < 5; ++i) {
    picker.addItem(QString::number(i));
    // The item's value holds its layer index, which links a row of the list to a layer of the
    // view.
    picker.SetItemValue(i, i);
  }
  picker.SelectCurrentLayer();
  EXPECT_EQ(picker.currentIndex(), 3);
  // 165 falls in the part that opens the list, so the press is left to the combo box and the view
  // hears nothing; the single call counted below comes from 65.
  EXPECT_FALSE(picker.OnLButtonDown(165));
  EXPECT_TRUE(picker.OnLButtonDown(65));
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_EQ(view.calls[0].first, 3);
  EXPECT_EQ(view.calls[0].second, LayerPickerAction::ToggleSelect);
}
