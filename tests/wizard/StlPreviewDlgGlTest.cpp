// The "Stl Preview" dialog on a display with OpenGL: a rendered scene, the view buttons, the view
// options, full size and Escape, and a picture of the dialog for review.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <optional>

#include "PreviewScenes.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "shell/Globals.h"
#include "support/GlTestSupport.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "ui/CheckTreeCtrl.h"
#include "wizard/StlPreviewDlg.h"

namespace {

using Panel = CStlViewPanel;

// Drives the preview dialog through its own buttons and check boxes and reads the outcome from the
// 3D view: preset number, rotation lock, projection matrix, geometry and rendered pixels. SetUp
// redirects the application data folder, fills a scene, shows the dialog and waits until it is
// exposed, so the view pointer the tests use belongs to a dialog already on screen. The dialog
// holds only the address of the fixture's scene, and TearDown destroys the dialog while that scene
// still exists.
class StlPreviewDlgGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_DISPLAY();
    m_appDataScope.emplace(g_strAppDataFolder, m_appData.Path());
    wizardtest::FillPreviewScene(m_scene);
    dlg = std::make_unique<CStlPreviewDlg>();
    // The scene goes in before show(): a dialog shown without one has no view, and GetView() below
    // would return null.
    dlg->m_pScene = &m_scene;
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QCoreApplication::processEvents();
    view = dlg->GetPanel().GetView();
  }
  void TearDown() override { dlg.reset(); }

  QCheckBox* Check(int id) { return static_cast<QCheckBox*>(dlg->Control(id)); }
  QAbstractButton* Button(int id) { return static_cast<QAbstractButton*>(dlg->Control(id)); }

  testsupport::ScratchFolder m_appData;
  std::optional<testsupport::ScopedValue<std::string>> m_appDataScope;
  CScene3D m_scene;
  std::unique_ptr<CStlPreviewDlg> dlg;
  C3DPreviewWnd* view = nullptr;
};

TEST_F(StlPreviewDlgGlTest, OpensOnTheFreeViewOfTheRenderedScene) {
  EXPECT_EQ(view->planView, 0);
  EXPECT_TRUE(view->IsReady());
  EXPECT_FALSE(dlg->Control(Panel::IDC_VIEW_AREA)->isVisible());  // the view took its place
  const QImage shot = dlg->grab().toImage();
  if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromUtf8(dir) + "/stl_preview.png"));
  }
  // The orange fuselage, the blue wing and the grey plan lie on the black background.
  const QImage area = shot.copy(view->geometry());
  int orange = 0, blue = 0, grey = 0, black = 0;
  for (int y = 0; y < area.height(); y += 2)
    for (int x = 0; x < area.width(); x += 2) {
      const QColor c = area.pixelColor(x, y);
      // Hues are judged by the distance between channels, so a bright and a darker face of one
      // colour can both count: (200, 120, 40) is orange, while (200, 190, 40) is not, as red leads
      // green by only 10.
      if (c.red() > 60 && c.green() > c.blue() + 20 && c.red() > c.green() + 20) ++orange;
      if (c.blue() > 60 && c.blue() > c.red() + 40 && c.blue() > c.green() + 40) ++blue;
      if (c.red() > 50 && std::abs(c.red() - c.green()) < 16 && std::abs(c.red() - c.blue()) < 16) ++grey;
      if (c == Qt::black) ++black;
    }
  // The loops visit every second pixel both ways. An area of 800 x 600 gives 400 * 300 = 120000
  // samples, which asks for more than 1200 orange, 600 blue, 1200 grey and 60000 black ones.
  const int samples = (area.width() / 2) * (area.height() / 2);
  EXPECT_GT(orange, samples / 100);
  EXPECT_GT(blue, samples / 200);
  EXPECT_GT(grey, samples / 100);
  EXPECT_GT(black, samples / 2);
}

TEST_F(StlPreviewDlgGlTest, ViewButtonsSelectTheirPresets) {
  // The free view comes last, so its preset 0 has to be reached by a click from preset 6 and is
  // not simply left over from opening.
  const std::pair<int, int> kPresets[] = {{Panel::IDC_VIEW_XY, 1},       {Panel::IDC_VIEW_XZ, 2},
                                          {Panel::IDC_VIEW_YZ, 3},       {Panel::IDC_VIEW_XY_BOTTOM, 4},
                                          {Panel::IDC_VIEW_XZ_RIGHT, 5}, {Panel::IDC_VIEW_YZ_REAR, 6},
                                          {Panel::IDC_VIEW_FREE, 0}};
  for (const auto& [id, preset] : kPresets) {
    Button(id)->click();
    EXPECT_EQ(view->planView, preset) << id;
    EXPECT_FALSE(view->IsRotationLocked()) << id;
  }
}

TEST_F(StlPreviewDlgGlTest, LockShowsTheTopViewAndUnlockKeepsTheView) {
  Check(Panel::IDC_LOCK_ROTATION)->click();
  EXPECT_EQ(view->planView, 1);
  EXPECT_TRUE(view->IsRotationLocked());
  Button(Panel::IDC_VIEW_XZ)->click();  // presets take the lock along
  EXPECT_EQ(view->planView, 2);
  EXPECT_TRUE(view->IsRotationLocked());
  Check(Panel::IDC_LOCK_ROTATION)->click();
  EXPECT_EQ(view->planView, 2);
  EXPECT_FALSE(view->IsRotationLocked());
}

TEST_F(StlPreviewDlgGlTest, HorizontalGoesToTheFreeViewAndOrthogonalChangesTheProjection) {
  Button(Panel::IDC_VIEW_YZ)->click();
  // The box starts checked, so this click clears it: the turntable goes off and preset 3, chosen
  // just before, gives way to the free view.
  Check(Panel::IDC_HORIZONTAL)->click();
  EXPECT_FALSE(view->GetTurntable());
  EXPECT_EQ(view->planView, 0);
  EXPECT_FALSE(view->IsOrthographic());
  EXPECT_NE(view->projection.m[2][3], 0.0f);  // perspective: w takes the depth
  Check(Panel::IDC_ORTHOGONAL)->click();
  EXPECT_TRUE(view->IsOrthographic());
  // With 0 here and 1 in m[3][3] the depth adds nothing to w, so the division by w no longer
  // shrinks distant parts.
  EXPECT_EQ(view->projection.m[2][3], 0.0f);
  EXPECT_EQ(view->projection.m[3][3], 1.0f);
}

TEST_F(StlPreviewDlgGlTest, EscapeInFullSizeOnlyLeavesItASecondOneCloses) {
  // Kept so that leaving full size can be checked against the exact earlier rectangle, not just
  // against a smaller size.
  const QRect viewRect = view->geometry();
  Button(Panel::IDC_FULLSIZE)->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->IsFullScreen());
  EXPECT_FALSE(Button(CContextDialog::IDCANCEL)->isVisible());
  EXPECT_FALSE(dlg->GetPanel().GetTree()->isVisible());
  EXPECT_EQ(view->size(), dlg->screen()->geometry().size());
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->IsFullScreen());
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(Button(CContextDialog::IDCANCEL)->isVisible());
  EXPECT_TRUE(dlg->GetPanel().GetTree()->isVisible());
  EXPECT_EQ(view->geometry(), viewRect);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

}  // namespace
