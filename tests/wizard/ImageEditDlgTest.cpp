// The plan image view and dialog and the former picture dialog: loading pictures and drawings,
// calibration with the turn of the picture, crop, exclusive-or drawing, zoom, the status table, Escape
// and OK.
#include "wizard/ImageEditDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"
#include "wizard/ImageViewWnd.h"

using wizard::SPixPoint;

namespace {

QList<QRgb> GreyTable() {
  QList<QRgb> t;
  for (int i = 0; i < 256; ++i) t.push_back(qRgb(i, i, i));
  return t;
}

// A white 8-bit grey picture with black 5 x 5 dots centred on the points.
std::string DottedPicture(const testsupport::ScratchFolder& folder, int w, int h,
                          std::vector<SPixPoint> dots) {
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorTable(GreyTable());
  image.fill(255u);
  for (const SPixPoint& d : dots)
    for (int y = d.y - 2; y <= d.y + 2; ++y)
      for (int x = d.x - 2; x <= d.x + 2; ++x) image.setPixel(x, y, 0u);
  platform::CImage kit;
  kit.SetImage(image, 0, 0);
  const std::string path = folder.File("dots.gif");
  EXPECT_TRUE(kit.Save(path, platform::IMAGE_FORMAT_GIF));
  return path;
}

int PixelAt(const CImageViewWnd& view, SPixPoint p) {
  return qGray(view.GetImage()->GetQImage().pixel(p.x, p.y));
}

// A view shown at scale 1: window point = image point + the 2-pixel margin.
template <typename Wnd>
std::unique_ptr<Wnd> ViewAtScaleOne(const std::string& path, int w, int h) {
  auto view = std::make_unique<Wnd>();
  view->setFrameShape(QFrame::NoFrame);
  view->resize(w, h);
  view->show();
  EXPECT_TRUE(view->LoadImage(path));
  view->FitToWindow();
  EXPECT_DOUBLE_EQ(view->GetScaleX(), 1.0);
  return view;
}

SPixPoint W(SPixPoint image) { return {image.x + 2, image.y + 2}; }

class ImageEditTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder m_folder;
  platform::ScopedMessageRecorder m_messages;
};

TEST_F(ImageEditTest, RasterPicturesLoadGreyOrWithTheirPalette) {
  CImageViewWnd view;
  // A 24-bit JPEG (made from a real photograph) becomes 8-bit grey.
  platform::CImage photo;
  ASSERT_TRUE(photo.Load(testsupport::DataPath("images/hopper.png"), platform::IMAGE_FORMAT_PNG));
  ASSERT_EQ(photo.GetBpp(), 24);
  const std::string jpeg = m_folder.File("photo.JPG");
  ASSERT_TRUE(photo.Save(jpeg, platform::IMAGE_FORMAT_JPG));
  ASSERT_TRUE(view.LoadImage(jpeg));
  EXPECT_EQ(view.GetImage()->GetBpp(), 8);
  EXPECT_EQ(view.GetImage()->GetQImage().colorTable(), GreyTable());
  EXPECT_EQ(view.m_nTransparency, 128);
  // An 8-bit GIF keeps its palette.
  platform::CImage gif;
  ASSERT_TRUE(gif.Load(testsupport::DataPath("images/transparent.gif"), platform::IMAGE_FORMAT_GIF));
  ASSERT_TRUE(view.LoadImage(testsupport::DataPath("images/transparent.gif")));
  EXPECT_EQ(view.GetImage()->GetBpp(), 8);
  EXPECT_EQ(view.GetImage()->GetQImage().colorTable(), gif.GetQImage().colorTable());
  EXPECT_TRUE(m_messages.messages.empty());
  // A file that does not load: the message, no picture.
  EXPECT_FALSE(view.LoadImage(m_folder.File("missing.png")));
  EXPECT_EQ(view.GetImage(), nullptr);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Impossible to open/view this Image");
}

