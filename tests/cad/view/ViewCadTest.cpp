// The CAD view model: scroll sizes, construction sizes, timers on a fake clock, keys, characters,
// the wheel and the active view of a document.
#include <gtest/gtest.h>

#include <string>

#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"
#include "support/ViewTestSupport.h"

namespace {

// The command-line panel starting at the default prompt, counting what it shows.
struct FakeCommandLine : CViewCad_EditPanel {
  FakeCommandLine() {
    SetPanelText("Command: ");
    m_fnShowText = [this](const std::string&) { ++focused; };
  }
  const std::string& text() const { return GetPanelText(); }
  int focused = 0;
};

// A new document with a view sized 1000 x 700 of a main window 1000 x 700.
struct ViewFixture {
  explicit ViewFixture(FakeClock clockIn = FakeClock()) : clock(clockIn) {
    doc.OnNewDocument();
    view = std::make_unique<CViewCad>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(1000, 700);
    view->OnInitialUpdate();
    view->ComputeFitScale();
    view->UpdateMapping();
  }
  FakeClock clock;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
};

}  // namespace

TEST(MyScrollView, ScrollSizesFollowTheMainWindow) {
  CDocCad doc;
  SViewEnvironment e;
  e.nMainClientWidth = 1000;
  e.nMainClientHeight = 700;
  CViewCad view(&doc, e);
  view.UpdateScrollSizes(MM_TEXT, 4000, 3000);
  EXPECT_EQ(view.m_nTotalWidth, 4000);
  EXPECT_EQ(view.m_nTotalHeight, 3000);
  EXPECT_EQ(view.GetPageX(), 500);
  EXPECT_EQ(view.GetPageY(), 350);
  EXPECT_EQ(view.GetLineX(), 66);
  EXPECT_EQ(view.GetLineY(), 46);
  // Positions stay within the area less the client.
  view.SetClientSize(800, 600);
  view.SetScrollPosition(5000, -20, false);
  EXPECT_EQ(view.GetScrollX(), 3200);
  EXPECT_EQ(view.GetScrollY(), 0);
}

TEST(MyScrollView, SheetMappingAndFitScale) {
  CDocCad doc;
  CViewCad view(&doc, SViewEnvironment());
  view.m_nTotalWidth = 1010;
  view.m_nTotalHeight = 510;
  view.m_dViewWidth = 200.0;
  view.m_dViewHeight = 50.0;
  view.ComputeFitScale();
  EXPECT_DOUBLE_EQ(view.m_dSheetScaleX, 5.0);  // min(1000 / 200, 500 / 50)
  EXPECT_DOUBLE_EQ(view.m_dSheetScaleY, 5.0);
  EXPECT_DOUBLE_EQ(view.m_dSheetOriginX, 5.0);
  EXPECT_EQ(view.SheetToPixelX(10.0), 55);
  EXPECT_EQ(view.SheetToPixelY(1.3), 12);  // 6.5 + 5 + 0.5 truncated
  view.m_bMirrorX = 1;
  EXPECT_EQ(view.SheetToPixelX(10.0), 955);
  view.m_bPrinting = 1;
  view.ComputeFitScale();
  EXPECT_DOUBLE_EQ(view.m_dSheetScaleX, 10.0);
  EXPECT_DOUBLE_EQ(view.m_dSheetOriginY, 0.0);
}

TEST(MyScrollView, FormatMessage2PutsBothTextsInOrder) {
  EXPECT_EQ(CMyScrollView::FormatMessage2(64321, 64322, 64323),
            "Select Regions for Profiling Toolpath, then press 'Enter' or 'Esc' to cancel the action....");
  EXPECT_EQ(CMyScrollView::FormatMessage1(64321, 64322),
            "Select Regions for %s, then press 'Enter' or 'Esc' to cancel the action....");
}

TEST(ViewCad, ASecondViewStarts47PixelsTaller) {
  CDocCad doc;
  SViewEnvironment e;
  e.nMdiClientHeight = 800;
  auto first = std::make_unique<CViewCad>(&doc, e);
  const int onlyHeight = first->m_nTotalHeight;
  EXPECT_EQ(onlyHeight, 800 - (2 * 4 + 10) - 19 - 47);
  EXPECT_EQ(first->m_nTotalWidth, static_cast<int>(onlyHeight * 1.3550135501355014));
  EXPECT_EQ(first->m_nFrameHeight, 800 - 47);
  CViewCad second(&doc, e);
  EXPECT_EQ(second.m_nTotalHeight, onlyHeight + 47);
  EXPECT_EQ(second.m_nFrameHeight, 800);
  EXPECT_EQ(g_nScrollViews, 2);
}

