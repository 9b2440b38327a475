// Page 2 of the wizard: the side and top plan pictures set through the plan image dialog, stored
// with their reference points, shown in their frames and deleted.
#include "wizard/ProgettoPageImages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

#include "platform/Image.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ImageEditDlg.h"
#include "wizard/ImageViewWnd.h"
#include "wizard/ProgettoSheet.h"

namespace {

// An 8-bit grey picture, black with a white band from a third to half its height, saved where asked.
std::string SavePicture(const std::string& path, int w, int h, int format = platform::IMAGE_FORMAT_GIF) {
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, i, i));
  image.setColorTable(table);
  image.fill(0u);
  for (int y = h / 3; y < h / 2; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 255u);
  platform::CImage kit;
  kit.SetImage(image, 0, 0);
  EXPECT_TRUE(kit.Save(path, format));
  return path;
}

class ProgettoPageImagesTest : public ProjectTest {
 protected:
  CProgettoPageImages* Page(CProgettoSheet& sheet) {
    return static_cast<CProgettoPageImages*>(sheet.GetPageAt(kPagePlanImages));
  }
  struct SAnswer {
    bool okEnabled = false;  // OK was enabled after the calibration
    bool stayed = false;     // OK was taken and the dialog stayed open
  };
  // Answers the next plan image dialog: the axis from (100, 200) to (900, 200), then OK (or Cancel).
  // A dialog that OK leaves open is then cancelled.
  static void AnswerDialog(bool ok, SAnswer* seen = nullptr) {
    QTimer::singleShot(0, [ok, seen] {
      auto* dlg = qobject_cast<CImageEditDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      CImageViewWnd* view = dlg->GetView();
      view->m_ptCalib1 = {100, 200};
      view->m_ptCalib2 = {900, 200};
      view->m_bCalibrated = true;
      dlg->UpdateStatus();
      if (seen) seen->okEnabled = dlg->GetOk()->isEnabled();
      if (ok) {
        dlg->GetOk()->click();
        // As a key press reaching the dialog would, past the button's state.
        if (dlg->isVisible()) dlg->accept();
      }
      if (!dlg->isVisible()) return;
      if (seen) seen->stayed = ok;
      dlg->done(QDialog::Rejected);
    });
  }
};

TEST_F(ProgettoPageImagesTest, AProjectWithoutPicturesShowsEmptyFramesAndMarksTheCompositeStale) {
  CProgetto project(1, "");
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  CProgettoPageImages* page = Page(sheet);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->HasSideImage());
  EXPECT_FALSE(page->HasTopImage());
  EXPECT_FALSE(page->GetDeleteButton(true)->isEnabled());
  EXPECT_FALSE(page->GetDeleteButton(false)->isEnabled());
  EXPECT_EQ(page->IsImagesChanged(), 1);
}

TEST_F(ProgettoPageImagesTest, SetStoresThePointsAndDeleteRemovesTheFile) {
  const std::string source = SavePicture(m_appData.File("plan.png"), 1000, 500, platform::IMAGE_FORMAT_PNG);
  CProgetto project(1, "");  // a new project empties the temporary project folder
  SavePicture(m_temp.File("FullView.gif"), 20, 20);
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  CProgettoPageImages* page = Page(sheet);
  EXPECT_EQ(page->IsImagesChanged(), 0);  // the composed picture exists

  // Cancel in the dialog changes nothing.
  m_messages.QueueOpenFile(source);
  AnswerDialog(false);
  page->GetSetButton(true)->click();
  EXPECT_FALSE(testsupport::Exists(m_temp.File("SideView.gif")));
  EXPECT_EQ(page->IsImagesChanged(), 0);
  ASSERT_EQ(m_messages.openPrompts.size(), 1u);
  EXPECT_EQ(m_messages.openPrompts[0].defaultName, g_strImagesFolder + "*.gif");
  EXPECT_EQ(m_messages.openPrompts[0].filter.substr(0, 33), "GIF file (*.gif)|*.gif|Bitmap fil");

  m_messages.QueueOpenFile(source);
  AnswerDialog(true);
  page->GetSetButton(true)->click();
  EXPECT_EQ(project.Punto1ImmagineSidePixel.x, 100);
  EXPECT_EQ(project.Punto1ImmagineSidePixel.y, 200);
  EXPECT_EQ(project.Punto2ImmagineSidePixel.x, 900);
  EXPECT_EQ(project.Punto2ImmagineSidePixel.y, 200);
  EXPECT_TRUE(testsupport::Exists(m_temp.File("SideView.gif")));
  EXPECT_TRUE(page->HasSideImage());
  EXPECT_TRUE(page->GetDeleteButton(true)->isEnabled());
  EXPECT_FALSE(page->GetDeleteButton(false)->isEnabled());
  EXPECT_EQ(page->IsImagesChanged(), 1);
  EXPECT_EQ(page->IsChanged(), 1);
  EXPECT_EQ(project.modified, 1);

  // The top view the same way.
  m_messages.QueueOpenFile(source);
  AnswerDialog(true);
  page->GetSetButton(false)->click();
  EXPECT_EQ(project.Punto2ImmagineTopPixel.x, 900);
  EXPECT_TRUE(testsupport::Exists(m_temp.File("TopView.gif")));
  EXPECT_TRUE(page->HasTopImage());
  if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
    sheet.SetActivePage(kPagePlanImages);
    EXPECT_TRUE(sheet.grab().save(QString::fromUtf8(dir) + "/wizard_page_images.png"));
  }

  page->SetImagesChanged(0);
  page->GetDeleteButton(true)->click();
  EXPECT_FALSE(testsupport::Exists(m_temp.File("SideView.gif")));
  EXPECT_FALSE(page->HasSideImage());
  EXPECT_FALSE(page->GetDeleteButton(true)->isEnabled());
  EXPECT_TRUE(page->GetDeleteButton(false)->isEnabled());
  EXPECT_EQ(page->IsImagesChanged(), 1);
  EXPECT_TRUE(m_messages.messages.empty());
}