std::string WriteDxf(const std::string& path, const std::vector<std::array<double, 4>>& lines) {
  std::string text = "  0\nSECTION\n  2\nENTITIES\n";
  for (const auto& l : lines) {
    text += "  0\nLINE\n  8\n0\n 10\n" + std::to_string(l[0]) + "\n 20\n" + std::to_string(l[1]) +
            "\n 30\n0.0\n 11\n" + std::to_string(l[2]) + "\n 21\n" + std::to_string(l[3]) + "\n 31\n0.0\n";
  }
  text += "  0\nENDSEC\n  0\nEOF\n";
  testsupport::WriteText(path, text);
  return path;
}

TEST_F(ImageEditTest, DrawingsRenderToAboutFourMillionTwoColourPixels) {
  CImageViewWnd view;
  const std::string dxf =
      WriteDxf(m_folder.File("plan.dxf"),
               {{0, 0, 2000, 0}, {2000, 0, 2000, 500}, {2000, 500, 0, 500}, {0, 500, 0, 0}});
  ASSERT_TRUE(view.LoadImage(dxf));
  EXPECT_EQ(view.GetImage()->GetWidth(), 4000);
  EXPECT_EQ(view.GetImage()->GetHeight(), 1000);
  EXPECT_EQ(view.GetImage()->GetBpp(), 1);
  // The frame's lines are black: the left edge at 10 percent of the grown width.
  const QImage& q = view.GetImage()->GetQImage();
  int black = 0;
  for (int x = 330; x < 340; ++x) black += qGray(q.pixel(x, 500)) == 0;
  EXPECT_GE(black, 1);
  // A drawing is shown without the veil until the transparency is set.
  EXPECT_EQ(view.m_nTransparency, -1);

  // A ".ts1" drawing twice as wide as high.
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  for (const auto& l :
       std::vector<std::array<double, 4>>{{0, 0, 200, 0}, {200, 0, 200, 100}, {0, 100, 0, 0}}) {
    CCadEntity& e = *doc.GetDrawing().AddNew(nullptr);
    e.SetLinePath(l[0], l[1], l[2], l[3]);
    e.m_nKind = KIND_LINE;
  }
  const std::string ts1 = m_folder.File("plan.ts1");
  ASSERT_TRUE(doc.Save(ts1, false));
  ASSERT_TRUE(view.LoadImage(ts1));
  EXPECT_EQ(view.GetImage()->GetWidth(), 2828);
  EXPECT_EQ(view.GetImage()->GetHeight(), 1414);

  // A real drawing written by another program.
  ASSERT_TRUE(view.LoadImage(testsupport::DataPath("dxf/ezdxf/AC1003_LINE_Example.dxf")));
  const double pixels = double(view.GetImage()->GetWidth()) * view.GetImage()->GetHeight();
  EXPECT_NEAR(pixels, 4e6, 1e4);
  EXPECT_TRUE(m_messages.messages.empty());

  // One line has no height: refused with the message, no picture.
  EXPECT_FALSE(view.LoadImage(WriteDxf(m_folder.File("line.dxf"), {{0, 0, 100, 0}})));
  EXPECT_EQ(view.GetImage(), nullptr);
  ASSERT_FALSE(m_messages.messages.empty());
  EXPECT_EQ(m_messages.messages.back().text, "Impossible to open/view this Image");
}