TEST(ViewCad, FirstUpdateFitsTheSheetIntoTheArea) {
  ViewFixture f;
  CViewCad& v = *f.view;
  EXPECT_EQ(f.doc.m_nViewCount, 1);
  EXPECT_EQ(v.m_nTotalWidth, 1000 - 8 - 5);
  EXPECT_EQ(v.m_nTotalHeight, 700 - 68 - 19);
  // The sheet 297 x 210 keeps its height and is widened on both sides to the area's aspect.
  const double r = 987.0 / 613.0;
  EXPECT_DOUBLE_EQ(v.m_Viewport.m_rcView.bottom, 0.0);
  EXPECT_DOUBLE_EQ(v.m_Viewport.m_rcView.top, 210.0);
  EXPECT_NEAR(v.m_Viewport.m_rcView.Width(), 210.0 * r, 1e-9);
  EXPECT_NEAR(v.m_Viewport.m_rcView.left + v.m_Viewport.m_rcView.right, 297.0, 1e-9);
  EXPECT_EQ(v.m_Viewport.m_nTimer1, 1u);
  EXPECT_EQ(v.m_Viewport.m_nTimer2, 2u);
  v.OnDestroy();
  EXPECT_EQ(f.doc.m_nViewCount, 0);
  EXPECT_EQ(v.m_Viewport.m_nTimer1, 0u);
}

TEST(ViewCad, ActiveViewOfTheDocument) {
  CDocCad doc;
  doc.OnNewDocument();
  EXPECT_EQ(doc.GetData()->GetView(), nullptr);
  CViewCad a(&doc, SViewEnvironment());
  CViewCad b(&doc, SViewEnvironment());
  a.OnInitialUpdate();
  b.OnInitialUpdate();
  EXPECT_EQ(doc.GetActiveCadView(), &b);  // none active: the last one
  a.m_bActive = 1;
  EXPECT_EQ(doc.GetActiveCadView(), &a);
  EXPECT_EQ(doc.GetData()->GetView(), &a);
}

TEST(ViewCad, TypedCharactersGoToTheCommandLine) {
  ViewFixture f;
  FakeCommandLine line;
  f.view->SetEditPanel(&line);
  f.view->OnChar('a');
  EXPECT_EQ(line.text(), "Command: A");
  EXPECT_EQ(line.focused, 1);
  for (unsigned ch : {unsigned(' '), unsigned('{'), unsigned('~'), 7u}) f.view->OnChar(ch);
  EXPECT_EQ(line.text(), "Command: A");
  EXPECT_EQ(line.focused, 1);
  f.view->OnChar('z');
  f.view->OnChar('1');
  EXPECT_EQ(line.text(), "Command: AZ1");
  f.view->OnChar('\r');
  EXPECT_EQ(line.text(), "Command: AZ1\r\n");
  // Not echoed while echo is off; nothing replaced while the left button is down.
  f.view->m_bEchoKeys = 0;
  f.view->OnChar('b');
  f.view->m_bEchoKeys = 1;
  f.view->m_Keys.lbutton = true;
  f.view->OnChar('c');
  EXPECT_EQ(line.text(), "Command: AZ1\r\n");
  // Backspace takes the panel's own: the line break goes, then a letter, never the prompt.
  f.view->m_Keys.lbutton = false;
  f.view->OnChar('\b');
  EXPECT_EQ(line.text(), "Command: AZ1");
  for (int i = 0; i < 5; ++i) f.view->OnChar('\b');
  EXPECT_EQ(line.text(), "Command: ");
}

