/*
 * Checks the layout arithmetic of the shell as plain functions: numbers and rectangles go in,
 * positions come out, and no window is created. The tool bar state and status pane cases also
 * cover refusal, where a function returns false and must leave its target unchanged. Expected
 * rectangles follow Qt's convention that right() and bottom() are the last pixels inside, one less
 * than left plus width or top plus height.
 */
#include <gtest/gtest.h>

#include "ui/ShellLayout.h"

TEST(ShellLayout, VerticalDockWidthHalvesTheFloatingWidthWhileAbove200) {
  // Halving uses integer division and stops at 200 or below: 900 goes to 450, 225, then 112, and
  // 1601 goes to 800, 400, then 200. Widths that start at 200 or less are returned as they are.
  const struct {
    int floating, wrapped;
  } cases[] = {{900, 112}, {401, 200}, {400, 200}, {200, 200}, {150, 150}, {1601, 200}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(VerticalDockWidth(c.floating), c.wrapped) << c.floating;
}

TEST(ShellLayout, ControlsAreCentredInTheirSlotsAndRowsWrapAtTheWidth) {
  EXPECT_EQ(CenteredControlTop(30, 20), 5);
  // The spare 9 pixels halve to 4, rounding down. In the next case the control is taller than its
  // slot, and the top is held at 0 instead of going negative.
  EXPECT_EQ(CenteredControlTop(29, 20), 4);
  EXPECT_EQ(CenteredControlTop(20, 24), 0);

  // 112 pixels take four 26-pixel buttons a row; a wider item gets a row of its own.
  const std::vector<WrappedItem> items = WrapToWidth({26, 26, 26, 26, 26, 26, 150, 26}, 112);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {26, 0}, {52, 0}, {78, 0},
                                                     {0, 1}, {26, 1}, {0, 2},  {0, 3}};
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].x, expected[i].first) << i;
    EXPECT_EQ(items[i].row, expected[i].second) << i;
  }
}

TEST(ShellLayout, ToolBarStateKeepsTheOptionsAtItsHeadAndRefusesBadValues) {
  const ToolBarState state{1, 0, {33749, 0, 33750}};
  const std::vector<uint8_t> bytes = EncodeToolBarState(state);
  // Each value takes four bytes, low byte first: icon option, text option, then the buttons in
  // order. 33749 is 0x83D5, hence D5 83 00 00. Changing this order would make state that is
  // already stored unreadable.
  const std::vector<uint8_t> head = {1, 0, 0, 0, 0, 0, 0, 0, 0xD5, 0x83, 0, 0, 0, 0, 0, 0, 0xD6, 0x83, 0, 0};
  EXPECT_EQ(bytes, head);

  // Starts with different values in every field, so a field that decoding fails to overwrite shows
  // up.
  ToolBarState read{0, 2, {1}};
  ASSERT_TRUE(DecodeToolBarState(bytes, &read));
  EXPECT_EQ(read.iconOption, 1);
  EXPECT_EQ(read.textOption, 0);
  EXPECT_EQ(read.buttons, state.buttons);

  // Short, ragged or out-of-range values leave the state as it was.
  const std::vector<std::vector<uint8_t>> bad = {{},
                                                 {1, 0, 0, 0},
                                                 {0, 0, 0, 0, 2, 0, 0, 0, 7},
                                                 {2, 0, 0, 0, 0, 0, 0, 0},
                                                 {0, 0, 0, 0, 3, 0, 0, 0},
                                                 {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}};
  for (const auto& b : bad) {
    ToolBarState kept{0, 2, {5}};
    EXPECT_FALSE(DecodeToolBarState(b, &kept)) << b.size();
    EXPECT_EQ(kept.buttons, std::vector<int>{5});
    EXPECT_EQ(kept.textOption, 2);
  }
  ToolBarState empty;
  // Eight bytes are the shortest valid value: both options and no buttons. Text option 2 is the
  // highest one accepted here, as 3 is refused above.
  ASSERT_TRUE(DecodeToolBarState({0, 0, 0, 0, 2, 0, 0, 0}, &empty));
  EXPECT_TRUE(empty.buttons.empty());
}

TEST(ShellLayout, PanesAreInsertedByIndexAndRemovedById) {
  std::vector<CStatusPaneInfo> panes(1);
  // The default pane has id 0, so the id does match; the removal is refused because the list would
  // become empty. The same call succeeds below once other panes exist.
  EXPECT_FALSE(RemovePaneInfo(panes, 0));  // the only pane stays
  EXPECT_EQ(panes.size(), 1u);
  // With one pane, index 2 lies beyond the end. An index equal to the size is allowed and appends,
  // as with pane 8 below.
  EXPECT_FALSE(InsertPaneInfo(panes, 7, 2));
  EXPECT_FALSE(InsertPaneInfo(panes, 7, -1));
  ASSERT_TRUE(InsertPaneInfo(panes, 7, 0));
  EXPECT_FALSE(InsertPaneInfo(panes, 7, 1));  // duplicate id
  ASSERT_TRUE(InsertPaneInfo(panes, 8, 2));
  // Pane 7 went in front of the default pane and pane 8 behind it, giving ids 7, 0, 8.
  EXPECT_EQ(panes[0].nID, 7u);
  EXPECT_EQ(panes[1].nID, 0u);
  EXPECT_EQ(panes[2].nID, 8u);
  EXPECT_FALSE(RemovePaneInfo(panes, 9));
  ASSERT_TRUE(RemovePaneInfo(panes, 0));
  EXPECT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[1].nID, 8u);
}

