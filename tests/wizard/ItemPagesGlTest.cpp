// Pages 5 and 6, the canopy slot dialog and the STL element dialog with its 3D panel on a
// display with OpenGL, on the sample project; pictures for review go to QM_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include "ItemTestSupport.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "support/GlTestSupport.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "wizard/CanopySlotDlg.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ProgettoPageCanopySlots.h"
#include "wizard/ProgettoPageStlElements.h"
#include "wizard/StlElementDlg.h"
#include "wizard/StlViewPanel.h"

namespace {

// Gives each test its own project from the sample, built up to the canopy slots stage, with the
// preview window replaced by a recording one.
class ItemPagesGl : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    QM_REQUIRE_DISPLAY();
    m_pProject = std::make_unique<CProgetto>(0, UnpackSampleProject());
    m_pProject->m_pStlPreview = &m_preview;
    // The slots stage must be built first: ComputeAndDraw works on this project, and the element
    // dialog's test later takes the mesh of the same stage.
    ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
    // As the wizard's commit of the formers page leaves them.
    ASSERT_EQ(m_pProject->m_CanopySlots.ComputeAndDraw(*m_pProject, 0), 1);
  }
  // Shows the widget, waits for it and keeps a picture of it as name.png for review.
  static QImage Shot(QWidget& w, const char* name) {
    // An unexposed window may have no content to grab. Pending events are then processed so that
    // late repaints are in the picture.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    // One known pixel format, whatever the display delivers, so that the colour counters below
    // compare plain red, green and blue values.
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(shot.save(QString::fromUtf8(dir) + "/" + name + ".png"));
    }
    return shot;
  }
  // Pixels of the preview's red (colour 1) marks.
  static int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        count += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
      }
    return count;
  }
  // Pixels shaded from the edited element's blue (0, 0, 255).
  static int BluePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        count += qBlue(p) > 120 && qRed(p) < 60 && qGreen(p) < 60;
      }
    return count;
  }
  // Samples every third pixel in both directions, about a ninth of the image, enough to tell a
  // shaded scene from a flat or empty one.
  static int Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
  }

  // Sets the units before SetUp builds the project; the page test expects its list text in
  // millimetres, "1.50 mm".
  testsupport::UnitsScope m_mm{0};
  std::unique_ptr<CProgetto> m_pProject;
  itemtest::RecordingPreview m_preview;
};

}  // namespace

TEST_F(ItemPagesGl, CanopySlotsPageAndDialog) {
  CProgettoPageCanopySlots page;
  page.SetProgetto(m_pProject.get(), nullptr);
  page.resize(1000, 620);
  page.show();
  // Called by hand because the page stands alone here, without a wizard sheet to activate it.
  page.OnSetActive();
  const QImage shot = Shot(page, "wizard_page5_canopy_slots");
  EXPECT_EQ(page.GetList()->topLevelItem(0)->text(1).toStdString(), "1.50 mm");
  EXPECT_GT(RedPixels(shot), 200) << "the selected slot, the axis and the marks";

  CCanopySlotDlg dialog;
  // Project, mode and index are set before show. Not new with index 0 means the existing slot 0 is
  // edited, which the check of the name confirms.
  dialog.m_pProgetto = m_pProject.get();
  dialog.m_bNew = 0;
  dialog.m_nIndex = 0;
  dialog.show();
  const QImage picture = Shot(dialog, "wizard_canopy_slot_dialog");
  EXPECT_EQ(dialog.GetNameEdit()->text().toStdString(), m_pProject->m_CanopySlots.GetAt(0)->Nome);
  EXPECT_GT(RedPixels(picture), 200) << "the slot's shape, the axis and the marks";
}

TEST_F(ItemPagesGl, StlElementsPageAndDialogWithItsRealPanel) {
  // Clears the sample's elements so that the hatch added later is the only one in the list, and
  // the red on the page can come from no other element.
  m_pProject->m_StlElementsA.RemoveAll();
  CProgettoPageStlElements page;
  page.SetProgetto(m_pProject.get(), nullptr);
  page.resize(1000, 620);
  page.show();

  // The element dialog on scene 0 with the model of stage 1, a hatch loaded and moved.
  ASSERT_EQ(m_pProject->PutStageIntoScene(kStageCanopySlots, 0, 1), 1);
  const CBox3D mold = m_pProject->GetStageMesh(kStageCanopySlots)->GetAt(0)->GetBounds();
  CStlFile hatch;
  const double mid = (mold.xMin + mold.xMax) * 0.5;
  // The box is 80 long, centred on the mold and rises 30 above its top, so part of it sticks out
  // and its blue stays visible in the panel.
  meshtest::AddBox(hatch.GetSolids().AddNew().triangles, mid - 40, mid + 40, -15, 15, 0, mold.zMax + 30);
  testsupport::ScratchFolder files;
  ASSERT_EQ(hatch.Save(files.File("Hatch.stl")), 1);
  {
    CStlElementDlg dialog;
    dialog.m_pProgetto = m_pProject.get();
    dialog.m_nMode = kStageStlA;
    dialog.show();
    // The dialog loads by path, which is why the box was saved to the scratch folder first.
    ASSERT_TRUE(dialog.LoadSource(files.File("Hatch.stl")));
    dialog.GetNameEdit()->setText("Hatch");
    dialog.GetMoveButton(0, STEP_FORWARD_3)->click();
    C3DPreviewWnd* view = dialog.GetPanel().GetView();
    ASSERT_NE(view, nullptr);
    const QImage shot = Shot(dialog, "wizard_stl_element_dialog");
    EXPECT_TRUE(view->IsReady());
    EXPECT_GT(Colours(shot.copy(view->geometry())), 20) << "the model and the element shaded";
    EXPECT_GT(BluePixels(shot.copy(view->geometry())), 300) << "the edited element in blue, not red";
    dialog.accept();
    // accept() is the dialog's own check as well as its closing, so the result shows whether the
    // element was taken.
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The element belongs to the dialog and is copied into the project's list before the block
    // ends and destroys it.
    m_pProject->m_StlElementsA.AddCopy(dialog.m_Element);
  }
  // The page was shown while the list was empty; activating it now makes it read the new element.
  page.OnSetActive();
  const QImage shot = Shot(page, "wizard_page6_stl_elements");
  EXPECT_GT(RedPixels(shot), 200) << "the selected element filled red";
}