TEST_F(ImageEditTest, PlanCalibrationTurnsThePictureUnderTheMarkedPoints) {
  const SPixPoint nose{100, 200}, tail{900, 260};
  auto view = ViewAtScaleOne<CImageViewWnd>(DottedPicture(m_folder, 1000, 500, {nose, tail}), 1000, 500);
  int told = 0;
  view->m_onClick = [&] { ++told; };
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  view->OnLButtonUp(W(nose), false);
  EXPECT_EQ(view->m_nClickMode, wizard::IMAGE_MODE_AXIS_SECOND);
  view->OnLButtonUp(W(tail), false);
  EXPECT_EQ(view->m_nClickMode, wizard::IMAGE_MODE_IDLE);
  EXPECT_EQ(told, 2);
  ASSERT_TRUE(view->m_bCalibrated);
  // Turned by -4.29 degrees: the bounding box grows and both points lie on one row, on their dots.
  EXPECT_GT(view->GetImage()->GetHeight(), 500);
  EXPECT_LE(std::abs(view->m_ptCalib1.y - view->m_ptCalib2.y), 1);
  EXPECT_EQ(PixelAt(*view, view->m_ptCalib1), 0);
  EXPECT_EQ(PixelAt(*view, view->m_ptCalib2), 0);

  // A crop after the calibration shifts the points by minus its corner: still on the dots.
  const SPixPoint before1 = view->m_ptCalib1, before2 = view->m_ptCalib2;
  view->FitToWindow();
  const double s = view->GetScaleX();
  view->m_nClickMode = wizard::IMAGE_MODE_CROP_FIRST;
  const SPixPoint c1{int(50 * s + 2 + 0.5), int(100 * s + 2 + 0.5)};
  view->OnLButtonUp(c1, false);
  const SPixPoint corner = view->m_ptCrop1;
  view->OnLButtonUp({int(960 * s + 2), int(400 * s + 2)}, false);
  EXPECT_EQ(view->m_ptCalib1.x, before1.x - corner.x);
  EXPECT_EQ(view->m_ptCalib1.y, before1.y - corner.y);
  EXPECT_EQ(view->m_ptCalib2.x, before2.x - corner.x);
  EXPECT_EQ(PixelAt(*view, view->m_ptCalib1), 0);
  EXPECT_EQ(PixelAt(*view, view->m_ptCalib2), 0);
  EXPECT_TRUE(view->m_bCalibrated);

  // Any turn afterwards drops the calibration.
  view->Rotate(90);
  EXPECT_FALSE(view->m_bCalibrated);
}

TEST_F(ImageEditTest, MouseEventsReachTheClickModes) {
  auto view = ViewAtScaleOne<CImageViewWnd>(DottedPicture(m_folder, 400, 300, {}), 400, 300);
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(22, 32));
  EXPECT_EQ(view->m_ptCalib1.x, 20);
  EXPECT_EQ(view->m_ptCalib1.y, 30);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(200, 90));
  EXPECT_EQ(view->m_nClickMode, wizard::IMAGE_MODE_AXIS_SECOND);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(302, 92));
  EXPECT_EQ(view->m_nClickMode, wizard::IMAGE_MODE_IDLE);
  EXPECT_EQ(view->m_ptCalib2.x, 300);
  EXPECT_EQ(view->m_ptCalib2.y, 30);
  EXPECT_TRUE(view->m_bCalibrated);
}

TEST_F(ImageEditTest, WrongOrderAndShiftLeaveThePictureUnturned) {
  auto view = ViewAtScaleOne<CImageViewWnd>(DottedPicture(m_folder, 1000, 500, {}), 1000, 500);
  // Nose right of the tail: the message, nothing turned, the calibration as it was.
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  view->OnLButtonUp(W({900, 200}), false);
  view->OnLButtonUp(W({100, 260}), false);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "The Nose point must be on the lest of the Tail point.\nPlease use the Flip - Horizontal command "
            "if the "
            "image is with the nose on the right side and redo calibration.");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_FALSE(view->m_bCalibrated);
  EXPECT_EQ(view->GetImage()->GetWidth(), 1000);
  // Shift: the tail at the nose's height, calibrated without a turn.
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  view->OnLButtonUp(W({100, 200}), false);
  view->OnLButtonUp(W({900, 260}), true);
  EXPECT_TRUE(view->m_bCalibrated);
  EXPECT_EQ(view->m_ptCalib2.y, 200);
  EXPECT_EQ(view->GetImage()->GetWidth(), 1000);
  EXPECT_EQ(view->GetImage()->GetHeight(), 500);
}

