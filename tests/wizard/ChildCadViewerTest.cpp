// The drawing preview control driven through its widget: tips, measuring, zoom, menu and saving.
#include "wizard/ChildCadViewer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/GoldenImage.h"
#include "support/StringTableScope.h"
#include "support/TestSupport.h"

namespace {

// Drives a viewer through mouse events and its command handler, then reads its state back from
// accessors, the settings file, a saved drawing or rendered pixels. The fixture redirects the
// global data folder to a scratch folder for the length of a test and prepares a document with a
// single line from (0, 0) to (100, 100). A viewer is handed that document by pointer, so it has to
// be gone before the fixture is. Cases that convert positions or compare pictures paint once
// first, because the paint sets up the mapping between pixels and drawing units.
class ChildCadViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old folder is kept before the global is overwritten; TearDown puts it back so that later
    // tests in the same process do not see the scratch path.
    m_savedAppData = g_strAppDataFolder;
    g_strAppDataFolder = m_appData.Path();
    m_doc.AttachDrawing(std::string(), nullptr);
    CCadEntity& e = *m_doc.GetDrawing().AddNew(nullptr);
    e.SetLinePath(0, 0, 100, 100);
    e.m_nKind = KIND_LINE;
  }
  void TearDown() override { g_strAppDataFolder = m_savedAppData; }

  // Size, fade and document are fixed before the window is shown, and the fit comes last because
  // it works from the window's size. The sizes expected in the zoom test depend on the 400 by 300
  // set here.
  std::unique_ptr<CChildCadViewer> ShownViewer() {
    auto v = std::make_unique<CChildCadViewer>();
    v->resize(400, 300);
    v->m_pDocument = &m_doc;
    v->m_nFade = 128;
    v->show();
    v->FitToWindow();
    return v;
  }

  testsupport::ScratchFolder m_appData;
  std::string m_savedAppData;
  CDocCadData m_doc;
  platform::ScopedMessageRecorder m_messages;
};

TEST_F(ChildCadViewerTest, HelpLineFlagIsWrittenBackWhateverItsValue) {
  // The first round meets no stored value, so it sees the default 1 and then stores 0. The second
  // round must read that 0 before it stores 1. The inner braces matter: the value is written when
  // the viewer is destroyed, before the settings are read. The fallback of -1 makes a missing
  // entry fail for both flags.
  for (int flag : {0, 1}) {
    {
      CChildCadViewer v;
      EXPECT_EQ(v.m_bShowHelpLine, flag == 0 ? 1 : 0);  // the default, then the value stored last
      v.m_bShowHelpLine = flag;
    }
    EXPECT_EQ(CIniFile().GetInt("ChildCadViewer", "ShowHelpLine", -1), flag);
  }
}

TEST_F(ChildCadViewerTest, TipsStartWithTheWindowAndStopOnTheCommand) {
  auto v = ShownViewer();
  EXPECT_EQ(v->GetHelpLine(), "Tip: Use the mouse-wheel to zoom");
  EXPECT_TRUE(v->IsTipTimerRunning());
  v->OnCommand(wizard::ID_SHOW_TIP_MESSAGE);
  EXPECT_EQ(v->m_bShowHelpLine, 0);
  EXPECT_FALSE(v->IsTipTimerRunning());
  EXPECT_EQ(v->GetHelpLine(), "");
  // The same command turns the tips on again, and they go on with the next text instead of
  // repeating the first.
  v->OnCommand(wizard::ID_SHOW_TIP_MESSAGE);
  EXPECT_EQ(v->GetHelpLine(), "Tip: Click the middle mouse button to Fit to screen");
}

TEST_F(ChildCadViewerTest, MeasuresBetweenTwoClicksWithShiftOrtho) {
  auto v = ShownViewer();
  v->grab();  // one paint maps the drawing
  QWidget* port = v->viewport();
  // From a to b is 30 pixels across and 90 pixels up, a slope of 3 or about 71.6 degrees, so the
  // ortho lock has to choose the vertical.
  const QPoint a(100, 150), b(130, 60);
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, a);
  EXPECT_EQ(v->GetMeasureState(), 1);
  QTest::mouseMove(port, b);
  const CPoint2D wa = v->ClientToWorld(a), wb = v->ClientToWorld(b);
  // QTest::mouseMove takes no modifier keys, so the move with Shift held is built by hand and sent
  // straight to the viewport.
  QMouseEvent move(QEvent::MouseMove, QPointF(b), port->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::NoButton,
                   Qt::ShiftModifier);
  QApplication::sendEvent(port, &move);
  // Steeper than 45 degrees: Shift gives a vertical line.
  const std::string readout = v->GetReadout();
  EXPECT_EQ(readout.rfind("dx = 0.00 mm, dy = ", 0), 0u) << readout;
  EXPECT_NE(readout.find("alpha = 90.00°"), std::string::npos) << readout;
  EXPECT_NEAR(wb.y - wa.y, 3 * (wb.x - wa.x), 1e-6);  // equal scales, world y upward
  // This click carries no Shift, yet the readout compared below must still be the vertical one
  // from the last move.
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, b);
  EXPECT_EQ(v->GetMeasureState(), 0);
  EXPECT_TRUE(v->IsMeasureTimerRunning());
  EXPECT_EQ(v->GetReadout(), readout);  // kept until the timer clears it
}

