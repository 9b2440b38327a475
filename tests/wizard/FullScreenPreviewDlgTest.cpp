// Dialog 136: its viewer, the slider that only a raster background brings, and the zoom buttons.
#include "wizard/FullScreenPreviewDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"

namespace {

// Gives each test a document holding one line, and points the global application data folder at a
// scratch folder for the test's duration.
class FullScreenPreviewDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is a process-wide global, so its old value is kept for TearDown; otherwise later
    // tests would inherit a scratch path.
    m_saved = g_strAppDataFolder;
    g_strAppDataFolder = m_appData.Path();
    m_doc.AttachDrawing(std::string(), nullptr);
    CCadEntity& e = *m_doc.GetDrawing().AddNew(nullptr);
    // A sloping line spans both directions, 100 by 40, so the drawing has a width and a height to
    // fit.
    e.SetLinePath(0, 0, 100, 40);
    e.m_nKind = KIND_LINE;
  }
  // GoogleTest runs this even after a failed ASSERT in the test body, so the global is restored
  // either way.
  void TearDown() override { g_strAppDataFolder = m_saved; }
  testsupport::ScratchFolder m_appData;
  std::string m_saved;
  CDocCadData m_doc;
};

// Searches the whole child tree, nested widgets included, and returns the first match, or null
// when no widget has the id.
QWidget* Control(QWidget& dlg, int id) {
  for (QWidget* w : dlg.findChildren<QWidget*>())
    if (GetControlId(w) == id) return w;
  return nullptr;
}

TEST_F(FullScreenPreviewDlgTest, ViewerFillsThePlaceholderWithoutFullScreenOrSlider) {
  CFullScreenPreviewDlg dlg;
  dlg.GetViewer()->m_pDocument = &m_doc;
  // A child of a hidden dialog reports isVisible() as false, so without show() the slider and
  // label checks below would pass whatever the dialog did.
  dlg.show();
  CChildCadViewer* v = dlg.GetViewer();
  EXPECT_EQ(v->m_bFullScreenAllowed, 0);
  const std::vector<int> menu = v->MenuCommands();
  EXPECT_EQ(std::count(menu.begin(), menu.end(), wizard::ID_FAST_FULLSCREEN), 0);
  EXPECT_FALSE(dlg.GetSlider()->isVisible());  // no raster background
  EXPECT_FALSE(dlg.GetTransparencyLabel()->isVisible());
  EXPECT_EQ(dlg.GetSlider()->maximum(), 255);
  EXPECT_EQ(dlg.GetSlider()->value(), 128);
  // The fade equals the slider's starting value even while the slider is hidden.
  EXPECT_EQ(v->m_nFade, 128);
  QWidget* placeholder = Control(dlg, CFullScreenPreviewDlg::IDC_PLACEHOLDER);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(v->geometry(), placeholder->geometry());
  EXPECT_EQ(GetControlId(v), 1000);
  // A picture of the dialog for review, when asked for.
  if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(dlg.grab().save(QString::fromUtf8(dir) + "/fullscreen_preview.png"));
  }
}

TEST_F(FullScreenPreviewDlgTest, ZoomButtonsDriveTheViewer) {
  CFullScreenPreviewDlg dlg;
  dlg.GetViewer()->m_pDocument = &m_doc;
  dlg.show();
  CChildCadViewer* v = dlg.GetViewer();
  // The size before any zoom is the baseline for the three clicks.
  const QSize fitted = v->GetTotalSize();
  static_cast<CHoverButton*>(Control(dlg, CFullScreenPreviewDlg::IDC_ZOOM_OUT))->click();
  // Zooming out from the fitted view leaves the size unchanged.
  EXPECT_EQ(v->GetTotalSize(), fitted);
  static_cast<CHoverButton*>(Control(dlg, CFullScreenPreviewDlg::IDC_ZOOM_IN))->click();
  // Each side grows by half and the fraction is cut: 333 would give 499, not 500.
  EXPECT_EQ(v->GetTotalSize(), QSize(int(fitted.width() * 1.5), int(fitted.height() * 1.5)));
  static_cast<CHoverButton*>(Control(dlg, CFullScreenPreviewDlg::IDC_FIT))->click();
  EXPECT_EQ(v->GetTotalSize(), fitted);
}

}  // namespace
