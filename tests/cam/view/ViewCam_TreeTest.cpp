// The toolpath tree: filling (empty list, hidden deleted items, restored selection), double click,
// drag and drop of items and toolpaths with the drop rule, the toolpath menu's states and
// commands, cursor and typing, and a screenshot.
#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QTest>

#include "ToolpathTreeFixture.h"
#include "cam/view/ChildFrameCam.h"

namespace {

using Ids = std::vector<uint32_t>;

// Searches depth first: a submenu is looked through before the id of the action that opens it is
// compared. An action without data reads as 0, so 0 cannot serve as a search id. The result is
// nullptr when no level has the id.
QAction* FindAction(QMenu& menu, unsigned id) {
  for (QAction* action : menu.actions()) {
    if (action->menu())
      if (QAction* inner = FindAction(*action->menu(), id)) return inner;
    if (action->data().toUInt() == id) return action;
  }
  return nullptr;
}

// Two toolpaths: "Pockets" (kind 1) over four squares and "Holes" (kind 4) over one.
struct TwoToolpaths : ToolpathTreeFixture {
  TwoToolpaths() {
    for (double x : {0.0, 50.0, 100.0, 150.0, 200.0}) ids.push_back(Square(x, 10));
    AddToolpath("Pockets", kToolpathProfiling, {ids[0], ids[1], ids[2], ids[3]});
    AddToolpath("Holes", kToolpathDrilling, {ids[4]});
    // The tree has to be shown and its events processed before Centre is used, because
    // visualItemRect gives usable rectangles only for nodes that are laid out.
    tree->show();
    QApplication::processEvents();
  }
  // The point is in viewport coordinates, so tests that send real mouse events must send them to
  // the viewport and not to the tree. A node under a collapsed parent has no valid rectangle.
  QPoint Centre(QTreeWidgetItem* node) { return tree->visualItemRect(node).center(); }
  // A drag from one node to another with the mouse handlers of the tree.
  void Drag(QTreeWidgetItem* from, QTreeWidgetItem* to) {
    // The three calls must come in this order. The target is picked from the point given to
    // OnDragMove, and OnLButtonUp takes no argument, so it acts on what the last move left behind.
    tree->OnBeginDrag(from, Centre(from));
    tree->OnDragMove(Centre(to));
    tree->OnLButtonUp();
  }
  std::vector<uint32_t> ids;
};

TEST(ViewCamTree, EmptyListShowsOneNodeWithoutImageAndNoToolpath) {
  ToolpathTreeFixture f;
  ASSERT_EQ(f.tree->topLevelItemCount(), 1);
  QTreeWidgetItem* node = f.Node(0);
  EXPECT_EQ(f.NodeText(node), "Empty Toolpath list...");
  EXPECT_TRUE(node->icon(0).isNull());
  EXPECT_EQ(node->data(0, CViewCam_Tree::kDataRole).toInt(), -1);
  f.tree->setCurrentItem(node);
  EXPECT_EQ(f.tree->GetSelectedToolpath(true), -1);
  EXPECT_EQ(f.tree->GetSelectedToolpath(false), -1);
  EXPECT_EQ(f.tree->GetSelectedItemId(), -1);
  EXPECT_EQ(f.view->GetSelectedToolpath(true), -1);
  // The empty node takes part in no drop.
  f.AddToolpath("P", kToolpathProfiling, {});
  // The count stays 1 because the node of "P" replaces the placeholder; a placeholder left in
  // place would make it 2.
  EXPECT_EQ(f.tree->topLevelItemCount(), 1);
  EXPECT_EQ(f.NodeText(f.Node(0)), "P");
}

TEST(ViewCamTree, NodesImagesAndDataFollowTheModel) {
  TwoToolpaths f;
  ASSERT_EQ(f.tree->topLevelItemCount(), 2);
  EXPECT_EQ(f.NodeText(f.Node(0)), "Pockets");
  // The same role has two meanings: on a toolpath node it holds the index in the toolpath list, on
  // an item node the id of the drawing entity. Code reading it must know the level of the node
  // first.
  EXPECT_EQ(f.Node(1)->data(0, CViewCam_Tree::kDataRole).toInt(), 1);
  EXPECT_EQ(f.Node(0)->childCount(), 4);
  EXPECT_TRUE(f.Node(0)->isExpanded());
  EXPECT_EQ(f.NodeText(f.Child(0, 2)), "#3 - Closed curve Id=" + std::to_string(f.ids[2]));
  EXPECT_EQ(f.Child(0, 2)->data(0, CViewCam_Tree::kDataRole).toLongLong(), f.ids[2]);
  // Images: 2 x kind + 1 enabled, 2 x kind disabled.
  CToolpath& holes = *f.Data().m_Toolpaths.GetAt(1);
  // "Holes" has kind 4, so 2 x 4 + 1 = 9 while enabled and 8 once disabled; "Pockets" has kind 1
  // and gives 3.
  EXPECT_EQ(CViewCam_Tree::GetToolpathImage(holes), 9);
  holes.m_bEnabled = 0;
  EXPECT_EQ(CViewCam_Tree::GetToolpathImage(holes), 8);
  EXPECT_EQ(CViewCam_Tree::GetToolpathImage(*f.Data().m_Toolpaths.GetAt(0)), 3);
  // Ten images make five pairs: 2 to 9 serve kinds 1 to 4, and 0 and 1 are the ones item nodes
  // show, as the double click test checks.
  ASSERT_EQ(f.tree->GetImages().size(), 10u);
  // The images differ from one another (kind and state can be told apart).
  for (size_t i = 0; i < 10; ++i)
    for (size_t j = i + 1; j < 10; ++j)
      EXPECT_NE(f.tree->GetImages()[i].pixmap(16).toImage(), f.tree->GetImages()[j].pixmap(16).toImage())
          << i << j;
}

TEST(ViewCamTree, DeletedItemIsHiddenAndKeptWithNumbersShowingTheGap) {
  TwoToolpaths f;
  // The selection is cleared first so that ERASE takes only the second square.
  f.Drawing().SelectAll(false, 0);
  f.Drawing().FindById(static_cast<int32_t>(f.ids[1]))->SetSelected(true, 0);
  f.view->ParseCommand("ERASE", false);
  ASSERT_EQ(f.Node(0)->childCount(), 3);
  EXPECT_EQ(f.NodeText(f.Child(0, 0)).substr(0, 4), "#1 -");
  // The number is the position in the toolpath's own list plus one, not the row in the tree: the
  // third item stays #3 although it is now the second child.
  EXPECT_EQ(f.NodeText(f.Child(0, 1)), "#3 - Closed curve Id=" + std::to_string(f.ids[2]));
  EXPECT_EQ(f.Items(0).size(), 4u);
}

TEST(ViewCamTree, RefillRestoresTheSelectedItemOrToolpath) {
  TwoToolpaths f;
  f.tree->setCurrentItem(f.Child(0, 2));
  // With true, a selected item answers with the index of the toolpath that holds it; with false
  // only a selected toolpath node counts, hence -1.
  EXPECT_EQ(f.tree->GetSelectedToolpath(true), 0);
  EXPECT_EQ(f.tree->GetSelectedToolpath(false), -1);
  EXPECT_EQ(f.tree->GetSelectedItemId(), static_cast<int>(f.ids[2]));
  // An argument of -1 keeps the current selection across the refill, while an index from 0 up
  // selects that toolpath instead, as the last call of this test does.
  f.tree->FillTree(-1);
  EXPECT_EQ(f.tree->GetSelectedItemId(), static_cast<int>(f.ids[2]));
  // The item gone: its toolpath node is not selected in its place.
  f.Data().m_Toolpaths.GetAt(0)->m_Items = {f.ids[0]};
  f.tree->FillTree(-1);
  EXPECT_TRUE(f.tree->selectedItems().isEmpty());
  f.tree->setCurrentItem(f.Node(1));
  f.tree->FillTree(-1);
  EXPECT_EQ(f.tree->GetSelectedToolpath(false), 1);
  f.tree->FillTree(0);
  EXPECT_EQ(f.tree->GetSelectedToolpath(false), 0);
}

TEST(ViewCamTree, DroppedItemsTakeTheTargetsPlaceAsOneUndoStep) {
  TwoToolpaths f;
  const int steps = f.Data().m_Undo.GetUndoCount();
  // The dragged item ends at the index the target had, whichever way it travels. Here index 0 goes
  // onto index 2 and 0,1,2,3 becomes 1,2,0,3; further down, index 3 onto index 1 turns 0,1,2,3
  // into 0,3,1,2.
  f.Drag(f.Child(0, 0), f.Child(0, 2));
  const Ids& id = f.ids;
  EXPECT_EQ(f.Items(0), (Ids{id[1], id[2], id[0], id[3]}));
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Modifying Toolpath order");
  EXPECT_TRUE(f.Shows("Modified Toolpath order\r\nCommand: "));
  EXPECT_EQ(f.NodeText(f.Child(0, 0)), "#1 - Closed curve Id=" + std::to_string(id[1]));
  EXPECT_FALSE(f.tree->IsDragging());
  f.Data().Undo();
  // Undo is called on the data directly, so the tree is refilled here before the next drag looks
  // up its nodes by position.
  f.tree->FillTree(-1);
  EXPECT_EQ(f.Items(0), (Ids{id[0], id[1], id[2], id[3]}));
  f.Drag(f.Child(0, 3), f.Child(0, 1));
  EXPECT_EQ(f.Items(0), (Ids{id[0], id[3], id[1], id[2]}));
  // Onto its own toolpath node: to the end.
  EXPECT_EQ(f.tree->MoveItem(f.Child(0, 0), f.Node(0)), 1);
  EXPECT_EQ(f.Items(0), (Ids{id[3], id[1], id[2], id[0]}));
}

TEST(ViewCamTree, DropOnAnotherToolpathIsRefusedWithTheNotAllowedCursor) {
  TwoToolpaths f;
  const int steps = f.Data().m_Undo.GetUndoCount();
  // Both targets are fetched before the loop starts, so the second pointer is still in use after
  // the first refusal. This holds only as long as a refused drop does not rebuild the tree.
  for (QTreeWidgetItem* target : {f.Node(1), f.Child(1, 0)}) {
    QTreeWidgetItem* drag = f.Child(0, 0);
    EXPECT_FALSE(f.tree->CanDrop(drag, target));
    f.tree->OnBeginDrag(drag, f.Centre(drag));
    f.tree->OnDragMove(f.Centre(target));
    EXPECT_EQ(f.tree->GetDropTarget(), nullptr);
    EXPECT_EQ(f.tree->viewport()->cursor().shape(), Qt::ForbiddenCursor);
    f.tree->OnLButtonUp();
    // MoveItem applies the drop rule by itself and returns 0 on refusal, so a call that skips the
    // hover step cannot move an item across toolpaths either.
    EXPECT_EQ(f.tree->MoveItem(f.Child(0, 0), target), 0);
  }
  EXPECT_EQ(f.Items(0), (Ids{f.ids[0], f.ids[1], f.ids[2], f.ids[3]}));
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  // A toolpath onto an item, or onto itself, is refused too; onto a toolpath it is allowed.
  EXPECT_FALSE(f.tree->CanDrop(f.Node(1), f.Child(0, 0)));
  EXPECT_FALSE(f.tree->CanDrop(f.Node(1), f.Node(1)));
  EXPECT_TRUE(f.tree->CanDrop(f.Node(1), f.Node(0)));
  EXPECT_TRUE(f.tree->CanDrop(f.Child(0, 1), f.Node(0)));
  f.tree->OnBeginDrag(f.Node(1), f.Centre(f.Node(1)));
  f.tree->OnDragMove(f.Centre(f.Node(0)));
  EXPECT_EQ(f.tree->GetDropTarget(), f.Node(0));
  // The refused drags above left the forbidden cursor, so an allowed target has to set the arrow
  // again.
  EXPECT_EQ(f.tree->viewport()->cursor().shape(), Qt::ArrowCursor);
  f.tree->OnLButtonUp();
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_strName, "Holes");
  EXPECT_EQ(f.NodeText(f.Node(0)), "Holes");
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 1);
}

