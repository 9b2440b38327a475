// The Test 3D dialog on a display: start file, screenshot, transparency slider, turntable switch,
// background colour, anchors, full screen and the file dialogs' pending input.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>

#include "mesh/gui/3DPreviewWnd.h"
#include "mesh/gui/Test3DDlg.h"
#include "support/GlTestSupport.h"
#include "support/TestSupport.h"
#include "ui/CheckTreeCtrl.h"

namespace {

// Each test gets its own visible dialog, built in SetUp and destroyed with the fixture, and looks
// straight into the dialog's scene and preview to judge the result.
class Test3DDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_DISPLAY();
    dlg = std::make_unique<CTest3DDlg>();
    // Set before show(), so the path is in place when the dialog first appears. The tests count on
    // the single group that this file yields.
    dlg->testStlPath = testsupport::DataPath("stl/trimesh/angle_block.STL");
    dlg->show();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a window that
    // never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QCoreApplication::processEvents();
  }

  // The casts in these three helpers are unchecked: the id must belong to a control of exactly
  // that kind.
  QCheckBox* Check(int id) { return static_cast<QCheckBox*>(dlg->Control(id)); }
  QPushButton* Button(int id) { return static_cast<QPushButton*>(dlg->Control(id)); }
  CCheckTreeCtrl* Tree() { return static_cast<CCheckTreeCtrl*>(dlg->Control(CTest3DDlg::IDC_TREE)); }

  // A left click on the preview's centre, posted as the window system would.
  void PostClick() {
    // The mouse events carry the position relative to the preview, with the screen position beside
    // it.
    const QPointF centre(dlg->preview->width() / 2.0, dlg->preview->height() / 2.0);
    const QPointF global = dlg->preview->mapToGlobal(centre);
    // Posting only queues the events, which the queue then owns; nothing reaches the preview until
    // events are next processed. The release reports no button held, as Qt gives the state after
    // the event.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(
          dlg->preview.get(),
          new QMouseEvent(type, centre, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
  }

  std::unique_ptr<CTest3DDlg> dlg;
};

