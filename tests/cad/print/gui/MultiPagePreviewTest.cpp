// The multi-page preview: page layouts, the nine zoom states, navigation and a screenshot.
#include <gtest/gtest.h>

#include <QDir>

#include "cad/print/gui/MultiPagePreviewView.h"
#include "support/PrintGuiFixture.h"

TEST(MultiPagePreview, FourTilesInASixPageLayoutShowFour) {
  PrintViewFixture f(370.0, 544.0);
  AddLine(f.Drawing(), -185, -272, 185, 272);
  ASSERT_TRUE(f.print->OnPreparePrinting(true));
  ASSERT_EQ(f.view->m_nNumPages, 4);
  CMultiPagePreviewView preview(*f.print, f.view->m_nNumPages, nullptr);
  preview.SetCanvasSize(QSize(900, 600));
  preview.OnPagesLayout(32775);
  EXPECT_EQ(preview.GetPagesShown(), 4);
  EXPECT_EQ(preview.GetColumns(), 3);
  EXPECT_EQ(preview.GetRows(), 2);
  // Three columns: origins (client width - 8) / 3 apart (the scroll bar's 16 pixels taken off).
  EXPECT_EQ(preview.GetStepX(), (900 - 16 - 8) / 3);
  EXPECT_EQ(preview.GetPage(1).rect.left() - preview.GetPage(0).rect.left(), preview.GetStepX());
  QDir().mkpath("screenshots");
  const QImage canvas = preview.RenderCanvas();
  EXPECT_TRUE(canvas.save("screenshots/print_preview.png"));
  // The pages are drawn: dark pixels of the diagonal inside the first page.
  const QRect r = preview.GetPage(0).rect;
  int dark = 0;
  for (int y = r.top() + 2; y < r.bottom() - 2; ++y)
    for (int x = r.left() + 2; x < r.right() - 2; ++x) dark += qGray(canvas.pixel(x, y)) < 128;
  EXPECT_GT(dark, 20);
  preview.OnPagesLayout(32771);
  EXPECT_EQ(preview.GetPagesShown(), 1);
  preview.OnLastPage();
  EXPECT_EQ(preview.GetCurrentPage(), 4);
  preview.OnFirstPage();
  EXPECT_EQ(preview.GetCurrentPage(), 1);
}

TEST(MultiPagePreview, EightClicksReach32To1AndTheNinthReturns) {
  PrintViewFixture f(150.0, 100.0);
  ASSERT_TRUE(f.print->OnPreparePrinting(true));
  CMultiPagePreviewView preview(*f.print, f.view->m_nNumPages, nullptr);
  preview.SetCanvasSize(QSize(600, 500));
  const CMultiPagePreviewView::SRatio fit = preview.GetPage(0).scale;
  EXPECT_LT(fit.n, fit.d);
  for (int click = 1; click <= 8; ++click) {
    SCOPED_TRACE(click);
    const QRect r = preview.GetPage(0).rect.translated(-preview.GetScroll());
    preview.OnLButtonDown(r.center());
    EXPECT_EQ(preview.GetZoomState(), click);
  }
  EXPECT_EQ(preview.GetPage(0).scale.n, 32);
  EXPECT_EQ(preview.GetPage(0).scale.d, 1);
  preview.OnLButtonDown(preview.GetPage(0).rect.translated(-preview.GetScroll()).center());
  EXPECT_EQ(preview.GetZoomState(), 0);
  EXPECT_EQ(preview.GetPage(0).scale.n, fit.n);
  preview.OnZoomIn();
  preview.OnZoomIn();
  EXPECT_EQ(preview.GetZoomState(), 2);
  EXPECT_EQ(preview.GetPage(0).scale.n, 1);
  EXPECT_EQ(preview.GetPage(0).scale.d, 1);
  preview.OnOneToOne();
  EXPECT_EQ(preview.GetZoomState(), 0);
  // A canvas rendered at 32 : 1 stays the canvas's size.
  for (int i = 0; i < 8; ++i) preview.OnZoomIn();
  EXPECT_EQ(preview.RenderCanvas().size(), QSize(600, 500));
}
