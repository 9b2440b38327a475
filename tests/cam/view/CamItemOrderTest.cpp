// The item orders as view commands on the toolpath selected in the tree: the messages of the three
// results, one undo step only for a change, undo putting the order and the tree back, the kinds
// Inner first takes, and nothing at all without a selected toolpath node.
#include <gtest/gtest.h>

#include "ToolpathTreeFixture.h"

namespace {

using Ids = std::vector<uint32_t>;

// Three squares whose toolpath-1 paths start 10, 5 and 7 from home (0, 0); the second ends where
// the first starts 3 away, the third about 14 away.
struct OrderFixture : ToolpathTreeFixture {
  OrderFixture() {
    a = Square(100, 30);
    b = Square(200, 5);
    c = Square(300, 10);
    CToolpath& t = AddToolpath("Outer", kToolpathProfiling, {a, b, c});
    SortDrawing::Generated(*Drawing().FindById(static_cast<int32_t>(a)), {10, 0}, {10, 1}, t.m_nId);
    SortDrawing::Generated(*Drawing().FindById(static_cast<int32_t>(b)), {0, 5}, {10, 3}, t.m_nId);
    SortDrawing::Generated(*Drawing().FindById(static_cast<int32_t>(c)), {0, -7}, {1, -7}, t.m_nId);
    tree->setCurrentItem(Node(0));
  }
  uint32_t a = 0, b = 0, c = 0;
};

TEST(CamItemOrder, RapidMovesOrderIsOneUndoStepAndUndoPutsOrderAndTreeBack) {
  OrderFixture f;
  const int steps = f.Data().m_Undo.GetUndoCount();
  f.view->OnSortForRapidMoves();
  EXPECT_EQ(f.Items(0), (Ids{f.b, f.a, f.c}));
  EXPECT_TRUE(f.Shows("Sorted Toolpath 'Outer'\r\nCommand: "));
  EXPECT_EQ(f.LastLine(), "Command: ");
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Sorting Toolpath 'Outer'");
  // The tree shows the new order and keeps its toolpath node selected.
  ASSERT_EQ(f.Node(0)->childCount(), 3);
  EXPECT_EQ(f.NodeText(f.Child(0, 0)), "#1 - Closed curve Id=" + std::to_string(f.b));
  EXPECT_EQ(f.NodeText(f.Child(0, 1)), "#2 - Closed curve Id=" + std::to_string(f.a));
  EXPECT_EQ(f.tree->GetSelectedToolpath(false), 0);
  f.view->ParseCommand("U", false);
  EXPECT_EQ(f.Items(0), (Ids{f.a, f.b, f.c}));
  EXPECT_EQ(f.NodeText(f.Child(0, 0)), "#1 - Closed curve Id=" + std::to_string(f.a));
  EXPECT_EQ(f.NodeText(f.Child(0, 1)), "#2 - Closed curve Id=" + std::to_string(f.b));
  EXPECT_EQ(f.tree->GetSelectedToolpath(false), 0);
  f.view->ParseCommand("REDO", false);
  EXPECT_EQ(f.Items(0), (Ids{f.b, f.a, f.c}));
  EXPECT_EQ(f.NodeText(f.Child(0, 0)), "#1 - Closed curve Id=" + std::to_string(f.b));
}

TEST(CamItemOrder, SortedOrTooShortShowsItsMessageWithoutUndoStep) {
  OrderFixture f;
  const int steps = f.Data().m_Undo.GetUndoCount();
  f.view->OnSortById();
  EXPECT_FALSE(f.Shows("Sorted Toolpath"));
  EXPECT_TRUE(f.Shows("The Toolpath was already sorted....\r\nCommand: "));
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  f.Data().m_Toolpaths.GetAt(0)->m_Items = {f.c};
  f.tree->FillTree(-1);
  using Command = void (CViewCam::*)();
  for (const Command command :
       {&CViewCam::OnSortInnerFirst, &CViewCam::OnSortById, &CViewCam::OnSortForRapidMoves}) {
    f.panel.SetText("Command: ");
    (f.view.get()->*command)();
    EXPECT_EQ(
        f.panel.GetText(),
        "Command: \r\nNothing to sort, the selected Toolpath includes less than 2 items...\r\nCommand: ");
    EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  }
}

TEST(CamItemOrder, InnerFirstOrdersProfilingAndAreaClearanceOnly) {
  struct Case {
    int kind;
    bool ordered;
  };
  for (const Case k : {Case{kToolpathProfiling, true}, Case{kToolpathAreaClearance, true},
                       Case{kToolpathAlongVector, false}, Case{kToolpathDrilling, false}}) {
    OrderFixture f;
    f.Data().m_Toolpaths.GetAt(0)->m_nKind = k.kind;
    const int steps = f.Data().m_Undo.GetUndoCount();
    const std::string before = f.panel.GetText();
    f.view->OnSortInnerFirst();
    EXPECT_EQ(f.Items(0), k.ordered ? (Ids{f.b, f.c, f.a}) : (Ids{f.a, f.b, f.c})) << k.kind;
    EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + (k.ordered ? 1 : 0)) << k.kind;
    if (!k.ordered) EXPECT_EQ(f.panel.GetText(), before) << "nothing shown for kind " << k.kind;
  }
}

TEST(CamItemOrder, ItemNodeOrNoSelectionDoesNothing) {
  OrderFixture f;
  const int steps = f.Data().m_Undo.GetUndoCount();
  for (QTreeWidgetItem* node : {f.Child(0, 1), static_cast<QTreeWidgetItem*>(nullptr)}) {
    f.tree->setCurrentItem(node);
    if (!node) f.tree->clearSelection();
    const std::string before = f.panel.GetText();
    f.view->OnSortById();
    f.view->OnSortForRapidMoves();
    f.view->OnSortInnerFirst();
    EXPECT_EQ(f.Items(0), (Ids{f.a, f.b, f.c}));
    EXPECT_EQ(f.panel.GetText(), before);
    EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  }
  // Unbound from any tree the view sees no selected toolpath.
  f.view->m_fnGetSelectedToolpath = nullptr;
  EXPECT_EQ(f.view->GetSelectedToolpath(true), -1);
  EXPECT_EQ(f.view->SortSelectedToolpath(EToolpathOrder::ById), -1);
}

}  // namespace
