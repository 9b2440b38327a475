// The "Stl Preview" dialog without OpenGL: controls, placement and anchors, the scene tree, the
// transparency slider, the option boxes, the stored background colour and a view that cannot start.
#include "wizard/StlPreviewDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include "PreviewScenes.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/TestSupport.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/ContextHelp.h"

namespace {

using Panel = CStlViewPanel;

// Checks the dialog with the 3D view switched off, so texts, placement and the way from a control
// to the scene or the view's fields can be verified without an OpenGL context. SetUp replaces two
// globals, the application data folder and g_bDisable3D, and TearDown puts them back. Shown()
// hands the fixture's scene to a fresh dialog; the tests then work its controls and read m_scene,
// the view or the settings file. One test turns 3D on again to reach the failed start, and skips
// itself where OpenGL does start.
class StlPreviewDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both globals are saved before they are overwritten; without the restore in TearDown, later
    // tests in the same process would go on with this fixture's values.
    m_savedAppData = g_strAppDataFolder;
    m_savedDisable3D = g_bDisable3D;
    g_strAppDataFolder = m_appData.Path();
    g_bDisable3D = true;
    wizardtest::FillPreviewScene(m_scene);
  }
  void TearDown() override {
    g_strAppDataFolder = m_savedAppData;
    g_bDisable3D = m_savedDisable3D;
  }

  // The dialog gets only the address of m_scene, so the returned dialog must not outlive the
  // fixture. The tests hold it in a local pointer, which ends with the test body or earlier.
  std::unique_ptr<CStlPreviewDlg> Shown() {
    auto dlg = std::make_unique<CStlPreviewDlg>();
    dlg->m_pScene = &m_scene;
    dlg->show();
    return dlg;
  }
  // The cast is unchecked: the id must be that of a check box in this dialog.
  static QCheckBox* Check(CStlPreviewDlg& dlg, int id) { return static_cast<QCheckBox*>(dlg.Control(id)); }

  testsupport::ScratchFolder m_appData;
  std::string m_savedAppData;
  bool m_savedDisable3D = false;
  CScene3D m_scene;
};

TEST_F(StlPreviewDlgTest, ControlsCarryTheirTextsAndIdsInTheDialogsOrder) {
  // Built without a scene and not shown, since texts, ids and child order already have to be right
  // after construction.
  CStlPreviewDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Stl Preview");
  struct SText {
    int id;
    const char* text;
  };
  const SText kTexts[] = {{Panel::IDC_VIEW_XY, "XY - Top"},
                          {Panel::IDC_VIEW_XZ, "XZ - Left"},
                          {Panel::IDC_VIEW_YZ, "YZ - Front"},
                          {Panel::IDC_VIEW_XY_BOTTOM, "XY - Bottom"},
                          {Panel::IDC_VIEW_XZ_RIGHT, "XZ - Right"},
                          {Panel::IDC_VIEW_YZ_REAR, "YZ - Rear"},
                          {Panel::IDC_VIEW_FREE, "Free View"},
                          {Panel::IDC_LOCK_ROTATION, "Lock rotation on plan view"},
                          {Panel::IDC_HORIZONTAL, "Horizontal view"},
                          {Panel::IDC_ORTHOGONAL, "Orthogonal projection"},
                          {Panel::IDC_WIREFRAME, "Wireframe"},
                          {Panel::IDC_TRANSPARENT_PLANS, "Transparent plans"},
                          {Panel::IDC_TRANSPARENCY_LABEL, "Transparency :"},
                          {Panel::IDC_BACKGROUND, "Set the Background color"},
                          {Panel::IDC_FULLSIZE, "Fullsize preview (Esc to exit)"},
                          {CContextDialog::IDCANCEL, "Exit"},
                          {CContextDialog::IDHELP, "&Help"}};
  for (const SText& t : kTexts) {
    QWidget* w = dlg.Control(t.id);
    ASSERT_NE(w, nullptr) << t.id;
    EXPECT_EQ(GetControlId(w), t.id);
    // Labels and buttons have no common base with a text() method, so the type picks the cast.
    // Whatever is not a label is taken for a button, which means the table may list only these two
    // kinds.
    const QString text =
        qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text() : static_cast<QAbstractButton*>(w)->text();
    EXPECT_EQ(text, t.text) << t.id;
  }
  // The dialog's children in the order of its control list (the tab order follows it).
  std::vector<int> expected = Panel::ControlOrder();
  // ControlOrder() covers the panel's own controls; the dialog's two buttons follow them.
  expected.push_back(CContextDialog::IDCANCEL);
  expected.push_back(CContextDialog::IDHELP);
  std::vector<int> children;
  // Children without a positive control id are passed over. The lists are then compared whole, so
  // a missing, an extra or a swapped control fails alike.
  for (QObject* o : dlg.children())
    if (auto* w = qobject_cast<QWidget*>(o); w && GetControlId(w) > 0) children.push_back(GetControlId(w));
  EXPECT_EQ(children, expected);
}

