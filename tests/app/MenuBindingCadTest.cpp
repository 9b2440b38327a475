// Menu 278 and the CAD toolbars in the main frame while a CAD frame is active: the menus swap in,
// their items run the view's commands and follow its update handler, the format pickers follow
// the selection.
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include "StartupFixture.h"
#include "app/MainFrame.h"
#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "cad/view/MenuBindingCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/FontSizeTable.h"
#include "support/MenuTestSupport.h"
#include "support/ViewTestSupport.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ToolBarEx.h"

namespace {

using testsupport::ItemOf;
using testsupport::TopMenu;
using testsupport::TopTexts;

// Opens a CAD child with one line in its drawing and activates it, so each test begins with the
// CAD menus, toolbars and pickers bound to the view.
class MenuBindingCad : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    doc.OnNewDocument();
    // Added after OnNewDocument(), so the line goes into the fresh drawing. Colour 3 is the value
    // the colour picker test looks for.
    AddLine(doc.GetData()->GetDrawing(), 0, 0, 100, 0).SetColor(3);
    child = new CChildFrameCad(&doc, ScreenOf400By300());
    // addSubWindow() wraps the child in a QMdiSubWindow and the MDI area takes ownership; the
    // fixture keeps only a plain pointer.
    main->GetMdiClient()->addSubWindow(child);
    child->show();
    child->OnMDIActivate(true);
    // Puts a known prompt on the command line, so that the text after a command can be matched as
    // "Command: MOVE".
    child->GetEditPanel()->Panel().SetPanelText("Command: ");
  }
  CViewCad& View() { return *child->GetView(); }
  // The last entity of the drawing, which is the line added in SetUp() as long as nothing else has
  // been drawn.
  CCadEntity& Line() { return *doc.GetData()->GetDrawing().GetAt(doc.GetData()->GetDrawing().GetSize() - 1); }
  std::string CommandLine() { return child->GetEditPanel()->Panel().GetPanelText(); }

  CDocCad doc;
  CChildFrameCad* child = nullptr;
};

}  // namespace

TEST_F(MenuBindingCad, MenuSwapsInAndModifyMoveRunsMove) {
  QMenuBar* bar = main->menuBar();
  EXPECT_EQ(TopTexts(bar), (QStringList{"&File", "&Edit", "&View", "M&odify", "F&ormat", "&Tools", "&Window",
                                        "&Print", "&Help"}));
  QMenu* modify = TopMenu(bar, "M&odify");
  ASSERT_NE(modify, nullptr);
  QAction* move = ItemOf(modify, 33848);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->text(), "&Move");
  // With the line selected MOVE asks for the base point at once.
  Line().SetSelected(true, 0);
  move->trigger();
  EXPECT_EQ(View().m_strCommandName, "MOVE");
  const std::string line = CommandLine();
  EXPECT_NE(line.find("Command: MOVE\r\n"), std::string::npos) << line;
  EXPECT_NE(line.find("Specify base point or [Displacement] <Displacement>:"), std::string::npos) << line;

  // Deactivating gives menu 128 back.
  child->OnMDIActivate(false);
  EXPECT_EQ(TopTexts(bar).size(), 4);
  EXPECT_EQ(TopTexts(bar).front(), "&File");
  EXPECT_EQ(bar->actions()[1]->data().toInt(), CMainFrame::ID_PROJECTS);
}

TEST_F(MenuBindingCad, MenusFollowTheUpdateHandlerWhenOpened) {
  QMenu* edit = TopMenu(main->menuBar(), "&Edit");
  ASSERT_NE(edit, nullptr);
  QAction* undo = ItemOf(edit, 33152);
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), "&Undo\tCtrl+Z");
  // The menu is never really opened, so its signal is emitted by hand to make the binding refresh
  // the items.
  emit edit->aboutToShow();
  EXPECT_FALSE(undo->isEnabled());
  // The "&" is gone, which shows that the text now comes from the update handler and no longer
  // from the menu resource.
  EXPECT_EQ(undo->text(), "Undo\tCtrl+Z");

  // Snaps: Ortho checked after Tools > Snaps > Ortho Snap, grid snap cleared.
  View().m_Snaps.m_nGridSnap = 1;
  View().m_Snaps.m_nOrtho = 0;
  QAction* ortho = child->GetMenuBinding()->FindAction(33756);
  QAction* grid = child->GetMenuBinding()->FindAction(33210);
  ASSERT_TRUE(ortho && grid);
  ortho->trigger();
  // Check marks are refreshed per menu and not by the command itself, so the menu that holds the
  // item is updated explicitly.
  child->GetMenuBinding()->UpdateMenu(qobject_cast<QMenu*>(ortho->parent()));
  EXPECT_TRUE(ortho->isChecked());
  EXPECT_FALSE(grid->isChecked());
  EXPECT_EQ(View().m_Snaps.m_nGridSnap, 0);
}

TEST_F(MenuBindingCad, ToolbarButtonsRunAndFollowTheActiveView) {
  CToolBarEx* snap = main->GetToolBar(295);
  CToolBarEx* modify = main->GetToolBar(294);
  ASSERT_TRUE(snap && modify);
  QAction* ortho = snap->FindButton(33756);
  QAction* move = modify->FindButton(33848);
  ASSERT_TRUE(ortho && move);
  View().m_Snaps.m_nOrtho = 1;
  // Hidden bars are left alone (activation showed them).
  main->SetToolBarVisibility(294, -3, true);
  main->SetToolBarVisibility(295, -3, true);
  main->UpdateChildButtons();
  EXPECT_FALSE(move->isEnabled());
  main->SetToolBarVisibility(294, 1, true);
  main->SetToolBarVisibility(295, 1, true);
  main->UpdateChildButtons();
  EXPECT_TRUE(move->isEnabled());
  EXPECT_TRUE(ortho->isCheckable());
  EXPECT_TRUE(ortho->isChecked());
  move->trigger();
  EXPECT_EQ(View().m_strCommandName, "MOVE");

  // With the frame gone the buttons are off again.
  delete child->parentWidget();
  main->UpdateChildButtons();
  EXPECT_FALSE(move->isEnabled());
  // The frame's own menu returns on destruction too, without an explicit deactivation.
  EXPECT_EQ(TopTexts(main->menuBar()).size(), 4);
}

TEST_F(MenuBindingCad, ColourPickerShowsTheSelectionsColour) {
  auto* color = qobject_cast<CComboBoxSuper*>(main->m_pComboColor);
  ASSERT_NE(color, nullptr);
  // The view works on the main frame's own picker, not on a copy, so the test can read the result
  // there.
  ASSERT_EQ(View().m_Combos.color, color);
  ASSERT_GT(color->count(), 3);
  CCadEntity& line = Line();
  line.SetSelected(true, 0);
  RefreshFormatCombos(View());
  // Asserted first because the index is passed on to GetItemValue(), and an empty combo selection
  // would be -1.
  ASSERT_GE(color->currentIndex(), 0);
  EXPECT_EQ(color->GetItemValue(color->currentIndex()), 3);
  line.SetSelected(false, 0);
  RefreshFormatCombos(View());
  // With nothing selected, the picker falls back to the colour the view uses for new entities.
  EXPECT_EQ(color->GetItemValue(color->currentIndex()), View().m_ScreenContext.m_nNewColor);
  // Deactivated, the view lets the pickers go.
  child->OnMDIActivate(false);
  EXPECT_EQ(View().m_Combos.color, nullptr);
}
