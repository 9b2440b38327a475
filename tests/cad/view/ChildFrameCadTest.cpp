// The CAD child frame: splitter rows, activation state, typing through the view, and a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "cad/dialogs/CalculatorDlg.h"
#include "cad/dialogs/CommandAliasesWnd.h"
#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/ColorPalette.h"
#include "shell/CommandCatalog.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "support/ViewTestSupport.h"

namespace {

// The tests build a CAD child frame over a new document and check how it shares its height between
// drawing and command line, what it binds on activation, and how keys and dialog results reach the
// command line or the alias file. Activation changes the global tolerance and colour table, so a
// test that activates a frame deactivates it before the document goes. Modal dialogs are answered
// by timers queued before the menu command. SmallScreen gives the frames one 800 x 600 size for
// main window, MDI client and screen.
SViewEnvironment SmallScreen() {
  SViewEnvironment e;
  e.nMainClientWidth = e.nMdiClientWidth = e.nScreenWidth = 800;
  e.nMainClientHeight = e.nMdiClientHeight = e.nScreenHeight = 600;
  return e;
}

}  // namespace

TEST(ChildFrameCad, RowsKeepTheCommandLineAtItsHeight) {
  CDocCad doc;
  doc.OnNewDocument();
  CChildFrameCad frame(&doc, SmallScreen());
  ASSERT_EQ(frame.m_bSplitterCreated, 1);
  struct Case {
    int height, row0;
  };
  const int border = SmallScreen().nSizingBorder;
  // Row 0 gets what is left after three times the border plus 20. At height 50 that is negative
  // even with no border (50 - 60), so the row stops at 0.
  for (const Case& c :
       {Case{100, 100 - 3 * (border + 20)}, Case{50, 0}, Case{600, 600 - 3 * (border + 20)}}) {
    SCOPED_TRACE(c.height);
    frame.OnSize(400, c.height);
    EXPECT_EQ(frame.m_nRowIdeal[0], c.row0);
    EXPECT_EQ(frame.m_nRowMin[0], 10);
    // The command row's ideal is 3 x 20 = 60 at every height tried, without the border that row
    // 0's figure also takes off.
    EXPECT_EQ(frame.m_nRowIdeal[1], 60);
    EXPECT_EQ(frame.m_nRowMin[1], 0);
  }
  EXPECT_EQ(frame.GetSplitter()->count(), 2);
  EXPECT_EQ(frame.GetSplitter()->widget(0), frame.GetViewWnd());
  EXPECT_EQ(frame.GetSplitter()->widget(1), frame.GetEditPanel());
  frame.OnMove();
  EXPECT_EQ(frame.GetView()->m_Viewport.m_bFrameMoved, 1);
  EXPECT_EQ(doc.m_nViewCount, 1);
}

TEST(ChildFrameCad, ActivationBindsTheDocumentsToleranceAndColours) {
  IColorPalette* const defaultColors = g_pColorTable;
  CDocCad first;
  first.OnNewDocument();
  CDocCad second;
  {
    // The inch setting covers only the creation of the second document. Its tolerance of 0.001 is
    // expected after the scope has ended, so it must come from the document and not from the
    // current units.
    testsupport::UnitsScope inches(1);
    second.OnNewDocument();
  }
  CChildFrameCad a(&first, SmallScreen());
  CChildFrameCad b(&second, SmallScreen());
  a.OnMDIActivate(true);
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.02);
  EXPECT_EQ(g_pColorTable, &first.GetData()->m_ColorTable);
  EXPECT_EQ(a.GetView()->m_bActive, 1);
  EXPECT_EQ(a.GetView()->GetViewCursor(), kCursorDot);
  EXPECT_EQ(first.GetActiveCadView(), a.GetView());
  // The frame being left is deactivated first. Deactivation puts the default colours back, as the
  // end of the test shows, and done later it could overwrite the next frame's table.
  a.OnMDIActivate(false);
  b.OnMDIActivate(true);
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.001);
  EXPECT_EQ(g_pColorTable, &second.GetData()->m_ColorTable);
  EXPECT_EQ(a.GetView()->m_bActive, 0);
  EXPECT_EQ(a.GetView()->GetViewCursor(), kCursorArrow);
  EXPECT_EQ(g_TraceList.back(), "Switch to ");
  b.OnMDIActivate(false);
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.02);
  // The global pointer must not stay on the second document's table, which is destroyed when the
  // test ends.
  EXPECT_EQ(g_pColorTable, defaultColors);
}