// A picture the dialog cannot open (a JPEG named .png): OK cannot be taken, so the side picture
// and its calibration stay as they were and the page is not marked.
TEST_F(ProgettoPageImagesTest, APictureThatCannotBeOpenedKeepsThePictureAndItsCalibration) {
  QImage photo(64, 32, QImage::Format_RGB32);
  photo.fill(qRgb(120, 80, 40));
  const std::string source = m_appData.File("photo.png");
  ASSERT_TRUE(photo.save(QString::fromStdString(source), "JPG"));
  CProgetto project(1, "");
  SavePicture(m_temp.File("FullView.gif"), 20, 20);
  SavePicture(m_temp.File("SideView.gif"), 300, 100);
  const std::string side = testsupport::ReadText(m_temp.File("SideView.gif"));
  project.Punto1ImmagineSidePixel = {20, 50};
  project.Punto2ImmagineSidePixel = {280, 50};
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  CProgettoPageImages* page = Page(sheet);
  SAnswer seen;
  AnswerDialog(true, &seen);
  m_messages.QueueOpenFile(source);
  page->GetSetButton(true)->click();
  EXPECT_FALSE(seen.okEnabled);
  EXPECT_TRUE(seen.stayed);
  EXPECT_EQ(std::tuple(project.Punto1ImmagineSidePixel.x, project.Punto2ImmagineSidePixel.x,
                       project.Punto2ImmagineSidePixel.y),
            std::tuple(20, 280, 50));
  EXPECT_EQ(testsupport::ReadText(m_temp.File("SideView.gif")), side);
  EXPECT_EQ(page->IsChanged(), 0);
}

TEST_F(ProgettoPageImagesTest, AFileThatDoesNotExistIsNamedInQuotes) {
  CProgetto project(1, "");
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  const std::string typed = m_appData.File("nothing.gif");
  m_messages.QueueOpenFile(typed);
  Page(sheet)->GetSetButton(true)->click();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Impossible to open file  '" + typed + "'");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(project.Punto1ImmagineSidePixel.x, 100);
}

TEST_F(ProgettoPageImagesTest, PreviewKeepsTheProportionsTouchingBothSides) {
  // Three times wider than the preview and half as high: a third of its size, white below.
  const std::string path = SavePicture(m_temp.File("wide.gif"), 300, 30);
  QImage preview(100, 60, QImage::Format_RGB32);
  preview.fill(Qt::red);
  ASSERT_TRUE(CProgettoPageImages::LoadPreview(path, preview));
  EXPECT_EQ(preview.pixel(0, 5), qRgb(0, 0, 0));
  EXPECT_EQ(preview.pixel(99, 5), qRgb(0, 0, 0));
  EXPECT_EQ(preview.pixel(50, 9), qRgb(0, 0, 0));
  EXPECT_EQ(preview.pixel(50, 10), qRgb(255, 255, 255));
  EXPECT_EQ(preview.pixel(50, 59), qRgb(255, 255, 255));
  // A missing file leaves the preview as it was.
  QImage kept = preview.copy();
  EXPECT_FALSE(CProgettoPageImages::LoadPreview(m_temp.File("none.gif"), preview));
  EXPECT_EQ(preview, kept);
}

}  // namespace