TEST_F(ChildCadViewerTest, ZoomOutOnTheFitStaysFittedAndZoomInGrows) {
  auto v = ShownViewer();
  const QSize fitted = v->GetTotalSize();
  EXPECT_EQ(fitted, QSize(396, 280));  // help line shown: 20 pixels less in height
  v->OnCommand(wizard::ID_ZOOM_OUT);
  EXPECT_EQ(v->GetTotalSize(), fitted);
  v->OnCommand(wizard::ID_ZOOM_IN);
  // One zoom step is a factor of 1.5: 396 x 1.5 = 594 and 280 x 1.5 = 420.
  EXPECT_EQ(v->GetTotalSize(), QSize(594, 420));
  EXPECT_EQ(v->m_bEraseAllowed, 1);
}

TEST_F(ChildCadViewerTest, MenuFollowsTheHost) {
  CChildCadViewer v;
  const std::vector<int> items = v.MenuCommands();
  EXPECT_EQ(std::count(items.begin(), items.end(), wizard::ID_OPEN_IN_TESSARO), 0);  // no sibling
  EXPECT_EQ(std::count(items.begin(), items.end(), wizard::ID_FAST_FULLSCREEN), 1);
  v.m_bFullScreenAllowed = 0;
  const std::vector<int> inDialog = v.MenuCommands();
  EXPECT_EQ(std::count(inDialog.begin(), inDialog.end(), wizard::ID_FAST_FULLSCREEN), 0);
}

// The context menu as the user opens it speaks the program's language.
TEST_F(ChildCadViewerTest, ContextMenuIsInTheChosenLanguage) {
  testsupport::StringTableScope tables;
  std::unique_ptr<CChildCadViewer> v = ShownViewer();
  std::vector<QStringList> shown;
  for (platform::Language language : {platform::Language::English, platform::Language::Italian}) {
    platform::SetStringLanguage(language);
    QStringList texts;
    // Queued before the press because the open menu holds up the call to mousePress. The timer
    // fires in the menu's own event loop, collects the texts and closes the menu; without the
    // close the press would not return.
    QTimer::singleShot(0, [&texts] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
      menu->close();
    });
    QTest::mousePress(v->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    shown.push_back(texts);
  }
  // Both lists must have the same length before the loop below indexes them in step. The loop then
  // fails on any entry that reads the same in both languages and prints its text.
  ASSERT_EQ(shown[0].size(), shown[1].size());
  ASSERT_FALSE(shown[0].isEmpty());
  EXPECT_EQ(shown[0].front(), "Fit to screen");
  EXPECT_EQ(shown[1].front(), "Adatta allo schermo");
  for (int i = 0; i < shown[0].size(); ++i) EXPECT_NE(shown[0][i], shown[1][i]) << shown[1][i].toStdString();
}

TEST_F(ChildCadViewerTest, SavesThroughTheDialogOrNotAtAll) {
  testsupport::ScratchFolder out;
  CChildCadViewer v;
  v.m_pDocument = &m_doc;
  v.OnCommand(wizard::ID_SAVE_IMAGE_TS1);  // nothing queued: the dialog is cancelled
  EXPECT_TRUE(testsupport::FolderNames(out.Path()).empty());
  // The queued name answers the next save dialog, so the same command that wrote nothing above now
  // writes this file.
  m_messages.QueueSaveFile(out.File("Picture.ts1"));
  v.OnCommand(wizard::ID_SAVE_IMAGE_TS1);
  // A second, empty document reads the file, so the count of 1 comes from what was saved and not
  // from the viewer's document.
  CDocCadData back;
  ASSERT_EQ(back.Open(out.File("Picture.ts1"), true, true), 1);
  EXPECT_EQ(back.GetDrawing().GetSize(), 1);
}

// Pixels of strong colour (channels more than 40 apart) with a channel below 120: the raster's own
// colours, which a fade of 128 lifts above 127 (the drawing and the texts are black and grey).
int DarkColouredPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int lo = std::min({qRed(p), qGreen(p), qBlue(p)}), hi = std::max({qRed(p), qGreen(p), qBlue(p)});
      // The comparison adds 1 or 0. A pixel (200, 60, 60) has a spread of 140 and a lowest channel
      // of 60, so it counts; black has a spread of 0 and does not.
      count += hi - lo > 40 && lo < 120;
    }
  return count;
}

TEST_F(ChildCadViewerTest, GoldenPictureOfRasterAtFade128WithHelpLineAndCoordinates) {
  m_doc.m_Raster.m_strRasterFile = testsupport::DataPath("images/transparent.gif");
  ASSERT_EQ(m_doc.LoadRasterScaled(0.4), 1);
  auto v = ShownViewer();
  v->m_bShowCoordinates = 1;
  // The unfaded picture is counted first to show that the raster was drawn and the counter finds
  // it; otherwise the zero expected after the fade would prove nothing.
  v->SetRasterFade(0);
  const QImage unfaded = v->grab().toImage();
  EXPECT_GT(DarkColouredPixels(unfaded), 1000);
  v->SetRasterFade(128);
  // The coordinates in the picture follow the cursor, so it is pinned to one viewport position.
  // Where the platform refuses to move it, the test is skipped, since the text would differ from
  // the golden picture.
  QCursor::setPos(v->viewport()->mapToGlobal(QPoint(200, 150)));
  if (v->viewport()->mapFromGlobal(QCursor::pos()) != QPoint(200, 150))
    GTEST_SKIP() << "the cursor cannot be placed";
  const QImage picture = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(DarkColouredPixels(picture), 0);
  // The raster half faded under the line, the tip below, the cursor's coordinates above.
  EXPECT_EQ(v->GetHelpLine(), "Tip: Use the mouse-wheel to zoom");
  ExpectMatchesGolden(picture, "wizard_viewer_raster_fade128");
}

}  // namespace