TEST_F(ImageEditTest, FormerAxisTurnsClockwiseToTheVertical) {
  const SPixPoint upper{500, 100}, lower{510, 200};
  auto view = ViewAtScaleOne<CFormerImageWnd>(DottedPicture(m_folder, 1000, 500, {upper, lower}), 1000, 500);
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  view->OnLButtonUp(W(upper), false);
  view->OnLButtonUp(W(lower), false);
  ASSERT_TRUE(view->m_bCalibrated);
  EXPECT_LE(std::abs(view->m_ptCalib1.x - view->m_ptCalib2.x), 1);
  EXPECT_EQ(PixelAt(*view, view->m_ptCalib1), 0);
  EXPECT_EQ(PixelAt(*view, view->m_ptCalib2), 0);
  // 5.71 degrees clockwise: the bounding box of the turned 1000 x 500 picture.
  const double a = 5.7105931374996425 / wizard::kDegreesPerRadian;
  EXPECT_EQ(view->GetImage()->GetWidth(), int(std::ceil(1000 * std::cos(a) + 500 * std::sin(a))));
  // Lower above upper: the former's message, uncalibrated.
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  view->OnLButtonUp(W({300, 300}), false);
  view->OnLButtonUp(W({300, 100}), false);
  EXPECT_FALSE(view->m_bCalibrated);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "The Upper point must be on the Top side  of the Former.\nPlease use the Flip - Vertical command "
            "if the "
            "image is inverted and redo calibration.");
}

TEST_F(ImageEditTest, MouseMovesDrawInExclusiveOrWithoutDrawingThePictureAgain) {
  auto view = ViewAtScaleOne<CImageViewWnd>(DottedPicture(m_folder, 400, 300, {{50, 50}}), 400, 300);
  view->OnMouseMove({5, 5}, false);
  const int paints = view->GetPaintCount();
  ASSERT_GE(paints, 1);
  view->m_nClickMode = wizard::IMAGE_MODE_CROP_FIRST;
  view->OnLButtonUp({20, 20}, false);
  view->OnMouseMove({100, 80}, false);
  EXPECT_TRUE(view->IsCrosshairDrawn());
  EXPECT_TRUE(view->IsRubberBandDrawn());
  const QImage atFirst = view->GetBackBuffer().copy();
  view->OnMouseMove({150, 120}, false);
  EXPECT_NE(view->GetBackBuffer(), atFirst);
  // Back at the first point: the exclusive-or erased the later drawings exactly.
  view->OnMouseMove({100, 80}, false);
  EXPECT_EQ(view->GetBackBuffer(), atFirst);
  EXPECT_EQ(view->GetPaintCount(), paints);
  // The calibration's rubber line, with Shift at the nose's height.
  view->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  view->OnLButtonUp({30, 40}, false);
  view->OnMouseMove({200, 90}, true);
  EXPECT_EQ(view->GetPaintCount(), paints);
  const QRgb onLine = view->GetBackBuffer().pixel(120, 40);
  EXPECT_NE(onLine & 0xFFFFFF, 0xFFFFFFu);
}

class ImageEditDlgTest : public ImageEditTest {
 protected:
  void SetUp() override {
    m_source = DottedPicture(m_folder, 1000, 500, {{100, 200}, {900, 260}});
    m_target = m_folder.File("SideView.gif");
  }
  std::string m_source, m_target;
};

TEST_F(ImageEditDlgTest, StatusEscapeAndClosingWithoutAQuestion) {
  CImageEditDlg dlg(1, m_source, m_target);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Side image setting :");
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(),
            "You must Calibrate (and opzionally Crop) the picture, before pressing 'OK'. The nose of the "
            "fuselage must "
            "be at the Left side of the picture.");
  EXPECT_FALSE(dlg.GetOk()->isEnabled());
  EXPECT_EQ(dlg.GetSlider()->value(), 128);
  EXPECT_EQ(dlg.GetView()->m_nTransparency, 128);
  dlg.OnCalibrate();
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(),
            "Click the nose point on the fuselage axe or press 'Esc' to abort....");
  dlg.OnCrop();
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(),
            "Click the first corner of the Crop rectangle or press 'Esc' to abort....");
  // Escape ends the mode only; again, it closes without a question while OK is disabled.
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.GetView()->m_nClickMode, wizard::IMAGE_MODE_IDLE);
  dlg.reject();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_FALSE(testsupport::Exists(m_target));
}