TEST_F(StlPreviewDlgTest, OpensNearlyFullScreenAndKeepsControlsToTheirAnchors) {
  auto dlg = Shown();
  const QRect area = dlg->screen()->availableGeometry();
  // Never below the template size, the smallest size the user can drag it to.
  EXPECT_EQ(dlg->minimumSize(), dlg->GetTemplateSize());
  // A margin of 10 pixels stays free on each side: a work area of 1920 x 1040 gives a dialog of
  // 1900 x 1020 at (10, 10). The maximum matters on small screens, where the area less 20 would
  // fall below the minimum size.
  EXPECT_EQ(dlg->geometry(), QRect(10, 10, std::max(area.width() - 20, dlg->minimumWidth()),
                                   std::max(area.height() - 20, dlg->minimumHeight())));
  C3DPreviewWnd* view = dlg->GetPanel().GetView();
  ASSERT_NE(view, nullptr);
  // With 3D disabled the view makes no OpenGL context: it stays hidden over the placeholder.
  EXPECT_FALSE(view->isVisible());
  EXPECT_TRUE(dlg->Control(Panel::IDC_VIEW_AREA)->isVisible());
  const QRect viewBefore = view->geometry(), treeBefore = dlg->Control(Panel::IDC_TREE)->geometry();
  EXPECT_EQ(dlg->Control(Panel::IDC_VIEW_AREA)->geometry(), viewBefore);
  std::map<int, QRect> before;
  for (int id : {int(Panel::IDC_VIEW_XY), int(Panel::IDC_TRANSPARENCY), int(Panel::IDC_FULLSIZE),
                 int(CContextDialog::IDCANCEL), int(CContextDialog::IDHELP)})
    before[id] = dlg->Control(id)->geometry();
  // Different amounts for width and height tell the anchors apart: the view takes both, the tree
  // takes only the 60 in height, and the controls in the map move down by 60 without changing
  // size.
  dlg->resize(dlg->size() + QSize(100, 60));
  EXPECT_EQ(view->geometry(), viewBefore.adjusted(0, 0, 100, 60));
  EXPECT_EQ(dlg->Control(Panel::IDC_VIEW_AREA)->geometry(), view->geometry());
  EXPECT_EQ(dlg->Control(Panel::IDC_TREE)->geometry(), treeBefore.adjusted(0, 0, 0, 60));
  for (const auto& [id, rect] : before) EXPECT_EQ(dlg->Control(id)->geometry(), rect.translated(0, 60)) << id;
  // Qt holds a resize to the widget's minimum size, so asking for 50 less each way must end at the
  // template size.
  dlg->resize(dlg->minimumSize() - QSize(50, 50));
  EXPECT_EQ(dlg->size(), dlg->GetTemplateSize());
}

TEST_F(StlPreviewDlgTest, TreeTogglesReachTheSceneWhen3DIsDisabled) {
  auto dlg = Shown();
  CCheckTreeCtrl* tree = dlg->GetPanel().GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* model = tree->topLevelItem(0);
  EXPECT_EQ(model->text(0), "Model");
  ASSERT_EQ(model->childCount(), 2);
  EXPECT_EQ(model->child(1)->text(0), "Wing");
  EXPECT_TRUE(model->isExpanded());
  // The click goes to the viewport, where an item view receives its mouse events, and hits the
  // middle of the box. The toggle thus passes through the tree's own mouse handling instead of
  // being set by a call.
  auto click = [tree](QTreeWidgetItem* item) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->CheckBoxRect(item).center());
  };
  // Refers to the scene's own list, so the checks see what the tree wrote there and not a state
  // kept by the dialog.
  const auto& meshes = m_scene.groups.items[0]->meshes;
  click(model->child(1));
  EXPECT_EQ(meshes[0]->visible, 1);
  EXPECT_EQ(meshes[1]->visible, 0);
  click(model->child(1));
  // With the wing back on, both meshes are visible, so the click on the group has a flag to clear
  // in each.
  EXPECT_EQ(meshes[1]->visible, 1);
  // A group's box carries its items along; the group's own flag stays.
  click(model);
  EXPECT_EQ(meshes[0]->visible, 0);
  EXPECT_EQ(meshes[1]->visible, 0);
  EXPECT_EQ(m_scene.groups.items[0]->visible, 1);
  EXPECT_EQ(m_scene.groups.items[1]->meshes[0]->visible, 1);
}