TEST(ShellLayout, PaneControlRectangles) {
  const int e = 2;
  CStatusPaneInfo stretch;
  // The grip starts at 800 - 18 = 782; taking off the border of 2 gives 780, so the control runs
  // from 102 for 678 pixels.
  stretch.nStyle = SBPS_STRETCH;
  // The last stretched pane reaches the grip (16 + e left of the client's right edge), then loses e.
  EXPECT_EQ(PaneControlRect(QRect(100, 2, 50, 24), stretch, true, 800, true, 16, e),
            QRect(102, 4, 800 - 18 - 2 - 102, 20));
  // Without a grip the control ends 2 pixels short of the client edge, and the extra 1 comes from
  // right() being inclusive.
  EXPECT_EQ(PaneControlRect(QRect(100, 2, 50, 24), stretch, true, 800, false, 16, e).right(), 800 - 2 - 1);
  // A last pane without stretch is its width plus 3e; a middle pane keeps its rectangle.
  CStatusPaneInfo fixed;
  fixed.cxWidth = 60;
  // 60 + 3 * 2 = 66, less 2 on either side, leaves 62. The middle pane below starts from its 50
  // pixel rectangle and leaves 46, ignoring cxWidth.
  EXPECT_EQ(PaneControlRect(QRect(100, 2, 50, 24), fixed, true, 800, true, 16, e), QRect(102, 4, 62, 20));
  EXPECT_EQ(PaneControlRect(QRect(100, 2, 50, 24), fixed, false, 800, true, 16, e), QRect(102, 4, 46, 20));
  // No borders: e left and right, 1 pixel top and bottom.
  fixed.nStyle = SBPS_NOBORDERS;
  EXPECT_EQ(PaneControlRect(QRect(100, 2, 50, 24), fixed, false, 800, true, 16, e), QRect(102, 3, 46, 22));
}

TEST(ShellLayout, TabBarShowsFromTheMinimumCountAndTakesItsHeight) {
  const QRect area(0, 0, 1000, 700);
  TabBarPlacement one = PlaceTabBar(area, 1, 2, false, true);
  EXPECT_FALSE(one.visible);
  EXPECT_EQ(one.client, area);
  TabBarPlacement two = PlaceTabBar(area, 2, 2, false, true);
  EXPECT_TRUE(two.visible);
  EXPECT_EQ(two.bar, QRect(0, 0, 1000, 28));
  // The client starts at 26 while the bar is 28 high, so the two overlap by 2 pixels.
  EXPECT_EQ(two.client, QRect(0, 26, 1000, 674));
  TabBarPlacement icons = PlaceTabBar(area, 1, 1, true, false);
  EXPECT_EQ(icons.client, QRect(0, 0, 1000, 673));
  // At the bottom the bar covers 671 to 699 and the client ends at 672, again an overlap of 2
  // pixels; with icons the bar is 29 high instead of 28.
  EXPECT_EQ(icons.bar, QRect(0, 671, 1000, 29));
}

TEST(ShellLayout, BackgroundGeometryFollowsTheClientSize) {
  const BackgroundGeometry g = BackgroundLayout(QRect(0, 0, 1200, 800));
  EXPECT_EQ(g.titleFontHeight, 100);
  EXPECT_EQ(g.titleFontWidth, 40);
  EXPECT_EQ(g.titleShadow, QPoint(1140, 528));
  // The title sits 3 pixels left of and above its shadow.
  EXPECT_EQ(g.title, QPoint(1137, 525));
  EXPECT_EQ(g.forumCaption, QPoint(600, 760));
  EXPECT_EQ(g.forumAddress, QPoint(600, 775));
  // The links: 75 either side of the centre, 10 to 25 above the bottom; the web line at 0.84 height.
  EXPECT_TRUE(g.forumLink.contains(525, 775));
  // 674 and 789 are the last pixels inside a 150 by 15 link, so 675 and 790 are already outside.
  EXPECT_TRUE(g.forumLink.contains(674, 789));
  EXPECT_FALSE(g.forumLink.contains(675, 780));
  EXPECT_FALSE(g.forumLink.contains(600, 790));
  EXPECT_FALSE(g.forumLink.contains(600, 774));
  EXPECT_EQ(g.webLink, QRect(940, 672, 200, 30));
  EXPECT_EQ(g.web, QPoint(1140, 672));
}