TEST(ChildFrameCad, ScreenshotOfAFrameWithADrawing) {
  CDocCad doc;
  doc.OnNewDocument();
  CRBKCurves& drawing = doc.GetData()->GetDrawing();
  // Two fans of 21 lines: one runs from (20, 20)-(150, 190) to (260, 20)-(150, 30), the other
  // leaves (20, 20) for x = 277 at heights 20 to 190.
  for (int i = 0; i <= 20; ++i) {
    AddLine(drawing, 20 + i * 12.0, 20, 150, 190 - i * 8.0);
    AddLine(drawing, 20, 20, 277, 20 + i * 8.5);
  }
  // The lines went straight into the drawing, so its extents are marked stale before ZoomExtents
  // fits the view to them.
  drawing.InvalidateExtents();
  CChildFrameCad frame(&doc, SmallScreen());
  frame.resize(800, 600);
  frame.show();
  QApplication::processEvents();
  frame.OnMDIActivate(true);
  frame.GetView()->ZoomExtents();
  // A key typed in the view lands on the command line.
  QTest::keyClick(frame.GetViewWnd(), Qt::Key_L);
  QApplication::processEvents();
  EXPECT_EQ(frame.GetEditPanel()->GetText(), "L");
  QTest::mouseMove(frame.GetViewWnd()->viewport(), QPoint(300, 200));
  QApplication::processEvents();
  const QImage shot = frame.grab().toImage();
  ASSERT_EQ(shot.width(), 800);
  // The command line's row is the last 60 pixels, the view above it shows the drawing in black.
  EXPECT_NEAR(frame.GetEditPanel()->height(), 60, 2);
  int black = 0;
  // Counting in the view's own image keeps the command line's text out of the total. The mask
  // drops the alpha byte, so opaque black 0xFF000000 counts as 0.
  const QImage& window = frame.GetView()->GetWindowImage();
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) black += (window.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(black, 2000);
  const auto folder = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(shot.save(QString::fromStdString((folder / "cad_child_frame.png").string())));
  frame.OnMDIActivate(false);
}

TEST(ChildFrameCad, CalculatorResultAtOkGoesOnTheCommandLine) {
  CDocCad doc;
  doc.OnNewDocument();
  CChildFrameCad frame(&doc, SmallScreen());
  CViewCad_EditPanel& panel = frame.GetEditPanel()->Panel();
  struct Case {
    bool ok;
    std::string line;
  };
  for (const Case& c : {Case{true, "Command: 5.000000000000"}, Case{false, "Command: "}}) {
    SCOPED_TRACE(c.ok);
    // The prompt is reset each round; otherwise the result accepted in the first round would still
    // stand there in the cancelled one.
    panel.SetPanelText("Command: ");
    bool shown = false;
    QTimer::singleShot(0, [&shown, ok = c.ok] {
      auto* calculator = qobject_cast<CCalculatorDlg*>(QApplication::activeModalWidget());
      if (!calculator) return;
      shown = true;
      calculator->GetCommandEdit()->setText("2+3");
      // The sum is worked out before either way of closing, so the cancelled round has a result of
      // 5 ready and must still leave the bare prompt.
      calculator->OnExecute();
      ok ? calculator->accept() : calculator->reject();
    });
    EXPECT_TRUE(frame.GetView()->OnMenuCommand(33574));
    EXPECT_TRUE(shown);
    EXPECT_EQ(panel.GetPanelText(), c.line);
  }
}

TEST(ChildFrameCad, AliasManagerWritesTheAliasFileAtOkOnly) {
  testsupport::ScratchFolder dir;
  // Pointing the application data folder at the scratch folder keeps the alias file written here
  // out of the real one.
  testsupport::ScopedValue<std::string> folder(g_strAppDataFolder, dir.Path());
  testsupport::ScopedValue<CCommandAliasesDlg> aliases(g_AliasesDlg);
  CDocCad doc;
  doc.OnNewDocument();
  CChildFrameCad frame(&doc, SmallScreen());
  struct Case {
    bool ok;
    size_t aliasesAfter;
    const char* file;  // null: no file written
  };
  // Cancel has to come first: both rounds share the folder, and a file written at OK would break
  // the check that none exists. An empty string means a file that exists with no content, as all
  // aliases were removed.
  for (const Case& c : {Case{false, 1, nullptr}, Case{true, 0, ""}}) {
    SCOPED_TRACE(c.ok);
    // The two maps mirror each other, command to alias and back, and are refilled each round so
    // that both start with one entry.
    g_AliasesDlg.m_CommandToAlias = {{"LINE", "L"}};
    g_AliasesDlg.m_AliasToCommand = {{"L", "LINE"}};
    bool shown = false;
    QTimer::singleShot(0, [&shown, ok = c.ok] {
      auto* manager = qobject_cast<CCommandAliasesWnd*>(QApplication::activeModalWidget());
      if (!manager) return;
      shown = true;
      manager->OnRemoveAll();
      ok ? manager->accept() : manager->reject();
    });
    EXPECT_TRUE(frame.GetView()->OnMenuCommand(33793));
    EXPECT_TRUE(shown);
    EXPECT_EQ(g_AliasesDlg.m_CommandToAlias.size(), c.aliasesAfter);
    EXPECT_EQ(g_AliasesDlg.m_AliasToCommand.size(), c.aliasesAfter);
    const std::string path = CCommandAliasesDlg::GetAliasFilePath();
    // A mismatch ends the test here, before the text of a missing file is read.
    ASSERT_EQ(std::filesystem::exists(path), c.file != nullptr);
    if (c.file) {
      EXPECT_EQ(testsupport::ReadText(path), c.file);
    }
  }
}