TEST(ViewCamTree, DragWithTheMouse) {
  TwoToolpaths f;
  QWidget* port = f.tree->viewport();
  const QPoint from = f.Centre(f.Child(0, 0));
  const QPoint to = f.Centre(f.Child(0, 2));
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
  // The move is built by hand so that it carries the left button as held, while the button that
  // caused the event is none, as Qt has it for moves. sendEvent delivers it at once, so the drag
  // state can be checked on the next line.
  QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  EXPECT_TRUE(f.tree->IsDragging());
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(f.Items(0), (Ids{f.ids[1], f.ids[2], f.ids[0], f.ids[3]}));
}

TEST(ViewCamTree, DoubleClickTogglesAToolpathWithoutCollapsingIt) {
  TwoToolpaths f;
  QWidget* port = f.tree->viewport();
  const int steps = f.Data().m_Undo.GetUndoCount();
  // The first click of a double click selects the node.
  const auto doubleClick = [port](QPoint at) {
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at);
  };
  doubleClick(f.Centre(f.Node(0)));
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_bEnabled, 0);
  // A QTreeWidget by default expands or collapses a node on double click; this check makes sure
  // the toggle takes the place of that behaviour.
  EXPECT_TRUE(f.Node(0)->isExpanded());
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Toggle Enable/Disable Toolpath 'Pockets'");
  EXPECT_TRUE(f.Shows("Toggle Enable/Disable Toolpath 'Pockets'\r\nCommand: "));
  const auto image = [&](QTreeWidgetItem* node) { return node->icon(0).pixmap(16).toImage(); };
  // Icons are compared by their pixels, since QIcon has no equality operator. Image 2 is kind 1
  // disabled, and the item nodes follow their toolpath's state with image 0 or 1.
  EXPECT_EQ(image(f.Node(0)), f.tree->GetImages()[2].pixmap(16).toImage());
  EXPECT_EQ(image(f.Child(0, 3)), f.tree->GetImages()[0].pixmap(16).toImage());
  doubleClick(f.Centre(f.Node(0)));
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_bEnabled, 1);
  EXPECT_TRUE(f.Node(0)->isExpanded());
  EXPECT_EQ(image(f.Child(0, 3)), f.tree->GetImages()[1].pixmap(16).toImage());
  // An item node toggles nothing.
  doubleClick(f.Centre(f.Child(0, 1)));
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_bEnabled, 1);
  // Only the two toggles of the toolpath node added undo steps; the double click on the item added
  // none.
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 2);
}

