// The CAM frame in the main window: menu 469 swaps in and its items run the view's commands, the
// CAM pickers follow the view while the frame is active, clipboard text pastes into the command
// line, and the program's dialogs are bound to the view.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include "StartupFixture.h"
#include "app/MainFrame.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamMenuCommandBinding.h"
#include "cam/view/ChildFrameCam.h"
#include "cam/view/DocCam.h"
#include "drawing/model/FontSizeTable.h"
#include "support/MenuTestSupport.h"
#include "ui/ComboBoxSuper.h"

namespace {

using testsupport::ItemOf;
using testsupport::TopMenu;

// The fixture opens a CAM document of its own in the main window that MainWindowFixture builds, so
// the base SetUp has to run first. OnMDIActivate(true) is called directly, so the tests need not
// wait for the window system to activate the frame.
class CamFrameBinding : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(doc.NewProject(SCamJob()), 1);
    child = new CChildFrameCam(&doc, nullptr, 4);
    main->GetMdiClient()->addSubWindow(child);
    child->show();
    child->OnMDIActivate(true);
  }
  CViewCam& View() { return *child->GetView(); }

  CDocCam doc;
  // A raw pointer, not to be deleted here: addSubWindow puts the frame under a Qt parent, which
  // owns it.
  CChildFrameCam* child = nullptr;
};

}  // namespace

TEST_F(CamFrameBinding, MenuSwapsInAndItsItemsRunTheView) {
  QMenu* view = TopMenu(main->menuBar(), "&View");
  ASSERT_NE(view, nullptr);
  QAction* grid = ItemOf(view, 33156);
  ASSERT_NE(grid, nullptr);
  // The setting is read first, so the test holds whichever way the grid starts: 0 must become 1,
  // and any other value 0.
  const int before = View().m_bShowGrid;
  grid->trigger();
  EXPECT_EQ(View().m_bShowGrid, before ? 0 : 1);
  ASSERT_NE(TopMenu(main->menuBar(), "Tool&paths"), nullptr);
  // Deactivation is tested last, since it takes away the menus that the steps above look up.
  child->OnMDIActivate(false);
  EXPECT_EQ(TopMenu(main->menuBar(), "Tool&paths"), nullptr);
}

TEST_F(CamFrameBinding, PickersFollowTheActiveViewOnly) {
  auto* layer = qobject_cast<CComboBoxLayerCam*>(main->m_pComboLayerCam);
  auto* color = qobject_cast<CComboBoxSuper*>(main->m_pComboColorCam);
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(View().m_Combos.layer, layer);
  EXPECT_EQ(View().m_Combos.color, color);
  EXPECT_EQ(layer->GetView(), &View());
  EXPECT_GT(layer->count(), 0);
  EXPECT_GT(color->count(), 3);
  // Deactivation has to cut the link on both sides: the view forgets its pickers and the layer
  // picker forgets its view.
  child->OnMDIActivate(false);
  EXPECT_EQ(View().m_Combos.layer, nullptr);
  EXPECT_EQ(layer->GetView(), nullptr);
}

TEST_F(CamFrameBinding, ClipboardTextPastesIntoTheCommandLine) {
  QApplication::clipboard()->setText("ZOOM");
  // Command 33582 takes the clipboard text. Only the end of the panel is compared, because earlier
  // text may stand before it.
  child->GetMenuBinding()->RunCommand(33582);
  EXPECT_TRUE(child->m_pEditPanel->toPlainText().endsWith("ZOOM"))
      << child->m_pEditPanel->toPlainText().toStdString();
}

TEST_F(CamFrameBinding, ProgramDialogsAreBound) {
  // Each hook is only tested for being set. None is called, so no dialog opens.
  CViewCam& v = View();
  EXPECT_TRUE(v.m_fnProfilingToolpathDialog);
  EXPECT_TRUE(v.m_fnAlongVectorToolpathDialog);
  EXPECT_TRUE(v.m_fnToolDatabase);
  EXPECT_TRUE(v.m_fnObjectFilterDialog);
  EXPECT_TRUE(v.m_fnMaterialSetupDialog);
  EXPECT_TRUE(v.m_fnLayerColorDialog);
  EXPECT_TRUE(v.m_fnFileInfo);
  EXPECT_TRUE(v.m_fnSetLanguage);
  EXPECT_TRUE(v.m_fnSelezionaEx);
  EXPECT_TRUE(v.m_fnAddBridgesDialog);
}