TEST(ViewCad, NavigationKeysScrollAndZoom) {
  ViewFixture f;
  CViewCad& v = *f.view;
  v.m_bZoomPreview = 0;
  v.ZoomBy(4.0, false);
  const int width = v.m_nTotalWidth;
  // Shift+Page Up zooms by 1.5 about the cursor: the world point under the cursor stays.
  v.m_Viewport.m_ptLastMouse[0] = 300;
  v.m_Viewport.m_ptLastMouse[1] = 200;
  const CPoint2D before = v.ClientToWorld(300, 200);
  v.m_Keys.shift = true;
  EXPECT_TRUE(v.OnCommand(ID_PAGE_UP));
  EXPECT_EQ(v.m_nTotalWidth, static_cast<int>(width * 1.5));
  const CPoint2D after = v.ClientToWorld(300, 200);
  const double pixel = 1.0 / std::fabs(v.m_Mapping.scaleX);
  EXPECT_NEAR(after.x, before.x, 2 * pixel);
  EXPECT_NEAR(after.y, before.y, 2 * pixel);
  // Ctrl+Page Up scrolls one page left; plain Page Down one page down.
  v.m_Keys.shift = false;
  v.m_Keys.ctrl = true;
  v.SetScrollPosition(1000, 1000, false);
  v.OnCommand(ID_PAGE_UP);
  EXPECT_EQ(v.GetScrollX(), 1000 - v.GetPageX());
  EXPECT_EQ(v.GetScrollY(), 1000);
  v.m_Keys.ctrl = false;
  v.OnCommand(ID_PAGE_DOWN);
  EXPECT_EQ(v.GetScrollY(), 1000 + v.GetPageY());
  EXPECT_EQ(v.m_Viewport.m_bScrolling, 0);
  // A wheel turn towards the user zooms out by 0.7 about the cursor.
  const int total = v.m_nTotalWidth;
  v.OnMouseWheel(-120, 100, 100);
  EXPECT_EQ(v.m_nTotalWidth, static_cast<int>(total * 0.7));
}

TEST(ViewCad, TimerPushesHistoryAndStartsBackupsOnlyWhenEnabled) {
  testsupport::ScratchFolder dir;
  ViewFixture f;
  CViewCad& v = *f.view;
  ASSERT_EQ(f.doc.OnSaveDocument(dir.File("t.ts1")), 1);
  AddLine(f.doc.GetData()->GetDrawing(), 0, 0, 10, 10);
  f.doc.GetData()->SetModified();
  // The history takes the visible rectangle on the first tick.
  v.OnTimer(CViewport::kTimer1);
  EXPECT_EQ(v.m_Viewport.m_ZoomHistory.GetCount(), 1u);
  const std::time_t last = *f.clock.now;
  f.doc.GetData()->m_tLastBackup = last;
  g_Options.m_nCadBackup = 0;
  g_Options.m_nSecondsBetweenBackupsCad = 120;
  *f.clock.now = last + 500;
  v.OnTimer(CViewport::kTimer1);
  EXPECT_EQ(f.doc.m_nBackupsStarted, 0);
  // Enabled after the options were loaded: not at 120 s, then at 121 s.
  g_Options.m_nCadBackup = 1;
  *f.clock.now = last + 120;
  v.OnTimer(CViewport::kTimer2);
  EXPECT_EQ(f.doc.m_nBackupsStarted, 0);
  *f.clock.now = last + 121;
  v.OnTimer(CViewport::kTimer1);
  EXPECT_EQ(f.doc.m_nBackupsStarted, 1);
  f.doc.JoinBackup();
  EXPECT_TRUE(testsupport::Exists(dir.File("t.bck1")));
  g_Options.m_nCadBackup = 0;
}

TEST(ViewCad, TimerRedrawsAfterScrollingAndFrameMoves) {
  ViewFixture f;
  CViewCad& v = *f.view;
  v.m_bZoomPreview = 0;
  v.ZoomBy(3.0, false);
  v.OnScroll(SB_VERT, SB_LINEDOWN, 0);
  EXPECT_EQ(v.m_Viewport.m_bScrolling, 1);
  const uint32_t paints = v.m_nPaintCount;
  f.clock.Advance(1000);
  v.OnTimer(CViewport::kTimer1);
  EXPECT_EQ(v.m_Viewport.m_bScrolling, 1);
  f.clock.Advance(1);
  v.OnTimer(CViewport::kTimer1);
  EXPECT_EQ(v.m_Viewport.m_bScrolling, 0);
  EXPECT_EQ(v.m_nPaintCount, paints + 1);
  v.m_Viewport.m_bFrameMoved = 1;
  v.OnTimer(CViewport::kTimer2);
  EXPECT_EQ(v.m_Viewport.m_bFrameMoved, 0);
  EXPECT_EQ(v.m_nPaintCount, paints + 2);
  // Inactive views show the arrow.
  EXPECT_EQ(v.GetViewCursor(), kCursorArrow);
  v.m_bActive = 1;
  EXPECT_EQ(v.OnSetCursor(true), 1);
  EXPECT_EQ(v.GetViewCursor(), kCursorDot);
}