TEST_F(StlPreviewDlgTest, SliderReleasedAtPGivesThePlansAlpha255MinusP) {
  // An alpha of 100 would belong to position 155, so a slider that followed the scene on opening
  // would not stand at 0.
  m_scene.SetAlpha(100);
  auto dlg = Shown();
  QSlider* slider = dlg->GetPanel().GetSlider();
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 255);
  EXPECT_EQ(slider->tickInterval(), 128);
  EXPECT_EQ(slider->value(), 0);  // whatever alpha the scene holds
  EXPECT_EQ(m_scene.alpha, 100u);
  // The expected alphas are 255 - 0 = 255, 255 - 255 = 0 and 255 - 77 = 178: both ends and one
  // value between.
  for (const auto& [position, alpha] : {std::pair{0, 255u}, {255, 0u}, {77, 178u}}) {
    slider->setSliderDown(true);
    // The slider first goes to a neighbour of the target and then onto it, so a real change to the
    // target happens while it is held down. Position 0 has nothing below it and uses 1.
    slider->setValue(position == 0 ? 1 : position - 1);
    slider->setValue(position);
    // This can tell the difference because the alpha held before each drag is never the target:
    // 100 before 255, 255 before 0, and 0 before 178.
    EXPECT_NE(m_scene.alpha, alpha) << "changed while dragging to " << position;
    slider->setSliderDown(false);
    EXPECT_EQ(m_scene.alpha, alpha) << position;
  }
}

TEST_F(StlPreviewDlgTest, OptionBoxesStartFromTheSceneAndTheView) {
  // Running both modes shows that the box follows the scene and is not just off by default; the
  // click then has to turn 0 into 1 and 1 into 0.
  for (uint32_t mode : {0u, 1u}) {
    m_scene.SetTransparencyMode(mode);
    auto dlg = Shown();
    EXPECT_EQ(Check(*dlg, Panel::IDC_TRANSPARENT_PLANS)->isChecked(), mode == 1);
    EXPECT_TRUE(Check(*dlg, Panel::IDC_HORIZONTAL)->isChecked());
    EXPECT_FALSE(Check(*dlg, Panel::IDC_ORTHOGONAL)->isChecked());
    EXPECT_FALSE(Check(*dlg, Panel::IDC_LOCK_ROTATION)->isChecked());
    EXPECT_FALSE(Check(*dlg, Panel::IDC_WIREFRAME)->isChecked());
    Check(*dlg, Panel::IDC_TRANSPARENT_PLANS)->click();
    EXPECT_EQ(m_scene.transparencyMode, 1 - mode);
    Check(*dlg, Panel::IDC_WIREFRAME)->click();
    EXPECT_TRUE(dlg->GetPanel().GetView()->wireframe);
    // The wireframe state is held twice, in the view and in the panel, and one click has to change
    // both.
    EXPECT_EQ(dlg->GetPanel().m_bWireframe, 1);
  }
}

