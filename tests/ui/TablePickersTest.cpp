/*
 * Fills combo boxes, lists and trees from the drawing's style tables and checks the captions,
 * values, images and selection that result. Each entry carries a number beside its text: the
 * position in the table for real entries, a negative value for special ones such as ByLayer.
 * Several tests fill the same widget twice, because a refill has to decide whether the earlier
 * selection is kept. Captions that come from globals are set through scoped values, which restore
 * them when the test ends.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <cmath>

#include "drawing/model/DimStyle.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TextStyleTable.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "ui/ComboBoxSuper.h"
#include "ui/TablePickers.h"

namespace {

// Pairs each caption with its value, so one comparison covers text, value and order. Converting to
// std::string lets googletest print readable text when the lists differ.
std::vector<std::pair<std::string, int>> Items(const CComboBoxSuper& combo) {
  std::vector<std::pair<std::string, int>> items;
  for (int i = 0; i < combo.count(); ++i)
    items.emplace_back(combo.itemText(i).toStdString(), combo.GetItemValue(i));
  return items;
}

using Entries = std::vector<std::pair<std::string, int>>;

TEST(TablePickers, LinetypeComboKeepsASpecialEntry) {
  testsupport::ScopedValue byLayer(g_strCaptionByLayer), byBlock(g_strCaptionByBlock);
  g_strCaptionByLayer = "ByLayer";
  g_strCaptionByBlock = "ByBlock";
  CLinetypeTable table;
  table.Add(CLinetypeDef("Dash"));
  table.Add(CLinetypeDef("Gone"));
  table.Add(CLinetypeDef("Dot"));
  // Clearing the name keeps the slot: "Gone" is left out of the combo, but "Dot" still has value
  // 2, its position in the table, although it follows "Dash" directly.
  table.ClearName(1);
  CComboBoxSuper combo;
  ui::FillComboBox(table, &combo, 0, 60);
  EXPECT_EQ(
      Items(combo),
      (Entries{{"  ByLayer", -1}, {"  ByBlock", -2}, {"  Solid line", -3}, {"  Dash", 0}, {"  Dot", 2}}));
  EXPECT_EQ(combo.GetImageList().size(), 5u);
  EXPECT_EQ(combo.GetImageList()[0].size(), QSize(60, 20));
  EXPECT_EQ(combo.GetItemRecord(4)->image, 4);
  // Entry 1 is ByBlock, a special entry, so the refill selects it again; entry 3 is "Dash" and
  // falls back to the first entry.
  combo.setCurrentIndex(1);
  ui::FillComboBox(table, &combo, 0, 60);
  EXPECT_EQ(combo.currentIndex(), 1);
  combo.setCurrentIndex(3);
  ui::FillComboBox(table, &combo, 0, 60);
  EXPECT_EQ(combo.currentIndex(), 0) << "an ordinary entry is not kept";
}

TEST(TablePickers, LinetypeListsAndSymbolRows) {
  CLinetypeTable table;
  CLinetypeDef dash("Dash");
  dash.m_strDescription = "- - -";
  table.Add(dash);
  QTreeWidget list;
  ui::FillImageList(table, &list, true, false, true);
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "Solid line");
  EXPECT_EQ(list.topLevelItem(0)->data(0, Qt::UserRole).toInt(), -3);
  EXPECT_EQ(list.topLevelItem(1)->text(1).toStdString(), "- - -");
  EXPECT_EQ(list.headerItem()->text(0).toStdString(), "Preview and name");
  // After filling, the last row is the current one, here the dash linetype.
  EXPECT_EQ(list.currentItem(), list.topLevelItem(1));

  CLinetypeDef dots("Dots");
  for (int i = 0; i < 2; ++i) {
    CLinetypeSymbolItem& item = dots.m_Symbols.emplace_back();
    item.m_pSymbol = std::make_unique<CSymbol>(i ? "Star" : "Ring");
    // The circle gives the symbol something to draw, as the row's icon is checked below.
    item.m_pSymbol->m_Body.AddNew(nullptr)->SetCircle(0, 0, 1);
    item.m_dScale = 2.0;
    item.m_dAngle = M_PI / 2;
    // The counter doubles as the flag: 0 leaves the first symbol unaligned and 1 aligns the
    // second, which gives "No" and "Yes" in the last column.
    item.m_bAlign = i;
  }
  QTreeWidget rows;
  ui::FillSymbolList(dots, &rows, true, false);
  ASSERT_EQ(rows.topLevelItemCount(), 2);
  EXPECT_EQ(rows.columnCount(), 6);
  const QTreeWidgetItem* ring = rows.topLevelItem(0);
  EXPECT_EQ(ring->text(0).toStdString(), "Ring");
  EXPECT_EQ(ring->text(1).toStdString(), "2.0000");
  EXPECT_EQ(ring->text(2).toStdString(), "10.0000");
  // The angle is held in radians and shown in degrees, so pi / 2 reads 90.0000; numbers are shown
  // with four decimals.
  EXPECT_EQ(ring->text(4).toStdString(), "90.0000");
  EXPECT_EQ(ring->text(5).toStdString(), "No");
  EXPECT_EQ(rows.topLevelItem(1)->text(5).toStdString(), "Yes");
  EXPECT_FALSE(ring->icon(0).isNull());
  EXPECT_EQ(rows.currentItem(), rows.topLevelItem(1)) << "the last row";
  // Moves the selection off the last row first, otherwise keeping the row and selecting the last
  // one would look the same.
  rows.setCurrentItem(rows.topLevelItem(0));
  ui::FillSymbolList(dots, &rows, false, true);
  EXPECT_EQ(rows.currentItem(), rows.topLevelItem(0)) << "the kept row";
}

TEST(TablePickers, StyleCombos) {
  testsupport::ScopedValue noStyle(g_strCaptionNoStyle);
  g_strCaptionNoStyle = "No Style";
  CHatchStyleTable hatches;
  CHatchStyle brick;
  brick.m_strName = "Brick";
  hatches.Add(brick);
  CComboBoxSuper hatchCombo;
  ui::FillComboBox(hatches, &hatchCombo, nullptr);
  EXPECT_EQ(Items(hatchCombo), (Entries{{"  No Style", -1}, {"  Brick", 0}}));
  // Two entries but one image: unlike the linetype and text style combos, this one does not hold
  // an image for each entry.
  EXPECT_EQ(hatchCombo.GetImageList().size(), 1u);

  CTextStyleTable texts;
  CTextStyle title;
  title.m_strName = "Title";
  texts.Add(title);
  CComboBoxSuper textCombo;
  ui::FillImageList(texts, &textCombo);
  // The table already holds "Standard" at 0, so the added style gets 1. The hatch table above
  // starts empty, and its first style gets 0.
  EXPECT_EQ(Items(textCombo), (Entries{{"  Standard", 0}, {"  Title", 1}}));
  ASSERT_EQ(textCombo.GetImageList().size(), 2u);
  EXPECT_EQ(textCombo.GetImageList()[1].size(), QSize(40, 20));

  CDimStyleTable dims;
  CDimStyle iso;
  iso.m_strName = "ISO";
  dims.Add(iso);
  // A plain QComboBox has no item records, so the table position is kept as item data, and the
  // captions carry no leading spaces.
  QComboBox dimCombo;
  ui::FillComboBox(dims, &dimCombo);
  ASSERT_EQ(dimCombo.count(), 2);
  EXPECT_EQ(dimCombo.itemText(1).toStdString(), "ISO");
  EXPECT_EQ(dimCombo.itemData(1).toInt(), 1);
  EXPECT_EQ(dimCombo.currentIndex(), 0);
}

TEST(TablePickers, SymbolListShowsThumbnailsInListOrder) {
  CSymbolArray symbols;
  // Added in reverse, so finding "A" first shows that the list follows name order and not the
  // order of adding.
  for (const char* name : {"b", "A"}) {
    CSymbol symbol(name);
    symbol.m_Body.AddNew(nullptr)->SetCircle(0, 0, 1);
    symbols.Add(symbol);
  }
  QListWidget list;
  ui::FillListControl(symbols, &list);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text().toStdString(), "A");
  const QImage icon = list.item(0)->icon().pixmap(32, 32).toImage();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  // The circle is centred on the origin, so the insertion point falls in the middle of the 32
  // pixel thumbnail, while a corner pixel stays white.
  EXPECT_EQ(icon.pixelColor(16, 16), QColor(255, 0, 0)) << "the insertion point's cross";
  EXPECT_EQ(icon.pixelColor(1, 1), QColor(255, 255, 255));
}

}  // namespace
