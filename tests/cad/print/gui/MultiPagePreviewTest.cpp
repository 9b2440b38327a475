// The multi-page preview: page layouts, the nine zoom states, navigation, a screenshot and the
// bitmap buttons of its toolbar.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <set>

#include "cad/print/gui/MappedBitmapButton.h"
#include "cad/print/gui/MultiPagePreviewView.h"
#include "support/PrintGuiFixture.h"

// A print of one diagonal line over four pages, previewed on a 900 x 600 canvas.
class FourPagePreview : public ::testing::Test {
 protected:
  void SetUp() override {
    AddLine(f.Drawing(), -185, -272, 185, 272);
    ASSERT_TRUE(f.print->OnPreparePrinting(true));
    ASSERT_EQ(f.view->m_nNumPages, 4);
    m_preview = std::make_unique<CMultiPagePreviewView>(*f.print, f.view->m_nNumPages, nullptr);
    m_preview->SetCanvasSize(QSize(900, 600));
  }
  PrintViewFixture f{370.0, 544.0};
  std::unique_ptr<CMultiPagePreviewView> m_preview;
};

TEST_F(FourPagePreview, FourTilesInASixPageLayoutShowFour) {
  CMultiPagePreviewView& preview = *m_preview;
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

namespace {

// The share of the pixels of a that stand in b moved by (dx, dy), over a's part that b covers.
double ShiftedMatch(const QImage& a, const QImage& b, int dx, int dy) {
  int same = 0, all = 0;
  for (int y = std::max(0, -dy); y < a.height() && y + dy < b.height(); y += 3)
    for (int x = std::max(0, -dx); x < a.width() && x + dx < b.width(); x += 3) {
      ++all;
      same += a.pixel(x, y) == b.pixel(x + dx, y + dy);
    }
  return all ? double(same) / all : 0.0;
}

}  // namespace

// State 0: the vertical scroll bar turns the pages shown; zoomed: both scroll the page across the
// canvas, and the canvas painted moves with them.
TEST_F(FourPagePreview, ScrollBarsTurnPagesAndScrollAZoomedPage) {
  CMultiPagePreviewView& preview = *m_preview;
  QScrollBar& v = *preview.GetVerticalScrollBar();
  QScrollBar& h = *preview.GetHorizontalScrollBar();
  EXPECT_TRUE(h.isHidden());
  EXPECT_FALSE(v.isHidden());
  EXPECT_EQ(v.minimum(), 1);
  EXPECT_EQ(v.maximum(), 4);
  const QImage first = preview.RenderCanvas();
  v.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(preview.GetCurrentPage(), 2);
  EXPECT_NE(preview.RenderCanvas(), first);
  v.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(preview.GetCurrentPage(), 4);
  EXPECT_FALSE(preview.GetButton(CMultiPagePreviewView::ID_PREVIEW_NEXT)->isEnabled());
  v.triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(preview.GetCurrentPage(), 3);
  v.triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(preview.GetCurrentPage(), 1);
  EXPECT_EQ(preview.RenderCanvas(), first);
  // Two pages at once: the bar runs to the last page that still fills the grid.
  preview.OnPagesLayout(32772);
  EXPECT_EQ(v.maximum(), 3);
  preview.OnPagesLayout(32771);

  // Zoomed to 15 : 10 the page is larger than the canvas both ways.
  for (int i = 0; i < 3; ++i) preview.OnZoomIn();
  ASSERT_EQ(preview.GetZoomState(), 3);
  EXPECT_FALSE(h.isHidden());
  EXPECT_FALSE(v.isHidden());
  EXPECT_EQ(h.minimum(), 0);
  EXPECT_EQ(h.maximum(), preview.GetPage(0).rect.width() + 16 - 900);
  EXPECT_EQ(v.maximum(), preview.GetPage(0).rect.height() + 16 - 600);
  h.setValue(0);
  v.setValue(0);
  const QImage before = preview.RenderCanvas();
  h.setValue(40);
  v.setValue(30);
  EXPECT_EQ(preview.GetScroll(), QPoint(40, 30));
  const QImage after = preview.RenderCanvas();
  EXPECT_NE(after, before);
  // What stood at (x, y) now stands at (x - 40, y - 30).
  EXPECT_GT(ShiftedMatch(after, before, 40, 30), 0.99);
  // Back to the whole pages: the horizontal bar goes, the vertical one turns pages again.
  preview.OnOneToOne();
  EXPECT_TRUE(h.isHidden());
  EXPECT_EQ(v.minimum(), 1);
  EXPECT_EQ(v.value(), preview.GetCurrentPage());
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

TEST(MultiPagePreview, SevenButtonsShowTheirBitmapsByState) {
  PrintViewFixture f(370.0, 544.0);
  AddLine(f.Drawing(), -185, -272, 185, 272);
  ASSERT_TRUE(f.print->OnPreparePrinting(true));
  CMultiPagePreviewView preview(*f.print, f.view->m_nNumPages, nullptr);
  preview.SetCanvasSize(QSize(900, 600));
  const struct {
    int id;
    int bitmap;
  } cases[] = {{58116, 321}, {58121, 317}, {58115, 318}, {58114, 319},
               {58120, 320}, {58117, 316}, {58118, 493}};
  std::set<QByteArray> glyphs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto* button = qobject_cast<CMappedBitmapButton*>(preview.GetButton(c.id));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetBitmapId(), c.bitmap);
    EXPECT_EQ(button->GetFaceCount(), 4);
    // A 64 x 16 strip gives a 16 x 16 button; the text stays as tool tip.
    EXPECT_EQ(button->size(), QSize(16, 16));
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->toolTip().isEmpty());
    // The four faces differ, and each bitmap has a glyph of its own.
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) EXPECT_NE(button->GetFace(a), button->GetFace(b)) << a << " " << b;
    const QImage normal = button->GetFace(0);
    glyphs.insert(QByteArray(reinterpret_cast<const char*>(normal.constBits()), normal.sizeInBytes()));
  }
  EXPECT_EQ(glyphs.size(), 7u);
  // At the first page "first" is disabled and draws the disabled face; "last" is enabled.
  auto* first = qobject_cast<CMappedBitmapButton*>(preview.GetButton(58121));
  auto* last = qobject_cast<CMappedBitmapButton*>(preview.GetButton(58120));
  EXPECT_FALSE(first->isEnabled());
  EXPECT_EQ(first->GetCurrentFace(), CMappedBitmapButton::FACE_DISABLED);
  EXPECT_EQ(first->grab().toImage().convertToFormat(QImage::Format_RGB32),
            first->GetFace(CMappedBitmapButton::FACE_DISABLED));
  EXPECT_EQ(last->GetCurrentFace(), CMappedBitmapButton::FACE_NORMAL);
  last->setDown(true);
  EXPECT_EQ(last->GetCurrentFace(), CMappedBitmapButton::FACE_SELECTED);
  last->setDown(false);
  last->click();
  EXPECT_EQ(preview.GetCurrentPage(), 4);
  EXPECT_TRUE(first->isEnabled());
  EXPECT_FALSE(last->isEnabled());
  // The text buttons stay text buttons.
  EXPECT_EQ(qobject_cast<CMappedBitmapButton*>(preview.GetButton(58119)), nullptr);
}