TEST(ViewCamTree, MenuItemsFollowSelectionKindAndDrawing) {
  TwoToolpaths f;
  struct Expect {
    unsigned id;
    bool enabled;
  };
  // A new menu is built for each check, after the selection has changed. The ASSERT leaves only
  // the lambda, so a missing action ends this check but not the test.
  const auto check = [&](const std::vector<Expect>& expected, const char* when) {
    std::unique_ptr<QMenu> menu = f.tree->CreateContextMenu();
    for (const Expect& e : expected) {
      QAction* action = FindAction(*menu, e.id);
      ASSERT_NE(action, nullptr) << e.id;
      EXPECT_EQ(action->isEnabled(), e.enabled) << e.id << " " << when;
    }
  };
  using T = CViewCam_Tree;
  // Only the stock is a region: no new profiling toolpath; squares are polylines for vectors.
  f.tree->setCurrentItem(f.Node(0));
  check({{T::ID_NEW_PROFILING_TP, false},
         {T::ID_NEW_ALONG_VECTOR_TP, true},
         {T::ID_MODIFY_TP, true},
         {T::ID_DELETE_TP, true},
         {T::ID_TOGGLE_TP, true},
         {T::ID_SORT_INNER_FIRST, true},
         {T::ID_SORT_RAPID_MOVES, true},
         {T::ID_SORT_BY_ID, true}},
        "profiling node");
  f.tree->setCurrentItem(f.Node(1));
  check({{T::ID_SORT_INNER_FIRST, false}, {T::ID_SORT_BY_ID, true}}, "drilling node");
  f.tree->setCurrentItem(f.Child(0, 0));
  // These commands need the toolpath node itself to be selected; an item below it is not enough.
  check({{T::ID_MODIFY_TP, false},
         {T::ID_DELETE_TP, false},
         {T::ID_TOGGLE_TP, false},
         {T::ID_SORT_INNER_FIRST, false},
         {T::ID_SORT_BY_ID, false}},
        "item node");
  EXPECT_FALSE(f.tree->GetCommandState(T::ID_NEW_AREA_CLEARANCE_TP).enabled);
  EXPECT_TRUE(f.tree->GetCommandState(T::ID_NEW_DRILLING_TP).enabled);
  // Ticks follow the view's switches.
  f.view->m_ScreenContext.m_bShowPreDrillToolpath = false;
  f.view->m_ScreenContext.m_bShowMainToolpath = true;
  std::unique_ptr<QMenu> menu = f.tree->CreateContextMenu();
  EXPECT_FALSE(FindAction(*menu, T::ID_SHOW_PRE_DRILLING)->isChecked());
  EXPECT_TRUE(FindAction(*menu, T::ID_SHOW_MAIN_TOOLPATH)->isChecked());
  EXPECT_EQ(FindAction(*menu, T::ID_SORT_BY_ID)->text().toStdString(), "By Id  (Importing  order)");
}