TEST_F(Test3DDlgTest, OpensOnTheStartFileAndShowsIt) {
  ASSERT_EQ(dlg->scene.groups.items.size(), 1u);
  EXPECT_EQ(dlg->scene.groups.items[0]->name, "Fuselage");
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  ASSERT_EQ(Tree()->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(Tree()->topLevelItem(0)->child(0)->text(0), "Main");
  EXPECT_EQ(dlg->preview->planView, 0);
  const QImage shot = dlg->grab().toImage();
  QDir().mkpath("screenshots");
  EXPECT_TRUE(shot.save("screenshots/Test3DDialog.png"));
  // The model and its shading fill the preview: many colours, not the bare background.
  const QImage area = shot.copy(dlg->preview->geometry());
  QSet<QRgb> colours;
  // Sampling every third pixel both ways reads about one in nine, enough to count shades.
  for (int y = 0; y < area.height(); y += 3)
    for (int x = 0; x < area.width(); x += 3) colours.insert(area.pixel(x, y));
  EXPECT_GT(colours.size(), 20);
}

TEST_F(Test3DDlgTest, SliderReleaseSetsTheSceneAlpha) {
  QSlider* slider = static_cast<QSlider*>(dlg->Control(CTest3DDlg::IDC_SLIDER));
  EXPECT_EQ(slider->maximum(), 255);
  // Marks the slider as held, as in a drag. The new value alone must leave the alpha at 255; only
  // letting go applies it, inverted: 255 - 200 = 55.
  slider->setSliderDown(true);
  slider->setValue(200);
  EXPECT_EQ(dlg->scene.alpha, 255u);
  slider->setSliderDown(false);
  EXPECT_EQ(dlg->scene.alpha, 55u);
}

TEST_F(Test3DDlgTest, TurntableSwitchJumpsToTheXYView) {
  ASSERT_TRUE(Check(CTest3DDlg::IDC_TURNTABLE)->isChecked());
  // The box starts checked, so the first click switches the turntable off and the second on again.
  for (bool turntable : {false, true}) {
    // Leaves the plan view before each click; otherwise the 1 set in the first pass could satisfy
    // the check in the second.
    dlg->preview->SetViewFree();
    Check(CTest3DDlg::IDC_TURNTABLE)->click();
    EXPECT_EQ(dlg->preview->GetTurntable(), turntable);
    EXPECT_EQ(dlg->preview->arcBall.GetTurntable(), turntable);
    EXPECT_EQ(dlg->preview->planView, 1);
  }
}

TEST_F(Test3DDlgTest, BackgroundColourFromTheColourDialog) {
  // The top byte, 0x11, is no part of the colour: the dialog must be offered only 0x22, 0x33,
  // 0x44.
  dlg->preview->backgroundColour = 0x11223344;
  QColor start;
  // Replaces the modal colour dialog, which would otherwise wait for a user. The return value
  // tells whether a colour was accepted.
  dlg->chooseColour = [&](const QColor& s, QColor* chosen) {
    start = s;
    *chosen = QColor(255, 0, 0);
    return true;
  };
  Button(CTest3DDlg::IDC_BACKGROUND)->click();
  EXPECT_EQ(start, QColor(0x22, 0x33, 0x44));
  EXPECT_EQ(dlg->preview->backgroundColour, 0x00FF0000u);
  // A cancelled choice: a colour is written all the same, to show that the false result alone
  // decides and the red stays.
  dlg->chooseColour = [](const QColor&, QColor* chosen) {
    *chosen = QColor(0, 0, 255);
    return false;
  };
  Button(CTest3DDlg::IDC_BACKGROUND)->click();
  EXPECT_EQ(dlg->preview->backgroundColour, 0x00FF0000u);
}

TEST_F(Test3DDlgTest, EnlargingStretchesThePreviewAndMovesTheBottomRow) {
  std::map<int, QRect> before;
  const int ids[] = {CTest3DDlg::IDC_PREVIEW_FRAME, CTest3DDlg::IDC_WIREFRAME,   CTest3DDlg::IDC_BACKGROUND,
                     CTest3DDlg::IDOK_BUTTON,       CTest3DDlg::IDCANCEL_BUTTON, CTest3DDlg::IDC_VIEW_XY,
                     CTest3DDlg::IDC_TREE,          CTest3DDlg::IDC_SLIDER};
  for (int id : ids) before[id] = dlg->Control(id)->geometry();
  // Smaller by 120 x 90 and back by the same amounts: the preview must return to its starting
  // rectangle, so shrinking may not lose any position.
  dlg->resize(dlg->width() - 120, dlg->height() - 90);
  QCoreApplication::processEvents();
  const QSize grown(120, 90);
  dlg->resize(dlg->width() + grown.width(), dlg->height() + grown.height());
  QCoreApplication::processEvents();
  // The preview has no id of its own in this list; it is expected to cover the rectangle of its
  // frame control.
  QRect stretched = before[CTest3DDlg::IDC_PREVIEW_FRAME];
  EXPECT_EQ(dlg->preview->geometry(), stretched);
  dlg->resize(dlg->width() + 50, dlg->height() + 40);
  QCoreApplication::processEvents();
  // Only the right and bottom edges move, so the preview takes up the whole growth while its top
  // left corner stays.
  stretched.adjust(0, 0, 50, 40);
  EXPECT_EQ(dlg->preview->geometry(), stretched);
  // These follow the bottom right corner and keep their size; the next group stays fixed to the
  // top left.
  for (int id : {CTest3DDlg::IDC_WIREFRAME, CTest3DDlg::IDC_BACKGROUND, CTest3DDlg::IDOK_BUTTON,
                 CTest3DDlg::IDCANCEL_BUTTON})
    EXPECT_EQ(dlg->Control(id)->geometry(), before[id].translated(50, 40)) << id;
  for (int id : {CTest3DDlg::IDC_VIEW_XY, CTest3DDlg::IDC_TREE, CTest3DDlg::IDC_SLIDER})
    EXPECT_EQ(dlg->Control(id)->geometry(), before[id]) << id;
}

TEST_F(Test3DDlgTest, EscapeInFullScreenRestoresTheDialog) {
  const QRect previewRect = dlg->preview->geometry();
  Button(CTest3DDlg::IDC_FULLSCREEN)->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dlg->preview->IsFullScreen());
  EXPECT_FALSE(Button(CTest3DDlg::IDOK_BUTTON)->isVisible());
  EXPECT_GT(dlg->preview->width(), previewRect.width());
  // The key goes to the dialog, where Escape would normally reject it. In full screen it may only
  // end that mode, so the dialog must still be visible afterwards.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(dlg->preview->IsFullScreen());
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(Button(CTest3DDlg::IDOK_BUTTON)->isVisible());
  EXPECT_TRUE(Tree()->isVisible());
  EXPECT_EQ(dlg->preview->geometry(), previewRect);
  // Outside full screen Escape is the dialog's own.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

TEST_F(Test3DDlgTest, SaveAndLoadIgnoreInputThatArrivedDuringTheFileDialog) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("scene.k3v");
  // Stands in for the file dialog and leaves a click in the queue just before it returns, as if
  // the user had clicked while it was open. Both the save and the load go through it.
  dlg->promptFile = [&](bool save, std::string* chosen) {
    PostClick();
    *chosen = path;
    return true;
  };
  Button(CTest3DDlg::IDC_SAVE)->click();
  ASSERT_TRUE(testsupport::Exists(path));
  // Had the queued click reached the preview, measuring would now be true.
  EXPECT_FALSE(dlg->preview->measuring);
  EXPECT_EQ(dlg->busy, 0);
  Button(CTest3DDlg::IDC_LOAD)->click();
  EXPECT_FALSE(dlg->preview->measuring);
  ASSERT_EQ(dlg->scene.groups.items.size(), 1u);
  const CSceneMesh& mesh = *dlg->scene.groups.items[0]->meshes.at(0);
  // After loading, the triangles are held in triangleData and ownTriangles stays empty.
  EXPECT_TRUE(mesh.ownTriangles.IsEmpty());
  EXPECT_FALSE(mesh.triangleData.empty());
  EXPECT_EQ(Tree()->topLevelItem(0)->child(0)->text(0), "Main");
  // The same click outside a file dialog is the preview's: it fixes a measuring anchor.
  PostClick();
  // Delivers the queued press and release. This also proves that the click can start measuring,
  // without which the earlier false results would mean little.
  QCoreApplication::processEvents();
  EXPECT_TRUE(dlg->preview->measuring);
}

}  // namespace
