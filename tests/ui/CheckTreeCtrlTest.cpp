/*
 * Checks how a check state runs down a tree, whether it comes from a click, the space key or a
 * direct call, and how many signals that raises. The fixture builds a small tree and shows it,
 * ClickCheckBox aims real mouse events at an item's box, and Checks turns the resulting states
 * into one vector to compare. The last test covers bold items and deletion in the other tree class
 * on a tree of its own.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ui/CheckTreeCtrl.h"

namespace {

// A (A1 (A1a, A1b), A2) and B, all collapsed.
class CheckTreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    a = tree.InsertItem("A");
    a1 = tree.InsertItem("A1", a);
    a1a = tree.InsertItem("A1a", a1);
    a1b = tree.InsertItem("A1b", a1);
    a2 = tree.InsertItem("A2", a);
    b = tree.InsertItem("B");
    tree.resize(300, 200);
    tree.show();
    // Clicks are aimed at places in the viewport, so the tree must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  }
  // The order is A, A1, A1a, A1b, A2, B; the expected vectors in the tests follow it.
  std::vector<bool> Checks() const {
    std::vector<bool> out;
    for (const QTreeWidgetItem* item : {a, a1, a1a, a1b, a2, b}) out.push_back(tree.GetCheck(item));
    return out;
  }
  void ClickCheckBox(QTreeWidgetItem* item) {
    const QRect box = tree.CheckBoxRect(item);
    // An empty rectangle has no useful centre, so the test fails here instead of clicking
    // somewhere arbitrary.
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
  }

  CCheckTreeCtrl tree;
  // The tree owns its items; these pointers merely refer to them and dangle once an item is
  // deleted.
  QTreeWidgetItem *a = nullptr, *a1 = nullptr, *a1a = nullptr, *a1b = nullptr, *a2 = nullptr, *b = nullptr;
};

}  // namespace

TEST_F(CheckTreeFixture, ClickOnACollapsedParentsCheckBoxRunsDownWithOneNotification) {
  QSignalSpy changed(&tree, &CCheckTreeCtrl::checkChanged);
  QSignalSpy itemChanged(&tree, &QTreeWidget::itemChanged);
  // The descendants have no visible rows here, so the state must reach them through the items and
  // not through what is on screen.
  ASSERT_FALSE(a->isExpanded());
  ClickCheckBox(a);
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(itemChanged.count(), 1);  // the clicked item only, not one per descendant

  ClickCheckBox(a);
  EXPECT_EQ(Checks(), (std::vector<bool>(6, false)));
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(itemChanged.count(), 2);
}

TEST_F(CheckTreeFixture, LabelClickChecksNothing) {
  QSignalSpy changed(&tree, &CCheckTreeCtrl::checkChanged);
  const QRect row = tree.visualItemRect(b);
  const QRect box = tree.CheckBoxRect(b);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(box.right() + 30, row.center().y()));
  // The row becoming current proves that the click arrived, so the unchanged boxes are not due to
  // a miss.
  EXPECT_EQ(tree.currentItem(), b);
  EXPECT_EQ(Checks(), (std::vector<bool>(6, false)));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(CheckTreeFixture, SpaceTogglesTheCurrentItemAndItsDescendants) {
  QSignalSpy changed(&tree, &CCheckTreeCtrl::checkChanged);
  QSignalSpy itemChanged(&tree, &QTreeWidget::itemChanged);
  tree.setFocus();
  tree.setCurrentItem(a1);
  QTest::keyClick(&tree, Qt::Key_Space);
  // A stays unchecked: a change runs down from A1 but not up to its parent.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true, true, false, false}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(itemChanged.count(), 1);

  // A leaf toggles alone and still notifies.
  tree.setCurrentItem(a2);
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true, true, true, false}));
  EXPECT_EQ(changed.count(), 2);

  // Other keys notify nothing.
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(CheckTreeFixture, PropagateCheckGivesTheItemsStateToTheWholeSubtree) {
  tree.SetCheck(a1a, true);
  tree.SetCheck(a, true);
  tree.SetCheck(a1, false);
  tree.PropagateCheck(a1);
  // A2 is still unchecked although A was set, so SetCheck alone does not run down. PropagateCheck
  // then clears A1a, which had been set, and leaves A as it was.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, false, false}));
  tree.DeleteAllItems();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  // DeleteAllItems has destroyed the items, so the fixture's pointers are reset.
  a = a1 = a1a = a1b = a2 = b = nullptr;
}

TEST(TreeCtrlEx, BoldItemsAndDeletion) {
  CTreeCtrlEx tree;
  QTreeWidgetItem* root = new QTreeWidgetItem(&tree, QStringList{"root"});
  QTreeWidgetItem* child = new QTreeWidgetItem(root, QStringList{"child"});
  new QTreeWidgetItem(child, QStringList{"grandchild"});
  QTreeWidgetItem* other = new QTreeWidgetItem(&tree, QStringList{"other"});
  EXPECT_FALSE(tree.GetItemBold(child));
  tree.SetItemBold(child, true);
  EXPECT_TRUE(tree.GetItemBold(child));
  EXPECT_TRUE(child->font(0).bold());
  EXPECT_FALSE(tree.GetItemBold(root));
  tree.SetItemBold(child, false);
  EXPECT_FALSE(tree.GetItemBold(child));

  // Deleting an item takes its subtree along, here the grandchild too; the pointer child must not
  // be used after this.
  tree.DeleteItem(child);
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  tree.DeleteItem(other);
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  tree.DeleteAllItems();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}