TEST_F(ImageEditDlgTest, OkRefusesNearPointsWithoutWritingThenSavesTheCalibratedPicture) {
  CImageEditDlg dlg(0, m_source, m_target);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Top image setting :");
  testsupport::WriteText(m_target, "previous");
  CImageViewWnd* view = dlg.GetView();
  // Points 3 pixels apart: OK enabled, then refused; the previous file stays.
  view->m_ptCalib1 = {100, 200};
  view->m_ptCalib2 = {103, 200};
  view->m_bCalibrated = true;
  dlg.UpdateStatus();
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(), "You can press 'OK' now");
  ASSERT_TRUE(dlg.GetOk()->isEnabled());
  dlg.GetOk()->click();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Invalid calibration points (probably too near)");
  EXPECT_EQ(testsupport::ReadText(m_target), "previous");

  // With OK enabled Escape asks; No keeps the dialog.
  m_messages.QueueAnswer(platform::IDNO);
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(m_messages.messages.back().text, "Do you really want to exit without saving actual data?");

  view->m_ptCalib2 = {900, 200};
  // A flip drops the calibration and disables OK at once.
  dlg.OnMirror();
  EXPECT_FALSE(view->m_bCalibrated);
  EXPECT_FALSE(dlg.GetOk()->isEnabled());
  dlg.OnMirror();
  view->m_bCalibrated = true;
  dlg.UpdateStatus();
  dlg.GetOk()->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_ptNose.x, 100);
  EXPECT_EQ(dlg.m_ptTail.x, 900);
  platform::CImage saved;
  ASSERT_TRUE(saved.Load(m_target, platform::IMAGE_FORMAT_GIF));
  EXPECT_EQ(saved.GetWidth(), 1000);
  EXPECT_EQ(saved.GetHeight(), 500);
}

// A target that cannot be written is reported and keeps the dialog open, without results.
TEST_F(ImageEditDlgTest, OkThatCannotWriteTheTargetStaysOpen) {
  const std::string target = m_folder.File("missing-folder/SideView.gif");
  CImageEditDlg dlg(1, m_source, target);
  dlg.show();
  CImageViewWnd* view = dlg.GetView();
  view->m_ptCalib1 = {100, 200};
  view->m_ptCalib2 = {900, 200};
  view->m_bCalibrated = true;
  dlg.UpdateStatus();
  dlg.GetOk()->click();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Failure on " + target + "\n");
  EXPECT_EQ(dlg.m_ptTail.x, 0);
}

TEST_F(ImageEditDlgTest, WheelNotchZoomsByTwelvePercentAboutTheCursor) {
  CImageEditDlg dlg(1, m_source, m_target);
  dlg.show();
  CImageViewWnd* view = dlg.GetView();
  const QSize fitted = view->GetTotalSize();
  const QPoint over = view->viewport()->mapToGlobal(QPoint(40, 30));
  dlg.OnMouseWheel(120, over);
  EXPECT_EQ(view->GetTotalSize().width(), int(fitted.width() * 1.12));
  // Back by 0.88: both sizes fall below the window, which gives the fitted view again.
  dlg.OnMouseWheel(-120, over);
  EXPECT_EQ(view->GetTotalSize(), fitted);
  // Outside the view nothing zooms.
  const QSize now = view->GetTotalSize();
  dlg.OnMouseWheel(120, dlg.mapToGlobal(QPoint(1, 1)));
  EXPECT_EQ(view->GetTotalSize(), now);
  // Slider release: the veil at 0 shows the picture unveiled.
  dlg.GetSlider()->setValue(0);
  dlg.OnTransparencyReleased();
  EXPECT_EQ(view->m_nTransparency, 0);
  EXPECT_EQ(view->GetDisplayBitmap().pixel(100, 200), qRgb(0, 0, 0));
  if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty())
    EXPECT_TRUE(dlg.grab().save(QString::fromUtf8(dir) + "/image_edit_dialog.png"));
}