TEST(MappedBitmapButton, GreysFollowThePaletteAndUnknownBitmapsFail) {
  CMappedBitmapButton button(nullptr);
  EXPECT_EQ(button.GetBitmapId(), -1);
  EXPECT_FALSE(button.LoadBitmap(322));
  EXPECT_EQ(button.GetBitmapId(), -1);
  EXPECT_EQ(button.GetFaceCount(), 0);
  ASSERT_TRUE(button.Create(58117, 316));
  const QImage strip = LoadButtonBitmap(316);
  ASSERT_EQ(strip.size(), QSize(64, 16));
  QPalette palette = button.palette();
  palette.setColor(QPalette::Button, QColor(200, 0, 0));
  palette.setColor(QPalette::Light, QColor(0, 200, 0));
  button.setPalette(palette);
  // Face 0 of the strip: each button-face grey became red, each white green, the rest stayed.
  const QImage face = button.GetFace(0);
  int faces = 0, lights = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb was = strip.pixel(x, y), now = face.pixel(x, y);
      if (was == 0xFFC0C0C0) {
        EXPECT_EQ(now, QColor(200, 0, 0).rgb());
        ++faces;
      } else if (was == 0xFFFFFFFF) {
        EXPECT_EQ(now, QColor(0, 200, 0).rgb());
        ++lights;
      } else if (was != 0xFF000000 && was != 0xFF808080) {
        EXPECT_EQ(now, was);
      }
    }
  }
  EXPECT_GT(faces, 50);
  EXPECT_GT(lights, 10);
}