TEST(ViewCamTree, ChosenCommandsGoToTheView) {
  TwoToolpaths f;
  // The order is reversed directly in the data, without an undo step, and FillTree(0) then selects
  // the toolpath that the sort is to work on.
  f.Data().m_Toolpaths.GetAt(0)->m_Items = {f.ids[3], f.ids[0]};
  f.tree->FillTree(0);
  std::unique_ptr<QMenu> menu = f.tree->CreateContextMenu();
  FindAction(*menu, CViewCam_Tree::ID_SORT_BY_ID)->trigger();
  EXPECT_EQ(f.Items(0), (Ids{f.ids[0], f.ids[3]}));
  EXPECT_TRUE(f.Shows("Sorted Toolpath 'Pockets'"));
  std::vector<unsigned> sent;
  f.tree->m_fnCommand = [&sent](unsigned id) { sent.push_back(id); };
  for (unsigned id : {34121u, 32797u, 57607u, 57609u, 32770u, 37772u, 57608u}) f.tree->OnCommandRange(id);
  // Three of the seven ids are passed on, in the order sent. 57608 is dropped although 57607 and
  // 57609 pass, so the accepted ids are no unbroken range.
  EXPECT_EQ(sent, (std::vector<unsigned>{34121u, 57607u, 57609u}));
}