TEST_F(ImageEditDlgTest, FormerDialogHandsBackTheVerticalAxis) {
  const std::string target = m_folder.File("TempBackImOrdId3.gif");
  CFormerImageDlg dlg(m_source, target);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Former background image setting:");
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(),
            "You must Calibrate (and opzionally Crop) the picture, before pressing 'OK'. ");
  dlg.OnCalibrate();
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(),
            "Click the upper point on the Former vertical axe or press 'Esc' to abort....");
  CImageViewWnd* view = dlg.GetView();
  view->m_nClickMode = wizard::IMAGE_MODE_IDLE;
  view->m_ptCalib1 = {300, 100};
  view->m_ptCalib2 = {300, 103};
  view->m_bCalibrated = true;
  dlg.UpdateStatus();
  dlg.GetOk()->click();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FALSE(testsupport::Exists(target));
  if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty())
    EXPECT_TRUE(dlg.grab().save(QString::fromUtf8(dir) + "/former_image_dialog.png"));
  view->m_ptCalib2 = {300, 400};
  dlg.GetOk()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_nUpperX, 300);
  EXPECT_EQ(dlg.m_nUpperY, 100);
  EXPECT_EQ(dlg.m_nLowerX, 300);
  EXPECT_EQ(dlg.m_nLowerY, 400);
  EXPECT_TRUE(testsupport::Exists(target));
}

}  // namespace

namespace {

// Plan and former dialogs given a picture they cannot open (a JPEG named .png, a file cut short):
// the view stays empty, Calibrate starts nothing, a calibration set all the same enables no OK,
// and OK stores nothing: the old picture at the target keeps its bytes.
TEST_F(ImageEditDlgTest, APictureThatCannotBeOpenedEnablesNoOkAndStoresNoCalibration) {
  QImage photo(64, 32, QImage::Format_RGB32);
  photo.fill(qRgb(120, 80, 40));
  const std::string jpegAsPng = m_folder.File("photo.png");
  ASSERT_TRUE(photo.save(QString::fromStdString(jpegAsPng), "JPG"));
  const std::string cut = m_folder.File("cut.gif");
  testsupport::WriteText(cut, testsupport::ReadText(m_source).substr(0, 40));
  for (const std::string& source : {jpegAsPng, cut}) {
    for (bool former : {false, true}) {
      SCOPED_TRACE(source + (former ? " former" : " plan"));
      m_messages.messages.clear();
      testsupport::WriteText(m_target, "previous");
      std::unique_ptr<CImageEditDlg> dlg = former ? std::make_unique<CFormerImageDlg>(source, m_target)
                                                  : std::make_unique<CImageEditDlg>(1, source, m_target);
      dlg->show();
      EXPECT_EQ(m_messages.messages.size(), 1u) << "the picture that cannot be opened is told";
      CImageViewWnd* view = dlg->GetView();
      EXPECT_EQ(view->GetImage(), nullptr);
      dlg->OnCalibrate();
      dlg->OnCrop();
      EXPECT_EQ(view->m_nClickMode, wizard::IMAGE_MODE_IDLE);
      view->m_ptCalib1 = {10, 10};
      view->m_ptCalib2 = former ? SPixPoint{10, 200} : SPixPoint{200, 10};
      view->m_bCalibrated = true;
      dlg->UpdateStatus();
      EXPECT_FALSE(dlg->GetOk()->isEnabled());
      dlg->accept();
      EXPECT_TRUE(dlg->isVisible());
      EXPECT_EQ(testsupport::ReadText(m_target), "previous");
      dlg->reject();
      EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }
  }
}

}  // namespace
