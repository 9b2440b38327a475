// The user's orders of items and toolpaths: which kinds each order takes, the rapid-move tour from
// home (millimetres and inches), ties, and moving items and toolpaths by drag and drop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/ToolpathOrder.h"
#include "support/ToolpathFixture.h"

namespace {

using Ids = std::vector<uint32_t>;

TEST(ToolpathOrder, InnerFirstTakesProfilingAndAreaClearanceOnly) {
  struct Case {
    int kind;
    bool innerFirst;
  };
  for (const Case c : {Case{kToolpathProfiling, true}, Case{kToolpathAreaClearance, true},
                       Case{kToolpathAlongVector, false}, Case{kToolpathDrilling, false}}) {
    CToolpath t;
    t.m_nKind = c.kind;
    EXPECT_EQ(ToolpathOrderApplies(t, EToolpathOrder::InnerFirst), c.innerFirst) << c.kind;
    EXPECT_TRUE(ToolpathOrderApplies(t, EToolpathOrder::ById)) << c.kind;
    EXPECT_TRUE(ToolpathOrderApplies(t, EToolpathOrder::RapidMoves)) << c.kind;
  }
}

TEST(ToolpathOrder, RapidMovesStartNearestThenMeasureFromTheEnd) {
  SortDrawing d;
  CCadEntity* a = d.Square(100, 5);
  CCadEntity* b = d.Square(200, 5);
  CCadEntity* c = d.Square(300, 5);
  // From home (0, 0) the paths start 10, 5 and 7 away. B ends at (10, 3): A starts 3 from there,
  // C about 14, so A comes second although C starts nearer home.
  SortDrawing::Generated(*a, {10, 0}, {10, 1});
  SortDrawing::Generated(*b, {0, 5}, {10, 3});
  SortDrawing::Generated(*c, {0, -7}, {1, -7});
  CToolpath t;
  t.m_nId = 1;
  t.m_Items = {1, 2, 3};
  EXPECT_EQ(RunToolpathOrder(t, d.drawing, EToolpathOrder::RapidMoves), kSortChanged);
  EXPECT_EQ(t.m_Items, (Ids{2, 1, 3}));
  EXPECT_EQ(RunToolpathOrder(t, d.drawing, EToolpathOrder::RapidMoves), kSortUnchanged);
  // Curves of another toolpath do not count: with none of its own an item leaves the toolpath.
  t.m_nId = 2;
  SortDrawing::Generated(*a, {50, 50}, {50, 50}, 2);
  SortDrawing::Generated(*c, {1, 1}, {1, 1}, 2);
  EXPECT_EQ(RunToolpathOrder(t, d.drawing, EToolpathOrder::RapidMoves), kSortChanged);
  EXPECT_EQ(t.m_Items, (Ids{3, 1}));
}

TEST(ToolpathOrder, RapidMovesReadTheBridgePathWhenThereIsOne) {
  SortDrawing d;
  CCadEntity* bridged = d.Square(0, 10);
  CCadEntity* plain = d.Square(50, 10);
  // The bridged item's main path starts 100 away, its bridge path 1 away; the plain one 5 away.
  SortDrawing::Generated(*bridged, {100, 0}, {100, 0});
  SortDrawing::Generated(*bridged, {1, 0}, {1, 0}, 1, true);
  SortDrawing::Generated(*plain, {5, 0}, {5, 0});
  CToolpath t;
  t.m_nId = 1;
  t.m_Items = {2, 1};
  EXPECT_EQ(RunToolpathOrder(t, d.drawing, EToolpathOrder::RapidMoves), kSortChanged);
  EXPECT_EQ(t.m_Items, (Ids{1, 2}));
}

TEST(ToolpathOrder, RapidMovesFromHomeInInchesOfAnInchDrawing) {
  SortDrawing d;
  d.drawing.m_strUnitName = "inch";
  d.drawing.m_dMmPerUnit = 25.4;
  ASSERT_TRUE(d.drawing.IsInch());
  CCadEntity* near = d.Square(100, 1);
  CCadEntity* far = d.Square(200, 1);
  // Home 254 mm is 10 in: the path at 2 in is 8 away, the one at 30 in 20. Read as 254 units the
  // one at 30 would win.
  SortDrawing::Generated(*far, {30, 0}, {30, 0});
  SortDrawing::Generated(*near, {2, 0}, {2, 0});
  CToolpath t;
  t.m_nId = 1;
  t.m_dHomeX = 254.0;
  t.m_Items = {2, 1};
  EXPECT_EQ(RunToolpathOrder(t, d.drawing, EToolpathOrder::RapidMoves), kSortChanged);
  EXPECT_EQ(t.m_Items, (Ids{1, 2}));
}

TEST(ToolpathOrder, TiesKeepTheirOrderAndOneItemIsTooFew) {
  SortDrawing d;
  d.Square(0, 10);
  d.Square(50, 10);
  SortDrawing::Generated(*d.drawing.FindById(1), {5, 0}, {5, 0});
  SortDrawing::Generated(*d.drawing.FindById(2), {-5, 0}, {-5, 0});
  for (const EToolpathOrder order : {EToolpathOrder::InnerFirst, EToolpathOrder::RapidMoves}) {
    CToolpath t;
    t.m_nId = 1;
    t.m_Items = {2, 1};
    EXPECT_EQ(RunToolpathOrder(t, d.drawing, order), kSortUnchanged);
    EXPECT_EQ(t.m_Items, (Ids{2, 1}));
    t.m_Items = {2};
    EXPECT_EQ(RunToolpathOrder(t, d.drawing, order), kSortTooFewItems);
    EXPECT_EQ(t.m_Items, (Ids{2}));
  }
  CToolpath t;
  t.m_Items = {1, 2};
  EXPECT_EQ(RunToolpathOrder(t, d.drawing, EToolpathOrder::ById), kSortUnchanged);
}

TEST(ToolpathOrder, ItemsMovedLikeTheTreeDrops) {
  struct Case {
    uint32_t dragged;
    int64_t target;  // -1: the toolpath's own node (the end)
    bool moved;
    Ids after;
  };
  const Case cases[] = {
      {1, 3, true, {2, 3, 1, 4}},  // downward: after the target
      {4, 2, true, {1, 4, 2, 3}},  // upward: before it
      {2, -1, true, {1, 3, 4, 2}}, {4, -1, true, {1, 2, 3, 4}}, {2, 2, false, {1, 2, 3, 4}},
      {9, 2, false, {1, 2, 3, 4}}, {2, 9, false, {1, 2, 3, 4}}, {9, -1, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    CToolpath t;
    t.m_Items = {1, 2, 3, 4};
    const bool moved = c.target < 0 ? MoveToolpathItemToEnd(t, c.dragged)
                                    : MoveToolpathItem(t, c.dragged, static_cast<uint32_t>(c.target));
    EXPECT_EQ(moved, c.moved) << c.dragged << " onto " << c.target;
    EXPECT_EQ(t.m_Items, c.after) << c.dragged << " onto " << c.target;
  }
}

TEST(ToolpathOrder, ToolpathsMovedInTheList) {
  struct Case {
    int from, to;
    bool moved;
    std::string after;
  };
  for (const Case& c : {Case{0, 2, true, "BCAD"}, Case{3, 1, true, "ADBC"}, Case{0, 3, true, "BCDA"},
                        Case{1, 1, false, "ABCD"}, Case{4, 0, false, "ABCD"}, Case{0, -1, false, "ABCD"}}) {
    CToolpathArray list;
    for (const char* name : {"A", "B", "C", "D"}) list.AddNew()->m_strName = name;
    EXPECT_EQ(MoveToolpath(list, c.from, c.to), c.moved) << c.from << " to " << c.to;
    std::string names;
    for (int i = 0; i < list.GetSize(); ++i) names += list.GetAt(i)->m_strName;
    EXPECT_EQ(names, c.after) << c.from << " to " << c.to;
  }
}

}  // namespace