TEST(ViewCamTree, CursorAndTypingIntoTheCommandLine) {
  ToolpathTreeFixture f;
  EXPECT_EQ(f.tree->OnSetCursor(true), 134);
  EXPECT_EQ(f.tree->OnSetCursor(false), 352);
  f.tree->m_bMenuActive = 1;
  // An active menu makes the result for true the same as for false.
  EXPECT_EQ(f.tree->OnSetCursor(true), 352);
  f.tree->m_bMenuActive = 0;
  f.panel.SetText("Command: ");
  QTest::keyClicks(f.tree.get(), "li");
  // Typed letters reach the command line in upper case.
  EXPECT_EQ(f.panel.GetText(), "Command: LI");
  f.tree->OnChar(' ');
  f.tree->OnChar('{');
  EXPECT_EQ(f.panel.GetText(), "Command: LI");
  // Backspace takes one character, never the prompt.
  QTest::keyClick(f.tree.get(), Qt::Key_Backspace);
  EXPECT_EQ(f.panel.GetText(), "Command: L");
  f.tree->OnChar('\b');
  f.tree->OnChar('\b');
  // The first backspace removes the L; the second finds only the prompt and changes nothing.
  EXPECT_EQ(f.panel.GetText(), "Command: ");
  // Nothing is typed while the left button is down over the tree.
  QTest::mousePress(f.tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 300));
  f.tree->OnChar('x');
  QTest::mouseRelease(f.tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 300));
  EXPECT_EQ(f.panel.GetText(), "Command: ");
  f.tree->OnChar('x');
  // The same character is accepted after the release, so it was the held button that blocked it.
  EXPECT_EQ(f.panel.GetText(), "Command: X");
}

TEST(ViewCamTree, FrameBindsTheTreeWithScreenshot) {
  TwoToolpaths f;
  // The frame is declared after the fixture and so is destroyed before it, while the document it
  // uses still exists. It brings its own tree, separate from the fixture's.
  CChildFrameCam frame(&f.doc, nullptr);
  frame.resize(800, 500);
  frame.show();
  QApplication::processEvents();
  CViewCam_Tree& tree = *frame.m_pTree;
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.GetView(), frame.GetView());
  tree.setCurrentItem(tree.topLevelItem(1));
  // The binding is checked both ways: a node selected in the tree is seen by the view, and a
  // refill asked of the view changes the tree's selection.
  EXPECT_EQ(frame.GetView()->GetSelectedToolpath(false), 1);
  frame.GetView()->FillTree(0);
  EXPECT_EQ(tree.GetSelectedToolpath(false), 0);
  tree.setCurrentItem(tree.topLevelItem(0)->child(1));
  EXPECT_EQ(frame.GetView()->GetSelectedItemId(), static_cast<int>(f.ids[1]));
  EXPECT_EQ(frame.GetView()->GetSelectedToolpath(true), 0);
  const QImage shot = frame.grab().toImage();
  // QImage::save does not create folders, so the directory is made first, relative to the working
  // directory.
  QDir().mkpath("screenshots");
  EXPECT_TRUE(shot.save("screenshots/ViewCamTree.png"));
}

}  // namespace
