// The property grid's host: items found by identifier, categories in the host's colours, and
// the grid's item numbering.
#include <gtest/gtest.h>

#include <QLabel>

#include "ui/PropertyListHost.h"

TEST(PropertyListHost, ItemsAreFoundByIdentifier) {
  CPropertyListHost host;
  ASSERT_TRUE(
      host.Create(QRect(0, 0, 200, 300), CPropertyListCtrl::kShowInfoPane | CPropertyListCtrl::kGreyMargin));
  // The refused second call also leaves the first call's flags in place, as the next check shows.
  EXPECT_FALSE(host.Create(QRect(0, 0, 200, 300), 0)) << "created once";
  EXPECT_EQ(host.GetFlags(), CPropertyListCtrl::kShowInfoPane) << "the margin flag is cleared";
  // The info pane takes the lowest 50 of the 300 pixels, so it starts at y 250.
  EXPECT_EQ(host.GetInfoPane()->geometry(), QRect(0, 250, 200, 50));

  CPropertyItem* general = host.AddCategory("General");
  ASSERT_NE(general, nullptr);
  // Blue is in the high byte and red in the low one: 0x845A00 is red 0x00, green 0x5A, blue 0x84.
  EXPECT_EQ(general->GetCategoryBackColor(), 0x845A00u);
  EXPECT_EQ(general->GetCategoryTextColor(), 0xFFFFFFu);
  EXPECT_EQ(host.GetItemId(general), -1) << "a category has no key";
  EXPECT_TRUE(host.GetItemKey(general).empty());

  CPropertyItem* first = host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 7, "Layer", "0");
  CPropertyItem* second =
      host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 7, "Colour", nullptr);
  // With no parent the item goes directly under the root, which then has two children; with no key
  // it is in the tree but cannot be looked up.
  CPropertyItem* plain =
      host.InsertItemWithKey(std::make_unique<CPropertyItem>(), nullptr, nullptr, nullptr, nullptr);
  CPropertyItem* lettered =
      host.InsertItemWithKey(std::make_unique<CPropertyItem>(), general, "abc", "x", "y");
  CPropertyItem* mixed = host.InsertItemWithKey(std::make_unique<CPropertyItem>(), general, "12ab", "x", "y");
  ASSERT_TRUE(first && second && plain && lettered && mixed);
  EXPECT_EQ(first->GetLabel(), "Layer");
  EXPECT_EQ(first->GetDescription(), "0");
  EXPECT_EQ(second->GetDescription(), "") << "a value not given stays as it is";
  EXPECT_EQ(first->GetParent(), general);
  // The two items under identifier 7, "abc" and "12ab" make four; losing a registration does not
  // remove an item.
  EXPECT_EQ(general->GetChildCount(), 4);
  EXPECT_EQ(host.GetRootItem().GetChildCount(), 2);
  EXPECT_EQ(std::vector<uint32_t>({general->GetId(), first->GetId(), second->GetId(), plain->GetId()}),
            std::vector<uint32_t>({1, 2, 3, 4}));

  // The later item under one identifier wins; the earlier has lost its registration.
  EXPECT_EQ(host.FindItemById(7), second);
  EXPECT_EQ(host.GetItemId(second), 7);
  EXPECT_EQ(host.GetItemKey(second), "7");
  // A displaced item answers like one without a key, although the host still owns it.
  EXPECT_EQ(host.GetItemId(first), -1);
  EXPECT_TRUE(host.IsHostItem(first));
  EXPECT_EQ(host.GetItemId(plain), -1);
  EXPECT_EQ(host.GetItemId(lettered), 0) << "decimal reading stops at the first non-digit";
  // The digits before the first letter count, so "12ab" reads as 12, while "abc" has none and
  // reads as 0.
  EXPECT_EQ(host.GetItemId(mixed), 12);
  EXPECT_EQ(host.FindItem("abc"), lettered);
  EXPECT_EQ(host.FindItemById(8), nullptr);
  EXPECT_EQ(host.InsertItemWithId(nullptr, general, 9, "n", "v"), nullptr);
  EXPECT_EQ(host.FindItemById(9), nullptr) << "a null item registers nothing";

  // The reset has to clear the lookup together with the tree, or it would return deleted items.
  host.ResetContent();
  EXPECT_EQ(host.FindItemById(7), nullptr);
  EXPECT_EQ(host.FindItem("abc"), nullptr);
  EXPECT_EQ(host.GetRootItem().GetChildCount(), 0);
  // The label comes from the string resource numbered 63296; 0 for the description leaves it
  // empty.
  CPropertyItem* again = host.InsertItemWithIdRes(std::make_unique<CPropertyItem>(), nullptr, 3, 63296, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetId(), 2u) << "numbering restarts after the reset";
  EXPECT_EQ(again->GetLabel(), "Layer name required!");
  EXPECT_EQ(again->GetDescription(), "");
  EXPECT_EQ(host.FindItemById(3), again);
}