TEST_F(StlPreviewDlgTest, ChosenBackgroundIsStoredAsRgbAndStartsTheNextPreview) {
  const std::string ini = m_appData.File(CIniFile::kSettingsFileName);
  {
    auto dlg = Shown();
    EXPECT_EQ(dlg->GetPanel().GetView()->backgroundColour, 0u);  // black for a new view
    QColor offered;
    // The chooser is a replaceable function, so no colour dialog opens. Returning true accepts the
    // colour written to *chosen; returning false, as further down, cancels.
    dlg->GetPanel().chooseColour = [&offered](const QColor& start, QColor* chosen) {
      offered = start;
      *chosen = QColor(255, 128, 0);
      return true;
    };
    static_cast<QPushButton*>(dlg->Control(Panel::IDC_BACKGROUND))->click();
    EXPECT_EQ(offered, QColor(0, 0, 0));
    EXPECT_EQ(dlg->GetPanel().GetView()->backgroundColour, 0xFF8000u);
    // Red takes the high byte: 255 * 65536 + 128 * 256 + 0 = 16744448. The default of -1 cannot be
    // mistaken for a stored colour.
    EXPECT_EQ(CIniFile().GetInt("3DStl", "BGColor", -1), 16744448);
    EXPECT_NE(testsupport::ReadText(ini).find("BGColor=16744448"), std::string::npos);
  }
  // The first dialog and its view are gone with the block above, so the colour cannot come from
  // them and has to be read from the settings file.
  auto dlg = Shown();
  EXPECT_EQ(dlg->GetPanel().GetView()->backgroundColour, 0xFF8000u);
  // Cancelling the chooser changes neither the view nor the file.
  const std::string stored = testsupport::ReadText(ini);
  QColor offered;
  dlg->GetPanel().chooseColour = [&offered](const QColor& start, QColor*) {
    offered = start;
    return false;
  };
  static_cast<QPushButton*>(dlg->Control(Panel::IDC_BACKGROUND))->click();
  EXPECT_EQ(offered, QColor(255, 128, 0));
  EXPECT_EQ(dlg->GetPanel().GetView()->backgroundColour, 0xFF8000u);
  EXPECT_EQ(testsupport::ReadText(ini), stored);
}

TEST_F(StlPreviewDlgTest, EscapeOutsideFullSizeClosesLikeExit) {
  for (bool escape : {true, false}) {
    auto dlg = Shown();
    if (escape)
      QTest::keyClick(dlg.get(), Qt::Key_Escape);
    else
      static_cast<QPushButton*>(dlg->Control(CContextDialog::IDCANCEL))->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
  }
  // Closing leaves the scene as the user set it.
  EXPECT_EQ(m_scene.groups.items.size(), 2u);
}

TEST_F(StlPreviewDlgTest, WithoutASceneOnlyExitIsOffered) {
  CStlPreviewDlg dlg;
  dlg.show();
  // No scene means no view. The controls still exist, so each handler triggered below has to cope
  // with the null pointer.
  EXPECT_EQ(dlg.GetPanel().GetView(), nullptr);
  static_cast<QPushButton*>(dlg.Control(Panel::IDC_VIEW_XY))->click();
  static_cast<QCheckBox*>(dlg.Control(Panel::IDC_LOCK_ROTATION))->click();
  // Pressing and releasing without a move still emits the slider's release signal, the moment at
  // which the alpha would be set.
  dlg.GetPanel().GetSlider()->setSliderDown(true);
  dlg.GetPanel().GetSlider()->setSliderDown(false);
  static_cast<QPushButton*>(dlg.Control(Panel::IDC_FULLSIZE))->click();
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(StlPreviewDlgTest, AViewThatCannotStartLeavesTreeEmptyBoxesOffAndColourUnread) {
  g_bDisable3D = false;
  CScene3D probe;
  // The probe tries the same start on an empty scene of its own; a result of 0 or more means that
  // OpenGL works, and the failure path cannot be reached on this machine.
  if (C3DPreviewWnd(&probe).Init3D() >= 0) GTEST_SKIP() << "OpenGL is available here";
  // A stored colour and transparency mode 1 are put in place first. The colour 0 and the cleared
  // boxes below then show that neither was taken over, which default values could not prove.
  CIniFile().WriteInt("3DStl", "BGColor", 0x123456);
  m_scene.SetTransparencyMode(1);
  auto dlg = Shown();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->GetPanel().GetTree()->topLevelItemCount(), 0);
  for (int id : {Panel::IDC_WIREFRAME, Panel::IDC_TRANSPARENT_PLANS, Panel::IDC_HORIZONTAL,
                 Panel::IDC_ORTHOGONAL, Panel::IDC_LOCK_ROTATION})
    EXPECT_FALSE(Check(*dlg, id)->isChecked()) << id;
  // The slider has its range even so, as that does not wait for the view to start.
  EXPECT_EQ(dlg->GetPanel().GetSlider()->maximum(), 255);
  EXPECT_EQ(dlg->GetPanel().GetView()->backgroundColour, 0u);
}

}  // namespace
